/*
 * Qt Test suite for RevitAddOnMainWindow, the dialog a host runs to pick one colour. Before each
 * case, init starts a sandbox, writes alpha.db (Alpha and Plain) and beta.db (Beta) through
 * writeFixture, and initializes the engine over that folder. It then stores Alpha as the last used
 * collection, and cleanup ends the sandbox. Cases seed My palette through Settings, then build or
 * show a dialog and drive its MainWidget with clicks, key presses or slots invoked by name. They
 * check the select button (task key 1000), the window title, the result code, the chosen colour
 * and name, and what the settings file holds. init fails when a main widget of an earlier case is
 * still registered, so each case keeps its dialog local or in a unique_ptr that dies with the
 * case.
 */
#include "RevitAddOnMainWindow.h"

#include "CollectionFileBuilder.h"
#include "Engine.h"
#include "FixtureFiles.h"
#include "FocusMarkProbe.h"
#include "SuiteSandbox.h"
#include "db/NameOrders.h"
#include "settings/Settings.h"
#include "util/ColorLab.h"
#include "widgets/AboutBox.h"
#include "widgets/AboutButton.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/CollectionSelectWidget.h"
#include "widgets/HelpButton.h"
#include "widgets/MainWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/TaskButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

using Velmar::MainWidget;
using Velmar::MyPaletteWidget;
using Velmar::TaskButton;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

