/*
 * Tests ProductsWidget, which shows the code of the selected colour in a label and, in a list
 * under it, the names of that colour's products or product groups. Before each test function a
 * sandbox folder is started. writeFixture then builds a collection database there with
 * CollectionFileBuilder and stores the last used collection, page index and row index in Settings.
 * The widget reads those settings when it is built, shown, or told through selectedColorChanged or
 * selectedCollectionChanged that they changed. The tests cover contents, repainting, geometry and
 * theme, column wrapping, keyboard movement and the names a screen reader gets.
 */
#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "widgets/DelvoCustomStyle.h"
#include "widgets/ProductsWidget.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using Velmar::ProductsWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::makePage;
namespace Settings = Velmar::Settings;

namespace {

// collectionA is the collection's UUID in the fixture and in Settings; idA is its row id inside
// the fixture file.
const QUuid collectionA(QStringLiteral("{7e57c0de-0000-4000-8000-0000000000a2}"));
const qint64 idA = 1;
// Sixty names are more than one column holds at 565 by 226, so they wrap into columns beyond the
// visible width.
const int manyProducts = 60;

// An empty field leaves that setting out of the collection, so the widget's default behaviour is
// what gets tested.
struct FixtureOptions
{
    QString mode;      // "product.groups.mode"; none when empty
    QString separator; // the name-code separator; none when empty
};

// Counts the paints that reach a widget.
class PaintCounter : public QObject
{
public:
    // Returning false only counts the paint and still lets the widget paint itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

QStringList listedNames(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

} // namespace

// SuiteSandbox supplies m_folder and the startSandbox and finishSandbox pair that init and cleanup
// call around every test function.
class TestProductsWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructorState();
    void contents_data();
    void contents();
    void repaintsAfterEveryRefresh_data();
    void repaintsAfterEveryRefresh();
    void showingRefreshes();
    void layout();
    void manyNamesWrapIntoColumns();
    void keysScrollTheColumns_data();
    void keysScrollTheColumns();
    void namedForAReader();

private:
    bool writeFixture(const FixtureOptions &options = FixtureOptions());
};

void TestProductsWidget::init()
{
    QVERIFY(startSandbox());
}

void TestProductsWidget::cleanup()
{
    finishSandbox();
}

// Returns false when finishFixture fails; only then are the settings left unset. The settings are
// written after the file, and the test builds the widget afterwards, so the widget reads a
// complete fixture.
bool TestProductsWidget::writeFixture(const FixtureOptions &options)
{
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    // Each pixel encodes its own position as (x mod 256, y mod 256, 40), so the layout test can
    // tell which part of the background lies under the list.
    QImage background(800, 600, QImage::Format_ARGB32);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixelColor(x, y, QColor(x % 256, y % 256, 40));
    }
    file.addThemeImage(0, QStringLiteral("image.widget.main.background"), background);
    file.addCollection(idA, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(idA);
    if (!options.mode.isEmpty())
        file.addSetting(idA, QStringLiteral("product.groups.mode"), options.mode);
    if (!options.separator.isEmpty())
        file.addSetting(idA, QStringLiteral("product.group.productname.productcode.separator:string"),
                        options.separator);

    // Returns the new row's id so products and groups can be mapped to it.
    auto addRow = [&file](qint64 pageId, int index, const QString &code) {
        CollectionFileBuilder::Row row;
        row.pageId = pageId;
        row.rowIndex = index;
        row.code = code;
        return file.addRow(row);
    };
    const qint64 page1 = file.addPage(idA, makePage(1, 1));
    // Row 1 gets two products, Gloss with code "123" and Matt without one, and two groups, Walls
    // and Wood; row 2 gets nothing; row 3 has a code with markup and nothing linked.
    const qint64 linked = addRow(page1, 1, QStringLiteral("NH 101"));
    addRow(page1, 2, QStringLiteral("NH 102")); // nothing linked
    addRow(page1, 3, QStringLiteral("<b>NH</b> 103")); // shown as written
    const qint64 gloss = file.addProduct(QStringLiteral("Gloss"), QStringLiteral("123"));
    const qint64 matt = file.addProduct(QStringLiteral("Matt"));
    file.mapRowProduct(linked, gloss);
    file.mapRowProduct(linked, matt);
    const qint64 walls = file.addProductGroup(QStringLiteral("Walls"));
    const qint64 wood = file.addProductGroup(QStringLiteral("Wood"));
    file.mapRowProductGroup(linked, walls);
    file.mapRowProductGroup(linked, wood);

    const qint64 page2 = file.addPage(idA, makePage(2, 1));
    // Page 2 has a single row linked to all sixty products.
    const qint64 busy = addRow(page2, 1, QStringLiteral("NH 201"));
    for (int i = 1; i <= manyProducts; ++i)
        file.mapRowProduct(busy, file.addProduct(QStringLiteral("Product number %1").arg(i)));

    if (!Velmar::Testing::finishFixture(file))
        return false;
    // Page 1, row 1 selects "NH 101"; contents uses row index 0 for no selected row, so the
    // fixture's rows count from 1.
    Settings::setLastUsedCollection(collectionA);
    Settings::setPageIndex(collectionA, 1);
    Settings::setRowIndex(collectionA, 1);
    return true;
}

void TestProductsWidget::constructorState()
{
    QVERIFY(writeFixture());
    ProductsWidget widget;
    QCOMPARE(widget.objectName(), QStringLiteral("ProductsWidget"));
    QCOMPARE(widget.focusPolicy(), Qt::StrongFocus);
    QVERIFY2(widget.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    QCOMPARE(widget.font(), Velmar::regularFont(4));
    // WindowText is the same light grey in all three groups, so the text keeps its colour when the
    // window is inactive or disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(widget.palette().color(group, QPalette::WindowText), QColor(228, 228, 228));

    QListWidget *list = widget.nameList();
    QVERIFY(list && widget.codeLabel());
    QCOMPARE(list->frameShape(), QFrame::NoFrame);
    // The list takes no focus, so keys go to the widget itself, as keysScrollTheColumns needs.
    QCOMPARE(list->focusPolicy(), Qt::NoFocus);
    QCOMPARE(list->viewMode(), QListView::ListMode);
    QCOMPARE(list->flow(), QListView::TopToBottom);
    // Top-to-bottom flow with wrapping lays names out in columns that scroll sideways.
    QVERIFY2(list->isWrapping(), "names do not wrap into columns");
    QCOMPARE(list->selectionMode(), QAbstractItemView::NoSelection);
    auto *style = qobject_cast<Velmar::DelvoCustomStyle *>(list->horizontalScrollBar()->style());
    QVERIFY2(style, "the horizontal scroll bar does not use the custom style");
    // The style is parented to the widget, so it is deleted with the widget.
    QCOMPARE(style->parent(), &widget);
}

void TestProductsWidget::contents_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("names");

    const QString products = QStringLiteral("Products");
    const QString groups = QStringLiteral("GroupsWithProductTooltip");
    // A single space, not an empty string, is what the label holds when no colour is selected.
    const QString none = QStringLiteral(" ");
    const QStringList groupNames {QStringLiteral("Walls"), QStringLiteral("Wood")};

    // Without a separator setting, name and code are joined as "Gloss: 123"; a product without a
    // code shows its name only.
    QTest::newRow("products, with and without code")
        << products << QString() << 1 << 1 << QStringLiteral("NH 101")
        << QStringList {QStringLiteral("Gloss: 123"), QStringLiteral("Matt")};
    QTest::newRow("products, collection's separator")
        << products << QStringLiteral(" / ") << 1 << 1 << QStringLiteral("NH 101")
        << QStringList {QStringLiteral("Gloss / 123"), QStringLiteral("Matt")};
    QTest::newRow("product groups") << groups << QString() << 1 << 1 << QStringLiteral("NH 101") << groupNames;
    // A missing or unknown mode falls back to product groups.
    QTest::newRow("mode missing: groups") << QString() << QString() << 1 << 1 << QStringLiteral("NH 101") << groupNames;
    QTest::newRow("unknown mode: groups") << QStringLiteral("Bogus") << QString() << 1 << 1 << QStringLiteral("NH 101")
                                          << groupNames;
    QTest::newRow("row without products") << products << QString() << 1 << 2 << QStringLiteral("NH 102") << QStringList();
    QTest::newRow("row without groups") << groups << QString() << 1 << 2 << QStringLiteral("NH 102") << QStringList();
    // Row 3 has nothing linked; the row is there for its code, which must be shown literally.
    QTest::newRow("code that looks like markup")
        << products << QString() << 1 << 3 << QStringLiteral("<b>NH</b> 103") << QStringList();
    // Row 0, row 4 on a page of three rows, and the missing page 9 all count as no selected
    // colour.
    QTest::newRow("no selected row") << products << QString() << 1 << 0 << none << QStringList();
    QTest::newRow("beyond the page's rows") << products << QString() << 1 << 4 << none << QStringList();
    QTest::newRow("no such page") << groups << QString() << 9 << 1 << none << QStringList();
}

// The code of the selected colour and its names; a single space and an
// empty list when there is no selected colour.
void TestProductsWidget::contents()
{
    QFETCH(QString, mode);
    QFETCH(QString, separator);
    QFETCH(int, pageIndex);
    QFETCH(int, rowIndex);
    QFETCH(QString, code);
    QFETCH(QStringList, names);

    FixtureOptions options;
    options.mode = mode;
    options.separator = separator;
    QVERIFY(writeFixture(options));
    ProductsWidget widget;
    // Left over from an earlier colour: the refresh must clear it.
    widget.selectedColorChanged();
    QCOMPARE(widget.codeLabel()->text(), QStringLiteral("NH 101"));

    Settings::setPageIndex(collectionA, pageIndex);
    Settings::setRowIndex(collectionA, rowIndex);
    widget.selectedColorChanged();
    QCOMPARE(widget.codeLabel()->text(), code);
    // A code is shown as the collection writes it, markup or not.
    QCOMPARE(widget.codeLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(listedNames(widget.nameList()), names);
}

void TestProductsWidget::repaintsAfterEveryRefresh_data()
{
    QTest::addColumn<int>("rowIndex");

    // Row 2 shows "NH 102" with an empty list; row 0 shows only the space.
    QTest::newRow("colour shown") << 2;
    QTest::newRow("no selected colour") << 0;
}

// Updates are off while the page refills and back on on every path, also
// when there is no colour to show: the page keeps repainting.
void TestProductsWidget::repaintsAfterEveryRefresh()
{
    QFETCH(int, rowIndex);

    QVERIFY(writeFixture());
    QWidget main;
    QPalette dark = main.palette();
    dark.setColor(QPalette::Window, QColor(10, 20, 30));
    // A dark window keeps the background around the text well below the brightness threshold.
    main.setPalette(dark);
    main.resize(800, 600);
    auto *widget = new ProductsWidget(&main);
    // The same placement as in the layout test, inside an 800 by 600 window.
    widget->setGeometry(235, 101, 565, 226);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(widget->codeLabel()->text(), QStringLiteral("NH 101"));

    PaintCounter counter;
    widget->codeLabel()->installEventFilter(&counter);
    Settings::setRowIndex(collectionA, rowIndex);
    widget->selectedColorChanged();
    QVERIFY2(widget->updatesEnabled(), "updates left off");
    // Repaints arrive through the event loop, so the count is polled until it rises.
    QTRY_VERIFY2(counter.paints > 0, "the code label was not repainted");

    const QImage painted = widget->grab().toImage();
    const QRect label = widget->codeLabel()->geometry();
    int bright = 0;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x)
            bright += painted.pixelColor(x, y).lightness() > 215 ? 1 : 0;
    }
    QVERIFY2((bright > 0) == (rowIndex > 0), qPrintable(QStringLiteral("%1 bright pixels in the label").arg(bright)));
}

