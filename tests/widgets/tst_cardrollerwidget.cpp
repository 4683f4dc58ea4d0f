/*
 * Exercises the card roller widget end to end against a collection file that each case writes with
 * two collections, A and B. Every case starts on A, page 2, row 1, with a roller of 210 × 200
 * painted on a navy window. The cases then drive it with mouse, wheel, key, drag and accessibility
 * calls, and check grabbed pixels, the chip rectangles of the last paint and the signals it emits.
 * MainWidgetStandIn connects to the roller by signal strings and logs what it emits; for a roll it
 * stores the neighbouring page and repaints before returning, so later steps see the rolled state.
 * Chip positions are read from the last paint, so a roller must be painted before chipCentre is
 * used.
 */
#include "CollectionFileBuilder.h"
#include "DragStart.h"
#include "FocusMarkProbe.h"
#include "FixtureFiles.h"
#include "RowReadFailures.h"
#include "ShownToolTip.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/ColorLab.h"
#include "util/Fonts.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/MainWidget.h"
#include "a11y/SpokenColor.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QPointer>
#include <QToolTip>
#include <QtTest>

#include <memory>

using Velmar::CardRollerWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Dnd = Velmar::ColorChipDnd;
namespace Settings = Velmar::Settings;
namespace RowReadFailures = Velmar::Testing::RowReadFailures;

// Registered so that data columns and QFETCH can carry button sets and key lists; QTest needs a
// metatype for every column type it stores.
Q_DECLARE_METATYPE(Qt::MouseButtons)
Q_DECLARE_METATYPE(QList<int>)

namespace {

const QUuid collectionA(QStringLiteral("{c0ffee00-0000-4000-8000-0000000000aa}"));
const QUuid collectionB(QStringLiteral("{c0ffee00-0000-4000-8000-0000000000bb}"));
// Database ids of the two collections; dropNearestColour also gives idA to collections in other
// files to show that a repeated id does not redirect a match.
const qint64 idA = 1;
const qint64 idB = 2;

// Same size as the main widget's layout case in geometry, so the cards are (2, t+2)-(50, 197),
// (55, t+2)-(154, 197) and (159, t+2)-(207, 197).
const QSize rollerSize(210, 200);
// Window colour behind everything; its red channel is 0, so a grey ring blended over it shows its
// alpha in the red channel alone.
const QColor background(0, 0, 96);
// Colour of each card's frame and of the line in the gap between two chips.
const QColor frameGrey(64, 64, 64);
// Fill of A's MTO marker image; a chip covered by that marker shows exactly this colour at its
// centre.
const QColor markerColor(255, 0, 255);

// Collection A: pages 1 to 3 of mood 1, rows "A-p-r" with id 10 p + r.
// Collection B: pages 1 and 2, rows "B-p-r" with id 100 + 10 p + r.
const QVector<QVector<QColor>> colorsA {
    {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)},
    {QColor(220, 180, 20), QColor(20, 180, 220), QColor(180, 20, 220), QColor(120, 120, 120)},
    {QColor(200, 100, 50), QColor(50, 100, 200)}};
// Each inner vector is one page and each colour one row: A's page 2 has four rows, so the middle
// card starts with four chips, the left card three and the right card two.
const QVector<QVector<QColor>> colorsB {{QColor(5, 60, 90), QColor(90, 5, 60)}, {QColor(60, 90, 5)}};

// Id that writeFixture gives A's rows with firstId 0: page 2 row 3 is 23. Rows of extra pages use
// 1000 × page + row instead and are not covered here.
qint64 rowIdA(int page, int row)
{
    return 10 * page + row;
}

// Id of B's rows, with firstId 100: page 2 row 1 is 121.
qint64 rowIdB(int page, int row)
{
    return 100 + 10 * page + row;
}

// What a case changes in the fixture.
struct FixtureOptions
{
    QString cardType;        // "card.type" of A, none when empty
    QString deltaIntervals;  // "cie2000.delta.intervals" of A, none when empty
    bool mtoImage = true;    // A has its own "image.mto"
    QStringList pageNames2;  // NAME0.. of A's page 2, "P2" and "Second 2" when empty
    // Further pages 4, 5, ... of A, segment 1: {row count, mood}; every
    // third row flagged MTO.
    QVector<QPair<int, int>> extraPagesA;
    bool rowsThroughView = false; // rows can be made to fail to read
};

// Empty when the pixel matches; otherwise a message naming the place, the colour found and the
// colour expected, for QVERIFY2.
QString pixelMismatch(const QImage &image, const QPoint &point, const QColor &expected, const QString &what)
{
    const QColor actual = image.pixelColor(point);
    // rgb() reports alpha as opaque, so only red, green and blue take part in the comparison.
    if (actual.rgb() == expected.rgb())
        return QString();
    return QStringLiteral("%1 at (%2, %3): (%4, %5, %6), expected (%7, %8, %9)")
        .arg(what)
        .arg(point.x())
        .arg(point.y())
        .arg(actual.red())
        .arg(actual.green())
        .arg(actual.blue())
        .arg(expected.red())
        .arg(expected.green())
        .arg(expected.blue());
}

// The selection ring is white at alpha 224, so over any colour each channel comes out at least 255
// × 224 / 255 = 224; 220 separates it from chips, frames and the grey gap line.
bool isBright(const QColor &color)
{
    return color.red() >= 220 && color.green() >= 220 && color.blue() >= 220;
}

QString describeRect(const QRect &rect)
{
    // Inclusive corners, as QRect's right() and bottom() give them, so messages read like the
    // expected tables.
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom());
}

QString describeRects(const QVector<QRect> &rects)
{
    QStringList parts;
    for (const QRect &rect : rects)
        parts << describeRect(rect);
    return parts.join(QStringLiteral(", "));
}

// Builds the event by hand so that the button that changed and the set held can be chosen apart,
// for example a left press with the right button also down; sendEvent delivers it synchronously.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void hover(QWidget *widget, const QPoint &pos)
{
    // A pointer move with no button held, as hovering produces; used to raise and move tooltips.
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

std::unique_ptr<QMimeData> chipData(const QString &payload)
{
    // The unique_ptr owns the data because the drag events only point at it; it must outlive the
    // whole enter, move and drop sequence.
    auto data = std::make_unique<QMimeData>();
    data->setData(Dnd::mimeType(), payload.toUtf8());
    return data;
}

QString databaseChip(int source, const QUuid &collection, qint64 rowId)
{
    // Only the row id is set; the other fields stay default, so the drop cases show the roller
    // finding the row from the collection and the id alone.
    DB::ColorEntry entry;
    entry.id = rowId;
    return Dnd::encodeColorEntry(source, collection, entry);
}

// A drag over one widget. Qt delivers moves and the drop only to the widget
// that accepted the enter, and keeps that target until a drop or a leave;
// the leave on destruction keeps a failed case from leaving it dangling.
class DragSession
{
public:
    explicit DragSession(QWidget *widget)
        : m_widget(widget)
    {
    }
    ~DragSession()
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(m_widget, &leave);
    }
    // Copying would send two leaves for one drag.
    DragSession(const DragSession &) = delete;
    DragSession &operator=(const DragSession &) = delete;

    // Sends each event straight to the widget, as Qt sends moves and the drop to the widget that
    // accepted the enter.
    void send(QEvent *event) { QApplication::sendEvent(m_widget, event); }

private:
    QWidget *m_widget;
};

// Drags the data over pos and drops it there; whether the drop was taken.
bool drop(QWidget *widget, const QMimeData *data, const QPoint &pos)
{
    DragSession session(widget);
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    session.send(&enter);
    QDragMoveEvent move(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    session.send(&move);
    QDropEvent dropped(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    session.send(&dropped);
    // Only the drop's own accepted flag is returned; dragEnterAndMove checks the flags of the
    // enter and the moves.
    return dropped.isAccepted();
}

} // namespace

namespace Velmar {

// Stands in for the main widget: connected by the same string signatures,
// it logs the roller's signals in order and, like the main widget, stores a
// roll and a collection switch and repaints before the signal returns.
class MainWidgetStandIn : public QObject
{
    Q_OBJECT

public:
    explicit MainWidgetStandIn(CardRollerWidget *roller)
        : m_roller(roller)
    {
        // Connected with SIGNAL and SLOT strings, as the main widget is, so a renamed signal or a
        // changed parameter type fails here at run time; && stops at the first failed connect.
        const bool connected =
            connect(roller, SIGNAL(roll(Direction)), this, SLOT(rollCards(Direction)))
            && connect(roller, SIGNAL(pageChangedInteractively(int)), this, SLOT(pageChangedInteractively(int)))
            && connect(roller, SIGNAL(rowChangedInteractively(int)), this, SLOT(rowChangedInteractively(int)))
            && connect(roller, SIGNAL(collectionSelectedInteractively(QUuid)), this,
                       SLOT(collectionChangedInteractively(QUuid)));
        // A failed connection only warns; the cases then fail on a log that lacks the expected
        // entries.
        if (!connected)
            qWarning("stand-in not connected to the roller");
    }

    // Each roller signal appended in arrival order, for example "roll 0" then "row 2" for a click
    // on the right card; cases compare the whole list.
    QStringList log;
    // When false, a collection switch is logged but not stored, as a main widget that refuses it
    // would leave the stored collection unchanged.
    bool acceptCollectionSwitch = true;
    int rowAfterRoll = -1; // stored on a roll when not negative
    bool rollPages = true;  // false: a roll finds no other page, as under a filter with one

public slots:
    void rollCards(Direction dir)
    {
        // int(dir): the click cases show Forward logged as 0 and Backward as 1.
        log << QStringLiteral("roll %1").arg(int(dir));
        const QUuid collection = Settings::lastUsedCollection();
        DB::ColorPage page;
        // Asks for the neighbour of the stored page under the collection's mood and exterior
        // filters; when there is none, or rollPages is false, the stored page stays as it was.
        if (rollPages && DB::getAdjacentPage(collection, Settings::pageIndex(collection), dir,
                                Settings::moodFilter(collection), Settings::exteriorColors(collection), page)
            == DB::ResultOk) {
            Settings::setPageIndex(collection, page.pageIndex);
        }
        if (rowAfterRoll >= 0)
            Settings::setRowIndex(collection, rowAfterRoll);
        // Paints the roller inside the slot, so its state already reflects the new page when the
        // emitting code continues after the emit.
        m_roller->grab();
    }
    void pageChangedInteractively(int newPage) { log << QStringLiteral("page %1").arg(newPage); }
    void rowChangedInteractively(int newRow) { log << QStringLiteral("row %1").arg(newRow); }
    void collectionChangedInteractively(QUuid collectionId)
    {
        // Ids other than A and B are logged in full, so an unexpected collection appears in the
        // failure message.
        log << QStringLiteral("collection %1").arg(collectionId == collectionA ? QStringLiteral("A")
                                                   : collectionId == collectionB ? QStringLiteral("B")
                                                                                 : collectionId.toString());
        if (acceptCollectionSwitch)
            Settings::setLastUsedCollection(collectionId);
    }

private:
    CardRollerWidget *m_roller;
};

} // namespace Velmar

using Velmar::MainWidgetStandIn;

// SuiteSandbox supplies m_folder, the folder that holds collections.db, and the start and finish
// calls that init and cleanup make around each case.
class TestCardRollerWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void constructorState();
    void mtoMarkerFollowsCollection_data();
    void mtoMarkerFollowsCollection();

    void geometry_data();
    void geometry();
    void chipLayout_data();
    void chipLayout();

    void paintsFrames();
    void paintsChipsAndSelection_data();
    void paintsChipsAndSelection();
    void captions_data();
    void captions();
    void failedPageQueryShowsFramesOnly_data();
    void failedPageQueryShowsFramesOnly();
    void pagesReadAgainOnlyWhenTheirInputsChange_data();
    void pagesReadAgainOnlyWhenTheirInputsChange();
    void rollReadsOnlyTheNewPage_data();
    void rollReadsOnlyTheNewPage();
    void paintsAsTheStrokesDid_data();
    void paintsAsTheStrokesDid();
    void rollsOfTheMainWidgetKeepTheChips();
    void rowsThatFailedAreReadAgain_data();
    void rowsThatFailedAreReadAgain();
    void fileChangedInPlaceShowsAtNextPaint();

    void clickSelectsAndRolls_data();
    void clickSelectsAndRolls();
    void clicksThatDoNothing_data();
    void clicksThatDoNothing();
    void wheelRolls_data();
    void wheelRolls();
    void tooltipFollowsThePointer();
    void mtoChips_data();
    void mtoChips();

    void dragStart_data();
    void dragStart();
    void dragCarriesThePressedChip_data();
    void dragCarriesThePressedChip();
    void releaseForgetsThePressPosition_data();
    void releaseForgetsThePressPosition();

    void dragEnterAndMove_data();
    void dragEnterAndMove();
    void dropDatabaseChip_data();
    void dropDatabaseChip();
    void dropPlainColour_data();
    void dropPlainColour();
    void dropNearestColour_data();
    void dropNearestColour();

    void keysMoveTheCurrentChip_data();
    void keysMoveTheCurrentChip();
    void firstKeyShowsTheMark_data();
    void firstKeyShowsTheMark();
    void focusMarkOnTheCurrentChip();
    void insertAsksForMyPalette_data();
    void insertAsksForMyPalette();
    void clickMovesTheCurrentChip();
    void chipsForScreenReaders();

private:
    // Writes A and B with their pages and rows, then stores A, page 2, row 1 as current; false
    // when the file could not be finished.
    bool writeFixture(const FixtureOptions &options = FixtureOptions());
    // A shown roller of rollerSize on a navy window background, painted once.
    std::unique_ptr<CardRollerWidget> newRoller();
    QImage paint(CardRollerWidget &roller);
    static QPoint chipCentre(const CardRollerWidget &roller, int card, int chip);
};

void TestCardRollerWidget::init()
{
    // Each case gets a fresh sandbox; a failure to start it fails the case before any fixture is
    // written.
    QVERIFY(startSandbox(SuiteSandbox::DisplayFirstPageName));
}

void TestCardRollerWidget::cleanup()
{
    // QTest calls cleanup after every case, also after a failed one, so no state leaks into the
    // next case.
    finishSandbox();
}