namespace {

// Alpha and Plain share one file, Beta has a file of its own that repeats
// Alpha's collection id and row ids 11 and 12 with other product codes:
// a chip's product codes are found only through the chip's own collection.
const QUuid alpha(QStringLiteral("{a1a1a1a1-0000-4000-8000-0000000000aa}"));
const QUuid plain(QStringLiteral("{c3c3c3c3-0000-4000-8000-0000000000cc}"));
const QUuid beta(QStringLiteral("{b2b2b2b2-0000-4000-8000-0000000000bb}"));
// Matches no collection in either file; switching to it must leave Alpha's texts in place.
const QUuid unknown(QStringLiteral("{dededede-0000-4000-8000-0000000000dd}"));

// Locale keys whose texts give the select button's label and the window title; a collection
// without texts shows these keys themselves, as the Plain rows expect.
const QString selectKey = QStringLiteral("revit.selectcolor.button");
const QString captionKey = QStringLiteral("color.palette.caption");

// One colour row of a fixture: its row id, the code that starts the expected colour name, and the
// colour from which addRows derives both the stored RGB channels and the Lab values.
struct FixtureRow
{
    qint64 id;
    QString code;
    QColor color;
};

// Alpha's rows 11..13 (row indexes 1..3 of its one page); Beta's 11 and 12;
// Plain's 21.
const QVector<FixtureRow> alphaRows {{11, QStringLiteral("A-1"), QColor(200, 40, 40)},
                                     {12, QStringLiteral("A-2"), QColor(40, 200, 40)},
                                     {13, QStringLiteral("A-3"), QColor(40, 40, 200)}};
// A one-row page for Alpha's second card; row 14 has no product mapping.
const QVector<FixtureRow> alphaSecondCard {{14, QStringLiteral("A-4"), QColor(250, 250, 250)}};
const QVector<FixtureRow> betaRows {{11, QStringLiteral("B-1"), QColor(220, 180, 20)},
                                    {12, QStringLiteral("B-2"), QColor(20, 180, 220)}};
const QVector<FixtureRow> plainRows {{21, QStringLiteral("P-1"), QColor(90, 90, 90)}};

// A My palette entry as the tests store it: the palette cell it sits in and the collection and row
// id it points to; storeChips writes it with page id 1.
struct Chip
{
    QPoint cell;
    QUuid collection;
    qint64 rowId;
};

// One click for selectButtonFollowsClicks; per the data rows, Control adds a chip to the selection
// or takes it away, and no modifier replaces the selection.
struct Click
{
    QPoint cell;
    Qt::KeyboardModifiers modifiers;
};

using Cells = QVector<QPoint>;

// Numbers rowIndex from 1 in the order given, so alphaRows[2] (A-3) becomes row index 3, the value
// initialColorMatchedOnceAfterFirstShow waits for. RGB and L/a/b come from the same QColor, so the
// two stay consistent.
void addRows(CollectionFileBuilder &file, qint64 pageId, const QVector<FixtureRow> &rows)
{
    int rowIndex = 1;
    for (const FixtureRow &fixtureRow : rows) {
        CollectionFileBuilder::Row row;
        row.id = fixtureRow.id;
        row.pageId = pageId;
        row.rowIndex = rowIndex++;
        row.code = fixtureRow.code;
        row.red = fixtureRow.color.red();
        row.green = fixtureRow.color.green();
        row.blue = fixtureRow.color.blue();
        const Velmar::ColorLab lab = Velmar::ColorLab::fromColor(fixtureRow.color);
        row.L = lab.L;
        row.a = lab.a;
        row.b = lab.b;
        file.addRow(row);
    }
}

// Writes each chip as a My palette entry without selecting it; cases that need a selection call
// setMyPaletteSelected afterwards.
void storeChips(const QVector<Chip> &chips)
{
    for (const Chip &chip : chips) {
        DB::ItemIndex index;
        index.collection = chip.collection;
        index.pageId = 1;
        index.rowId = chip.rowId;
        Settings::setMyPaletteEntry(chip.cell, index);
    }
}

// Prints all four channels, alpha included, so a failed comparison shows whether only the
// transparency differs.
QString describeColor(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3, alpha %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Lets addColumn and QFETCH carry these types as test data.
Q_DECLARE_METATYPE(Chip)
Q_DECLARE_METATYPE(QVector<Chip>)
Q_DECLARE_METATYPE(QVector<Click>)

class TestRevitAddOnMainWindow : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowAfterConstruction_data();
    void windowAfterConstruction();
    void buttonRow();

    void selectButtonFollowsStoredSelection_data();
    void selectButtonFollowsStoredSelection();
    void selectButtonFollowsClicks_data();
    void selectButtonFollowsClicks();
    void selectButtonFollowsPaletteChanges();

    void selectColor_data();
    void selectColor();
    void selectWithoutChip_data();
    void selectWithoutChip();
    void execReturnsTheConfirmedChip();

    void collectionSwitchRetranslates_data();
    void collectionSwitchRetranslates();

    void initialColorMatchedOnceAfterFirstShow();
    void transparentInitialColorMatchesNothing();

    void aboutBoxIsModalOverTheMainWidget();
    void focusMarkOnlyOnceTheKeyboardMovesTheFocus_data();
    void focusMarkOnlyOnceTheKeyboardMovesTheFocus();

    void settingsOnDiskWhileOpenAndAfterClose();
    void keyboardAloneReturnsAColour_data();
    void keyboardAloneReturnsAColour();

private:
    // The settings file as another process reads it now: a copy under a new
    // name, so that Qt's in-process cache of the file cannot answer.
    QVariant onDisk(const QString &key);

    bool writeFixture();
    // A dialog over the case's collection, shown and exposed.
    std::unique_ptr<RevitAddOnMainWindow> shownDialog(const QColor &initial = Qt::transparent);
    static MainWidget *mainWidgetOf(const RevitAddOnMainWindow &dialog);
    static void click(MyPaletteWidget *palette, const QPoint &cell, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
};

// Order matters: the sandbox provides m_folder, and the fixture files must exist before
// initializeEngine opens that folder. Alpha then becomes the open collection with its name orders
// loaded; cases that need another collection reset both themselves.
void TestRevitAddOnMainWindow::init()
{
    QVERIFY2(!Velmar::mainWidgetInstance, "a main widget of an earlier case is still registered");
    QVERIFY(startSandbox());
    QVERIFY(writeFixture());
    // Start-up registers the icons that the about box shows.
    QCOMPARE(int(Velmar::initializeEngine(QString(), m_folder->path())), int(DB::ResultOk));
    Settings::setLastUsedCollection(alpha);
    DB::loadNameOrders(alpha);
}

// Every dialog of the case is a local or a unique_ptr, so it is already destroyed when the sandbox
// ends.
void TestRevitAddOnMainWindow::cleanup()
{
    finishSandbox();
}

// The inner scope finishes and destroys the alpha.db builder before beta.db is opened. The method
// returns false as soon as either finishFixture fails.
bool TestRevitAddOnMainWindow::writeFixture()
{
    {
        CollectionFileBuilder file(m_folder->filePath(QStringLiteral("alpha.db")));
        file.addCollection(1, alpha, QStringLiteral("Alpha"), 1);
        file.enableCollection(1);
        // Turns on appending product codes to the colour name: Alpha and Beta set 1, Plain sets 0.
        // The selectColor rows show that the chip's own collection decides.
        file.addSetting(1, QStringLiteral("export.color.name.append.product.code"), 1);
        file.addLocale(1, selectKey, QStringLiteral("Use this colour"));
        file.addLocale(1, captionKey, QStringLiteral("Alpha colours"));
        addRows(file, file.addPage(1, Velmar::Testing::makePage(1, 1)), alphaRows);
        // A second card, so that the cards have neighbours to show.
        addRows(file, file.addPage(1, Velmar::Testing::makePage(2, 1)), alphaSecondCard);
        // Plain has no texts of its own and leaves the product codes out,
        // though its row has one.
        file.addCollection(2, plain, QStringLiteral("Plain"), 2);
        file.enableCollection(2);
        file.addSetting(2, QStringLiteral("export.color.name.append.product.code"), 0);
        addRows(file, file.addPage(2, Velmar::Testing::makePage(1, 1)), plainRows);
        // Row 11 in two products, in an order that is not alphabetical; row
        // 13 only in a product without a code; row 12 in none.
        const qint64 satin = file.addProduct(QStringLiteral("Satin"), QStringLiteral("S-20"));
        const qint64 matt = file.addProduct(QStringLiteral("Matt"), QStringLiteral("M-10"));
        // Has no code, so row 13's name stays "A-3" with no separator.
        const qint64 sample = file.addProduct(QStringLiteral("Sample pot"));
        file.mapRowProduct(11, satin);
        file.mapRowProduct(11, matt);
        file.mapRowProduct(13, sample);
        file.mapRowProduct(21, file.addProduct(QStringLiteral("Primer"), QStringLiteral("P-PRO")));
        // The builder is destroyed at the closing brace whether or not finishing succeeds.
        if (!finishFixture(file))
            return false;
    }
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("beta.db")));
    file.addCollection(1, beta, QStringLiteral("Beta"), 3);
    file.enableCollection(1);
    file.addSetting(1, QStringLiteral("export.color.name.append.product.code"), 1);
    file.addLocale(1, selectKey, QStringLiteral("Farbe übernehmen"));
    file.addLocale(1, captionKey, QStringLiteral("Beta-Farben"));
    addRows(file, file.addPage(1, Velmar::Testing::makePage(1, 1)), betaRows);
    // Only Beta's row 11 has a product: B-1 yields "B-1 - B-PRO", B-2 just "B-2".
    file.mapRowProduct(11, file.addProduct(QStringLiteral("Facade"), QStringLiteral("B-PRO")));
    return finishFixture(file);
}

