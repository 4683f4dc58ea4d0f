/*
 * Checks a scroll-area colour picker that lists a collection's trendset groups as header lines,
 * each followed by wrapped strips of colour chips when the group is open. Every case first calls
 * writeFixture to build a collection database in the sandbox folder (two collections, an own group
 * for each, one shared group and an optional twin) and mark A as last used. It then either shows a
 * full ColorTrendsetWidget or takes a bare viewport from newViewport, laid out at a chosen width.
 * The cases cover layout geometry, open states stored per collection in settings, cursor shapes,
 * painting, the background texture, drag payloads, keys, the focus mark and accessibility. init
 * starts a fresh sandbox and resets the ids before each case, and cleanup ends the sandbox.
 */
#include "CollectionFileBuilder.h"
#include "DragStart.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/Fonts.h"
#include "widgets/ColorTrendsetViewport.h"
#include "widgets/ColorTrendsetWidget.h"
#include "widgets/DelvoCustomStyle.h"

#include "FocusMarkProbe.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using Velmar::ColorTrendsetViewport;
using Velmar::ColorTrendsetWidget;
using Velmar::Fixtures::CollectionFileBuilder;
namespace Dnd = Velmar::ColorChipDnd;
namespace Settings = Velmar::Settings;

// Registers Qt::MouseButtons with the meta-type system, so dragPayload_data can add it as a column
// and dragPayload can QFETCH it.
Q_DECLARE_METATYPE(Qt::MouseButtons)

namespace {

// Identities of the two collections: writeFixture makes A the last used one, and the switching
// cases move to B.
const QUuid collectionA(QStringLiteral("{7e57c0de-0000-4000-8000-00000000000a}"));
const QUuid collectionB(QStringLiteral("{7e57c0de-0000-4000-8000-00000000000b}"));
// Database ids of the two collections, passed to addCollection, enableCollection and addSetting.
const qint64 idA = 1;
const qint64 idB = 2;

// Solid colours of the open and closed icon images stored in the theme, so a single pixel at an
// icon's centre shows which state was painted.
const QColor openIconColor(0, 200, 0);
const QColor closedIconColor(200, 0, 0);
// Fill of the image that paintsGroupsAndChips renders into; it is dark, so the bright-pixel count
// under a chip can only come from painted text.
const QColor backgroundColor(10, 20, 30);

// What a case changes in the fixture.
struct FixtureOptions
{
    QSize chipSize;            // A's chip size setting; none when empty
    QString wideName;          // NAME_1 of A's second chip instead of "B1"
    bool twinOrder = false;    // A gets a second group with the shared group's order
    // An SQL statement; the failed-query row passes one that drops TRENDSET_GROUP, so loading
    // groups fails and the page stays empty.
    QString change;            // for finishFixtureWithChange
};

// The ids that the fixture hands out.
const qint64 trendRowId = 501;

// Ids written by the last writeFixture call; init resets them to zero so that ids from an earlier
// case can never match.
struct Ids
{
    qint64 groupA = 0;      // A's own, open by default, order 1, five chips
    qint64 groupShared = 0; // every collection's, closed by default, order 2, two chips
    qint64 groupB = 0;      // B's own, open by default, order 1
    // Zero unless twinOrder is set; then it is a second group of A with order 2, the same order as
    // the shared group.
    qint64 twin = 0;
    // Entry ids in ORDER, so index i matches chipsOfA[i] even though the entries are written last
    // to first.
    QVector<qint64> chipsA;
    // Ids of S1 and S2, in that order.
    QVector<qint64> chipsShared;
};

// One chip of A's group: the two names shown under it and its colour. An empty name means that
// name's line is left out.
struct Chip
{
    QString name1;
    QString name2;
    QColor color;
};

// Five chips that cover each mix of names: both, first only, second only and none, with both again
// last. Only the second chip is linked to a collection row.
const QVector<Chip> chipsOfA {{QStringLiteral("A1"), QStringLiteral("a"), QColor(200, 40, 40)},
                              {QStringLiteral("B1"), QString(), QColor(40, 200, 40)},
                              {QString(), QStringLiteral("c"), QColor(40, 40, 200)},
                              {QString(), QString(), QColor(220, 180, 20)},
                              {QStringLiteral("E1"), QStringLiteral("e"), QColor(20, 180, 220)}};

// Solid image in ARGB32, so pixelColor reads the fill colour back unchanged; it is used for the
// icon images.
QImage filledImage(const QColor &color, const QSize &size = QSize(16, 16))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Prints QRect's inclusive right and bottom, which are left + width - 1 and top + height - 1, so
// failure messages show the last pixel covered.
QString describeRect(const QRect &rect)
{
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom());
}

// Builds a mouse event with both the local position and the mapped global one and delivers it at
// once with sendEvent, so the widget has handled it by the time this returns. The buttons held are
// passed apart from the button that changed, so a move can carry LeftButton | RightButton.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press and then a release at the same point, with no move between them, so the viewport sees a
// click and never a drag. The release holds no buttons.
void click(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Heights of the chip names' lines in the page's italic font.
int nameHeight(const QString &text)
{
    // Single-line height in italicFont(2), the font the expected layout uses for chip names.
    return QFontMetrics(Velmar::italicFont(2)).size(Qt::TextSingleLine, text).height();
}

// Single-line width in the same italic font, used for the wide-name case where a name is wider
// than its chip.
int nameWidth(const QString &text)
{
    return QFontMetrics(Velmar::italicFont(2)).size(Qt::TextSingleLine, text).width();
}

} // namespace

// Each private slot is one test case run in declaration order; a slot ending in _data supplies the
// rows for the slot of the same name. The sandbox base supplies m_folder, m_settings, startSandbox
// and finishSandbox.
class TestColorTrendsetWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructorState();
    void groupsOfCollection_data();
    void groupsOfCollection();

    void chipLayout_data();
    void chipLayout();
    void closedGroupTakesItsHeaderOnly();
    void followsTheScrollAreaWidth();

    void clickOpensAndCloses_data();
    void clickOpensAndCloses();
    void openStateKeptPerCollection();
    void cursorOverIconsAndChips_data();
    void cursorOverIconsAndChips();

    void paintsGroupsAndChips();
    void background();

    void dragPayload_data();
    void dragPayload();
    void dragCarriesThePressedChip_data();
    void dragCarriesThePressedChip();

    void keys_data();
    void keys();
    void pagesScrollTheCurrentItemIntoView();
    void focusMarkOnTheCurrentItem();
    void accessibleItems();

private:
    // Writes the collection database with the case's options and makes A the last used collection.
    // Returns false, after printing the error, when finishing the file fails.
    bool writeFixture(const FixtureOptions &options = FixtureOptions());
    // A viewport of that width on its own, laid out for the current collection.
    std::unique_ptr<ColorTrendsetViewport> newViewport(int width);

    // Group and entry ids of the current fixture, filled by writeFixture and read by every check
    // that names a group or chip.
    Ids m_ids;
};

// Starts a fresh sandbox for each case and clears the ids, so no case sees the fixture or settings
// of the one before.
void TestColorTrendsetWidget::init()
{
    QVERIFY(startSandbox());
    m_ids = Ids();
}