bool TestCardRollerWidget::writeFixture(const FixtureOptions &options)
{
    // The file lives in the sandbox folder; fileChangedInPlaceShowsAtNextPaint later edits it at
    // the same path.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    // A face that is installed, so that every case paints in the same font.
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    file.addCollection(idA, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(idA);
    file.addCollection(idB, collectionB, QStringLiteral("B"), 2);
    file.enableCollection(idB);
    // Makes A's tooltips include the row code, which tooltipFollowsThePointer checks as "A-2-3".
    file.addSetting(idA, QStringLiteral("color.tooltip.show.row.code"), 1);
    // Card type and delta intervals are written only when a case asks for them; otherwise the
    // collection keeps its defaults, such as the 0.05 threshold named by the default case of
    // dropNearestColour.
    if (!options.cardType.isEmpty())
        file.addSetting(idA, QStringLiteral("card.type"), options.cardType);
    if (!options.deltaIntervals.isEmpty())
        file.addSetting(idA, QStringLiteral("cie2000.delta.intervals"), options.deltaIntervals);
    // 96 × 50, so mtoMarkerFollowsCollection reads the marker's centre at (48, 25).
    QImage marker(96, 50, QImage::Format_ARGB32);
    marker.fill(markerColor);
    if (options.mtoImage)
        file.addThemeImage(idA, QStringLiteral("image.mto"), marker);
    // The same image is refilled for B, whose marker is cyan whether or not A has one of its own.
    marker.fill(Qt::cyan);
    file.addThemeImage(idB, QStringLiteral("image.mto"), marker);

    // Adds one page per inner vector, numbered from 1, in segment 1 and mood 1, and one row per
    // colour with id firstId + 10 × page + row, code "prefix-page-row" and both RGB and Lab
    // values. With firstId 0, A's page 3 row 1 gets id 31 and code A-3-1.
    auto addRows = [&file](qint64 collectionId, const QVector<QVector<QColor>> &colors, const QString &prefix,
                           qint64 firstId, const QVector<QStringList> &names) {
        for (int p = 1; p <= colors.size(); ++p) {
            const qint64 pageId = file.addPage(collectionId,
                                               Velmar::Testing::makePage(p, 1, 1, false, names.value(p - 1)));
            for (int r = 1; r <= colors.at(p - 1).size(); ++r) {
                const QColor &color = colors.at(p - 1).at(r - 1);
                CollectionFileBuilder::Row row;
                row.id = firstId + 10 * p + r;
                row.pageId = pageId;
                row.rowIndex = r;
                row.code = QStringLiteral("%1-%2-%3").arg(prefix).arg(p).arg(r);
                row.red = color.red();
                row.green = color.green();
                row.blue = color.blue();
                // Lab is stored next to RGB, so a nearest-colour match measured against the row
                // agrees with the difference that dropNearestColour computes from the same colour.
                const Velmar::ColorLab lab = Velmar::ColorLab::fromColor(color);
                row.L = lab.L;
                row.a = lab.a;
                row.b = lab.b;
                // Flagged MTO: A's page 2 row 2 and page 3 row 1.
                row.isMto = prefix == QLatin1String("A") && ((p == 2 && r == 2) || (p == 3 && r == 1));
                file.addRow(row);
            }
        }
    };
    // Page 2's names follow the pattern of pages 1 and 3 unless a case replaces them; captions
    // uses this for empty and long names.
    const QStringList page2 = options.pageNames2.isEmpty() ? QStringList {QStringLiteral("P2"), QStringLiteral("Second 2")}
                                                           : options.pageNames2;
    addRows(idA, colorsA, QStringLiteral("A"), 0,
            {{QStringLiteral("P1"), QStringLiteral("Second 1")}, page2,
             {QStringLiteral("P3"), QStringLiteral("Second 3")}});
    addRows(idB, colorsB, QStringLiteral("B"), 100, {});
    // Extra pages continue after A's three, so the first is page 4. Their colours come from a
    // formula: page 4 row 1 is ((280 + 13) % 256, 29, (124 + 7) % 256) = (37, 29, 131). Rows 3, 6,
    // 9 and so on are flagged MTO, and no Lab values are set.
    for (int k = 0; k < options.extraPagesA.size(); ++k) {
        const int p = colorsA.size() + 1 + k;
        const qint64 pageId = file.addPage(idA, Velmar::Testing::makePage(p, 1, options.extraPagesA.at(k).second, false,
                                                                          {QStringLiteral("P%1").arg(p)}));
        for (int r = 1; r <= options.extraPagesA.at(k).first; ++r) {
            CollectionFileBuilder::Row row;
            // 1000 × page + row keeps these ids apart from A's and B's, which stay below 200.
            row.id = 1000 * p + r;
            row.pageId = pageId;
            row.rowIndex = r;
            row.code = QStringLiteral("A-%1-%2").arg(p).arg(r);
            row.red = (p * 70 + r * 13) % 256;
            row.green = (r * 29) % 256;
            row.blue = (p * 31 + r * 7) % 256;
            row.isMto = r % 3 == 0;
            file.addRow(row);
        }
    }
    // Routes row reads through the statements of RowReadFailures, so that a case can later make
    // one page's rows fail to read.
    if (options.rowsThroughView) {
        for (const QString &sql : RowReadFailures::viewStatements())
            file.exec(sql);
    }
    if (!finishFixture(file))
        return false;

    // The current state every case starts from: the left card shows page 1, the middle card page 2
    // with row 1 selected, and the right card page 3.
    Settings::setLastUsedCollection(collectionA);
    Settings::setPageIndex(collectionA, 2);
    Settings::setRowIndex(collectionA, 1);
    return true;
}

std::unique_ptr<CardRollerWidget> TestCardRollerWidget::newRoller()
{
    auto roller = std::make_unique<CardRollerWidget>();
    QPalette palette = roller->palette();
    // The reference images fill with the palette's Window colour, and the background checks
    // compare against this navy.
    palette.setColor(QPalette::Window, background);
    roller->setPalette(palette);
    roller->resize(rollerSize);
    roller->show();
    // Waits until the window is exposed, so that grabs, tooltips and focus work on a shown window;
    // a failure only warns and leaves the case's own checks to fail.
    if (!QTest::qWaitForWindowExposed(roller.get()))
        qWarning("roller window not exposed");
    // The first paint fills the chip rectangles that chipCentre and the click, drag and key cases
    // read.
    paint(*roller);
    return roller;
}

QImage TestCardRollerWidget::paint(CardRollerWidget &roller)
{
    // grab() renders the widget into a pixmap at once and runs its paint code, so each call is one
    // paint and refreshes the painted chip rectangles.
    return roller.grab().toImage();
}

QPoint TestCardRollerWidget::chipCentre(const CardRollerWidget &roller, int card, int chip)
{
    // Uses the chips of the last paint; for an index past the card's chips, value() gives the
    // centre of an empty QRect instead of failing.
    return roller.paintedChipRects(card).value(chip).center();
}

// The signals and the slot, in meta-object order, with the type names and
// parameter names that the string connections rely on.
void TestCardRollerWidget::metaObject_data()
{
    // index is the method's position after the offset, so adding a method or reordering the
    // declarations moves every later row.
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("parameterName");
    QTest::addColumn<bool>("isSignal");

    QTest::newRow("roll") << 0 << QByteArray("roll(Direction)") << QByteArray("dir") << true;
    QTest::newRow("page") << 1 << QByteArray("pageChangedInteractively(int)") << QByteArray("newPage") << true;
    QTest::newRow("row") << 2 << QByteArray("rowChangedInteractively(int)") << QByteArray("newRow") << true;
    QTest::newRow("collection") << 3 << QByteArray("collectionSelectedInteractively(QUuid)")
                                << QByteArray("collectionId") << true;
    QTest::newRow("for My palette") << 4 << QByteArray("colorForMyPaletteRequested(DB::ColorEntry)")
                                    << QByteArray("row") << true;
    QTest::newRow("slot") << 5 << QByteArray("selectedCollectionChanged(QUuid)") << QByteArray("collectionId")
                          << false;
}

void TestCardRollerWidget::metaObject()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, parameterName);
    QFETCH(bool, isSignal);

    const QMetaObject &meta = CardRollerWidget::staticMetaObject;
    // Exactly six methods of CardRollerWidget's own: five signals and one slot; any further
    // invokable changes this count.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 6);
    const QMetaMethod method = meta.method(meta.methodOffset() + index);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(method.parameterNames(), QList<QByteArray> {parameterName});
    QCOMPARE(method.methodType(), isSignal ? QMetaMethod::Signal : QMetaMethod::Slot);
    // The slot must be public, since mtoMarkerFollowsCollection and
    // pagesReadAgainOnlyWhenTheirInputsChange call it directly.
    if (!isSignal)
        QCOMPARE(method.access(), QMetaMethod::Public);
}

void TestCardRollerWidget::constructorState()
{
    // Each property the other cases rely on: strong focus for the key cases, mouse tracking for
    // hover tooltips, drops for the drop cases, and no geometry or chips before a resize and a
    // paint.
    QVERIFY(writeFixture());
    CardRollerWidget roller;
    QCOMPARE(roller.focusPolicy(), Qt::StrongFocus);
    QVERIFY2(roller.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    QVERIFY2(roller.acceptDrops(), "drops are not accepted");
    // The font that captionHeight and the caption checks measure with.
    QCOMPARE(roller.font(), Velmar::boldFont(1));
    for (int card = 0; card < 3; ++card) {
        QVERIFY2(roller.cardRect(card).isNull() && roller.captionRect(card).isNull(),
                 qPrintable(QStringLiteral("card %1 has geometry before any resize").arg(card)));
        QVERIFY2(roller.paintedChipRects(card).isEmpty(),
                 qPrintable(QStringLiteral("card %1 has chips before any paint").arg(card)));
    }
    QVERIFY2(roller.dropArea().isNull(), "drop area set before any resize");
}

void TestCardRollerWidget::mtoMarkerFollowsCollection_data()
{
    QTest::addColumn<bool>("ownImage");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QColor>("expectedCentre");

    // Both cases expect the 96 × 50 size; without an image of A's own, a white placeholder of that
    // size is loaded.
    QTest::newRow("collection's image") << true << QSize(96, 50) << markerColor;
    QTest::newRow("placeholder") << false << QSize(96, 50) << QColor(Qt::white);
}

// The constructor loads the current collection's marker; the slot loads
// another collection's.
void TestCardRollerWidget::mtoMarkerFollowsCollection()
{
    QFETCH(bool, ownImage);
    QFETCH(QSize, expectedSize);
    QFETCH(QColor, expectedCentre);

    FixtureOptions options;
    options.mtoImage = ownImage;
    QVERIFY(writeFixture(options));
    CardRollerWidget roller;
    QImage marker = roller.mtoMarker().toImage();
    QCOMPARE(marker.size(), expectedSize);
    QCOMPARE(marker.pixelColor(48, 25).rgb(), expectedCentre.rgb());

    QSignalSpy rolls(&roller, &CardRollerWidget::roll);
    // Called directly, as the main widget would call it after a switch; B's cyan marker must be
    // loaded and no roll emitted.
    roller.selectedCollectionChanged(collectionB);
    marker = roller.mtoMarker().toImage();
    QCOMPARE(marker.pixelColor(48, 25).rgb(), QColor(Qt::cyan).rgb());
    QCOMPARE(rolls.count(), 0);
}

void TestCardRollerWidget::geometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("side");

    // The cases fit side = (width − 14) / 4 in integer division: 210 gives 196 / 4 = 49, 213 gives
    // 199 / 4 = 49 and 414 gives 400 / 4 = 100.
    QTest::newRow("main widget's layout") << QSize(210, 200) << 49;
    QTest::newRow("side width truncated") << QSize(213, 120) << 49;
    QTest::newRow("wide") << QSize(414, 300) << 100;
    // (11 - 14) / 4 truncates to 0, where flooring would give -1.
    QTest::newRow("narrower than the gaps") << QSize(11, 60) << 0;
}

// The table of the card and caption rectangles, corners inclusive.
void TestCardRollerWidget::geometry()
{
    QFETCH(QSize, size);
    QFETCH(int, side);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    roller->resize(size);
    // A fixed three-character sample; captionHeight must equal its single-line height in the
    // roller's font, and that height t puts the card tops at t + 2.
    const QChar sample[] = {QChar(0x0102), QChar(0x0081), QChar(0x0067)};
    const int t = QFontMetrics(roller->font()).size(Qt::TextSingleLine, QString(sample, 3)).height();
    QCOMPARE(CardRollerWidget::captionHeight(roller->font()), t);

    const int w = size.width();
    const int h = size.height();
    // For 210 × 200 with side 49: left (2, t+2)-(50, 197), middle (55, t+2)-(154, 197) and right
    // (159, t+2)-(207, 197), so columns 51 to 54 and 155 to 158 lie between the cards.
    const QRect expected[] = {QRect(QPoint(2, t + 2), QPoint(side + 1, h - 3)),
                              QRect(QPoint(side + 6, t + 2), QPoint(w - side - 7, h - 3)),
                              QRect(QPoint(w - side - 2, t + 2), QPoint(w - 3, h - 3))};
    for (int card = 0; card < 3; ++card) {
        QVERIFY2(roller->cardRect(card) == expected[card],
                 qPrintable(QStringLiteral("card %1 is %2, expected %3")
                                .arg(card)
                                .arg(describeRect(roller->cardRect(card)), describeRect(expected[card]))));
        // cardRectFor is the static form of the same layout; it must agree with the rectangle the
        // resized widget holds.
        QCOMPARE(CardRollerWidget::cardRectFor(card, size, t), expected[card]);
        // Each caption strip spans its card's width from the top down to t + 1, directly above the
        // card's top at t + 2.
        const QRect caption(QPoint(expected[card].left(), 0), QPoint(expected[card].right(), t + 1));
        QCOMPARE(roller->captionRect(card), caption);
    }
    // Drops are taken over the bounding rectangle of the three cards, which includes the columns
    // between them but not the caption strips.
    QCOMPARE(roller->dropArea(), expected[0] | expected[1] | expected[2]);
    // Only the 210 case pins the middle width: 154 − 55 + 1 = 100.
    if (size.width() == 210)
        QCOMPARE(roller->cardRect(1).width(), 100);
}