// The default transparent initial colour matches no row. A window that is never exposed only gives
// a warning, and the caller's later checks report the failure. The caller owns the dialog;
// resetting the pointer destroys it, which settingsOnDiskWhileOpenAndAfterClose uses to trigger
// the write on close.
std::unique_ptr<RevitAddOnMainWindow> TestRevitAddOnMainWindow::shownDialog(const QColor &initial)
{
    auto dialog = std::make_unique<RevitAddOnMainWindow>(initial);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qWarning("dialog window not exposed");
    return dialog;
}

// Searches direct children only and returns null when there is none, which windowAfterConstruction
// reports as a failure.
MainWidget *TestRevitAddOnMainWindow::mainWidgetOf(const RevitAddOnMainWindow &dialog)
{
    return dialog.findChild<MainWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

// Clicks the centre of the rectangle the palette itself reports for the cell, so the hit lands
// inside the chip whatever the layout.
void TestRevitAddOnMainWindow::click(MyPaletteWidget *palette, const QPoint &cell, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(palette, Qt::LeftButton, modifiers, palette->chipRect(cell).center());
}

// Each call copies to a new name (copy1.ini, copy2.ini, ...) in one directory that lasts for the
// whole run, because QFile::copy does not overwrite an existing file. A missing key gives an
// invalid QVariant, which the erased-chip check relies on.
QVariant TestRevitAddOnMainWindow::onDisk(const QString &key)
{
    static QTemporaryDir copies;
    static int count = 0;
    const QString copy = copies.filePath(QStringLiteral("copy%1.ini").arg(++count));
    QFile::copy(m_settings->iniFilePath(), copy);
    return QSettings(copy, QSettings::IniFormat).value(key);
}

void TestRevitAddOnMainWindow::windowAfterConstruction_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<QString>("title");

    // Each collection's own texts; Plain has none, so its row expects the raw keys.
    QTest::newRow("Alpha") << alpha << "Use this colour" << "Alpha colours";
    QTest::newRow("Beta") << beta << "Farbe übernehmen" << "Beta-Farben";
    QTest::newRow("no texts: the keys") << plain << selectKey << captionKey;
}

void TestRevitAddOnMainWindow::windowAfterConstruction()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, buttonText);
    QFETCH(QString, title);

    Settings::setLastUsedCollection(collection);
    DB::loadNameOrders(collection);
    // Never shown. The checks cover what construction alone sets up: the main widget at the
    // origin, registered as the global instance; application modality; a fixed 800x600 size; and
    // texts from the open collection.
    RevitAddOnMainWindow dialog(Qt::transparent);

    MainWidget *main = mainWidgetOf(dialog);
    QVERIFY2(main, "no main widget in the dialog");
    QCOMPARE(Velmar::mainWidgetInstance, main);
    QCOMPARE(main->pos(), QPoint(0, 0));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog.minimumSize(), QSize(800, 600));
    QCOMPARE(dialog.maximumSize(), QSize(800, 600));
    QCOMPARE(dialog.size(), QSize(800, 600));
    QCOMPARE(main->taskButton(1000)->text(), buttonText);
    QCOMPARE(dialog.windowTitle(), title);
    // Before any selection the name is empty and the chosen colour is the initial one, transparent
    // here.
    QCOMPARE(dialog.colorName(), QString());
    QCOMPARE(dialog.chosenColor(), QColor(Qt::transparent));
}