// Switching to the page, or to another collection, reads the colour anew.
void TestProductsWidget::showingRefreshes()
{
    QVERIFY(writeFixture());
    ProductsWidget widget;
    widget.resize(565, 226);
    Settings::setRowIndex(collectionA, 2);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Showing the widget reads row 2 from Settings, which was set before show().
    QCOMPARE(widget.codeLabel()->text(), QStringLiteral("NH 102"));

    widget.hide();
    Settings::setRowIndex(collectionA, 1);
    // A hide and show pair rereads the settings: row 1 now gives "NH 101".
    widget.show();
    QCOMPARE(widget.codeLabel()->text(), QStringLiteral("NH 101"));

    Settings::setPageIndex(collectionA, 2);
    // Even a null UUID makes the widget reread Settings; page 2, row 1 gives "NH 201".
    widget.selectedCollectionChanged(QUuid());
    QCOMPARE(widget.codeLabel()->text(), QStringLiteral("NH 201"));
}

// The label on the first line, the list under it, both inside 8 px; the
// list shows the main background under it and grey names.
void TestProductsWidget::layout()
{
    QVERIFY(writeFixture());
    QWidget main;
    main.resize(800, 600);
    auto *widget = new ProductsWidget(&main);
    widget->setGeometry(235, 101, 565, 226);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // The label's expected height is the single-line height of the widget's font.
    const int line = QFontMetrics(widget->font()).size(Qt::TextSingleLine, QStringLiteral("\u00c1g")).height();
    // With an 8 px margin in a 565 by 226 widget: label width 565 − 16 = 549; the list spans to x
    // = 565 − 1 − 8 = 556 and y = 226 − 1 − 8 = 217, starting 9 px under the label.
    QCOMPARE(widget->codeLabel()->geometry(), QRect(8, 8, 549, line));
    QCOMPARE(widget->nameList()->geometry(), QRect(QPoint(8, 8 + line + 9), QPoint(556, 217)));

    const QPalette palette = widget->nameList()->palette();
    // The list's Base brush carries the slice of the main background under the list, sized to the
    // list.
    const QImage base = palette.brush(QPalette::Active, QPalette::Base).textureImage();
    QCOMPARE(base.size(), widget->nameList()->size());
    // The fixture's background holds (x mod 256, y mod 256, 40).
    QCOMPARE(base.pixelColor(0, 0), QColor(243, (101 + 8 + line + 9) % 256, 40));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Text), QColor(189, 189, 189));
    // The disabled group shares the same image, so the background does not change when the widget
    // is disabled.
    QCOMPARE(palette.brush(QPalette::Disabled, QPalette::Base).textureImage(), base);
}

