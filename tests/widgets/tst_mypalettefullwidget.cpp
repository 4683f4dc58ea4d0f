/*
 * Widget tests for the full-size palette view. Before each test, init builds a sandbox database
 * holding two colour rows, red with id 11 and teal with id 12, and registers the collection. Each
 * test then calls store to map grid cells to rows in Settings and opens a shown window through
 * newView. The tests then check the view's geometry, the pixels it paints, its zoom state, the
 * back button, keyboard movement and the accessible cells. The grid has six columns and four rows,
 * and cell (5, 3) is the bottom-right one.
 */
#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "settings/Settings.h"
#include "widgets/MyPaletteFullWidget.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDrag>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

using Velmar::MyPaletteFullWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

namespace {

// The collection id given to the fixture collection and to every palette entry written by store.
const QUuid collectionA(QStringLiteral("{a1a1a1a1-0000-4000-8000-0000000000aa}"));
const QColor red(200, 30, 30);
const QColor teal(20, 160, 150);
// The colour expected on grid lines and on each cell's left edge.
const QColor frameGrey(176, 176, 176);

// Writes the palette entry for one cell. The entry points at a row of collectionA through the item
// index, with pageId 1. Row ids 11 and 12 exist in the fixture. Id 999 does not, so it makes an
// unreadable cell.
void store(const QPoint &cell, qint64 rowId)
{
    DB::ItemIndex index;
    index.collection = collectionA;
    index.pageId = 1;
    index.rowId = rowId;
    Settings::setMyPaletteEntry(cell, index);
}

// Returns an empty string when the colours match, so callers can pass the result to QVERIFY2. Only
// rgb() is compared, so alpha is ignored. A mismatch gives a message with the probe's label, its
// position and both colour names.
QString pixelMismatch(const QImage &image, const QPoint &point, const QColor &expected, const QString &what)
{
    const QColor actual = image.pixelColor(point);
    if (actual.rgb() == expected.rgb())
        return QString();
    return QStringLiteral("%1 at (%2, %3): %4, expected %5")
        .arg(what)
        .arg(point.x())
        .arg(point.y())
        .arg(actual.name(), expected.name());
}

} // namespace

class TestMyPaletteFullWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void geometry_data();
    void geometry();
    void sliderStartsFromTheSettings_data();
    void sliderStartsFromTheSettings();
    void sliderSetsTheBackground_data();
    void sliderSetsTheBackground();
    void paintsTheStoredPalette();
    void zoom_data();
    void zoom();
    void pressAndMoveStartNoDrag_data();
    void pressAndMoveStartNoDrag();
    void backButton();
    void keysMoveAndZoom_data();
    void keysMoveAndZoom();
    void cellsForScreenReaders();

private:
    // Builds, resizes and shows a view. If the window is never exposed, it only warns, so a later
    // pixel check is what fails.
    std::unique_ptr<MyPaletteFullWidget> newView(const QSize &size = QSize(800, 600));
};

// The sandbox must start before the file is built inside m_folder. The loop takes the id before it
// increments r. Red gets id 11, rowIndex 1 and code A-1, and teal gets id 12, rowIndex 2 and code
// A-2.
void TestMyPaletteFullWidget::init()
{
    QVERIFY(startSandbox());
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("alpha.db")));
    file.addGlobalCollection();
    file.addCollection(1, collectionA, QStringLiteral("Alpha"), 1);
    file.enableCollection(1);
    const qint64 page = file.addPage(1, Velmar::Testing::makePage(1, 1));
    int r = 0;
    for (const QColor &color : {red, teal}) {
        CollectionFileBuilder::Row row;
        row.id = 11 + r;
        row.pageId = page;
        row.rowIndex = ++r;
        row.code = QStringLiteral("A-%1").arg(r);
        row.red = color.red();
        row.green = color.green();
        row.blue = color.blue();
        file.addRow(row);
    }
    QVERIFY(finishFixture(file));
    // The collections are enumerated only after finishFixture has written the file, so the
    // registry can see it.
    DB::enumerateCollections(DB::collectionRegistry, true);
    Settings::setLastUsedCollection(collectionA);
}