void TestCardRollerWidget::chipLayout_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVector<QRect>>("expected");

    // Card (2, 20)-(50, 197): inner rectangle (3, 21)-(49, 196), 176 high.
    auto chip = [](int top, int bottom) { return QRect(QPoint(3, top), QPoint(49, bottom)); };
    QTest::newRow("no rows") << 0 << QVector<QRect> {};
    // A single row has no gap line and fills the whole inner rectangle.
    QTest::newRow("one row fills the card") << 1 << QVector<QRect> {chip(21, 196)};
    // Three rows share 176 − 2 gap rows = 174 pixels, 58 each: 21-78, gap 79, 80-137, gap 138,
    // 139-196.
    QTest::newRow("three rows divide evenly") << 3 << QVector<QRect> {chip(21, 78), chip(80, 137), chip(139, 196)};
    // Four rows: (176 − 3) / 4 = 43 each, and the last takes 173 − 3 × 43 = 44, so it still ends
    // on 196.
    QTest::newRow("last row takes the remainder")
        << 4 << QVector<QRect> {chip(21, 63), chip(65, 107), chip(109, 151), chip(153, 196)};
}

void TestCardRollerWidget::chipLayout()
{
    QFETCH(int, rows);
    QFETCH(QVector<QRect>, expected);

    // Static, so the layout is checked without a widget or a fixture.
    const QVector<QRect> chips = CardRollerWidget::chipRectsFor(QRect(QPoint(2, 20), QPoint(50, 197)), rows);
    QVERIFY2(chips == expected, qPrintable(QStringLiteral("chips %1, expected %2")
                                               .arg(describeRects(chips), describeRects(expected))));
}

// Three rings per card: the frame itself, then two fainter ones outside.
void TestCardRollerWidget::paintsFrames()
{
    QVERIFY(writeFixture());
    Settings::setRowIndex(collectionA, 9); // nothing selected
    auto roller = newRoller();
    const QImage image = paint(*roller);

    for (int card = 0; card < 3; ++card) {
        const QRect rect = roller->cardRect(card);
        const int y = rect.center().y();
        // The midpoints of the four edges lie on the one-pixel frame, away from the rounded
        // corners of the rings.
        for (const QPoint &edge : {QPoint(rect.left(), y), QPoint(rect.right(), y), QPoint(rect.center().x(), rect.top()),
                                   QPoint(rect.center().x(), rect.bottom())}) {
            const QString mismatch = pixelMismatch(image, edge, frameGrey, QStringLiteral("card %1 frame").arg(card));
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
        // Grey at alpha 48, then at alpha 24, over the navy background.
        const int inner = image.pixelColor(rect.left() - 1, y).red();
        const int outer = image.pixelColor(rect.left() - 2, y).red();
        // Grey's red 64 blended over navy's red 0: 64 × 48 / 255 ≈ 12 and 64 × 24 / 255 ≈ 6, with
        // two either way for blending and rounding.
        QVERIFY2(inner >= 10 && inner <= 14 && outer >= 4 && outer <= 8,
                 qPrintable(QStringLiteral("card %1 rings left of the frame: red %2 and %3").arg(card).arg(inner).arg(outer)));
        const int innerRight = image.pixelColor(rect.right() + 1, y).red();
        const int outerRight = image.pixelColor(rect.right() + 2, y).red();
        QVERIFY2(innerRight >= 10 && innerRight <= 14 && outerRight >= 4 && outerRight <= 8,
                 qPrintable(QStringLiteral("card %1 rings right of the frame: red %2 and %3")
                                .arg(card)
                                .arg(innerRight)
                                .arg(outerRight)));
    }
}

void TestCardRollerWidget::paintsChipsAndSelection_data()
{
    QTest::addColumn<int>("storedRow");
    QTest::addColumn<int>("selectedChip");

    // Stored row r selects chip r − 1 of the middle card; row 9 lies past page 2's four rows, so
    // no chip is selected.
    QTest::newRow("first row") << 1 << 0;
    QTest::newRow("second row") << 2 << 1;
    QTest::newRow("last row") << 4 << 3;
    QTest::newRow("row the page lacks") << 9 << -1;
}

void TestCardRollerWidget::paintsChipsAndSelection()
{
    QFETCH(int, storedRow);
    QFETCH(int, selectedChip);

    QVERIFY(writeFixture());
    Settings::setRowIndex(collectionA, storedRow);
    auto roller = newRoller();
    const QImage image = paint(*roller);

    // Previous, current and next page of page 2.
    const int pageOfCard[] = {1, 2, 3};
    for (int card = 0; card < 3; ++card) {
        const QVector<QColor> &colors = colorsA.at(pageOfCard[card] - 1);
        const QVector<QRect> chips = roller->paintedChipRects(card);
        // The painted rectangles must be exactly the static layout for this card and its page's
        // row count.
        const QVector<QRect> expected = CardRollerWidget::chipRectsFor(roller->cardRect(card), colors.size());
        QVERIFY2(chips == expected, qPrintable(QStringLiteral("card %1 painted chips %2, expected %3")
                                                   .arg(card)
                                                   .arg(describeRects(chips), describeRects(expected))));
        for (int j = 0; j < chips.size(); ++j) {
            // A chip's centre lies away from outlines and the selection ring, so it shows the
            // row's own colour exactly.
            QString mismatch = pixelMismatch(image, chips.at(j).center(), colors.at(j),
                                             QStringLiteral("card %1 chip %2").arg(card).arg(j));
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            if (j == chips.size() - 1)
                continue;
            // The pixel row below a chip is the grey line between it and the next chip; the last
            // chip has no such line.
            const QPoint gap(chips.at(j).center().x(), chips.at(j).bottom() + 1);
            // On the middle card the ring around the selected chip covers the gap line below it
            // and the one above it; chip j + 1's top − 1 is chip j's bottom + 1, so the gap below
            // chip j turns bright when j or j + 1 is selected.
            const bool besideSelection = card == 1 && (j == selectedChip || j + 1 == selectedChip);
            if (besideSelection) {
                QVERIFY2(isBright(image.pixelColor(gap)),
                         qPrintable(QStringLiteral("no selection ring in the gap below chip %1").arg(j)));
            } else {
                mismatch = pixelMismatch(image, gap, frameGrey, QStringLiteral("card %1 gap below chip %2").arg(card).arg(j));
                QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            }
        }
    }

    // The ring lies outside the selected chip; the gap rows above and below
    // it are shared with its neighbours, so only its sides tell chips apart.
    const QVector<QRect> middle = roller->paintedChipRects(1);
    for (int j = 0; j < middle.size(); ++j) {
        const QRect &chip = middle.at(j);
        QVector<QPoint> ring {QPoint(chip.left() - 1, chip.center().y()), QPoint(chip.right() + 1, chip.center().y())};
        if (j == selectedChip)
            ring << QPoint(chip.center().x(), chip.top() - 1) << QPoint(chip.center().x(), chip.bottom() + 1);
        for (const QPoint &point : ring) {
            const bool bright = isBright(image.pixelColor(point));
            QVERIFY2(bright == (j == selectedChip),
                     qPrintable(QStringLiteral("chip %1: ring pixel at (%2, %3) is %4")
                                    .arg(j)
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(bright ? QStringLiteral("bright") : QStringLiteral("not bright"))));
        }
    }
}

void TestCardRollerWidget::captions_data()
{
    QTest::addColumn<QVector<qint64>>("displayOrder");
    QTest::addColumn<QStringList>("pageNames");
    QTest::addColumn<QString>("expectedMiddle");

    // Page 2's name columns: 0 is "P2", 1 "Second 2", 2 empty and 3 too long for the 100-pixel
    // middle card; pages 1 and 3 have names in columns 0 and 1 only.
    const QStringList names {QStringLiteral("P2"), QStringLiteral("Second 2"), QString(),
                             QStringLiteral("A caption far too long for a card of one hundred pixels")};
    QTest::newRow("first display column") << QVector<qint64> {0} << names << QStringLiteral("P2");
    QTest::newRow("another column") << QVector<qint64> {1, 0} << names << QStringLiteral("Second 2");
    // An empty name falls back to the page index, here 2; a missing order or a column outside the
    // names gives the same.
    QTest::newRow("empty name gives the index") << QVector<qint64> {2} << names << QStringLiteral("2");
    QTest::newRow("no display order") << QVector<qint64> {} << names << QStringLiteral("2");
    QTest::newRow("column out of range") << QVector<qint64> {12} << names << QStringLiteral("2");
    QTest::newRow("long name elided") << QVector<qint64> {3} << names << names.at(3);
}

// Each caption is the elided text drawn twice, white, centred in its strip;
// compared with a reference drawn the same way, above the frame rings.
void TestCardRollerWidget::captions()
{
    QFETCH(QVector<qint64>, displayOrder);
    QFETCH(QStringList, pageNames);
    QFETCH(QString, expectedMiddle);

    FixtureOptions options;
    options.pageNames2 = pageNames;
    QVERIFY(writeFixture(options));
    // Set directly, so each case chooses the name column that captions read first.
    DB::pageNameDisplayOrderList = displayOrder;
    auto roller = newRoller();
    const QImage image = paint(*roller);
    const QFontMetrics metrics(roller->font());

    QImage reference(image.size(), image.format());
    reference.fill(background);
    QPainter painter(&reference);
    painter.setFont(roller->font());
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::white);
    // For columns other than 0 and 1 the side pages have no name, so they show their indexes 1 and
    // 3; the middle card's entry is never used.
    const QString fallbackNames[] = {QStringLiteral("1"), QString(), QStringLiteral("3")};
    for (int card = 0; card < 3; ++card) {
        const QRect strip = roller->captionRect(card);
        QString text = card == 1 ? expectedMiddle : fallbackNames[card];
        // Column 0 names the side pages "P1" and "P3", column 1 "Second 1" and "Second 3".
        if (card != 1 && displayOrder.value(0, -1) == 0)
            text = QStringLiteral("P%1").arg(card + 1);
        if (card != 1 && displayOrder.value(0, -1) == 1)
            text = QStringLiteral("Second %1").arg(card + 1);
        // Elided at the right to the strip's width, which the roller must do too for the pixels to
        // match.
        const QString elided = metrics.elidedText(text, Qt::ElideRight, strip.width());
        // Guards the long-name case: if the text fitted, the case would test nothing new.
        if (QTest::currentDataTag() == QByteArray("long name elided") && card == 1)
            QVERIFY2(elided != text, "the long caption fits, the case tests nothing");
        // Drawing the same text a second time raises the coverage of its antialiased edge pixels,
        // so both passes are needed to match the roller.
        painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, elided);
        painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, elided);
    }
    painter.end();

    // The two bottom rows of the strip hold the cards' outer rings.
    const int t = CardRollerWidget::captionHeight(roller->font());
    // Rows from the strip's top down to t − 1 are compared; rows t and t + 1 carry the outer and
    // inner rings, two and one pixels above each card's top at t + 2.
    for (int card = 0; card < 3; ++card) {
        const QRect strip = roller->captionRect(card);
        int ink = 0;
        for (int y = strip.top(); y < t; ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QString mismatch = pixelMismatch(image, QPoint(x, y), reference.pixelColor(x, y),
                                                       QStringLiteral("card %1 caption").arg(card));
                QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
                // Counts pixels of the reference that differ from the background, proving that
                // some text was drawn to compare against.
                if (reference.pixelColor(x, y).rgb() != background.rgb())
                    ++ink;
            }
        }
        QVERIFY2(ink > 0, qPrintable(QStringLiteral("card %1: the reference caption has no ink").arg(card)));
    }
}

void TestCardRollerWidget::failedPageQueryShowsFramesOnly_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mood");

    // Page 99 does not exist in A.
    QTest::newRow("no such page") << collectionA << 99 << 7;
    // All of A's pages have mood 1, so mood 2 leaves page 2 without neighbours and the three-page
    // read fails.
    QTest::newRow("no neighbour under the mood filter") << collectionA << 2 << 2;
    // An id that names no collection in the file.
    QTest::newRow("unknown collection") << QUuid(QStringLiteral("{0badc0de-0000-4000-8000-000000000000}")) << 2 << 7;
}

// The chips of the previous paint are forgotten, so a click hits nothing.
void TestCardRollerWidget::failedPageQueryShowsFramesOnly()
{
    QFETCH(QUuid, collection);
    QFETCH(int, page);
    QFETCH(int, mood);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    // Taken while the middle card still had its chips, before the failing paint.
    const QPoint formerChip = chipCentre(*roller, 1, 2);
    QVERIFY2(!roller->paintedChipRects(1).isEmpty(), "the first paint showed no chips");

    Settings::setLastUsedCollection(collection);
    Settings::setPageIndex(collection, page);
    Settings::setMoodFilter(collection, mood);
    const QImage image = paint(*roller);
    for (int card = 0; card < 3; ++card) {
        QVERIFY2(roller->paintedChipRects(card).isEmpty(),
                 qPrintable(QStringLiteral("card %1 still has chips").arg(card)));
        const QRect rect = roller->cardRect(card);
        QString mismatch = pixelMismatch(image, QPoint(rect.left(), rect.center().y()), frameGrey,
                                         QStringLiteral("card %1 frame").arg(card));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // The card's centre shows the window colour: no chip and no marker, only the frame around
        // it.
        mismatch = pixelMismatch(image, rect.center(), background, QStringLiteral("card %1 inside").arg(card));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Connected only now, so that only the click below can add to its log.
    MainWidgetStandIn standIn(roller.get());
    // The click lands where a chip used to be; with no chips remembered, the roller must emit
    // nothing.
    QTest::mouseClick(roller.get(), Qt::LeftButton, Qt::NoModifier, formerChip);
    QVERIFY2(standIn.log.isEmpty(), qPrintable(standIn.log.join(QStringLiteral(", "))));
}

void TestCardRollerWidget::pagesReadAgainOnlyWhenTheirInputsChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readAgain");

    // A changed row repaints from the pages already read; every other change listed here reads
    // them again, including the slot called with the collection that is already current.
    QTest::newRow("nothing") << QStringLiteral("nothing") << false;
    QTest::newRow("row") << QStringLiteral("row") << false;
    QTest::newRow("page") << QStringLiteral("page") << true;
    QTest::newRow("mood filter") << QStringLiteral("mood") << true;
    QTest::newRow("mood filter that hides the neighbours") << QStringLiteral("mood hides") << true;
    QTest::newRow("exterior flag") << QStringLiteral("exterior") << true;
    QTest::newRow("MTO flag") << QStringLiteral("mto") << true;
    QTest::newRow("collection") << QStringLiteral("collection") << true;
    QTest::newRow("collection slot, same collection") << QStringLiteral("slot") << true;
}