// Names fill a column, then the next one to the right, with a scroll bar.
void TestProductsWidget::manyNamesWrapIntoColumns()
{
    QVERIFY(writeFixture({QStringLiteral("Products"), QString()}));
    Settings::setPageIndex(collectionA, 2);
    ProductsWidget widget;
    widget.resize(565, 226);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QListWidget *list = widget.nameList();
    QCOMPARE(list->count(), manyProducts);
    // The same left edge for the first two items means the second name is under the first; QTRY
    // waits for the deferred item layout.
    QTRY_VERIFY2(list->visualItemRect(list->item(1)).left() == list->visualItemRect(list->item(0)).left(),
                 "the second name is not under the first");
    QVERIFY2(list->visualItemRect(list->item(manyProducts - 1)).left() > list->visualItemRect(list->item(0)).left(),
             "the names did not wrap into another column");
    QTRY_VERIFY2(list->horizontalScrollBar()->maximum() > 0, "no room to scroll to the last columns");
    QTRY_VERIFY2(list->horizontalScrollBar()->isVisible(), "no scroll bar under the names");
}

void TestProductsWidget::keysScrollTheColumns_data()
{
    // Each entry packs a key and its modifiers into one int; they are split apart again before the
    // click.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected"); // the current name: "first", "second", "last", "next column"
    QTest::addColumn<QString>("scrolled"); // "min", "max", "any"

    QTest::newRow("end") << QList<int> {Qt::Key_End} << QStringLiteral("last") << QStringLiteral("max");
    QTest::newRow("end, home") << QList<int> {Qt::Key_End, Qt::Key_Home} << QStringLiteral("first")
                               << QStringLiteral("min");
    QTest::newRow("down along the column") << QList<int> {Qt::Key_Down} << QStringLiteral("second")
                                           << QStringLiteral("min");
    QTest::newRow("right to the next column") << QList<int> {Qt::Key_Right} << QStringLiteral("next column")
                                              << QStringLiteral("any");
    QTest::newRow("right, left") << QList<int> {Qt::Key_Right, Qt::Key_Left} << QStringLiteral("first")
                                 << QStringLiteral("min");
    QTest::newRow("page down, page up") << QList<int> {Qt::Key_PageDown, Qt::Key_PageUp} << QStringLiteral("first")
                                        << QStringLiteral("min");
    QTest::newRow("shift+down as down") << QList<int> {(Qt::SHIFT | Qt::Key_Down).toCombined()}
                                        << QStringLiteral("second") << QStringLiteral("min");
    // Ctrl+End is not taken as End, so the current name stays on the first item.
    QTest::newRow("ctrl+end is not the page's") << QList<int> {(Qt::CTRL | Qt::Key_End).toCombined()}
                                                << QStringLiteral("first") << QStringLiteral("min");
}