void TestMyPaletteFullWidget::cleanup()
{
    finishSandbox();
}

std::unique_ptr<MyPaletteFullWidget> TestMyPaletteFullWidget::newView(const QSize &size)
{
    auto view = std::make_unique<MyPaletteFullWidget>();
    view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("view window not exposed");
    return view;
}

// Each row gives a normalized signature, its parameter names and the expected QMetaMethod type.
void TestMyPaletteFullWidget::metaObject_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArrayList>("parameterNames");
    QTest::addColumn<int>("methodType");
    QTest::newRow("back") << QByteArray("backButtonClicked()") << QByteArrayList() << int(QMetaMethod::Signal);
    QTest::newRow("collection") << QByteArray("selectedCollectionChanged(QUuid)") << QByteArrayList {"collectionId"}
                                << int(QMetaMethod::Slot);
    QTest::newRow("back slot") << QByteArray("backClicked()") << QByteArrayList() << int(QMetaMethod::Slot);
    QTest::newRow("slider") << QByteArray("backgroundColorSliderValueChanged(int)") << QByteArrayList {"value"}
                            << int(QMetaMethod::Slot);
}

void TestMyPaletteFullWidget::metaObject()
{
    QFETCH(QByteArray, signature);
    QFETCH(QByteArrayList, parameterNames);
    QFETCH(int, methodType);

    // indexOfMethod expects the normalized form, which is why the signatures have no spaces or
    // names.
    const int index = MyPaletteFullWidget::staticMetaObject.indexOfMethod(signature.constData());
    QVERIFY2(index >= 0, signature.constData());
    const QMetaMethod method = MyPaletteFullWidget::staticMetaObject.method(index);
    QCOMPARE(int(method.methodType()), methodType);
    QCOMPARE(method.parameterNames(), parameterNames);
}

// Expected bar, grid and first-cell geometry for a given window size.
void TestMyPaletteFullWidget::geometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("grid");
    QTest::addColumn<QSize>("cell");

    // 800 wide: 112 x 62 cells from x 64 to 735, centred below the bar.
    QTest::newRow("800 x 600") << QSize(800, 600) << QRect(64, 29 + (571 - 248) / 2, 672, 248) << QSize(112, 62);
    // The width left over is 701 - 128 = 573, which is not a multiple of 6. The cell width floors
    // to 95, so the grid is 570 wide and still starts at x 64. Vertically the grid is 208 tall and
    // is centred in the 404 pixels below the bar.
    QTest::newRow("odd width") << QSize(701, 433) << QRect(64, 29 + (404 - 4 * 52) / 2, 570, 4 * 52)
                               << QSize(95, 52);
}

void TestMyPaletteFullWidget::geometry()
{
    QFETCH(QSize, size);
    QFETCH(QRect, grid);
    QFETCH(QSize, cell);

    auto view = newView(size);
    // The bar spans the full width and is 30 pixels tall.
    QCOMPARE(view->barRect(), QRect(0, 0, size.width(), 30));
    QCOMPARE(view->gridRect(), grid);
    QCOMPARE(view->cellRect(QPoint(0, 0)), QRect(grid.topLeft(), cell));
    QCOMPARE(view->cellRect(QPoint(5, 3)).bottomRight(), grid.bottomRight());
    // Mapping a cell's centre back gives the same cell. A point just past the grid's bottom-right
    // gives (-1, -1).
    QCOMPARE(view->cellAt(view->cellRect(QPoint(4, 2)).center()), QPoint(4, 2));
    QCOMPARE(view->cellAt(grid.bottomRight() + QPoint(1, 1)), QPoint(-1, -1));

    const QWidget *back = view->findChild<QWidget *>(QStringLiteral("backButton"));
    QVERIFY(back);
    // The back button is centred vertically in the bar and has the same margin from the left edge.
    const int m = (30 - back->height()) / 2;
    QCOMPARE(back->pos(), QPoint(m, m));
    const QSlider *slider = view->findChild<QSlider *>();
    QVERIFY(slider);
    // The slider is 256 wide and right-aligned, with a right margin equal to its vertical margin
    // in the bar.
    const int s = (30 - slider->minimumSizeHint().height()) / 2;
    QCOMPARE(slider->geometry(),
             QRect(size.width() - s - 256, s, 256, slider->minimumSizeHint().height()));
}

