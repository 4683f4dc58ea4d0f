/*
 * Drives the picker's main widget through its slots, its children's signals and mouse, wheel,
 * keyboard and drag-and-drop input, then checks what each action stored in the per-collection
 * settings and what the widgets show. Each case starts from Environment's sample files through
 * startCase, or from the Plain and Dusk files written into a temporary folder, and builds a fresh
 * MainWidget over them. The Stored snapshot reads all eight stored navigation values of one
 * collection, so a case can compare before and after in one go. findPage, rollsForward and
 * middleChipColor read the database and the painted roller to work out what should be on screen.
 * cleanup ends the case and drops the temporary folder after every test function.
 */
#include "PickerSuiteSupport.h"

#include "CollectionFileBuilder.h"
#include "DropDelivery.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "util/ColorChipDnd.h"
#include "util/ColorLab.h"
#include "util/ThemeLookups.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/CollectionSelectWidget.h"
#include "widgets/ColorSchemerSintaraWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/MoodSelectWidget.h"
#include "widgets/SearchWidget.h"
#include "widgets/TabBarWidget.h"
#include "widgets/TaskButton.h"

#include "widgets/SelectNearestColorDialog.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <functional>

using Velmar::MainWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using namespace PickerSuite;
namespace DB = Velmar::DB;
namespace Dnd = Velmar::ColorChipDnd;
namespace Settings = Velmar::Settings;

// The names the widgets' signatures use.
using Velmar::Direction;
using Velmar::Mood;
using Velmar::SchemeKind;
using Velmar::TabBarPage;

using Velmar::Testing::deliverDrop;

