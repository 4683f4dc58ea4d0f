/*
 * Qt Test suite for MyPaletteWidget, a 6 by 4 grid of colour chips under a button bar and above a
 * note edit. Before each test, init starts a sandbox and writes two collection files whose
 * collections share id 1 and row ids from 11. It then enumerates them and sets collection A as the
 * last used one. Tests first seed cells through Settings (store, setMyPaletteSelected) and only
 * then build a palette with newPalette, because a palette reads the stored entries when it is
 * built. They drive it with synthesized mouse, key, drag and accessibility events, and check both
 * the widget's accessors and what Settings holds afterwards.
 */
#include "CollectionFileBuilder.h"
#include "DragStart.h"
#include "DropDelivery.h"
#include "FocusMarkProbe.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "db/PageQueries.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/Fonts.h"
#include "widgets/ImageButton.h"
#include "widgets/MainWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "a11y/SpokenColor.h"
#include "widgets/TaskButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>
#include <QMetaMethod>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using Velmar::MyPaletteWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Dnd = Velmar::ColorChipDnd;
namespace Settings = Velmar::Settings;

// Registers the types with Qt's meta-type system so they can travel in QVariant; the QTest data
// column "keys" needs this for QList<int>.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(QList<int>)

using Velmar::Testing::deliverDrop;

namespace {

// Two collections in two files that both call their collection id 1, with
// the same row ids: a chip must keep its own collection.
const QUuid collectionA(QStringLiteral("{a1a1a1a1-0000-4000-8000-0000000000aa}"));
// Set as the palette's Window colour in newPalette, so any pixel without a chip, outline or grid
// line is expected to read exactly this colour.
const QUuid collectionB(QStringLiteral("{b2b2b2b2-0000-4000-8000-0000000000bb}"));
// Window colour that newPalette fills behind the chips; pixel checks expect it on empty chips and
// where a hidden grid line would be.
const QColor background(0, 0, 96);
// Colour the pixel checks expect for grid lines, on filled and empty chips alike.
const QColor gridGrey(64, 64, 64);
// Default size for newPalette; the geometry test resizes to other sizes as well.
const QSize paletteSize(565, 220);

// Rows of A: id 11..13 on page 1; of B: id 11..12 on page 1.
const QVector<QColor> colorsA {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)};
// Index i holds the colour of the row with id 11 + i and code B-(i + 1), as writeFixture builds
// them; the same holds for colorsA.
const QVector<QColor> colorsB {QColor(220, 180, 20), QColor(20, 180, 220)};

using Cells = QVector<QPoint>;

// One mouse click in a clicksSelect row: a cell in (column, row) grid coordinates and the
// modifiers held during it.
struct Click
{
    QPoint cell;
    Qt::KeyboardModifiers modifiers;
};

// Formats cells for failure messages and for order-sensitive comparisons, e.g. {(1,2), (3,0)}
// gives "(1,2) (3,0)" and an empty list gives an empty string.
QString cellsText(const Cells &cells)
{
    QStringList parts;
    for (const QPoint &cell : cells)
        parts << QStringLiteral("(%1,%2)").arg(cell.x()).arg(cell.y());
    return parts.join(QLatin1Char(' '));
}

// Reads the selection in the widget's own index order, from 0 to selectionCount() - 1; rows such
// as "control adds in click order" depend on that order.
Cells selectionOf(const MyPaletteWidget &palette)
{
    Cells cells;
    for (ushort i = 0; i < palette.selectionCount(); ++i)
        cells << palette.selectedCell(i);
    return cells;
}

// Builds a drag payload the way the drag-and-drop helpers encode a chip. The entry carries only
// the row id, so the widget has to look the row up itself; this is how a drop of row 999, which
// does not exist, can be refused. The unique_ptr keeps the MIME data alive while the hand-built
// drag events point at it.
std::unique_ptr<QMimeData> chipData(int source, const QUuid &collection, qint64 rowId)
{
    DB::ColorEntry entry;
    entry.id = rowId;
    auto data = std::make_unique<QMimeData>();
    data->setData(Dnd::mimeType(), Dnd::encodeColorEntry(source, collection, entry).toUtf8());
    return data;
}

// My palette where the picker places it, in a shown main widget; null when
// the window never showed.
MyPaletteWidget *paletteOverTheMainBackground()
{
    // The main widget is not deleted here; cleanup deletes Velmar::mainWidgetInstance, and the
    // palette goes with it as its child.
    Velmar::MainWidget *main = Velmar::createMainWidget(nullptr);
    main->resize(800, 600);
    auto *palette = new MyPaletteWidget(main);
    // Places the palette's right edge on the main widget's right edge (235 + 565 = 800);
    // editShowsTheMainBackground derives the edit's origin from these numbers.
    palette->setGeometry(QRect(235, 327, 565, 220));
    main->show();
    // Returns null on failure, so each caller's QVERIFY on the result fails the test instead of
    // touching a hidden widget.
    return QTest::qWaitForWindowExposed(main) ? palette : nullptr;
}

// The suite's main background: every pixel tells its place.
QColor mainBackgroundAt(const QPoint &inMain)
{
    // Encodes the position in the colour: red is x mod 256, green is y mod 256, blue is (x / 256)
    // * 64 + y / 256. For example, (300, 260) gives (44, 4, 65). Within 800 by 600 no two pixels
    // share a colour, so a sampled pixel can be checked against the exact spot behind it.
    return QColor(inMain.x() % 256, inMain.y() % 256, (inMain.x() / 256) * 64 + (inMain.y() / 256));
}

// Returns an empty string on a match. rgb() makes alpha opaque, so only red, green and blue are
// compared. A mismatch reads like "grid line at (10, 20): #000060, expected #404040".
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

// SuiteSandbox supplies startSandbox, finishSandbox, the m_folder that holds the fixture files and
// the m_settings whose ini file the note tests read.
class TestMyPaletteWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after every test function and every data row.
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void geometry_data();
    void geometry();

    void clicksSelect_data();
    void clicksSelect();
    void pressesThatSelectNothing_data();
    void pressesThatSelectNothing();

    void drops_data();
    void drops();
    void refusedDrags_data();
    void refusedDrags();
    void dropCellFollowsTheDrag();
    void dropOnTheEdgeLineDoesNothing();

    void eraseKeepsTheSelection();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void buttonsFollowTheContent();
    void gridSwitch();
    void reloadAfterCollectionSwitch();
    void accessorsOutsideTheGrid();

    void paintsChipsSelectionAndGrid();
    void dragOut_data();
    void dragOut();
    void dragCarriesThePressedChip_data();
    void dragCarriesThePressedChip();
    void tooltips();
    void descriptionEdit();
    void noteShowsItsFocus();
    void noteSurvivesANewPalette();
    void noteWrittenWhenTypingPauses_data();
    void noteWrittenWhenTypingPauses();
    void editShowsTheMainBackground();
    void placeholderReadableOnTheMainBackground();

    void keysMoveTheCurrentCell_data();
    void keysMoveTheCurrentCell();
    void keysActAsClicks_data();
    void keysActAsClicks();
    void deleteEmptiesTheCurrentCell_data();
    void deleteEmptiesTheCurrentCell();
    void colourAddedByKeyboard_data();
    void colourAddedByKeyboard();
    void focusMarkOnTheCurrentCell();
    void cellsForScreenReaders();

private:
    bool writeFixture();
    std::unique_ptr<MyPaletteWidget> newPalette();
    void click(MyPaletteWidget &palette, const QPoint &cell, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Writes an entry straight to the settings, always with page id 1. A palette only sees it if
    // it is built afterwards, or after selectedCollectionChanged makes it reload.
    static void store(const QPoint &cell, const QUuid &collection, qint64 rowId);
};

void TestMyPaletteWidget::init()
{
    // A failed check in init keeps QtTest from running the test function, so no test runs without
    // its fixture.
    QVERIFY(startSandbox());
    QVERIFY(writeFixture());
}

void TestMyPaletteWidget::cleanup()
{
    // Palettes parented to the main widget, like the one paletteOverTheMainBackground builds, are
    // destroyed with it here.
    delete Velmar::mainWidgetInstance;
    finishSandbox();
}

// Writes alpha.db (collection A with a theme, the main background image and rows 11 to 13) and
// beta.db (collection B with rows 11 and 12); returns false when either file fails to finish.
bool TestMyPaletteWidget::writeFixture()
{
    {
        // The inner scope ends the first builder's lifetime before the second file is built.
        CollectionFileBuilder file(m_folder->filePath(QStringLiteral("alpha.db")));
        file.addGlobalCollection();
        file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
        file.addCollection(1, collectionA, QStringLiteral("Alpha"), 1, QStringLiteral("SYS-A"));
        file.enableCollection(1);
        // The tooltips test looks for a row code, A-2, in the tip text that shows over a chip of
        // this collection.
        file.addSetting(1, QStringLiteral("color.tooltip.show.row.code"), 1);
        // Every pixel of the main background tells where it lies.
        QImage mainBackground(800, 600, QImage::Format_RGB32);
        // Fills every pixel from mainBackgroundAt, so screen grabs over the main widget can be
        // matched pixel by pixel.
        for (int y = 0; y < mainBackground.height(); ++y) {
            for (int x = 0; x < mainBackground.width(); ++x)
                mainBackground.setPixelColor(x, y, mainBackgroundAt(QPoint(x, y)));
        }
        file.addThemeImage(0, QStringLiteral("image.widget.main.background"), mainBackground);
        // The page id returned here becomes each row's pageId; colourAddedByKeyboard compares a
        // stored entry's page with it.
        const qint64 page = file.addPage(1, Velmar::Testing::makePage(1, 1));
        for (int r = 1; r <= colorsA.size(); ++r) {
            CollectionFileBuilder::Row row;
            // Ids 11, 12 and 13 with codes A-1, A-2 and A-3, so row id 12 of A is code A-2 with
            // colour colorsA.at(1).
            row.id = 10 + r;
            row.pageId = page;
            row.rowIndex = r;
            row.code = QStringLiteral("A-%1").arg(r);
            row.red = colorsA.at(r - 1).red();
            row.green = colorsA.at(r - 1).green();
            row.blue = colorsA.at(r - 1).blue();
            file.addRow(row);
        }
        // False makes init's QVERIFY fail before any test code runs.
        if (!finishFixture(file))
            return false;
    }
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("beta.db")));
    // Same collection id 1 and, below, the same row ids as in A; only the uuid tells the two
    // collections apart.
    file.addCollection(1, collectionB, QStringLiteral("Beta"), 2, QStringLiteral("SYS-B"));
    file.enableCollection(1);
    const qint64 page = file.addPage(1, Velmar::Testing::makePage(1, 1));
    for (int r = 1; r <= colorsB.size(); ++r) {
        CollectionFileBuilder::Row row;
        row.id = 10 + r;
        row.pageId = page;
        row.rowIndex = r;
        row.code = QStringLiteral("B-%1").arg(r);
        row.red = colorsB.at(r - 1).red();
        row.green = colorsB.at(r - 1).green();
        row.blue = colorsB.at(r - 1).blue();
        file.addRow(row);
    }
    if (!finishFixture(file))
        return false;
    // Runs only after both files exist; later lookups such as getRowById(collectionB, 12, ...) go
    // through these registered collections.
    DB::enumerateCollections(DB::collectionRegistry, true);
    // Makes A the current collection when each test begins; reloadAfterCollectionSwitch changes it
    // to B.
    Settings::setLastUsedCollection(collectionA);
    return true;
}

