/*
 * Qt Test suite for ColorSchemerSintaraWidget, the widget that shows three scheme chips under
 * three captions for the current colour. Each test function gets a sandbox folder from init and
 * cleanup. Most tests call writeFixture to build a small collection database and select collection
 * S, page 1, row 1. They then create a shown widget and check its geometry, painted pixels,
 * tooltips, drags, keys, focus mark and accessible tree. The order matters: the settings must be
 * set before newSchemer or focusedSchemer builds the widget, or a row change must happen before
 * the next grab or query.
 */
#include "CollectionFileBuilder.h"
#include "DragStart.h"
#include "FixtureFiles.h"
#include "SampleCollections.h"
#include "ShownToolTip.h"
#include "SuiteSandbox.h"
#include "db/PageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/Fonts.h"
#include "widgets/ColorSchemerSintaraWidget.h"
#include "a11y/SpokenColor.h"

#include "FocusMarkProbe.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMetaMethod>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <memory>

using Velmar::ColorSchemerSintaraWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Dnd = Velmar::ColorChipDnd;
namespace Settings = Velmar::Settings;

// Registers the flags type with the meta-type system so dragStart_data can declare it as a QTest
// data column and QFETCH can read it back.
Q_DECLARE_METATYPE(Qt::MouseButtons)

namespace {

// Collection S holds the pages, rows and schemes. Collection T only adds other caption strings for
// the collection-change test.
const QUuid collectionS(QStringLiteral("{5147a000-0000-4000-8000-0000000000aa}"));
const QUuid collectionT(QStringLiteral("{5147a000-0000-4000-8000-0000000000bb}"));
// Default widget size; with the layout rule below it gives 177-pixel columns at lefts 12, 193 and
// 374.
const QSize pageSize(565, 226);
// Expected pixel colours: caption background at a caption's inner corner, and the frame drawn one
// pixel outside each chip.
const QColor captionGrey(99, 99, 99);
const QColor frameGrey(64, 64, 64);

// Page 1 holds the base colours, page 2 the scheme colours; row id =
// 10 page + row.
QColor colorOf(int page, int row)
{
    // Every fixture row gets a distinct saturated colour, so a chip's centre pixel shows which row
    // it paints. For example, page 2 row 3 has hue (140 + 120) % 360 = 260.
    return QColor::fromHsv((page * 70 + row * 40) % 360, 220, 200);
}

qint64 rowId(int page, int row)
{
    // rowId(2, 3) is 23. Rows only run 1 to 4, so id % 10 recovers the row and id / 10 the page.
    return 10 * page + row;
}

QString describeRect(const QRect &rect)
{
    // QRect right() and bottom() are inclusive, so QRect(12, 40, 100, 50) prints as (12, 40)-(111,
    // 89).
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom());
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position is mapped from the widget, so code that stores global press points, like
    // lastPressPosition, sees consistent values. sendEvent delivers synchronously, so the effect
    // can be checked on the next line.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void hover(QWidget *widget, const QPoint &pos)
{
    // A move with no buttons only reaches the widget because mouse tracking is on, which
    // constructorState checks.
    sendMouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

QString span(const QString &text)
{
    // The HTML wrapper the widget puts around caption tooltips. The tooltips test shows that a
    // newline in the locale text becomes <br/> inside it.
    return QStringLiteral("<span style=\"font-size: 12px;\"><div style=\"white-space:pre;\">%1</div></span>").arg(text);
}

} // namespace

// SuiteSandbox supplies m_folder and the start and finish calls that each test function is wrapped
// in.
class TestColorSchemerSintaraWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject();
    void constructorState();
    void layout_data();
    void layout();
    void chipsInFixedOrder();
    void noChipsUnlessThree_data();
    void noChipsUnlessThree();
    void tooltips();
    void dragStart_data();
    void dragStart();
    void dragCarriesThePressedChip_data();
    void dragCarriesThePressedChip();
    void collectionChangeAndResize();
    void lanternGlazes();
    void keys_data();
    void keys();
    void focusMarkOnTheCurrentChip();
    void accessibleChips();

private:
    // Returns false instead of failing, so callers wrap it in QVERIFY and stop the test at that
    // point.
    bool writeFixture();
    std::unique_ptr<ColorSchemerSintaraWidget> newSchemer(const QSize &size = pageSize);
    // A schemer in an active window, with the focus as Tab gives it.
    std::unique_ptr<QWidget> focusedSchemer(ColorSchemerSintaraWidget *&schemer);
};

void TestColorSchemerSintaraWidget::init()
{
    // Fails the current test at once if no sandbox folder could be prepared.
    QVERIFY(startSandbox());
}

void TestColorSchemerSintaraWidget::cleanup()
{
    finishSandbox();
}