namespace {

// Identity of the Plain collection that writePlainCollection builds; startCaseOn treats it, like
// Dusk, as a collection it must write itself instead of taking it from the samples.
const QUuid plainCollection(QStringLiteral("{0d15ea5e-0000-4000-8000-000000000002}"));
// Two cards of each mood but neutral, and exterior ones of fresh and calm.
const QUuid duskCollection(QStringLiteral("{0d15ea5e-0000-4000-8000-000000000003}"));
// Used as the global collection's identity: collectionSwitchRefused expects a switch to it to be
// refused, and capsureItemOfARefusedCollectionMovesNothing reads its page from the file that
// writePlainCollection writes.
const QUuid globalCollection(QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"));

// The navigation state of one collection as stored.
struct Stored
{
    // The fields are listed in the same order as the Settings reads in of(), which fills them by
    // aggregate initialisation, so a new field must go in at the same place in both.
    int segment = 0;
    int mood = 0;
    bool exterior = false;
    bool mto = false;
    int page = 0;
    int row = 0;
    int tab = 0;
    int scheme = 0;

    // Reads the collection's current stored values into plain ints and bools; later changes are
    // not tracked, so a case calls it again after an action to get a fresh snapshot.
    static Stored of(const QUuid &c)
    {
        return {Settings::segmentIndex(c), Settings::moodFilter(c), Settings::exteriorColors(c), Settings::showMto(c),
                Settings::pageIndex(c),    Settings::rowIndex(c),   Settings::tabPageIndex(c),  Settings::schemeKind(c)};
    }
    // Field-by-field equality over all eight values; the cases that assert an action moved nothing
    // rely on it.
    bool operator==(const Stored &o) const
    {
        return segment == o.segment && mood == o.mood && exterior == o.exterior && mto == o.mto && page == o.page
            && row == o.row && tab == o.tab && scheme == o.scheme;
    }
    // Puts all eight values on one line for QVERIFY2 messages, so a failed check that nothing
    // moved shows which value changed.
    QString text() const
    {
        return QStringLiteral("segment %1 mood %2 exterior %3 mto %4 page %5 row %6 tab %7 scheme %8")
            .arg(segment)
            .arg(mood)
            .arg(exterior)
            .arg(mto)
            .arg(page)
            .arg(row)
            .arg(tab)
            .arg(scheme);
    }
};

// The first page of the collection that satisfies the predicate, by index.
DB::ColorPage findPage(const QUuid &collection, const std::function<bool(const DB::ColorPage &)> &predicate)
{
    // Page indexes start at 1 and are read in order until a read fails; the bound of 1000 stops
    // the loop if reads never fail.
    for (int index = 1; index < 1000; ++index) {
        DB::ColorPage page;
        if (DB::getPageByIndex(collection, index, page) != DB::ResultOk)
            break;
        if (predicate(page))
            return page;
    }
    // No page matched: a default-constructed page, which callers recognise by checking pageIndex
    // above 0 or the size of rows.
    return DB::ColorPage();
}

// Calls a slot or invokable of the widget by name, synchronously because of DirectConnection, so
// its effects are visible on return. The result is false when no method with that name and those
// argument types exists, and the cases wrap it in QVERIFY.
template <typename... Args>
bool callSlot(MainWidget &widget, const char *slot, Args... args)
{
    return QMetaObject::invokeMethod(&widget, slot, Qt::DirectConnection, args...);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Counts from the moment the filter is installed; callers install it only after the first
    // paints have passed, so only later repaints count.
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // UpdateRequest is counted as well, so a repaint that was only scheduled also registers.
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            ++paints;
        // The event is never consumed, so the watched widget paints as usual.
        return false;
    }
};

// RGB of a stored row; compared through rgb() with pixels grabbed from the roller, so alpha plays
// no part.
QColor rowColor(const DB::ColorEntry &row)
{
    return QColor(row.red, row.green, row.blue);
}

QColor middleChipColor(Velmar::CardRollerWidget *roller, int chip)
{
    // Paints the roller into an image and reads the pixel at the centre of one chip on card 1,
    // which the tests use as the middle card; a chip number past the painted ones gives an invalid
    // QColor instead of reading past the end of the list.
    const QImage image = roller->grab().toImage();
    const QVector<QRect> chips = roller->paintedChipRects(1);
    if (chip >= chips.size())
        return QColor();
    return image.pixelColor(chips.at(chip).center());
}

// All three channels 230 or more count as white, so near-white pixels around the wheel's needle
// pass as well.
bool isWhite(const QColor &color)
{
    return color.red() >= 230 && color.green() >= 230 && color.blue() >= 230;
}

// Stores the first page of the segment as the collection's place.
bool startOnSegment(const QUuid &collection, int segment)
{
    DB::ColorPage first;
    // Asks for the first page of the segment under the collection's stored mood and exterior
    // filters, so the place stored is one the widget could reach itself.
    if (DB::getFirstPageOfSegment(collection, segment, Settings::moodFilter(collection),
                                  Settings::exteriorColors(collection), first)
        != DB::ResultOk)
        return false;
    // Segment and page come from the page found, not from the argument, so the two stored values
    // always agree with each other.
    Settings::setSegmentIndex(collection, first.segment);
    Settings::setPageIndex(collection, first.pageIndex);
    Settings::setRowIndex(collection, 1);
    // True only when the page found lies in the requested segment; asking for segment 1 and
    // getting a segment 2 page still stores that page but returns false, which the caller's
    // QVERIFY catches.
    return first.segment == segment;
}

// Empty when a wheel turn over the cards moves on to another card that
// the filters keep and the roller shows it; else what went wrong.
QString rollsForward(MainWidget &widget, const QUuid &c)
{
    // Empty means success: page changed, page readable, page kept by the current filters and
    // painted in the roller; each failure returns a message for QVERIFY2.
    Velmar::CardRollerWidget *roller = widget.cardRollerWidget();
    const int before = Settings::pageIndex(c);
    // The wheel event is aimed at the centre of card 1, so it lands on the cards and not beside
    // them.
    const QPoint at = roller->cardRect(1).center();
    // A vertical angle of -120 is one notch towards the user, which rollsThroughTheCards_data
    // pairs with a forward roll.
    QWheelEvent wheel(QPointF(at), QPointF(roller->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers synchronously, so the stored page index can be read right after it.
    QApplication::sendEvent(roller, &wheel);
    const int after = Settings::pageIndex(c);
    if (after == before)
        return QStringLiteral("the cards did not roll on from page %1").arg(before);
    DB::ColorPage page;
    if (DB::getPageByIndex(c, after, page) != DB::ResultOk || page.rows.isEmpty())
        return QStringLiteral("page %1 cannot be read").arg(after);
    const int mood = Settings::moodFilter(c);
    // Mirrors the mood filter: with all moods, off-white and neutral cards are skipped, otherwise
    // only the chosen mood passes, and with exterior colours on the page must be exterior too. For
    // example, an off-white page under all moods fails, though no single mood is chosen.
    const bool kept = (mood == Velmar::AllMoods ? page.mood != Velmar::OffWhite && page.mood != Velmar::Neutral
                                                : page.mood == mood)
        && (!Settings::exteriorColors(c) || page.exterior);
    if (!kept)
        return QStringLiteral("page %1 of mood %2 does not pass the filter").arg(after).arg(page.mood);
    // The first chip of the middle card must have the first row's colour, which proves the roller
    // repainted on the new page and did not only store it.
    if (middleChipColor(roller, 0).rgb() != rowColor(page.rows.first()).rgb())
        return QStringLiteral("page %1 is not shown").arg(after);
    return QString();
}

} // namespace

using Velmar::CardRollerWidget;

// Each private slot is a Qt Test function and each _data slot supplies rows for the function of
// the same name; QTest runs them in declaration order.
class TestMainWidgetNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void everyConnectionIsMade();
    void childSignalsReachTheSlots_data();
    void childSignalsReachTheSlots();

    void collectionSwitch_data();
    void collectionSwitch();
    void collectionSwitchRefused_data();
    void collectionSwitchRefused();
    void everyFollowerHearsTheSwitch();
    void navigationIsKeptPerCollection();
    void themeStepStoresDefaults_data();
    void themeStepStoresDefaults();

    void wheelSegment();
    void filters_data();
    void filters();
    void rollsThroughTheCards_data();
    void rollsThroughTheCards();
    void rollOnASinglePageChangesNothing();
    void everyMoodChoiceRolls_data();
    void everyMoodChoiceRolls();
    void storedMoodWithoutCards_data();
    void storedMoodWithoutCards();
    void chipClicks();
    void search_data();
    void search();
    void tabPages_data();
    void tabPages();
    void tabPageKeys_data();
    void tabPageKeys();
    void schemeKinds();

    void nearestColor_data();
    void nearestColor();
    void nearestColorAsksAmongSeveral_data();
    void nearestColorAsksAmongSeveral();
    void nearestColorMatchesTheSearchOverTheStore();

    void jumpTakesTheWheelAlong_data();
    void jumpTakesTheWheelAlong();
    void capsureItemInAnotherCollection();
    void capsureItemOfARefusedCollectionMovesNothing();

    // Keys that reach across the picker.
    void returnInTheCollectionListKeepsTheFocus();
    void escapeInTheSearchKeepsTheTabOrder_data();
    void escapeInTheSearchKeepsTheTabOrder();
    void noPushButtonIsADefault();
    void insertOnASintaraChipFillsMyPalette();
    void insertThenCtrlReturnUsesTheColour_data();
    void insertThenCtrlReturnUsesTheColour();

private:
    // Writes Plain with the given number of rows into a new temporary folder and makes it the last
    // used collection.
    bool writePlainCollection(int rows);
    // Plain with three rows and Dusk beside it, Dusk the last used one.
    bool writeDuskCollection();
    // Starts a case on a sample collection, or on Dusk or Plain.
    bool startCaseOn(const QUuid &collection);

    // Holds the sample files and per-case state; startCase begins a case and endCase in cleanup
    // closes it.
    Environment env;
    // Temporary folder for plain.db and dusk.db; it is created by writePlainCollection, must
    // outlive every MainWidget that reads those files, and is released in cleanup.
    std::unique_ptr<Velmar::Testing::DatabaseFolder> m_plainFolder;
};

// The sample files are written once for the whole run; each test function then starts its own case
// over them.
void TestMainWidgetNavigation::initTestCase()
{
    QVERIFY(env.writeSamples());
}

// Runs after every test function, failed ones included, so the next function never sees this one's
// case or folder.
void TestMainWidgetNavigation::cleanup()
{
    env.endCase();
    m_plainFolder.reset();
}

// Collection "Plain" with one page of the given rows, reds 40, 80, ..., and
// a page of the global collection in the same file.
bool TestMainWidgetNavigation::writePlainCollection(int rows)
{
    // Each call makes a new folder and releases the previous one through the unique_ptr, so
    // calling it again, as writeDuskCollection does, starts from fresh files.
    m_plainFolder = std::make_unique<Velmar::Testing::DatabaseFolder>();
    CollectionFileBuilder file(m_plainFolder->filePath(QStringLiteral("plain.db")));
    // The global collection is put into the same file, which lets
    // capsureItemOfARefusedCollectionMovesNothing find a global page next to Plain.
    file.addGlobalCollection();
    file.addCollection(1, plainCollection, QStringLiteral("Plain"), 1);
    file.enableCollection(1);
    file.addSetting(1, QStringLiteral("card.type"), QStringLiteral("normal"));
    // Plain's only page; its rows follow, with row indexes counted from 1.
    const qint64 page = file.addPage(1, Velmar::Testing::makePage(1, 4));
    // Reds step by 40 from 40, with green and blue 20: three rows give 40, 80 and 120, which
    // nearestColor_data relies on. Zero rows leave the page empty.
    for (int i = 0; i < rows; ++i) {
        CollectionFileBuilder::Row row;
        row.pageId = page;
        row.rowIndex = i + 1;
        row.code = QStringLiteral("P-%1").arg(i + 1);
        row.red = 40 * (i + 1);
        row.green = 20;
        row.blue = 20;
        // Lab values are derived from the same RGB and stored with each row, so searches by Lab
        // and by RGB find the same row.
        const Velmar::ColorLab lab = Velmar::ColorLab::fromColor(QColor(row.red, row.green, row.blue));
        row.L = lab.L;
        row.a = lab.a;
        row.b = lab.b;
        file.addRow(row);
    }
    // The global page gets one row, code G-2 at row index 2, with no colour set here;
    // capsureItemOfARefusedCollectionMovesNothing expects this page in segment 9.
    const qint64 globalPage = file.addPage(0, Velmar::Testing::makePage(1, 9));
    CollectionFileBuilder::Row globalRow;
    globalRow.pageId = globalPage;
    globalRow.rowIndex = 2;
    globalRow.code = QStringLiteral("G-2");
    file.addRow(globalRow);
    // Plain becomes the last used collection only after the file is finished, so a failed write
    // leaves that setting as it was.
    if (!Velmar::Testing::finishFixture(file))
        return false;
    Settings::setLastUsedCollection(plainCollection);
    return true;
}

bool TestMainWidgetNavigation::writeDuskCollection()
{
    // Dusk's file goes into Plain's folder, so Plain is written first with three rows.
    if (!writePlainCollection(3))
        return false;
    CollectionFileBuilder file(m_plainFolder->filePath(QStringLiteral("dusk.db")));
    file.addCollection(1, duskCollection, QStringLiteral("Dusk"), 2);
    file.enableCollection(1);
    file.addSetting(1, QStringLiteral("card.type"), QStringLiteral("normal"));
    // Turns on the exterior filter for Dusk, which the exterior rows of everyMoodChoiceRolls_data
    // and storedMoodWithoutCards_data depend on.
    file.addSetting(1, QStringLiteral("has.exterior.filter"), 1);
    int pageIndex = 0;
    // Moods from Fresh up to but not including Neutral get cards, so Dusk has no neutral card.
    for (int mood = Velmar::Fresh; mood < Velmar::Neutral; ++mood) {
        const bool exteriorToo = mood == Velmar::Fresh || mood == Velmar::Calm;
        // Fresh and Calm get four cards, the others two; cards 2 and 3 are marked exterior, so
        // only Fresh and Calm have exterior cards.
        for (int card = 0; card < (exteriorToo ? 4 : 2); ++card) {
            // Page indexes run on across the moods from 1: Fresh takes 1 to 4 and the next mood
            // starts at 5.
            ++pageIndex;
            const qint64 page = file.addPage(1, Velmar::Testing::makePage(pageIndex, 1, mood, card >= 2));
            CollectionFileBuilder::Row row;
            row.pageId = page;
            row.rowIndex = 1;
            row.code = QStringLiteral("D-%1").arg(pageIndex);
            row.mood = mood;
            // A colour of its own per card, so that the card shown tells.
            row.red = 10 * pageIndex;
            // For page 3 the row is (30, 170, 90); red and green change with every page, so no two
            // cards share a colour.
            row.green = 200 - 10 * pageIndex;
            row.blue = 90;
            const Velmar::ColorLab lab = Velmar::ColorLab::fromColor(QColor(row.red, row.green, row.blue));
            row.L = lab.L;
            row.a = lab.a;
            row.b = lab.b;
            file.addRow(row);
        }
    }
    if (!Velmar::Testing::finishFixture(file))
        return false;
    Settings::setLastUsedCollection(duskCollection);
    return true;
}

bool TestMainWidgetNavigation::startCaseOn(const QUuid &collection)
{
    // Sample collections come straight from the environment.
    if (collection != duskCollection && collection != plainCollection)
        return env.startCase(collection);
    // Dusk and Plain ride on an Interiors case; writeDuskCollection writes both files and leaves
    // Dusk last used.
    if (!env.startCase(interiors()) || !writeDuskCollection())
        return false;
    // Then the requested one of the two becomes last used, so the widget opens on it.
    Settings::setLastUsedCollection(collection);
    return true;
}

// A signature that a child spells differently leaves a connection unmade,
// which Qt reports as a warning.
void TestMainWidgetNavigation::everyConnectionIsMade()
{
    QVERIFY(env.startCase(interiors()));
    // The log is opened before the widget is built, so it captures warnings from the constructor's
    // connect calls.
    Velmar::Testing::MessageLog log;
    MainWidget widget(&Velmar::mainWidgetInstance);
    const QStringList lines = log.lines();
    // Any message that mentions QObject:: fails the case, with the message itself as the failure
    // text.
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QStringLiteral("QObject::")), qPrintable(line));
}

void TestMainWidgetNavigation::childSignalsReachTheSlots_data()
{
    // Each row's number indexes the cases array in childSignalsReachTheSlots, so the order here
    // must match that array entry by entry.
    QTest::addColumn<int>("signal");

    QTest::newRow("wheel: segment") << 0;
    QTest::newRow("mood filter: mood") << 1;
    QTest::newRow("mood filter: exterior") << 2;
    QTest::newRow("mood filter: MTO") << 3;
    QTest::newRow("card roller: roll") << 4;
    QTest::newRow("search field: roll") << 5;
    QTest::newRow("search field: phrase") << 6;
    QTest::newRow("tab bar: page") << 7;
    QTest::newRow("schemer: kind") << 8;
    QTest::newRow("schemer: neutral sub-kind") << 9;
    QTest::newRow("selector: collection") << 10;
    QTest::newRow("card roller: collection") << 11;
}

