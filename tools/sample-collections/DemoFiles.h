#pragma once

#include "SampleRanges.h"

#include <QColor>
#include <QString>
#include <QStringList>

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

// What the help page of one collection says. The numbers and examples are
// marked up with a class each (see writeHelpPage), so that a test can hold
// them against the collection.
struct HelpPage
{
    QString slug; // the page is "<slug>.html"
    QString name;
    QString motto;
    QString description;
    QColor accent;
    int rowsPerCard = 0;
    // The cards that rolling shows under "All moods" (every mood but
    // off-white and neutral), their moods ("fresh", ...), and the cards of
    // the two moods that "All moods" leaves out.
    int allMoodsCards = 0;
    QStringList allMoodsMoods;
    int offWhiteCards = 0;
    int neutralCards = 0;
    // The filter box beside the wheel: mood buttons (card type "normal"; a
    // Sintara collection has none) and the exterior box.
    bool moodButtons = true;
    bool exteriorFilter = false;
    // One colour's code and full name, and its card's caption: what the
    // search finds.
    QString exampleCode;
    QString exampleName;
    QString exampleCard;
};

// The folder of the help pages inside the demo folder.
QString helpFolder(const QString &demoFolder);
QString helpPageFileName(const QString &slug);

// A small self-contained HTML page that the collection's "?" button opens,
// written into folder (created when missing).
bool writeHelpPage(const QString &folder, const HelpPage &page, QString *error);

} // namespace Samples
} // namespace Velmar
