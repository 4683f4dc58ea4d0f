// The sample collections: the colour ranges of "Norhaven", an invented
// harbour town, written as collection database files with every table,
// setting, text and theme item that the picker reads. Colours are chosen in
// CIELAB by wheel segment and mood; codes and names are systematic
// ("NI 08-312", "Harbour Mist 312") and belong to no real range.
#pragma once

#include <QString>
#include <QUuid>

namespace Velmar {
namespace Samples {

struct Options
{
    // Rows of the extra benchmark collection "Norhaven Spectrum"; 0 leaves
    // it out. It gets at least this many rows, in whole pages of ten.
    int largeRows = 0;
    // Where the demo palette files and a copy of the Capsure scan go; empty
    // writes none.
    QString demoFolder;
    // The folder that stands for "%PROGRAMDATA%" in the Capsure collections'
    // watched folder; the scan is written there too. Empty writes nothing
    // there.
    QString allUsersFolder;
};

// The collections written, for tools and tests that open them.
struct SampleCollection
{
    const char *uuid;
    const char *systemId;
    const char *name;
    const char *fileName;
    qint64 dbId;
};

// Inside the file that also holds the global collection.
inline constexpr SampleCollection interiors {
    "{5e0d3a61-8c2f-4b7a-9d14-3f6a2b8c1e01}", "NI", "Norhaven Interiors", "norhaven.db", 1};
inline constexpr SampleCollection facades {
    "{5e0d3a61-8c2f-4b7a-9d14-3f6a2b8c1e02}", "NF", "Norhaven Facades", "norhaven.db", 2};
inline constexpr SampleCollection lantern {
    "{5e0d3a61-8c2f-4b7a-9d14-3f6a2b8c1e03}", "NL", "Lantern Glazes", "norhaven.db", 3};
// "collection.enabled" is 0: never offered.
inline constexpr SampleCollection archive {
    "{5e0d3a61-8c2f-4b7a-9d14-3f6a2b8c1e04}", "NA", "Norhaven Archive", "norhaven.db", 4};
// Only with Options::largeRows.
inline constexpr SampleCollection spectrum {
    "{5e0d3a61-8c2f-4b7a-9d14-3f6a2b8c1e09}", "NS", "Norhaven Spectrum", "norhaven.db", 9};
// The second file.
inline constexpr SampleCollection meadow {
    "{5e0d3a61-8c2f-4b7a-9d14-3f6a2b8c1e05}", "MA", "Meadow Accents", "meadow.db", 1};

inline QUuid uuidOf(const SampleCollection &collection)
{
    return QUuid(QLatin1String(collection.uuid));
}

// The watched Capsure folder and file name as the Capsure collections store
// them; "%PROGRAMDATA%" stands for the all-users data folder.
QString capsureFolderSetting();
QString capsureFileName();

// File names of the demo files inside Options::demoFolder.
QString demoPaletteV3FileName();
QString demoPaletteV2FileName();

// Writes the collection files into "Contents/Resources" of the database
// folder (creating it; existing sample files are replaced) and the demo
// files the options ask for. Needs a QGuiApplication (the theme images draw
// text). On failure returns false with a message in error.
bool writeSampleCollections(const QString &databaseFolder, const Options &options, QString *error);

} // namespace Samples
} // namespace Velmar