void TestColorTrendsetWidget::cleanup()
{
    // Ends the sandbox after each case, whether it passed or failed.
    finishSandbox();
}

bool TestColorTrendsetWidget::writeFixture(const FixtureOptions &options)
{
    // The database is written into the sandbox folder under the name collections.db.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    // The global collection, id 0, holds the theme entries added below.
    file.addGlobalCollection();
    // A face that is installed, so that every case measures the same text.
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    // Icon images for the two header states, in the colours that paintsGroupsAndChips looks for.
    file.addThemeImage(0, QStringLiteral("image.color.trendset.group.open"), filledImage(openIconColor));
    file.addThemeImage(0, QStringLiteral("image.color.trendset.group.closed"), filledImage(closedIconColor));
    // Each background pixel holds (x mod 256, y mod 256, 40), so the background case can tell from
    // a colour which piece of the image was cut out.
    QImage background(800, 600, QImage::Format_ARGB32);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixelColor(x, y, QColor(x % 256, y % 256, 40));
    }
    file.addThemeImage(0, QStringLiteral("image.widget.main.background"), background);
    // Collection A has position 1 and B position 2, and both are enabled.
    file.addCollection(idA, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(idA);
    file.addCollection(idB, collectionB, QStringLiteral("B"), 2);
    file.enableCollection(idB);
    // A chip size is stored only for cases that give one; otherwise the viewport uses its default
    // of 64 x 48.
    if (!options.chipSize.isEmpty()) {
        file.addSetting(idA, QStringLiteral("widget.color.trendset.chip.width"), options.chipSize.width());
        file.addSetting(idA, QStringLiteral("widget.color.trendset.chip.height"), options.chipSize.height());
    }

    // A's second chip stands for a colour of the collection; the others
    // are colours only.
    CollectionFileBuilder::Row row;
    // The row for A's second chip shares that chip's RGB, and its code T-2 is the one the keys
    // case expects to be sent to My palette.
    row.id = trendRowId;
    row.pageId = file.addPage(idA, Velmar::Testing::makePage(1, 1));
    row.code = QStringLiteral("T-2");
    row.red = chipsOfA.at(1).color.red();
    row.green = chipsOfA.at(1).color.green();
    row.blue = chipsOfA.at(1).color.blue();
    file.addRow(row);
    // A's own group: name Harbour, open by default, order 1.
    m_ids.groupA = file.addTrendsetGroup(idA, QStringLiteral("Harbour"), true, 1);
    // Stored out of order: the chips come back by their ORDER.
    for (int i = chipsOfA.size() - 1; i >= 0; --i) {
        const Chip &chip = chipsOfA.at(i);
        const QString name1 = i == 1 && !options.wideName.isEmpty() ? options.wideName : chip.name1;
        // prepend keeps chipsA indexed by ORDER although the loop runs from the last chip back;
        // chip i gets ORDER i + 1.
        m_ids.chipsA.prepend(
            file.addTrendsetEntry(m_ids.groupA, i == 1 ? trendRowId : 0, name1, chip.name2, chip.color, i + 1));
    }
    // Collection id 0 makes the group shared by every collection; it is closed by default and
    // comes second with order 2.
    m_ids.groupShared = file.addTrendsetGroup(0, QStringLiteral("Shared"), false, 2);
    m_ids.chipsShared << file.addTrendsetEntry(m_ids.groupShared, 0, QStringLiteral("S1"), QStringLiteral("s"),
                                               QColor(90, 90, 90), 1)
                      << file.addTrendsetEntry(m_ids.groupShared, 0, QStringLiteral("S2"), QStringLiteral("t"),
                                               QColor(160, 160, 160), 2);
    // B's own group with one chip; it is only seen after a switch to B.
    m_ids.groupB = file.addTrendsetGroup(idB, QStringLiteral("Meadow"), true, 1);
    file.addTrendsetEntry(m_ids.groupB, 0, QStringLiteral("M1"), QStringLiteral("m"), QColor(10, 120, 10), 1);
    // The twin takes order 2, the same as the shared group, which leaves it open which of the two
    // the viewport shows.
    if (options.twinOrder)
        m_ids.twin = file.addTrendsetGroup(idA, QStringLiteral("Twin"), true, 2);

    // An empty returned string means the file was finished without error.
    const QString error = Velmar::Testing::finishFixtureWithChange(file, options.change);
    if (!error.isEmpty()) {
        qWarning().noquote() << error;
        return false;
    }
    // A new widget, and newViewport, load the groups of this collection.
    Settings::setLastUsedCollection(collectionA);
    return true;
}

std::unique_ptr<ColorTrendsetViewport> TestColorTrendsetWidget::newViewport(int width)
{
    // A viewport without its scroll area. It gets the same font the widget gives its page and the
    // groups of the last used collection.
    auto viewport = std::make_unique<ColorTrendsetViewport>();
    viewport->setFont(Velmar::regularFont(2));
    viewport->loadGroups(Settings::lastUsedCollection());
    // The width drives the chip layout, so relayout has to follow the resize; the height of 100 is
    // only a start, since the layout sets the viewport's own height.
    viewport->resize(width, 100);
    viewport->relayout();
    return viewport;
}

