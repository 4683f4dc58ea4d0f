/*
 * Qt Test cases for ColorSchemerWidget, a self-drawn row of scheme buttons over a grid of colour
 * chips. Each case writes collection database files into the suite's sandbox folder with
 * CollectionFileBuilder. A and C go into collections.db, and B goes alone into second.db so that
 * it can go missing. The case then stores A's scheme kind, neutral sub-kind, page and row through
 * Settings, shows a widget and calls grab() so that a paint builds the chip grid. The checks read
 * the widget's geometry accessors, chipGrid(), the grabbed image, emitted signals, QDrag children,
 * tooltips and the accessibility tree. writeFixture must run before a widget is made, and a
 * store() after it replaces the harmonic, page 1, row 1 state that writeFixture leaves.
 */
#include "CollectionFileBuilder.h"
#include "DragStart.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "SampleCollections.h"
#include "ShownToolTip.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "db/PageQueries.h"
#include "db/SchemeQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/ColorLab.h"
#include "util/Fonts.h"
#include "widgets/ColorSchemerWidget.h"
#include "a11y/SpokenColor.h"

#include "FocusMarkProbe.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QMetaMethod>
#include <QMimeData>
#include <QTextDocument>
#include <QSignalSpy>
#include <QPointer>
#include <QToolTip>
#include <QtTest>

#include <memory>

using Velmar::ColorSchemerWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::MessageLog;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Dnd = Velmar::ColorChipDnd;
namespace Settings = Velmar::Settings;

// Lets Qt::MouseButtons be a QTest data column and a QFETCH type, as dragStart_data needs.
Q_DECLARE_METATYPE(Qt::MouseButtons)

namespace {

// The three collections are added with order numbers 1, 2 and 3, in this sequence. The substitute
// search in substituteCollection depends on that order.
const QUuid collectionA(QStringLiteral("{5c4e0000-0000-4000-8000-0000000000aa}"));
const QUuid collectionB(QStringLiteral("{5c4e0000-0000-4000-8000-0000000000bb}"));
const QUuid collectionC(QStringLiteral("{5c4e0000-0000-4000-8000-0000000000cc}"));

// The default widget size. buttonRow's 565-wide case and the chip-area arithmetic of the grid
// cases assume this width and height.
const QSize pageSize(565, 226);
// The colour the widget is expected to paint between chips and around the grid.
const QColor frameGrey(64, 64, 64);
// Fills the 9 by 9 neutral marker images, so that one pixel proves the marker was drawn there.
const QColor markerColor(255, 0, 255);
// The two harmonic button images are filled with distinct solid colours, so the pixel at the
// button centre tells which image was painted.
const QColor harmonicNormal(0, 0, 200);
const QColor harmonicSelected(0, 200, 0);

// Every collection of the fixture has the same range: pages 1..6 of five
// rows (page 1: three rows, all rich, so the complementary neutral scheme
// exists for them) and page 7 without rows. B's pages are numbered from 11
// and hold A's colours, so A's colours map onto B's rows of the same place.
struct RangeIds
{
    // Database id of the collection; every page, row and setting of the range is written under it.
    qint64 dbId;
    qint64 rowBase;  // row id = rowBase + 100 page + row
    qint64 pageBase; // page id = pageBase + page
    int indexOffset; // page index = page + indexOffset
};

// A has zero bases, so its ids read directly, for example row (2, 3) is 203 and page 2 is 2.
// grid() relies on this to recover page and row as id / 100 and id % 100. B's row (2, 3) is 10203
// on page id 102, and B's page index is 12.
const RangeIds rangeA {1, 0, 0, 0};
const RangeIds rangeB {2, 10000, 100, 10};
const RangeIds rangeC {3, 20000, 200, 20};

// Page 1 has three rows, page 7 has none and every other page has five.
int rowsOnPage(int page)
{
    return page == 1 ? 3 : page == 7 ? 0 : 5;
}

// The hue advances 55 degrees per page, wrapping at 360. The value rises 30 per row, from 120 for
// row 1 to 240 for row 5, so it stays within 0..255. Every (page, row) of pages 1..6 gets its own
// colour, which the pixel checks use to identify a chip.
QColor colorOf(int page, int row)
{
    return QColor::fromHsv(((page - 1) * 55) % 360, 200, 90 + row * 30);
}

// Rows count from 1 and stay below 100, so ids never collide within a range. For example, B's page
// 3 row 2 is 10000 + 300 + 2 = 10302.
qint64 rowId(const RangeIds &range, int page, int row)
{
    return range.rowBase + 100 * page + row;
}

qint64 pageId(const RangeIds &range, int page)
{
    return range.pageBase + page;
}

// Rows of a row scheme: (page, first row, last row) per line.
struct Span
{
    int page;
    int first;
    int last;
};

// Expands the spans in order, so {{2, 1, 3}, {3, 1, 2}} on A gives 201, 202, 203, 301, 302. This
// is the order in which the grid cases expect chips along their lines.
QVector<qint64> idsOf(const RangeIds &range, const QVector<Span> &spans)
{
    QVector<qint64> ids;
    for (const Span &span : spans) {
        for (int r = span.first; r <= span.last; ++r)
            ids << rowId(range, span.page, r);
    }
    return ids;
}

// A fixture's knobs; each case changes only what it is about.
struct FixtureOptions
{
    // Written as the collection's "mode.card" setting; the grid cases switch between the
    // colour-to-colour, colour-to-card and card-to-card modes.
    QString cardMode = QStringLiteral("ModeColorToColor");
    QVariant maxChips = 5; // invalid: not set
    // Written as the "schemes" setting list. Together with constructorState and buttonRow, this
    // default shows "harmonic", "contrast" and "neutral" becoming kinds 1, 2 and 6, "wide
    // contrast" becoming 3, "dynamic" 4 and an unknown name 0.
    QVariantList schemes {QStringLiteral("harmonic"), QStringLiteral("contrast"), QStringLiteral("neutral")};
    // Written as "has.color.schemes.page". A collection with 0 there is passed over for its own
    // schemes, and the widget looks for a substitute.
    bool schemesPageA = true;
    bool schemesPageB = true;
    bool schemesPageC = true;
    // Without rows, B still lends its scheme settings but has no colour that A's colour could map
    // onto; failedMappingStaysOnCurrent uses this.
    bool rowsInB = true;
    bool removeB = false; // B's file is gone when the engine opens it
    QString contrastName = QStringLiteral("CONTRAST"); // A's caption of the contrast scheme
    QString contrastTip;                               // A's description of it; none when empty
    QString tonalName = QStringLiteral("TONAL.NEUTRAL");
    QString complementaryName = QStringLiteral("COMPLEMENTARY.NEUTRAL");
};

// Writes pages 1..7 with index p + indexOffset, so A's pages are indexed 1..7, B's 11..17 and C's
// 21..27. Each page and each row on it gets the value 4 on page 1 and 1 elsewhere.
void addRange(CollectionFileBuilder &file, const RangeIds &range)
{
    for (int p = 1; p <= 7; ++p) {
        CollectionFileBuilder::Page page = Velmar::Testing::makePage(p + range.indexOffset, p, p == 1 ? 4 : 1);
        page.id = pageId(range, p);
        page.names = {QStringLiteral("Card %1").arg(p + range.indexOffset)};
        file.addPage(range.dbId, page);
        // The loop runs zero times on page 7, which leaves that page empty for the "only an empty
        // scheme page" case.
        for (int r = 1; r <= rowsOnPage(p); ++r) {
            const QColor color = colorOf(p, r);
            CollectionFileBuilder::Row row;
            row.id = rowId(range, p, r);
            row.pageId = page.id;
            row.rowIndex = r;
            row.segment = p;
            row.mood = p == 1 ? 4 : 1;
            // A code of the form "db-page-row", for example "1-3-4" for A's page 3 row 4; the
            // tooltips case looks for it in a chip's tooltip.
            row.code = QStringLiteral("%1-%2-%3").arg(range.dbId).arg(p).arg(r);
            row.red = color.red();
            row.green = color.green();
            row.blue = color.blue();
            // The Lab values are taken from the same colour as the RGB, so B's rows carry exactly
            // A's colours with the same Lab values, and A's colour finds its twin at the same
            // place in B.
            const Velmar::ColorLab lab = Velmar::ColorLab::fromColor(color);
            row.L = lab.L;
            row.a = lab.a;
            row.b = lab.b;
            file.addRow(row);
        }
    }
}

// Each span becomes one scheme page. pageOrder counts the spans from 0, and rowOrder restarts at 1
// in each span. For example, {{2, 1, 5}, {3, 1, 5}} writes rows 201..205 with page order 0 and row
// order 1..5, then rows 301..305 with page order 1.
void addRowSchemes(CollectionFileBuilder &file, const RangeIds &range, qint64 base, int kind,
                   const QVector<Span> &spans)
{
    int pageOrder = 0;
    for (const Span &span : spans) {
        int rowOrder = 0;
        for (int r = span.first; r <= span.last; ++r)
            file.addRowScheme(range.dbId, base, kind, rowId(range, span.page, r), pageOrder, ++rowOrder);
        ++pageOrder;
    }
}

// The scheme tables of one range, for its colours (1, 1) and (1, 2) and its
// pages 1 and 2.
void addSchemes(CollectionFileBuilder &file, const RangeIds &range)
{
    // Source colour (1, 1) of the range, id 101 on A. Most tables below hang off it; colour (1, 2)
    // gets a smaller set.
    const qint64 base = rowId(range, 1, 1);
    // Row to rows.
    addRowSchemes(file, range, base, 1, {{2, 1, 5}, {3, 1, 5}});
    addRowSchemes(file, range, base, 2, {{4, 1, 5}});
    addRowSchemes(file, range, base, 3, {{2, 1, 5}, {3, 1, 5}, {4, 1, 5}});
    // Nine rows in two spans, five and four. With five chips a line, the grid case "colour, nine
    // rows: none" expects no chips for this count.
    addRowSchemes(file, range, base, 4, {{2, 1, 5}, {3, 1, 4}});
    // Kinds 7, 8 and 9 are the neutral sub-kinds. Sub-kind 7 maps to page 5, sub-kind 8 to page 6
    // and sub-kind 9 to both.
    addRowSchemes(file, range, base, 7, {{5, 1, 5}});
    addRowSchemes(file, range, base, 8, {{6, 1, 5}});
    addRowSchemes(file, range, base, 9, {{5, 1, 5}, {6, 1, 5}});
    // Colour (1, 2) has a harmonic scheme of one line from page 4.
    addRowSchemes(file, range, rowId(range, 1, 2), 1, {{4, 1, 5}});
    // Three rows, then two, on different pages. "colour, segment breaks a line" shows that the
    // page change starts the second line even though five would fit.
    addRowSchemes(file, range, rowId(range, 1, 2), 3, {{2, 1, 3}, {3, 1, 2}});
    // Row to pages.
    file.addRowToPageScheme(range.dbId, base, 1, pageId(range, 2), 0);
    file.addRowToPageScheme(range.dbId, base, 1, pageId(range, 3), 1);
    // Kind 2 points only at page 1 with its three rows; "card, three rows of five: none" expects
    // no chips for it.
    file.addRowToPageScheme(range.dbId, base, 2, pageId(range, 1), 0);
    // Kind 6 lists pages 5, 6 and 4 by order 0..2, and the card-mode neutral case expects lines in
    // this order rather than by page number.
    file.addRowToPageScheme(range.dbId, base, 6, pageId(range, 5), 0);
    file.addRowToPageScheme(range.dbId, base, 6, pageId(range, 6), 1);
    file.addRowToPageScheme(range.dbId, base, 6, pageId(range, 4), 2);
    file.addRowToPageScheme(range.dbId, rowId(range, 1, 2), 1, pageId(range, 4), 0);
    // Page to pages.
    const qint64 one = pageId(range, 1);
    file.addPageScheme(one, pageId(range, 2), 1);
    file.addPageScheme(one, pageId(range, 3), 1);
    file.addPageScheme(one, pageId(range, 4), 2);
    file.addPageScheme(one, one, 2);
    file.addPageScheme(one, pageId(range, 7), 3);
    file.addPageScheme(one, pageId(range, 5), 7);
    // Page 1 is the only source page with a kind 8 entry. This is what "offers the complementary
    // neutral scheme" means for the marker, the toggle and the fallback cases.
    file.addPageScheme(one, pageId(range, 6), 8);
    file.addPageScheme(one, pageId(range, 5), 9);
    file.addPageScheme(one, pageId(range, 6), 9);
    file.addPageScheme(one, pageId(range, 4), 9);
    // Page 2 offers kinds 1 and 7 but no 8, so card-to-card neutral on page 2 falls back to tonal,
    // and the neutral toggle does nothing there.
    file.addPageScheme(pageId(range, 2), pageId(range, 3), 1);
    file.addPageScheme(pageId(range, 2), pageId(range, 5), 7);
}

// Writes one collection's settings. The chip count is left out entirely when maxChips is an
// invalid QVariant, which is how "setting missing" is produced.
void addCollectionSettings(CollectionFileBuilder &file, qint64 id, const QString &cardMode,
                           const QVariant &maxChips, bool schemesPage, const QVariantList &schemes)
{
    file.addSetting(id, QStringLiteral("card.type"), QStringLiteral("normal"));
    file.addSetting(id, QStringLiteral("mode.card"), cardMode);
    if (maxChips.isValid())
        file.addSetting(id, QStringLiteral("max.chips.on.a.page"), maxChips);
    file.addSetting(id, QStringLiteral("has.color.schemes.page"), schemesPage ? 1 : 0);
    // Set to 1 for every collection; the chip tooltips in these cases are expected to contain the
    // row code.
    file.addSetting(id, QStringLiteral("color.tooltip.show.row.code"), 1);
    file.addSettingList(id, QStringLiteral("schemes"), schemes);
}

// Prints inclusive corners as QRect reports them, for failure messages.
QString describeRect(const QRect &rect)
{
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom());
}