// Builds a top-level palette of paletteSize with a known background and waits for it to be shown.
std::unique_ptr<MyPaletteWidget> TestMyPaletteWidget::newPalette()
{
    auto palette = std::make_unique<MyPaletteWidget>();
    QPalette colors = palette->palette();
    colors.setColor(QPalette::Window, background);
    palette->setPalette(colors);
    // Without autofill the background colour would not be painted, and pixel checks on empty chips
    // would read something else.
    palette->setAutoFillBackground(true);
    palette->resize(paletteSize);
    palette->show();
    // Only a warning, because QVERIFY returns from the function and cannot be used in one that
    // returns a value; a later check then fails instead.
    if (!QTest::qWaitForWindowExposed(palette.get()))
        qWarning("palette window not exposed");
    return palette;
}

void TestMyPaletteWidget::click(MyPaletteWidget &palette, const QPoint &cell, Qt::KeyboardModifiers modifiers)
{
    // Clicks the centre of the cell's chipRect, so the click lands inside the cell whatever the
    // palette's size.
    QTest::mouseClick(&palette, Qt::LeftButton, modifiers, palette.chipRect(cell).center());
}

void TestMyPaletteWidget::store(const QPoint &cell, const QUuid &collection, qint64 rowId)
{
    DB::ItemIndex index;
    index.collection = collection;
    index.pageId = 1;
    index.rowId = rowId;
    Settings::setMyPaletteEntry(cell, index);
}

// Signals and slots with the names and parameter names that the main widget
// and the host dialog connect by.
void TestMyPaletteWidget::metaObject_data()
{
    // Each row gives a normalized signature, as indexOfMethod needs it, the expected parameter
    // names and the QMetaMethod type as an int.
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArrayList>("parameterNames");
    QTest::addColumn<int>("methodType");

    const int signal = int(QMetaMethod::Signal);
    const int slot = int(QMetaMethod::Slot);
    QTest::newRow("zoom") << QByteArray("zoomMyPaletteClicked()") << QByteArrayList() << signal;
    QTest::newRow("changed") << QByteArray("myPaletteChanged()") << QByteArrayList() << signal;
    QTest::newRow("selection") << QByteArray("myPaletteSelectionChanged()") << QByteArrayList() << signal;
    QTest::newRow("collection") << QByteArray("selectedCollectionChanged(QUuid)")
                                << QByteArrayList {"collectionId"} << slot;
    // The type names must match what moc recorded, e.g. PaletteFileFormat unqualified and
    // DB::ColorEntry with its namespace, or indexOfMethod returns -1.
    QTest::newRow("save") << QByteArray("savePaletteTo(PaletteFileFormat,QString)")
                          << QByteArrayList {"fileFormat", "path"} << slot;
    QTest::newRow("load") << QByteArray("loadPaletteFrom(PaletteFileFormat,QString)")
                          << QByteArrayList {"expectedFileFormat", "path"} << slot;
    QTest::newRow("grid") << QByteArray("gridClicked(bool)") << QByteArrayList {"checked"} << slot;
    QTest::newRow("question") << QByteArray("clearPaletteQuestionFinished(int)") << QByteArrayList {"button"}
                              << slot;
    QTest::newRow("edit") << QByteArray("paletteDescriptionEditFinished()") << QByteArrayList() << slot;
    QTest::newRow("use") << QByteArray("useColorRequested()") << QByteArrayList() << signal;
    QTest::newRow("add") << QByteArray("addColorToPalette(DB::ColorEntry)") << QByteArrayList {"row"} << slot;
}

void TestMyPaletteWidget::metaObject()
{
    QFETCH(QByteArray, signature);
    QFETCH(QByteArrayList, parameterNames);
    QFETCH(int, methodType);

    const QMetaObject &meta = MyPaletteWidget::staticMetaObject;
    // -1 means no method with exactly this signature; the failure message prints the signature.
    const int index = meta.indexOfMethod(signature.constData());
    QVERIFY2(index >= 0, signature.constData());
    const QMetaMethod method = meta.method(index);
    QCOMPARE(int(method.methodType()), methodType);
    // Renaming a parameter in the header, not only its type, makes this fail, since connections
    // are made by these names.
    QCOMPARE(method.parameterNames(), parameterNames);
}

// Cells touch without gaps; the remainders of the division are split
// around the grid; the grid rectangle reaches one pixel further.
void TestMyPaletteWidget::geometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("565 x 220") << QSize(565, 220);
    QTest::newRow("odd remainders") << QSize(611, 263);
    QTest::newRow("exact") << QSize(600, 300);
}

void TestMyPaletteWidget::geometry()
{
    QFETCH(QSize, size);

    auto palette = newPalette();
    // Resizing after the first show checks that the layout follows later size changes too;
    // processEvents delivers the resize event.
    palette->resize(size);
    QCoreApplication::processEvents();
    const QLineEdit *edit = palette->findChild<QLineEdit *>(QStringLiteral("descriptionEdit"));
    QVERIFY(edit);
    const int barHeight = palette->barRect().height();
    // The bar is expected to be 30 pixels high and as wide as the widget; the values below are
    // computed from its height.
    QCOMPARE(palette->barRect(), QRect(0, 0, size.width(), 30));
    const int lineHeight = QFontMetrics(palette->font()).height();
    // The note edit sits at the bottom, 12 pixels in from each side and one font line high.
    QCOMPARE(edit->geometry(), QRect(12, size.height() - lineHeight, size.width() - 24, lineHeight));

    // The grid area is the widget minus the 12-pixel margins, the bar and the edit line.
    const int areaWidth = size.width() - 24;
    const int areaHeight = size.height() - lineHeight - barHeight - 24;
    // Integer division gives equal cells. At 565 wide the area is 541, so a cell is 90 wide with 1
    // pixel left over. At 611 wide the area is 587, so a cell is 97 wide with 5 pixels left over.
    const int cw = areaWidth / 6;
    const int ch = areaHeight / 4;
    // Half the leftover goes on the left and the rest on the right: 611 wide gives left = 12 + 2 =
    // 14 and 3 pixels on the right.
    const int left = 12 + (areaWidth % 6) / 2;
    const int top = barHeight + 12 + (areaHeight % 4) / 2;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            const QRect expected(left + column * cw, top + row * ch, cw, ch);
            QVERIFY2(palette->chipRect(QPoint(column, row)) == expected,
                     qPrintable(QStringLiteral("cell (%1,%2)").arg(column).arg(row)));
            // Both corners of each cell must map back to it through cellAt, so cellAt is the
            // inverse of chipRect with no gap or overlap between neighbours.
            QCOMPARE(palette->cellAt(expected.topLeft()), QPoint(column, row));
            QCOMPARE(palette->cellAt(expected.bottomRight()), QPoint(column, row));
        }
    }
    // One pixel wider and taller than the cells: at a cell width of 90, right() is left + 540, one
    // past the last cell's right edge at left + 539. That extra column and row belong to no cell.
    QCOMPARE(palette->gridRect(), QRect(left, top, 6 * cw + 1, 4 * ch + 1));

    // Right to left: grid, trash, eraser, zoom, 4 pixels apart.
    const char *names[] = {"gridButton", "trashButton", "eraserButton", "zoomButton"};
    // The rightmost button ends barHeight pixels from the widget's right edge, e.g. 565 - 30 = 535
    // for the default size.
    int right = size.width() - barHeight;
    for (const char *name : names) {
        const QWidget *button = palette->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->geometry().right() + 1, right);
        // Each button is centred vertically in the bar.
        QCOMPARE(button->y(), (barHeight - button->height()) / 2);
        // The next button to the left must end here, which leaves 4 pixels between neighbours.
        right = button->x() - 4;
    }
}