// Each signal of the wiring, emitted by its child, changes what its slot
// stores.
void TestMainWidgetNavigation::childSignalsReachTheSlots()
{
    QFETCH(int, signal);
    QVERIFY(env.startCase(interiors()));
    const QUuid c = interiors();
    MainWidget widget(&Velmar::mainWidgetInstance);
    // Taken before any emission, so the roll cases can check that the stored page changed.
    const Stored before = Stored::of(c);

    DB::ColorEntry entry;
    // Row 3 of page 7 supplies a real code for the phrase case, which must then land on page 7,
    // row 3.
    QVERIFY(DB::getRowByIndex(c, 7, 3, entry) == DB::ResultOk);

    // The child that sends, how to emit on it, and what must be stored afterwards; emitSignal's
    // result tells whether the child has that signal.
    struct Case
    {
        QObject *sender;
        std::function<bool(QObject *)> emitIt;
        std::function<bool()> check;
    };
    // Each check reads Settings after the emission; the roll cases only require a different page,
    // not a particular one.
    const Case cases[] = {
        {widget.colorWheelWidget(),
         [](QObject *s) { return emitSignal(s, "segmentChangedInteractively", Q_ARG(int, 5)); },
         [&] { return Settings::segmentIndex(c) == 5; }},
        {widget.moodSelectWidget(),
         [](QObject *s) { return emitSignal(s, "moodFilterChangedInteractively", Q_ARG(Mood, Velmar::Calm)); },
         [&] { return Settings::moodFilter(c) == 3; }},
        {widget.moodSelectWidget(),
         [](QObject *s) { return emitSignal(s, "exteriorFilterChangedInteractively", Q_ARG(bool, true)); },
         [&] { return Settings::exteriorColors(c); }},
        {widget.moodSelectWidget(),
         [](QObject *s) { return emitSignal(s, "showMtoChangedInteractively", Q_ARG(bool, true)); },
         [&] { return Settings::showMto(c); }},
        {widget.cardRollerWidget(),
         [](QObject *s) { return emitSignal(s, "roll", Q_ARG(Direction, Velmar::Forward)); },
         [&] { return Settings::pageIndex(c) != before.page; }},
        {widget.searchWidget(),
         [](QObject *s) { return emitSignal(s, "roll", Q_ARG(Direction, Velmar::Backward)); },
         [&] { return Settings::pageIndex(c) != before.page; }},
        {widget.searchWidget(),
         [&](QObject *s) { return emitSignal(s, "searchForPhrase", Q_ARG(QString, entry.code())); },
         [&] { return Settings::pageIndex(c) == 7 && Settings::rowIndex(c) == 3; }},
        {widget.tabBarWidget(),
         [](QObject *s) { return emitSignal(s, "tabPageSelected", Q_ARG(TabBarPage, Velmar::PageOfTextures)); },
         [&] { return Settings::tabPageIndex(c) == 8; }},
        {widget.colorSchemerWidget(),
         [](QObject *s) { return emitSignal(s, "schemeKindChangedInteractively", Q_ARG(SchemeKind, Velmar::DramaticScheme)); },
         [&] { return Settings::schemeKind(c) == 5; }},
        {widget.colorSchemerWidget(),
         [](QObject *s) {
             return emitSignal(s, "schemeNeutralSubKindChangedInteractively",
                               Q_ARG(SchemeKind, Velmar::ComplementaryNeutralScheme));
         },
         [&] { return Settings::schemeNeutralSubKind(c) == 8; }},
        {widget.collectionSelectWidget(),
         [](QObject *s) { return emitSignal(s, "collectionSelectedInteractively", Q_ARG(QUuid, facades())); },
         [] { return Settings::lastUsedCollection() == facades(); }},
        {widget.cardRollerWidget(),
         [](QObject *s) { return emitSignal(s, "collectionSelectedInteractively", Q_ARG(QUuid, meadow())); },
         [] { return Settings::lastUsedCollection() == meadow(); }},
    };
    // Picked by the data row; all twelve rows of the data function have an entry here.
    const Case &test = cases[signal];
    // A null child means the widget's getter returned nothing for it.
    QVERIFY2(test.sender, "the child is missing");
    QVERIFY2(test.emitIt(test.sender), "the child has no such signal");
    QVERIFY2(test.check(), qPrintable(QStringLiteral("nothing stored: %1").arg(Stored::of(c).text())));
}

void TestMainWidgetNavigation::collectionSwitch_data()
{
    QTest::addColumn<QUuid>("target");
    QTest::addColumn<bool>("capsure");

    QTest::newRow("to Facades (Capsure)") << facades() << true;
    QTest::newRow("to Lantern Glazes (Sintara)") << lantern() << false;
    QTest::newRow("to Meadow Accents (other file)") << meadow() << false;
}

void TestMainWidgetNavigation::collectionSwitch()
{
    QFETCH(QUuid, target);
    QFETCH(bool, capsure);
    QVERIFY(env.startCase(interiors()));
    // Built through the factory as a host would build it, and deleted through the unique_ptr when
    // the case ends.
    auto *widget = Velmar::createMainWidget(nullptr);
    std::unique_ptr<MainWidget> owner(widget);
    widget->show();

    // The host connects after the main widget is built and must run last,
    // while the switch is still under way.
    bool hostCalled = false;
    bool hostSawSwitchUnderWay = false;
    QImage markerWhenHostRan;
    // Connected after the widget's own connections, so with direct calls it runs after them and
    // sees the state the switch leaves while still in progress.
    QObject::connect(widget, &MainWidget::selectedCollectionChanged, widget, [&](const QUuid &id) {
        hostCalled = true;
        // Under way means: widget still disabled with updates off, the setting already naming the
        // new collection, and the Lab index already loaded.
        hostSawSwitchUnderWay = !widget->isEnabled() && !widget->updatesEnabled()
            && Settings::lastUsedCollection() == id && widget->labIndex().size() > 0;
        // The MTO marker is copied at this moment to prove it was already themed for the target
        // when the host heard of the switch.
        markerWhenHostRan = widget->cardRollerWidget()->mtoMarker().toImage();
    });
    QSignalSpy changed(widget, &MainWidget::selectedCollectionChanged);
    QSignalSpy capsureFile(widget, &MainWidget::onCapsureFileChanged);

    QVERIFY(callSlot(*widget, "collectionChangedInteractively", Q_ARG(QUuid, target)));

    QCOMPARE(Settings::lastUsedCollection(), target);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<QUuid>(), target);
    QVERIFY(hostCalled);
    QVERIFY2(hostSawSwitchUnderWay, "the host heard of the switch before the widget had loaded it");
    // Both images are converted to one format, so the comparison looks at pixels and not at how
    // each image is stored.
    QCOMPARE(markerWhenHostRan.convertToFormat(QImage::Format_ARGB32),
             Velmar::themeImage(target, QStringLiteral("image.mto"), QSize(96, 50)).convertToFormat(QImage::Format_ARGB32));
    // After the slot returns the widget is enabled again, with updates on and the normal arrow
    // cursor.
    QVERIFY(widget->isEnabled());
    QVERIFY(widget->updatesEnabled());
    QCOMPARE(widget->cursor().shape(), Qt::ArrowCursor);

    // The Lab index must hold one entry for each row of the target collection.
    QVector<DB::RowLab> rows;
    DB::getAllRowsLab(target, rows);
    QCOMPARE(widget->labIndex().size(), rows.size());
    QCOMPARE(widget->taskButton(Velmar::SaveTaskButton)->text(),
             Velmar::localized(target, QStringLiteral("mypalette.palette.save")));
    QCOMPARE(widget->taskButton(Velmar::LoadTaskButton)->text(),
             Velmar::localized(target, QStringLiteral("mypalette.palette.load")));
    // What a reader calls the picker and the help button follows too.
    QCOMPARE(widget->accessibleName(), Velmar::localized(target, QStringLiteral("color.palette.caption")));
    QCOMPARE(widget->taskButton(Velmar::HelpTaskButton)->accessibleName(),
             Velmar::localizedOr(target, QStringLiteral("accessible.help"), QStringLiteral("Help")));
    // The Capsure file signal fires exactly once and carries the path the widget reports, which is
    // empty for targets without Capsure.
    QCOMPARE(capsureFile.count(), 1);
    QCOMPARE(capsureFile.first().first().toString(), widget->capsureFile());
    QCOMPARE(widget->capsureFile().isEmpty(), !capsure);
    if (capsure)
        QCOMPARE(widget->capsureFile(), env.capsureFolder() + QLatin1Char('/') + Samples::capsureFileName());
}

void TestMainWidgetNavigation::collectionSwitchRefused_data()
{
    QTest::addColumn<QUuid>("target");

    QTest::newRow("already current") << interiors();
    // An identity that no sample registers.
    QTest::newRow("not registered") << QUuid(QStringLiteral("{12345678-0000-4000-8000-000000000000}"));
    QTest::newRow("switched off in its file") << archive();
    QTest::newRow("the global collection") << globalCollection;
}

void TestMainWidgetNavigation::collectionSwitchRefused()
{
    QFETCH(QUuid, target);
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    // Shown, exposed and left to settle before counting, so the paints of the first show do not
    // count.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Let the first paints of every child pass.
    QTest::qWait(100);
    PaintCounter counter;
    widget.installEventFilter(&counter);
    QSignalSpy changed(&widget, &MainWidget::selectedCollectionChanged);

    QVERIFY(callSlot(widget, "collectionChangedInteractively", Q_ARG(QUuid, target)));
    // Pending events are processed, so a repaint the slot had scheduled would reach the counter.
    QCoreApplication::processEvents();

    QCOMPARE(Settings::lastUsedCollection(), interiors());
    QCOMPARE(changed.count(), 0);
    // A refused switch must not even repaint the widget.
    QCOMPARE(counter.paints, 0);
}