// Delivers the event synchronously, so the widget has handled it when this returns. button is the
// button that changed, and buttons is the state held after the event. A drag move therefore passes
// NoButton with LeftButton held.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    // The release reports no button still held, matching a real single click.
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

void hover(QWidget *widget, const QPoint &pos)
{
    // A plain move with nothing held. The widget keeps mouse tracking on, as constructorState
    // checks, so it sees the move and shows tooltips.
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

// The text a drag from the schemer is expected to carry: an entry with only its id set, encoded
// with the schemer as source and the given collection. It is compared with the drag's mime data as
// UTF-8 text.
QString databaseChip(const QUuid &collection, qint64 id)
{
    DB::ColorEntry entry;
    entry.id = id;
    return Dnd::encodeColorEntry(Dnd::DragSourceColorSchemer, collection, entry);
}

// The chips of the grid by row id.
QHash<qint64, QRect> chipsByRow(const ColorSchemerWidget &widget)
{
    QHash<qint64, QRect> byRow;
    const auto &grid = widget.chipGrid();
    for (auto it = grid.cbegin(); it != grid.cend(); ++it)
        byRow.insert(it->rowId, it.key());
    return byRow;
}

// Counts debug lines naming the ROW_SCHEME_MAP table. builtKeyReusedWithoutQuery treats this count
// as the number of row-scheme queries since the log was opened.
int schemeRowTraces(const MessageLog &log)
{
    int count = 0;
    for (const QString &line : log.debugLines()) {
        if (line.contains(QLatin1String("ROW_SCHEME_MAP")))
            ++count;
    }
    return count;
}

// Returns -1 when the signal was not emitted, so a comparison against an expected kind or sub-kind
// also fails on a missing signal.
int firstSignalArgument(const QSignalSpy &spy)
{
    return spy.isEmpty() ? -1 : int(qvariant_cast<Velmar::SchemeKind>(spy.first().first()));
}

} // namespace

// SuiteSandbox supplies m_folder and the start and finish calls. QtTest runs the private slots as
// cases, with init before and cleanup after each one.
class TestColorSchemerWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void constructorState();

    void substituteCollection_data();
    void substituteCollection();
    void buttonRow_data();
    void buttonRow();
    void chipArea_data();
    void chipArea();

    void grid_data();
    void grid();
    void paintsGridButtonsAndMarker();
    void resizeMovesTheGrid();
    void unusableChipCounts_data();
    void unusableChipCounts();

    void builtKeyReusedWithoutQuery_data();
    void builtKeyReusedWithoutQuery();
    void builtKeyOfPageModes_data();
    void builtKeyOfPageModes();

    void clicks_data();
    void clicks();
    void chords_data();
    void chords();
    void neutralFallsBackToTonal();

    void substituteGridAndDrag();
    void failedMappingStaysOnCurrent();

    void tooltips();
    void longCaptionsStayApart_data();
    void longCaptionsStayApart();
    void neutralCaptionLeavesRoomForItsMarker();
    void dragStart_data();
    void dragStart();
    void dragCarriesThePressedChip_data();
    void dragCarriesThePressedChip();
    void pressPosition();
    void vanishedRowStartsNoDrag();
    void schemeSwitchedWhilePressed();

    void sampleCollections_data();
    void sampleCollections();

    void keys_data();
    void keys();
    void focusMarkOnTheCurrentItem();
    void accessibleItems();

private:
    // Returns false after a builder failure, so callers wrap it in QVERIFY and the case stops.
    bool writeFixture(const FixtureOptions &options = FixtureOptions());
    std::unique_ptr<ColorSchemerWidget> newSchemer(const QSize &size = pageSize);
    // A schemer in an active window, with the focus as Tab gives it.
    std::unique_ptr<QWidget> focusedSchemer(ColorSchemerWidget *&schemer);
    // Stores A's view state. The defaults are tonal sub-kind 7, page 1 and row 1, so store(1)
    // means harmonic on the first colour.
    static void store(int kind, int subKind = 7, int page = 1, int row = 1);
};

// Each case starts with a fresh sandbox, so the fixture files and the stored settings of one case
// do not reach the next.
void TestColorSchemerWidget::init()
{
    // Keeps the scheme query's SQL trace out of the test log.
    QVERIFY(startSandbox(SuiteSandbox::Quiet));
}

void TestColorSchemerWidget::cleanup()
{
    finishSandbox();
}

// Builds both fixture files. If any step fails, it returns false before the last-used collection
// and the view state are stored.
bool TestColorSchemerWidget::writeFixture(const FixtureOptions &options)
{
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    // The global collection carries the theme entries below, under id 0.
    file.addGlobalCollection();
    // An installed face, so that every case lays out in the same font.
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    // The button images are 44 by 44, the same as buttonSize(), so the centre pixel of a button
    // lies inside the image.
    QImage image(44, 44, QImage::Format_ARGB32);
    image.fill(harmonicNormal);
    file.addThemeImage(0, QStringLiteral("image.scheme.harmonising.normal"), image);
    image.fill(harmonicSelected);
    file.addThemeImage(0, QStringLiteral("image.scheme.harmonising.selected"), image);
    QImage marker(9, 9, QImage::Format_ARGB32);
    marker.fill(markerColor);
    // The same marker image serves as both the normal and the selected marker.
    file.addThemeImage(0, QStringLiteral("image.complementary.neutral.marker.normal"), marker);
    file.addThemeImage(0, QStringLiteral("image.complementary.neutral.marker.selected"), marker);

    file.addCollection(rangeA.dbId, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(rangeA.dbId);
    addCollectionSettings(file, rangeA.dbId, options.cardMode, options.maxChips, options.schemesPageA,
                          options.schemes);
    // A's captions: those in the table come from the options, and harmonic falls back to the
    // upper-cased name "HARMONIC", which accessibleItems expects as the first button's name.
    const QStringList names {QStringLiteral("harmonic"), QStringLiteral("contrast"), QStringLiteral("tonal.neutral"),
                             QStringLiteral("complementary.neutral")};
    const QHash<QString, QString> captions {{QStringLiteral("contrast"), options.contrastName},
                                            {QStringLiteral("tonal.neutral"), options.tonalName},
                                            {QStringLiteral("complementary.neutral"), options.complementaryName}};
    for (const QString &name : names)
        file.addLocale(rangeA.dbId, QStringLiteral("harmonizer.palette.scheme.") + name,
                       captions.value(name, name.toUpper()));
    // The contrast description is written only when set, so most cases have none, while harmonic
    // and complementary neutral always have one.
    if (!options.contrastTip.isEmpty())
        file.addLocale(rangeA.dbId, QStringLiteral("tiptext.harmonizer.palette.scheme.contrast"), options.contrastTip);
    // The embedded line break is what tooltips and accessibleItems see again, as <br/> in the HTML
    // tooltip and as \n in the description.
    file.addLocale(rangeA.dbId, QStringLiteral("tiptext.harmonizer.palette.scheme.harmonic"),
                   QStringLiteral("Neighbours\non the wheel"));
    file.addLocale(rangeA.dbId, QStringLiteral("tiptext.harmonizer.palette.scheme.complementary.neutral"),
                   QStringLiteral("Greys of the opposite hue"));
    addRange(file, rangeA);
    addSchemes(file, rangeA);

    file.addCollection(rangeC.dbId, collectionC, QStringLiteral("C"), 3);
    file.enableCollection(rangeC.dbId);
    addCollectionSettings(file, rangeC.dbId, QStringLiteral("ModeColorToColor"), 5, options.schemesPageC,
                          options.schemes);
    addRange(file, rangeC);
    addSchemes(file, rangeC);
    // A and C are finished before B's file is started, so collections.db is complete even when B's
    // file is then removed.
    if (!finishFixture(file))
        return false;

    // B in a file of its own, so that it can go missing.
    CollectionFileBuilder second(m_folder->filePath(QStringLiteral("second.db")));
    second.addCollection(rangeB.dbId, collectionB, QStringLiteral("B"), 2);
    second.enableCollection(rangeB.dbId);
    addCollectionSettings(second, rangeB.dbId, QStringLiteral("ModeColorToColor"), 5, options.schemesPageB,
                          options.schemes);
    if (options.rowsInB) {
        addRange(second, rangeB);
        addSchemes(second, rangeB);
    }
    const QString failure =
        Velmar::Testing::finishFixtureWithChange(second, options.removeB ? QStringLiteral("remove file") : QString());
    if (!failure.isEmpty()) {
        qWarning("%s", qPrintable(failure));
        return false;
    }

    // Every case starts on collection A, harmonic, tonal sub-kind, page 1 and row 1; cases that
    // need otherwise call store() after this.
    Settings::setLastUsedCollection(collectionA);
    store(1);
    return true;
}

// Writes A's settings only. The widget picks them up at its next paint, which is why cases call
// grab() or update() after storing.
void TestColorSchemerWidget::store(int kind, int subKind, int page, int row)
{
    Settings::setSchemeKind(collectionA, kind);
    Settings::setSchemeNeutralSubKind(collectionA, subKind);
    Settings::setPageIndex(collectionA, page);
    Settings::setRowIndex(collectionA, row);
}

// A top-level widget is shown and exposed, then grab() forces a paint. constructorState shows that
// the grid stays empty until a paint, so the grid is built before the case inspects it. An
// unexposed window only warns here.
std::unique_ptr<ColorSchemerWidget> TestColorSchemerWidget::newSchemer(const QSize &size)
{
    auto schemer = std::make_unique<ColorSchemerWidget>();
    schemer->resize(size);
    schemer->show();
    if (!QTest::qWaitForWindowExposed(schemer.get()))
        qWarning("schemer window not exposed");
    schemer->grab();
    return schemer;
}

// The main widget connects by these string signatures.
void TestColorSchemerWidget::metaObject_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("access");

    QTest::newRow("kind") << QByteArray("schemeKindChangedInteractively(SchemeKind)") << int(QMetaMethod::Signal)
                          << int(QMetaMethod::Public);
    QTest::newRow("sub-kind") << QByteArray("schemeNeutralSubKindChangedInteractively(SchemeKind)")
                              << int(QMetaMethod::Signal) << int(QMetaMethod::Public);
    QTest::newRow("to My palette") << QByteArray("colorForMyPaletteRequested(DB::ColorEntry)")
                                   << int(QMetaMethod::Signal) << int(QMetaMethod::Public);
    QTest::newRow("collection") << QByteArray("selectedCollectionChanged(QUuid)") << int(QMetaMethod::Slot)
                                << int(QMetaMethod::Public);
    // switchToScheme1() to switchToScheme9() back the nine chord actions and are protected, so
    // they cannot be called through the public interface.
    for (int n = 1; n <= 9; ++n) {
        QTest::newRow(qPrintable(QStringLiteral("chord %1").arg(n)))
            << QStringLiteral("switchToScheme%1()").arg(n).toLatin1() << int(QMetaMethod::Slot)
            << int(QMetaMethod::Protected);
    }
}

void TestColorSchemerWidget::metaObject()
{
    QFETCH(QByteArray, signature);
    QFETCH(int, type);
    QFETCH(int, access);

    const QMetaObject &meta = ColorSchemerWidget::staticMetaObject;
    // Counts only the methods the class declares itself, above its offset, so any further signal,
    // slot or invokable method would break this.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 13);
    const int index = meta.indexOfMethod(signature.constData());
    // indexOfMethod gives -1 for an unknown signature, and an index below the offset would belong
    // to a base class; either fails here.
    QVERIFY2(index >= meta.methodOffset(), signature.constData());
    QCOMPARE(int(meta.method(index).methodType()), type);
    QCOMPARE(int(meta.method(index).access()), access);
}