// Construction sets up the scroll area, its margins, its page and the custom scroll bar style, and
// loads the current collection's groups.
void TestColorTrendsetWidget::constructorState()
{
    QVERIFY(writeFixture());
    ColorTrendsetWidget widget;
    QCOMPARE(widget.objectName(), QStringLiteral("ColorTrendsetWidget"));
    QCOMPARE(widget.focusPolicy(), Qt::StrongFocus);
    QVERIFY2(widget.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    QCOMPARE(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(widget.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    widget.resize(300, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The margins around the scroll area's own viewport; the scroll bar
    // lies right of them.
    const QRect inner = widget.viewport()->geometry();
    // Margins of 10 px on each side: the inner viewport starts at (10, 10) and is 20 px lower than
    // the widget.
    QCOMPARE(inner.topLeft(), QPoint(10, 10));
    QCOMPARE(widget.height() - inner.height(), 20);
    // Across, the inner viewport also loses the vertical scroll bar, which is always on, besides
    // the 20 px of margins.
    QCOMPARE(widget.width() - inner.width() - widget.verticalScrollBar()->width(), 20);
    QCOMPARE(widget.frameStyle(), 0);
    QVERIFY2(widget.autoFillBackground(), "the scroll area does not fill its background");
    QCOMPARE(widget.font(), Velmar::regularFont(2));

    ColorTrendsetViewport *viewport = widget.trendsetView();
    QVERIFY(viewport);
    // The scroll area's content widget is the trendset viewport itself.
    QCOMPARE(widget.widget(), viewport);
    QCOMPARE(viewport->objectName(), QStringLiteral("ColorTrendsetViewport"));
    QVERIFY2(viewport->testAttribute(Qt::WA_MouseTracking), "viewport mouse tracking is off");
    // The viewport leaves its background unfilled, so the scroll area's textured background shows
    // through it.
    QVERIFY2(!viewport->autoFillBackground(), "the viewport paints over the background");
    QCOMPARE(viewport->font(), widget.font());

    auto *style = qobject_cast<Velmar::DelvoCustomStyle *>(widget.verticalScrollBar()->style());
    QVERIFY2(style, "the vertical scroll bar does not use the custom style");
    // The style is a child of the widget, so it is deleted along with the widget.
    QCOMPARE(style->parent(), &widget);
    // Groups come in ascending order: A's own group (order 1), then the shared one (order 2). B's
    // group is absent.
    QCOMPARE(viewport->groupIds(), (QList<qint64> {m_ids.groupA, m_ids.groupShared}));
}

void TestColorTrendsetWidget::groupsOfCollection_data()
{
    QTest::addColumn<bool>("twinOrder");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("switchToB");
    // A label stands for a fixture id; "twin or shared" accepts either of the two order-2 groups.
    QTest::addColumn<QStringList>("expectedGroups"); // "A", "shared", "B", "twin or shared"
    QTest::addColumn<QList<bool>>("expectedOpen");

    QTest::newRow("own and shared, by order") << false << QString() << false
                                              << QStringList {QStringLiteral("A"), QStringLiteral("shared")}
                                              << QList<bool> {true, false};
    QTest::newRow("another collection") << false << QString() << true
                                        << QStringList {QStringLiteral("B"), QStringLiteral("shared")}
                                        << QList<bool> {true, false};
    // With the twin present, the second place holds exactly one of the two order-2 groups.
    QTest::newRow("two groups share an order: one shown")
        << true << QString() << false << QStringList {QStringLiteral("A"), QStringLiteral("twin or shared")}
        << QList<bool> {true, false};
    // The failed query yields no groups and no open states.
    QTest::newRow("failed query: empty page")
        << false << QStringLiteral("DROP TABLE TRENDSET_GROUP") << false << QStringList() << QList<bool>();
}

// The groups in ascending order with their default open states, for the
// current collection at construction and after a switch.
void TestColorTrendsetWidget::groupsOfCollection()
{
    QFETCH(bool, twinOrder);
    QFETCH(QString, change);
    QFETCH(bool, switchToB);
    QFETCH(QStringList, expectedGroups);
    QFETCH(QList<bool>, expectedOpen);

    FixtureOptions options;
    options.twinOrder = twinOrder;
    options.change = change;
    QVERIFY(writeFixture(options));
    ColorTrendsetWidget widget;
    widget.resize(400, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The stored last-used collection changes first and the widget is then told of the switch, the
    // same order openStateKeptPerCollection uses.
    if (switchToB) {
        Settings::setLastUsedCollection(collectionB);
        widget.selectedCollectionChanged(collectionB);
    }
    ColorTrendsetViewport *viewport = widget.trendsetView();
    const QList<qint64> ids = viewport->groupIds();
    QCOMPARE(ids.size(), expectedGroups.size());
    for (int i = 0; i < ids.size(); ++i) {
        const QString &expected = expectedGroups.at(i);
        const qint64 id = ids.at(i);
        // Each label is matched to the id it stands for, place by place.
        if (expected == QLatin1String("A"))
            QCOMPARE(id, m_ids.groupA);
        else if (expected == QLatin1String("B"))
            QCOMPARE(id, m_ids.groupB);
        else if (expected == QLatin1String("shared"))
            QCOMPARE(id, m_ids.groupShared);
        else
            QVERIFY2(id == m_ids.twin || id == m_ids.groupShared, "the second place holds another group");
        // The open state goes unchecked for the twin place because the twin opens by default and
        // the shared group does not.
        if (expected != QLatin1String("twin or shared"))
            QCOMPARE(viewport->isGroupOpen(id), expectedOpen.at(i));
        // Every listed group has been given a rectangle.
        QVERIFY2(!viewport->groupRect(id).isNull(), qPrintable(QStringLiteral("group %1 not laid out").arg(i)));
    }
    // Of the two groups sharing order 2, at most one is laid out.
    if (twinOrder)
        QVERIFY2(viewport->groupRect(m_ids.twin).isNull() || viewport->groupRect(m_ids.groupShared).isNull(),
                 "both groups of one order are laid out");
}

void TestColorTrendsetWidget::chipLayout_data()
{
    QTest::addColumn<int>("width");
    // The width, the stored chip size, chip 1's first name, then the expected left edges and line
    // of each of A's five chips.
    QTest::addColumn<QSize>("chipSize"); // empty: the default 64 x 48
    QTest::addColumn<QString>("wideName");
    QTest::addColumn<QVector<int>>("lefts");
    QTest::addColumn<QVector<int>>("lines"); // line of each chip, from 0

    // Names narrower than the chips: a chip and its gap take 68 px.
    QTest::newRow("300: four to a line") << 300 << QSize() << QString() << QVector<int> {0, 68, 136, 204, 0}
                                         << QVector<int> {0, 0, 0, 0, 1};
    // 204 + 64 = 268, which is no more than 272, so the fourth chip still ends inside the width.
    QTest::newRow("272: the fourth just fits") << 272 << QSize() << QString()
                                               << QVector<int> {0, 68, 136, 204, 0} << QVector<int> {0, 0, 0, 0, 1};
    // The fourth chip's right edge, 267, lies at the width: it wraps.
    QTest::newRow("267: three to a line") << 267 << QSize() << QString() << QVector<int> {0, 68, 136, 0, 68}
                                          << QVector<int> {0, 0, 0, 1, 1};
    // The third chip ends at 136 + 64 = 200, exactly the width, so three fit; at 199 the third
    // wraps.
    QTest::newRow("200: three to a line") << 200 << QSize() << QString() << QVector<int> {0, 68, 136, 0, 68}
                                          << QVector<int> {0, 0, 0, 1, 1};
    // Two to a line: chips 0 and 1, chips 2 and 3, then chip 4 alone on a third line.
    QTest::newRow("199: two to a line") << 199 << QSize() << QString() << QVector<int> {0, 68, 0, 68, 0}
                                        << QVector<int> {0, 0, 1, 1, 2};
    // No empty line above a chip that is wider than the page.
    QTest::newRow("narrower than a chip") << 50 << QSize() << QString() << QVector<int> {0, 0, 0, 0, 0}
                                          << QVector<int> {0, 1, 2, 3, 4};
    // A 40 x 30 chip plus the 4 px gap gives a pitch of 44; the fifth chip at 176 would end at
    // 216, past 200, so it wraps.
    QTest::newRow("collection's chip size") << 200 << QSize(40, 30) << QString()
                                            << QVector<int> {0, 44, 88, 132, 0} << QVector<int> {0, 0, 0, 0, 1};
    // A wide name pushes the next chip right by the name's width and the gap.
    const QString wide = QStringLiteral("A name far wider than its chip");
    // Chip 1 starts at 68 and takes its name's width instead of 64, and the 4 px gap follows;
    // later chips keep the 68 pitch from there.
    const int pushed = 68 + nameWidth(wide) + 4;
    QTest::newRow("wide name") << 1000 << QSize() << wide << QVector<int> {0, 68, pushed, pushed + 68, pushed + 136}
                               << QVector<int> {0, 0, 0, 0, 0};
}

// Chip rectangles of the open group: left edges, lines and line pitch.
void TestColorTrendsetWidget::chipLayout()
{
    QFETCH(int, width);
    QFETCH(QSize, chipSize);
    QFETCH(QString, wideName);
    QFETCH(QVector<int>, lefts);
    QFETCH(QVector<int>, lines);

    FixtureOptions options;
    options.chipSize = chipSize;
    options.wideName = wideName;
    QVERIFY(writeFixture(options));
    auto viewport = newViewport(width);
    // The same default the data column notes, for rows that set no size.
    const QSize chip = chipSize.isEmpty() ? QSize(64, 48) : chipSize;

    const QRect group = viewport->groupRect(m_ids.groupA);
    // The header line is as high as the group name's text, but never lower than 16 px.
    const int headerHeight =
        std::max(16, QFontMetrics(Velmar::regularFont(2)).size(Qt::TextSingleLine, QStringLiteral("Harbour")).height());
    // A's group is first, so it starts at the origin and spans the whole width.
    QCOMPARE(group.topLeft(), QPoint(0, 0));
    QCOMPARE(group.width(), width);
    // The first chip line starts 10 px below the header's last pixel; a 16 px header ends at 15,
    // so the chips start at 25.
    const int firstTop = headerHeight - 1 + 10;

    // A line is as high as its tallest chip with both names, plus the gap.
    QVector<int> lineTops {firstTop};
    int lineHeight = chip.height();
    int line = 0;
    // When a chip starts a new line, that line's top is the previous top plus the previous line's
    // height plus the 10 px gap.
    for (int i = 0; i < chipsOfA.size(); ++i) {
        if (lines.at(i) != line) {
            lineTops << lineTops.last() + lineHeight + 10;
            lineHeight = chip.height();
            line = lines.at(i);
        }
        const QString name1 = i == 1 && !wideName.isEmpty() ? wideName : chipsOfA.at(i).name1;
        lineHeight = std::max(lineHeight, chip.height() + 4 + nameHeight(name1) + nameHeight(chipsOfA.at(i).name2));
    }

    for (int i = 0; i < chipsOfA.size(); ++i) {
        // The expected rectangle has the row's left edge, the top of its line and the chip size.
        const QRect actual = viewport->chipRect(m_ids.groupA, m_ids.chipsA.at(i));
        const QRect expected(QPoint(lefts.at(i), lineTops.at(lines.at(i))), chip);
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("chip %1 at %2, expected %3")
                                                    .arg(i)
                                                    .arg(describeRect(actual), describeRect(expected))));
    }
    // The group ends one pixel past its last line; the closed group follows.
    QCOMPARE(group.bottom(), lineTops.last() + lineHeight);
    // The closed shared group starts 10 px below the open group's last pixel.
    QCOMPARE(viewport->groupRect(m_ids.groupShared).top(), group.bottom() + 10);
}

// A closed group is its header line; the viewport ends at the last group.
void TestColorTrendsetWidget::closedGroupTakesItsHeaderOnly()
{
    QVERIFY(writeFixture());
    // Stored before the viewport loads its groups, so A starts closed.
    Settings::setColorTrendsetGroupOpenState(collectionA, m_ids.groupA, false);
    auto viewport = newViewport(300);
    const int headerHeight =
        std::max(16, QFontMetrics(Velmar::regularFont(2)).size(Qt::TextSingleLine, QStringLiteral("Harbour")).height());
    // A closed group is just its header line, over the full width.
    QCOMPARE(viewport->groupRect(m_ids.groupA), QRect(0, 0, 300, headerHeight));
    const QRect shared = viewport->groupRect(m_ids.groupShared);
    // The shared group starts 10 px below the closed header's last pixel.
    QCOMPARE(shared.top(), headerHeight - 1 + 10);
    QCOMPARE(shared.height(), headerHeight);
    // Chips of a closed group have no rectangle.
    QVERIFY2(viewport->chipRect(m_ids.groupA, m_ids.chipsA.first()).isNull(), "a closed group has chips");
    // The viewport's height ends at the last group's last pixel, with nothing below it.
    QCOMPARE(viewport->height(), shared.bottom() + 1);
}

// Resizing the scroll area lays the chips out for the new width (the
// viewport's own resize at the end of a layout does not start another).
void TestColorTrendsetWidget::followsTheScrollAreaWidth()
{
    QVERIFY(writeFixture());
    ColorTrendsetWidget widget;
    widget.resize(400, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    ColorTrendsetViewport *viewport = widget.trendsetView();
    // Everything the scroll area keeps around its page: the margins, the scroll bar and any frame.
    const int chrome = widget.width() - widget.maximumViewportSize().width();
    QVERIFY2(chrome >= 20, "the margins are not part of the scroll area's chrome");

    // 300 puts four chips on a line and 199 puts two, as in chipLayout_data.
    for (const int inner : {300, 199}) {
        widget.resize(inner + chrome, 200);
        // The page follows the size of the visible area, and its width matches the inner width.
        QCOMPARE(viewport->minimumSize(), widget.maximumViewportSize());
        QCOMPARE(viewport->width(), inner);
        const int fifthLeft = viewport->chipRect(m_ids.groupA, m_ids.chipsA.at(4)).left();
        QCOMPARE(fifthLeft, 0);
        const int fourthLeft = viewport->chipRect(m_ids.groupA, m_ids.chipsA.at(3)).left();
        // At 300 the fourth chip ends the first line at 204; at 199 it is second on the second
        // line, at 68.
        QCOMPARE(fourthLeft, inner == 300 ? 204 : 68);
        // Taller than the visible area: the content scrolls.
        QVERIFY2(viewport->height() >= widget.maximumViewportSize().height(), "viewport lower than the page");
    }
}

void TestColorTrendsetWidget::clickOpensAndCloses_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("toggles");

    // Only presses on an icon toggle; the name, a chip and the space below the last group leave
    // every group as it was.
    QTest::newRow("icon of an open group") << QStringLiteral("icon A") << true;
    QTest::newRow("icon of a closed group") << QStringLiteral("icon shared") << true;
    QTest::newRow("group's name") << QStringLiteral("name A") << false;
    QTest::newRow("chip") << QStringLiteral("chip") << false;
    QTest::newRow("below every group") << QStringLiteral("empty") << false;
}

// A press on a group's icon toggles it, stores the state and lays every
// group out again; presses elsewhere toggle nothing.
void TestColorTrendsetWidget::clickOpensAndCloses()
{
    QFETCH(QString, target);
    QFETCH(bool, toggles);

    QVERIFY(writeFixture());
    ColorTrendsetWidget widget;
    widget.resize(400, 400);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    ColorTrendsetViewport *viewport = widget.trendsetView();
    // Targets ending in "shared" concern the shared group; all others concern A's group.
    const qint64 group = target.endsWith(QLatin1String("shared")) ? m_ids.groupShared : m_ids.groupA;
    const QRect groupRect = viewport->groupRect(group);
    QPoint pos;
    if (target.startsWith(QLatin1String("icon")))
        pos = viewport->iconSquare(groupRect).center();
    else if (target.startsWith(QLatin1String("name")))
        pos = groupRect.topLeft() + QPoint(16 + 8 + 5, 5);
    else if (target == QLatin1String("chip"))
        pos = viewport->chipRect(m_ids.groupA, m_ids.chipsA.first()).center();
    else
        pos = QPoint(5, viewport->groupRect(m_ids.groupShared).bottom() + 5);
    const bool wasOpen = viewport->isGroupOpen(group);
    const QRect sharedBefore = viewport->groupRect(m_ids.groupShared);

    click(viewport, pos);

    QCOMPARE(viewport->isGroupOpen(group), toggles ? !wasOpen : wasOpen);
    // The default passed must match the fixture's default (A open, shared closed), so an untouched
    // state reads back as it started.
    const bool defaultOpen = group == m_ids.groupA;
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, group, defaultOpen),
             toggles ? !wasOpen : wasOpen);
    // Closing A shortens it, so the shared group's top moves up.
    if (group == m_ids.groupA && toggles) {
        QVERIFY2(viewport->groupRect(m_ids.groupShared).top() < sharedBefore.top(),
                 "closing the first group did not move the next one up");
    } else if (toggles) {
        QVERIFY2(!viewport->chipRect(m_ids.groupShared, m_ids.chipsShared.first()).isNull(),
                 "an opened group shows no chips");
    } else {
        // When nothing toggles, the layout stays where it was.
        QCOMPARE(viewport->groupRect(m_ids.groupShared), sharedBefore);
    }
}

// The state belongs to the collection it was set in and outlives the
// widget; a group shared by two collections opens and closes in each alone.
void TestColorTrendsetWidget::openStateKeptPerCollection()
{
    QVERIFY(writeFixture());
    {
        ColorTrendsetWidget widget;
        widget.resize(400, 400);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        ColorTrendsetViewport *viewport = widget.trendsetView();
        // In A, the shared group is opened and A's own group closed.
        click(viewport, viewport->iconSquare(viewport->groupRect(m_ids.groupShared)).center());
        click(viewport, viewport->iconSquare(viewport->groupRect(m_ids.groupA)).center());
        QVERIFY(viewport->isGroupOpen(m_ids.groupShared));
        QVERIFY(!viewport->isGroupOpen(m_ids.groupA));

        // In B the shared group is still closed, its default, because the state stored in A does
        // not apply there.
        Settings::setLastUsedCollection(collectionB);
        widget.selectedCollectionChanged(collectionB);
        QVERIFY2(!viewport->isGroupOpen(m_ids.groupShared), "opening in A opened the shared group in B");
        QVERIFY(viewport->isGroupOpen(m_ids.groupB));

        // Back in A, both states come back as they were set.
        Settings::setLastUsedCollection(collectionA);
        widget.selectedCollectionChanged(collectionA);
        QVERIFY(viewport->isGroupOpen(m_ids.groupShared));
        QVERIFY(!viewport->isGroupOpen(m_ids.groupA));
    }
    // The stored key holds the group's id; the whole ini text is the failure message.
    const QByteArray ini = m_settings->readIni();
    QVERIFY2(ini.contains(QStringLiteral("ColorTrendsetGroup_%1_OpenState=true").arg(m_ids.groupShared).toUtf8()),
             ini.constData());

    // The next time the picker opens.
    ColorTrendsetWidget again;
    again.resize(400, 400);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(again.trendsetView()->isGroupOpen(m_ids.groupShared));
    QVERIFY(!again.trendsetView()->isGroupOpen(m_ids.groupA));
    QVERIFY(!again.trendsetView()->chipRect(m_ids.groupShared, m_ids.chipsShared.last()).isNull());
}

void TestColorTrendsetWidget::cursorOverIconsAndChips_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("cursor");

    QTest::newRow("icon") << QStringLiteral("icon") << int(Qt::PointingHandCursor);
    QTest::newRow("chip") << QStringLiteral("chip") << int(Qt::PointingHandCursor);
    QTest::newRow("name") << QStringLiteral("name") << int(Qt::ArrowCursor);
    QTest::newRow("between chips") << QStringLiteral("gap") << int(Qt::ArrowCursor);
}