// Every child that follows the collection hears the signal, My palette's
// full-size view does not.
void TestMainWidgetNavigation::everyFollowerHearsTheSwitch()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    // The widget lists twelve followers, with the selector first, the roller fourth and My palette
    // last.
    const QList<QWidget *> followers = widget.collectionFollowers();
    QCOMPARE(followers.size(), 12);
    QCOMPARE(followers.first(), widget.collectionSelectWidget());
    QCOMPARE(followers.last(), widget.myPalette());
    QCOMPARE(followers.at(3), widget.cardRollerWidget());
    for (QWidget *follower : followers) {
        // disconnect returns true only if such a connection existed, so each follower must have
        // been connected with this old-style signature; the disconnect also keeps a follower from
        // being counted twice.
        QVERIFY2(QObject::disconnect(&widget, SIGNAL(selectedCollectionChanged(QUuid)), follower,
                                     SLOT(selectedCollectionChanged(QUuid))),
                 qPrintable(QStringLiteral("%1 does not follow the collection")
                                .arg(QLatin1String(follower->metaObject()->className()))));
    }
    // The full-size view of My palette must have no such connection.
    QVERIFY(!QObject::disconnect(&widget, SIGNAL(selectedCollectionChanged(QUuid)), widget.myPaletteFullWidget(),
                                 SLOT(selectedCollectionChanged(QUuid))));
}

// Each collection keeps its own place; switching back shows it again.
void TestMainWidgetNavigation::navigationIsKeptPerCollection()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();

    // Page 9, row 4 of Interiors, captured before leaving the collection.
    QVERIFY(callSlot(widget, "pageChangedInteractively", Q_ARG(int, 9)));
    QVERIFY(callSlot(widget, "rowChangedInteractively", Q_ARG(int, 4)));
    const Stored interiorState = Stored::of(interiors());

    QVERIFY(callSlot(widget, "collectionChangedInteractively", Q_ARG(QUuid, facades())));
    QVERIFY(callSlot(widget, "pageChangedInteractively", Q_ARG(int, 3)));
    QVERIFY(callSlot(widget, "rowChangedInteractively", Q_ARG(int, 2)));
    QCOMPARE(Settings::pageIndex(facades()), 3);

    // Back on Interiors every stored value must be as before, and Facades keeps its page 3.
    QVERIFY(callSlot(widget, "collectionChangedInteractively", Q_ARG(QUuid, interiors())));
    QVERIFY2(Stored::of(interiors()) == interiorState, qPrintable(Stored::of(interiors()).text()));
    QCOMPARE(Settings::pageIndex(facades()), 3);

    // The roller must show page 9 again: its middle card's first chip has the colour of the page's
    // first row.
    DB::ColorPage page;
    QVERIFY(DB::getPageByIndex(interiors(), 9, page) == DB::ResultOk);
    const QColor shown = middleChipColor(widget.cardRollerWidget(), 0);
    QCOMPARE(shown.rgb(), rowColor(page.rows.first()).rgb());
}

void TestMainWidgetNavigation::themeStepStoresDefaults_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("scheme");

    // Colour schemes come first in every sample's tab order; Lantern's
    // scheme list starts with contrast.
    QTest::newRow("Interiors") << interiors() << 1 << 1;
    QTest::newRow("Lantern Glazes") << lantern() << 1 << 2;
}

void TestMainWidgetNavigation::themeStepStoresDefaults()
{
    QFETCH(QUuid, collection);
    QFETCH(int, tab);
    QFETCH(int, scheme);
    // Starting on Meadow makes the switch to the row's collection a real one; the tab index read
    // as 0 beforehand must be replaced by the stored defaults.
    QVERIFY(env.startCase(meadow()));
    QCOMPARE(Settings::tabPageIndex(collection), 0);

    MainWidget widget(&Velmar::mainWidgetInstance);
    QVERIFY(callSlot(widget, "collectionChangedInteractively", Q_ARG(QUuid, collection)));
    // The switch stores the row's tab and scheme defaults for the collection switched to.
    QCOMPARE(Settings::tabPageIndex(collection), tab);
    QCOMPARE(Settings::schemeKind(collection), scheme);

    // A choice once made stays.
    Settings::setTabPageIndex(meadow(), 4);
    QVERIFY(callSlot(widget, "collectionChangedInteractively", Q_ARG(QUuid, meadow())));
    QCOMPARE(Settings::tabPageIndex(meadow()), 4);
}

void TestMainWidgetNavigation::wheelSegment()
{
    QVERIFY(env.startCase(interiors()));
    const QUuid c = interiors();
    MainWidget widget(&Velmar::mainWidgetInstance);
    // A row index set beforehand must survive the segment change.
    Settings::setRowIndex(c, 3);

    QVERIFY(callSlot(widget, "segmentChangedInteractivelyByWheel", Q_ARG(int, 6)));
    int expected = -1;
    // The expected page is the first page of segment 6 under the stored mood, with exterior off.
    QVERIFY(DB::findFirstPageIndexOfSegment(c, 6, Settings::moodFilter(c), false, expected) == DB::ResultOk);
    QCOMPARE(Settings::segmentIndex(c), 6);
    QCOMPARE(Settings::pageIndex(c), expected);
    QCOMPARE(Settings::rowIndex(c), 3);

    // The same segment again moves nothing, even from another page.
    Settings::setPageIndex(c, 2);
    QVERIFY(callSlot(widget, "segmentChangedInteractivelyByWheel", Q_ARG(int, 6)));
    QCOMPARE(Settings::pageIndex(c), 2);
}

void TestMainWidgetNavigation::filters_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("pageMoves");

    // For mood rows the value is cast to Mood; for exterior and MTO any nonzero value means on.
    // pageMoves says whether the stored page must change.
    QTest::newRow("mood to off-white") << interiors() << "mood" << 5 << true;
    QTest::newRow("mood unchanged") << interiors() << "mood" << 7 << false;
    QTest::newRow("exterior on") << interiors() << "exterior" << 1 << true;
    QTest::newRow("exterior unchanged") << interiors() << "exterior" << 0 << false;
    QTest::newRow("MTO shown") << interiors() << "mto" << 1 << true;
    // Lantern rows expect the page to stay, though the new filter value is still stored.
    QTest::newRow("Sintara: mood moves no page") << lantern() << "mood" << 3 << false;
    QTest::newRow("Sintara: MTO moves no page") << lantern() << "mto" << 1 << false;
}

void TestMainWidgetNavigation::filters()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, filter);
    QFETCH(int, value);
    QFETCH(bool, pageMoves);
    QVERIFY(env.startCase(collection));
    const QUuid c = collection;
    // Start on a page that no filter keeps first: the last card of segment 4.
    MainWidget widget(&Velmar::mainWidgetInstance);
    // Segment 4 is stored first, so the first-page query at the end uses the same segment.
    Settings::setSegmentIndex(c, 4);
    // The start is a segment-4 page of mood 2, the first by index; a miss leaves pageIndex not
    // above 0 and fails the check below.
    const DB::ColorPage start = findPage(c, [](const DB::ColorPage &p) { return p.segment == 4 && p.mood == 2; });
    QVERIFY(start.pageIndex > 0);
    Settings::setPageIndex(c, start.pageIndex);
    const Stored before = Stored::of(c);

    bool called = false;
    if (filter == QLatin1String("mood"))
        called = callSlot(widget, "moodFilterChangedInteractively", Q_ARG(Mood, Mood(value)));
    else if (filter == QLatin1String("exterior"))
        called = callSlot(widget, "exteriorFilterChangedInteractively", Q_ARG(bool, value != 0));
    else
        called = callSlot(widget, "showMtoChangedInteractively", Q_ARG(bool, value != 0));
    QVERIFY(called);

    const Stored after = Stored::of(c);
    if (filter == QLatin1String("mood"))
        QCOMPARE(after.mood, value);
    else if (filter == QLatin1String("exterior"))
        QCOMPARE(after.exterior, value != 0);
    else
        QCOMPARE(after.mto, value != 0);

    // When the page must not move, only the page is compared.
    if (!pageMoves) {
        QCOMPARE(after.page, before.page);
        return;
    }
    // Otherwise the new page is the first of segment 4 under the new mood and exterior values,
    // lies in that segment and differs from the start.
    DB::ColorPage first;
    QVERIFY(DB::getFirstPageOfSegment(c, 4, after.mood, after.exterior, first) == DB::ResultOk);
    QCOMPARE(after.page, first.pageIndex);
    QCOMPARE(after.segment, first.segment);
    QVERIFY(after.page != before.page);
}

void TestMainWidgetNavigation::rollsThroughTheCards_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("direction");

    QTest::newRow("wheel towards the user: forward") << -120 << int(Velmar::Forward);
    QTest::newRow("wheel away from the user: backward") << 120 << int(Velmar::Backward);
}