// Save, load, select, help, about from left to right on one line.
void TestRevitAddOnMainWindow::buttonRow()
{
    auto dialog = shownDialog();
    MainWidget *main = mainWidgetOf(*dialog);
    QVERIFY(main);
    // Save, load, select, help and about; help and about must be their own button subclasses, and
    // select neither.
    const QList<ushort> keys {1, 2, 1000, 3, 4};
    QCOMPARE(main->taskButtonKeys(), keys);
    QVERIFY(qobject_cast<Velmar::HelpButton *>(main->taskButton(3)));
    QVERIFY(qobject_cast<Velmar::AboutButton *>(main->taskButton(4)));
    TaskButton *select = main->taskButton(1000);
    QVERIFY(!qobject_cast<Velmar::HelpButton *>(select) && !qobject_cast<Velmar::AboutButton *>(select));

    // Starts null, so the first button is only checked for visibility and containment. Each later
    // one must start right of its neighbour's right edge and overlap it vertically: a button
    // spanning 12..32 next to one spanning 10..30 passes.
    QRect previous;
    for (ushort key : keys) {
        const TaskButton *button = main->taskButton(key);
        QVERIFY2(button->isVisible(), qPrintable(QStringLiteral("button %1 hidden").arg(key)));
        const QRect rect = button->geometry();
        QVERIFY2(main->rect().contains(rect), qPrintable(QStringLiteral("button %1 outside").arg(key)));
        if (!previous.isNull()) {
            QVERIFY2(rect.left() > previous.right(),
                     qPrintable(QStringLiteral("button %1 not right of its neighbour").arg(key)));
            QVERIFY2(rect.top() <= previous.bottom() && rect.bottom() >= previous.top(),
                     qPrintable(QStringLiteral("button %1 not on the row").arg(key)));
        }
        previous = rect;
    }
}

// Enabled only when exactly one selected cell holds a chip whose row exists. Two chips, an empty
// cell, or row id 99 (absent from Alpha) disable it; a lone Beta chip shows that a chip from
// another file counts.
void TestRevitAddOnMainWindow::selectButtonFollowsStoredSelection_data()
{
    QTest::addColumn<QVector<Chip>>("chips");
    QTest::addColumn<Cells>("selected");
    QTest::addColumn<bool>("enabled");

    const QVector<Chip> two {{{0, 0}, alpha, 11}, {{1, 0}, alpha, 12}};
    QTest::newRow("nothing selected") << two << Cells {} << false;
    QTest::newRow("one filled chip") << two << Cells {{1, 0}} << true;
    QTest::newRow("one chip of another file") << QVector<Chip> {{{3, 2}, beta, 12}} << Cells {{3, 2}} << true;
    QTest::newRow("two filled chips") << two << Cells {{0, 0}, {1, 0}} << false;
    QTest::newRow("one empty cell") << two << Cells {{2, 0}} << false;
    QTest::newRow("a chip and an empty cell") << two << Cells {{0, 0}, {5, 3}} << false;
    QTest::newRow("chip whose row is gone") << QVector<Chip> {{{0, 0}, alpha, 99}} << Cells {{0, 0}} << false;
}

// The stored palette decides the state at construction; pressing the
// button closes the dialog only when it is enabled.
void TestRevitAddOnMainWindow::selectButtonFollowsStoredSelection()
{
    QFETCH(QVector<Chip>, chips);
    QFETCH(Cells, selected);
    QFETCH(bool, enabled);

    // Stored before construction, so the constructor reads the selection from the settings.
    storeChips(chips);
    for (const QPoint &cell : selected)
        Settings::setMyPaletteSelected(cell, true);
    RevitAddOnMainWindow dialog(Qt::transparent);
    TaskButton *select = mainWidgetOf(dialog)->taskButton(1000);
    QCOMPARE(select->isEnabled(), enabled);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Checked again after showing, so showing the dialog must not change the state.
    QCOMPARE(select->isEnabled(), enabled);
    // A disabled button ignores the click: the dialog stays up with result 0 and keeps the
    // transparent initial colour (alpha 0). An enabled one accepts with an opaque colour.
    QTest::mouseClick(select, Qt::LeftButton);
    QCOMPARE(dialog.isVisible(), !enabled);
    QCOMPARE(dialog.result(), enabled ? int(QDialog::Accepted) : 0);
    QCOMPARE(dialog.chosenColor().alpha(), enabled ? 255 : 0);
}