// The cursor follows what lies under the pointer: a pointing hand over icons and chips, an arrow
// elsewhere.
void TestColorTrendsetWidget::cursorOverIconsAndChips()
{
    QFETCH(QString, target);
    QFETCH(int, cursor);

    QVERIFY(writeFixture());
    auto viewport = newViewport(300);
    const QRect group = viewport->groupRect(m_ids.groupA);
    const QRect chip = viewport->chipRect(m_ids.groupA, m_ids.chipsA.first());
    QPoint pos;
    if (target == QLatin1String("icon"))
        pos = viewport->iconSquare(group).center();
    else if (target == QLatin1String("chip"))
        pos = chip.center();
    else if (target == QLatin1String("name"))
        pos = group.topLeft() + QPoint(30, 4);
    else
        pos = QPoint(chip.right() + 2, chip.center().y());
    // Start from the other cursor, so that every case sees a change.
    viewport->setCursor(cursor == int(Qt::ArrowCursor) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A move with no buttons held, the way mouse tracking delivers hover moves.
    sendMouse(viewport.get(), QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    QCOMPARE(int(viewport->cursor().shape()), cursor);
}

// Icons by state, chips in their colours with a dark frame; a closed
// group's chips are not painted.
void TestColorTrendsetWidget::paintsGroupsAndChips()
{
    QVERIFY(writeFixture());
    auto viewport = newViewport(300);
    QImage image(viewport->size(), QImage::Format_ARGB32);
    // Pre-filled, since the viewport does not fill its own background.
    image.fill(backgroundColor);
    // Renders the whole viewport with its children at the image's origin, so viewport and image
    // coordinates agree.
    viewport->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    const QPoint openIcon = viewport->iconSquare(viewport->groupRect(m_ids.groupA)).center();
    const QPoint closedIcon = viewport->iconSquare(viewport->groupRect(m_ids.groupShared)).center();
    // The open icon's centre shows the open image's colour, and the closed icon's centre the
    // closed one.
    QCOMPARE(image.pixelColor(openIcon), openIconColor);
    QCOMPARE(image.pixelColor(closedIcon), closedIconColor);
    for (int i = 0; i < chipsOfA.size(); ++i) {
        const QRect chip = viewport->chipRect(m_ids.groupA, m_ids.chipsA.at(i));
        QVERIFY2(image.pixelColor(chip.center()) == chipsOfA.at(i).color,
                 qPrintable(QStringLiteral("chip %1 not painted in its colour").arg(i)));
        // The chip's top-left pixel belongs to its dark frame, in RGB (64, 64, 64).
        QCOMPARE(image.pixelColor(chip.topLeft()), QColor(64, 64, 64));
    }
    // The first name sits under its chip, in white.
    const QRect chip = viewport->chipRect(m_ids.groupA, m_ids.chipsA.first());
    // firstLabelRect gives where the first name is drawn, from the chip's rectangle and the name's
    // text size.
    const QRect label = ColorTrendsetViewport::firstLabelRect(
        chip, QFontMetrics(Velmar::italicFont(2)).size(Qt::TextSingleLine, chipsOfA.first().name1));
    int bright = 0;
    // Counts pixels with a lightness above 200 inside the label; the dark fill and chip colours
    // leave the count at zero unless text was drawn.
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x)
            bright += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    }
    QVERIFY2(bright > 0, "no name under the chip");

    // The closed group's chips are nowhere.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(image.pixel(x, y) != QColor(90, 90, 90).rgb(), "a chip of the closed group is painted");
    }
}