// Paints reuse the pages read for the same inputs; any change of them reads
// again, and the roller then looks exactly as a new one would.
void TestCardRollerWidget::pagesReadAgainOnlyWhenTheirInputsChange()
{
    QFETCH(QString, change);
    QFETCH(bool, readAgain);

    FixtureOptions options;
    // With card type Sintara the MTO setting can hide flagged chips, as mtoChips shows, so the
    // "mto" case changes what is drawn.
    options.cardType = QStringLiteral("sintara");
    QVERIFY(writeFixture(options));
    auto roller = newRoller();
    paint(*roller);
    // newRoller painted once and this is the second paint, yet one read: the second paint reused
    // the pages.
    const int reads = roller->pageReadCount();
    QCOMPARE(reads, 1);

    if (change == QLatin1String("row")) {
        Settings::setRowIndex(collectionA, 3);
    } else if (change == QLatin1String("page")) {
        Settings::setPageIndex(collectionA, 3);
    } else if (change == QLatin1String("mood")) {
        Settings::setMoodFilter(collectionA, 1);
    } else if (change == QLatin1String("mood hides")) {
        // Mood 2 hides both neighbours of page 2, so the read fails and the middle card shows no
        // chips.
        Settings::setMoodFilter(collectionA, 2);
    } else if (change == QLatin1String("exterior")) {
        Settings::setExteriorColors(collectionA, true);
    } else if (change == QLatin1String("mto")) {
        Settings::setShowMto(collectionA, !Settings::showMto(collectionA));
    } else if (change == QLatin1String("collection")) {
        // B's stored page and row are its defaults, 1 and 1.
        Settings::setLastUsedCollection(collectionB);
    } else if (change == QLatin1String("slot")) {
        roller->selectedCollectionChanged(collectionA);
    }
    const QImage image = paint(*roller);
    // One more read when an input changed, none otherwise.
    QCOMPARE(roller->pageReadCount(), readAgain ? reads + 1 : reads);
    // Pages that could not be read are tried again at every paint.
    const bool shown = !roller->paintedChipRects(1).isEmpty();
    paint(*roller);
    // For "mood hides", the paint above read once and failed, so this paint reads again: reads + 2
    // in total.
    QCOMPARE(roller->pageReadCount(), (readAgain ? reads + 1 : reads) + (shown ? 0 : 1));

    if (change == QLatin1String("slot"))
        return;
    // A roller built on the changed settings must paint the same pixels and chip rectangles,
    // showing that the reused or reread pages are the current ones.
    auto fresh = std::make_unique<CardRollerWidget>();
    fresh->setPalette(roller->palette());
    fresh->resize(rollerSize);
    fresh->show();
    QVERIFY(QTest::qWaitForWindowExposed(fresh.get()));
    QVERIFY2(paint(*fresh) == image, "the roller shows other pages than a new one");
    for (int card = 0; card < 3; ++card)
        QCOMPARE(roller->paintedChipRects(card), fresh->paintedChipRects(card));
}

// Pages 1 to 3 and 5 of mood 1, 4 of mood 2, 6 off-white: all moods keep
// 1 to 5, mood 1 keeps 1, 2, 3 and 5.
void TestCardRollerWidget::rollReadsOnlyTheNewPage_data()
{
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<int>("mood");
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("expectedReads");

    // From page 2, showing 1, 2 and 3, a forward roll shows 2, 3 and 4; pages 2 and 3 are held, so
    // only page 4 is read.
    QTest::newRow("forward") << 2 << 7 << QStringLiteral("forward") << 1;
    QTest::newRow("backward") << 3 << 7 << QStringLiteral("backward") << 1;
    QTest::newRow("forward past the last page") << 5 << 7 << QStringLiteral("forward") << 1;
    QTest::newRow("backward past the first page") << 1 << 7 << QStringLiteral("backward") << 1;
    QTest::newRow("forward from a page the filter hides") << 4 << 1 << QStringLiteral("forward") << 1;
    QTest::newRow("backward from a page the filter hides") << 6 << 1 << QStringLiteral("backward") << 1;
    QTest::newRow("jump to a page beside a held one") << 1 << 7 << QStringLiteral("page 4") << 2;
    QTest::newRow("jump to a neighbour") << 2 << 7 << QStringLiteral("page 3") << 1;
    // A new mood filter invalidates all three held pages, so each is read again: three reads.
    QTest::newRow("mood filter changed") << 2 << 7 << QStringLiteral("mood 1") << 3;
}

// What a roll shows is exactly what a new roller shows, yet only the page
// that came into view is read from the store.
void TestCardRollerWidget::rollReadsOnlyTheNewPage()
{
    QFETCH(int, fromPage);
    QFETCH(int, mood);
    QFETCH(QString, move);
    QFETCH(int, expectedReads);

    FixtureOptions options;
    // Pages 4, 5 and 6 with 5, 4 and 3 rows in moods 2, 1 and 5.
    options.extraPagesA = {{5, 2}, {4, 1}, {3, 5}};
    QVERIFY(writeFixture(options));
    Settings::setPageIndex(collectionA, fromPage);
    Settings::setMoodFilter(collectionA, mood);
    auto roller = newRoller();
    QVERIFY2(!roller->paintedChipRects(1).isEmpty(), "the first paint showed no chips");
    // Counts reads from the store; the case checks how much it grows across the move and the paint
    // that follows.
    const int reads = roller->storePageReadCount();

    const QStringList words = move.split(QLatin1Char(' '));
    if (words.first() == QLatin1String("page")) {
        Settings::setPageIndex(collectionA, words.last().toInt());
    } else if (words.first() == QLatin1String("mood")) {
        Settings::setMoodFilter(collectionA, words.last().toInt());
    } else {
        MainWidgetStandIn standIn(roller.get());
        emit roller->roll(move == QLatin1String("forward") ? Velmar::Forward : Velmar::Backward);
        QCOMPARE(standIn.log.size(), 1);
    }
    // The counter grows over both the grab inside the slot and this paint, so expectedReads covers
    // both.
    const QImage image = paint(*roller);
    QCOMPARE(roller->storePageReadCount() - reads, expectedReads);

    auto fresh = std::make_unique<CardRollerWidget>();
    fresh->setPalette(roller->palette());
    fresh->resize(rollerSize);
    fresh->show();
    QVERIFY(QTest::qWaitForWindowExposed(fresh.get()));
    QVERIFY2(paint(*fresh) == image, "the rolled roller shows other pages than a new one");
    for (int card = 0; card < 3; ++card)
        QCOMPARE(roller->paintedChipRects(card), fresh->paintedChipRects(card));
}

namespace {

// The roller's picture painted as it was before frames came from a pixmap
// and outlines from fills: every ring and outline stroked with a pen.
QImage strokedReference(const CardRollerWidget &roller, const QImage &like)
{
    QImage reference(like.size(), like.format());
    reference.fill(roller.palette().color(QPalette::Window));
    QPainter painter(&reference);
    painter.setFont(roller.font());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen around a QRect covers one pixel beyond its right and bottom edges, so the
    // rectangle is shrunk by one there to land on its own pixels.
    auto strokeRect = [](const QRect &rect) { return QRect(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1)); };

    // Outer ring first, two pixels out at alpha 24 with corner radius 3, then the inner ring one
    // pixel out at alpha 48 with radius 2, then the opaque frame, all without antialiasing.
    for (int card = 0; card < 3; ++card) {
        const QRect frame = strokeRect(roller.cardRect(card));
        painter.setPen(QColor(64, 64, 64, 24));
        painter.drawRoundedRect(frame.adjusted(-2, -2, 2, 2), 3, 3, Qt::AbsoluteSize);
        painter.setPen(QColor(64, 64, 64, 48));
        painter.drawRoundedRect(frame.adjusted(-1, -1, 1, 1), 2, 2, Qt::AbsoluteSize);
        painter.setPen(frameGrey);
        painter.drawRect(frame);
    }

    const QUuid collection = Settings::lastUsedCollection();
    const int mood = Settings::moodFilter(collection);
    const bool exterior = Settings::exteriorColors(collection);
    DB::ColorPage pages[3];
    // A negative result from any of the three reads leaves frames only, without captions or chips,
    // as the roller shows after a failed page query.
    if (DB::getPageByIndex(collection, Settings::pageIndex(collection), pages[1]) < 0
        || DB::getAdjacentPage(collection, pages[1].pageIndex, Velmar::Forward, mood, exterior, pages[2]) < 0
        || DB::getAdjacentPage(collection, pages[1].pageIndex, Velmar::Backward, mood, exterior, pages[0]) < 0)
        return reference;
    // Flagged rows are covered by the marker only on a Sintara card with showing MTO switched off.
    const bool hideMto = Velmar::CollectionSettings::cardType(collection) == Velmar::CardTypeSintara
        && !Settings::showMto(collection);

    QRect selected;
    for (int card = 0; card < 3; ++card) {
        const DB::ColorPage &page = pages[card];
        const QVector<qint64> order = DB::pageNameDisplayOrder();
        // Only a first entry from 0 to 9 is read as a name column; any other entry, an empty order
        // or an empty name gives the page index as caption.
        QString caption = !order.isEmpty() && order.first() >= 0 && order.first() <= 9 ? page.name(int(order.first()))
                                                                                        : QString();
        if (caption.isEmpty())
            caption = QString::number(page.pageIndex);
        const QRect strip = roller.captionRect(card);
        caption = QFontMetrics(roller.font()).elidedText(caption, Qt::ElideRight, strip.width());
        painter.setPen(Qt::white);
        painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, caption);
        painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine, caption);

        const QVector<QRect> chips = CardRollerWidget::chipRectsFor(roller.cardRect(card), page.rows.size());
        for (int j = 0; j < chips.size(); ++j) {
            const QRect &chip = chips.at(j);
            const DB::ColorEntry &row = page.rows.at(j);
            const QColor color(row.red, row.green, row.blue);
            painter.fillRect(chip, color);
            // Hidden MTO rows are painted over with the collection's marker, on top of the chip's
            // fill.
            if (hideMto && row.isMto)
                painter.drawPixmap(chip, roller.mtoMarker().scaled(chip.size(), Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation));
            // Each chip's outline is its own colour lightened to 150 % at alpha 32, stroked on the
            // chip's border pixels.
            QColor outline = color.lighter(150);
            outline.setAlpha(32);
            painter.setPen(outline);
            painter.drawRect(strokeRect(chip));
            // The grey separator goes on the pixel row below every chip but the last, the gap row
            // that chipRectsFor leaves.
            if (j < chips.size() - 1) {
                painter.setPen(frameGrey);
                painter.drawLine(chip.left(), chip.bottom() + 1, chip.right(), chip.bottom() + 1);
            }
            // Only the middle card carries the selection, on the chip whose row index equals the
            // stored row.
            if (card == 1 && row.rowIndex == Settings::rowIndex(collection))
                selected = chip;
        }
    }
    // Drawn last, antialiased, two pixels wide at alpha 224, one pixel outside the chip on every
    // side, so it lies over the neighbouring gap lines.
    if (!selected.isNull()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(255, 255, 255, 224), 2));
        painter.drawRect(QRect(QPoint(selected.left() - 1, selected.top() - 1),
                               QPoint(selected.right() + 1, selected.bottom() + 1)));
    }
    return reference;
}

// The first pixel where the two differ, if any.
QString firstDifference(const QImage &image, const QImage &reference)
{
    // A size mismatch is reported first; otherwise the scan goes row by row from the top left and
    // names the topmost differing pixel, leftmost within its row.
    if (image.size() != reference.size())
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(image.width()).arg(image.height()).arg(reference.width()).arg(reference.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QString mismatch = pixelMismatch(image, QPoint(x, y), reference.pixelColor(x, y), QStringLiteral("pixel"));
            if (!mismatch.isEmpty())
                return mismatch;
        }
    }
    return QString();
}

} // namespace

void TestCardRollerWidget::paintsAsTheStrokesDid_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resizedTo");
    QTest::addColumn<bool>("sintara");

    // Pages 4 to 9 hold 12, 30, 45, 60, 150 and 80 rows: chips from 13
    // pixels high down to 1 and none, the thin ones outlined by the stroke
    // itself.
    QTest::newRow("pages 1 to 3") << 2 << 2 << rollerSize << QSize() << false;
    // Row 9 is past page 2's rows, so no ring is drawn.
    QTest::newRow("no chip selected") << 2 << 9 << rollerSize << QSize() << false;
    // Page 5 has 30 rows, with page 4's 12 on the left and page 6's 45 on the right; row 30
    // selects its last chip.
    QTest::newRow("12 and 30 rows") << 5 << 30 << rollerSize << QSize() << false;
    QTest::newRow("45 and 60 rows") << 6 << 1 << rollerSize << QSize() << false;
    QTest::newRow("60 and 150 rows") << 7 << 60 << rollerSize << QSize() << false;
    QTest::newRow("150 rows beside 60 and 80") << 8 << 80 << rollerSize << QSize() << false;
    // A taller roller gives taller chips for the same pages.
    QTest::newRow("tall") << 6 << 3 << QSize(210, 640) << QSize() << false;
    QTest::newRow("small") << 5 << 2 << QSize(60, 48) << QSize() << false;
    // The resized cases paint once at the first size, then check the frames at the new size.
    QTest::newRow("resized larger") << 2 << 1 << rollerSize << QSize(300, 420) << false;
    QTest::newRow("resized smaller") << 5 << 1 << rollerSize << QSize(120, 90) << false;
    // Every third row of the extra pages is flagged MTO, so page 5 and its neighbours carry
    // covered chips.
    QTest::newRow("MTO chips hidden") << 5 << 4 << rollerSize << QSize() << true;
    // Page 99 does not exist: the reference then has frames only, and the roller must match it.
    QTest::newRow("no pages: frames only") << 99 << 1 << rollerSize << QSize() << false;
}

// Frames from the pixmap made at the last resize and outlines made of fills
// give the very pixels that the pen strokes gave.
void TestCardRollerWidget::paintsAsTheStrokesDid()
{
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(QSize, size);
    QFETCH(QSize, resizedTo);
    QFETCH(bool, sintara);

    FixtureOptions options;
    options.extraPagesA = {{12, 1}, {30, 1}, {45, 1}, {60, 1}, {150, 1}, {80, 1}};
    if (sintara)
        options.cardType = QStringLiteral("sintara");
    QVERIFY(writeFixture(options));
    Settings::setPageIndex(collectionA, page);
    Settings::setRowIndex(collectionA, row);
    // Showing MTO switched off, so the Sintara case hides the flagged rows.
    Settings::setShowMto(collectionA, false);
    auto roller = newRoller();
    // Painted once at this size before the checked paint, so a resize happens between two paints
    // in the resized cases.
    roller->resize(size);
    paint(*roller);
    if (resizedTo.isValid()) {
        roller->resize(resizedTo);
        // Waits until the new size is in effect before the checked paint.
        QVERIFY(QTest::qWaitFor([&] { return roller->size() == resizedTo; }));
    }

    const QImage image = paint(*roller);
    const QString difference = firstDifference(image, strokedReference(*roller, image));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Guards against a case that shows no chips in the middle and so compares little more than
    // frames.
    QVERIFY2(page == 99 || !roller->paintedChipRects(1).isEmpty(), "the case shows no chips");
}