// The widget is built but never shown or painted, so this is the state before any paint.
void TestColorSchemerWidget::constructorState()
{
    QVERIFY(writeFixture());
    ColorSchemerWidget schemer;
    QCOMPARE(schemer.focusPolicy(), Qt::StrongFocus);
    QVERIFY2(schemer.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    QCOMPARE(schemer.font(), Velmar::regularFont(2));
    // The default "harmonic", "contrast", "neutral" list gives kinds 1, 2 and 6.
    QCOMPARE(schemer.listedSchemeKinds(), (QVector<int> {1, 2, 6}));
    // A has its own schemes page in the default fixture, so it is its own scheme collection.
    QCOMPARE(schemer.currentSchemeCollection(), collectionA);
    QVERIFY2(schemer.chipGrid().isEmpty(), "chips before any paint");
    QCOMPARE(schemer.lastPressPosition(), QPoint(0, 0));
    QCOMPARE(schemer.buttonSize(), QSize(44, 44));

    const QList<QAction *> actions = schemer.actions();
    QCOMPARE(actions.size(), 9);
    for (int n = 1; n <= 9; ++n) {
        // A two-step chord: Ctrl+S, then Ctrl with digit n for the nth action.
        const QKeySequence chord(QKeyCombination(Qt::ControlModifier, Qt::Key_S),
                                 QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_0 + n)));
        QCOMPARE(actions.at(n - 1)->shortcut(), chord);
    }
}

// Which collection lends its schemes when some lack the schemes page: A itself when it has one,
// otherwise the first with one in collection order, and the global uuid when none has. B's missing
// file makes the search continue to C.
void TestColorSchemerWidget::substituteCollection_data()
{
    QTest::addColumn<bool>("pageA");
    QTest::addColumn<bool>("pageB");
    QTest::addColumn<bool>("pageC");
    QTest::addColumn<bool>("removeB");
    QTest::addColumn<QUuid>("expected");

    QTest::newRow("own schemes") << true << false << false << false << collectionA;
    QTest::newRow("first in collection order") << false << true << true << false << collectionB;
    QTest::newRow("only the last has them") << false << false << true << false << collectionC;
    QTest::newRow("none has them: the global uuid") << false << false << false << false << DB::globalCollectionUuid;
    QTest::newRow("unreadable one is passed over") << false << true << true << true << collectionC;
}

void TestColorSchemerWidget::substituteCollection()
{
    QFETCH(bool, pageA);
    QFETCH(bool, pageB);
    QFETCH(bool, pageC);
    QFETCH(bool, removeB);
    QFETCH(QUuid, expected);

    FixtureOptions options;
    options.schemesPageA = pageA;
    options.schemesPageB = pageB;
    options.schemesPageC = pageC;
    options.removeB = removeB;
    QVERIFY(writeFixture(options));
    MessageLog log;
    auto schemer = newSchemer();
    QCOMPARE(schemer->currentSchemeCollection(), expected);
    // The buttons stay those of the current collection.
    QCOMPARE(schemer->listedSchemeKinds(), (QVector<int> {1, 2, 6}));

    // The slot loads another collection; it never repaints by itself.
    schemer->selectedCollectionChanged(collectionC);
    // Selecting C gives C only when C has its own page. Otherwise the search lands where it did
    // for A, as all three flags are the same for it.
    QCOMPARE(schemer->currentSchemeCollection(), pageC ? collectionC : expected);
}

// Buttons are 44 wide and 40 apart, a pitch of 84, so n buttons span 84n - 40 and the first left
// edge is (width + 40 - 84n) / 2. Three kinds at 300 give (300 + 40 - 252) / 2 = 44. Four kinds at
// 201 give -95 / 2 = -47, which places the row partly left of the widget.
void TestColorSchemerWidget::buttonRow_data()
{
    QTest::addColumn<QVariantList>("schemes");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("kinds");
    QTest::addColumn<int>("firstLeft");

    QTest::newRow("three kinds, 300 wide") << QVariantList {QStringLiteral("harmonic"), QStringLiteral("contrast"),
                                                          QStringLiteral("dynamic")}
                                           << 300 << QVector<int> {1, 2, 4} << 44;
    // Kinds keep the setting's order. "Harmonic " with a capital and a trailing space still gives
    // kind 1, and "sepia" gives 0 in its own place.
    QTest::newRow("setting's order, unknown kind keeps its place")
        << QVariantList {QStringLiteral("neutral"), QStringLiteral("sepia"), QStringLiteral("Harmonic ")} << 565
        << QVector<int> {6, 0, 1} << (565 + 40 - 3 * 84) / 2;
    QTest::newRow("wider than the widget") << QVariantList {QStringLiteral("harmonic"), QStringLiteral("contrast"),
                                                           QStringLiteral("wide contrast"), QStringLiteral("dynamic")}
                                           << 201 << QVector<int> {1, 2, 3, 4} << (201 + 40 - 4 * 84) / 2;
}

// Buttons 40 pixels apart, centred; each label two pixels under its button
// and centred on it; the neutral toggle's label serves 7 and 8.
void TestColorSchemerWidget::buttonRow()
{
    QFETCH(QVariantList, schemes);
    QFETCH(int, width);
    QFETCH(QVector<int>, kinds);
    QFETCH(int, firstLeft);

    FixtureOptions options;
    options.schemes = schemes;
    QVERIFY(writeFixture(options));
    auto schemer = newSchemer(QSize(width, 226));
    QCOMPARE(schemer->listedSchemeKinds(), kinds);

    // Every label is expected to have this same height.
    const int labelHeight = schemer->labelRect(kinds.first()).height();
    for (int i = 0; i < kinds.size(); ++i) {
        const int k = kinds.at(i);
        const QRect button = schemer->buttonRect(k);
        // Each button's top is at y 8, and each lies 84 to the right of the one before.
        QCOMPARE(button, QRect(firstLeft + i * 84, 8, 44, 44));
        // Together these two checks show the clickable shape covers the centre but not a point 6
        // pixels into the corner.
        QVERIFY2(schemer->buttonShape(k).contains(QPointF(button.center())), "button centre outside its shape");
        QVERIFY2(!schemer->buttonShape(k).contains(QPointF(button.topLeft() + QPoint(6, 6))),
                 "shape reaches the button's corner");
        const QRect label = schemer->labelRect(k);
        // The button's bottom row is 8 + 44 - 1 = 51, so a label two pixels under it starts at 53.
        QCOMPARE(label.top(), 44 + 9);
        QCOMPARE(label.height(), labelHeight);
        // Centred when narrower than the button, else reaching over all of
        // it (moved aside where a neighbour needs the room).
        if (k != 6 && label.width() <= button.width())
            QVERIFY2(qAbs(label.center().x() - button.center().x()) <= 1, qPrintable(describeRect(label)));
        if (label.width() > button.width())
            QVERIFY2(label.left() <= button.left() && label.right() >= button.right(), qPrintable(describeRect(label)));
    }
    if (kinds.contains(6)) {
        // The neutral toggle has one label, which answers for both sub-kinds 7 and 8.
        QCOMPARE(schemer->labelRect(7), schemer->labelRect(8));
        QCOMPARE(schemer->labelRect(7).height(), labelHeight);
        // Room for the marker after the name.
        QVERIFY2(schemer->labelRect(6).right() > schemer->buttonRect(6).center().x() + 9,
                 qPrintable(describeRect(schemer->labelRect(6))));
    }
    // The chip area starts 16 pixels under the labels.
    const QRect area = schemer->chipAreaRect();
    // The chip area is chipAreaFor applied to the whole widget and the bottom of the labels, with
    // 24-pixel margins left and right.
    QCOMPARE(area, ColorSchemerWidget::chipAreaFor(QRect(0, 0, width, 226), schemer->labelRect(kinds.first()).bottom()));
    QCOMPARE(area.left(), 24);
    QCOMPARE(area.right(), width - 1 - 24);
}

void TestColorSchemerWidget::chipArea_data()
{
    // chipAreaFor gets a rect 100 wide and this height. The left and right margins of 24 give x
    // 24..75 in every row.
    QTest::addColumn<int>("height");      // of the widget
    QTest::addColumn<int>("labelBottom");
    QTest::addColumn<QRect>("expected");

    // Widgets 15 + H + 32 high leave an area of H rows under a label ending at -1.
    QTest::newRow("150: 151, then cut by 25 and 26") << 15 + 150 + 32 << -1 << QRect(QPoint(24, 15 + 25), QPoint(75, 15 + 150 - 26));
    QTest::newRow("3k + 1 stays") << 15 + 91 + 32 << -1 << QRect(QPoint(24, 15), QPoint(75, 15 + 90));
    QTest::newRow("3k + 2 trimmed") << 15 + 92 + 32 << -1 << QRect(QPoint(24, 15), QPoint(75, 15 + 90));
    QTest::newRow("3k grows by one") << 15 + 90 + 32 << -1 << QRect(QPoint(24, 15), QPoint(75, 15 + 90));
    // 101 leaves 2 over a multiple of 3 and is trimmed to 100 from the bottom, which is both 1 mod
    // 3 and the limit.
    QTest::newRow("101 becomes 100") << 15 + 101 + 32 << -1 << QRect(QPoint(24, 15), QPoint(75, 15 + 99));
    // 102 grows to 103 and is then cut by 3, 1 from the top and 2 from the bottom, giving y
    // 16..115, which is 100 rows.
    QTest::newRow("103: one step") << 15 + 102 + 32 << -1 << QRect(QPoint(24, 16), QPoint(75, 15 + 102 - 2));
    // 44 + 18 + 24 = 86 down to 194 (109 rows), then three steps.
    QTest::newRow("under real labels") << 226 << 70 << QRect(QPoint(24, 86 + 4), QPoint(75, 194 - 5));
    // The bottom falls above the top; the rect is kept as computed, and its invariants are only
    // checked when its height is positive.
    QTest::newRow("no room") << 10 << -1 << QRect(QPoint(24, 15), QPoint(75, 10 - 32));
}

void TestColorSchemerWidget::chipArea()
{
    QFETCH(int, height);
    QFETCH(int, labelBottom);
    QFETCH(QRect, expected);

    const QRect area = ColorSchemerWidget::chipAreaFor(QRect(0, 0, 100, height), labelBottom);
    QVERIFY2(area == expected, qPrintable(describeRect(area) + QStringLiteral(", expected ") + describeRect(expected)));
    // A non-empty area is 3g + 4 rows high: three chip lines of g plus four one-pixel separators.
    // Hence 1 mod 3, and 100 rows give g = 32.
    if (area.height() > 0) {
        QCOMPARE(area.height() % 3, 1);
        QVERIFY(area.height() <= 100);
    }
}

// Each row names the mode, the stored kind, sub-kind, page and row, the chips per line, the
// expected row ids line by line, and the number of lines the grid is centred for. perLine is
// unused when lines is empty.
void TestColorSchemerWidget::grid_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("subKind");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("perLine");                 // d
    QTest::addColumn<QVector<QVector<qint64>>>("lines"); // row ids per line
    QTest::addColumn<int>("centred");                 // L, the lines the grid is centred for

    const QString c2c = QStringLiteral("ModeColorToColor");
    const QString c2p = QStringLiteral("ModeColorToCard");
    const QString p2p = QStringLiteral("ModeCardToCard");
    const RangeIds &a = rangeA;
    // Colour to colour: lines by segment.
    QTest::newRow("colour, two segments") << c2c << 1 << 7 << 1 << 1 << 5
                                          << QVector<QVector<qint64>> {idsOf(a, {{2, 1, 5}}), idsOf(a, {{3, 1, 5}})} << 2;
    QTest::newRow("colour, one line centred") << c2c << 2 << 7 << 1 << 1 << 5
                                              << QVector<QVector<qint64>> {idsOf(a, {{4, 1, 5}})} << 1;
    QTest::newRow("colour, three lines") << c2c << 3 << 7 << 1 << 1 << 5
                                         << QVector<QVector<qint64>> {idsOf(a, {{2, 1, 5}}), idsOf(a, {{3, 1, 5}}),
                                                                      idsOf(a, {{4, 1, 5}})} << 3;
    // Neutral kind 6 in colour mode takes the sub-kind's table, 8 for page 6 here; sub-kind 9
    // gives pages 5 and 6.
    QTest::newRow("colour, neutral asks for the sub-kind") << c2c << 6 << 8 << 1 << 1 << 5
                                                           << QVector<QVector<qint64>> {idsOf(a, {{6, 1, 5}})} << 1;
    QTest::newRow("colour, natural neutral") << c2c << 6 << 9 << 1 << 1 << 5
                                             << QVector<QVector<qint64>> {idsOf(a, {{5, 1, 5}}), idsOf(a, {{6, 1, 5}})} << 2;
    // Ten rows of five on one line, but a new segment starts a new line.
    QTest::newRow("colour, segment breaks a line") << c2c << 3 << 7 << 1 << 2 << 5
                                                   << QVector<QVector<qint64>> {idsOf(a, {{2, 1, 3}}), idsOf(a, {{3, 1, 2}})}
                                                   << 1;
    QTest::newRow("colour, other row") << c2c << 1 << 7 << 1 << 2 << 5 << QVector<QVector<qint64>> {idsOf(a, {{4, 1, 5}})} << 1;
    // Kind 4 has nine rows with five chips a line; the colour-mode cases here and in
    // unusableChipCounts expect no chips when the row count is not a multiple of the chip count.
    QTest::newRow("colour, nine rows: none") << c2c << 4 << 7 << 1 << 1 << 5 << QVector<QVector<qint64>> {} << 0;
    QTest::newRow("colour, no scheme for the row") << c2c << 2 << 7 << 1 << 2 << 5 << QVector<QVector<qint64>> {} << 0;
    // Colour to card: lines by the scheme page's order.
    QTest::newRow("card, two pages") << c2p << 1 << 7 << 1 << 1 << 5
                                     << QVector<QVector<qint64>> {idsOf(a, {{2, 1, 5}}), idsOf(a, {{3, 1, 5}})} << 2;
    // In colour-to-card mode neutral asks for kind 6 directly, whatever the sub-kind, and lines
    // follow the row-to-page order 5, 6, 4.
    QTest::newRow("card, neutral queries scheme 6") << c2p << 6 << 8 << 1 << 1 << 5
                                                    << QVector<QVector<qint64>> {idsOf(a, {{5, 1, 5}}), idsOf(a, {{6, 1, 5}}),
                                                                                 idsOf(a, {{4, 1, 5}})} << 3;
    QTest::newRow("card, three rows of five: none") << c2p << 2 << 7 << 1 << 1 << 5 << QVector<QVector<qint64>> {} << 0;
    // Card to card: one line per scheme page, d the longest page.
    QTest::newRow("page, two pages") << p2p << 1 << 7 << 1 << 2 << 5
                                     << QVector<QVector<qint64>> {idsOf(a, {{2, 1, 5}}), idsOf(a, {{3, 1, 5}})} << 2;
    // Card to card does not need full lines: page 4's five chips and page 1's three share d = 5.
    QTest::newRow("page, short page fills part of its line")
        << p2p << 2 << 7 << 1 << 1 << 5 << QVector<QVector<qint64>> {idsOf(a, {{4, 1, 5}}), idsOf(a, {{1, 1, 3}})} << 2;
    QTest::newRow("page, complementary neutral") << p2p << 6 << 8 << 1 << 1 << 5
                                                 << QVector<QVector<qint64>> {idsOf(a, {{6, 1, 5}})} << 1;
    QTest::newRow("page, three pages") << p2p << 6 << 9 << 1 << 1 << 5
                                       << QVector<QVector<qint64>> {idsOf(a, {{5, 1, 5}}), idsOf(a, {{6, 1, 5}}),
                                                                    idsOf(a, {{4, 1, 5}})} << 3;
    // Kind 3 leads only to the empty page 7, and kind 4 to no page at all; neither gives a chip.
    QTest::newRow("page, only an empty scheme page") << p2p << 3 << 7 << 1 << 1 << 0 << QVector<QVector<qint64>> {} << 0;
    QTest::newRow("page, no scheme page") << p2p << 4 << 7 << 1 << 1 << 0 << QVector<QVector<qint64>> {} << 0;
}