// The scroll area shows the piece of the main background behind its own
// viewport, which starts inside the margins.
void TestColorTrendsetWidget::background()
{
    QVERIFY(writeFixture());
    QWidget main;
    // The main window is as large as the fixture's background image, 800 x 600.
    main.resize(800, 600);
    auto *widget = new ColorTrendsetWidget(&main);
    widget->setGeometry(235, 101, 565, 226);
    // Builds the palette's Window brush from the main background at the widget's position.
    widget->updateBackground();
    const QBrush brush = widget->palette().brush(QPalette::Active, QPalette::Window);
    const QImage texture = brush.textureImage();
    // The texture is as large as the whole widget, margins included.
    QCOMPARE(texture.size(), QSize(565, 226));
    // The fixture's background holds (x mod 256, y mod 256, 40).
    QCOMPARE(texture.pixelColor(0, 0), QColor(245, 111, 40));
    QCOMPARE(texture.pixelColor(20, 30), QColor(9, 141, 40));
    // The inactive palette gets the same texture, so the background does not change when the
    // window loses focus.
    QCOMPARE(widget->palette().brush(QPalette::Inactive, QPalette::Window).textureImage(), texture);
}

void TestColorTrendsetWidget::dragPayload_data()
{
    QTest::addColumn<int>("chip");       // index in A's group, -1 the group's icon, -2 its name
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<bool>("releaseFirst");
    QTest::addColumn<QString>("label");  // "-": no drag

    // Drag threshold of the platform; the rows move the pointer just past it, or exactly to it.
    const int d = QApplication::startDragDistance();
    const Qt::MouseButtons left(Qt::LeftButton);
    // The label is the group's name and then each name the chip has, one to a line; an empty name
    // adds no line.
    QTest::newRow("both names") << 0 << QPoint(d + 1, 0) << left << false << QStringLiteral("Harbour\nA1\na");
    QTest::newRow("no second name") << 1 << QPoint(0, d + 1) << left << false << QStringLiteral("Harbour\nB1");
    // (d, 1) has a Manhattan length of d + 1, over the threshold, though neither axis alone is.
    QTest::newRow("no first name") << 2 << QPoint(d, 1) << left << false << QStringLiteral("Harbour\nc");
    QTest::newRow("no names") << 3 << QPoint(-(d + 1), 0) << left << false << QStringLiteral("Harbour");
    // A move of exactly d does not start a drag; the distance has to exceed it.
    QTest::newRow("at the threshold") << 0 << QPoint(d, 0) << left << false << QStringLiteral("-");
    QTest::newRow("right button") << 0 << QPoint(d + 1, 0) << Qt::MouseButtons(Qt::RightButton) << false
                                  << QStringLiteral("-");
    QTest::newRow("two buttons") << 0 << QPoint(d + 1, 0) << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton)
                                 << false << QStringLiteral("-");
    // The first press is released and a second press lands off every chip, so the move that
    // follows has no chip to carry.
    QTest::newRow("released before the move") << 0 << QPoint(d + 1, 0) << left << true << QStringLiteral("-");
    QTest::newRow("from the icon") << -1 << QPoint(d + 1, 0) << left << false << QStringLiteral("-");
    QTest::newRow("from the name") << -2 << QPoint(d + 1, 0) << left << false << QStringLiteral("-");
}