void TestRevitAddOnMainWindow::selectButtonFollowsClicks_data()
{
    QTest::addColumn<QVector<Click>>("clicks");
    // One entry per click. In "control takes it away again": (0,0) alone gives true, Control on
    // (1,0) selects two and gives false, and Control on (0,0) leaves only (1,0), so true again.
    QTest::addColumn<QVector<bool>>("enabled"); // after each click

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    QTest::newRow("click a chip") << QVector<Click> {{{0, 0}, none}} << QVector<bool> {true};
    QTest::newRow("control adds a second chip")
        << QVector<Click> {{{0, 0}, none}, {{1, 0}, control}} << QVector<bool> {true, false};
    QTest::newRow("control takes it away again")
        << QVector<Click> {{{0, 0}, none}, {{1, 0}, control}, {{0, 0}, control}} << QVector<bool> {true, false, true};
    QTest::newRow("plain click replaces two by one")
        << QVector<Click> {{{0, 0}, none}, {{1, 0}, control}, {{1, 0}, none}} << QVector<bool> {true, false, true};
    QTest::newRow("click an empty cell") << QVector<Click> {{{0, 0}, none}, {{2, 0}, none}}
                                         << QVector<bool> {true, false};
    QTest::newRow("from an empty cell to a chip of another file")
        << QVector<Click> {{{2, 0}, none}, {{3, 1}, none}} << QVector<bool> {false, true};
}

void TestRevitAddOnMainWindow::selectButtonFollowsClicks()
{
    QFETCH(QVector<Click>, clicks);
    QFETCH(QVector<bool>, enabled);

    // Nothing is selected yet, so the button starts disabled; the Beta chip at (3,1) serves the
    // last data row.
    storeChips({{{0, 0}, alpha, 11}, {{1, 0}, alpha, 12}, {{3, 1}, beta, 11}});
    auto dialog = shownDialog();
    MainWidget *main = mainWidgetOf(*dialog);
    TaskButton *select = main->taskButton(1000);
    QVERIFY(!select->isEnabled());
    for (int i = 0; i < clicks.size(); ++i) {
        click(main->myPalette(), clicks.at(i).cell, clicks.at(i).modifiers);
        // The message gives the 1-based number of the click that went wrong.
        QVERIFY2(select->isEnabled() == enabled.at(i), qPrintable(QStringLiteral("after click %1").arg(i + 1)));
    }
}

// Erasing the selected chip keeps the selection but empties the cell.
void TestRevitAddOnMainWindow::selectButtonFollowsPaletteChanges()
{
    storeChips({{{0, 0}, alpha, 11}});
    auto dialog = shownDialog();
    MainWidget *main = mainWidgetOf(*dialog);
    TaskButton *select = main->taskButton(1000);
    click(main->myPalette(), QPoint(0, 0));
    QVERIFY(select->isEnabled());

    // Found by object name; it is enabled only because a chip is selected.
    auto *eraser = main->myPalette()->findChild<QAbstractButton *>(QStringLiteral("eraserButton"));
    QVERIFY(eraser && eraser->isEnabled());
    QSignalSpy changed(main, &MainWidget::myPaletteChanged);
    QTest::mouseClick(eraser, Qt::LeftButton);
    // Exactly one myPaletteChanged per erase.
    QCOMPARE(changed.count(), 1);
    // The selection count stays 1 over the now empty cell, so the button must judge the cell's
    // content, not the count.
    QCOMPARE(main->myPalette()->selectionCount(), ushort(1));
    QVERIFY2(!select->isEnabled(), "the select button stayed enabled over an erased chip");
}

void TestRevitAddOnMainWindow::selectColor_data()
{
    // current is the collection open when the dialog is built. The expected name is the row code,
    // followed by " - " and the product codes joined by ", " when the chip's collection has the
    // option on and the row has coded products.
    QTest::addColumn<QUuid>("current");
    QTest::addColumn<Chip>("chip");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("name");

    QTest::newRow("two product codes, in the store's order")
        << alpha << Chip {{2, 1}, alpha, 11} << alphaRows.at(0).color << "A-1 - S-20, M-10";
    QTest::newRow("no product code") << alpha << Chip {{2, 1}, alpha, 12} << alphaRows.at(1).color << "A-2";
    QTest::newRow("product without a code") << alpha << Chip {{2, 1}, alpha, 13} << alphaRows.at(2).color
                                            << "A-3";
    QTest::newRow("chip of another file") << alpha << Chip {{5, 3}, beta, 11} << betaRows.at(0).color
                                          << "B-1 - B-PRO";
    QTest::newRow("current collection in another file")
        << beta << Chip {{0, 0}, alpha, 11} << alphaRows.at(0).color << "A-1 - S-20, M-10";
    // The chip's own collection decides, whichever collection is open.
    QTest::newRow("option off in the chip's collection, on in the open one")
        << alpha << Chip {{0, 0}, plain, 21} << plainRows.at(0).color << "P-1";
    QTest::newRow("option off in its own open collection") << plain << Chip {{0, 0}, plain, 21}
                                                           << plainRows.at(0).color << "P-1";
    QTest::newRow("option on in the chip's collection, off in the open one")
        << plain << Chip {{0, 0}, alpha, 11} << alphaRows.at(0).color << "A-1 - S-20, M-10";
}