void TestMyPaletteWidget::clicksSelect_data()
{
    QTest::addColumn<QVector<Click>>("clicks");
    QTest::addColumn<Cells>("expected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    // Each row lists clicks in order and the selection expected after all of them, in the widget's
    // order.
    QTest::newRow("plain click") << QVector<Click> {{{1, 2}, none}} << Cells {{1, 2}};
    QTest::newRow("plain click replaces") << QVector<Click> {{{1, 2}, none}, {{3, 0}, none}} << Cells {{3, 0}};
    // A plain click on a cell already in a larger selection still leaves that cell alone selected.
    QTest::newRow("plain click on the selected cell")
        << QVector<Click> {{{1, 2}, none}, {{3, 0}, control}, {{1, 2}, none}} << Cells {{1, 2}};
    QTest::newRow("control adds in click order")
        << QVector<Click> {{{5, 3}, none}, {{0, 0}, control}, {{2, 1}, control}} << Cells {{5, 3}, {0, 0}, {2, 1}};
    QTest::newRow("control removes")
        << QVector<Click> {{{5, 3}, none}, {{0, 0}, control}, {{5, 3}, control}} << Cells {{0, 0}};
    // Control on an empty selection selects the cell, like a plain click.
    QTest::newRow("control on an empty selection") << QVector<Click> {{{4, 1}, control}} << Cells {{4, 1}};
    // These rows leave the selection unchanged, yet clicksSelect still expects one selection
    // signal per click.
    QTest::newRow("shift changes nothing")
        << QVector<Click> {{{1, 1}, none}, {{2, 2}, Qt::ShiftModifier}} << Cells {{1, 1}};
    QTest::newRow("alt changes nothing") << QVector<Click> {{{1, 1}, none}, {{2, 2}, Qt::AltModifier}}
                                         << Cells {{1, 1}};
    QTest::newRow("control with shift changes nothing")
        << QVector<Click> {{{1, 1}, none}, {{1, 1}, Qt::ControlModifier | Qt::ShiftModifier}} << Cells {{1, 1}};
}

// Every left click on a cell emits once, changed or not, and the stored
// flags follow the selection.
void TestMyPaletteWidget::clicksSelect()
{
    QFETCH(QVector<Click>, clicks);
    QFETCH(Cells, expected);

    auto palette = newPalette();
    // The spy is made after newPalette, so only the clicks of this row are counted.
    QSignalSpy selectionChanged(palette.get(), &MyPaletteWidget::myPaletteSelectionChanged);
    for (const Click &c : clicks)
        click(*palette, c.cell, c.modifiers);

    // One signal per click, including the clicks that changed nothing.
    QCOMPARE(selectionChanged.count(), clicks.size());
    QVERIFY2(selectionOf(*palette) == expected,
             qPrintable(cellsText(selectionOf(*palette)) + QStringLiteral(" selected")));
    // The selection flag of every one of the 24 cells must already be in the settings, set or
    // cleared to match.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            const QPoint cell(column, row);
            QVERIFY2(Settings::isMyPaletteSelected(cell) == expected.contains(cell), qPrintable(cellsText({cell})));
        }
    }
}

void TestMyPaletteWidget::pressesThatSelectNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<Qt::MouseButton>("button");

    // Each row presses somewhere that names no cell, or with a button that does not select.
    QTest::newRow("right button on a cell") << "cell" << Qt::RightButton;
    QTest::newRow("right edge line of the grid") << "right line" << Qt::LeftButton;
    QTest::newRow("bottom edge line of the grid") << "bottom line" << Qt::LeftButton;
    QTest::newRow("margin") << "margin" << Qt::LeftButton;
    QTest::newRow("bar") << "bar" << Qt::LeftButton;
}

void TestMyPaletteWidget::pressesThatSelectNothing()
{
    QFETCH(QString, where);
    QFETCH(Qt::MouseButton, button);

    auto palette = newPalette();
    // Selects (2,2) before the spy exists, so the spy counts only the press under test.
    click(*palette, QPoint(2, 2));
    QSignalSpy selectionChanged(palette.get(), &MyPaletteWidget::myPaletteSelectionChanged);
    const QRect grid = palette->gridRect();
    QPoint pos = palette->chipRect(QPoint(0, 0)).center();
    // The right and bottom lines are the extra pixel column and row of gridRect; the margin point
    // at x = 5 lies left of the grid; (5, 5) lies in the 30-pixel bar.
    if (where == QLatin1String("right line"))
        pos = QPoint(grid.right(), grid.center().y());
    else if (where == QLatin1String("bottom line"))
        pos = QPoint(grid.center().x(), grid.bottom());
    else if (where == QLatin1String("margin"))
        pos = QPoint(5, grid.center().y());
    else if (where == QLatin1String("bar"))
        pos = QPoint(5, 5);
    QTest::mouseClick(palette.get(), button, Qt::NoModifier, pos);

    // No signal and the earlier selection kept intact.
    QCOMPARE(selectionChanged.count(), 0);
    QCOMPARE(selectionOf(*palette), Cells {QPoint(2, 2)});
}

void TestMyPaletteWidget::drops_data()
{
    QTest::addColumn<Cells>("selected");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<int>("source");
    QTest::addColumn<Cells>("filled");

    // Card roller and colour schemer are sources the palette takes chips from; refusedDrags lists
    // those it turns down.
    const int roller = Dnd::DragSourceCardRoller;
    const int schemer = Dnd::DragSourceColorSchemer;
    // (5,3) held row 11 of A before the drop, so this row also checks that a filled cell is
    // overwritten.
    QTest::newRow("on a selected cell fills the selection")
        << Cells {{0, 0}, {3, 1}, {5, 3}} << QPoint(3, 1) << roller << Cells {{0, 0}, {3, 1}, {5, 3}};
    // A drop outside the selection fills only the target and leaves (0,0) and (3,1) empty.
    QTest::newRow("on an unselected cell fills that cell")
        << Cells {{0, 0}, {3, 1}} << QPoint(4, 2) << schemer << Cells {{4, 2}};
    QTest::newRow("nothing selected") << Cells {} << QPoint(5, 0) << roller << Cells {{5, 0}};
}

// Every target cell takes the chip, empty or filled before, in memory and in
// the settings; the selection stays.
void TestMyPaletteWidget::drops()
{
    QFETCH(Cells, selected);
    QFETCH(QPoint, target);
    QFETCH(int, source);
    QFETCH(Cells, filled);

    // (5,3) is stored before the palette is built, so it starts filled with row 11 of A.
    store(QPoint(5, 3), collectionA, 11);
    auto palette = newPalette();
    for (int i = 0; i < selected.size(); ++i)
        click(*palette, selected.at(i), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);

    // Chip 12 of B: A has a row 12 too, and the chip must name B.
    const auto data = chipData(source, collectionB, 12);
    // entered reports whether the drag-enter event was accepted.
    QVERIFY(deliverDrop(palette.get(), data.get(), palette->chipRect(target).center()).entered);

    // One change signal for the drop, however many cells it fills.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(selectionOf(*palette), selected);
    // (-1, -1) means no drop cell; a finished drop has to clear it.
    QCOMPARE(palette->dropCell(), QPoint(-1, -1));
    for (const QPoint &cell : filled) {
        // Every filled cell must carry B's colour and code as well as B's uuid, not A's row 12.
        QCOMPARE(palette->rowIdAt(cell), qint64(12));
        QCOMPARE(palette->colorAt(cell), colorsB.at(1));
        QCOMPARE(palette->colorCodeAt(cell), QStringLiteral("B-2"));
        QCOMPARE(palette->itemIndexAt(cell).collection, collectionB);
        const DB::ItemIndex stored = Settings::myPaletteEntry(cell);
        QCOMPARE(stored.collection, collectionB);
        QCOMPARE(stored.pageId, qint64(1));
        QCOMPARE(stored.rowId, qint64(12));
    }
    // When (5,3) is not a target it keeps its earlier chip, row 11 of A.
    if (!filled.contains(QPoint(5, 3)))
        QCOMPARE(palette->rowIdAt(QPoint(5, 3)), qint64(11));
}

void TestMyPaletteWidget::refusedDrags_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<qint64>("rowId");
    QTest::addColumn<bool>("entered");

    // Chips from the palette itself, from the colour trends and with no source are refused at drag
    // enter.
    QTest::newRow("from My palette") << int(Dnd::DragSourceMyPalette) << qint64(11) << false;
    QTest::newRow("from the colour trends") << int(Dnd::DragSourceColorTrendset) << qint64(11) << false;
    QTest::newRow("no source") << 0 << qint64(11) << false;
    // A row that does not exist passes drag enter, which checks only the payload, but its drop
    // must fill nothing.
    QTest::newRow("row that does not exist") << int(Dnd::DragSourceCardRoller) << qint64(999) << true;
}

void TestMyPaletteWidget::refusedDrags()
{
    QFETCH(int, source);
    QFETCH(qint64, rowId);
    QFETCH(bool, entered);

    auto palette = newPalette();
    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    const auto data = chipData(source, collectionA, rowId);
    // All rows drop on empty cell (1,1), which must stay empty in memory and in the settings.
    QCOMPARE(deliverDrop(palette.get(), data.get(), palette->chipRect(QPoint(1, 1)).center()).entered, entered);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(palette->rowIdAt(QPoint(1, 1)), qint64(-1));
    QVERIFY(!Settings::myPaletteEntry(QPoint(1, 1)).isFilled());
}