// Chip height g = (A.bottom - A.top - 3) / 3, width t = (A.right - A.left)
// / d - 1, one pixel between chips; fewer than three lines are centred.
void TestColorSchemerWidget::grid()
{
    QFETCH(QString, mode);
    QFETCH(int, kind);
    QFETCH(int, subKind);
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, perLine);
    QFETCH(QVector<QVector<qint64>>, lines);
    QFETCH(int, centred);

    FixtureOptions options;
    options.cardMode = mode;
    QVERIFY(writeFixture(options));
    store(kind, subKind, page, row);
    auto schemer = newSchemer();
    // The grab paints the grid, and that paint builds the chips that are checked against the
    // image.
    const QImage image = schemer->grab().toImage();

    const QHash<qint64, QRect> byRow = chipsByRow(*schemer);
    int total = 0;
    for (const auto &line : lines)
        total += line.size();
    // Compares counts first, so that extra chips fail even when every expected chip is found.
    QCOMPARE(schemer->chipGrid().size(), total);
    if (lines.isEmpty())
        return;

    const QRect area = schemer->chipAreaRect();
    const int g = (area.bottom() - area.top() - 3) / 3;
    const int t = (area.right() - area.left()) / perLine - 1;
    // With fewer than three lines, the grid is moved down by half the height of the missing lines:
    // one missing line of g + 1 adds (g + 1) / 2, and an empty grid is not laid out.
    const int y0 = area.top() + ((3 - centred) * (g + 1)) / 2;
    for (int l = 0; l < lines.size(); ++l) {
        for (int c = 0; c < lines.at(l).size(); ++c) {
            const qint64 id = lines.at(l).at(c);
            const QRect expected(area.left() + 1 + c * (t + 1), y0 + 1 + l * (g + 1), t, g);
            QVERIFY2(byRow.value(id) == expected,
                     qPrintable(QStringLiteral("row %1 at %2, expected %3")
                                    .arg(id)
                                    .arg(describeRect(byRow.value(id)), describeRect(expected))));
            const ColorSchemerWidget::ChipInfo info = schemer->chipGrid().value(expected);
            QCOMPARE(info.collection, collectionA);
            // Valid only for range A, whose ids are 100 * page + row.
            const int p = int(id / 100);
            QCOMPARE(info.pageId, pageId(rangeA, p));
            // QColor::rgb() carries alpha 255, so comparing it with the chip's rgba() also
            // requires an opaque chip colour.
            QCOMPARE(info.color.rgba(), colorOf(p, int(id % 100)).rgb());
            QCOMPARE(image.pixelColor(expected.center()).rgb(), colorOf(p, int(id % 100)).rgb());
            // The separator right of and under every chip.
            QCOMPARE(image.pixelColor(expected.right() + 1, expected.center().y()).rgb(), frameGrey.rgb());
            QCOMPARE(image.pixelColor(expected.center().x(), expected.bottom() + 1).rgb(), frameGrey.rgb());
        }
    }
}

// Card to card with harmonic selected and tonal sub-kind 8 stored, on page 1, which has a kind 8
// entry; the marker and both button images are checked in one painted image.
void TestColorSchemerWidget::paintsGridButtonsAndMarker()
{
    FixtureOptions options;
    options.cardMode = QStringLiteral("ModeCardToCard");
    options.schemes = {QStringLiteral("harmonic"), QStringLiteral("neutral")};
    QVERIFY(writeFixture(options));
    store(1, 8);
    auto schemer = newSchemer();
    QImage image = schemer->grab().toImage();
    QVERIFY2(schemer->showsComplementaryNeutral(), "page 1 offers the complementary neutral scheme");

    // The selected image on the selected kind.
    QCOMPARE(image.pixelColor(schemer->buttonRect(1).center()).rgb(), harmonicSelected.rgb());
    // The grid's frame lies one pixel outside the union of the chips.
    QRect united;
    for (auto it = schemer->chipGrid().cbegin(); it != schemer->chipGrid().cend(); ++it)
        united |= it.key();
    QCOMPARE(image.pixelColor(united.left() - 1, united.center().y()).rgb(), frameGrey.rgb());
    QCOMPARE(image.pixelColor(united.center().x(), united.top() - 1).rgb(), frameGrey.rgb());
    // The marker at the right end of the neutral label, vertically centred.
    const QRect label = schemer->labelRect(8);
    // The 9 by 9 marker is right-aligned in the label and vertically centred, and + 4 reaches its
    // centre pixel.
    const QPoint markerCentre(label.right() - 9 + 4, label.top() + (label.height() - 9) / 2 + 4);
    QCOMPARE(image.pixelColor(markerCentre).rgb(), markerColor.rgb());

    // WHEN harmonic is no longer selected, THEN its normal image shows.
    store(6, 8);
    // update() schedules the repaint, and grab() paints at once, so the image reflects the new
    // settings.
    schemer->update();
    image = schemer->grab().toImage();
    QCOMPARE(image.pixelColor(schemer->buttonRect(1).center()).rgb(), harmonicNormal.rgb());
    QCOMPARE(image.pixelColor(markerCentre).rgb(), markerColor.rgb());
}

// A grid built for one size is laid out again for the next.
void TestColorSchemerWidget::resizeMovesTheGrid()
{
    // Starts at 300 by 160, so the grid is first laid out for a small area and then for the full
    // page size.
    QVERIFY(writeFixture());
    store(1);
    auto schemer = newSchemer(QSize(300, 160));
    QCOMPARE(schemer->chipGrid().size(), 10);
    schemer->resize(pageSize);
    const QImage image = schemer->grab().toImage();
    QCOMPARE(schemer->chipGrid().size(), 10);
    const QRect area = schemer->chipAreaRect();
    for (auto it = schemer->chipGrid().cbegin(); it != schemer->chipGrid().cend(); ++it) {
        QVERIFY2(area.contains(it.key()), qPrintable(describeRect(it.key()) + QStringLiteral(" outside the area")));
        QCOMPARE(image.pixelColor(it.key().center()).rgb(), it->color.rgb());
    }
    // Chip (3, 5) is fifth on its line, so its right edge is left + 5(t + 1) - 1 with t + 1 = W /
    // 5 for W = right - left. That is right - 1 - W % 5, so for W = 516 it is right - 2.
    QCOMPARE(chipsByRow(*schemer).value(rowId(rangeA, 3, 5)).right(), area.right() - 1 - (area.right() - area.left()) % 5);
}

void TestColorSchemerWidget::unusableChipCounts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QVariant>("maxChips");
    QTest::addColumn<int>("expectedChips");

    // Harmonic on colour (1, 1) has ten rows in two lines of five. Counts that do not divide ten
    // give no chips, and missing, zero, negative or non-numeric settings give none either.
    const QString c2c = QStringLiteral("ModeColorToColor");
    const QString c2p = QStringLiteral("ModeColorToCard");
    QTest::newRow("colour, setting missing") << c2c << QVariant() << 0;
    QTest::newRow("colour, 0") << c2c << QVariant(0) << 0;
    QTest::newRow("colour, negative") << c2c << QVariant(-5) << 0;
    QTest::newRow("colour, not a number") << c2c << QVariant(QStringLiteral("many")) << 0;
    QTest::newRow("colour, 10 rows by 3") << c2c << QVariant(3) << 0;
    QTest::newRow("colour, 10 rows by 10") << c2c << QVariant(10) << 10;
    QTest::newRow("card, setting missing") << c2p << QVariant() << 0;
    QTest::newRow("card, negative") << c2p << QVariant(-1) << 0;
    QTest::newRow("card, 10 rows by 4") << c2p << QVariant(4) << 0;
    QTest::newRow("card, 10 rows by 2") << c2p << QVariant(2) << 10;
}

// Collections that leave out the chip count or set it to nonsense show the
// buttons and the hint, and count the attempt as built.
void TestColorSchemerWidget::unusableChipCounts()
{
    QFETCH(QString, mode);
    QFETCH(QVariant, maxChips);
    QFETCH(int, expectedChips);

    FixtureOptions options;
    options.cardMode = mode;
    options.maxChips = maxChips;
    QVERIFY(writeFixture(options));
    store(1);
    auto schemer = newSchemer();
    const QImage image = schemer->grab().toImage();
    QCOMPARE(schemer->chipGrid().size(), expectedChips);
    // Lines break where the segment or the scheme page changes, not every d chips.
    QSet<int> tops;
    for (auto it = schemer->chipGrid().cbegin(); it != schemer->chipGrid().cend(); ++it)
        tops.insert(it.key().top());
    // Ten chips still form two lines whether the count is 10 or 2, because lines follow segments
    // or scheme pages.
    QCOMPARE(tops.size(), expectedChips == 0 ? 0 : 2);
    // The key is recorded even when no chip was placed, so the next paint does not query again.
    QCOMPARE(schemer->lastBuiltKey().collection, collectionA);
    QCOMPARE(schemer->lastBuiltKey().kind, 1);
    // The buttons are still drawn with the selected image when the grid is empty.
    QCOMPARE(image.pixelColor(schemer->buttonRect(1).center()).rgb(), harmonicSelected.rgb());
}

void TestColorSchemerWidget::builtKeyReusedWithoutQuery_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("queries");

    // A sub-kind change counts only while the neutral kind is shown. selectedCollectionChanged
    // forces one query even for the same collection.
    QTest::newRow("nothing changed") << 1 << QString() << 0;
    QTest::newRow("sub-kind of another kind") << 1 << QStringLiteral("sub-kind") << 0;
    QTest::newRow("sub-kind of the neutral kind") << 6 << QStringLiteral("sub-kind") << 1;
    QTest::newRow("row") << 1 << QStringLiteral("row") << 1;
    QTest::newRow("page") << 1 << QStringLiteral("page") << 1;
    QTest::newRow("kind") << 1 << QStringLiteral("kind") << 1;
    QTest::newRow("collection reloaded") << 1 << QStringLiteral("reload") << 1;
}