bool TestColorSchemerSintaraWidget::writeFixture()
{
    // The database lives in the sandbox folder, so each test works on its own freshly written
    // file.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("sintara.db")));
    file.addGlobalCollection();
    // Collection 0 is the global one. It only carries the preferred font list that the widget's
    // font is compared against.
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    file.addCollection(1, collectionS, QStringLiteral("S"), 1);
    file.enableCollection(1);
    // Marks S as a sintara card collection. With row codes turned on, chip tooltips include codes
    // such as "S-2-3".
    file.addSetting(1, QStringLiteral("card.type"), QStringLiteral("sintara"));
    file.addSetting(1, QStringLiteral("color.tooltip.show.row.code"), 1);
    // One locale string serves both outer captions: constructorState expects it numbered "Wide 1"
    // and "Wide 2".
    file.addLocale(1, QStringLiteral("harmonizer.palette.scheme.wide.contrast"), QStringLiteral("Wide"));
    file.addLocale(1, QStringLiteral("harmonizer.palette.scheme.contrast"), QStringLiteral("Opposite"));
    // The embedded newline is what the tooltips test expects to see converted to <br/>.
    file.addLocale(1, QStringLiteral("tiptext.harmonizer.palette.scheme.wide.contrast"),
                   QStringLiteral("Either side\nof the opposite"));
    file.addLocale(1, QStringLiteral("tiptext.harmonizer.palette.scheme.contrast"), QStringLiteral("Across"));
    file.addLocale(1, QStringLiteral("harmonizer.drag.drop.message"), QStringLiteral("Drag me"));
    file.addCollection(2, collectionT, QStringLiteral("T"), 2);
    file.enableCollection(2);
    file.addLocale(2, QStringLiteral("harmonizer.palette.scheme.wide.contrast"), QStringLiteral("Breit"));
    file.addLocale(2, QStringLiteral("harmonizer.palette.scheme.contrast"), QStringLiteral("Kontrast"));

    // Two pages of four rows each, ids 11 to 14 and 21 to 24, each row coloured by colorOf.
    for (int p = 1; p <= 2; ++p) {
        const qint64 page = file.addPage(1, Velmar::Testing::makePage(p, p));
        for (int r = 1; r <= 4; ++r) {
            const QColor color = colorOf(p, r);
            CollectionFileBuilder::Row row;
            row.id = rowId(p, r);
            row.pageId = page;
            row.rowIndex = r;
            row.code = QStringLiteral("S-%1-%2").arg(p).arg(r);
            row.red = color.red();
            row.green = color.green();
            row.blue = color.blue();
            file.addRow(row);
        }
    }
    // Colour 1: all three, stored out of order. Colour 2: two. Colour 3: four.
    file.addRowScheme(1, rowId(1, 1), 2, rowId(2, 2), 0, 1);
    file.addRowScheme(1, rowId(1, 1), 3, rowId(2, 3), 1, 1);
    file.addRowScheme(1, rowId(1, 1), 3, rowId(2, 1), 0, 1);
    file.addRowScheme(1, rowId(1, 2), 2, rowId(2, 2), 0, 1);
    file.addRowScheme(1, rowId(1, 2), 3, rowId(2, 1), 0, 1);
    // Colour 3 adds a second contrast (index 1, row 24). Four scheme rows must also show no chips,
    // as noChipsUnlessThree checks with row 3.
    file.addRowScheme(1, rowId(1, 3), 2, rowId(2, 2), 0, 1);
    file.addRowScheme(1, rowId(1, 3), 3, rowId(2, 3), 1, 1);
    file.addRowScheme(1, rowId(1, 3), 3, rowId(2, 1), 0, 1);
    file.addRowScheme(1, rowId(1, 3), 2, rowId(2, 4), 1, 1);
    // Colour 4 of page 2: colour 1's first chip moved to the middle, its
    // second chip gone.
    file.addRowScheme(1, rowId(2, 4), 3, rowId(2, 3), 0, 1);
    // Page 2 row 4 reads 23, 21, 12 in column order. Row 21 sits in the middle and row 22 is
    // absent, which the roll cases of dragCarriesThePressedChip rely on.
    file.addRowScheme(1, rowId(2, 4), 2, rowId(2, 1), 0, 1);
    file.addRowScheme(1, rowId(2, 4), 3, rowId(1, 2), 1, 1);
    if (!finishFixture(file))
        return false;

    // Selects S, page 1, row 1, so a widget built afterwards shows colour 1's three chips. Tests
    // change the row index afterwards to pick other cases.
    Settings::setLastUsedCollection(collectionS);
    Settings::setPageIndex(collectionS, 1);
    Settings::setRowIndex(collectionS, 1);
    return true;
}