void TestRevitAddOnMainWindow::selectColor()
{
    QFETCH(QUuid, current);
    QFETCH(Chip, chip);
    QFETCH(QColor, color);
    QFETCH(QString, name);

    Settings::setLastUsedCollection(current);
    DB::loadNameOrders(current);
    // A neighbour in the same row id of the other file tells the files apart.
    storeChips({chip, {{4, 0}, chip.collection == beta ? alpha : beta, chip.rowId}});
    auto dialog = shownDialog();
    MainWidget *main = mainWidgetOf(*dialog);
    click(main->myPalette(), chip.cell);
    // Created after the palette click, so only the accept caused by the button is counted.
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    QTest::mouseClick(main->taskButton(1000), Qt::LeftButton);

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    // describeColor in the message shows every channel when the colour differs.
    QVERIFY2(dialog->chosenColor() == color, qPrintable(describeColor(dialog->chosenColor())));
    QCOMPARE(dialog->colorName(), name);
}

void TestRevitAddOnMainWindow::selectWithoutChip_data()
{
    QTest::addColumn<QColor>("initial");
    QTest::addColumn<int>("result");

    // Transparent means there is nothing to hand back, so the result is Rejected. Any other
    // initial colour is accepted unchanged, and the name stays empty in both rows.
    QTest::newRow("transparent: rejected") << QColor(Qt::transparent) << int(QDialog::Rejected);
    QTest::newRow("initial colour handed back") << QColor(10, 20, 30) << int(QDialog::Accepted);
}

// Reached only from outside the button, which stays disabled: without a
// chip the initial colour is all there is to hand back.
void TestRevitAddOnMainWindow::selectWithoutChip()
{
    QFETCH(QColor, initial);
    QFETCH(int, result);

    RevitAddOnMainWindow dialog(initial);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Called by name through the meta-object; invokeMethod returns false when no such invokable
    // exists. On this thread finished fires before the call returns, so the count is 1 right away.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "selectColor"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), result);
    QCOMPARE(dialog.chosenColor(), initial);
    QCOMPARE(dialog.colorName(), QString());
}

// The host runs the dialog with exec and reads it afterwards.
void TestRevitAddOnMainWindow::execReturnsTheConfirmedChip()
{
    // Selected before construction, so the button is already enabled when exec starts.
    storeChips({{{1, 2}, beta, 12}});
    Settings::setMyPaletteSelected(QPoint(1, 2), true);
    RevitAddOnMainWindow dialog(Qt::transparent);
    TaskButton *select = mainWidgetOf(dialog)->taskButton(1000);
    QVERIFY(select->isEnabled());
    // The user presses the button once the dialog is on the screen.
    QTimer user;
    user.setInterval(10);
    // exec blocks the test, so this timer acts as the user every 10 ms. It clicks only once the
    // window is exposed, and stops itself first so that only one click happens.
    connect(&user, &QTimer::timeout, this, [&]() {
        if (!dialog.isVisible() || !dialog.windowHandle() || !dialog.windowHandle()->isExposed())
            return;
        user.stop();
        QTest::mouseClick(select, Qt::LeftButton);
    });
    user.start();
    // A dialog that is not confirmed must not hang the suite.
    QTimer::singleShot(5000, &dialog, &QDialog::reject);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // Beta's row 12 has no product, so the name is the bare code.
    QCOMPARE(dialog.chosenColor(), betaRows.at(1).color);
    QCOMPARE(dialog.colorName(), QStringLiteral("B-2"));
}

void TestRevitAddOnMainWindow::collectionSwitchRetranslates_data()
{
    QTest::addColumn<QUuid>("target");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<QString>("title");

    QTest::newRow("to another file") << beta << "Farbe übernehmen" << "Beta-Farben";
    QTest::newRow("to a collection without texts") << plain << selectKey << captionKey;
    QTest::newRow("to the current one") << alpha << "Use this colour" << "Alpha colours";
    // An unknown collection leaves Alpha's texts on the button and title.
    QTest::newRow("to an unknown one") << unknown << "Use this colour" << "Alpha colours";
}

// The user picks the collection in the selector.
void TestRevitAddOnMainWindow::collectionSwitchRetranslates()
{
    QFETCH(QUuid, target);
    QFETCH(QString, buttonText);
    QFETCH(QString, title);

    auto dialog = shownDialog();
    MainWidget *main = mainWidgetOf(*dialog);
    // Calls the selector's slot directly, as a user's pick would; the Q_ARG type must match the
    // slot's QUuid parameter.
    QVERIFY(QMetaObject::invokeMethod(main->collectionSelectWidget(), "collectionSelectedInteractively",
                                      Qt::DirectConnection, Q_ARG(QUuid, target)));
    QCOMPARE(main->taskButton(1000)->text(), buttonText);
    QCOMPARE(dialog->windowTitle(), title);
    // Retranslation must not hide the button.
    QVERIFY(main->taskButton(1000)->isVisible());
}