// The main widget reads only the index of the page that a roll brings, and
// the store keeps that page without its rows. Two wheel turns (the second
// brings a page no paint has read) and one paint: the middle card still
// shows the page with its chips, as a new roller would.
void TestCardRollerWidget::rollsOfTheMainWidgetKeepTheChips()
{
    FixtureOptions options;
    options.extraPagesA = {{5, 1}, {4, 1}};
    QVERIFY(writeFixture(options));
    Velmar::MainWidget main(&Velmar::mainWidgetInstance);
    CardRollerWidget *roller = main.cardRollerWidget();
    QPalette palette = roller->palette();
    palette.setColor(QPalette::Window, background);
    roller->setPalette(palette);
    roller->resize(rollerSize);
    paint(*roller);
    QCOMPARE(roller->paintedChipRects(1).size(), colorsA.at(1).size());

    const QPointF pos = roller->cardRect(1).center();
    for (int turn = 0; turn < 2; ++turn) {
        // −120 is one notch toward the user, which rolls forward, as wheelRolls checks.
        QWheelEvent event(pos, roller->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(roller, &event);
    }
    // Two forward rolls from page 2 under the default filter end on page 4.
    QCOMPARE(Settings::pageIndex(collectionA), 4);
    const QImage image = paint(*roller);
    // Page 4 holds the five rows of the first extra page.
    QVERIFY2(roller->paintedChipRects(1).size() == 5,
             qPrintable(QStringLiteral("the middle card shows %1 chips").arg(roller->paintedChipRects(1).size())));

    // Page 4 as the fixture wrote it.
    const QVector<QRect> chips = roller->paintedChipRects(1);
    for (int r = 1; r <= chips.size(); ++r) {
        // The fixture's formula at page 4; row 1 is (37, 29, 131).
        const QColor expected((4 * 70 + r * 13) % 256, (r * 29) % 256, (4 * 31 + r * 7) % 256);
        const QString mismatch = pixelMismatch(image, chips.at(r - 1).center(), expected,
                                               QStringLiteral("middle card chip %1").arg(r - 1));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

void TestCardRollerWidget::rowsThatFailedAreReadAgain_data()
{
    QTest::addColumn<bool>("rollThereAndBack");

    QTest::newRow("next paint") << false;
    QTest::newRow("rolled there and back") << true;
}

// The rows of the current page fail to read once (a busy file): the card
// shows no chips then, but the next paint, or a roll there and back, shows
// them again.
void TestCardRollerWidget::rowsThatFailedAreReadAgain()
{
    QFETCH(bool, rollThereAndBack);

    FixtureOptions options;
    options.rowsThroughView = true;
    QVERIFY(writeFixture(options));
    // Opened first, so that RowReadFailures can add its function to the collection's connection.
    QCOMPARE(DB::openCollection(collectionA), DB::ResultOk);
    QVERIFY2(RowReadFailures::install(collectionA), "rows_readable() not added to the collection's connection");
    DB::ColorEntry row;
    // Row 21, A's page 2 row 1, gives the page id that page 2 has in the file.
    QCOMPARE(DB::getRowById(collectionA, rowIdA(2, 1), row), DB::ResultOk);

    // Only page 2's rows fail, so the left card still shows page 1's three chips.
    RowReadFailures::failPage(row.pageId);
    auto roller = newRoller();
    QVERIFY2(roller->paintedChipRects(1).isEmpty(), "the rows did not fail to read");
    QCOMPARE(roller->paintedChipRects(0).size(), colorsA.at(0).size());
    // Cleared before the next paint, which must try the failed rows again.
    RowReadFailures::clear();

    if (rollThereAndBack) {
        // Set directly rather than rolled; page 3 in the middle puts page 2 on the left card, and
        // back at page 2 the middle must show all four chips.
        Settings::setPageIndex(collectionA, 3);
        paint(*roller);
        Settings::setPageIndex(collectionA, 2);
    }
    const QImage image = paint(*roller);
    const QVector<QRect> chips = roller->paintedChipRects(1);
    QCOMPARE(chips.size(), colorsA.at(1).size());
    for (int j = 0; j < chips.size(); ++j) {
        const QString mismatch = pixelMismatch(image, chips.at(j).center(), colorsA.at(1).at(j),
                                               QStringLiteral("middle card chip %1").arg(j));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

// A collection file written in place while the picker is open: the same
// page, new colours. The next paint shows them, with nothing else changed.
void TestCardRollerWidget::fileChangedInPlaceShowsAtNextPaint()
{
    QVERIFY(writeFixture());
    auto roller = newRoller();
    const QVector<QRect> chips = roller->paintedChipRects(1);
    QCOMPARE(chips.size(), colorsA.at(1).size());
    QString mismatch = pixelMismatch(paint(*roller), chips.first().center(), colorsA.at(1).first(),
                                     QStringLiteral("middle card before the change"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Rows 21 to 29 cover page 2's four rows; page 2 row 1, (220, 180, 20), becomes (35, 7, 200).
    const QString error = Velmar::Testing::execOnFile(
        m_folder->filePath(QStringLiteral("collections.db")),
        {QStringLiteral("UPDATE \"ROW\" SET RED = 255 - RED, GREEN = 7, BLUE = 200 WHERE ID BETWEEN %1 AND %2")
             .arg(rowIdA(2, 1))
             .arg(rowIdA(2, 9))});
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QImage image = paint(*roller);
    // The same rows remain, so the chip rectangles stay where they were.
    QCOMPARE(roller->paintedChipRects(1), chips);
    for (int j = 0; j < chips.size(); ++j) {
        const QColor expected(255 - colorsA.at(1).at(j).red(), 7, 200);
        mismatch = pixelMismatch(image, chips.at(j).center(), expected, QStringLiteral("middle card chip %1").arg(j));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    // The side cards are as they were.
    mismatch = pixelMismatch(image, roller->paintedChipRects(2).first().center(), colorsA.at(2).first(),
                             QStringLiteral("right card"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestCardRollerWidget::clickSelectsAndRolls_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("storedRow");
    QTest::addColumn<int>("rowAfterRoll");
    QTest::addColumn<QStringList>("expected");

    // Row 1 is stored; chip 2 is row 3, so a click selects it.
    QTest::newRow("middle chip") << 1 << 2 << 1 << -1 << QStringList {QStringLiteral("row 3")};
    // Chip 1 is row 2, which is already stored: no signal.
    QTest::newRow("middle chip already selected") << 1 << 1 << 2 << -1 << QStringList {};
    // Page 3's chip 1 is row 2, which differs from the stored row 1, so the roll is followed by a
    // row change.
    QTest::newRow("right card rolls forward, then selects")
        << 2 << 1 << 1 << -1 << QStringList {QStringLiteral("roll 0"), QStringLiteral("row 2")};
    QTest::newRow("left card rolls backward, then selects")
        << 0 << 2 << 1 << -1 << QStringList {QStringLiteral("roll 1"), QStringLiteral("row 3")};
    // Chip 0 is row 1, equal to the stored row: the roll alone.
    QTest::newRow("left card, same row position") << 0 << 0 << 1 << -1 << QStringList {QStringLiteral("roll 1")};
    // The stored row is read after the roll has been handled.
    QTest::newRow("roll stores the clicked row") << 2 << 1 << 1 << 2 << QStringList {QStringLiteral("roll 0")};
    QTest::newRow("roll stores another row")
        << 2 << 0 << 1 << 3 << QStringList {QStringLiteral("roll 0"), QStringLiteral("row 1")};
}

void TestCardRollerWidget::clickSelectsAndRolls()
{
    QFETCH(int, card);
    QFETCH(int, chip);
    QFETCH(int, storedRow);
    QFETCH(int, rowAfterRoll);
    QFETCH(QStringList, expected);

    QVERIFY(writeFixture());
    Settings::setRowIndex(collectionA, storedRow);
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    standIn.rowAfterRoll = rowAfterRoll;
    QSignalSpy rolls(roller.get(), &CardRollerWidget::roll);
    QSignalSpy rows(roller.get(), &CardRollerWidget::rowChangedInteractively);
    QSignalSpy pages(roller.get(), &CardRollerWidget::pageChangedInteractively);

    // A full press and release at the chip's centre as painted by newRoller.
    QTest::mouseClick(roller.get(), Qt::LeftButton, Qt::NoModifier, chipCentre(*roller, card, chip));

    QCOMPARE(standIn.log, expected);
    // A side card emits exactly one roll: backward for the left card, forward for the right card.
    QCOMPARE(rolls.count(), card == 1 ? 0 : 1);
    if (card != 1) {
        const auto dir = rolls.first().first().value<Velmar::Direction>();
        QCOMPARE(dir, card == 0 ? Velmar::Backward : Velmar::Forward);
    }
    const bool selects = !expected.isEmpty() && expected.last().startsWith(QLatin1String("row"));
    QCOMPARE(rows.count(), selects ? 1 : 0);
    // Rows count from 1, so chip 2 reports row 3.
    if (selects)
        QCOMPARE(rows.first().first().toInt(), chip + 1);
    // A click never reports a page change; side cards go through a roll instead.
    QCOMPARE(pages.count(), 0);
}

void TestCardRollerWidget::clicksThatDoNothing_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::MouseButtons>("buttons");

    const Qt::MouseButtons left(Qt::LeftButton);
    QTest::newRow("middle caption") << QStringLiteral("caption") << Qt::LeftButton << left;
    // The left edge of the right card's frame at the height of a chip: on the card, but on no
    // chip.
    QTest::newRow("right card's frame") << QStringLiteral("frame") << Qt::LeftButton << left;
    // The grey line below chip 2 of the middle card.
    QTest::newRow("line between two chips") << QStringLiteral("gap") << Qt::LeftButton << left;
    // Two pixels right of the middle card, on its outer ring and in none of the cards.
    QTest::newRow("between two cards") << QStringLiteral("between cards") << Qt::LeftButton << left;
    QTest::newRow("right button on a chip") << QStringLiteral("chip") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton);
    // A left click with the right button also held selects nothing.
    QTest::newRow("left and right buttons on a chip")
        << QStringLiteral("chip") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton);
}

void TestCardRollerWidget::clicksThatDoNothing()
{
    QFETCH(QString, place);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::MouseButtons, buttons);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    QSignalSpy rolls(roller.get(), &CardRollerWidget::roll);
    QSignalSpy rows(roller.get(), &CardRollerWidget::rowChangedInteractively);

    QPoint pos;
    if (place == QLatin1String("caption"))
        pos = roller->captionRect(1).center();
    else if (place == QLatin1String("frame"))
        pos = QPoint(roller->cardRect(2).left(), chipCentre(*roller, 2, 0).y());
    else if (place == QLatin1String("gap"))
        pos = QPoint(chipCentre(*roller, 1, 2).x(), roller->paintedChipRects(1).at(2).bottom() + 1);
    else if (place == QLatin1String("between cards"))
        pos = QPoint(roller->cardRect(1).right() + 2, chipCentre(*roller, 1, 0).y());
    else
        pos = chipCentre(*roller, 2, 1);

    // Raw events, so that the held set can differ from the button that changed.
    sendMouse(roller.get(), QEvent::MouseButtonPress, pos, button, buttons);
    sendMouse(roller.get(), QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    QVERIFY2(standIn.log.isEmpty(), qPrintable(standIn.log.join(QStringLiteral(", "))));
    QCOMPARE(rolls.count(), 0);
    QCOMPARE(rows.count(), 0);
}

// Each delta is one wheel event; with phased set they form one scroll
// gesture (begin, updates, end) as touchpads send it.
void TestCardRollerWidget::wheelRolls_data()
{
    QTest::addColumn<QVector<QPoint>>("angleDeltas");
    QTest::addColumn<bool>("phased");
    QTest::addColumn<QVector<int>>("expected");

    const int back = Velmar::Backward;
    const int fwd = Velmar::Forward;
    // One notch of 120 away from the user rolls backward; −120 toward the user rolls forward.
    QTest::newRow("away from the user") << QVector<QPoint> {{0, 120}} << false << QVector<int> {back};
    QTest::newRow("toward the user") << QVector<QPoint> {{0, -120}} << false << QVector<int> {fwd};
    // Horizontal deltas count too: −120 rolls forward like a notch toward the user.
    QTest::newRow("horizontal wheel") << QVector<QPoint> {{-120, 0}} << false << QVector<int> {fwd};
    QTest::newRow("no turn") << QVector<QPoint> {{0, 0}} << false << QVector<int> {};
    // A delta of −1 stays below a notch.
    QTest::newRow("less than a notch") << QVector<QPoint> {{0, -1}} << false << QVector<int> {};
    // 240 is two notches, so one event gives two rolls.
    QTest::newRow("two notches in one event") << QVector<QPoint> {{0, 240}} << false << QVector<int> {back, back};
    // Eight deltas of −15 add up to −120: one roll.
    QTest::newRow("fine wheel, a notch in eighths")
        << QVector<QPoint>(8, QPoint(0, -15)) << false << QVector<int> {fwd};
    // Seven of them add up to −105, short of a notch.
    QTest::newRow("fine wheel, seven eighths") << QVector<QPoint>(7, QPoint(0, -15)) << false << QVector<int> {};
    // Twelve of +15 add up to 180: one roll, and the remaining 60 never completes a notch.
    QTest::newRow("fine wheel, a notch and a half")
        << QVector<QPoint>(12, QPoint(0, 15)) << false << QVector<int> {back};
    // +100 waits; the −120 in the other direction discards it and rolls forward once, where a sum
    // would give −20 and no roll.
    QTest::newRow("reversal drops the pending part")
        << QVector<QPoint> {{0, 100}, {0, -120}} << false << QVector<int> {fwd};
    // Three updates of −50 add up to −150 between a begin and an end with zero deltas: one forward
    // roll.
    QTest::newRow("touchpad gesture with empty begin and end")
        << QVector<QPoint> {{0, 0}, {0, -50}, {0, -50}, {0, -50}, {0, 0}} << true << QVector<int> {fwd};
}

void TestCardRollerWidget::wheelRolls()
{
    QFETCH(QVector<QPoint>, angleDeltas);
    QFETCH(bool, phased);
    QFETCH(QVector<int>, expected);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    QSignalSpy rolls(roller.get(), &CardRollerWidget::roll);
    QSignalSpy rows(roller.get(), &CardRollerWidget::rowChangedInteractively);

    const QPointF pos = roller->cardRect(1).center();
    for (int i = 0; i < angleDeltas.size(); ++i) {
        // When phased: begin on the first event, end on the last, update in between.
        const Qt::ScrollPhase phase = !phased ? Qt::NoScrollPhase
            : i == 0                          ? Qt::ScrollBegin
            : i == angleDeltas.size() - 1     ? Qt::ScrollEnd
                                              : Qt::ScrollUpdate;
        QWheelEvent event(pos, roller->mapToGlobal(pos), QPoint(), angleDeltas.at(i), Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QApplication::sendEvent(roller.get(), &event);
    }

    QVector<int> actual;
    for (const QList<QVariant> &arguments : rolls)
        actual << int(arguments.first().value<Velmar::Direction>());
    QCOMPARE(actual, expected);
    // Wheel turns never change the row.
    QCOMPARE(rows.count(), 0);
}

void TestCardRollerWidget::tooltipFollowsThePointer()
{
    QVERIFY(writeFixture());
    auto roller = newRoller();

    // GIVEN the pointer over chip 3 of the middle card
    hover(roller.get(), chipCentre(*roller, 1, 2));
    // THEN the tooltip describes that row
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip over a chip");
    // The expected text comes from the same settings call with the row code shown, which
    // writeFixture enabled for A.
    const QString expected = Velmar::CollectionSettings::colorTooltip(collectionA, rowIdA(2, 3), true);
    QVERIFY2(expected.contains(QLatin1String("A-2-3")), qPrintable(expected));
    QCOMPARE(QToolTip::text(), expected);

    // WHEN it moves to a chip of the right card, THEN the text follows, in
    // a tooltip of its own beside that chip
    const QPointer<QWidget> first = Velmar::Testing::shownToolTip();
    hover(roller.get(), chipCentre(*roller, 2, 1));
    QTRY_COMPARE(QToolTip::text(), Velmar::CollectionSettings::colorTooltip(collectionA, rowIdA(3, 2), true));
    // Checks the next tooltip against the global top right of the right card's chip 1.
    const QString problem =
        Velmar::Testing::nextToolTipProblem(first, roller->mapToGlobal(roller->paintedChipRects(2).at(1).topRight()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // WHEN it moves onto the caption, THEN the tooltip goes
    hover(roller.get(), roller->captionRect(1).center());
    // The caption strip holds no chip, so the tooltip goes.
    QTRY_VERIFY2(!QToolTip::isVisible(), "tooltip stays outside the chips");
}

void TestCardRollerWidget::mtoChips_data()
{
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<bool>("showMto");
    QTest::addColumn<bool>("ownImage");
    QTest::addColumn<bool>("hidden");

    // Card types are written in either case; both spellings of Sintara hide the MTO rows.
    QTest::newRow("Sintara, MTO hidden") << QStringLiteral("Sintara") << false << true << true;
    QTest::newRow("Sintara, MTO hidden, placeholder marker") << QStringLiteral("sintara") << false << false << true;
    QTest::newRow("Sintara, MTO shown") << QStringLiteral("Sintara") << true << true << false;
    // A card of another type never hides MTO rows, even with showing MTO off.
    QTest::newRow("normal card type") << QStringLiteral("Normal") << false << true << false;
}

// A's page 2 row 2 (middle card, chip 1) and page 3 row 1 (right card,
// chip 0) are flagged MTO; the stored row is 3.
void TestCardRollerWidget::mtoChips()
{
    QFETCH(QString, cardType);
    QFETCH(bool, showMto);
    QFETCH(bool, ownImage);
    QFETCH(bool, hidden);

    FixtureOptions options;
    options.cardType = cardType;
    options.mtoImage = ownImage;
    QVERIFY(writeFixture(options));
    Settings::setShowMto(collectionA, showMto);
    // Stored row 3 differs from the rows the clicks below pick, 2 on page 2 and 1 on page 3, so
    // each click allowed to choose reports its row.
    Settings::setRowIndex(collectionA, 3);
    auto roller = newRoller();
    const QImage image = paint(*roller);

    // The marker covers the chip; the row's own colour shows otherwise.
    const QColor middleChip = image.pixelColor(chipCentre(*roller, 1, 1));
    // Page 3 row 1, flagged MTO, is chip 0 of the right card.
    const QColor rightChip = image.pixelColor(chipCentre(*roller, 2, 0));
    if (!hidden) {
        QCOMPARE(middleChip.rgb(), colorsA.at(1).at(1).rgb());
        QCOMPARE(rightChip.rgb(), colorsA.at(2).at(0).rgb());
    } else if (ownImage) {
        QCOMPARE(middleChip.rgb(), markerColor.rgb());
        QCOMPARE(rightChip.rgb(), markerColor.rgb());
    } else {
        // The placeholder is white, so only a near-white centre is required.
        QVERIFY2(middleChip.red() >= 250 && middleChip.green() >= 250 && middleChip.blue() >= 250,
                 "placeholder marker not drawn over the middle card's MTO chip");
    }
    // Rows without the flag are never covered.
    QCOMPARE(image.pixelColor(chipCentre(*roller, 1, 0)).rgb(), colorsA.at(1).at(0).rgb());

    // Tooltip: none over a hidden MTO chip.
    hover(roller.get(), chipCentre(*roller, 1, 0));
    // An ordinary chip first, so that a tooltip is known to be showing before the move onto the
    // MTO chip.
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip over an ordinary chip");
    hover(roller.get(), chipCentre(*roller, 1, 1));
    if (hidden)
        QTRY_VERIFY2(!QToolTip::isVisible(), "tooltip shown over a hidden MTO chip");
    else
        QTRY_COMPARE(QToolTip::text(), Velmar::CollectionSettings::colorTooltip(collectionA, rowIdA(2, 2), true));

    // Clicks: a hidden MTO chip cannot be selected, but a side card still rolls.
    MainWidgetStandIn standIn(roller.get());
    // Chip 1 of the middle card is page 2 row 2, flagged MTO.
    QTest::mouseClick(roller.get(), Qt::LeftButton, Qt::NoModifier, chipCentre(*roller, 1, 1));
    const QStringList afterMiddleClick = hidden ? QStringList {} : QStringList {QStringLiteral("row 2")};
    QCOMPARE(standIn.log, afterMiddleClick);
    standIn.log.clear();
    // Repainted after the first click, so the side click uses the current rectangles.
    paint(*roller);
    // Page 3 row 1 is flagged MTO: the roll still happens, but a hidden row is not chosen.
    QTest::mouseClick(roller.get(), Qt::LeftButton, Qt::NoModifier, chipCentre(*roller, 2, 0));
    const QStringList afterSideClick = hidden ? QStringList {QStringLiteral("roll 0")}
                                              : QStringList {QStringLiteral("roll 0"), QStringLiteral("row 1")};
    QCOMPARE(standIn.log, afterSideClick);

    // Hidden MTO chips can be dragged.
    Settings::setPageIndex(collectionA, 2);
    // The side click rolled to page 3; back on page 2, chip 1 of the middle card is again the
    // flagged row 2.
    paint(*roller);
    const QPoint start = chipCentre(*roller, 1, 1);
    QTest::mousePress(roller.get(), Qt::LeftButton, Qt::NoModifier, start);
    // One pixel beyond the drag distance, enough to start a drag.
    QTest::mouseMove(roller.get(), start + QPoint(0, QApplication::startDragDistance() + 1));
    QTest::mouseRelease(roller.get(), Qt::LeftButton, Qt::NoModifier, start);
    const QList<QDrag *> drags = roller->findChildren<QDrag *>();
    QVERIFY2(drags.size() == 1, qPrintable(QStringLiteral("%1 drags started from an MTO chip").arg(drags.size())));
    QCOMPARE(QString::fromUtf8(drags.first()->mimeData()->data(Dnd::mimeType())),
             databaseChip(Dnd::DragSourceCardRoller, collectionA, rowIdA(2, 2)));
}

void TestCardRollerWidget::dragStart_data()
{
    QTest::addColumn<int>("pressCard");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<qint64>("expectedRow"); // 0: no drag

    const int d = QApplication::startDragDistance();
    const Qt::MouseButtons left(Qt::LeftButton);
    // A Manhattan length of exactly d starts no drag.
    QTest::newRow("at the threshold") << 1 << QPoint(d, 0) << left << qint64(0);
    // d + 1 straight up starts a drag of the pressed row, id 23.
    QTest::newRow("one pixel beyond") << 1 << QPoint(0, -(d + 1)) << left << rowIdA(2, 3);
    // Manhattan length d + 2 while the straight distance is below d.
    QTest::newRow("diagonal, Manhattan length") << 1 << QPoint(d / 2 + 1, d / 2 + 1) << left << rowIdA(2, 3);
    // Far moves, onto another chip or out of the card, still carry the pressed chip.
    QTest::newRow("onto the next chip") << 1 << QPoint(0, 60) << left << rowIdA(2, 3);
    QTest::newRow("out of the middle card") << 1 << QPoint(60, 0) << left << rowIdA(2, 3);
    // Chips of a side card start no drag.
    QTest::newRow("within a side card") << 2 << QPoint(0, d + 1) << left << qint64(0);
    QTest::newRow("right button") << 1 << QPoint(0, d + 1) << Qt::MouseButtons(Qt::RightButton) << qint64(0);
    // A drag needs the left button alone.
    QTest::newRow("left and right buttons")
        << 1 << QPoint(0, d + 1) << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) << qint64(0);
}

// Under the offscreen platform a drag ends at once; its QDrag stays a child
// of the roller, carrying the payload.
void TestCardRollerWidget::dragStart()
{
    QFETCH(int, pressCard);
    QFETCH(QPoint, offset);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(qint64, expectedRow);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    // Chip 3 of the middle card, or chip 2 of the right card.
    const QPoint start = chipCentre(*roller, pressCard, pressCard == 1 ? 2 : 1);
    // The left button when it is in the held set, otherwise the right one.
    const Qt::MouseButton button = buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
    sendMouse(roller.get(), QEvent::MouseButtonPress, start, button, buttons);
    // A move reports the held set and no changed button.
    sendMouse(roller.get(), QEvent::MouseMove, start + offset, Qt::NoButton, buttons);
    sendMouse(roller.get(), QEvent::MouseButtonRelease, start + offset, button, Qt::NoButton);

    const QList<QDrag *> drags = roller->findChildren<QDrag *>();
    if (expectedRow == 0) {
        QVERIFY2(drags.isEmpty(), qPrintable(QStringLiteral("%1 drags started").arg(drags.size())));
        return;
    }
    QVERIFY2(drags.size() == 1, qPrintable(QStringLiteral("%1 drags started, expected one").arg(drags.size())));
    const QDrag *drag = drags.first();
    QVERIFY2(drag->mimeData(), "drag without data");
    QCOMPARE(QString::fromUtf8(drag->mimeData()->data(Dnd::mimeType())),
             databaseChip(Dnd::DragSourceCardRoller, collectionA, expectedRow));
    // Copy is the only action offered, and the default.
    QCOMPARE(drag->supportedActions(), Qt::DropActions(Qt::CopyAction));
    QCOMPARE(drag->defaultAction(), Qt::CopyAction);
}

namespace {

// Where a press lands on the roller showing page 2 (four rows) in the middle.
enum PressPlace {
    MiddleTopChip,    // chip 1 of the middle card
    MiddleThirdChip,  // chip 3 of the middle card
    AboveTheStrip,    // 15 px above the middle card's first chip, on its caption
    GapBetweenChips,  // the line between the middle card's chips 1 and 2
    RightCardChip,    // chip 1 of the right card
};

// Where the first move after the press lands.
enum MoveEnd {
    Down25,          // 25 px straight down
    OnMiddleBottom,  // the middle of the middle card's last chip
    OnMiddleTop,     // the middle of the middle card's first chip
    OnRightCard,     // the middle of the right card's first chip
};

} // namespace

void TestCardRollerWidget::dragCarriesThePressedChip_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("moveEnd");
    QTest::addColumn<bool>("afterADrag"); // a drag from chip 2 came first, its release never delivered
    QTest::addColumn<int>("rolls"); // pages rolled forward between the press and the move
    QTest::addColumn<qint64>("expectedRow"); // 0: no drag

    // 25 px down from the top chip lands on the next chip, yet the top chip's row is carried.
    QTest::newRow("quick 25 px from the top chip") << int(MiddleTopChip) << int(Down25) << false << 0
                                                   << rowIdA(2, 1);
    QTest::newRow("top chip onto the bottom chip")
        << int(MiddleTopChip) << int(OnMiddleBottom) << false << 0 << rowIdA(2, 1);
    QTest::newRow("third chip onto the right card") << int(MiddleThirdChip) << int(OnRightCard) << false << 0
                                                    << rowIdA(2, 3);
    QTest::newRow("after a drag, from the top chip") << int(MiddleTopChip) << int(Down25) << true << 0
                                                     << rowIdA(2, 1);
    // A press on the caption strip, on no chip.
    QTest::newRow("15 px above the strip") << int(AboveTheStrip) << int(Down25) << false << 0 << qint64(0);
    QTest::newRow("between two chips") << int(GapBetweenChips) << int(OnMiddleBottom) << false << 0 << qint64(0);
    // A press on the right card's chip, moved onto the middle card, starts nothing.
    QTest::newRow("a side card onto the middle card") << int(RightCardChip) << int(OnMiddleTop) << false << 0
                                                      << qint64(0);
    QTest::newRow("after a drag, above the strip") << int(AboveTheStrip) << int(Down25) << true << 0 << qint64(0);
    // The pressed page is on the left card now; the middle card shows
    // another page, with fewer chips.
    QTest::newRow("top chip, a roll before the move") << int(MiddleTopChip) << int(Down25) << false << 1
                                                      << rowIdA(2, 1);
    // After one roll page 2 is on the left card; the pressed row 23 is still carried.
    QTest::newRow("third chip, a roll before the move") << int(MiddleThirdChip) << int(OnRightCard) << false << 1
                                                        << rowIdA(2, 3);
    // Two rolls put page 4 in the middle and page 3 on the left, so page 2 is on no card and
    // nothing is dragged.
    QTest::newRow("top chip, rolled out of sight") << int(MiddleTopChip) << int(Down25) << false << 2 << qint64(0);
}

// However far the first move takes the pointer, the drag carries the middle
// card's chip under the press; a press on no chip of the middle card starts
// none, also after a drag whose release never came.
void TestCardRollerWidget::dragCarriesThePressedChip()
{
    QFETCH(int, place);
    QFETCH(int, moveEnd);
    QFETCH(bool, afterADrag);
    QFETCH(int, rolls);
    QFETCH(qint64, expectedRow);

    // A fourth page, so that two rolls take page 2 off every card.
    FixtureOptions options;
    options.extraPagesA = {{2, 1}};
    QVERIFY(writeFixture(options));
    auto roller = newRoller();
    const QVector<QRect> middle = roller->paintedChipRects(1);
    // Page 2's four chips are the premise of the place and move tables.
    QCOMPARE(middle.size(), 4);
    QPoint start;
    switch (place) {
    case MiddleTopChip:
        start = middle.at(0).center();
        break;
    case MiddleThirdChip:
        start = middle.at(2).center();
        break;
    case AboveTheStrip:
        start = QPoint(middle.at(0).center().x(), middle.at(0).top() - 15);
        // Checks the premise that 15 px above the first chip is inside the caption strip.
        QVERIFY2(roller->captionRect(1).contains(start), "15 px above the strip is not on the caption");
        break;
    case GapBetweenChips:
        start = QPoint(middle.at(0).center().x(), middle.at(0).bottom() + 1);
        break;
    default:
        start = chipCentre(*roller, 2, 0);
        break;
    }
    QPoint end;
    switch (moveEnd) {
    case Down25:
        end = start + QPoint(0, 25);
        // Onto the next chip from the top one, onto the top one from above.
        QVERIFY(middle.at(place == MiddleTopChip ? 1 : 0).contains(end));
        break;
    case OnMiddleBottom:
        end = middle.at(3).center();
        break;
    case OnMiddleTop:
        end = middle.at(0).center();
        break;
    default:
        end = chipCentre(*roller, 2, 0);
        break;
    }
    // Presses meant to miss must really miss every painted chip.
    if (place == AboveTheStrip || place == GapBetweenChips) {
        for (int card = 0; card < 3; ++card) {
            for (const QRect &chip : roller->paintedChipRects(card))
                QVERIFY2(!chip.contains(start), "the press point lies on a chip");
        }
    }

    if (afterADrag) {
        const QPoint other = middle.at(1).center();
        // A press and move that starts one drag and is never released; the press below must still
        // be judged on its own.
        QCOMPARE(Velmar::Testing::pressAndMove(roller.get(), other, other + QPoint(25, 0)).size(), 1);
    }
    // The callback runs between the press and the move; with rolls it stores page 2 + rolls and
    // repaints, as a roll would.
    const QList<QDrag *> drags = Velmar::Testing::pressAndMove(roller.get(), start, end, [&] {
        if (rolls == 0)
            return;
        Settings::setPageIndex(collectionA, 2 + rolls);
        paint(*roller);
    });
    if (expectedRow == 0) {
        QVERIFY2(drags.isEmpty(), "a press on no chip of the middle card, or one no longer shown, started a drag");
        return;
    }
    QCOMPARE(drags.size(), 1);
    QCOMPARE(Velmar::Testing::chipPayload(*drags.first()),
             databaseChip(Dnd::DragSourceCardRoller, collectionA, expectedRow));
}

void TestCardRollerWidget::releaseForgetsThePressPosition_data()
{
    QTest::addColumn<bool>("releaseFirst");

    QTest::newRow("still pressed") << false;
    QTest::newRow("released") << true;
}

// A release forgets the press: a left-button move after it, without a new
// press, starts no drag.
void TestCardRollerWidget::releaseForgetsThePressPosition()
{
    QFETCH(bool, releaseFirst);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    const QPoint start = chipCentre(*roller, 1, 1);
    sendMouse(roller.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Releasing ends the press; the later move has the left button held but follows no press.
    if (releaseFirst)
        sendMouse(roller.get(), QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    sendMouse(roller.get(), QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 1, 0),
              Qt::NoButton, Qt::LeftButton);
    sendMouse(roller.get(), QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);

    // Without the release, the move beyond the drag distance starts one drag.
    QCOMPARE(roller->findChildren<QDrag *>().size(), releaseFirst ? 0 : 1);
}

void TestCardRollerWidget::dragEnterAndMove_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("otherFormat");
    QTest::addColumn<bool>("accepted");

    // A plain colour from the colour trends source, without names.
    const QString plain = Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, QColor(1, 2, 3), QString(), QString());
    QTest::newRow("colour schemer") << databaseChip(Dnd::DragSourceColorSchemer, collectionA, 11) << false << true;
    QTest::newRow("My palette") << databaseChip(Dnd::DragSourceMyPalette, collectionA, 11) << false << true;
    QTest::newRow("colour trends") << plain << false << true;
    // The roller refuses chips dragged from itself.
    QTest::newRow("the roller itself") << databaseChip(Dnd::DragSourceCardRoller, collectionA, 11) << false << false;
    QTest::newRow("no source") << databaseChip(Dnd::DragSourceNone, collectionA, 11) << false << false;
    // A source number the roller does not know.
    QTest::newRow("unknown source") << databaseChip(7, collectionA, 11) << false << false;
    // A payload that does not parse.
    QTest::newRow("broken payload") << QStringLiteral("{ \"from\" : 2") << false << false;
    // A valid payload under text/plain; only the chip MIME type counts.
    QTest::newRow("another format") << plain << true << false;
}

void TestCardRollerWidget::dragEnterAndMove()
{
    QFETCH(QString, payload);
    QFETCH(bool, otherFormat);
    QFETCH(bool, accepted);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    QMimeData data;
    data.setData(otherFormat ? QStringLiteral("text/plain") : Dnd::mimeType(), payload.toUtf8());

    const QPoint onCard = chipCentre(*roller, 0, 0);
    // The session sends a leave when the case ends, also after an early return.
    DragSession session(roller.get());
    QDragEnterEvent enter(onCard, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    session.send(&enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted)
        QCOMPARE(enter.dropAction(), Qt::CopyAction);

    // A refused enter keeps the moves away from the roller altogether.
    QDragMoveEvent overCard(onCard, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    session.send(&overCard);
    QCOMPARE(overCard.isAccepted(), accepted);
    if (!accepted)
        return;
    QCOMPARE(overCard.dropAction(), Qt::CopyAction);

    // Above the cards, over a caption, nothing is taken.
    QDragMoveEvent overCaption(roller->captionRect(1).center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    session.send(&overCaption);
    QVERIFY2(!overCaption.isAccepted(), "a drag over the caption strip was accepted");
    // A refused move also reports IgnoreAction.
    QCOMPARE(overCaption.dropAction(), Qt::IgnoreAction);

    // Back over a card, between two chips, it is taken again.
    const QRect chip = roller->paintedChipRects(2).first();
    // The gap line below the right card's first chip lies inside the drop area, which the caption
    // strip does not.
    QDragMoveEvent overGap(QPoint(chip.center().x(), chip.bottom() + 1), Qt::CopyAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
    session.send(&overGap);
    QVERIFY2(overGap.isAccepted(), "a drag over a card's gap line was refused");
}

void TestCardRollerWidget::dropDatabaseChip_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<qint64>("rowId");
    QTest::addColumn<bool>("acceptSwitch");
    QTest::addColumn<QStringList>("expected");

    // Page 3 row 2 differs from the stored page 2, row 1 in both page and row, so both are
    // reported, page first.
    QTest::newRow("another page") << collectionA << rowIdA(3, 2) << true
                                  << QStringList {QStringLiteral("page 3"), QStringLiteral("row 2")};
    // Same page, row 3: only the row.
    QTest::newRow("another row of the current page") << collectionA << rowIdA(2, 3) << true
                                                     << QStringList {QStringLiteral("row 3")};
    // Row 1 is already stored: only the page.
    QTest::newRow("same row of another page") << collectionA << rowIdA(1, 1) << true
                                              << QStringList {QStringLiteral("page 1")};
    // Row 21 is the stored colour itself: nothing.
    QTest::newRow("the current colour") << collectionA << rowIdA(2, 1) << true << QStringList {};
    // B's stored page and row are the defaults, 1 and 1.
    QTest::newRow("another collection")
        << collectionB << rowIdB(2, 1) << true << QStringList {QStringLiteral("collection B"), QStringLiteral("page 2")};
    // Page 1 and row 2 differ from A's stored page and row as well.
    QTest::newRow("switch refused") << collectionB << rowIdB(1, 2) << false << QStringList {QStringLiteral("collection B")};
    // Read as a plain colour: opaque black, no names, no main widget.
    QTest::newRow("row that does not exist") << collectionA << qint64(999) << true << QStringList {};
}

void TestCardRollerWidget::dropDatabaseChip()
{
    QFETCH(QUuid, collection);
    QFETCH(qint64, rowId);
    QFETCH(bool, acceptSwitch);
    QFETCH(QStringList, expected);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    standIn.acceptCollectionSwitch = acceptSwitch;
    QSignalSpy collections(roller.get(), &CardRollerWidget::collectionSelectedInteractively);
    QSignalSpy pages(roller.get(), &CardRollerWidget::pageChangedInteractively);
    QSignalSpy rows(roller.get(), &CardRollerWidget::rowChangedInteractively);

    const auto data = chipData(databaseChip(Dnd::DragSourceMyPalette, collection, rowId));
    // Dropped on the middle card's first chip; the payload, not the chip under the drop, decides
    // the row.
    QVERIFY2(drop(roller.get(), data.get(), chipCentre(*roller, 1, 0)), "the drop was not taken");

    QCOMPARE(standIn.log, expected);
    const bool switches = expected.value(0).startsWith(QLatin1String("collection"));
    QCOMPARE(collections.count(), switches ? 1 : 0);
    if (switches)
        QCOMPARE(collections.first().first().toUuid(), collection);
    // Every signal has its log entry and every entry its signal.
    QCOMPARE(pages.count() + rows.count() + collections.count(), expected.size());
}

void TestCardRollerWidget::dropPlainColour_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<QStringList>("expected");

    const QColor unmatched(1, 2, 3);
    // The first name, read as a row code, selects page 3 row 2.
    QTest::newRow("first name is a code") << unmatched << QStringLiteral("A-3-2") << QString()
                                          << QStringList {QStringLiteral("page 3"), QStringLiteral("row 2")};
    // "a-1-3" matches the code A-1-3.
    QTest::newRow("code ignores case") << unmatched << QStringLiteral("a-1-3") << QStringLiteral("x")
                                       << QStringList {QStringLiteral("page 1"), QStringLiteral("row 3")};
    // A-2-4 is on the current page: only the row.
    QTest::newRow("second name is a code") << unmatched << QStringLiteral("Sunset") << QStringLiteral("A-2-4")
                                           << QStringList {QStringLiteral("row 4")};
    // The colour and name2 both point at A-3-1, but name1, A-1-2, decides.
    QTest::newRow("first name wins") << colorsA.at(2).at(0) << QStringLiteral("A-1-2") << QStringLiteral("A-3-1")
                                     << QStringList {QStringLiteral("page 1"), QStringLiteral("row 2")};
    // (50, 100, 200) is exactly A's page 3 row 2.
    QTest::newRow("exact colour") << colorsA.at(2).at(1) << QStringLiteral("Sunset") << QStringLiteral("Dawn")
                                  << QStringList {QStringLiteral("page 3"), QStringLiteral("row 2")};
    // (90, 5, 60) is B's page 1 row 2; B's stored page is its default 1, so after the switch only
    // the row is reported.
    QTest::newRow("colour of another collection")
        << colorsB.at(0).at(1) << QStringLiteral("Sunset") << QString()
        << QStringList {QStringLiteral("collection B"), QStringLiteral("row 2")};
    // (51, 100, 200) matches no row exactly, and no nearest match is made without a main widget.
    QTest::newRow("one component off") << QColor(colorsA.at(2).at(1).red() + 1, 100, 200) << QStringLiteral("Sunset")
                                       << QString() << QStringList {};
}

// Colour-trend chips: code by either name, then the exact colour; without
// a main widget there is no nearest match.
void TestCardRollerWidget::dropPlainColour()
{
    QFETCH(QColor, color);
    QFETCH(QString, name1);
    QFETCH(QString, name2);
    QFETCH(QStringList, expected);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    QSignalSpy rows(roller.get(), &CardRollerWidget::rowChangedInteractively);

    const auto data = chipData(Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, color, name1, name2));
    // Dropped on the right card's first chip.
    QVERIFY2(drop(roller.get(), data.get(), chipCentre(*roller, 2, 0)), "the drop was not taken");

    QCOMPARE(standIn.log, expected);
    const bool selects = !expected.isEmpty() && expected.last().startsWith(QLatin1String("row"));
    QCOMPARE(rows.count(), selects ? 1 : 0);
}

void TestCardRollerWidget::dropNearestColour_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("threshold"); // "equal": the difference itself
    QTest::addColumn<bool>("withMainWidget");
    QTest::addColumn<bool>("indexFilled");
    QTest::addColumn<int>("filesWithSameId"); // other files holding a collection with A's database id
    QTest::addColumn<QStringList>("expected");

    // Near A's page 3 row 1, (200, 100, 50).
    const QColor near(202, 101, 50);
    // The near colour (202, 101, 50) is compared with A's page 3 row 1, (200, 100, 50); its
    // difference must lie strictly between 0.1 and 2.5, as the case checks.
    const QStringList page3row1 {QStringLiteral("page 3"), QStringLiteral("row 1")};
    // The first threshold, 2.5, exceeds the difference, so page 3 row 1 is chosen.
    QTest::newRow("below the first threshold") << near << QStringLiteral("2.5,0.1") << true << true << 0 << page3row1;
    // A first threshold of 0.1 is below the difference; the later 20 plays no part.
    QTest::newRow("only the first threshold counts") << near << QStringLiteral("0.1,20") << true << true << 0
                                                     << QStringList {};
    // A difference equal to the threshold is not a match.
    QTest::newRow("equal to the threshold") << near << QStringLiteral("equal") << true << true << 0 << QStringList {};
    QTest::newRow("default threshold 0.05") << near << QString() << true << true << 0 << QStringList {};
    QTest::newRow("no main widget") << near << QStringLiteral("2.5") << false << true << 0 << QStringList {};
    QTest::newRow("main widget with an empty index") << near << QStringLiteral("2.5") << true << false << 0
                                                     << QStringList {};
    // (0, 255, 255) is far from every row.
    QTest::newRow("far from every row") << QColor(0, 255, 255) << QStringLiteral("2.5") << true << true << 0
                                        << QStringList {};
    // Database ids repeat across files: the nearest row is still A's.
    QTest::newRow("same id in other files") << near << QStringLiteral("2.5") << true << true << 5 << page3row1;
}

void TestCardRollerWidget::dropNearestColour()
{
    QFETCH(QColor, color);
    QFETCH(QString, threshold);
    QFETCH(bool, withMainWidget);
    QFETCH(bool, indexFilled);
    QFETCH(int, filesWithSameId);
    QFETCH(QStringList, expected);

    // Collections with A's database id 1 but new UUIDs in other files; the match must still point
    // at A.
    for (int i = 0; i < filesWithSameId; ++i) {
        CollectionFileBuilder other(m_folder->filePath(QStringLiteral("other-%1.db").arg(i)));
        other.addCollection(idA, QUuid::createUuid(), QStringLiteral("Other %1").arg(i), 10 + i);
        other.enableCollection(idA);
        QVERIFY2(other.finish(), qPrintable(other.lastError()));
    }
    const double difference =
        Velmar::ColorLab::fromColor(color).deltaE2000(Velmar::ColorLab::fromColor(colorsA.at(2).at(0)));
    FixtureOptions options;
    // 17 significant digits write the double so that it reads back equal, as the QCOMPARE below
    // checks.
    options.deltaIntervals = threshold == QLatin1String("equal") ? QString::number(difference, 'g', 17) : threshold;
    QVERIFY(writeFixture(options));
    // Stored row 2 differs from the matched row 1, so a match reports both page and row.
    Settings::setRowIndex(collectionA, 2);
    if (threshold == QLatin1String("equal"))
        QCOMPARE(Velmar::CollectionSettings::cie2000DeltaIntervals(collectionA).first(), difference);
    // Skipped for the far colour, whose difference is large.
    if (color.green() != 255) {
        QVERIFY2(difference > 0.1 && difference < 2.5,
                 qPrintable(QStringLiteral("difference %1 does not fit the thresholds").arg(difference)));
    }

    std::unique_ptr<Velmar::MainWidget> mainWidget;
    if (withMainWidget) {
        mainWidget = std::make_unique<Velmar::MainWidget>(&Velmar::mainWidgetInstance);
        // An index reloaded for no collection comes out empty, which the next line checks.
        if (!indexFilled)
            mainWidget->reloadLabIndex(QUuid());
        QCOMPARE(mainWidget->labIndex().isEmpty(), !indexFilled);
    }
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());

    const auto data = chipData(Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, color,
                                                   QStringLiteral("Trend"), QStringLiteral("Trend 2")));
    // Dropped on the middle card's second chip; only a match moves the page and row.
    QVERIFY2(drop(roller.get(), data.get(), chipCentre(*roller, 1, 1)), "the drop was not taken");
    QCOMPARE(standIn.log, expected);
}

void TestCardRollerWidget::keysMoveTheCurrentChip_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("singlePage");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("chip");
    QTest::addColumn<QStringList>("log");

    // Page 2 shows four chips, page 1 three, page 3 two; row 1 is selected.
    const QStringList none;
    // Page 2 shows four chips, page 1 three and page 3 two; row 1 is selected, so the current chip
    // starts at 0.
    QTest::newRow("starts at the selected row") << QList<int> {} << false << 2 << 0 << none;
    QTest::newRow("Down") << QList<int> {Qt::Key_Down} << false << 2 << 1 << none;
    QTest::newRow("Down, Down, Up") << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << false << 2 << 1 << none;
    QTest::newRow("End") << QList<int> {Qt::Key_End} << false << 2 << 3 << none;
    QTest::newRow("End, Home") << QList<int> {Qt::Key_End, Qt::Key_Home} << false << 2 << 0 << none;
    // End reaches chip 3; Down then rolls forward and lands on page 3's chip 0.
    QTest::newRow("Down past the last chip rolls forward")
        << QList<int> {Qt::Key_End, Qt::Key_Down} << false << 3 << 0 << QStringList {QStringLiteral("roll 0")};
    QTest::newRow("Up past the first chip rolls backward")
        << QList<int> {Qt::Key_Up} << false << 1 << 2 << QStringList {QStringLiteral("roll 1")};
    QTest::newRow("Right rolls forward, same place")
        << QList<int> {Qt::Key_Down, Qt::Key_Right} << false << 3 << 1 << QStringList {QStringLiteral("roll 0")};
    QTest::newRow("Left rolls backward, onto the last chip there")
        << QList<int> {Qt::Key_End, Qt::Key_Left} << false << 1 << 2 << QStringList {QStringLiteral("roll 1")};
    QTest::newRow("Page Down") << QList<int> {Qt::Key_PageDown} << false << 3 << 0
                               << QStringList {QStringLiteral("roll 0")};
    QTest::newRow("Page Up") << QList<int> {Qt::Key_PageUp} << false << 1 << 0 << QStringList {QStringLiteral("roll 1")};
    // Chip 1 is row 2, not the stored row 1, so it is chosen.
    QTest::newRow("Return chooses as a click") << QList<int> {Qt::Key_Down, Qt::Key_Return} << false << 2 << 1
                                               << QStringList {QStringLiteral("row 2")};
    // Enter from the keypad chooses the last chip, row 4.
    QTest::newRow("Enter chooses") << QList<int> {Qt::Key_End, Qt::Key_Enter} << false << 2 << 3
                                   << QStringList {QStringLiteral("row 4")};
    QTest::newRow("Space chooses") << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space} << false << 2 << 2
                                   << QStringList {QStringLiteral("row 3")};
    // Chip 0 is row 1, already stored: nothing.
    QTest::newRow("Return on the selected chip") << QList<int> {Qt::Key_Return} << false << 2 << 0 << none;
    // Up rolls to page 1, chip 2; Return then reports row 3.
    QTest::newRow("roll, then choose") << QList<int> {Qt::Key_Up, Qt::Key_Return} << false << 1 << 2
                                       << QStringList {QStringLiteral("roll 1"), QStringLiteral("row 3")};
    // Nothing to roll to: the roll changes nothing, the chip stays.
    QTest::newRow("single card, Down at the end stays")
        << QList<int> {Qt::Key_End, Qt::Key_Down} << true << 2 << 3 << QStringList {QStringLiteral("roll 0")};
    // With no neighbour the roll is logged, the page stays 2 and the chip stays at 0.
    QTest::newRow("single card, Up at the top stays")
        << QList<int> {Qt::Key_Up} << true << 2 << 0 << QStringList {QStringLiteral("roll 1")};
}

// Keys alone: the current chip moves, rolls at the ends as a wheel notch
// does, and Return or Space chooses it as a click does.
void TestCardRollerWidget::keysMoveTheCurrentChip()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, singlePage);
    QFETCH(int, page);
    QFETCH(int, chip);
    QFETCH(QStringList, log);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    standIn.rollPages = !singlePage;
    for (int key : std::as_const(keys))
        QTest::keyClick(roller.get(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(standIn.log, log);
    QCOMPARE(Settings::pageIndex(collectionA), page);
    QCOMPARE(roller->currentChip(), chip);
}

// The focus mark sits on the current chip, and goes with it; none before
// the keyboard moved the focus.
void TestCardRollerWidget::focusMarkOnTheCurrentChip()
{
    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    roller->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(roller.get()));
    roller->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(roller->hasFocus());

    const auto marked = [this, &roller](int chip) {
        const QImage image = paint(*roller);
        // The mark is probed two pixels inside the chip's edges, at the midpoint of each side.
        const QRect line = roller->paintedChipRects(1).value(chip).adjusted(2, 2, -2, -2);
        const QPoint middle = line.center();
        for (const QPoint &probe : {QPoint(line.left(), middle.y()), QPoint(line.right(), middle.y()),
                                    QPoint(middle.x(), line.top()), QPoint(middle.x(), line.bottom())}) {
            if (!Velmar::Testing::isMarkBlue(image.pixelColor(probe)))
                return false;
        }
        return true;
    };
    QVERIFY2(!marked(0), "marked before the keyboard moved the focus");
    // Qt sets this attribute when the user moves the focus by keyboard; set here, the mark must
    // appear on the current chip.
    roller->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    QVERIFY2(marked(0), "the selected row's chip is not marked");
    QTest::keyClick(roller.get(), Qt::Key_Down);
    QVERIFY2(marked(1), "the mark did not follow Down");
    QVERIFY2(!marked(0), "the mark stayed on the chip left");
    // After a roll, on the next card's first chip.
    QTest::keyClick(roller.get(), Qt::Key_End);
    // End then Down rolls to page 3.
    QTest::keyClick(roller.get(), Qt::Key_Down);
    QCOMPARE(Settings::pageIndex(collectionA), 3);
    QVERIFY2(marked(0), "the first chip of the next card is not marked");
}

void TestCardRollerWidget::firstKeyShowsTheMark_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chip");
    QTest::newRow("down") << int(Qt::Key_Down) << 1;
    QTest::newRow("end") << int(Qt::Key_End) << -1;
}

// At the picker's opening the cards have the focus without a Tab: the first
// key that moves the current chip shows where it went.
void TestCardRollerWidget::firstKeyShowsTheMark()
{
    QFETCH(int, key);
    QFETCH(int, chip);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    roller->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(roller.get()));
    // ActiveWindowFocusReason gives the focus without the keyboard attribute, which the check
    // below confirms.
    roller->setFocus(Qt::ActiveWindowFocusReason);
    QTRY_VERIFY(roller->hasFocus());
    QVERIFY(!roller->window()->testAttribute(Qt::WA_KeyboardFocusChange));

    QTest::keyClick(roller.get(), Qt::Key(key));
    // End's −1 stands for the middle card's last chip, 3 on page 2.
    const int expected = chip < 0 ? int(roller->paintedChipRects(1).size()) - 1 : chip;
    QCOMPARE(roller->currentChip(), expected);
    const QImage image = paint(*roller);
    const QRect line = roller->paintedChipRects(1).value(expected).adjusted(2, 2, -2, -2);
    QVERIFY2(Velmar::Testing::isMarkBlue(image.pixelColor(QPoint(line.left(), line.center().y()))),
             "the chip the key moved to is not marked");
}