// The scheme-rows query writes its SQL to the debug output: a paint whose
// key did not change writes none.
void TestColorSchemerWidget::builtKeyReusedWithoutQuery()
{
    QFETCH(int, kind);
    QFETCH(QString, change);
    QFETCH(int, queries);

    QVERIFY(writeFixture());
    store(kind);
    auto schemer = newSchemer();
    const int before = schemer->chipGrid().size();
    // Opened after the first paint, so only what the paints below trigger is counted.
    MessageLog log;
    if (change == QLatin1String("sub-kind"))
        Settings::setSchemeNeutralSubKind(collectionA, 9);
    else if (change == QLatin1String("row"))
        Settings::setRowIndex(collectionA, 2);
    else if (change == QLatin1String("page"))
        Settings::setPageIndex(collectionA, 2);
    else if (change == QLatin1String("kind"))
        Settings::setSchemeKind(collectionA, 2);
    else if (change == QLatin1String("reload"))
        schemer->selectedCollectionChanged(collectionA);
    // Two paints: the first may rebuild after a change, and the second must reuse that key, so the
    // expected count is at most 1.
    schemer->grab();
    schemer->grab();
    QCOMPARE(schemeRowTraces(log), queries);
    if (queries == 0)
        QCOMPARE(schemer->chipGrid().size(), before);
}

// The same reuse rule for the two page modes, detected by an emptied grid instead of a trace.
void TestColorSchemerWidget::builtKeyOfPageModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("rebuilt");

    const QString c2p = QStringLiteral("ModeColorToCard");
    const QString p2p = QStringLiteral("ModeCardToCard");
    QTest::newRow("card, nothing") << c2p << QString() << false;
    QTest::newRow("card, sub-kind") << c2p << QStringLiteral("sub-kind") << false;
    QTest::newRow("card, row") << c2p << QStringLiteral("row") << true;
    QTest::newRow("page, nothing") << p2p << QString() << false;
    // Card to card keys on the page, not the row, so a row change keeps the grid.
    QTest::newRow("page, row") << p2p << QStringLiteral("row") << false;
    QTest::newRow("page, page") << p2p << QStringLiteral("page") << true;
    QTest::newRow("page, kind") << p2p << QStringLiteral("kind") << true;
}

// These modes leave no trace: the mapping is emptied behind the engine's
// back, so a grid that survives the paint was not queried again.
void TestColorSchemerWidget::builtKeyOfPageModes()
{
    QFETCH(QString, mode);
    QFETCH(QString, change);
    QFETCH(bool, rebuilt);

    FixtureOptions options;
    options.cardMode = mode;
    QVERIFY(writeFixture(options));
    store(1);
    auto schemer = newSchemer();
    QCOMPARE(schemer->chipGrid().size(), 10);
    // The scheme tables behind the two page modes are emptied in the file after the first build. A
    // paint that queried again would find nothing and leave an empty grid.
    const QString failure = Velmar::Testing::execOnFile(
        m_folder->filePath(QStringLiteral("collections.db")),
        {QStringLiteral("DELETE FROM ROW_TO_PAGE_SCHEME"), QStringLiteral("DELETE FROM PAGE_SCHEME")});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    if (change == QLatin1String("sub-kind"))
        Settings::setSchemeNeutralSubKind(collectionA, 8);
    else if (change == QLatin1String("row"))
        Settings::setRowIndex(collectionA, 2);
    else if (change == QLatin1String("page"))
        Settings::setPageIndex(collectionA, 2);
    else if (change == QLatin1String("kind"))
        Settings::setSchemeKind(collectionA, 2);
    schemer->grab();
    QCOMPARE(schemer->chipGrid().isEmpty(), rebuilt);
}

// expectedKind and expectedSubKind give the single signal value expected; -1 means no such signal.
void TestColorSchemerWidget::clicks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("subKind");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("onLabel");
    QTest::addColumn<int>("expectedKind");    // -1: none
    QTest::addColumn<int>("expectedSubKind"); // -1: none

    QTest::newRow("another button") << 1 << 7 << 1 << 2 << false << 2 << -1;
    QTest::newRow("another label") << 1 << 7 << 1 << 2 << true << 2 << -1;
    QTest::newRow("neutral from harmonic") << 1 << 7 << 1 << 6 << false << 6 << -1;
    QTest::newRow("the selected button") << 2 << 7 << 1 << 2 << false << -1 << -1;
    // The "sepia" entry has a button of kind 0, and a click on it asks for kind 0 like any other.
    QTest::newRow("unknown kind asks for 0") << 1 << 7 << 1 << 0 << false << 0 << -1;
    QTest::newRow("neutral toggles 7 to 8") << 6 << 7 << 1 << 6 << false << -1 << 8;
    // The toggle only moves between 7 and 8, and a stored 9 is treated as not 8 and becomes 7.
    QTest::newRow("neutral toggles 8 to 7 by its label") << 6 << 8 << 1 << 6 << true << -1 << 7;
    QTest::newRow("neutral 9 becomes 7") << 6 << 9 << 1 << 6 << false << -1 << 7;
    // Page 2 has no kind 8 entry, so the toggle emits nothing there.
    QTest::newRow("no complementary scheme, no toggle") << 6 << 7 << 2 << 6 << false << -1 << -1;
}

void TestColorSchemerWidget::clicks()
{
    QFETCH(int, kind);
    QFETCH(int, subKind);
    QFETCH(int, page);
    QFETCH(int, target);
    QFETCH(bool, onLabel);
    QFETCH(int, expectedKind);
    QFETCH(int, expectedSubKind);

    FixtureOptions options;
    // Card to card with four listed kinds: 1, 2, 0 and 6.
    options.cardMode = QStringLiteral("ModeCardToCard");
    options.schemes = {QStringLiteral("harmonic"), QStringLiteral("contrast"), QStringLiteral("sepia"),
                       QStringLiteral("neutral")};
    QVERIFY(writeFixture(options));
    store(kind, subKind, page);
    auto schemer = newSchemer();
    QSignalSpy kinds(schemer.get(), &ColorSchemerWidget::schemeKindChangedInteractively);
    QSignalSpy subKinds(schemer.get(), &ColorSchemerWidget::schemeNeutralSubKindChangedInteractively);

    // A click on either the button or its label counts as the same target.
    const QPoint at = onLabel ? schemer->labelRect(target).center() : schemer->buttonRect(target).center();
    click(schemer.get(), at);
    QCOMPARE(kinds.size(), expectedKind < 0 ? 0 : 1);
    QCOMPARE(subKinds.size(), expectedSubKind < 0 ? 0 : 1);
    if (expectedKind >= 0)
        QCOMPARE(firstSignalArgument(kinds), expectedKind);
    if (expectedSubKind >= 0)
        QCOMPARE(firstSignalArgument(subKinds), expectedSubKind);
    // A press that hit a button leaves the press position alone.
    QCOMPARE(schemer->lastPressPosition(), QPoint(0, 0));
    // The widget stores nothing by itself.
    QCOMPARE(Settings::schemeKind(collectionA), kind);
}

// The digit picks the nth listed kind, out of 1, 2 and 6. Digit 4 lies beyond them, and digit 3 on
// an already selected neutral kind toggles the sub-kind like a click.
void TestColorSchemerWidget::chords_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("expectedKind");
    QTest::addColumn<int>("expectedSubKind");

    QTest::newRow("second kind") << 2 << 1 << 1 << true << 2 << -1;
    QTest::newRow("the selected kind") << 1 << 1 << 1 << true << -1 << -1;
    QTest::newRow("beyond the listed kinds") << 4 << 1 << 1 << true << -1 << -1;
    QTest::newRow("neutral toggles") << 3 << 6 << 1 << true << -1 << 8;
    QTest::newRow("neutral without complementary scheme") << 3 << 6 << 2 << true << -1 << -1;
    QTest::newRow("hidden") << 2 << 1 << 1 << false << -1 << -1;
}

// Ctrl+S then Ctrl+digit, typed into the active window.
void TestColorSchemerWidget::chords()
{
    QFETCH(int, digit);
    QFETCH(int, kind);
    QFETCH(int, page);
    QFETCH(bool, visible);
    QFETCH(int, expectedKind);
    QFETCH(int, expectedSubKind);

    FixtureOptions options;
    options.cardMode = QStringLiteral("ModeCardToCard");
    QVERIFY(writeFixture(options));
    store(kind, 7, page);
    QWidget window;
    window.resize(pageSize);
    // The schemer is a child of a plain window that owns it and fills it.
    auto *schemer = new ColorSchemerWidget(&window);
    schemer->setGeometry(QRect(QPoint(0, 0), pageSize));
    window.show();
    // The chord is sent to the window, not the widget, so it can only reach the schemer through
    // its actions' shortcuts; the window is made active first.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Builds the grid and listed kinds before the widget is possibly hidden.
    schemer->grab();
    schemer->setVisible(visible);
    QSignalSpy kinds(schemer, &ColorSchemerWidget::schemeKindChangedInteractively);
    QSignalSpy subKinds(schemer, &ColorSchemerWidget::schemeNeutralSubKindChangedInteractively);

    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
    QCOMPARE(kinds.size(), expectedKind < 0 ? 0 : 1);
    QCOMPARE(subKinds.size(), expectedSubKind < 0 ? 0 : 1);
    if (expectedKind >= 0)
        QCOMPARE(firstSignalArgument(kinds), expectedKind);
    if (expectedSubKind >= 0)
        QCOMPARE(firstSignalArgument(subKinds), expectedSubKind);

    // The slots test visibility themselves, whoever triggers them.
    if (!visible) {
        // invokeMethod reaches the protected slot by name and returns true, yet a hidden widget
        // must still emit nothing.
        QVERIFY(QMetaObject::invokeMethod(schemer, "switchToScheme2"));
        QCOMPARE(kinds.size(), 0);
    }
}

// Card to card on a page without the complementary neutral scheme: the
// grid shows tonal neutral and the stored sub-kind becomes 7.
void TestColorSchemerWidget::neutralFallsBackToTonal()
{
    FixtureOptions options;
    options.cardMode = QStringLiteral("ModeCardToCard");
    QVERIFY(writeFixture(options));
    // Neutral with sub-kind 8 stored, on page 2, which only has kind 7.
    store(6, 8, 2);
    auto schemer = newSchemer();
    // The stored sub-kind is rewritten to 7 during the first paint.
    QCOMPARE(Settings::schemeNeutralSubKind(collectionA), 7);
    // The key records the scheme actually queried: kind 7 and sub-kind 7, not the stored 6 and 8.
    QCOMPARE(schemer->lastBuiltKey().kind, 7);
    QCOMPARE(schemer->lastBuiltKey().subKind, 7);
    QVERIFY2(!schemer->showsComplementaryNeutral(), "marker on a page without the scheme");
    // Page 5's five rows, the tonal scheme of page 2.
    QCOMPARE(chipsByRow(*schemer).keys().size(), 5);
    QVERIFY(chipsByRow(*schemer).contains(rowId(rangeA, 5, 1)));

    // On page 1 the stored 8 stays.
    Settings::setPageIndex(collectionA, 1);
    Settings::setSchemeNeutralSubKind(collectionA, 8);
    // Back on page 1, where kind 8 exists, the stored 8 survives the paint and page 6's rows show.
    schemer->grab();
    QCOMPARE(Settings::schemeNeutralSubKind(collectionA), 8);
    QVERIFY(chipsByRow(*schemer).contains(rowId(rangeA, 6, 1)));
}

// A collection without schemes of its own shows those of its substitute's
// nearest colour: B holds A's colours on pages 11 to 17.
void TestColorSchemerWidget::substituteGridAndDrag()
{
    FixtureOptions options;
    options.schemesPageA = false;
    // B's own mode decides the grid here, as B is the scheme collection.
    options.cardMode = QStringLiteral("ModeCardToCard"); // A's own mode plays no part
    QVERIFY(writeFixture(options));
    store(1);
    MessageLog log;
    auto schemer = newSchemer();
    QCOMPARE(schemer->currentSchemeCollection(), collectionB);
    // The widget writes "fake" to the debug output when mapping to the substitute fails; it must
    // be absent here.
    QVERIFY2(!log.debugLines().contains(QStringLiteral("fake")), "mapping reported as failed");
    const ColorSchemerWidget::SchemeKey built = schemer->lastBuiltKey();
    QCOMPARE(built.collection, collectionB);
    // A's colour (1, 1) maps to B's row with the same colour, on B's page index 11 (1 + 10), row
    // 1.
    QCOMPARE(built.pageIndex, 11);
    QCOMPARE(built.rowIndex, 1);

    const QHash<qint64, QRect> byRow = chipsByRow(*schemer);
    QCOMPARE(byRow.size(), 10);
    // Row (2, 3) of B: 10000 + 200 + 3 = 10203.
    const qint64 id = rowId(rangeB, 2, 3);
    QVERIFY(byRow.contains(id));
    QCOMPARE(schemer->chipGrid().value(byRow.value(id)).collection, collectionB);
    // The tooltip is built from B's settings and row, not A's.
    QCOMPARE(schemer->chipTooltip(byRow.value(id)), Velmar::CollectionSettings::colorTooltip(collectionB, id, true));
    hover(schemer.get(), byRow.value(id).center());
    // QTRY_COMPARE waits, because the tooltip appears only after the hover is processed.
    QTRY_COMPARE(QToolTip::text(), Velmar::CollectionSettings::colorTooltip(collectionB, id, true));

    const QPoint start = byRow.value(id).center();
    sendMouse(schemer.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The move goes one pixel past the drag distance to the right, with the left button still
    // held.
    sendMouse(schemer.get(), QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 1, 0),
              Qt::NoButton, Qt::LeftButton);
    // The drag is looked for as a child QDrag of the widget once the move returns.
    const QList<QDrag *> drags = schemer->findChildren<QDrag *>();
    QCOMPARE(drags.size(), 1);
    QCOMPARE(QString::fromUtf8(drags.first()->mimeData()->data(Dnd::mimeType())), databaseChip(collectionB, id));
}