std::unique_ptr<ColorSchemerSintaraWidget> TestColorSchemerSintaraWidget::newSchemer(const QSize &size)
{
    // The widget is a top-level window here; the unique_ptr destroys it when the test returns.
    auto schemer = std::make_unique<ColorSchemerSintaraWidget>();
    schemer->resize(size);
    schemer->show();
    // A window that never gets exposed only produces a warning. Later pixel and painted-list
    // checks would then fail on their own.
    if (!QTest::qWaitForWindowExposed(schemer.get()))
        qWarning("schemer window not exposed");
    // Forces a paint, so paintedChips, paintedCaptions and paintedChipTooltips are filled before
    // any assertion reads them.
    schemer->grab();
    return schemer;
}

void TestColorSchemerSintaraWidget::metaObject()
{
    const QMetaObject &meta = ColorSchemerSintaraWidget::staticMetaObject;
    // Counts only the methods declared in this class, excluding inherited ones. So the widget must
    // add exactly the slot and the signal checked below.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 2);
    const QMetaMethod slot = meta.method(meta.indexOfMethod("selectedCollectionChanged(QUuid)"));
    QCOMPARE(slot.methodType(), QMetaMethod::Slot);
    QCOMPARE(slot.access(), QMetaMethod::Public);
    // The main widget connects it by this signature.
    const QMetaMethod request = meta.method(meta.indexOfMethod("colorForMyPaletteRequested(DB::ColorEntry)"));
    QCOMPARE(request.methodType(), QMetaMethod::Signal);
    QCOMPARE(request.access(), QMetaMethod::Public);
}