// The wheel over the cards rolls them; the wheel follows across segments.
void TestMainWidgetNavigation::rollsThroughTheCards()
{
    QFETCH(int, angle);
    QFETCH(int, direction);
    QVERIFY(env.startCase(interiors()));
    const QUuid c = interiors();
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    // The last page of segment 1: a forward roll crosses into segment 2.
    const DB::ColorPage last = findPage(c, [](const DB::ColorPage &p) { return p.segment == 2; });
    Settings::setPageIndex(c, last.pageIndex - 1);
    // Row 2 must stay selected across the roll.
    Settings::setRowIndex(c, 2);
    DB::ColorPage expected;
    // The expected page is the database's adjacent page in the row's direction under the stored
    // mood, with exterior off.
    QVERIFY(DB::getAdjacentPage(c, last.pageIndex - 1, Direction(direction), Settings::moodFilter(c), false, expected)
            == DB::ResultOk);

    CardRollerWidget *roller = widget.cardRollerWidget();
    const QPoint at = roller->cardRect(1).center();
    QWheelEvent wheel(QPointF(at), QPointF(roller->mapToGlobal(at)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(roller, &wheel);

    QCOMPARE(Settings::pageIndex(c), expected.pageIndex);
    QCOMPARE(Settings::segmentIndex(c), expected.segment);
    QCOMPARE(Settings::rowIndex(c), 2);
    // The roller must show the expected page: its middle card's first chip has that page's first
    // row colour.
    QCOMPARE(middleChipColor(roller, 0).rgb(), rowColor(expected.rows.first()).rgb());
}

void TestMainWidgetNavigation::rollOnASinglePageChangesNothing()
{
    QVERIFY(env.startCase(interiors()));
    QVERIFY(writePlainCollection(3));
    MainWidget widget(&Velmar::mainWidgetInstance);
    const Stored before = Stored::of(plainCollection);
    // Plain has one page, so a forward roll has nowhere to go and all eight stored values must
    // stay.
    QVERIFY(callSlot(widget, "rollCards", Q_ARG(Direction, Velmar::Forward)));
    QVERIFY2(Stored::of(plainCollection) == before, qPrintable(Stored::of(plainCollection).text()));
}

void TestMainWidgetNavigation::everyMoodChoiceRolls_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<QList<int>>("refused"); // moods the filter finds no card of

    QTest::newRow("Meadow Accents: no rich card") << meadow() << false << QList<int> {Velmar::Rich};
    QTest::newRow("Interiors: every mood") << interiors() << false << QList<int> {};
    QTest::newRow("Interiors, exterior colours: no fresh or rich one")
        << interiors() << true << QList<int> {Velmar::Fresh, Velmar::Rich};
    // Dusk has no neutral card, since writeDuskCollection stops before Neutral.
    QTest::newRow("Dusk: no neutral card") << duskCollection << false << QList<int> {Velmar::Neutral};
    // With exterior colours only Fresh and Calm have cards in Dusk.
    QTest::newRow("Dusk, exterior colours: fresh and calm ones only")
        << duskCollection << true << QList<int> {Velmar::Warm, Velmar::Rich, Velmar::OffWhite, Velmar::Neutral};
}

// Every press on the mood filter, as the user makes it, leaves cards to
// roll through: a mood without cards under the filter is refused.
void TestMainWidgetNavigation::everyMoodChoiceRolls()
{
    QFETCH(QUuid, collection);
    QFETCH(bool, exterior);
    QFETCH(QList<int>, refused);
    QVERIFY(startCaseOn(collection));
    const QUuid c = collection;
    // Set before the widget is built, so it opens with the filter in place.
    Settings::setExteriorColors(c, exterior);
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    Velmar::MoodSelectWidget *moods = widget.moodSelectWidget();
    // Each collection must open with all moods as its filter.
    QCOMPARE(Settings::moodFilter(c), int(Velmar::AllMoods));

    // Rich comes once more after all moods, so its refusal is also checked when all moods is the
    // current filter.
    const int choices[] = {Velmar::Fresh, Velmar::Warm,    Velmar::Calm,    Velmar::Rich,
                           Velmar::OffWhite, Velmar::Neutral, Velmar::AllMoods, Velmar::Rich};
    for (int choice : choices) {
        const int before = Settings::moodFilter(c);
        // Real mouse clicks on the centre of each mood's cell; all moods has a cell of its own.
        const QRect target = choice == Velmar::AllMoods ? moods->allMoodsCell() : moods->moodRect(Mood(choice));
        QTest::mouseClick(moods, Qt::LeftButton, Qt::NoModifier, target.center());
        // A refused mood leaves the previous filter: in Meadow, after Calm is accepted, a click on
        // Rich keeps Calm.
        const int expected = refused.contains(choice) ? before : choice;
        QVERIFY2(Settings::moodFilter(c) == expected,
                 qPrintable(QStringLiteral("mood %1 chosen: filter %2").arg(choice).arg(Settings::moodFilter(c))));
        // The exterior setting must never change as a side effect of a mood click.
        QCOMPARE(Settings::exteriorColors(c), exterior);
        const QString stuck = rollsForward(widget, c);
        QVERIFY2(stuck.isEmpty(), qPrintable(QStringLiteral("mood %1 chosen: %2").arg(choice).arg(stuck)));
    }
}

void TestMainWidgetNavigation::storedMoodWithoutCards_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<bool>("bySwitch"); // else the picker opens on it
    QTest::addColumn<int>("moodAfter");

    const int all = Velmar::AllMoods;
    QTest::newRow("Meadow opened, rich stored") << meadow() << int(Velmar::Rich) << false << false << all;
    QTest::newRow("switch to Meadow, rich stored") << meadow() << int(Velmar::Rich) << false << true << all;
    QTest::newRow("Interiors opened, fresh and exterior stored")
        << interiors() << int(Velmar::Fresh) << true << false << all;
    QTest::newRow("switch to Interiors, fresh and exterior stored")
        << interiors() << int(Velmar::Fresh) << true << true << all;
    QTest::newRow("a mood with cards stays") << meadow() << int(Velmar::Warm) << false << true << int(Velmar::Warm);
    QTest::newRow("a mood with exterior cards stays")
        << interiors() << int(Velmar::Calm) << true << false << int(Velmar::Calm);
    QTest::newRow("Dusk opened, neutral stored") << duskCollection << int(Velmar::Neutral) << false << false << all;
    QTest::newRow("switch to Dusk, neutral stored") << duskCollection << int(Velmar::Neutral) << false << true << all;
    QTest::newRow("Dusk opened, neutral and exterior stored")
        << duskCollection << int(Velmar::Neutral) << true << false << all;
    QTest::newRow("Dusk opened, off-white stays") << duskCollection << int(Velmar::OffWhite) << false << false
                                                  << int(Velmar::OffWhite);
}

// A stored mood the collection has no card of (its file was updated since)
// falls back to all moods, so that the cards still roll.
void TestMainWidgetNavigation::storedMoodWithoutCards()
{
    QFETCH(QUuid, collection);
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    QFETCH(bool, bySwitch);
    QFETCH(int, moodAfter);
    const QUuid c = collection;
    // The collection to open on when the row switches: Plain for Dusk, Interiors for Meadow,
    // Meadow otherwise, so it always differs from the one switched to.
    const QUuid other = c == duskCollection ? plainCollection : c == meadow() ? interiors() : meadow();
    QVERIFY(startCaseOn(bySwitch ? other : c));
    // Mood and exterior are written straight into the settings for c before the widget reads them.
    Settings::setMoodFilter(c, mood);
    Settings::setExteriorColors(c, exterior);
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    if (bySwitch)
        QVERIFY(callSlot(widget, "collectionChangedInteractively", Q_ARG(QUuid, c)));

    QCOMPARE(Settings::lastUsedCollection(), c);
    // A mood with cards under the filter stays; any other falls back to the row's moodAfter.
    QCOMPARE(Settings::moodFilter(c), moodAfter);
    // The exterior setting is kept even when the mood falls back.
    QCOMPARE(Settings::exteriorColors(c), exterior);
    const QString stuck = rollsForward(widget, c);
    QVERIFY2(stuck.isEmpty(), qPrintable(stuck));
}

// A click on a chip of the middle card selects its row; one on the right
// card rolls forward.
void TestMainWidgetNavigation::chipClicks()
{
    QVERIFY(env.startCase(interiors()));
    const QUuid c = interiors();
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    // The page is stored after the widget is shown; the grab that follows paints the roller on it.
    Settings::setPageIndex(c, 5);
    CardRollerWidget *roller = widget.cardRollerWidget();
    // The roller is painted once before paintedChipRects is read for the clicks.
    roller->grab();

    // Chip 3 of the middle card selects row 4: chips count from 0, rows from 1.
    QTest::mouseClick(roller, Qt::LeftButton, Qt::NoModifier, roller->paintedChipRects(1).at(3).center());
    QCOMPARE(Settings::rowIndex(c), 4);
    QCOMPARE(Settings::pageIndex(c), 5);

    // A click on the right card must move to the next page forward under the stored mood, with
    // exterior off.
    DB::ColorPage next;
    QVERIFY(DB::getAdjacentPage(c, 5, Velmar::Forward, Settings::moodFilter(c), false, next) == DB::ResultOk);
    // Chip 1 of the right card selects row 2 on that next page.
    QTest::mouseClick(roller, Qt::LeftButton, Qt::NoModifier, roller->paintedChipRects(2).at(1).center());
    QCOMPARE(Settings::pageIndex(c), next.pageIndex);
    QCOMPARE(Settings::rowIndex(c), 2);
}

void TestMainWidgetNavigation::search_data()
{
    QTest::addColumn<int>("hitMood");
    QTest::addColumn<bool>("hitExterior");
    QTest::addColumn<int>("moodBefore");
    QTest::addColumn<bool>("exteriorBefore");
    QTest::addColumn<int>("moodAfter");
    QTest::addColumn<bool>("exteriorAfter");

    // Moods are given as stored values; the two booleans are the exterior filter before and after.
    QTest::newRow("off-white hit sets its mood") << 5 << false << 7 << false << 5 << false;
    QTest::newRow("neutral hit sets its mood") << 6 << false << 3 << false << 6 << false;
    QTest::newRow("other mood opens the filter") << 1 << false << 3 << false << 7 << false;
    QTest::newRow("same mood keeps the filter") << 3 << false << 3 << false << 3 << false;
    QTest::newRow("interior hit turns exterior off") << 2 << false << 7 << true << 7 << false;
    QTest::newRow("exterior hit keeps exterior on") << 2 << true << 7 << true << 7 << true;
}