// B lends its schemes but has no colours to map to: "fake", and A's own
// tables are queried; the dragged chip names A, whose row it is.
void TestColorSchemerWidget::failedMappingStaysOnCurrent()
{
    FixtureOptions options;
    options.schemesPageA = false;
    options.rowsInB = false;
    QVERIFY(writeFixture(options));
    store(1);
    MessageLog log;
    auto schemer = newSchemer();
    QCOMPARE(schemer->currentSchemeCollection(), collectionB);
    // The debug log is joined into the failure message so that a failing check shows what was
    // written.
    QVERIFY2(log.debugLines().contains(QStringLiteral("fake")), qPrintable(log.debugLines().join(QLatin1Char('\n'))));
    // After the failed mapping, the scheme is queried in A with A's own page and row.
    QCOMPARE(schemer->lastBuiltKey().collection, collectionA);

    const QHash<qint64, QRect> byRow = chipsByRow(*schemer);
    QCOMPARE(byRow.size(), 10);
    const qint64 id = rowId(rangeA, 3, 2);
    QCOMPARE(schemer->chipGrid().value(byRow.value(id)).collection, collectionA);

    const QPoint start = byRow.value(id).center();
    sendMouse(schemer.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Moves upward this time, beyond the drag distance.
    sendMouse(schemer.get(), QEvent::MouseMove, start + QPoint(0, -(QApplication::startDragDistance() + 1)),
              Qt::NoButton, Qt::LeftButton);
    const QList<QDrag *> drags = schemer->findChildren<QDrag *>();
    QCOMPARE(drags.size(), 1);
    QCOMPARE(QString::fromUtf8(drags.first()->mimeData()->data(Dnd::mimeType())), databaseChip(collectionA, id));
}

// The captions are A's contrast and tonal names; complementary is fixed to "Opposite" in the case
// itself. shownTip is the plain text the contrast button's tooltip must show.
void TestColorSchemerWidget::longCaptionsStayApart_data()
{
    QTest::addColumn<QString>("contrastName");
    QTest::addColumn<QString>("contrastTip"); // none when empty
    QTest::addColumn<QString>("tonalName");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("shownTip"); // the contrast button's whole tooltip; empty: not compared

    const QString wide = QStringLiteral("Strong contrasts across the whole wheel, for rooms that want to be noticed");
    QTest::newRow("caption that fits") << "CONTRAST" << "" << "TONAL.NEUTRAL" << false << "";
    QTest::newRow("caption wider than its share") << wide << "" << "TONAL.NEUTRAL" << true << "";
    // A description that already begins with the full caption is shown as it is, so the caption
    // appears once.
    QTest::newRow("description that starts with the cut caption")
        << wide << wide + QStringLiteral("\nOpposites on the wheel") << "TONAL.NEUTRAL" << true
        << wide + QStringLiteral("\nOpposites on the wheel");
    // A description that lacks the caption gets the caption prepended on its own line.
    QTest::newRow("description without the cut caption")
        << wide << QStringLiteral("Opposites on the wheel") << "TONAL.NEUTRAL" << true
        << wide + QStringLiteral("\nOpposites on the wheel");
    // The neutral caption takes the free room on its right when its left
    // neighbour is long.
    QTest::newRow("long left neighbour, free room on the right")
        << "Strong contrast" << "" << "Tonal neutral" << false << "";
}

// Each caption stays clear of its neighbours, within the widget, and is
// cut only when the row cannot hold it; a cut one ends in an ellipsis and
// the button's tooltip writes it out whole, once.
void TestColorSchemerWidget::longCaptionsStayApart()
{
    QFETCH(QString, contrastName);
    QFETCH(QString, contrastTip);
    QFETCH(QString, tonalName);
    QFETCH(bool, cut);
    QFETCH(QString, shownTip);

    FixtureOptions options;
    options.contrastName = contrastName;
    options.contrastTip = contrastTip;
    options.tonalName = tonalName;
    options.complementaryName = QStringLiteral("Opposite");
    QVERIFY(writeFixture(options));
    store(1, 7);
    auto schemer = newSchemer();

    const QList<int> kinds {1, 2, 6};
    for (int i = 0; i + 1 < kinds.size(); ++i) {
        const QRect left = schemer->labelRect(kinds.at(i));
        const QRect right = schemer->labelRect(kinds.at(i + 1));
        // Strictly less, so neighbouring captions may not even share a pixel column.
        QVERIFY2(left.right() < right.left(),
                 qPrintable(QStringLiteral("captions %1 and %2 overlap: from x %3 and from x %4")
                                .arg(kinds.at(i)).arg(kinds.at(i + 1))
                                .arg(left.left()).arg(right.left())));
    }
    for (int kind : kinds) {
        QVERIFY2(schemer->rect().contains(schemer->labelRect(kind)), qPrintable(describeRect(schemer->labelRect(kind))));
        // Each caption under all of its own button.
        QVERIFY2(schemer->labelRect(kind).left() <= schemer->buttonRect(kind).left()
                     && schemer->labelRect(kind).right() >= schemer->buttonRect(kind).right(),
                 qPrintable(QStringLiteral("caption %1 away from its button").arg(kind)));
    }
    QCOMPARE(schemer->captionCut(2), cut);
    QVERIFY2(!schemer->captionCut(1), "the harmonic caption is cut");
    QVERIFY2(!schemer->captionCut(6), "the neutral caption is cut");

    hover(schemer.get(), schemer->buttonRect(2).center());
    // When the caption is whole the tooltip need not appear, so the wait passes at once; the next
    // checks then only require that the text does not begin with the caption.
    QTRY_VERIFY2(QToolTip::isVisible() || !cut, "no tooltip over the button");
    // The raw tooltip is HTML (see tooltips); shownText gives the plain text with line breaks that
    // the expectations use.
    const QString tip = Velmar::Testing::shownText(QToolTip::text());
    QCOMPARE(tip.startsWith(contrastName), cut);
    if (!shownTip.isEmpty())
        QCOMPARE(tip, shownTip);
}

// However narrow the page, the neutral caption is shown whole only with
// room for the marker after it; cut, its tooltip writes it out.
void TestColorSchemerWidget::neutralCaptionLeavesRoomForItsMarker()
{
    FixtureOptions options;
    options.contrastName = QStringLiteral("Strong contrasts across the wheel");
    options.tonalName = QStringLiteral("Tonal neutral");
    options.complementaryName = QStringLiteral("Complementary neutral");
    QVERIFY(writeFixture(options));
    // Neutral selected with sub-kind 7, so the neutral caption is the tonal name.
    store(6, 7);
    auto schemer = newSchemer();
    const QFontMetrics metrics(schemer->font());
    const int textWidth = metrics.horizontalAdvance(options.tonalName);
    // The 9 pixel marker and the gap before it.
    const int markerSpace = 9 + 4;

    int whole = 0;
    int cutWidth = 0;
    // Sweeps every width from 260 to 565. Any width at which the caption is whole must also fit
    // the marker; cut widths are only recorded, so the largest one remains.
    for (int width = 260; width <= 565; ++width) {
        schemer->resize(width, 226);
        const QRect label = schemer->labelRect(6);
        if (schemer->captionCut(6)) {
            cutWidth = width;
            continue;
        }
        ++whole;
        QVERIFY2(textWidth + markerSpace <= label.width(),
                 qPrintable(QStringLiteral("at %1 pixels: \"%2\", %3 pixels, shown whole with the marker in %4")
                                .arg(width)
                                .arg(options.tonalName)
                                .arg(textWidth)
                                .arg(label.width())));
    }
    QVERIFY2(whole > 0, "the caption never shows whole");
    QVERIFY2(cutWidth > 0, "the caption is never cut");

    // Goes back to the widest width that still cuts, and checks that the cut caption's tooltip
    // spells out the tonal name.
    schemer->resize(cutWidth, 226);
    schemer->grab();
    hover(schemer.get(), schemer->labelRect(6).center());
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip over the cut caption");
    const QString tip = Velmar::Testing::shownText(QToolTip::text());
    QVERIFY2(tip.startsWith(options.tonalName), qPrintable(tip));
}

void TestColorSchemerWidget::tooltips()
{
    FixtureOptions options;
    // Card to card on page 1 with sub-kind 8, so the neutral button describes the complementary
    // scheme.
    options.cardMode = QStringLiteral("ModeCardToCard");
    options.complementaryName = QStringLiteral("COMPLEMENTARY.NEUTRAL, GREYS OF THE OPPOSITE HUE");
    QVERIFY(writeFixture(options));
    store(1, 8);
    auto schemer = newSchemer();

    // GIVEN the pointer over a button, THEN its scheme's text, lines as breaks
    hover(schemer.get(), schemer->buttonRect(1).center());
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip over a button");
    // The description's \n appears as <br/> inside a pre-formatted div at 12 pixels.
    QCOMPARE(QToolTip::text(), QStringLiteral("<span style=\"font-size: 12px;\"><div style=\"white-space:pre;\">"
                                              "Neighbours<br/>on the wheel</div></span>"));
    QCOMPARE(schemer->cursor().shape(), Qt::PointingHandCursor);

    // The neutral button describes the stored sub-kind, under its caption,
    // written out since it is too wide for its label.
    hover(schemer.get(), schemer->labelRect(6).center());
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("<span style=\"font-size: 12px;\"><div style=\"white-space:pre;\">"
                                                  "COMPLEMENTARY.NEUTRAL, GREYS OF THE OPPOSITE HUE<br/>Greys of the opposite hue</div></span>"));

    // A chip shows its colour's tooltip, in a window of its own beside it.
    const QPointer<QWidget> buttonTip = Velmar::Testing::shownToolTip();
    const QHash<qint64, QRect> byRow = chipsByRow(*schemer);
    const qint64 id = rowId(rangeA, 3, 4);
    hover(schemer.get(), byRow.value(id).center());
    QTRY_COMPARE(QToolTip::text(), Velmar::CollectionSettings::colorTooltip(collectionA, id, true));
    const QString problem =
        Velmar::Testing::nextToolTipProblem(buttonTip, schemer->mapToGlobal(byRow.value(id).topRight()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The row code "1-3-4" appears because the fixture turns on row codes in tooltips.
    QVERIFY(QToolTip::text().contains(QLatin1String("1-3-4")));
    QCOMPARE(schemer->cursor().shape(), Qt::ArrowCursor);

    // A rebuilt grid tells the new colour at the same place, not the one
    // read for the old grid.
    const QRect place = byRow.value(rowId(rangeA, 2, 1));
    hover(schemer.get(), place.center());
    QTRY_COMPARE(QToolTip::text(), Velmar::CollectionSettings::colorTooltip(collectionA, rowId(rangeA, 2, 1), true));
    Settings::setSchemeKind(collectionA, 2);
    schemer->grab();
    const qint64 newId = schemer->chipGrid().value(place).rowId;
    QCOMPARE(newId, rowId(rangeA, 4, 1));
    // Moving over nothing hides the old tooltip, so the next hover must build a new one.
    hover(schemer.get(), QPoint(2, schemer->height() - 2));
    QTRY_VERIFY(!QToolTip::isVisible());
    hover(schemer.get(), place.center());
    QTRY_COMPARE(QToolTip::text(), Velmar::CollectionSettings::colorTooltip(collectionA, newId, true));
    QCOMPARE(schemer->chipTooltip(place), QToolTip::text());
    // A rect not in the grid gives an empty tooltip.
    QCOMPARE(schemer->chipTooltip(QRect(-5, -5, 1, 1)), QString());

    // Nothing under the pointer hides it.
    hover(schemer.get(), QPoint(2, schemer->height() - 2));
    QTRY_VERIFY2(!QToolTip::isVisible(), "tooltip stays over nothing");
}

void TestColorSchemerWidget::dragStart_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<bool>("starts");

    // The drag starts when the Manhattan length of the move exceeds d. A move of exactly d does
    // not start one, d + 1 does, and a diagonal of d / 2 + 1 on each axis sums to more than d (for
    // d = 10, 6 + 6 = 12).
    const int d = QApplication::startDragDistance();
    const Qt::MouseButtons left(Qt::LeftButton);
    QTest::newRow("at the threshold") << QPoint(d, 0) << left << false;
    QTest::newRow("one pixel beyond") << QPoint(0, d + 1) << left << true;
    QTest::newRow("diagonal, Manhattan length") << QPoint(d / 2 + 1, d / 2 + 1) << left << true;
    // A move far above the chips still starts the drag of the pressed chip.
    QTest::newRow("out of the chip area") << QPoint(0, -150) << left << true;
    QTest::newRow("right button") << QPoint(0, d + 1) << Qt::MouseButtons(Qt::RightButton) << false;
    // Only a press and move with the left button alone, and no other button, starts a drag.
    QTest::newRow("two buttons") << QPoint(0, d + 1) << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) << false;
}