void TestColorSchemerSintaraWidget::constructorState()
{
    QVERIFY(writeFixture());
    ColorSchemerSintaraWidget schemer;
    QCOMPARE(schemer.focusPolicy(), Qt::StrongFocus);
    QVERIFY2(schemer.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    // The widget's font must match the library's regular font at the given size; writeFixture's
    // font list feeds that lookup.
    QCOMPARE(schemer.font(), Velmar::regularFont(2));
    // (0, 0) is the "no press pending" value; dragStart shows it returns to this after a release.
    QCOMPARE(schemer.lastPressPosition(), QPoint(0, 0));
    // Before any paint no chips are recorded, yet the captions below are already available from
    // the constructor.
    QVERIFY(schemer.paintedChips().empty());
    QStringList texts;
    for (const auto &caption : schemer.paintedCaptions())
        texts << caption.text;
    QCOMPARE(texts, (QStringList {QStringLiteral("Wide 1"), QStringLiteral("Opposite"), QStringLiteral("Wide 2")}));
}

void TestColorSchemerSintaraWidget::layout_data()
{
    QTest::addColumn<QSize>("size");
    // Column width follows from (widget width - 24 - 8) / 3 with integer division: 332 gives 100,
    // 565 gives 177 (533 / 3), and 334 also gives 100 (302 / 3 truncated).
    QTest::addColumn<int>("width");    // of a column
    QTest::addColumn<QVector<int>>("lefts");

    // Lefts start at a 12-pixel margin and step by width + 4, so 12, 116, 220. The third column
    // then ends at 319, leaving 12 pixels on the right.
    QTest::newRow("332 wide") << QSize(332, 200) << 100 << QVector<int> {12, 116, 220};
    QTest::newRow("tab page") << pageSize << 177 << QVector<int> {12, 193, 374};
    QTest::newRow("width truncated") << QSize(334, 120) << 100 << QVector<int> {12, 116, 220};
}

// Three columns 4 pixels apart; captions fh + 6 high, chips half as high as
// wide, the block centred above the hint strip.
void TestColorSchemerSintaraWidget::layout()
{
    QFETCH(QSize, size);
    QFETCH(int, width);
    QFETCH(QVector<int>, lefts);

    QVERIFY(writeFixture());
    auto schemer = newSchemer(size);
    const int fh = QFontMetrics(schemer->font()).height();
    // Caption height c is the font height plus 6; chips are width / 2 high.
    const int c = fh + 6;
    // The usable height leaves 12 pixels at the top and 24 + fh at the bottom for the hint strip.
    // If fh were 15 and the size 332x200, innerHeight = 149 and top = 12 + (149 - 42 - 50) / 2 =
    // 40.
    const int innerHeight = size.height() - 24 - 12 - fh;
    const int top = 12 + (innerHeight - 2 * c - width / 2) / 2;
    for (int column = 0; column < 3; ++column) {
        const QRect caption(lefts.at(column), top, width, c);
        // The chip starts one pixel short of two caption heights below the top, at y = 81 in the
        // fh = 15 example, and spans the same columns as its caption.
        const QRect chip(lefts.at(column), top + 2 * c - 1, width, width / 2);
        QVERIFY2(schemer->captionRect(column) == caption,
                 qPrintable(describeRect(schemer->captionRect(column)) + QStringLiteral(" vs ") + describeRect(caption)));
        QVERIFY2(schemer->chipRect(column) == chip,
                 qPrintable(describeRect(schemer->chipRect(column)) + QStringLiteral(" vs ") + describeRect(chip)));
        // The caption geometry recorded during painting must agree with captionRect, so painting
        // and hit-testing share one layout.
        QCOMPARE(schemer->paintedCaptions().at(column).rect, caption);
    }
}

// Wide contrast 0, contrast 0, wide contrast 1, whatever the stored order.
void TestColorSchemerSintaraWidget::chipsInFixedOrder()
{
    QVERIFY(writeFixture());
    auto schemer = newSchemer();
    const QImage image = schemer->grab().toImage();
    // Column order is fixed by scheme kind and index, not by the insertion order in writeFixture.
    const QVector<qint64> expected {rowId(2, 1), rowId(2, 2), rowId(2, 3)};
    QCOMPARE(int(schemer->paintedChips().size()), 3);
    for (int column = 0; column < 3; ++column) {
        const auto &chip = schemer->paintedChips().at(column);
        QCOMPARE(chip.entry.id, expected.at(column));
        QCOMPARE(chip.rect, schemer->chipRect(column));
        QCOMPARE(schemer->paintedChipTooltips().at(column),
                 Velmar::CollectionSettings::colorTooltip(collectionS, expected.at(column), true));
        // Recovers the row from the id, for example 23 % 10 = 3, to find the colour the chip must
        // paint.
        const int row = int(expected.at(column) % 10);
        QCOMPARE(image.pixelColor(chip.rect.center()).rgb(), colorOf(2, row).rgb());
        // Each chip has its own frame.
        QCOMPARE(image.pixelColor(chip.rect.left() - 1, chip.rect.center().y()).rgb(), frameGrey.rgb());
        QCOMPARE(image.pixelColor(chip.rect.right() + 1, chip.rect.center().y()).rgb(), frameGrey.rgb());
        const QRect caption = schemer->captionRect(column);
        // The pixel one in from the caption's corner shows the caption background, not text.
        QCOMPARE(image.pixelColor(caption.topLeft() + QPoint(1, 1)).rgb(), captionGrey.rgb());
    }
}

void TestColorSchemerSintaraWidget::noChipsUnlessThree_data()
{
    QTest::addColumn<int>("row");

    // Row 2 has two scheme rows, row 3 four, row 4 none, and row 9 does not exist on a four-row
    // page. In every case the widget shows no chips.
    QTest::newRow("two scheme rows") << 2;
    QTest::newRow("four scheme rows") << 3;
    QTest::newRow("no scheme rows") << 4;
    QTest::newRow("row outside the page") << 9;
}

void TestColorSchemerSintaraWidget::noChipsUnlessThree()
{
    QFETCH(int, row);

    QVERIFY(writeFixture());
    Settings::setRowIndex(collectionS, row);
    auto schemer = newSchemer();
    const QImage image = schemer->grab().toImage();
    QVERIFY(schemer->paintedChips().empty());
    QVERIFY(schemer->paintedChipTooltips().isEmpty());
    // Captions stay even without chips; only the chips, their frames and tooltips go.
    QCOMPARE(int(schemer->paintedCaptions().size()), 3);
    const QRect chip = schemer->chipRect(1);
    // Without chips the frame is not drawn either, so the pixel left of the middle chip slot must
    // not be frame grey.
    QVERIFY2(image.pixelColor(chip.left() - 1, chip.center().y()).rgb() != frameGrey.rgb(), "frame without chips");

    hover(schemer.get(), chip.center());
    QVERIFY2(!QToolTip::isVisible(), "tooltip without a chip");
    // A 20-pixel move with the left button held would start a drag over a real chip. Here it must
    // create no QDrag child.
    sendMouse(schemer.get(), QEvent::MouseButtonPress, chip.center(), Qt::LeftButton, Qt::LeftButton);
    sendMouse(schemer.get(), QEvent::MouseMove, chip.center() + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    // The test finds drags as QDrag children of the widget; dragStart relies on the same lookup.
    QVERIFY(schemer->findChildren<QDrag *>().isEmpty());
}

void TestColorSchemerSintaraWidget::tooltips()
{
    QVERIFY(writeFixture());
    auto schemer = newSchemer();
    // The outer captions share one tip and the middle caption has its own, so columns 0 and 2
    // expect the same text.
    const QString wide = span(QStringLiteral("Either side<br/>of the opposite"));
    const QString contrast = span(QStringLiteral("Across"));
    const QString expected[] = {wide, contrast, wide};
    for (int column = 0; column < 3; ++column) {
        hover(schemer.get(), schemer->captionRect(column).center());
        QTRY_COMPARE(QToolTip::text(), expected[column]);
        // Each item's tooltip is a window of its own beside it.
        const QPointer<QWidget> captionTip = Velmar::Testing::shownToolTip();
        hover(schemer.get(), schemer->chipRect(column).center());
        QTRY_COMPARE(QToolTip::text(), schemer->paintedChipTooltips().at(column));
        const QString problem = Velmar::Testing::nextToolTipProblem(
            captionTip, schemer->mapToGlobal(schemer->chipRect(column).topRight()));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // The last tip shown belongs to column 2, row 23, whose code appears because row codes are on.
    QVERIFY(QToolTip::text().contains(QLatin1String("S-2-3")));
    // (2, 2) lies inside the 12-pixel margin, over no caption or chip, so the visible tip must
    // close.
    hover(schemer.get(), QPoint(2, 2));
    QTRY_VERIFY2(!QToolTip::isVisible(), "tooltip stays over nothing");
}

void TestColorSchemerSintaraWidget::dragStart_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<qint64>("expectedRow"); // 0: no drag

    // d is the platform's drag threshold, so these cases follow the platform setting rather than a
    // fixed distance.
    const int d = QApplication::startDragDistance();
    const Qt::MouseButtons left(Qt::LeftButton);
    // A move of exactly d does not start a drag; it has to exceed the threshold.
    QTest::newRow("at the threshold") << 0 << QPoint(d, 0) << left << qint64(0);
    QTest::newRow("beyond, first chip") << 0 << QPoint(0, d + 1) << left << rowId(2, 1);
    QTest::newRow("beyond, middle chip") << 1 << QPoint(-(d + 1), 0) << left << rowId(2, 2);
    // For d = 10 the move is (6, 6): Manhattan length 12 is over 10 and a drag starts, though the
    // straight-line distance is only about 8.5.
    QTest::newRow("diagonal") << 2 << QPoint(d / 2 + 1, d / 2 + 1) << left << rowId(2, 3);
    // The pointer can leave the chips entirely; the drag still carries the chip that was pressed.
    QTest::newRow("off the chips") << 1 << QPoint(0, -200) << left << rowId(2, 2);
    QTest::newRow("right button") << 1 << QPoint(0, d + 1) << Qt::MouseButtons(Qt::RightButton) << qint64(0);
}

void TestColorSchemerSintaraWidget::dragStart()
{
    QFETCH(int, column);
    QFETCH(QPoint, offset);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(qint64, expectedRow);

    QVERIFY(writeFixture());
    auto schemer = newSchemer();
    const QPoint start = schemer->chipRect(column).center();
    // Picks the event's own button from the held buttons, so the press and release name the same
    // button.
    const Qt::MouseButton button = buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
    sendMouse(schemer.get(), QEvent::MouseButtonPress, start, button, buttons);
    // Only a left press records a position, and it is stored in global coordinates. A right press
    // leaves it at (0, 0).
    QCOMPARE(schemer->lastPressPosition(), buttons == Qt::LeftButton ? schemer->mapToGlobal(start) : QPoint(0, 0));
    sendMouse(schemer.get(), QEvent::MouseMove, start + offset, Qt::NoButton, buttons);
    const QList<QDrag *> drags = schemer->findChildren<QDrag *>();
    if (expectedRow == 0) {
        QVERIFY(drags.isEmpty());
    } else {
        QCOMPARE(drags.size(), 1);
        DB::ColorEntry entry;
        entry.id = expectedRow;
        // The payload is the chip-drag encoding with the schemer as source, collection S and the
        // row id. Only the id is set on the expected entry, so the encoding is compared for that
        // id.
        QCOMPARE(QString::fromUtf8(drags.first()->mimeData()->data(Dnd::mimeType())),
                 Dnd::encodeColorEntry(Dnd::DragSourceColorSchemer, collectionS, entry));
        QCOMPARE(drags.first()->defaultAction(), Qt::CopyAction);
    }
    sendMouse(schemer.get(), QEvent::MouseButtonRelease, start, button, Qt::NoButton);
    // Release clears the stored press position whether or not a drag started.
    QCOMPARE(schemer->lastPressPosition(), QPoint(0, 0));
}

namespace {

// Where a press lands: on a chip, 15 px above one, or in the gap right of one.
enum PressPlace { OnChip, AboveTheChip, RightOfTheChip };

} // namespace

void TestColorSchemerSintaraWidget::dragCarriesThePressedChip_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("endColumn"); // the move ends in the middle of this chip; -1: below the widget
    QTest::addColumn<bool>("afterADrag"); // a drag from chip 3 came first, its release never delivered
    QTest::addColumn<bool>("newColour"); // the cards rolled to colour 4 of page 2 between press and move
    QTest::addColumn<qint64>("expectedRow"); // 0: no drag

    // Press on column 0 and end on column 1: the drag still carries row 21, the chip under the
    // press.
    QTest::newRow("first onto the second") << 0 << int(OnChip) << 1 << false << false << rowId(2, 1);
    QTest::newRow("third onto the second") << 2 << int(OnChip) << 1 << false << false << rowId(2, 3);
    QTest::newRow("second out of the widget") << 1 << int(OnChip) << -1 << false << false << rowId(2, 2);
    // An earlier drag from chip 3 without a release must not leave its chip behind for the next
    // press.
    QTest::newRow("after a drag, first onto the third") << 0 << int(OnChip) << 2 << true << false << rowId(2, 1);
    QTest::newRow("15 px above the strip") << 1 << int(AboveTheChip) << 1 << false << false << qint64(0);
    QTest::newRow("in a gap") << 0 << int(RightOfTheChip) << 1 << false << false << qint64(0);
    QTest::newRow("after a drag, above the strip") << 1 << int(AboveTheChip) << 1 << true << false << qint64(0);
    // After the roll, row 21 moves to the middle column; the press on column 0 still yields row
    // 21.
    QTest::newRow("first, moved to the middle by a roll") << 0 << int(OnChip) << 2 << false << true << rowId(2, 1);
    // The pressed row 22 is not shown after the roll, so the move starts no drag.
    QTest::newRow("second, gone with a roll") << 1 << int(OnChip) << 2 << false << true << qint64(0);
}

// However far the first move takes the pointer, the drag carries the chip
// under the press; a press on no chip starts none, also after a drag whose
// release never came.
void TestColorSchemerSintaraWidget::dragCarriesThePressedChip()
{
    QFETCH(int, column);
    QFETCH(int, place);
    QFETCH(int, endColumn);
    QFETCH(bool, afterADrag);
    QFETCH(bool, newColour);
    QFETCH(qint64, expectedRow);

    QVERIFY(writeFixture());
    auto schemer = newSchemer();
    QCOMPARE(int(schemer->paintedChips().size()), 3);
    const QRect chip = schemer->chipRect(column);
    // RightOfTheChip is chip.right() + 2: right() + 1 is the frame, and the next pixel lies in the
    // 4-pixel gap before the next column.
    const QPoint start = place == OnChip ? chip.center()
        : place == AboveTheChip          ? QPoint(chip.center().x(), chip.top() - 15)
                                         : QPoint(chip.right() + 2, chip.center().y());
    const QPoint end = endColumn < 0 ? QPoint(start.x(), schemer->height() + 40)
                                     : schemer->chipRect(endColumn).center();
    // Guards the data: off-chip start points must really miss every chip rect, otherwise those
    // cases would test nothing.
    for (int c = 0; c < 3; ++c)
        QVERIFY2(!schemer->chipRect(c).contains(start) || place == OnChip, "the press point lies on a chip");
    if (place == AboveTheChip)
        QVERIFY(chip.contains(start + QPoint(0, 25))); // a quick 25-px move lands on the chip

    if (afterADrag) {
        const QPoint other = schemer->chipRect(2).center();
        QCOMPARE(Velmar::Testing::pressAndMove(schemer.get(), other, other + QPoint(0, 25)).size(), 1);
    }
    // The callback runs between press and move. When newColour is set, it changes the stored page
    // and row and repaints, so the press happened on the old chips.
    const QList<QDrag *> drags = Velmar::Testing::pressAndMove(schemer.get(), start, end, [&] {
        if (!newColour)
            return;
        Settings::setPageIndex(collectionS, 2);
        Settings::setRowIndex(collectionS, 4);
        schemer->grab();
        // The roll must still show three chips (23, 21, 12), so a missing drag comes from the
        // pressed row being gone, not from an empty strip.
        QCOMPARE(int(schemer->paintedChips().size()), 3);
    });
    if (expectedRow == 0) {
        QVERIFY2(drags.isEmpty(), "a press on no chip, or on one no longer shown, started a drag");
        return;
    }
    QCOMPARE(drags.size(), 1);
    DB::ColorEntry entry;
    entry.id = expectedRow;
    QCOMPARE(Velmar::Testing::chipPayload(*drags.first()),
             Dnd::encodeColorEntry(Dnd::DragSourceColorSchemer, collectionS, entry));
}

void TestColorSchemerSintaraWidget::collectionChangeAndResize()
{
    QVERIFY(writeFixture());
    auto schemer = newSchemer();
    // The slot alone switches the captions to T's locale strings; no repaint is requested here
    // before they are read.
    schemer->selectedCollectionChanged(collectionT);
    QStringList texts;
    for (const auto &caption : schemer->paintedCaptions())
        texts << caption.text;
    QCOMPARE(texts, (QStringList {QStringLiteral("Breit 1"), QStringLiteral("Kontrast"), QStringLiteral("Breit 2")}));

    const QRect before = schemer->captionRect(1);
    // Resizing a shown widget relays it out: at 332x200 the middle caption moves to x = 116, as in
    // the layout data.
    schemer->resize(332, 200);
    QCOMPARE(int(schemer->paintedCaptions().size()), 3);
    QCOMPARE(schemer->paintedCaptions().at(1).rect, schemer->captionRect(1));
    QVERIFY(schemer->captionRect(1) != before);
    QCOMPARE(schemer->captionRect(1).left(), 116);
}

void TestColorSchemerSintaraWidget::lanternGlazes()
{
    QString error;
    // Builds the bundled sample collections instead of the hand-made fixture; the error text is
    // shown if writing fails.
    QVERIFY2(Velmar::Samples::writeSampleCollections(m_folder->path(), Velmar::Samples::Options(), &error),
             qPrintable(error));
    const QUuid lantern = Velmar::Samples::uuidOf(Velmar::Samples::lantern);
    // Guards the premise that the lantern sample is a sintara collection, so this widget applies
    // to it.
    QCOMPARE(Velmar::CollectionSettings::cardType(lantern), Velmar::CardTypeSintara);
    Settings::setLastUsedCollection(lantern);
    Settings::setPageIndex(lantern, 1);
    Settings::setRowIndex(lantern, 2);
    auto schemer = newSchemer();
    const QImage image = schemer->grab().toImage();
    QCOMPARE(int(schemer->paintedChips().size()), 3);
    for (const auto &chip : schemer->paintedChips()) {
        // Each chip's centre shows the stored RGB of its entry, and every entry has a non-zero
        // segment.
        QCOMPARE(image.pixelColor(chip.rect.center()).rgb(), QColor(chip.entry.red, chip.entry.green, chip.entry.blue).rgb());
        QVERIFY(chip.entry.segment != 0);
    }
    // The middle caption comes from the sample collection's own locale.
    QCOMPARE(schemer->paintedCaptions().at(1).text, QStringLiteral("Contrast"));
}

std::unique_ptr<QWidget> TestColorSchemerSintaraWidget::focusedSchemer(ColorSchemerSintaraWidget *&schemer)
{
    // The schemer is a child of a plain window, so it can take real keyboard focus. The returned
    // window owns it and deletes it with itself.
    auto window = std::make_unique<QWidget>();
    window->resize(pageSize);
    schemer = new ColorSchemerSintaraWidget(window.get());
    schemer->setGeometry(QRect(QPoint(0, 0), pageSize));
    window->show();
    // Focus is only real in the active window; failing to activate only warns and the focus checks
    // then fail.
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("schemer window not active");
    // Tab as the focus reason, together with the attribute below, lets the widget draw its
    // keyboard focus mark.
    schemer->setFocus(Qt::TabFocusReason);
    // As a Tab leaves it: the mark shows from then on.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // Paints once so the chips and the mark are in place before the test inspects them.
    schemer->grab();
    return window;
}

// Colour 1 shows (2, 1), (2, 2) and (2, 3); colour 2 no chip.
void TestColorSchemerSintaraWidget::keys_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<qint64>("expectedRequest"); // -1: none

    // With chips present the current item starts at 0; with none it is -1.
    QTest::newRow("starts on the first") << 1 << QList<int> {} << 0 << qint64(-1);
    QTest::newRow("right") << 1 << QList<int> {Qt::Key_Right} << 1 << qint64(-1);
    // Right stops at the last column instead of wrapping.
    QTest::newRow("right stops at the last") << 1 << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 2
                                             << qint64(-1);
    QTest::newRow("end, left") << 1 << QList<int> {Qt::Key_End, Qt::Key_Left} << 1 << qint64(-1);
    QTest::newRow("home") << 1 << QList<int> {Qt::Key_End, Qt::Key_Home} << 0 << qint64(-1);
    // Down is not a navigation key here; the current item stays where Right put it.
    QTest::newRow("down stays") << 1 << QList<int> {Qt::Key_Right, Qt::Key_Down} << 1 << qint64(-1);
    // Return, Space, Insert and Plus each request the current chip's row for the palette, one
    // signal per press.
    QTest::newRow("return") << 1 << QList<int> {Qt::Key_Return} << 0 << rowId(2, 1);
    QTest::newRow("space") << 1 << QList<int> {Qt::Key_Right, Qt::Key_Space} << 1 << rowId(2, 2);
    QTest::newRow("insert") << 1 << QList<int> {Qt::Key_End, Qt::Key_Insert} << 2 << rowId(2, 3);
    QTest::newRow("plus") << 1 << QList<int> {Qt::Key_Plus} << 0 << rowId(2, 1);
    // "+" is shifted on US and UK keyboards.
    QTest::newRow("shift+plus") << 1 << QList<int> {(Qt::SHIFT | Qt::Key_Plus).toCombined()} << 0 << rowId(2, 1);
    QTest::newRow("shift+right moves") << 1 << QList<int> {(Qt::SHIFT | Qt::Key_Right).toCombined()} << 1 << qint64(-1);
    // With Ctrl held, Plus must not emit a request.
    QTest::newRow("ctrl+plus is not the widget's") << 1 << QList<int> {(Qt::CTRL | Qt::Key_Plus).toCombined()} << 0 << qint64(-1);
    // Row 2 shows no chips, so keys change nothing and no request is emitted.
    QTest::newRow("no chips") << 2 << QList<int> {Qt::Key_Right, Qt::Key_Return} << -1 << qint64(-1);
}