// The names of many products lie in columns beyond the page's width: the
// keys move the current name, which comes into view and is what a reader
// hears.
void TestProductsWidget::keysScrollTheColumns()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
    QFETCH(QString, scrolled);

    QVERIFY(writeFixture({QStringLiteral("Products"), QString()}));
    Settings::setPageIndex(collectionA, 2);
    ProductsWidget widget;
    widget.resize(565, 226);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QListWidget *list = widget.nameList();
    QScrollBar *bar = list->horizontalScrollBar();
    // Waits until the columns overflow, so the scroll checks below mean something.
    QTRY_VERIFY(bar->maximum() > 0);
    for (int key : std::as_const(keys))
        QTest::keyClick(&widget, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    const int current = widget.currentProduct();
    if (expected == QLatin1String("first"))
        QCOMPARE(current, 0);
    else if (expected == QLatin1String("second"))
        QCOMPARE(current, 1);
    else if (expected == QLatin1String("last"))
        QCOMPARE(current, list->count() - 1);
    else
        QVERIFY2(list->visualItemRect(list->item(current)).left() > list->visualItemRect(list->item(0)).left(),
                 "not in the next column");
    if (scrolled == QLatin1String("max"))
        QCOMPARE(bar->value(), bar->maximum());
    else if (scrolled == QLatin1String("min"))
        QCOMPARE(bar->value(), bar->minimum());
    // Whatever the keys did, the current name must lie inside the visible viewport.
    QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(current))),
             "the current name is out of view");
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(&widget);
    // The widget's accessible child at the current index carries the current item's text, so a
    // screen reader announces the name the keys moved to.
    QCOMPARE(page->child(current)->text(QAccessible::Name), list->item(current)->text());
}

void TestProductsWidget::namedForAReader()
{
    QVERIFY(writeFixture({QStringLiteral("Products"), QString()}));
    Settings::setPageIndex(collectionA, 2);
    ProductsWidget widget;
    widget.resize(565, 226);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(&widget);
    // The widget and its list carry fixed accessible names for a screen reader.
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Products"));
    QListWidget *list = widget.nameList();
    QAccessibleInterface *names = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(names->text(QAccessible::Name), QStringLiteral("Product names"));
    // Every name is an item a reader lists.
    QStringList read;
    for (int i = 0; i < names->childCount(); ++i) {
        QAccessibleInterface *child = names->child(i);
        // Only list items are collected, so other accessible children of the list, such as scroll
        // bars, are left out.
        if (child && child->role() == QAccessible::ListItem)
            read << child->text(QAccessible::Name);
    }
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    // The reader gets every shown name, in the order shown.
    QCOMPARE(read, shown);
}

// Creates the application object and runs every private slot; the moc include is needed because
// the Q_OBJECT class sits in this .cpp.
QTEST_MAIN(TestProductsWidget)
#include "tst_productswidget.moc"