void TestColorSchemerWidget::dragStart()
{
    QFETCH(QPoint, offset);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(bool, starts);

    QVERIFY(writeFixture());
    store(1);
    auto schemer = newSchemer();
    const QHash<qint64, QRect> byRow = chipsByRow(*schemer);
    const QPoint start = byRow.value(rowId(rangeA, 2, 2)).center();
    // The changed button is the left one whenever it is held, otherwise the right one.
    const Qt::MouseButton button = buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
    sendMouse(schemer.get(), QEvent::MouseButtonPress, start, button, buttons);
    sendMouse(schemer.get(), QEvent::MouseMove, start + offset, Qt::NoButton, buttons);

    const QList<QDrag *> drags = schemer->findChildren<QDrag *>();
    QCOMPARE(drags.size(), starts ? 1 : 0);
    if (!starts)
        return;
    // The chip pressed, wherever the pointer is now.
    QCOMPARE(QString::fromUtf8(drags.first()->mimeData()->data(Dnd::mimeType())),
             databaseChip(collectionA, rowId(rangeA, 2, 2)));
    // The drag offers copy only, and copy is its default.
    QCOMPARE(drags.first()->supportedActions(), Qt::DropActions(Qt::CopyAction));
    QCOMPARE(drags.first()->defaultAction(), Qt::CopyAction);
}

namespace {

// Where a press lands in the harmonic grid of colour (1, 1): page 2's rows
// on the top line, page 3's on the bottom line.
enum PressPlace {
    PressOnTopChip,     // chip (2, 2)
    PressAboveTheStrip, // 15 px above chip (2, 2)
    PressInAGap,        // the pixel column between chips (2, 2) and (2, 3)
    PressOnAButton,     // the contrast button
};

// Where the first move after the press lands.
enum MoveEnd {
    Down25,         // 25 px straight down
    OnNextChip,     // the middle of chip (2, 3)
    OnBottomChip,   // the middle of chip (3, 2)
    OutOfTheWidget, // below the widget
};

} // namespace

void TestColorSchemerWidget::dragCarriesThePressedChip_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("moveEnd");
    // afterADrag means an earlier drag from chip (2, 4) whose release never reached the widget;
    // expected is the row id the drag must carry, 0 meaning no drag at all.
    QTest::addColumn<bool>("afterADrag"); // a drag from chip (2, 4) came first, its release never delivered
    QTest::addColumn<qint64>("expected"); // 0: no drag

    const qint64 pressed = rowId(rangeA, 2, 2);
    QTest::newRow("quick 25 px onto the bottom line") << int(PressOnTopChip) << int(Down25) << false << pressed;
    QTest::newRow("onto the next chip of the line") << int(PressOnTopChip) << int(OnNextChip) << false << pressed;
    QTest::newRow("out of the widget") << int(PressOnTopChip) << int(OutOfTheWidget) << false << pressed;
    QTest::newRow("after a drag, onto the bottom line") << int(PressOnTopChip) << int(Down25) << true << pressed;
    // A press on no chip starts nothing, even when the move ends on a chip.
    QTest::newRow("15 px above the strip") << int(PressAboveTheStrip) << int(Down25) << false << qint64(0);
    QTest::newRow("in a gap") << int(PressInAGap) << int(OnBottomChip) << false << qint64(0);
    QTest::newRow("after a drag, above the strip") << int(PressAboveTheStrip) << int(Down25) << true << qint64(0);
    // A press on the contrast button after an unreleased drag must not revive the old pressed
    // chip.
    QTest::newRow("after a drag, on a button") << int(PressOnAButton) << int(OnBottomChip) << true << qint64(0);
}

// A quick move reaches the widget first far from where the button went
// down: the drag still carries the chip under the press, and a press on no
// chip starts none. The release that ends a drag may never reach the
// widget, so the press before it must not linger.
void TestColorSchemerWidget::dragCarriesThePressedChip()
{
    QFETCH(int, place);
    QFETCH(int, moveEnd);
    QFETCH(bool, afterADrag);
    QFETCH(qint64, expected);

    QVERIFY(writeFixture());
    store(1);
    auto schemer = newSchemer();
    const QHash<qint64, QRect> byRow = chipsByRow(*schemer);
    QCOMPARE(byRow.size(), 10);
    // Chip (2, 2) is on the top line and chip (3, 2) is the chip below it on the bottom line.
    const QRect top = byRow.value(rowId(rangeA, 2, 2));
    const QRect bottom = byRow.value(rowId(rangeA, 3, 2));
    QPoint start;
    switch (place) {
    case PressOnTopChip:
        start = top.center();
        break;
    case PressAboveTheStrip:
        start = QPoint(top.center().x(), top.top() - 15);
        break;
    case PressInAGap:
        start = QPoint(top.right() + 1, top.center().y());
        break;
    default:
        start = schemer->buttonRect(2).center();
        break;
    }
    // Guards the layout assumptions: only PressOnTopChip may start on a chip.
    for (auto it = byRow.cbegin(); it != byRow.cend(); ++it) {
        QVERIFY2(!it.value().contains(start) || place == PressOnTopChip,
                 qPrintable(QStringLiteral("the press point lies on chip %1").arg(it.key())));
    }
    // The places other than PressOnAButton must miss every button shape and label too, or a hit on
    // a button would hide what is being tested.
    if (place != PressOnAButton) {
        for (int kind : schemer->listedSchemeKinds()) {
            QVERIFY2(!schemer->buttonShape(kind).contains(QPointF(start)) && !schemer->labelRect(kind).contains(start),
                     "the press point lies on a button");
        }
    }
    QPoint end;
    switch (moveEnd) {
    case Down25:
        end = start + QPoint(0, 25);
        // A short drag down crosses one line: from the top line onto the
        // bottom one, or from above the strip onto its top line.
        QVERIFY((place == PressOnTopChip ? bottom : top).contains(end));
        break;
    case OnNextChip:
        end = byRow.value(rowId(rangeA, 2, 3)).center();
        break;
    case OnBottomChip:
        end = bottom.center();
        break;
    default:
        end = QPoint(start.x(), schemer->height() + 40);
        break;
    }

    if (afterADrag) {
        const QPoint other = byRow.value(rowId(rangeA, 2, 4)).center();
        // Leaves a drag behind without a release, so the next press must replace the stored press
        // and not reuse it.
        QCOMPARE(Velmar::Testing::pressAndMove(schemer.get(), other, other + QPoint(0, 25)).size(), 1);
    }
    const QList<QDrag *> drags = Velmar::Testing::pressAndMove(schemer.get(), start, end);
    if (expected == 0) {
        QVERIFY2(drags.isEmpty(), "a press on no chip started a drag");
        return;
    }
    QCOMPARE(drags.size(), 1);
    // The payload names the chip under the press, not the one under the end of the move.
    QCOMPARE(Velmar::Testing::chipPayload(*drags.first()), databaseChip(collectionA, expected));
}

void TestColorSchemerWidget::pressPosition()
{
    QVERIFY(writeFixture());
    auto schemer = newSchemer();
    // A point near the bottom-left corner, away from the buttons.
    const QPoint inside(5, schemer->height() - 5);
    sendMouse(schemer.get(), QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    // A left press stores the global position of the press.
    QCOMPARE(schemer->lastPressPosition(), schemer->mapToGlobal(inside));
    // A release of any button clears the stored position, here the right one while the left is
    // still held.
    sendMouse(schemer.get(), QEvent::MouseButtonRelease, inside, Qt::RightButton, Qt::LeftButton);
    QCOMPARE(schemer->lastPressPosition(), QPoint(0, 0));
    // A press with the right button does not store a position.
    sendMouse(schemer.get(), QEvent::MouseButtonPress, inside, Qt::RightButton, Qt::RightButton);
    QCOMPARE(schemer->lastPressPosition(), QPoint(0, 0));
}

// The grid outlives its rows: a chip whose row is gone starts nothing.
void TestColorSchemerWidget::vanishedRowStartsNoDrag()
{
    QVERIFY(writeFixture());
    store(1);
    auto schemer = newSchemer();
    const QPoint start = chipsByRow(*schemer).value(rowId(rangeA, 2, 2)).center();
    // The row is deleted from the file after the grid was built. "ROW" is quoted because the bare
    // word is an SQL keyword.
    const QString failure = Velmar::Testing::execOnFile(m_folder->filePath(QStringLiteral("collections.db")),
                                                        {QStringLiteral("DELETE FROM \"ROW\" WHERE ID = %1")
                                                             .arg(rowId(rangeA, 2, 2))});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    sendMouse(schemer.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(schemer.get(), QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 1),
              Qt::NoButton, Qt::LeftButton);
    QVERIFY(schemer->findChildren<QDrag *>().isEmpty());
    // The drag is refused, while the grid is left as built, with no rebuild on the press.
    QCOMPARE(schemer->chipGrid().size(), 10);
}

// A scheme switched with the button held (by its shortcut) can put other
// rows in the very places of the old ones: no drag starts once the pressed
// row is gone.
void TestColorSchemerWidget::schemeSwitchedWhilePressed()
{
    FixtureOptions options;
    // Adds kind 9 to the listed kinds, so storing it makes the widget show it.
    options.schemes.append(QStringLiteral("natural neutral"));
    QVERIFY(writeFixture(options));
    store(Velmar::HarmonicScheme);
    auto schemer = newSchemer();
    const qint64 pressed = rowId(rangeA, 2, 2);
    const QRect place = chipsByRow(*schemer).value(pressed);
    QVERIFY(!place.isNull());
    // The left button stays down from here until the move below.
    sendMouse(schemer.get(), QEvent::MouseButtonPress, place.center(), Qt::LeftButton, Qt::LeftButton);

    // Pages 5 and 6 instead of 2 and 3, in the same two lines of five.
    QVERIFY(schemer->listedSchemeKinds().contains(Velmar::NaturalNeutralScheme));
    store(Velmar::NaturalNeutralScheme);
    // Natural neutral on colour (1, 1) lists pages 5 and 6, which give two lines of five like
    // harmonic.
    schemer->grab(); // the grid is rebuilt at the next paint
    const QHash<qint64, QRect> after = chipsByRow(*schemer);
    QVERIFY(!after.contains(pressed));
    // key() returns -1 when no chip has the rect; row (5, 2) now sits exactly where (2, 2) was.
    QCOMPARE(after.key(place, -1), rowId(rangeA, 5, 2));

    sendMouse(schemer.get(), QEvent::MouseMove, place.center() + QPoint(0, QApplication::startDragDistance() + 1),
              Qt::NoButton, Qt::LeftButton);
    QVERIFY2(schemer->findChildren<QDrag *>().isEmpty(), "a drag started for a chip no longer shown");
}

void TestColorSchemerWidget::sampleCollections_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<int>("mode");

    QTest::newRow("Norhaven Interiors") << QString::fromLatin1(Velmar::Samples::interiors.uuid)
                                        << int(Velmar::ModeColorToColor);
    QTest::newRow("Meadow Accents") << QString::fromLatin1(Velmar::Samples::meadow.uuid) << int(Velmar::ModeColorToCard);
    QTest::newRow("Norhaven Facades") << QString::fromLatin1(Velmar::Samples::facades.uuid)
                                      << int(Velmar::ModeCardToCard);
}

// Every listed kind of the demo collections gives a full grid for some
// colour of the first pages, painted in the rows' colours.
void TestColorSchemerWidget::sampleCollections()
{
    // The uuid of one demo collection and the card mode it is expected to use.
    QFETCH(QString, uuid);
    QFETCH(int, mode);

    QString error;
    // Writes the demo collections into the sandbox folder, replacing the fixture used by the other
    // cases.
    QVERIFY2(Velmar::Samples::writeSampleCollections(m_folder->path(), Velmar::Samples::Options(), &error),
             qPrintable(error));
    const QUuid collection(uuid);
    QCOMPARE(int(Velmar::CollectionSettings::cardMode(collection)), mode);
    Settings::setLastUsedCollection(collection);
    auto schemer = newSchemer();
    const QVector<int> kinds = schemer->listedSchemeKinds();
    QVERIFY(!kinds.isEmpty());
    // Captions show whole, the neutral one with its marker, taking what
    // shorter neighbours leave free, and never run into each other.
    for (int i = 0; i < kinds.size(); ++i) {
        // Every caption must be whole for both the tonal and the complementary neutral sub-kind.
        for (int subKind : {7, 8}) {
            Settings::setSchemeNeutralSubKind(collection, subKind);
            QVERIFY2(!schemer->captionCut(kinds.at(i)),
                     qPrintable(QStringLiteral("caption %1 (%2) cut").arg(kinds.at(i)).arg(subKind)));
        }
        if (i + 1 < kinds.size())
            QVERIFY2(schemer->labelRect(kinds.at(i)).right() < schemer->labelRect(kinds.at(i + 1)).left(),
                     qPrintable(QStringLiteral("captions %1 and %2 overlap").arg(kinds.at(i)).arg(kinds.at(i + 1))));
    }
    for (int kind : kinds) {
        // The neutral kind is tried with each of its three sub-kinds; the other kinds only need
        // one pass.
        const QVector<int> subKinds = kind == 6 ? QVector<int> {7, 8, 9} : QVector<int> {7};
        for (int subKind : subKinds) {
            bool found = false;
            // Searches pages 1..30 and rows 1..7 and stops at the first position that gives any
            // chip.
            for (int page = 1; page <= 30 && !found; ++page) {
                for (int row = 1; row <= 7 && !found; ++row) {
                    Settings::setSchemeKind(collection, kind);
                    Settings::setSchemeNeutralSubKind(collection, subKind);
                    Settings::setPageIndex(collection, page);
                    Settings::setRowIndex(collection, row);
                    // The grab paints after the settings change, so the grid and the image match
                    // that position.
                    const QImage image = schemer->grab().toImage();
                    const auto &grid = schemer->chipGrid();
                    if (grid.isEmpty())
                        continue;
                    found = true;
                    for (auto it = grid.cbegin(); it != grid.cend(); ++it) {
                        QVERIFY2(schemer->chipAreaRect().contains(it.key()),
                                 qPrintable(describeRect(it.key()) + QStringLiteral(" outside the area")));
                        QCOMPARE(image.pixelColor(it.key().center()).rgb(), it->color.rgb());
                    }
                }
            }
            QVERIFY2(found, qPrintable(QStringLiteral("kind %1/%2 never shows a chip").arg(kind).arg(subKind)));
        }
    }
}