// Under the offscreen platform a drag ends at once; its QDrag stays a child
// of the viewport with the payload and the picture.
void TestColorTrendsetWidget::dragPayload()
{
    QFETCH(int, chip);
    QFETCH(QPoint, offset);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(bool, releaseFirst);
    QFETCH(QString, label);

    QVERIFY(writeFixture());
    auto viewport = newViewport(300);
    viewport->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewport.get()));
    const QRect group = viewport->groupRect(m_ids.groupA);
    QPoint start;
    // chip selects where the press lands: a chip's centre, A's icon or A's name.
    if (chip >= 0)
        start = viewport->chipRect(m_ids.groupA, m_ids.chipsA.at(chip)).center();
    else if (chip == -1)
        start = viewport->iconSquare(group).center();
    else
        start = group.topLeft() + QPoint(30, 4);
    // The button that changed; for the two-button row it is the left one.
    const Qt::MouseButton button = buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
    sendMouse(viewport.get(), QEvent::MouseButtonPress, start, button, buttons);
    if (releaseFirst) {
        sendMouse(viewport.get(), QEvent::MouseButtonRelease, start, button, Qt::NoButton);
        // A new press outside any chip: the press position moves, no colour.
        sendMouse(viewport.get(), QEvent::MouseButtonPress, QPoint(250, group.top() + 4), Qt::LeftButton,
                  Qt::LeftButton);
    }
    // The move reports the buttons still held, which is what the viewport reads when it decides on
    // a drag.
    sendMouse(viewport.get(), QEvent::MouseMove, start + offset, Qt::NoButton, buttons);
    sendMouse(viewport.get(), QEvent::MouseButtonRelease, start + offset, button, Qt::NoButton);

    // Each started drag is found as a QDrag child of the viewport.
    const QList<QDrag *> drags = viewport->findChildren<QDrag *>();
    if (label == QLatin1String("-")) {
        QVERIFY2(drags.isEmpty(), qPrintable(QStringLiteral("%1 drags started").arg(drags.size())));
        return;
    }
    QVERIFY2(drags.size() == 1, qPrintable(QStringLiteral("%1 drags started, expected one").arg(drags.size())));
    const QDrag *drag = drags.first();
    QVERIFY2(drag->mimeData(), "drag without data");
    const Chip &expected = chipsOfA.at(chip);
    // The payload is the chip's colour and names, encoded with the trendset as the drag source.
    QCOMPARE(QString::fromUtf8(drag->mimeData()->data(Dnd::mimeType())),
             Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, expected.color, expected.name1, expected.name2));
    QCOMPARE(drag->supportedActions(), Qt::DropActions(Qt::CopyAction));
    QCOMPARE(drag->defaultAction(), Qt::CopyAction);
    // The drag picture is built from the chip's colour and the label the row expects.
    QCOMPARE(drag->pixmap().toImage(), Dnd::dragPixmap(expected.color, label).toImage());
}

namespace {

// Where a press lands in A's open group, relative to one of its chips.
enum PressPlace {
    OnChip,
    AboveTheChip,  // 15 px above it, on the group's header line
    RightOfTheChip, // in the gap before the next chip
    OnItsName,     // on the first name below it
    OnTheIcon,     // the group's open/close icon (closes the group)
};

} // namespace