void TestMainWidgetNavigation::search()
{
    QFETCH(int, hitMood);
    QFETCH(bool, hitExterior);
    QFETCH(int, moodBefore);
    QFETCH(bool, exteriorBefore);
    QFETCH(int, moodAfter);
    QFETCH(bool, exteriorAfter);
    QVERIFY(env.startCase(interiors()));
    const QUuid c = interiors();
    // A segment-7 page of the row's mood and exterior flag; it needs at least three rows for the
    // third row's code.
    const DB::ColorPage hit = findPage(c, [&](const DB::ColorPage &p) {
        return p.mood == hitMood && p.exterior == hitExterior && p.segment == 7;
    });
    QVERIFY2(hit.pageIndex > 0, "no such page in the samples");
    QVERIFY(hit.rows.size() >= 3);
    Settings::setMoodFilter(c, moodBefore);
    Settings::setExteriorColors(c, exteriorBefore);
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();

    // Typed into the search field as the user would, in lower case.
    QLineEdit *edit = widget.searchWidget()->edit();
    edit->setFocus();
    // The third row's code in lower case, so the search must ignore case.
    QTest::keyClicks(edit, hit.rows.at(2).code().toLower());
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(Settings::pageIndex(c), hit.pageIndex);
    QCOMPARE(Settings::rowIndex(c), 3);
    QCOMPARE(Settings::segmentIndex(c), 7);
    QCOMPARE(Settings::moodFilter(c), moodAfter);
    QCOMPARE(Settings::exteriorColors(c), exteriorAfter);
    // A hit empties the field.
    QCOMPARE(edit->text(), QString());
    QVERIFY2(!widget.searchWidget()->noMatchLabel()->isVisible(), "no match said after a hit");

    // Nothing found: nothing moves, and the field keeps the phrase and says
    // that nothing matched.
    const Stored before = Stored::of(c);
    QTest::keyClicks(edit, QStringLiteral("no such colour"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(Stored::of(c) == before);
    // After a miss the field keeps the phrase, now in upper case.
    QCOMPARE(edit->text(), QStringLiteral("NO SUCH COLOUR"));
    QVERIFY2(widget.searchWidget()->noMatchLabel()->isVisible(), "nothing says that nothing matched");
}

void TestMainWidgetNavigation::tabPages_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("shown"); // class name of the visible page

    QTest::newRow("schemes") << interiors() << 1 << "Velmar::ColorSchemerWidget";
    QTest::newRow("Sintara schemes") << lantern() << 1 << "Velmar::ColorSchemerSintaraWidget";
    QTest::newRow("products") << interiors() << 2 << "Velmar::ProductsWidget";
    QTest::newRow("trendset") << interiors() << 4 << "Velmar::ColorTrendsetWidget";
    QTest::newRow("textures") << interiors() << 8 << "Velmar::TexturesWidget";
}

void TestMainWidgetNavigation::tabPages()
{
    QFETCH(QUuid, collection);
    QFETCH(int, page);
    QFETCH(QString, shown);
    QVERIFY(env.startCase(collection));
    // Another page is stored first, 4 when the row asks for 2 and 2 otherwise, so the slot must
    // really change it.
    Settings::setTabPageIndex(collection, page == 2 ? 4 : 2);
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();

    QVERIFY(callSlot(widget, "tabPageSelected", Q_ARG(TabBarPage, TabBarPage(page))));
    QCOMPARE(Settings::tabPageIndex(collection), page);
    // Exactly one of these five page widgets may be visible, and its class must be the row's.
    const QList<QWidget *> pages {widget.colorSchemerWidget(), widget.colorSchemerSintaraWidget(),
                                  widget.colorTrendsetWidget(), widget.texturesWidget(),
                                  widget.productsWidget()};
    int visible = 0;
    for (QWidget *p : pages) {
        QVERIFY2(p, "a tab page is missing");
        if (p->isVisible()) {
            ++visible;
            QCOMPARE(QString::fromLatin1(p->metaObject()->className()), shown);
        }
    }
    QCOMPARE(visible, 1);
}

void TestMainWidgetNavigation::tabPageKeys_data()
{
    QTest::addColumn<int>("stored"); // index among the shown tabs
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus"); // class of the focused child
    QTest::addColumn<int>("expected");  // index among the shown tabs

    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("ctrl+tab: next") << 0 << int(Qt::Key_Tab) << ctrl << "Velmar::CardRollerWidget" << 1;
    // Negative indices count from the end; tabPageKeys wraps them modulo the number of shown tabs.
    QTest::newRow("ctrl+tab wraps") << -1 << int(Qt::Key_Tab) << ctrl << "Velmar::MoodSelectWidget" << 0;
    QTest::newRow("ctrl+shift+tab: previous") << 1 << int(Qt::Key_Tab) << ctrlShift << "Velmar::TabBarWidget" << 0;
    // What a keyboard sends for Ctrl+Shift+Tab.
    QTest::newRow("ctrl+shift+backtab wraps") << 0 << int(Qt::Key_Backtab) << ctrlShift
                                              << "Velmar::ColorWheelWidget" << -1;
    QTest::newRow("in the search field") << 0 << int(Qt::Key_Tab) << ctrl << "QLineEdit" << 1;
    QTest::newRow("tab alone moves the focus only") << 0 << int(Qt::Key_Tab) << int(Qt::NoModifier)
                                                    << "Velmar::CardRollerWidget" << 0;
}

// Ctrl+Tab and Ctrl+Shift+Tab change the tab page from anywhere in the
// picker, wrapping, as in Qt's tab widgets.
void TestMainWidgetNavigation::tabPageKeys()
{
    QFETCH(int, stored);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    QFETCH(int, expected);
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    // The data rows' indices refer to this list of shown tabs, not to page numbers.
    const QVector<int> pages = widget.findChild<Velmar::TabBarWidget *>()->pages();
    QVERIFY2(pages.size() >= 3, "fewer than three tabs");
    // Wraps any index into range: with four tabs, -1 gives the last entry and 4 gives the first.
    auto at = [&pages](int index) { return pages.at((index + pages.size()) % pages.size()); };
    QVERIFY(callSlot(widget, "tabPageSelected", Q_ARG(TabBarPage, TabBarPage(at(stored)))));

    QWidget *target = nullptr;
    // The last visible child of the named class found gets the focus.
    for (QWidget *child : widget.findChildren<QWidget *>()) {
        if (QString::fromLatin1(child->metaObject()->className()) == focus && child->isVisible())
            target = child;
    }
    QVERIFY2(target, qPrintable(focus));
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    // The key goes to the focused child, so the shortcut must work wherever the focus is in the
    // picker.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Settings::tabPageIndex(interiors()), at(expected));
}

void TestMainWidgetNavigation::schemeKinds()
{
    QVERIFY(env.startCase(interiors()));
    const QUuid c = interiors();
    MainWidget widget(&Velmar::mainWidgetInstance);
    const int page = Settings::pageIndex(c);
    QVERIFY(callSlot(widget, "schemeKindChangedInteractively", Q_ARG(SchemeKind, Velmar::WideContrastScheme)));
    QCOMPARE(Settings::schemeKind(c), 3);
    QVERIFY(callSlot(widget, "schemeNeutralSubKindChangedInteractively", Q_ARG(SchemeKind, Velmar::NaturalNeutralScheme)));
    QCOMPARE(Settings::schemeNeutralSubKind(c), 9);
    // Changing the scheme kinds must leave the stored page alone.
    QCOMPARE(Settings::pageIndex(c), page);
}

void TestMainWidgetNavigation::nearestColor_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("expectedRow"); // 0: nothing selected

    // Rows of Plain: reds 40, 80, 120 with green and blue 20.
    QTest::newRow("exact") << 3 << QColor(80, 20, 20) << 2;
    // (122, 18, 22) is 2 from row 3's (120, 20, 20) on each channel, so row 3 is taken without
    // asking.
    QTest::newRow("within 2 on each channel") << 3 << QColor(122, 18, 22) << 3;
    // With a single row the only candidate is taken, however far it is.
    QTest::newRow("one candidate far away") << 1 << QColor(0, 0, 255) << 1;
    QTest::newRow("no rows") << 0 << QColor(10, 10, 10) << 0;
    QTest::newRow("transparent") << 3 << QColor(Qt::transparent) << 0;
}