// The schemer becomes a child of the returned window, which owns it. The caller's pointer stays
// valid only while the window is alive.
std::unique_ptr<QWidget> TestColorSchemerWidget::focusedSchemer(ColorSchemerWidget *&schemer)
{
    auto window = std::make_unique<QWidget>();
    window->resize(pageSize);
    schemer = new ColorSchemerWidget(window.get());
    schemer->setGeometry(QRect(QPoint(0, 0), pageSize));
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("schemer window not active");
    // Tab as the reason, so the focus looks as it does after keyboard navigation.
    schemer->setFocus(Qt::TabFocusReason);
    // As a Tab leaves it: the mark shows from then on.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // Paints once, so the grid and the focus mark exist before the case reads them.
    schemer->grab();
    return window;
}

// Harmonic (1) on the first colour, colour to colour: buttons 0..2 (1, 2,
// 6), then two lines of five chips, pages 2 and 3 rows 1..5 (items 3..12);
// contrast (2) has one line, page 4.
// The buttons sit centred over the chips: the first above the second
// column, the second above the third.
void TestColorSchemerWidget::keys_data()
{
    QTest::addColumn<int>("storedKind");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<int>("expectedKind");   // -1: no signal
    QTest::addColumn<qint64>("expectedRow"); // -1: no request for My palette

    const int Space = Qt::Key_Space;
    const int Return = Qt::Key_Return;
    QTest::newRow("starts on the selected button") << 1 << QList<int> {} << 0 << -1 << qint64(-1);
    QTest::newRow("starts on another selected button") << 2 << QList<int> {} << 1 << -1 << qint64(-1);
    QTest::newRow("right along the buttons") << 1 << QList<int> {Qt::Key_Right} << 1 << -1 << qint64(-1);
    QTest::newRow("left stops at the first") << 1 << QList<int> {Qt::Key_Left} << 0 << -1 << qint64(-1);
    QTest::newRow("right past the buttons into the chips")
        << 1 << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 3 << -1 << qint64(-1);
    // Down from button 0 lands on the chip below it, the second column: item 3 + 1 = 4.
    QTest::newRow("down to the chip below") << 1 << QList<int> {Qt::Key_Down} << 4 << -1 << qint64(-1);
    QTest::newRow("down from the second button") << 2 << QList<int> {Qt::Key_Down} << 5 << -1 << qint64(-1);
    QTest::newRow("down to the second line") << 1 << QList<int> {Qt::Key_Down, Qt::Key_Down} << 9 << -1 << qint64(-1);
    QTest::newRow("down stops at the last line")
        << 1 << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 9 << -1 << qint64(-1);
    QTest::newRow("up back to the buttons") << 1 << QList<int> {Qt::Key_Down, Qt::Key_Up} << 0 << -1 << qint64(-1);
    // End goes to the last item, chip (3, 5), which is item 12.
    QTest::newRow("end") << 1 << QList<int> {Qt::Key_End} << 12 << -1 << qint64(-1);
    QTest::newRow("right stops at the end") << 1 << QList<int> {Qt::Key_End, Qt::Key_Right} << 12 << -1 << qint64(-1);
    QTest::newRow("home") << 1 << QList<int> {Qt::Key_End, Qt::Key_Home} << 0 << -1 << qint64(-1);
    QTest::newRow("return chooses a kind") << 1 << QList<int> {Qt::Key_Right, Return} << 1 << 2 << qint64(-1);
    // End and then Home go back to item 0, and two Rights reach the neutral button at item 2,
    // which Space chooses.
    QTest::newRow("space chooses a kind") << 1 << QList<int> {Qt::Key_End, Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Space}
                                          << 2 << 6 << qint64(-1);
    QTest::newRow("the selected kind stays") << 1 << QList<int> {Return} << 0 << -1 << qint64(-1);
    QTest::newRow("insert on a button does nothing") << 1 << QList<int> {Qt::Key_Insert} << 0 << -1 << qint64(-1);
    // Insert and "+" put a colour into My palette: on a button that is not
    // the selected one they choose no scheme either.
    QTest::newRow("insert on another button does nothing")
        << 1 << QList<int> {Qt::Key_Right, Qt::Key_Insert} << 1 << -1 << qint64(-1);
    // SHIFT | Key_Plus makes a QKeyCombination, and toCombined packs it into one int; keys()
    // splits it again with the modifier mask.
    QTest::newRow("plus on another button does nothing")
        << 1 << QList<int> {Qt::Key_Right, Qt::Key_Right, (Qt::SHIFT | Qt::Key_Plus).toCombined()} << 2 << -1 << qint64(-1);
    // Item 12 is chip (3, 5), so the request carries row 305.
    QTest::newRow("shift+plus on a chip") << 1 << QList<int> {Qt::Key_End, (Qt::SHIFT | Qt::Key_Plus).toCombined()} << 12 << -1
                                          << rowId(rangeA, 3, 5);
    // One rule for every self-drawn widget: Shift changes nothing, Ctrl and
    // Alt keys are not the widget's.
    QTest::newRow("shift+right moves") << 1 << QList<int> {(Qt::SHIFT | Qt::Key_Right).toCombined()} << 1 << -1 << qint64(-1);
    QTest::newRow("ctrl+right does not") << 1 << QList<int> {(Qt::CTRL | Qt::Key_Right).toCombined()} << 0 << -1 << qint64(-1);
    QTest::newRow("alt+return does nothing") << 1 << QList<int> {Qt::Key_Right, (Qt::ALT | Qt::Key_Return).toCombined()} << 1 << -1
                                             << qint64(-1);
    // Item 4 is chip (2, 2), so Return asks for row 202.
    QTest::newRow("return on a chip") << 1 << QList<int> {Qt::Key_Down, Return} << 4 << -1
                                      << rowId(rangeA, 2, 2);
    QTest::newRow("insert on a chip") << 1 << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Insert}
                                      << 10 << -1 << rowId(rangeA, 3, 3);
    QTest::newRow("plus on a chip") << 1 << QList<int> {Qt::Key_End, Qt::Key_Plus} << 12 << -1
                                    << rowId(rangeA, 3, 5);
}

void TestColorSchemerWidget::keys()
{
    QFETCH(int, storedKind);
    QFETCH(QList<int>, keys);
    QFETCH(int, expectedCurrent);
    QFETCH(int, expectedKind);
    QFETCH(qint64, expectedRow);

    QVERIFY(writeFixture());
    store(storedKind);
    auto schemer = newSchemer();
    QSignalSpy kinds(schemer.get(), &ColorSchemerWidget::schemeKindChangedInteractively);
    QSignalSpy requests(schemer.get(), &ColorSchemerWidget::colorForMyPaletteRequested);

    // std::as_const stops the range loop from detaching the QList.
    for (int key : std::as_const(keys))
        QTest::keyClick(schemer.get(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    QCOMPARE(schemer->currentItem(), expectedCurrent);
    QCOMPARE(kinds.size(), expectedKind < 0 ? 0 : 1);
    if (expectedKind >= 0)
        QCOMPARE(firstSignalArgument(kinds), expectedKind);
    QCOMPARE(requests.size(), expectedRow < 0 ? 0 : 1);
    if (expectedRow >= 0)
        QCOMPARE(qvariant_cast<DB::ColorEntry>(requests.first().first()).id, expectedRow);
    // The widget stores nothing by itself.
    QCOMPARE(Settings::schemeKind(collectionA), storedKind);
}

// The mark sits on the keyboard's current item, one pixel outside it, and
// follows it.
void TestColorSchemerWidget::focusMarkOnTheCurrentItem()
{
    QVERIFY(writeFixture());
    ColorSchemerWidget *schemer = nullptr;
    auto window = focusedSchemer(schemer);
    QVERIFY(schemer->hasFocus());

    // The mark is looked for one pixel left of the item and one pixel under it. Each call repaints
    // through grab(), so it sees the current state.
    const auto markedAt = [schemer](int item) {
        const QRect r = schemer->itemRect(item);
        const QImage image = schemer->grab().toImage();
        return Velmar::Testing::isMarkBlue(image.pixelColor(r.left() - 1, r.center().y()))
            && Velmar::Testing::isMarkBlue(image.pixelColor(r.center().x(), r.bottom() + 1));
    };
    // Harmonic is stored, so the keyboard starts on its button, item 0.
    QVERIFY2(markedAt(0), "no mark on the selected button");
    QVERIFY2(!markedAt(4), "a mark on a chip that is not current");
    // Down from button 0 moves to item 4, and the mark must move with it.
    QTest::keyClick(schemer, Qt::Key_Down);
    QVERIFY2(markedAt(4), "no mark on the chip the keyboard moved to");
    QVERIFY2(!markedAt(0), "the mark stayed on the button");
}

void TestColorSchemerWidget::accessibleItems()
{
    QVERIFY(writeFixture());
    ColorSchemerWidget *schemer = nullptr;
    auto window = focusedSchemer(schemer);
    QSignalSpy kinds(schemer, &ColorSchemerWidget::schemeKindChangedInteractively);
    QSignalSpy requests(schemer, &ColorSchemerWidget::colorForMyPaletteRequested);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(schemer);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Grouping);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Colour schemes"));
    // 13 children: three buttons, then the ten chips in item order.
    QCOMPARE(iface->childCount(), 13);

    const QStringList buttons {QStringLiteral("HARMONIC"), QStringLiteral("CONTRAST"), QStringLiteral("TONAL.NEUTRAL")};
    for (int i = 0; i < buttons.size(); ++i) {
        QAccessibleInterface *button = iface->child(i);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::RadioButton);
        QCOMPARE(button->text(QAccessible::Name), buttons.at(i));
        // Only the stored kind's button is checked, as radio buttons are.
        QCOMPARE(bool(button->state().checked), i == 0);
    }
    // The accessible description keeps the plain \n that the tooltip turns into <br/>.
    QCOMPARE(iface->child(0)->text(QAccessible::Description), QStringLiteral("Neighbours\non the wheel"));

    const QVector<qint64> chipRows = idsOf(rangeA, {{2, 1, 5}, {3, 1, 5}});
    for (int i = 0; i < chipRows.size(); ++i) {
        QAccessibleInterface *chip = iface->child(3 + i);
        QVERIFY(chip);
        DB::ColorEntry row;
        // Each chip's accessible name is the spoken name of its row as read from A's database.
        QCOMPARE(DB::getRowById(collectionA, chipRows.at(i), row), DB::ResultOk);
        QCOMPARE(chip->role(), QAccessible::ListItem);
        QCOMPARE(chip->text(QAccessible::Name), Velmar::spokenColorName(row));
        // Accessible rects are in global coordinates and equal the item's rect in the widget.
        QCOMPARE(chip->rect().topLeft(), schemer->mapToGlobal(schemer->itemRect(3 + i).topLeft()));
    }

    // The focus follows the keyboard's current item.
    QCOMPARE(iface->focusChild(), iface->child(0));
    QTest::keyClick(schemer, Qt::Key_Right);
    QCOMPARE(iface->focusChild(), iface->child(1));
    QVERIFY(iface->child(1)->state().focused);

    // The press action is the click.
    iface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(kinds.size(), 1);
    QCOMPARE(firstSignalArgument(kinds), 2);
    // The press action on child 4, chip (2, 2), asks for row 202 to go into My palette.
    iface->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(requests.size(), 1);
    QCOMPARE(qvariant_cast<DB::ColorEntry>(requests.first().first()).id, chipRows.at(1));
}

// QTEST_MAIN creates the application object and runs the slots. The moc file is included because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestColorSchemerWidget)
#include "tst_colorschemerwidget.moc"