void TestColorSchemerSintaraWidget::keys()
{
    QFETCH(int, row);
    QFETCH(QList<int>, keys);
    QFETCH(int, expectedCurrent);
    QFETCH(qint64, expectedRequest);

    QVERIFY(writeFixture());
    Settings::setRowIndex(collectionS, row);
    auto schemer = newSchemer();
    QSignalSpy requests(schemer.get(), &ColorSchemerSintaraWidget::colorForMyPaletteRequested);
    // Sends each key to the widget under test as a single press and release.
    for (int key : std::as_const(keys))
        QTest::keyClick(schemer.get(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    QCOMPARE(schemer->currentItem(), expectedCurrent);
    QCOMPARE(requests.size(), expectedRequest < 0 ? 0 : 1);
    if (expectedRequest >= 0)
        QCOMPARE(qvariant_cast<DB::ColorEntry>(requests.first().first()).id, expectedRequest);
}

// The mark lies on the chip's frame and follows the current chip.
void TestColorSchemerSintaraWidget::focusMarkOnTheCurrentChip()
{
    QVERIFY(writeFixture());
    ColorSchemerSintaraWidget *schemer = nullptr;
    auto window = focusedSchemer(schemer);
    QVERIFY(schemer->hasFocus());
    // Checks the pixel left of the chip and the one below it, where the frame would be, for the
    // mark colour. A fresh grab each call sees the latest repaint.
    const auto markedAt = [schemer](int column) {
        const QRect r = schemer->chipRect(column);
        const QImage image = schemer->grab().toImage();
        return Velmar::Testing::isMarkBlue(image.pixelColor(r.left() - 1, r.center().y()))
            && Velmar::Testing::isMarkBlue(image.pixelColor(r.center().x(), r.bottom() + 1));
    };
    QVERIFY2(markedAt(0), "no mark on the first chip");
    QVERIFY2(!markedAt(2), "a mark on a chip that is not current");
    // End makes column 2 current; the mark must move with it.
    QTest::keyClick(schemer, Qt::Key_End);
    QVERIFY2(markedAt(2), "no mark on the chip the keyboard moved to");
    QVERIFY2(!markedAt(0), "the mark stayed on the first chip");
}

void TestColorSchemerSintaraWidget::accessibleChips()
{
    QVERIFY(writeFixture());
    ColorSchemerSintaraWidget *schemer = nullptr;
    auto window = focusedSchemer(schemer);
    QSignalSpy requests(schemer, &ColorSchemerSintaraWidget::colorForMyPaletteRequested);

    // The interface is queried from the schemer itself.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(schemer);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Colour schemes"));
    // The description is the drag hint text from the locale.
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Drag me"));
    QCOMPARE(iface->childCount(), 3);
    const QStringList captions {QStringLiteral("Wide 1"), QStringLiteral("Opposite"), QStringLiteral("Wide 2")};
    for (int column = 0; column < 3; ++column) {
        QAccessibleInterface *chip = iface->child(column);
        QVERIFY(chip);
        DB::ColorEntry row;
        // Reads each row back from the database, so the spoken name is built from the same entry
        // the chip shows.
        QCOMPARE(DB::getRowById(collectionS, rowId(2, column + 1), row), DB::ResultOk);
        QCOMPARE(chip->role(), QAccessible::ListItem);
        QCOMPARE(chip->text(QAccessible::Name), Velmar::spokenColorName(row));
        QCOMPARE(chip->text(QAccessible::Description), captions.at(column));
    }
    // The focused child follows the widget's current item, here moved from 0 to 1 by Right.
    QCOMPARE(iface->focusChild(), iface->child(0));
    QTest::keyClick(schemer, Qt::Key_Right);
    QCOMPARE(iface->focusChild(), iface->child(1));

    // The press action requests its own chip, row 23, even though the current item is column 1.
    iface->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(requests.size(), 1);
    QCOMPARE(qvariant_cast<DB::ColorEntry>(requests.first().first()).id, rowId(2, 3));

    // No chips, no children.
    Settings::setRowIndex(collectionS, 2);
    // Without a repaint or grab, the child count already follows the new row setting, which has no
    // chips.
    QCOMPARE(iface->childCount(), 0);
}

// Creates the application and runs every private slot as a test. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestColorSchemerSintaraWidget)
#include "tst_colorschemersintarawidget.moc"