void TestMainWidgetNavigation::nearestColor()
{
    QFETCH(int, rows);
    QFETCH(QColor, color);
    QFETCH(int, expectedRow);
    QVERIFY(env.startCase(interiors()));
    QVERIFY(writePlainCollection(rows));
    // Values Plain cannot hold, with its one page and at most three rows: a miss keeps them, a
    // match moves to page 1.
    Settings::setPageIndex(plainCollection, 7);
    Settings::setRowIndex(plainCollection, 9);
    MainWidget widget(&Velmar::mainWidgetInstance);

    // Except for transparent, the colour sought must appear among the debug messages as
    // RGB(r,g,b).
    Velmar::Testing::MessageLog log;
    widget.selectNearestColor(color);
    if (color != QColor(Qt::transparent))
        QVERIFY(log.debugLines().contains(
            QStringLiteral("RGB(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue())));
    if (expectedRow == 0) {
        QCOMPARE(Settings::pageIndex(plainCollection), 7);
        QCOMPARE(Settings::rowIndex(plainCollection), 9);
    } else {
        QCOMPARE(Settings::pageIndex(plainCollection), 1);
        QCOMPARE(Settings::rowIndex(plainCollection), expectedRow);
    }
}

void TestMainWidgetNavigation::nearestColorAsksAmongSeveral_data()
{
    QTest::addColumn<bool>("accept");

    QTest::newRow("user picks") << true;
    QTest::newRow("user cancels") << false;
}

// A colour far from every sample colour leaves six candidates to choose from.
void TestMainWidgetNavigation::nearestColorAsksAmongSeveral()
{
    QFETCH(bool, accept);
    QVERIFY(env.startCase(interiors()));
    const QUuid c = interiors();
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    Settings::setPageIndex(c, 2);
    Settings::setRowIndex(c, 1);

    bool asked = false;
    bool windowModal = false;
    DB::ColorEntry offered;
    // Delay 0 queues the lambda, so it runs inside the event loop of the modal dialog that
    // selectNearestColor opens.
    QTimer::singleShot(0, &widget, [&] {
        // If no modal dialog is up when the timer fires, asked stays false and the case fails.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        asked = true;
        windowModal = dialog->windowModality() == Qt::WindowModal;
        auto *nearest = qobject_cast<Velmar::SelectNearestColorDialog *>(dialog);
        if (accept && nearest) {
            // The user clicks the second candidate.
            QTest::mouseClick(nearest, Qt::LeftButton, Qt::NoModifier, nearest->chipRect(1).center());
            offered = nearest->selectedEntry();
        }
        // The dialog is rejected if still open, so the case never waits on it; a click that
        // already closed it keeps its choice.
        if (dialog->isVisible())
            dialog->reject();
    });
    // The checks below rely on this call returning only once the dialog is closed.
    widget.selectNearestColor(QColor(255, 0, 255));
    QVERIFY2(asked, "no dialog asked the user");
    QVERIFY(windowModal);

    if (!accept) {
        QCOMPARE(Settings::pageIndex(c), 2);
        QCOMPARE(Settings::rowIndex(c), 1);
        return;
    }
    // An id above 0 means the click picked a real row.
    QVERIFY2(offered.id > 0, "the click picked no candidate");
    DB::ColorPage page;
    // The page is looked up by the row's page id to learn which page index the widget should have
    // stored.
    QVERIFY(DB::getPageById(c, offered.pageId, true, page) == DB::ResultOk);
    QCOMPARE(Settings::pageIndex(c), page.pageIndex);
    QCOMPARE(Settings::rowIndex(c), offered.rowIndex);
}

void TestMainWidgetNavigation::jumpTakesTheWheelAlong_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QUuid>("target");
    QTest::addColumn<int>("segment"); // of the page jumped to

    QTest::newRow("My palette chip dropped on the cards") << "palette" << interiors() << 7;
    QTest::newRow("schemer chip of another collection dropped") << "schemer" << facades() << 5;
    QTest::newRow("trend chip of another collection, by its code") << "trend code" << facades() << 5;
    QTest::newRow("trend chip, by its colour") << "trend colour" << interiors() << 7;
    QTest::newRow("search hit") << "search" << interiors() << 7;
    QTest::newRow("nearest colour") << "nearest" << interiors() << 7;
}

// Wherever a jump lands, the wheel shows that page's segment and the next
// filter change stays in it.
void TestMainWidgetNavigation::jumpTakesTheWheelAlong()
{
    QFETCH(QString, how);
    QFETCH(QUuid, target);
    QFETCH(int, segment);
    QVERIFY(env.startCase(interiors()));
    // Both collections start on segment 1, so a landing in segment 5 or 7 is a visible move of the
    // needle.
    QVERIFY(startOnSegment(interiors(), 1));
    QVERIFY(startOnSegment(facades(), 1));
    const DB::ColorPage page = findPage(target, [&](const DB::ColorPage &p) { return p.segment == segment; });
    QVERIFY2(page.rows.size() >= 3, "no such page in the samples");
    // The third row, so the expected stored row index is 3.
    const DB::ColorEntry row = page.rows.at(2);

    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    Velmar::ColorWheelWidget *wheel = widget.colorWheelWidget();
    CardRollerWidget *roller = widget.cardRollerWidget();
    // Pending paints are flushed before the counter goes on, so only repaints caused by the jump
    // count.
    QCoreApplication::processEvents();
    PaintCounter wheelPaints;
    wheel->installEventFilter(&wheelPaints);

    const QColor color(row.red, row.green, row.blue);
    auto data = std::make_unique<QMimeData>();
    // Palette and schemer drops carry the whole entry together with its collection.
    if (how == QLatin1String("palette") || how == QLatin1String("schemer")) {
        const int source =
            how == QLatin1String("palette") ? Dnd::DragSourceMyPalette : Dnd::DragSourceColorSchemer;
        data->setData(Dnd::mimeType(), Dnd::encodeColorEntry(source, target, row).toUtf8());
    } else if (how == QLatin1String("trend code")) {
        // A colour of its own that no collection holds: only the name finds the row.
        data->setData(Dnd::mimeType(), Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, QColor(1, 2, 3),
                                                           QStringLiteral("Trend"), row.code())
                                           .toUtf8());
    } else if (how == QLatin1String("trend colour")) {
        // Only the colour, with no name and no code, so the row must be found by colour.
        data->setData(Dnd::mimeType(),
                      Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, color, QString(), QString()).toUtf8());
    }
    // Only the drop cases have filled the data; search and nearest colour take the other routes.
    if (data->hasFormat(Dnd::mimeType())) {
        QVERIFY2(deliverDrop(roller, data.get(), roller->dropArea().center()).dropped, "the cards refused the chip");
    } else if (how == QLatin1String("search")) {
        QLineEdit *edit = widget.searchWidget()->edit();
        edit->setFocus();
        QTest::keyClicks(edit, row.code().toLower());
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        widget.selectNearestColor(color);
    }

    QCOMPARE(Settings::lastUsedCollection(), target);
    QCOMPARE(Settings::pageIndex(target), page.pageIndex);
    QCOMPARE(Settings::rowIndex(target), 3);
    QCOMPARE(Settings::segmentIndex(target), segment);
    // The wheel repaints, and its needle points at the new segment.
    QCoreApplication::processEvents();
    QVERIFY2(wheelPaints.paints > 0, "the wheel was not repainted");
    const QImage image = wheel->grab().toImage();
    // A point 30 units out along the segment's pointer angle; the needle is white there for the
    // shown segment only.
    auto needle = [&](int s) { return wheel->pointAt(wheel->pointerAngle(s), 30.0).toPoint(); };
    QVERIFY2(isWhite(image.pixelColor(needle(segment))), "no needle at the new segment");
    QVERIFY2(!isWhite(image.pixelColor(needle(1))), "the needle still points at the old segment");

    // A mood chosen next picks among the pages of the segment shown.
    const int mood = Settings::moodFilter(target) == page.mood ? int(Velmar::AllMoods) : page.mood;
    QVERIFY(emitSignal(widget.moodSelectWidget(), "moodFilterChangedInteractively", Q_ARG(Mood, Mood(mood))));
    DB::ColorPage after;
    QVERIFY(DB::getPageByIndex(target, Settings::pageIndex(target), after) == DB::ResultOk);
    QCOMPARE(after.segment, segment);
    QCOMPARE(Settings::segmentIndex(target), segment);
}

// A Capsure match in another collection: switch, then segment, page, row.
void TestMainWidgetNavigation::capsureItemInAnotherCollection()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    // Row index 4 is the fourth entry of a segment-5 page of Facades, entries counting from 0.
    const DB::ColorPage page = findPage(facades(), [](const DB::ColorPage &p) { return p.segment == 5; });
    QVERIFY(page.rows.size() >= 4);
    const DB::ColorEntry entry = page.rows.at(3);
    QSignalSpy changed(&widget, &MainWidget::selectedCollectionChanged);

    QVERIFY(callSlot(widget, "capsureItemSelectedInteractively", Q_ARG(QUuid, facades()),
                     Q_ARG(DB::ColorEntry, entry)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Settings::lastUsedCollection(), facades());
    QCOMPARE(Settings::segmentIndex(facades()), 5);
    QCOMPARE(Settings::pageIndex(facades()), page.pageIndex);
    QCOMPARE(Settings::rowIndex(facades()), 4);
}

// A match whose collection cannot be switched to must leave the current
// collection where it was.
void TestMainWidgetNavigation::capsureItemOfARefusedCollectionMovesNothing()
{
    QVERIFY(env.startCase(interiors()));
    QVERIFY(writePlainCollection(3));
    MainWidget widget(&Velmar::mainWidgetInstance);
    // Segment 4 is stored for Plain, so any stray move shows in the snapshot.
    Settings::setSegmentIndex(plainCollection, 4);
    const Stored before = Stored::of(plainCollection);
    // The global page written beside Plain; the segment check ties it to writePlainCollection.
    const DB::ColorPage globalPage = findPage(globalCollection, [](const DB::ColorPage &) { return true; });
    QCOMPARE(globalPage.segment, 9);

    QVERIFY(callSlot(widget, "capsureItemSelectedInteractively", Q_ARG(QUuid, globalCollection),
                     Q_ARG(DB::ColorEntry, globalPage.rows.first())));
    QCOMPARE(Settings::lastUsedCollection(), plainCollection);
    QVERIFY2(Stored::of(plainCollection) == before, qPrintable(Stored::of(plainCollection).text()));
}