void TestColorTrendsetWidget::dragCarriesThePressedChip_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("place");
    // The row's chip, where the press lands, where the move ends, whether a drag came first, and
    // which chip is expected to be carried.
    QTest::addColumn<int>("endChip");     // the move ends in the middle of this chip; -1: below the viewport
    QTest::addColumn<bool>("afterADrag"); // a drag from chip 4 came first, its release never delivered
    QTest::addColumn<int>("expected");    // the chip dragged; -1: no drag

    // The move ends on chip 1, yet chip 0, the pressed chip, is carried.
    QTest::newRow("first onto the second") << 0 << int(OnChip) << 1 << false << 0;
    QTest::newRow("second out of the viewport") << 1 << int(OnChip) << -1 << false << 1;
    // After an earlier drag from chip 4, a new press on chip 1 still carries chip 1 and not chip
    // 4.
    QTest::newRow("after a drag, second onto the first") << 1 << int(OnChip) << 0 << true << 1;
    // The press misses every chip, so no drag starts even though the move ends on one.
    QTest::newRow("15 px above the strip") << 0 << int(AboveTheChip) << 0 << false << -1;
    QTest::newRow("in a gap") << 0 << int(RightOfTheChip) << 1 << false << -1;
    QTest::newRow("on a chip's name") << 0 << int(OnItsName) << 0 << false << -1;
    QTest::newRow("after a drag, 15 px above the strip") << 0 << int(AboveTheChip) << 0 << true << -1;
    QTest::newRow("after a drag, in a gap") << 0 << int(RightOfTheChip) << 1 << true << -1;
    // The press on the icon closes the group, and no drag starts.
    QTest::newRow("after a drag, on the icon") << 0 << int(OnTheIcon) << 0 << true << -1;
}

// However far the first move takes the pointer, the drag carries the chip
// under the press; a press on no chip starts none, also after a drag whose
// release never came.
void TestColorTrendsetWidget::dragCarriesThePressedChip()
{
    QFETCH(int, chip);
    QFETCH(int, place);
    QFETCH(int, endChip);
    QFETCH(bool, afterADrag);
    QFETCH(int, expected);

    QVERIFY(writeFixture());
    auto viewport = newViewport(300);
    viewport->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewport.get()));
    // The lambda reads the current layout each time it is called.
    auto chipAt = [&](int i) { return viewport->chipRect(m_ids.groupA, m_ids.chipsA.at(i)); };
    const QRect pressed = chipAt(chip);
    QPoint start;
    switch (place) {
    case OnChip:
        start = pressed.center();
        break;
    case AboveTheChip:
        // 15 px above the chip's top, on the group's header line.
        start = QPoint(pressed.center().x(), pressed.top() - 15);
        break;
    case RightOfTheChip:
        start = QPoint(pressed.right() + 2, pressed.center().y());
        break;
    case OnItsName:
        // 6 px below the chip's last pixel, on its first name.
        start = QPoint(pressed.center().x(), pressed.bottom() + 6);
        break;
    default:
        start = viewport->iconSquare(viewport->groupRect(m_ids.groupA)).center();
        break;
    }
    // Makes sure the press point really misses every chip, so each no-chip row checks what it
    // claims.
    if (place != OnChip) {
        for (int i = 0; i < chipsOfA.size(); ++i)
            QVERIFY2(!chipAt(i).contains(start), qPrintable(QStringLiteral("the press lies on chip %1").arg(i)));
    }
    // A 25 px move down from the press point lands on the pressed chip.
    if (place == AboveTheChip)
        QVERIFY(pressed.contains(start + QPoint(0, 25))); // a quick 25-px move lands on the chip
    // An end of -1 means 40 px below the viewport's bottom.
    const QPoint end = endChip < 0 ? QPoint(start.x(), viewport->height() + 40) : chipAt(endChip).center();

    if (afterADrag) {
        const QPoint other = chipAt(4).center();
        // The earlier drag from chip 4, moved 25 px down, has to start exactly one drag.
        QCOMPARE(Velmar::Testing::pressAndMove(viewport.get(), other, other + QPoint(0, 25)).size(), 1);
    }
    const QList<QDrag *> drags = Velmar::Testing::pressAndMove(viewport.get(), start, end);
    if (expected < 0) {
        QVERIFY2(drags.isEmpty(), "a press on no chip started a drag");
        return;
    }
    QCOMPARE(drags.size(), 1);
    const Chip &carried = chipsOfA.at(expected);
    // The drag carries the expected chip's colour and names.
    QCOMPARE(Velmar::Testing::chipPayload(*drags.first()),
             Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, carried.color, carried.name1, carried.name2));
}

// Items: A's header (open), its five chips, the shared header (closed).
void TestColorTrendsetWidget::keys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<bool>("ownOpen");
    QTest::addColumn<bool>("sharedOpen");
    // The colour codes put into My palette.
    QTest::addColumn<QStringList>("inserted");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    // A row with no inserted codes and no modifiers unless it gives them.
    const auto row = [](const char *name, const QList<int> &keys, int current, int count, bool ownOpen,
                        bool sharedOpen, const QStringList &inserted = QStringList(),
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::newRow(name) << keys << current << count << ownOpen << sharedOpen << inserted << modifiers;
    };
    // Seven items: A's header, its five chips and the closed shared header.
    row("starts on the first header", {}, 0, 7, true, false);
    row("right to the first chip", {Qt::Key_Right}, 1, 7, true, false);
    row("left stops at the first", {Qt::Key_Left}, 0, 7, true, false);
    row("end", {Qt::Key_End}, 6, 7, true, false);
    // End reaches the shared header (item 6); Return opens it, adding S1 and S2 for 9 items.
    row("return opens a group", {Qt::Key_End, Qt::Key_Return}, 6, 9, true, true);
    row("space closes it again", {Qt::Key_End, Qt::Key_Space, Qt::Key_Space}, 6, 7, true, false);
    // Return on A's header closes it, which leaves the two headers, and the current item stays 0.
    row("closing keeps the header current", {Qt::Key_Return}, 0, 2, false, false);
    // Item 1 is chip A1, which has no collection row, so Return sends nothing.
    row("return on a colour-only chip does nothing", {Qt::Key_Right, Qt::Key_Return}, 1, 7, true, false);
    const QStringList code {QStringLiteral("T-2")};
    // Item 2 is chip B1, the one linked to the row with code T-2.
    row("return puts a collection colour into My palette", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, 2, 7,
        true, false, code);
    row("insert too", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Insert}, 2, 7, true, false, code);
    row("plus too", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Plus}, 2, 7, true, false, code);
    // "+" is shifted on US and UK keyboards.
    row("shift+plus too", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Plus}, 2, 7, true, false, code,
        Qt::ShiftModifier);
    row("insert on a header does nothing", {Qt::Key_Insert}, 0, 7, true, false);
    // One rule for every self-drawn page: Shift changes nothing, Ctrl and
    // Alt keys are not the page's.
    row("shift+right moves", {Qt::Key_Right}, 1, 7, true, false, {}, Qt::ShiftModifier);
    row("ctrl+right does not", {Qt::Key_Right}, 0, 7, true, false, {}, Qt::ControlModifier);
    row("alt+right does not", {Qt::Key_Right}, 0, 7, true, false, {}, Qt::AltModifier);
}