// The drop cell follows the pointer, is drawn in blue and goes on leave.
void TestMyPaletteWidget::dropCellFollowsTheDrag()
{
    auto palette = newPalette();
    const auto data = chipData(Dnd::DragSourceCardRoller, collectionA, 11);
    const QPoint pos = palette->chipRect(QPoint(2, 1)).center();
    // The events are sent by hand, not through deliverDrop, so the test can stop between the move
    // and a drop that never comes.
    QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(palette.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(palette.get(), &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(palette->dropCell(), QPoint(2, 1));

    // grab() repaints the widget, so the highlight must already be part of its painting.
    const QImage image = palette->grab().toImage();
    const QRect chip = palette->chipRect(QPoint(2, 1));
    const QColor edge = image.pixelColor(QPoint(chip.center().x(), chip.top()));
    // The top edge of the highlighted chip must be clearly blue: blue above red by more than 60.
    QVERIFY2(edge.blue() > edge.red() + 60, qPrintable(edge.name()));

    // (3,3) lies in the bar, outside the grid, so the move is refused and the drop cell cleared.
    QDragMoveEvent outside(QPoint(3, 3), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(palette.get(), &outside);
    QVERIFY(!outside.isAccepted());
    QCOMPARE(palette->dropCell(), QPoint(-1, -1));
    // Puts the drop cell back on (2,1) before the leave event, so the leave alone must clear it.
    QApplication::sendEvent(palette.get(), &move);
    QDragLeaveEvent leave;
    QApplication::sendEvent(palette.get(), &leave);
    QCOMPARE(palette->dropCell(), QPoint(-1, -1));
}

// The grid rectangle's extra line takes the drag but names no cell, so the
// drop there changes nothing.
void TestMyPaletteWidget::dropOnTheEdgeLineDoesNothing()
{
    auto palette = newPalette();
    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    const auto data = chipData(Dnd::DragSourceCardRoller, collectionA, 11);
    const QRect grid = palette->gridRect();
    // gridRect().right() is the extra column that belongs to no cell; the drag is still accepted
    // there.
    QVERIFY(deliverDrop(palette.get(), data.get(), QPoint(grid.right(), grid.center().y())).entered);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(palette->dropCell(), QPoint(-1, -1));
    // No cell of that row received the chip.
    for (int column = 0; column < 6; ++column)
        QCOMPARE(palette->rowIdAt(QPoint(column, 1)), qint64(-1));
}

void TestMyPaletteWidget::eraseKeepsTheSelection()
{
    // A-11, B-11 and A-12 in the top row; the cells of A-11 and B-11 share a row id but not a
    // collection.
    store(QPoint(0, 0), collectionA, 11);
    store(QPoint(1, 0), collectionB, 11);
    store(QPoint(2, 0), collectionA, 12);
    auto palette = newPalette();
    auto *eraser = palette->findChild<QAbstractButton *>(QStringLiteral("eraserButton"));
    QVERIFY(eraser);
    // Disabled at first: nothing is selected.
    QVERIFY(!eraser->isEnabled());
    click(*palette, QPoint(0, 0));
    click(*palette, QPoint(1, 0), Qt::ControlModifier);
    // (3,3) is empty; the eraser enables because at least one selected cell, (0,0), holds a chip.
    click(*palette, QPoint(3, 3), Qt::ControlModifier);
    QVERIFY(eraser->isEnabled());

    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    // One change signal for both erased cells.
    QTest::mouseClick(eraser, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    // Erasing keeps all three selected cells selected, in click order.
    QCOMPARE(selectionOf(*palette), (Cells {{0, 0}, {1, 0}, {3, 3}}));
    QCOMPARE(palette->rowIdAt(QPoint(0, 0)), qint64(-1));
    // An emptied cell reports a transparent colour.
    QCOMPARE(palette->colorAt(QPoint(1, 0)), QColor(Qt::transparent));
    QVERIFY(!Settings::myPaletteEntry(QPoint(0, 0)).isFilled());
    QVERIFY(!Settings::myPaletteEntry(QPoint(1, 0)).isFilled());
    // (2,0) was not selected and keeps its chip.
    QCOMPARE(palette->rowIdAt(QPoint(2, 0)), qint64(12));
    // No selected cell holds a chip any more, so the eraser disables itself.
    QVERIFY(!eraser->isEnabled());
}

void TestMyPaletteWidget::clearAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("yes") << QMessageBox::Yes << true;
    QTest::newRow("no") << QMessageBox::No << false;
}

void TestMyPaletteWidget::clearAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, cleared);

    // Two filled cells, one of them, (4,2), selected below, so trash is enabled.
    store(QPoint(0, 0), collectionA, 11);
    store(QPoint(4, 2), collectionB, 12);
    auto palette = newPalette();
    click(*palette, QPoint(4, 2));
    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    QSignalSpy selectionChanged(palette.get(), &MyPaletteWidget::myPaletteSelectionChanged);
    auto *trash = palette->findChild<QAbstractButton *>(QStringLiteral("trashButton"));
    QVERIFY(trash && trash->isEnabled());

    // Asked twice: the box is built once and reused.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(trash, Qt::LeftButton);
        // QTRY waits, as the box may come up only after further events are processed.
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QCOMPARE(box->parentWidget(), palette.get());
        // The text and title expected here are translation keys.
        QCOMPARE(box->text(), QStringLiteral("mypalette.clearpalettebutton.question"));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        // Escape answers No, while the default button, Return, answers Yes.
        QCOMPARE(box->escapeButton(), static_cast<QAbstractButton *>(box->button(QMessageBox::No)));
        QCOMPARE(box->iconPixmap().size(), QSize(48, 48));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        // A dialog over the palette's window, not a sheet: on Wayland a
        // sheet has no title bar and is placed anywhere.
        QCOMPARE(box->windowType(), Qt::Dialog);
        QVERIFY(box->windowHandle());
        // The box's window must be transient for the palette's own window.
        QCOMPARE(box->windowHandle()->transientParent(), palette->window()->windowHandle());
        QCOMPARE(box->windowTitle(), QStringLiteral("common.confirmation.dialog.caption"));
        // Nothing happens before the answer.
        QCOMPARE(palette->rowIdAt(QPoint(0, 0)), qint64(11));
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
        QTRY_VERIFY(!box->isVisible());
        // Still a single message box child after each answer, so the box is reused, not rebuilt.
        QCOMPARE(palette->findChildren<QMessageBox *>().size(), 1);
        // After a Yes the palette is empty, so both cells are stored again and the palette reloads
        // them; the second round then has something to clear.
        if (round == 0 && cleared) {
            // Refilled, so the trash button can ask again.
            store(QPoint(0, 0), collectionA, 11);
            store(QPoint(4, 2), collectionB, 12);
            palette->selectedCollectionChanged(collectionA);
        }
    }

    // Each Yes emits one change and one selection signal; a No emits none.
    QCOMPARE(changed.count(), cleared ? 2 : 0);
    QCOMPARE(selectionChanged.count(), cleared ? 2 : 0);
    QCOMPARE(palette->rowIdAt(QPoint(0, 0)), cleared ? qint64(-1) : qint64(11));
    QCOMPARE(palette->rowIdAt(QPoint(4, 2)), cleared ? qint64(-1) : qint64(12));
    // A Yes empties the cells in the settings as well as in memory.
    QCOMPARE(Settings::myPaletteEntry(QPoint(4, 2)).isFilled(), !cleared);
    // The selected cell stays selected through a clear.
    QCOMPARE(selectionOf(*palette), Cells {QPoint(4, 2)});
    // Trash disables once nothing is left to clear.
    QCOMPARE(trash->isEnabled(), !cleared);
}

// The zoom and trash buttons and the main widget's save button need a
// filled chip; the eraser a filled chip among the selected cells.
void TestMyPaletteWidget::buttonsFollowTheContent()
{
    Velmar::createMainWidget(nullptr);
    // A task button registered with the main widget under id 1; the palette must enable or disable
    // it along with its own buttons.
    auto *save = new Velmar::TaskButton(Velmar::mainWidgetInstance);
    Velmar::mainWidgetInstance->registerTaskButton(1, save);
    auto palette = newPalette();
    // Looks a bar button up by object name; the names match those in the geometry test.
    auto button = [&palette](const char *name) {
        return palette->findChild<QAbstractButton *>(QLatin1String(name));
    };
    // Joins the five enabled states into one string, so a failed comparison shows all of them at
    // once.
    auto states = [&]() {
        return QStringLiteral("zoom %1 eraser %2 trash %3 grid %4 save %5")
            .arg(button("zoomButton")->isEnabled())
            .arg(button("eraserButton")->isEnabled())
            .arg(button("trashButton")->isEnabled())
            .arg(button("gridButton")->isEnabled())
            .arg(save->isEnabled());
    };
    // Empty palette: only the grid switch is enabled.
    QCOMPARE(states(), QStringLiteral("zoom 0 eraser 0 trash 0 grid 1 save 0"));

    // (1,1) is empty and selected; the drop on unselected (2,2) then fills only (2,2).
    click(*palette, QPoint(1, 1));
    const auto data = chipData(Dnd::DragSourceCardRoller, collectionA, 13);
    QVERIFY(deliverDrop(palette.get(), data.get(), palette->chipRect(QPoint(2, 2)).center()).entered);
    // One filled chip enables zoom, trash and save; the eraser stays off as the only selected
    // cell, (1,1), is empty.
    QCOMPARE(states(), QStringLiteral("zoom 1 eraser 0 trash 1 grid 1 save 1"));

    // The drop on selected (1,1) fills it, so a selected cell now holds a chip and the eraser
    // enables.
    QVERIFY(deliverDrop(palette.get(), data.get(), palette->chipRect(QPoint(1, 1)).center()).entered);
    QCOMPARE(states(), QStringLiteral("zoom 1 eraser 1 trash 1 grid 1 save 1"));

    QSignalSpy zoom(palette.get(), &MyPaletteWidget::zoomMyPaletteClicked);
    QTest::mouseClick(button("zoomButton"), Qt::LeftButton);
    QCOMPARE(zoom.count(), 1);

    // Erases (2,2), then (1,1), each selected alone by a plain click; once both are empty every
    // state is back to its start.
    click(*palette, QPoint(2, 2));
    QTest::mouseClick(button("eraserButton"), Qt::LeftButton);
    click(*palette, QPoint(1, 1));
    QTest::mouseClick(button("eraserButton"), Qt::LeftButton);
    QCOMPARE(states(), QStringLiteral("zoom 0 eraser 0 trash 0 grid 1 save 0"));
}