// (41, 39, 201) lies within 2 of Alpha's third row on every channel.
void TestRevitAddOnMainWindow::initialColorMatchedOnceAfterFirstShow()
{
    // The match waits for the first show: the row index stays 1 through construction and right
    // after show, then QTRY_COMPARE polls until it reaches 3. The 95 ms floor means the match must
    // not come sooner than about 100 ms after show, minus the 5 % that timers may fire early.
    QCOMPARE(Settings::rowIndex(alpha), 1);
    RevitAddOnMainWindow dialog(QColor(41, 39, 201));
    QCOMPARE(Settings::rowIndex(alpha), 1);

    QElapsedTimer clock;
    clock.start();
    dialog.show();
    QCOMPARE(Settings::rowIndex(alpha), 1);
    QTRY_COMPARE(Settings::rowIndex(alpha), 3);
    // Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(clock.elapsed() >= 95, qPrintable(QStringLiteral("matched after %1 ms").arg(clock.elapsed())));

    // The user moves on; showing the dialog again leaves that alone.
    Settings::setRowIndex(alpha, 1);
    // After the user's reset to 1, a second show and a 300 ms wait, well past the first delay,
    // must leave it at 1: the match runs once per dialog.
    dialog.hide();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    QCOMPARE(Settings::rowIndex(alpha), 1);
}

void TestRevitAddOnMainWindow::transparentInitialColorMatchesNothing()
{
    // With a transparent initial colour, the stored row 2 and page 1 must survive 300 ms of the
    // dialog being shown.
    Settings::setRowIndex(alpha, 2);
    auto dialog = shownDialog(Qt::transparent);
    QTest::qWait(300);
    QCOMPARE(Settings::rowIndex(alpha), 2);
    QCOMPARE(Settings::pageIndex(alpha), 1);
}

void TestRevitAddOnMainWindow::aboutBoxIsModalOverTheMainWidget()
{
    auto dialog = shownDialog();
    MainWidget *main = mainWidgetOf(*dialog);

    // What the box looked like while it ran, seen from inside its loop.
    bool seen = false;
    bool modal = false;
    bool active = false;
    QWidget *parent = nullptr;
    QPointer<Velmar::AboutBox> box;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&]() {
        box = main->findChild<Velmar::AboutBox *>();
        if (!box || !box->isVisible())
            return;
        seen = true;
        modal = box->isModal();
        active = QApplication::activeModalWidget() == box;
        parent = box->parentWidget();
        closer.stop();
        box->close();
    });
    closer.start();
    // The checks below expect this click to return only after the box's loop has ended, closed by
    // the timer.
    QTest::mouseClick(main->taskButton(4), Qt::LeftButton);
    closer.stop();

    QVERIFY2(seen, "no about box shown");
    QVERIFY(modal);
    QVERIFY2(active, "the about box did not run modal");
    QCOMPARE(parent, static_cast<QWidget *>(main));
    QVERIFY2(box.isNull(), "the about box outlived its run");
    QVERIFY(main->findChildren<Velmar::AboutBox *>().isEmpty());
    QVERIFY(dialog->isVisible());
    // Closing the about box must neither close the picker nor set its result.
    QCOMPARE(dialog->result(), 0);
}

void TestRevitAddOnMainWindow::focusMarkOnlyOnceTheKeyboardMovesTheFocus_data()
{
    QTest::addColumn<QVector<Chip>>("chips");

    // Run with both a filled and an empty palette, since the palette's content may change which
    // widget takes the focus.
    QTest::newRow("My palette filled") << QVector<Chip> {{{0, 0}, alpha, 11}};
    QTest::newRow("My palette empty") << QVector<Chip> {};
}

// The host's window opens with the focus on a button that does not show
// it; the first Tab moves the focus on and marks it, as every Tab after.
void TestRevitAddOnMainWindow::focusMarkOnlyOnceTheKeyboardMovesTheFocus()
{
    QFETCH(QVector<Chip>, chips);

    storeChips(chips);
    auto dialog = shownDialog();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // The focus must sit on one of the dialog's own controls and show no mark until a key is used.
    QWidget *first = QApplication::focusWidget();
    QVERIFY2(first && dialog->isAncestorOf(first), "the window opened without the focus on one of its controls");
    QVERIFY2(!Velmar::Testing::wearsFocusMark(first),
             qPrintable(QStringLiteral("%1 is marked at opening").arg(first->metaObject()->className())));

    QStringList unmarked;
    // Eight Tabs. Each widget reached must show the mark, except line edits and widgets with an
    // empty rect.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "Tab left no widget with the focus");
        // Line edits show their text cursor instead. The mood filter of a
        // collection without moods has no size here, and nothing to mark.
        if (!qobject_cast<QLineEdit *>(focus) && !focus->rect().isEmpty() && !Velmar::Testing::wearsFocusMark(focus))
            unmarked << QString::fromLatin1(focus->metaObject()->className());
    }
    QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("not marked after Tab: ") + unmarked.join(QStringLiteral(", "))));
}