// Keys go to the scroll area; the current item, the item count, the open states and the codes sent
// are checked afterwards.
void TestColorTrendsetWidget::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, expectedCurrent);
    QFETCH(int, expectedCount);
    QFETCH(bool, ownOpen);
    QFETCH(bool, sharedOpen);
    QFETCH(QStringList, inserted);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    QVERIFY(writeFixture());
    ColorTrendsetWidget widget;
    widget.resize(400, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    ColorTrendsetViewport *viewport = widget.trendsetView();
    QStringList codes;
    // Collects the code of each colour entry the widget sends to My palette.
    connect(&widget, &ColorTrendsetWidget::colorForMyPaletteRequested, this,
            [&](const Velmar::DB::ColorEntry &row) { codes << row.code(); });
    // Only the last key carries the row's modifiers; the earlier ones only move to the item that
    // key acts on.
    for (int i = 0; i < keys.size(); ++i)
        QTest::keyClick(&widget, Qt::Key(keys.at(i)), i + 1 == keys.size() ? modifiers : Qt::NoModifier);
    QCOMPARE(codes, inserted);
    QCOMPARE(viewport->currentItem(), expectedCurrent);
    QCOMPARE(viewport->itemCount(), expectedCount);
    QCOMPARE(viewport->isGroupOpen(m_ids.groupA), ownOpen);
    QCOMPARE(viewport->isGroupOpen(m_ids.groupShared), sharedOpen);
    // Stored as a click stores it.
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, m_ids.groupShared, false), sharedOpen);
}

// Page Down, End and Home keep the current item within the visible part.
void TestColorTrendsetWidget::pagesScrollTheCurrentItemIntoView()
{
    QVERIFY(writeFixture());
    // The shared group is stored as open, so its chips add to the height.
    Settings::setColorTrendsetGroupOpenState(collectionA, m_ids.groupShared, true);
    ColorTrendsetWidget widget;
    // One chip to a line: far taller than the page.
    widget.resize(110, 250);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    ColorTrendsetViewport *viewport = widget.trendsetView();
    // The page is over twice the visible height, so Page Down has to scroll.
    QVERIFY2(viewport->height() > 2 * widget.viewport()->height(), "the content does not scroll");
    // True when the current item lies wholly inside the visible range from the scroll value to
    // value + visible height.
    const auto shown = [&]() {
        const QRect item = viewport->itemRect(viewport->currentItem());
        const int top = widget.verticalScrollBar()->value();
        return item.top() >= top && item.bottom() < top + widget.viewport()->height();
    };

    QTest::keyClick(&widget, Qt::Key_PageDown);
    // Page Down moves more than one item.
    QVERIFY2(viewport->currentItem() > 1, "Page Down went less than a line");
    QVERIFY2(widget.verticalScrollBar()->value() > 0, "Page Down did not scroll");
    QVERIFY2(shown(), "the item after Page Down is out of view");
    QTest::keyClick(&widget, Qt::Key_End);
    QCOMPARE(viewport->currentItem(), viewport->itemCount() - 1);
    QVERIFY2(shown(), "the last item is out of view");
    QTest::keyClick(&widget, Qt::Key_PageUp);
    QVERIFY2(shown(), "the item after Page Up is out of view");
    // Home goes back to the first item and scrolls to the top.
    QTest::keyClick(&widget, Qt::Key_Home);
    QCOMPARE(viewport->currentItem(), 0);
    QCOMPARE(widget.verticalScrollBar()->value(), 0);
}

// The focus mark is drawn on the current item only while the widget has the focus.
void TestColorTrendsetWidget::focusMarkOnTheCurrentItem()
{
    QVERIFY(writeFixture());
    QWidget window;
    // The widget is a child of a window that is made active, so setFocus takes effect.
    auto *widget = new ColorTrendsetWidget(&window);
    widget->resize(400, 200);
    window.resize(400, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    widget->setFocus(Qt::TabFocusReason);
    // As a Tab leaves it: the mark shows from then on.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    QVERIFY(widget->hasFocus());
    ColorTrendsetViewport *viewport = widget->trendsetView();

    // The mark's line runs along the item's own edge.
    const auto markedAt = [&](int item) {
        // Lets pending events, such as the repaint after a key, be handled before the grab.
        QCoreApplication::processEvents();
        // Moves the item's rectangle from viewport coordinates into the widget's, where the grab
        // is taken.
        const QRect r = viewport->itemRect(item).translated(viewport->mapTo(widget, QPoint(0, 0)));
        const QImage image = widget->grab().toImage();
        // Both the middle of the left edge and the middle of the top edge must be mark blue.
        return Velmar::Testing::isMarkBlue(image.pixelColor(r.left(), r.center().y()))
            && Velmar::Testing::isMarkBlue(image.pixelColor(r.center().x(), r.top()));
    };
    QVERIFY2(markedAt(0), "no mark on the first header");
    QVERIFY2(!markedAt(1), "a mark on a chip that is not current");
    QTest::keyClick(widget, Qt::Key_Right);
    QVERIFY2(markedAt(1), "no mark on the chip the keyboard moved to");
    QVERIFY2(!markedAt(0), "the mark stayed on the header");
    // Without the focus the mark is gone from the current item too.
    widget->clearFocus();
    QVERIFY2(!markedAt(1), "a mark without the focus");
}

// The page is exposed to accessibility as a list whose items are headers and chips in the same
// order as the keys use.
void TestColorTrendsetWidget::accessibleItems()
{
    QVERIFY(writeFixture());
    QWidget window;
    auto *widget = new ColorTrendsetWidget(&window);
    widget->resize(400, 200);
    window.resize(400, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    widget->setFocus(Qt::TabFocusReason);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Colour trends"));
    // A chip's name joins the names it has with "RGB r g b"; a header's name is the group's name
    // alone.
    const QStringList names {QStringLiteral("Harbour"), QStringLiteral("A1, a, RGB 200 40 40"),
                             QStringLiteral("B1, RGB 40 200 40"), QStringLiteral("c, RGB 40 40 200"),
                             QStringLiteral("RGB 220 180 20"), QStringLiteral("E1, e, RGB 20 180 220"),
                             QStringLiteral("Shared")};
    // At least the seven items of A's open group and the closed shared header.
    QVERIFY(iface->childCount() >= names.size());
    for (int i = 0; i < names.size(); ++i) {
        QAccessibleInterface *item = iface->child(i);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), names.at(i));
        // Headers are expandable: A's at 0 is expanded and the shared one at 6 is collapsed; chips
        // are neither.
        const bool header = i == 0 || i == 6;
        QCOMPARE(bool(item->state().expandable), header);
        QCOMPARE(bool(item->state().expanded), i == 0);
        QCOMPARE(bool(item->state().collapsed), i == 6);
    }
    // The focus child follows the current item as the keys move it.
    QCOMPARE(iface->focusChild(), iface->child(0));
    QTest::keyClick(widget, Qt::Key_Right);
    QCOMPARE(iface->focusChild(), iface->child(1));

    // The header's press opens its group, as a click on its icon does.
    const int before = iface->childCount();
    // The press action on the shared header opens the group, and its two chips join the list right
    // after it.
    iface->child(6)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(widget->trendsetView()->isGroupOpen(m_ids.groupShared));
    QCOMPARE(iface->childCount(), before + 2);
    QCOMPARE(iface->child(7)->text(QAccessible::Name), QStringLiteral("S1, s, RGB 90 90 90"));
    QVERIFY(iface->child(6)->state().expanded);
}

// Generates main, which builds the application and runs every test slot.
QTEST_MAIN(TestColorTrendsetWidget)
#include "tst_colortrendsetwidget.moc"