void TestCardRollerWidget::insertAsksForMyPalette_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    // Insert alone, keypad + and shifted + each ask once.
    QTest::newRow("Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("+ of the keypad") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("shifted +") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

// The current chip's row goes out for My palette; nothing is chosen.
void TestCardRollerWidget::insertAsksForMyPalette()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    QSignalSpy wanted(roller.get(), &CardRollerWidget::colorForMyPaletteRequested);
    // Two Downs move the current chip from 0 to 2, row 3, id 23.
    QTest::keyClick(roller.get(), Qt::Key_Down);
    QTest::keyClick(roller.get(), Qt::Key_Down);
    QTest::keyClick(roller.get(), Qt::Key(key), modifiers);
    QCOMPARE(wanted.count(), 1);
    const auto row = wanted.at(0).at(0).value<DB::ColorEntry>();
    QCOMPARE(row.id, rowIdA(2, 3));
    QCOMPARE(row.code(), QStringLiteral("A-2-3"));
    // Asking for My palette chooses nothing, so the log stays empty.
    QVERIFY2(standIn.log.isEmpty(), qPrintable(standIn.log.join(QStringLiteral(", "))));
}

// The keyboard goes on from a chip the mouse chose.
void TestCardRollerWidget::clickMovesTheCurrentChip()
{
    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    QTest::mouseClick(roller.get(), Qt::LeftButton, Qt::NoModifier, chipCentre(*roller, 1, 2));
    // The click on chip 2 makes it current.
    QCOMPARE(roller->currentChip(), 2);
    // A chip of the right card: rolled, and the same place there.
    QTest::mouseClick(roller.get(), Qt::LeftButton, Qt::NoModifier, chipCentre(*roller, 2, 1));
    // A click on the right card's chip 1 rolls to page 3 and keeps chip 1 current there.
    QCOMPARE(Settings::pageIndex(collectionA), 3);
    QCOMPARE(roller->currentChip(), 1);
    QTest::keyClick(roller.get(), Qt::Key_Up);
    QCOMPARE(roller->currentChip(), 0);
}