void TestMyPaletteWidget::gridSwitch()
{
    auto palette = newPalette();
    auto *grid = palette->findChild<QAbstractButton *>(QStringLiteral("gridButton"));
    // The grid switch is checkable and on by default.
    QVERIFY(grid && grid->isCheckable() && grid->isChecked());
    const QRect chip = palette->chipRect(QPoint(1, 1));
    // The left edge of chip (1,1) is the line shared with chip (0,1).
    const QPoint onLine(chip.left(), chip.center().y());

    QString mismatch = pixelMismatch(palette->grab().toImage(), onLine, gridGrey, QStringLiteral("grid line"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    QTest::mouseClick(grid, Qt::LeftButton);
    QVERIFY(!grid->isChecked());
    // The switch is stored in the settings as soon as it is clicked.
    QVERIFY(!Settings::myPaletteGridVisible());
    // Without the grid the line pixel shows the plain background.
    mismatch = pixelMismatch(palette->grab().toImage(), onLine, background, QStringLiteral("no grid line"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // A new palette starts with the stored switch.
    auto second = newPalette();
    QVERIFY(!second->findChild<QAbstractButton *>(QStringLiteral("gridButton"))->isChecked());
    // Clicks the first palette's switch back on and checks that the stored switch follows.
    QTest::mouseClick(grid, Qt::LeftButton);
    QVERIFY(Settings::myPaletteGridVisible());
}

// Chips of any collection stay; the selection comes back row by row;
// entries that cannot be read show empty but keep their keys.
void TestMyPaletteWidget::reloadAfterCollectionSwitch()
{
    auto palette = newPalette();
    const auto chipA = chipData(Dnd::DragSourceCardRoller, collectionA, 11);
    const auto chipB = chipData(Dnd::DragSourceColorSchemer, collectionB, 12);
    // Puts chips from both collections on the palette, A-11 at (5,3) and B-12 at (0,1).
    QVERIFY(deliverDrop(palette.get(), chipA.get(), palette->chipRect(QPoint(5, 3)).center()).entered);
    QVERIFY(deliverDrop(palette.get(), chipB.get(), palette->chipRect(QPoint(0, 1)).center()).entered);
    // Row 999 does not exist in A, so this entry cannot be read on reload.
    store(QPoint(3, 3), collectionA, 999);
    click(*palette, QPoint(5, 3));
    click(*palette, QPoint(2, 0), Qt::ControlModifier);
    click(*palette, QPoint(0, 1), Qt::ControlModifier);
    // Click order before the switch: (5,3), (2,0), (0,1).
    QCOMPARE(selectionOf(*palette), (Cells {{5, 3}, {2, 0}, {0, 1}}));

    Settings::setLastUsedCollection(collectionB);
    palette->selectedCollectionChanged(collectionB);

    // After the reload the selection follows grid order, row by row: (2,0) in row 0, (0,1) in row
    // 1, (5,3) in row 3.
    QCOMPARE(selectionOf(*palette), (Cells {{2, 0}, {0, 1}, {5, 3}}));
    // The chip from A keeps A's colour after B becomes the current collection.
    QCOMPARE(palette->colorAt(QPoint(5, 3)), colorsA.at(0));
    QCOMPARE(palette->colorAt(QPoint(0, 1)), colorsB.at(1));
    // The unreadable entry shows as empty while its stored row id stays 999.
    QCOMPARE(palette->rowIdAt(QPoint(3, 3)), qint64(-1));
    QCOMPARE(Settings::myPaletteEntry(QPoint(3, 3)).rowId, qint64(999));

    // A palette built later reads the same.
    auto second = newPalette();
    QCOMPARE(selectionOf(*second), (Cells {{2, 0}, {0, 1}, {5, 3}}));
    QCOMPARE(second->colorCodeAt(QPoint(0, 1)), QStringLiteral("B-2"));
}

void TestMyPaletteWidget::accessorsOutsideTheGrid()
{
    store(QPoint(0, 0), collectionA, 11);
    auto palette = newPalette();
    // One column left, one column right, one row below and both coordinates outside the 6 by 4
    // grid.
    for (const QPoint &cell : {QPoint(-1, 0), QPoint(6, 0), QPoint(0, 4), QPoint(-1, -1)}) {
        QCOMPARE(palette->colorAt(cell), QColor(Qt::transparent));
        QCOMPARE(palette->rowIdAt(cell), qint64(-1));
        QCOMPARE(palette->colorCodeAt(cell), QString());
        QVERIFY(!palette->itemIndexAt(cell).isFilled());
    }
    // An empty cell inside the grid has no code either.
    QCOMPARE(palette->colorCodeAt(QPoint(1, 0)), QString());
    QCOMPARE(palette->colorCodeAt(QPoint(0, 0)), QStringLiteral("A-1"));
    // With nothing selected, index 0 returns (-1, -1).
    QCOMPARE(palette->selectedCell(0), QPoint(-1, -1));
}

void TestMyPaletteWidget::paintsChipsSelectionAndGrid()
{
    store(QPoint(0, 0), collectionA, 11);
    store(QPoint(5, 3), collectionB, 12);
    auto palette = newPalette();
    // (5,3) is a selected filled chip and (2,1) a selected empty one.
    click(*palette, QPoint(5, 3));
    click(*palette, QPoint(2, 1), Qt::ControlModifier);
    const QImage image = palette->grab().toImage();

    struct Probe
    {
        QPoint point;
        QColor color;
        const char *what;
    };
    // (0,0) is filled and unselected, and (3,2) is empty and unselected, as reference cells.
    const QRect filled = palette->chipRect(QPoint(0, 0));
    const QRect selectedFilled = palette->chipRect(QPoint(5, 3));
    const QRect selectedEmpty = palette->chipRect(QPoint(2, 1));
    const QRect empty = palette->chipRect(QPoint(3, 2));
    const Probe probes[] = {
        {filled.center(), colorsA.at(0), "filled chip"},
        {selectedFilled.center(), colorsB.at(1), "selected chip"},
        {empty.center(), background, "empty chip shows the background"},
        {QPoint(filled.center().x(), filled.top()), gridGrey, "grid line on a filled chip"},
        {QPoint(empty.left(), empty.center().y()), gridGrey, "grid line on an empty chip"},
    };
    for (const Probe &probe : probes) {
        const QString mismatch = pixelMismatch(image, probe.point, probe.color, QLatin1String(probe.what));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    // The white outline lies over the chip's edges.
    for (const QRect &chip : {selectedFilled, selectedEmpty}) {
        // The outline pixel on each selected chip's top edge must be near white, above 200 in
        // every channel.
        const QColor edge = image.pixelColor(QPoint(chip.center().x(), chip.top()));
        QVERIFY2(edge.red() > 200 && edge.green() > 200 && edge.blue() > 200, qPrintable(edge.name()));
    }
    // One pixel inside the top edge an unselected chip shows its own colour, so it has no outline
    // and no inset.
    const QColor unselectedEdge = image.pixelColor(QPoint(filled.center().x(), filled.top() + 1));
    QCOMPARE(unselectedEdge.rgb(), colorsA.at(0).rgb());
}

void TestMyPaletteWidget::dragOut_data()
{
    QTest::addColumn<QPoint>("pressCell");
    QTest::addColumn<QPoint>("moveCell");
    QTest::addColumn<QUuid>("expectedCollection");
    QTest::addColumn<qint64>("expectedRow");

    // The cells are B-11 at (0,0), A-12 at (1,0), empty (2,0), and A-13 at (3,0), whose row is
    // deleted before the drag.
    QTest::newRow("filled chip") << QPoint(0, 0) << QPoint(0, 0) << collectionB << qint64(11);
    // A press on (1,0) moved onto (0,0) must still carry A-12.
    QTest::newRow("the chip pressed, not the one under the pointer")
        << QPoint(1, 0) << QPoint(0, 0) << collectionA << qint64(12);
    QTest::newRow("onto an empty chip") << QPoint(0, 0) << QPoint(2, 0) << collectionB << qint64(11);
    // Expected row 0 means no drag may start at all.
    QTest::newRow("empty chip") << QPoint(2, 0) << QPoint(0, 0) << QUuid() << qint64(0);
    QTest::newRow("unreadable chip") << QPoint(3, 0) << QPoint(3, 0) << QUuid() << qint64(0);
}

void TestMyPaletteWidget::dragOut()
{
    QFETCH(QPoint, pressCell);
    QFETCH(QPoint, moveCell);
    QFETCH(QUuid, expectedCollection);
    QFETCH(qint64, expectedRow);

    store(QPoint(0, 0), collectionB, 11);
    store(QPoint(1, 0), collectionA, 12);
    auto palette = newPalette();
    // Readable at load, gone before the drag.
    store(QPoint(3, 0), collectionA, 13);
    // Reload after storing (3,0), so the palette loads it while row 13 still exists.
    palette->selectedCollectionChanged(collectionA);
    // Deletes row 13 from the fixture file directly; the test requires an empty result.
    QVERIFY(Velmar::Testing::execOnFile(m_folder->filePath(QStringLiteral("alpha.db")),
                                        {QStringLiteral("DELETE FROM ROW WHERE ID = 13")})
                .isEmpty());

    QPoint start = palette->chipRect(pressCell).center();
    QPoint end = palette->chipRect(moveCell).center();
    // Pressing and moving within one cell must still exceed the start distance, so the end moves
    // one pixel past it.
    if (start == end)
        end += QPoint(QApplication::startDragDistance() + 1, 0);
    QTest::mousePress(palette.get(), Qt::LeftButton, Qt::NoModifier, start);
    // A move event with the left button held, sent straight to the widget, so it sees a drag
    // gesture.
    QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(palette->mapToGlobal(end)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(palette.get(), &move);
    QTest::mouseRelease(palette.get(), Qt::LeftButton, Qt::NoModifier, end);

    // The drag is found as a QDrag child of the palette.
    const QList<QDrag *> drags = palette->findChildren<QDrag *>();
    if (expectedRow == 0) {
        QVERIFY2(drags.isEmpty(), "a drag started");
        return;
    }
    QCOMPARE(drags.size(), 1);
    DB::ColorEntry entry;
    entry.id = expectedRow;
    // The payload must be encoded with the palette as its source and with the pressed chip's
    // collection and row.
    QCOMPARE(QString::fromUtf8(drags.first()->mimeData()->data(Dnd::mimeType())),
             Dnd::encodeColorEntry(Dnd::DragSourceMyPalette, expectedCollection, entry));
    // The drag offers copying only.
    QCOMPARE(drags.first()->supportedActions(), Qt::DropActions(Qt::CopyAction));
}

namespace {

// Where a press lands on My palette.
enum PressPlace {
    OnTopLeftChip,     // chip (0, 0)
    OnChipRightOfIt,   // chip (1, 0)
    AboveTheGrid,      // 15 px above chip (0, 0), on the bar
    OnTheGridsEdge,    // the extra pixel column right of the last column
    OnAnEmptyChip,     // chip (2, 0)
};

// Where the first move after the press lands.
enum MoveEnd {
    Down25,         // 25 px straight down
    OnTopLeft,      // the middle of chip (0, 0)
    OnChipBelowIt,  // the middle of chip (0, 1)
    OutOfTheWidget, // below the widget
};

} // namespace

void TestMyPaletteWidget::dragCarriesThePressedChip_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("moveEnd");
    QTest::addColumn<bool>("afterADrag"); // a drag from chip (1, 1) came first, its release never delivered
    QTest::addColumn<qint64>("expectedRow"); // of A; 0: no drag

    // The 25-pixel move ends on (0,1), which holds row 13, yet the drag must carry row 11 from the
    // pressed chip.
    QTest::newRow("quick 25 px down") << int(OnTopLeftChip) << int(Down25) << false << qint64(11);
    QTest::newRow("onto the chip left of it") << int(OnChipRightOfIt) << int(OnTopLeft) << false << qint64(12);
    QTest::newRow("out of the widget") << int(OnTopLeftChip) << int(OutOfTheWidget) << false << qint64(11);
    // A drag from (1,1), row 13, left without a release must not make the next press carry 13.
    QTest::newRow("after a drag, onto the chip below")
        << int(OnTopLeftChip) << int(OnChipBelowIt) << true << qint64(11);
    // The press lands on the bar and the move ends on the filled chip (0,0), still with no drag.
    QTest::newRow("15 px above the grid") << int(AboveTheGrid) << int(Down25) << false << qint64(0);
    QTest::newRow("on the grid's edge") << int(OnTheGridsEdge) << int(OnTopLeft) << false << qint64(0);
    QTest::newRow("an empty chip onto a filled one") << int(OnAnEmptyChip) << int(OnTopLeft) << false << qint64(0);
    QTest::newRow("after a drag, above the grid") << int(AboveTheGrid) << int(Down25) << true << qint64(0);
    QTest::newRow("after a drag, an empty chip") << int(OnAnEmptyChip) << int(OnTopLeft) << true << qint64(0);
}

// However far the first move takes the pointer, the drag carries the chip
// under the press; a press on no filled chip starts none, also after a drag
// whose release never came.
void TestMyPaletteWidget::dragCarriesThePressedChip()
{
    QFETCH(int, place);
    QFETCH(int, moveEnd);
    QFETCH(bool, afterADrag);
    QFETCH(qint64, expectedRow);

    // Rows 11 and 12 in the top row and 13 twice below, at (0,1) and (1,1); (2,0) stays empty.
    store(QPoint(0, 0), collectionA, 11);
    store(QPoint(1, 0), collectionA, 12);
    store(QPoint(0, 1), collectionA, 13);
    store(QPoint(1, 1), collectionA, 13);
    auto palette = newPalette();
    palette->selectedCollectionChanged(collectionA);
    const QRect topLeft = palette->chipRect(QPoint(0, 0));
    QPoint start;
    switch (place) {
    case OnTopLeftChip:
        start = topLeft.center();
        break;
    case OnChipRightOfIt:
        start = palette->chipRect(QPoint(1, 0)).center();
        break;
    case AboveTheGrid:
        start = QPoint(topLeft.center().x(), topLeft.top() - 15);
        break;
    case OnTheGridsEdge:
        start = QPoint(palette->gridRect().right(), topLeft.center().y());
        break;
    default:
        start = palette->chipRect(QPoint(2, 0)).center();
        break;
    }
    if (place == AboveTheGrid || place == OnTheGridsEdge)
        QCOMPARE(palette->cellAt(start), QPoint(-1, -1));
    QPoint end;
    switch (moveEnd) {
    case Down25:
        end = start + QPoint(0, 25);
        // From the top-left chip onto the one below it; from above the grid
        // onto the top-left chip.
        QCOMPARE(palette->cellAt(end), place == AboveTheGrid ? QPoint(0, 0) : QPoint(0, 1));
        break;
    case OnTopLeft:
        end = topLeft.center();
        break;
    case OnChipBelowIt:
        end = palette->chipRect(QPoint(0, 1)).center();
        break;
    default:
        // 40 pixels below the widget's bottom edge, outside it.
        end = QPoint(start.x(), palette->height() + 40);
        break;
    }

    if (afterADrag) {
        const QPoint other = palette->chipRect(QPoint(1, 1)).center();
        // The earlier drag has to start, so that a press without a release really came before.
        QCOMPARE(Velmar::Testing::pressAndMove(palette.get(), other, other + QPoint(25, 0)).size(), 1);
    }
    // Presses at start and moves to end, returning the drags that began.
    const QList<QDrag *> drags = Velmar::Testing::pressAndMove(palette.get(), start, end);
    if (expectedRow == 0) {
        QVERIFY2(drags.isEmpty(), "a press on no filled chip started a drag");
        return;
    }
    QCOMPARE(drags.size(), 1);
    DB::ColorEntry entry;
    entry.id = expectedRow;
    QCOMPARE(Velmar::Testing::chipPayload(*drags.first()),
             Dnd::encodeColorEntry(Dnd::DragSourceMyPalette, collectionA, entry));
}

void TestMyPaletteWidget::tooltips()
{
    // (0,0) holds row 12 of A, whose code is A-2.
    store(QPoint(0, 0), collectionA, 12);
    auto palette = newPalette();
    const QRect chip = palette->chipRect(QPoint(0, 0));
    // A plain hover event with no button pressed follows the cursor move, so the widget gets a
    // mouse move to show its tip from.
    QTest::mouseMove(palette.get(), chip.center());
    QMouseEvent hover(QEvent::MouseMove, QPointF(chip.center()), QPointF(palette->mapToGlobal(chip.center())),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(palette.get(), &hover);
    // QTRY waits, as the tip appears only after events are processed.
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(QLatin1String("A-2")), qPrintable(QToolTip::text()));

    // Moving onto an empty chip must hide the tip.
    const QPoint emptyCentre = palette->chipRect(QPoint(1, 1)).center();
    QMouseEvent away(QEvent::MouseMove, QPointF(emptyCentre), QPointF(palette->mapToGlobal(emptyCentre)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(palette.get(), &away);
    QTRY_VERIFY(!QToolTip::isVisible());
}

// The edit stores its text when editing finishes and shows the italic font
// while empty and unfocused.
// The note field has a blue frame while it has the focus, as the search
// field, however the focus came.
void TestMyPaletteWidget::noteShowsItsFocus()
{
    auto palette = newPalette();
    QLineEdit *edit = palette->lineEdit();
    // The window must be active for the edit to receive focus.
    palette->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(palette.get()));
    // Samples the left and right edges at mid height and the top edge in the middle; all three
    // must be the blue mark colour.
    const auto framed = [edit] {
        const QImage image = edit->grab().toImage();
        const int middle = image.height() / 2;
        return Velmar::Testing::isMarkBlue(image.pixelColor(1, middle))
            && Velmar::Testing::isMarkBlue(image.pixelColor(image.width() - 2, middle))
            && Velmar::Testing::isMarkBlue(image.pixelColor(image.width() / 2, 1));
    };
    QVERIFY2(!framed(), "a frame without the focus");
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY2(framed(), "no frame with the focus");
}

void TestMyPaletteWidget::descriptionEdit()
{
    auto palette = newPalette();
    auto *edit = palette->lineEdit();
    // The edit is a direct child of the palette.
    QVERIFY(edit && edit->parentWidget() == palette.get());
    // Italic from the start, with no event delivered in between: nothing is
    // posted to the edit to get there.
    QVERIFY(edit->font().italic());
    QCOMPARE(edit->placeholderText(), QStringLiteral("mypalette.note.instructions"));

    // Unfocused, the font follows the text: a filled note is upright, an
    // emptied one (a cleared palette, a file with no note) shows the hint.
    edit->setText(QStringLiteral("Porch"));
    QVERIFY(!edit->font().italic());
    edit->setText(QString());
    QVERIFY(edit->font().italic());

    palette->activateWindow();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // While focused the edit is upright even when empty.
    QVERIFY(!edit->font().italic());
    QTest::keyClicks(edit, QStringLiteral("Kitchen"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Return finishes the edit and writes the note to the ini file under MyPaletteDescription.
    QVERIFY(m_settings->readIni().contains("MyPaletteDescription=Kitchen"));

    palette->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    // After focus leaves with text in it, the font stays upright.
    QVERIFY(!edit->font().italic());
}

namespace {

// What changes with every write of the settings file.
QByteArray fileStamp(const QString &path)
{
    // An inode, a modification time to the nanosecond and a size; a file replaced on write gets a
    // new inode, and two writes in one second differ in nanoseconds. A failed stat gives an empty
    // stamp.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(info.st_ino)) + ':' + QByteArray::number(qlonglong(info.st_mtim.tv_sec))
        + '.' + QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ':'
        + QByteArray::number(qlonglong(info.st_size));
}

// How the last key is followed: a pause, destroying the palette, or hiding it.
enum NoteEnd { TypingPauses, WidgetDestroyed, WidgetHidden };

} // namespace

void TestMyPaletteWidget::noteWrittenWhenTypingPauses_data()
{
    QTest::addColumn<int>("end");

    QTest::newRow("typing pauses") << int(TypingPauses);
    QTest::newRow("destroyed right after the last key") << int(WidgetDestroyed);
    QTest::newRow("hidden right after the last key") << int(WidgetHidden);
}

// A typed note reaches the file within about a second of the last key, in
// one write for keys typed without a pause, and at once when the picker
// goes away meanwhile. The keys of the last two rows reach a field without
// focus, so that no focus-out finishes the edit on the way (as with the
// field's context menu open): only the pending write can keep the note.
void TestMyPaletteWidget::noteWrittenWhenTypingPauses()
{
    QFETCH(int, end);

    auto palette = newPalette();
    QLineEdit *edit = palette->lineEdit();
    // Only the pause row gives the edit focus; the others send keys to an unfocused edit, as the
    // comment above the test describes.
    if (end == TypingPauses) {
        palette->activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
    }
    const QString ini = m_settings->iniFilePath();
    QTest::qWait(50);
    // The baseline stamp that countWrites compares against.
    QByteArray stamp = fileStamp(ini);
    int writes = 0;
    // Counts one write each time the stamp changed since the last check; two writes between checks
    // count as one.
    const auto countWrites = [&] {
        const QByteArray now = fileStamp(ini);
        if (now != stamp)
            ++writes;
        stamp = now;
    };

    // Keys 100 ms apart, well within the pause that writes.
    for (const QChar key : QStringLiteral("Attic")) {
        // 100 ms apart, with a check after each key, so a write during typing is counted.
        QTest::keyClick(edit, key.toLatin1());
        QTest::qWait(100);
        countWrites();
    }
    // Confirms the setup: only the pause row has focus.
    QCOMPARE(edit->hasFocus(), end == TypingPauses);

    if (end == WidgetDestroyed)
        palette.reset();
    else if (end == WidgetHidden)
        palette->hide();
    if (end != TypingPauses) {
        // Checked right away, with no waiting, so the write must have happened when the palette
        // was destroyed or hidden.
        QVERIFY2(m_settings->readIni().contains("MyPaletteDescription=Attic"), m_settings->readIni().constData());
        return;
    }

    // Polls for up to 1500 ms, counting writes on each poll.
    QTRY_VERIFY_WITH_TIMEOUT((countWrites(), m_settings->readIni().contains("MyPaletteDescription=Attic")), 1500);
    // Waits 800 ms more to catch a second, late write; there must be exactly one.
    QTest::qWait(800);
    countWrites();
    QCOMPARE(writes, 1);
}

// The note comes back with the chips in a palette built later, in the
// upright font of a filled edit, and the next save writes it, not an empty
// description.
void TestMyPaletteWidget::noteSurvivesANewPalette()
{
    // A chip is stored too, so the later palette has content besides the note.
    store(QPoint(0, 0), collectionA, 11);
    {
        auto palette = newPalette();
        palette->activateWindow();
        palette->lineEdit()->setFocus();
        QTRY_VERIFY(palette->lineEdit()->hasFocus());
        QTest::keyClicks(palette->lineEdit(), QStringLiteral("Hall & stairs"));
        QTest::keyClick(palette->lineEdit(), Qt::Key_Return);
    }

    auto palette = newPalette();
    QLineEdit *edit = palette->lineEdit();
    QCOMPARE(edit->text(), QStringLiteral("Hall & stairs"));
    QCOMPARE(palette->rowIdAt(QPoint(0, 0)), qint64(11));
    // Lets any posted font update reach the edit before its font is checked.
    QCoreApplication::processEvents();
    QVERIFY2(!edit->font().italic(), "a filled note shows in the italic font of an empty one");

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("note.palette"));
    palette->savePaletteTo(Velmar::PaletteXmlFormat, file);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The & of the note is written escaped as &amp; in the XML description.
    QVERIFY2(bytes.contains("<description>Hall &amp; stairs</description>"), bytes.constData());

    // An emptied note stays empty.
    edit->clear();
    // Return stores the emptied note, and a fresh palette must show it empty.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(newPalette()->lineEdit()->text(), QString());
}

// Inside the main widget the edit's base is the piece of the main
// background that lies behind it, and its text is white.
void TestMyPaletteWidget::editShowsTheMainBackground()
{
    MyPaletteWidget *palette = paletteOverTheMainBackground();
    QVERIFY(palette);
    QWidget *main = palette->parentWidget();

    const QLineEdit *edit = palette->lineEdit();
    const QPoint origin = edit->mapTo(main, QPoint(0, 0));
    // The edit's top-left in the main widget: 12 pixels in from the palette's left and flush with
    // its bottom, e.g. (247, 547 - height).
    QCOMPARE(origin, QPoint(235 + 12, 327 + 220 - edit->height()));
    // The base brush carries an image as large as the edit.
    const QImage base = edit->palette().brush(QPalette::Active, QPalette::Base).textureImage();
    QCOMPARE(base.size(), edit->size());
    // Its top-left and bottom-right pixels must equal the background pixels at the same places in
    // the main widget.
    for (const QPoint &p : {QPoint(0, 0), QPoint(base.width() - 1, base.height() - 1)}) {
        const QPoint inMain = origin + p;
        QCOMPARE(base.pixelColor(p).rgb(), mainBackgroundAt(inMain).rgb());
    }
    // The inactive text colour is expected to be white.
    QCOMPARE(edit->palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::white));
}

// The instructions in the empty edit show in half-white over the dark
// background, as the search field's do, not in the style's dark grey.
void TestMyPaletteWidget::placeholderReadableOnTheMainBackground()
{
    MyPaletteWidget *palette = paletteOverTheMainBackground();
    QVERIFY(palette);
    QWidget *main = palette->parentWidget();

    QLineEdit *edit = palette->lineEdit();
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!edit->placeholderText().isEmpty());
    // Half-white placeholder in the active, inactive and disabled groups alike.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(edit->palette().color(group, QPalette::PlaceholderText), QColor(255, 255, 255, 128));

    // Every pixel of the background tells its place, so each pixel of the
    // edit can be held against what lies under it.
    const QImage image = edit->grab().toImage();
    const QPoint origin = edit->mapTo(main, QPoint(0, 0));
    int lighter = 0;
    int darker = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint inMain = origin + QPoint(x, y);
            const QColor under = mainBackgroundAt(inMain);
            const QColor shown = image.pixelColor(x, y);
            // Compares the channel sums of shown and underlying pixels: under (247, 100, 1) sums
            // to 348, so a shown pixel summing 420 changes by +72 and counts as lighter.
            const int change = shown.red() + shown.green() + shown.blue() - under.red() - under.green() - under.blue();
            if (change > 60)
                ++lighter;
            else if (change < -60)
                ++darker;
        }
    }
    // More than 20 lighter pixels means the hint is visible; none darker means nothing dark was
    // painted over the background.
    QVERIFY2(lighter > 20, qPrintable(QStringLiteral("%1 pixels lighter than the background").arg(lighter)));
    QVERIFY2(darker == 0, qPrintable(QStringLiteral("%1 pixels darker than the background").arg(darker)));
}

namespace {

// A key with its modifiers in one number, as Qt's key sequences hold them.
void pressKeys(QWidget *widget, const QList<int> &keys)
{
    // Splits each number with the modifier mask: Qt::Key_End | ctrl becomes the End key with
    // Control held.
    for (int key : keys)
        QTest::keyClick(widget, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
}

// Control as an int, so it can be OR-ed into the key numbers of the data rows.
const int ctrl = int(Qt::ControlModifier);

} // namespace

void TestMyPaletteWidget::keysMoveTheCurrentCell_data()
{
    QTest::addColumn<Cells>("selected");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QPoint>("cell");

    // With no selection, the current cell starts at (0,0).
    QTest::newRow("starts at the first cell") << Cells {} << QList<int> {} << QPoint(0, 0);
    // With (4,2) and (1,1) selected, it starts at (1,1), the first in grid order.
    QTest::newRow("starts at the first selected cell") << Cells {{4, 2}, {1, 1}} << QList<int> {} << QPoint(1, 1);
    QTest::newRow("Right") << Cells {} << QList<int> {Qt::Key_Right} << QPoint(1, 0);
    QTest::newRow("Down, Down") << Cells {} << QList<int> {Qt::Key_Down, Qt::Key_Down} << QPoint(0, 2);
    QTest::newRow("no wrap at the left") << Cells {} << QList<int> {Qt::Key_Left, Qt::Key_Up} << QPoint(0, 0);
    // At (5,3), the bottom-right corner, Right and Down both stay put.
    QTest::newRow("no wrap at the right") << Cells {{5, 3}} << QList<int> {Qt::Key_Right, Qt::Key_Down} << QPoint(5, 3);
    QTest::newRow("End: the row's last") << Cells {{1, 2}} << QList<int> {Qt::Key_End} << QPoint(5, 2);
    QTest::newRow("Home: the row's first") << Cells {{3, 2}} << QList<int> {Qt::Key_Home} << QPoint(0, 2);
    QTest::newRow("Control+End: the last") << Cells {{1, 1}} << QList<int> {Qt::Key_End | ctrl} << QPoint(5, 3);
    QTest::newRow("Control+Home: the first") << Cells {{3, 2}} << QList<int> {Qt::Key_Home | ctrl} << QPoint(0, 0);
    // Page Down and Page Up jump to the last or first row in the same column.
    QTest::newRow("Page Down") << Cells {{2, 1}} << QList<int> {Qt::Key_PageDown} << QPoint(2, 3);
    QTest::newRow("Page Up") << Cells {{2, 2}} << QList<int> {Qt::Key_PageUp} << QPoint(2, 0);
    // Control with an arrow moves like the arrow alone.
    QTest::newRow("Control+arrow moves too") << Cells {} << QList<int> {Qt::Key_Right | ctrl} << QPoint(1, 0);
}

// The arrows move the current cell as in a table: no wrapping; moving
// selects nothing.
void TestMyPaletteWidget::keysMoveTheCurrentCell()
{
    QFETCH(Cells, selected);
    QFETCH(QList<int>, keys);
    QFETCH(QPoint, cell);

    // The selection goes into the settings before the palette is built, so it starts selected.
    for (const QPoint &each : selected)
        Settings::setMyPaletteSelected(each, true);
    auto palette = newPalette();
    QSignalSpy selections(palette.get(), &MyPaletteWidget::myPaletteSelectionChanged);
    pressKeys(palette.get(), keys);
    QCOMPARE(palette->currentCell(), cell);
    // Moving the current cell emits no selection signal.
    QCOMPARE(selections.count(), 0);
}

void TestMyPaletteWidget::keysActAsClicks_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<Cells>("selection");
    QTest::addColumn<int>("selectionSignals");
    QTest::addColumn<int>("uses");

    // (0, 0) and (1, 0) hold colours, (0, 0) is selected.
    QTest::newRow("Space selects alone") << QList<int> {Qt::Key_Right, Qt::Key_Space} << Cells {{1, 0}} << 1 << 0;
    // Space selects an empty cell as well, replacing (0,0).
    QTest::newRow("Space on an empty cell") << QList<int> {Qt::Key_Down, Qt::Key_Space} << Cells {{0, 1}} << 1 << 0;
    QTest::newRow("Control+Space adds")
        << QList<int> {Qt::Key_Right, Qt::Key_Space | ctrl} << Cells {{0, 0}, {1, 0}} << 1 << 0;
    // Control+Space on the selected start cell (0,0) removes it, leaving nothing selected.
    QTest::newRow("Control+Space removes") << QList<int> {Qt::Key_Space | ctrl} << Cells {} << 1 << 0;
    QTest::newRow("Return uses a filled cell")
        << QList<int> {Qt::Key_Right, Qt::Key_Return} << Cells {{1, 0}} << 1 << 1;
    // Keypad Enter arrives with the keypad modifier, so the key number includes it.
    QTest::newRow("Enter uses a filled cell")
        << QList<int> {Qt::Key_Right, Qt::Key_Enter | int(Qt::KeypadModifier)} << Cells {{1, 0}} << 1 << 1;
    // (2,0) is empty: no selection change, no signal and no use request.
    QTest::newRow("Return on an empty cell does nothing")
        << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << Cells {{0, 0}} << 0 << 0;
}

// Space and Return run what a click runs; Return also asks for the colour
// to be used, once the cell is the only one selected.
void TestMyPaletteWidget::keysActAsClicks()
{
    QFETCH(QList<int>, keys);
    QFETCH(Cells, selection);
    QFETCH(int, selectionSignals);
    QFETCH(int, uses);

    store(QPoint(0, 0), collectionA, 11);
    store(QPoint(1, 0), collectionA, 12);
    Settings::setMyPaletteSelected(QPoint(0, 0), true);
    auto palette = newPalette();
    QSignalSpy selections(palette.get(), &MyPaletteWidget::myPaletteSelectionChanged);
    QSignalSpy used(palette.get(), &MyPaletteWidget::useColorRequested);
    // The selection when the use is asked for is the one the host reads.
    Cells selectionAtUse;
    // Records the selection at the moment the signal fires, before the test reads the selection
    // again.
    connect(palette.get(), &MyPaletteWidget::useColorRequested, this,
            [&] { selectionAtUse = selectionOf(*palette); });
    pressKeys(palette.get(), keys);
    QCOMPARE(cellsText(selectionOf(*palette)), cellsText(selection));
    QCOMPARE(selections.count(), selectionSignals);
    QCOMPARE(used.count(), uses);
    if (uses > 0)
        QCOMPARE(cellsText(selectionAtUse), cellsText(selection));
    // rowCount and columnCount are the widget's grid size, 4 rows by 6 columns.
    for (int row = 0; row < MyPaletteWidget::rowCount; ++row) {
        for (int column = 0; column < MyPaletteWidget::columnCount; ++column) {
            const QPoint cell(column, row);
            QCOMPARE(Settings::isMyPaletteSelected(cell), selection.contains(cell));
        }
    }
}

void TestMyPaletteWidget::deleteEmptiesTheCurrentCell_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<int>("changes");

    // (1,0) holds A-12 and is not selected; (2,0) is empty.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << QPoint(1, 0) << 1;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << QPoint(1, 0) << 1;
    QTest::newRow("Delete on an empty cell") << int(Qt::Key_Delete) << QPoint(2, 0) << 0;
}

// As the eraser, for the current cell alone, selected or not; the
// selection stays.
void TestMyPaletteWidget::deleteEmptiesTheCurrentCell()
{
    QFETCH(int, key);
    QFETCH(QPoint, cell);
    QFETCH(int, changes);

    store(QPoint(0, 0), collectionA, 11);
    store(QPoint(1, 0), collectionA, 12);
    Settings::setMyPaletteSelected(QPoint(0, 0), true);
    auto palette = newPalette();
    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    // The current cell starts on the selected (0,0), so cell.x() presses of Right reach the target
    // cell.
    for (int i = 0; i < cell.x(); ++i)
        QTest::keyClick(palette.get(), Qt::Key_Right);
    QTest::keyClick(palette.get(), Qt::Key(key));
    // One change signal when a chip was removed; none for an already empty cell.
    QCOMPARE(changed.count(), changes);
    QCOMPARE(palette->rowIdAt(cell), qint64(-1));
    QVERIFY2(!Settings::myPaletteEntry(cell).isFilled(), "the emptied cell is still stored");
    // The selected (0,0) keeps its chip and its selection.
    QCOMPARE(palette->rowIdAt(QPoint(0, 0)), qint64(11));
    QCOMPARE(cellsText(selectionOf(*palette)), cellsText({QPoint(0, 0)}));
}

void TestMyPaletteWidget::colourAddedByKeyboard_data()
{
    QTest::addColumn<Cells>("filled");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QPoint>("target");

    // All 24 cells in grid order, row by row.
    Cells all;
    for (int row = 0; row < MyPaletteWidget::rowCount; ++row) {
        for (int column = 0; column < MyPaletteWidget::columnCount; ++column)
            all << QPoint(column, row);
    }
    Cells allButTwo = all;
    allButTwo.removeAll(QPoint(4, 1));
    allButTwo.removeAll(QPoint(2, 3));
    QTest::newRow("empty palette: the first cell") << Cells {} << QList<int> {} << QPoint(0, 0);
    // The empty cells are (4,1) and (2,3); Control+End puts the current cell on (5,3), yet the
    // colour goes to (4,1), the first empty cell in grid order.
    QTest::newRow("the first empty cell, row by row")
        << allButTwo << QList<int> {Qt::Key_End | ctrl} << QPoint(4, 1);
    // Down, Down, Right from (0,0) leaves the current cell at (1,2) in the full palette.
    QTest::newRow("full: the current cell")
        << all << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right} << QPoint(1, 2);
}

// Insert on a chip elsewhere puts its colour in the next empty cell, or
// in the current cell of a full palette, stored as a drop stores it.
void TestMyPaletteWidget::colourAddedByKeyboard()
{
    QFETCH(Cells, filled);
    QFETCH(QList<int>, keys);
    QFETCH(QPoint, target);

    // Seeds every listed cell with row 11 of A.
    for (const QPoint &cell : filled)
        store(cell, collectionA, 11);
    auto palette = newPalette();
    // Keys are pressed before the spy exists, so only the addition is counted.
    pressKeys(palette.get(), keys);
    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    DB::ColorEntry row;
    // Reads row 13 of A, with its page id, from the fixture database.
    QCOMPARE(int(DB::getRowById(collectionA, 13, row)), int(DB::ResultOk));
    // The call without a collection is expected to store under collection A.
    palette->addColorToPalette(row);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(palette->rowIdAt(target), qint64(13));
    QCOMPARE(palette->colorAt(target), colorsA.at(2));
    const DB::ItemIndex stored = Settings::myPaletteEntry(target);
    QCOMPARE(stored.collection, collectionA);
    QCOMPARE(stored.rowId, qint64(13));
    QCOMPARE(stored.pageId, row.pageId);
    // The current cell moves to the cell that took the colour.
    QCOMPARE(palette->currentCell(), target);
    // Row 13 ends up in exactly one cell.
    int thirteen = 0;
    for (int row = 0; row < MyPaletteWidget::rowCount; ++row) {
        for (int column = 0; column < MyPaletteWidget::columnCount; ++column)
            thirteen += palette->rowIdAt(QPoint(column, row)) == 13 ? 1 : 0;
    }
    QCOMPARE(thirteen, 1);
    // A chip of another file keeps its own collection.
    DB::ColorEntry other;
    QCOMPARE(int(DB::getRowById(collectionB, 12, other)), int(DB::ResultOk));
    // With B named explicitly, the cell that took the colour (now current) holds a chip of B.
    palette->addColorToPalette(collectionB, other);
    QCOMPARE(palette->itemIndexAt(palette->currentCell()).collection, collectionB);
}

// The mark sits on the current cell and goes with it.
void TestMyPaletteWidget::focusMarkOnTheCurrentCell()
{
    store(QPoint(0, 0), collectionA, 11);
    auto palette = newPalette();
    palette->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(palette.get()));
    // A focus reason other than the keyboard, so the mark must stay hidden at first.
    palette->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(palette->hasFocus());
    const auto marked = [&palette](const QPoint &cell) {
        const QImage image = palette->grab().toImage();
        // The mark is looked for 2 pixels inside the chip's edges, at the middle of each side.
        const QRect line = palette->chipRect(cell).adjusted(2, 2, -2, -2);
        const QPoint middle = line.center();
        for (const QPoint &probe : {QPoint(line.left(), middle.y()), QPoint(line.right(), middle.y()),
                                    QPoint(middle.x(), line.top()), QPoint(middle.x(), line.bottom())}) {
            if (!Velmar::Testing::isMarkBlue(image.pixelColor(probe)))
                return false;
        }
        return true;
    };
    QVERIFY2(!marked(QPoint(0, 0)), "marked before the keyboard moved the focus");
    // Sets the attribute Qt sets after a keyboard focus change; only then is the mark expected.
    palette->setAttribute(Qt::WA_KeyboardFocusChange);
    QVERIFY2(marked(QPoint(0, 0)), "the current cell is not marked");
    // Down moves the current cell to (0,1), and the mark must move with it.
    QTest::keyClick(palette.get(), Qt::Key_Down);
    QVERIFY2(marked(QPoint(0, 1)), "the mark did not follow Down");
    QVERIFY2(!marked(QPoint(0, 0)), "the mark stayed on the cell left");
}

