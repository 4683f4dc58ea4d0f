#pragma once

#include "SampleRanges.h"

#include <QColor>
#include <QString>

namespace Velmar {
namespace Samples {

// The ranges the demo files pick their colours from.
struct DemoContent
{
    const Range *interiors = nullptr;
    const Range *facades = nullptr;
    const Range *meadow = nullptr;
};

// Two palette files (format 3.0 across collections, format 2.0 for one
// collection by its system id) and a copy of the Capsure scan.
bool writeDemoFiles(const QString &folder, const DemoContent &content, QString *error);

// The CxF3 scan that the Capsure collections watch, written into folder
// under the watched file name: a few codes and names of the Capsure
// collections (one in other letter case) and one name that matches nothing.
bool writeCapsureScan(const QString &folder, const DemoContent &content, QString *error);

// What the help page of one collection says.
struct HelpPage
{
    QString slug; // the page is "<slug>.html"
    QString name;
    QString motto;
    QString description;
    QColor accent;
    int cards = 0;
    int rowsPerCard = 0;
    QString exampleCode; // a colour code to search for
};

// The folder of the help pages inside the demo folder.
QString helpFolder(const QString &demoFolder);
QString helpPageFileName(const QString &slug);

// A small self-contained HTML page that the collection's "?" button opens,
// written into folder (created when missing).
bool writeHelpPage(const QString &folder, const HelpPage &page, QString *error);

} // namespace Samples
} // namespace Velmar