// A screen reader finds the middle card's chips, each named as spoken,
// the selected one so marked, and presses one as a click.
void TestCardRollerWidget::chipsForScreenReaders()
{
    QVERIFY(writeFixture());
    auto roller = newRoller();
    MainWidgetStandIn standIn(roller.get());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(roller.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Colour cards"));
    // One child per chip of the middle card's four rows.
    QCOMPARE(iface->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface *chip = iface->child(i);
        QVERIFY(chip);
        DB::ColorEntry row;
        QCOMPARE(int(DB::getRowById(collectionA, rowIdA(2, i + 1), row)), int(DB::ResultOk));
        QCOMPARE(chip->text(QAccessible::Name), Velmar::spokenColorName(row));
        QCOMPARE(chip->role(), QAccessible::ListItem);
        // Stored row 1 makes only the first chip selected.
        QCOMPARE(bool(chip->state().selected), i == 0);
        // Chip rectangles are given in global coordinates.
        QCOMPARE(chip->rect(), QRect(roller->mapToGlobal(roller->paintedChipRects(1).at(i).topLeft()),
                                     roller->paintedChipRects(1).at(i).size()));
    }
    // Pressing chip 2 acts as a click: row 3 is chosen and chip 2 becomes current.
    iface->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(standIn.log, QStringList {QStringLiteral("row 3")});
    QCOMPARE(roller->currentChip(), 2);
    // After a roll the children are the new card's.
    QTest::keyClick(roller.get(), Qt::Key_PageDown);
    // Page 3 has two rows, so the roll leaves two children.
    QCOMPARE(iface->childCount(), 2);
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("A-3-1"));
}

// Creates the application object the widget cases need and runs every private slot as a case, with
// init and cleanup around each.
QTEST_MAIN(TestCardRollerWidget)
#include "tst_cardrollerwidget.moc"