// What the action takes or offers for random colours over the samples: the
// row within 2 that the store finds, else the nearest rows of the one-pair
// search over what the store reads, in its order.
void TestMainWidgetNavigation::nearestColorMatchesTheSearchOverTheStore()
{
    QVERIFY(env.startCase(interiors()));
    const QUuid c = interiors();
    MainWidget widget(&Velmar::mainWidgetInstance);
    QVector<DB::RowLab> stored;
    DB::getAllRowsLab(c, stored);
    QVERIFY(stored.size() > 6);

    // A fixed seed gives the same 80 colours in every run.
    QRandomGenerator random(2102);
    int offeredCases = 0;
    int takenCases = 0;
    for (int t = 0; t < 80; ++t) {
        // Every eighth colour is a stored row's own, a few channels off.
        QColor colour(random.bounded(256), random.bounded(256), random.bounded(256));
        // For t of 0, 8, 16 and so on, red goes one up and green two down from a stored row,
        // clamped to 0..255: (100, 50, 30) becomes (101, 48, 30).
        if (t % 8 == 0) {
            DB::ColorEntry row;
            QCOMPARE(DB::getRowById(c, stored.at(random.bounded(int(stored.size()))).rowId, row), DB::ResultOk);
            colour = QColor(qBound(0, row.red + 1, 255), qBound(0, row.green - 2, 255), row.blue);
        }
        QVector<DB::ColorEntry> rows;
        const MainWidget::NearestMatch match = widget.matchNearestColor(colour, rows);

        QVector<qint64> expectedIds;
        MainWidget::NearestMatch expected = MainWidget::NearestOffered;
        DB::ColorEntry near;
        // A row that the store finds near enough is taken alone.
        if (DB::findRowByRgbNear(c, colour, near) == DB::ResultOk) {
            expected = MainWidget::NearestTaken;
            expectedIds << near.id;
        } else {
            QVector<DB::RowDistance> nearest;
            // Otherwise the six nearest by Lab are offered in their order; a nearest distance
            // under 0.01 counts as taken and keeps only that one id.
            Velmar::ColorLab::fromColor(colour).findNearest(stored, nearest, 6);
            if (nearest.first().distance < 0.01)
                expected = MainWidget::NearestTaken;
            for (const DB::RowDistance &entry : std::as_const(nearest))
                expectedIds << entry.rowId;
            if (expected == MainWidget::NearestTaken)
                expectedIds.resize(1);
        }
        QVector<qint64> ids;
        for (const DB::ColorEntry &row : std::as_const(rows))
            ids << row.id;
        QCOMPARE(int(match), int(expected));
        QCOMPARE(ids, expectedIds);
        (match == MainWidget::NearestTaken ? takenCases : offeredCases)++;
    }
    // Both outcomes must have occurred, so the seeded colours exercise both branches.
    QVERIFY2(takenCases > 0 && offeredCases > 0, "the colours tried only one way");
}

// Return in the selector's list switches the collection; the focus comes
// back to the selector, not to nothing (the picker is disabled meanwhile).
void TestMainWidgetNavigation::returnInTheCollectionListKeepsTheFocus()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    auto *selector = widget.findChild<Velmar::CollectionSelectWidget *>();
    QVERIFY(selector);
    selector->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(selector->hasFocus());

    // Down on the selector opens its list, which takes the focus.
    QTest::keyClick(selector, Qt::Key_Down);
    QWidget *list = QApplication::focusWidget();
    QVERIFY2(list && list != selector, "Down did not open the list");
    // Down then Return picks the next collection in the list.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);

    QVERIFY2(Settings::lastUsedCollection() != interiors(), "the collection did not switch");
    QVERIFY(widget.isEnabled());
    // QTRY waits for the focus to come back; the message names the class that holds it instead.
    QTRY_VERIFY2(selector->hasFocus(), qPrintable(QStringLiteral("the focus is on %1").arg(
                                           QApplication::focusWidget()
                                               ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                               : QStringLiteral("nothing"))));
}

void TestMainWidgetNavigation::escapeInTheSearchKeepsTheTabOrder_data()
{
    QTest::addColumn<bool>("forward");

    QTest::newRow("Tab") << true;
    QTest::newRow("Shift+Tab") << false;
}

// Escape clears the field and leaves it for its box, which is outside the
// Tab order: Tab goes on from the field's place, as it does without Escape.
void TestMainWidgetNavigation::escapeInTheSearchKeepsTheTabOrder()
{
    QFETCH(bool, forward);
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    auto *search = widget.findChild<Velmar::SearchWidget *>();
    QVERIFY(search);
    QLineEdit *edit = search->edit();
    const Qt::KeyboardModifiers modifiers = forward ? Qt::NoModifier : Qt::ShiftModifier;

    // The first pass, without Escape, records where Tab goes from the field.
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab, modifiers);
    QWidget *expected = QApplication::focusWidget();
    QVERIFY(expected && expected != edit);

    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    // Some text, so that Escape has something to clear.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(search->hasFocus());
    QTest::keyClick(search, Qt::Key_Tab, modifiers);
    QWidget *after = QApplication::focusWidget();
    QVERIFY2(after == expected, qPrintable(QStringLiteral("the focus went to %1 (%2), not to %3 (%4)")
                                               .arg(after ? QString::fromLatin1(after->metaObject()->className()) : QString(),
                                                    after ? after->objectName() : QString(),
                                                    QString::fromLatin1(expected->metaObject()->className()),
                                                    expected->objectName())));
}

// In the host's dialog no button of ours is a default: Return on a control
// that does not take it would press it.
void TestMainWidgetNavigation::noPushButtonIsADefault()
{
    QVERIFY(env.startCase(interiors()));
    QDialog dialog;
    // The dialog is the parent, so it owns and deletes the widget.
    auto *widget = new MainWidget(&Velmar::mainWidgetInstance, &dialog);
    // Buttons the host can add are included in the check.
    widget->addAboutButton();
    widget->addCustomTaskButton(Velmar::LoadTaskButton);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QStringList defaults;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        // The dialog makes the first auto-default button that takes the
        // focus its default as it shows.
        if (button->isDefault() || (button->autoDefault() && button->focusPolicy() != Qt::NoFocus))
            defaults << QStringLiteral("%1 (%2)").arg(button->accessibleName(), button->objectName());
    }
    QVERIFY2(defaults.isEmpty(), qPrintable(QStringLiteral("defaults: ") + defaults.join(QStringLiteral(", "))));
}

// Insert on a chip of the second schemer puts its colour into My palette,
// as on the cards and the first schemer.
void TestMainWidgetNavigation::insertOnASintaraChipFillsMyPalette()
{
    QVERIFY(env.startCase(lantern()));
    // Lantern opens on its colour-scheme page, so its schemer is the one shown.
    Settings::setTabPageIndex(lantern(), int(Velmar::PageOfColorSchemes));
    // Empties all 24 cells of the 6 by 4 palette, so cell (0, 0) can only be filled by the Insert.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column)
            Settings::setMyPaletteEntry(QPoint(column, row), DB::ItemIndex());
    }
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    Velmar::ColorSchemerSintaraWidget *schemer = widget.colorSchemerSintaraWidget();
    QVERIFY(schemer && schemer->isVisible());
    QVERIFY2(schemer->accessibleItemCount() > 0, "the schemer has no chips");
    Velmar::MyPaletteWidget *palette = widget.myPalette();
    QVERIFY(palette->colorCodeAt(QPoint(0, 0)).isEmpty());

    schemer->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(schemer->hasFocus());
    QTest::keyClick(schemer, Qt::Key_Insert);

    QVERIFY2(!palette->colorCodeAt(QPoint(0, 0)).isEmpty(), "My palette stayed empty");
}

void TestMainWidgetNavigation::insertThenCtrlReturnUsesTheColour_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");

    QTest::newRow("cards, Ctrl+Return") << "cards" << int(Qt::Key_Return);
    QTest::newRow("cards, Ctrl+Enter") << "cards" << int(Qt::Key_Enter);
    QTest::newRow("search field, Ctrl+Return") << "search" << int(Qt::Key_Return);
}

// The main job in a few keys: Insert puts the card's colour into My palette
// as its one selected chip (another one selected before is not), and
// Ctrl+Return asks for "Use this colour" from anywhere (the host's button
// does nothing while it is disabled).
void TestMainWidgetNavigation::insertThenCtrlReturnUsesTheColour()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QVERIFY(env.startCase(interiors()));
    // Every cell is emptied and deselected before the earlier colour is put in.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            Settings::setMyPaletteEntry(QPoint(column, row), DB::ItemIndex());
            Settings::setMyPaletteSelected(QPoint(column, row), false);
        }
    }
    // A colour the user selected earlier, in the last cell.
    DB::ColorPage page;
    QVERIFY(DB::getPageByIndex(interiors(), Settings::pageIndex(interiors()), page) == DB::ResultOk);
    QVERIFY(!page.rows.isEmpty());
    const DB::ColorEntry earlier = page.rows.last();
    DB::ItemIndex earlierIndex;
    earlierIndex.collection = interiors();
    earlierIndex.pageId = earlier.pageId;
    earlierIndex.rowId = earlier.id;
    Settings::setMyPaletteEntry(QPoint(5, 3), earlierIndex);
    Settings::setMyPaletteSelected(QPoint(5, 3), true);
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    QSignalSpy use(&widget, &MainWidget::myPaletteColorUseRequested);
    Velmar::CardRollerWidget *roller = widget.cardRollerWidget();
    // Either the roller or the search field receives the final key.
    QWidget *target = from == QLatin1String("cards") ? static_cast<QWidget *>(roller)
                                                     : widget.findChild<Velmar::SearchWidget *>()->edit();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    // Key_Enter is sent with the keypad modifier, as it comes from a numeric keypad.
    const Qt::KeyboardModifiers modifiers
        = key == Qt::Key_Enter ? Qt::ControlModifier | Qt::KeypadModifier : Qt::ControlModifier;

    // Before Insert only cell (5, 3) is selected.
    QCOMPARE(widget.myPalette()->selectionCount(), 1);
    QCOMPARE(widget.myPalette()->selectedCell(0), QPoint(5, 3));

    // Insert always goes to the roller; the target then gets the focus back for the Ctrl key.
    QTest::keyClick(roller, Qt::Key_Insert);
    Velmar::MyPaletteWidget *palette = widget.myPalette();
    QVERIFY(!palette->colorCodeAt(QPoint(0, 0)).isEmpty());
    // Insert fills (0, 0) and makes it the only selection, dropping (5, 3).
    QCOMPARE(palette->selectionCount(), 1);
    QCOMPARE(palette->selectedCell(0), QPoint(0, 0));
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), modifiers);
    // Exactly one use request, whichever widget held the focus.
    QCOMPARE(use.count(), 1);
}

// Creates the application and runs every test function in declaration order.
QTEST_MAIN(TestMainWidgetNavigation)
#include "tst_mainwidgetnavigation.moc"