// My palette's edits reach the file while the picker is open, so that a
// crash of the host cannot take them; navigation waits for a pause or the
// close.
void TestRevitAddOnMainWindow::settingsOnDiskWhileOpenAndAfterClose()
{
    storeChips({{{0, 0}, alpha, 11}});
    // QSettings' path for Alpha's row index: the UUID with braces as the group, then RowIndex.
    const QString rowKey = alpha.toString(QUuid::WithBraces) + QStringLiteral("/RowIndex");
    auto dialog = shownDialog();
    MainWidget *main = mainWidgetOf(*dialog);

    click(main->myPalette(), QPoint(0, 0));
    // The selection must reach the file straight after the click; the INI copy reads it back as
    // the string "true".
    QCOMPARE(onDisk(QStringLiteral("MyPalette/(0,0).Selected")).toString(), QStringLiteral("true"));
    auto *eraser = main->myPalette()->findChild<QAbstractButton *>(QStringLiteral("eraserButton"));
    QVERIFY(eraser && eraser->isEnabled());
    QTest::mouseClick(eraser, Qt::LeftButton);
    // After erasing, the entry key must be gone from the file, not merely emptied.
    QVERIFY2(!onDisk(QStringLiteral("MyPalette/(0,0).Entry")).isValid(), "the erased chip is still on disk");

    // Simulates navigation to row 2: visible at once in Settings, but not yet written to the file.
    QVERIFY(QMetaObject::invokeMethod(main, "rowChangedInteractively", Q_ARG(int, 2)));
    QCOMPARE(Settings::rowIndex(alpha), 2);
    QVERIFY2(onDisk(rowKey).toString() != QLatin1String("2"), "a navigation change was written at once");

    // Destroying the dialog must write the pending navigation.
    dialog.reset();
    QCOMPARE(onDisk(rowKey).toString(), QStringLiteral("2"));
}

void TestRevitAddOnMainWindow::keyboardAloneReturnsAColour_data()
{
    QTest::addColumn<QVector<Chip>>("chips");
    QTest::addColumn<QPoint>("cell");

    // The cell where Insert puts the colour: (0,0) in an empty palette, (2,0) when (0,0) and (1,0)
    // are taken.
    QTest::newRow("empty My palette") << QVector<Chip> {} << QPoint(0, 0);
    QTest::newRow("the next empty cell") << QVector<Chip> {{{0, 0}, alpha, 13}, {{1, 0}, alpha, 11}} << QPoint(2, 0);
}

// The main job without a mouse: the window opens on the cards; Down, Insert
// put the second colour into My palette; Tab reaches My palette, on that
// colour; Return hands it to the host as "Use this colour" does.
void TestRevitAddOnMainWindow::keyboardAloneReturnsAColour()
{
    QFETCH(QVector<Chip>, chips);
    QFETCH(QPoint, cell);

    storeChips(chips);
    // Alpha's one card, its first colour selected.
    Settings::setPageIndex(alpha, 1);
    Settings::setRowIndex(alpha, 1);
    auto dialog = shownDialog();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    MainWidget *main = mainWidgetOf(*dialog);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(main->cardRollerWidget()));

    // Processes events after each key so that focus changes and queued work settle before the next
    // key.
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    };
    QVERIFY2(main->cardRollerWidget()->currentChip() == 0, "the cards show no current chip");
    press(Qt::Key_Down);
    press(Qt::Key_Insert);
    QCOMPARE(main->myPalette()->rowIdAt(cell), qint64(12));
    // At most 40 Tabs, so a focus chain that never reaches My palette ends in the failed compare
    // below instead of looping forever.
    int tabs = 0;
    while (QApplication::focusWidget() != main->myPalette() && tabs++ < 40)
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(main->myPalette()));
    QCOMPARE(main->myPalette()->currentCell(), cell);
    // Return on the palette cell accepts the dialog as the select button does; QTRY_VERIFY waits
    // for the window to close.
    press(Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Compared through describeColor, so a failure shows all four channels of both colours.
    QCOMPARE(describeColor(dialog->chosenColor()), describeColor(alphaRows.at(1).color));
    QCOMPARE(dialog->colorName(), QStringLiteral("A-2"));
}

// Creates the QApplication the widgets need and runs the suite; the moc include is required
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestRevitAddOnMainWindow)
#include "tst_revitaddonmainwindow.moc"