void TestMyPaletteFullWidget::sliderStartsFromTheSettings_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");
    // -2 is a marker meaning nothing is written to Settings, so the default of 176 applies.
    QTest::newRow("nothing stored") << -2 << 176;
    QTest::newRow("stored") << 40 << 40;
    QTest::newRow("white") << 255 << 255;
    QTest::newRow("above range") << 256 << 176;
    QTest::newRow("below range") << -1 << 176;
}

// A stored level outside 0..255 reads as 176 and stays stored as it was.
void TestMyPaletteFullWidget::sliderStartsFromTheSettings()
{
    QFETCH(int, stored);
    QFETCH(int, expected);

    if (stored != -2)
        Settings::setMyPaletteFullBackgroundColor(stored);
    auto view = newView();
    const QSlider *slider = view->findChild<QSlider *>();
    QVERIFY(slider);
    QCOMPARE(slider->value(), expected);
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 255);
    QCOMPARE(slider->pageStep(), 10);
    QVERIFY(slider->invertedAppearance());
    // Creating the view leaves the setting untouched. An out-of-range value stays stored, and when
    // nothing was stored the getter still yields 176.
    QCOMPARE(Settings::myPaletteFullBackgroundColor(), stored == -2 ? 176 : stored);
    // (20, 300) lies left of the grid, which starts at x 64, and below the bar, so it shows only
    // the background grey.
    const QString mismatch = pixelMismatch(view->grab().toImage(), QPoint(20, 300),
                                           QColor(expected, expected, expected), QStringLiteral("background"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestMyPaletteFullWidget::sliderSetsTheBackground_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // Values, not sides: the slider shows 255 at its left end.
    QTest::newRow("black end") << int(Qt::Key_Home) << 0;
    QTest::newRow("white end") << int(Qt::Key_End) << 255;
    // From the default 176, one PageDown subtracts the page step of 10, giving 166.
    QTest::newRow("one page") << int(Qt::Key_PageDown) << 166;
}

void TestMyPaletteFullWidget::sliderSetsTheBackground()
{
    QFETCH(int, key);
    QFETCH(int, expected);

    auto view = newView();
    QSlider *slider = view->findChild<QSlider *>();
    // The key goes straight to the slider. The test then expects both the setting and the painted
    // background to follow it.
    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(slider->value(), expected);
    QCOMPARE(Settings::myPaletteFullBackgroundColor(), expected);
    const QImage image = view->grab().toImage();
    const QString mismatch =
        pixelMismatch(image, QPoint(20, 300), QColor(expected, expected, expected), QStringLiteral("background"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Each paint reads the stored chips: white for empty or unreadable cells.
void TestMyPaletteFullWidget::paintsTheStoredPalette()
{
    // Cell (3, 2) points at a missing row. Cell (5, 3) is stored after the view is created, and it
    // still paints teal, which shows that painting reads Settings at that time.
    store(QPoint(0, 0), 11);
    store(QPoint(3, 2), 999);
    auto view = newView();
    store(QPoint(5, 3), 12);

    const QImage image = view->grab().toImage();
    struct Probe
    {
        QPoint cell;
        QColor color;
    };
    // Probes cover a filled cell, a cell stored late, an unreadable cell and a cell never stored.
    for (const Probe &probe : {Probe {{0, 0}, red}, Probe {{5, 3}, teal}, Probe {{3, 2}, Qt::white},
                               Probe {{1, 1}, Qt::white}}) {
        const QRect cell = view->cellRect(probe.cell);
        QString mismatch = pixelMismatch(image, cell.center(), probe.color, QStringLiteral("cell"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // The left edge at mid-height must be the grey frame, whatever the fill colour.
        mismatch = pixelMismatch(image, QPoint(cell.left(), cell.center().y()), frameGrey, QStringLiteral("frame"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

// Only a cell whose row resolves zooms. An empty cell and an unreadable one both leave zoomedColor
// transparent.
void TestMyPaletteFullWidget::zoom_data()
{
    QTest::addColumn<QPoint>("pressCell");
    QTest::addColumn<bool>("zooms");
    QTest::newRow("filled cell") << QPoint(2, 1) << true;
    QTest::newRow("empty cell") << QPoint(0, 0) << false;
    QTest::newRow("unreadable cell") << QPoint(1, 0) << false;
}

// A press on a filled cell covers the grid with its colour; the next press
// anywhere, the bar included, shows the grid again.
void TestMyPaletteFullWidget::zoom()
{
    QFETCH(QPoint, pressCell);
    QFETCH(bool, zooms);

    store(QPoint(2, 1), 12);
    store(QPoint(1, 0), 999);
    auto view = newView();
    // A right-button click is used, so zooming does not depend on which button is pressed.
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, view->cellRect(pressCell).center());
    QCOMPARE(view->zoomedColor(), zooms ? teal : QColor(Qt::transparent));

    QImage image = view->grab().toImage();
    // Cell (4, 3) is empty. When zoomed, both its centre and its top-left grid line are covered by
    // the zoom colour.
    const QColor atEmptyCell = image.pixelColor(view->cellRect(QPoint(4, 3)).center());
    QCOMPARE(atEmptyCell.rgb(), zooms ? teal.rgb() : QColor(Qt::white).rgb());
    const QColor atGridLine = image.pixelColor(view->cellRect(QPoint(4, 3)).topLeft());
    QCOMPARE(atGridLine.rgb(), zooms ? teal.rgb() : frameGrey.rgb());

    // (400, 10) is inside the 30-pixel bar, away from the back button and the slider.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
    QCOMPARE(view->zoomedColor(), QColor(Qt::transparent));
    image = view->grab().toImage();
    QCOMPARE(image.pixelColor(view->cellRect(QPoint(4, 3)).center()).rgb(), QColor(Qt::white).rgb());
}

void TestMyPaletteFullWidget::pressAndMoveStartNoDrag_data()
{
    QTest::addColumn<QPoint>("pressCell");
    QTest::addColumn<QColor>("zoomed");
    QTest::newRow("filled cell onto another") << QPoint(2, 1) << teal;
    QTest::newRow("empty cell onto a filled one") << QPoint(0, 0) << QColor(Qt::transparent);
}

// The full-size view shows My palette; it is no drag source. A quick move
// after the press, ending over another chip, changes nothing: the press
// alone decides.
void TestMyPaletteFullWidget::pressAndMoveStartNoDrag()
{
    QFETCH(QPoint, pressCell);
    QFETCH(QColor, zoomed);

    store(QPoint(2, 1), 12);
    store(QPoint(3, 2), 11);
    auto view = newView();
    const QPoint start = view->cellRect(pressCell).center();
    const QPoint end = view->cellRect(QPoint(3, 2)).center();
    // Raw events are used so that the move can carry a held left button and the sequence never
    // releases it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), QPointF(view->mapToGlobal(start)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(view->mapToGlobal(end)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.get(), &move);
    // Any QDrag created with the view as its parent would show up here.
    QVERIFY2(view->findChildren<QDrag *>().isEmpty(), "the full-size view started a drag");
    QCOMPARE(view->zoomedColor(), zoomed);
}

void TestMyPaletteFullWidget::backButton()
{
    store(QPoint(2, 1), 12);
    auto view = newView();
    // A left click on teal cell (2, 1) zooms, so the back click can then be seen to clear the
    // zoom.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, view->cellRect(QPoint(2, 1)).center());
    QCOMPARE(view->zoomedColor(), teal);
    QSignalSpy back(view.get(), &MyPaletteFullWidget::backButtonClicked);
    auto *button = view->findChild<QAbstractButton *>(QStringLiteral("backButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // One back click emits backButtonClicked exactly once and also leaves zoom.
    QCOMPARE(back.count(), 1);
    QCOMPARE(view->zoomedColor(), QColor(Qt::transparent));
}

// Needed so that QList<int> can serve as a data column.
Q_DECLARE_METATYPE(QList<int>)

void TestMyPaletteFullWidget::keysMoveAndZoom_data()
{
    // Each entry holds a key code, OR-ed with modifier bits when a modifier is needed.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QColor>("zoomed");

    const QColor none(Qt::transparent);
    // Red in (0, 0), teal in (2, 1).
    QTest::newRow("starts at the first cell") << QList<int> {} << QPoint(0, 0) << none;
    QTest::newRow("arrows") << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down} << QPoint(2, 1) << none;
    QTest::newRow("no wrap") << QList<int> {Qt::Key_Left, Qt::Key_Up} << QPoint(0, 0) << none;
    // End moves to the last column of the current row. Control+End moves to the last cell, (5, 3).
    QTest::newRow("End") << QList<int> {Qt::Key_End} << QPoint(5, 0) << none;
    QTest::newRow("Control+End") << QList<int> {Qt::Key_End | int(Qt::ControlModifier)} << QPoint(5, 3) << none;
    QTest::newRow("Space zooms") << QList<int> {Qt::Key_Space} << QPoint(0, 0) << red;
    QTest::newRow("Return zooms") << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}
                                  << QPoint(2, 1) << teal;
    // Space zooms on red and Return then unzooms, while the current cell stays (0, 0).
    QTest::newRow("again: back to the grid") << QList<int> {Qt::Key_Space, Qt::Key_Return} << QPoint(0, 0) << none;
    // Cell (0, 1) has no entry, so Space there leaves zoomedColor transparent.
    QTest::newRow("an empty cell zooms nothing") << QList<int> {Qt::Key_Down, Qt::Key_Space} << QPoint(0, 1) << none;
}

// Keys alone: the arrows move the current cell, Space and Return press it.
void TestMyPaletteFullWidget::keysMoveAndZoom()
{
    QFETCH(QList<int>, keys);
    QFETCH(QPoint, cell);
    QFETCH(QColor, zoomed);

    store(QPoint(0, 0), 11);
    store(QPoint(2, 1), 12);
    auto view = newView();
    // Splits each entry into its key and modifier parts for keyClick.
    for (int key : std::as_const(keys))
        QTest::keyClick(view.get(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    QCOMPARE(view->currentCell(), cell);
    // The comparison uses rgba(), so transparent must match exactly, alpha included.
    QCOMPARE(view->zoomedColor().rgba(), zoomed.rgba());
}

void TestMyPaletteFullWidget::cellsForScreenReaders()
{
    store(QPoint(2, 1), 12);
    auto view = newView();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view.get());
    QVERIFY(iface);
    QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    // The count is a lower bound, because the 24 grid cells may sit beside other children.
    QVERIFY(iface->childCount() >= 24);
    // Children follow the cells in row order across six columns, so cell (2, 1) is child 1 * 6 + 2
    // = 8. Its name is the code of row 12, and an unfilled cell is named "Empty".
    QCOMPARE(iface->child(8)->text(QAccessible::Name), QStringLiteral("A-2"));
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Empty"));
    // Where each cell lies, as the small view says it.
    QCOMPARE(iface->child(8)->text(QAccessible::Description), QStringLiteral("Row 2, column 3"));
    QCOMPARE(iface->child(0)->text(QAccessible::Description), QStringLiteral("Row 1, column 1"));
    // The accessible rectangle is the cell rectangle translated to global screen coordinates.
    QCOMPARE(iface->child(8)->rect(), QRect(view->mapToGlobal(view->cellRect(QPoint(2, 1)).topLeft()),
                                           view->cellRect(QPoint(2, 1)).size()));
    // The press action zooms on that cell's colour and also makes it the current cell.
    iface->child(8)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(view->zoomedColor().rgb(), teal.rgb());
    QCOMPARE(view->currentCell(), QPoint(2, 1));
}

QTEST_MAIN(TestMyPaletteFullWidget)
#include "tst_mypalettefullwidget.moc"