// Every cell is a child a screen reader lists: its colour's spoken name or
// "Empty", selected or not; pressing one is a click on it.
void TestMyPaletteWidget::cellsForScreenReaders()
{
    store(QPoint(0, 0), collectionA, 11);
    store(QPoint(2, 1), collectionA, 12);
    Settings::setMyPaletteSelected(QPoint(2, 1), true);
    auto palette = newPalette();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(palette.get());
    QVERIFY(iface);
    // The palette's accessible name must be "My palette".
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("My palette"));
    // At least 24 children; the first 24 are the cells.
    QVERIFY(iface->childCount() >= 24);
    DB::ColorEntry eleven;
    DB::ColorEntry twelve;
    QCOMPARE(int(DB::getRowById(collectionA, 11, eleven)), int(DB::ResultOk));
    QCOMPARE(int(DB::getRowById(collectionA, 12, twelve)), int(DB::ResultOk));
    for (int i = 0; i < 24; ++i) {
        // Child i is the cell at column i mod 6, row i / 6, e.g. 7 is (1,1) and 9 is (3,1).
        const QPoint cell(i % 6, i / 6);
        QAccessibleInterface *child = iface->child(i);
        QVERIFY(child);
        // Filled cells speak their colour's name from spokenColorName; every other cell says
        // "Empty".
        const QString name = cell == QPoint(0, 0) ? Velmar::spokenColorName(eleven)
            : cell == QPoint(2, 1)                ? Velmar::spokenColorName(twelve)
                                                  : QStringLiteral("Empty");
        QCOMPARE(child->text(QAccessible::Name), name);
        QCOMPARE(bool(child->state().selected), cell == QPoint(2, 1));
        // Each cell reports its chip rectangle in global coordinates.
        QCOMPARE(child->rect(), QRect(palette->mapToGlobal(palette->chipRect(cell).topLeft()),
                                      palette->chipRect(cell).size()));
    }
    // Child 7, cell (1,1), describes itself one-based as row 2, column 2.
    QCOMPARE(iface->child(7)->text(QAccessible::Description), QStringLiteral("Row 2, column 2"));
    // Pressing child 9 works as a plain click on (3,1): it replaces the (2,1) selection and moves
    // the current cell there.
    iface->child(9)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(cellsText(selectionOf(*palette)), cellsText({QPoint(3, 1)}));
    QCOMPARE(palette->currentCell(), QPoint(3, 1));
}

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(TestMyPaletteWidget)
#include "tst_mypalettewidget.moc"
