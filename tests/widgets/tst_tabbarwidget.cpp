/*
 * Tests the tab bar widget against a collections database fixture written into a per-case sandbox.
 * Each case, or each row of its `_data` table, starts with `init` opening the sandbox. It then
 * calls `writeFixture` to choose collection A's pages, order and captions, and usually
 * `newShownBar` to place and paint a bar in an active window. The checks cover the shown pages,
 * tab geometry, painted pixels, mouse, keys, shortcut chords and the accessible tree. The Settings
 * calls `setLastUsedCollection` and `setTabPageIndex` pick the collection and the stored page that
 * the bar reads. `m_window` keeps the window alive for one case, and `cleanup` drops it before it
 * finishes the sandbox.
 */
#include "CollectionFileBuilder.h"
#include "FixedSizes.h"
#include "FixtureFiles.h"
#include "FocusMarkProbe.h"
#include "ShownToolTip.h"
#include "SuiteSandbox.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "widgets/TabBarWidget.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using Velmar::TabBarWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace Settings = Velmar::Settings;

// Lets `Qt::MouseButton` be a column of `clickSelects_data` and be read back by `QFETCH`.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// Fixed ids let the fixture and the Settings calls name the same collections from one case to the
// next.
const QUuid collectionA(QStringLiteral("{7ab0ba40-0000-4000-8000-0000000000aa}"));
const QUuid collectionB(QStringLiteral("{7ab0ba40-0000-4000-8000-0000000000bb}"));
// No collection with this id is ever written, so the bar cannot read settings or captions for it.
const QUuid unknownCollection(QStringLiteral("{7ab0ba40-0000-4000-8000-0000000000ff}"));

// The bar's place in the main widget: right of the collection selector.
const QSize barSize(Velmar::mainWidgetFixedSize.width() - Velmar::collectionSelectFixedSize.width(),
                    Velmar::collectionSelectFixedSize.height());

// The background tile: its first column red, the rest green, so that the
// tiling shows at every multiple of its width.
const int tileWidth = 40;
// Pure red in the tile's first column; none of its channels passes `isDarkCaption` or
// `isGreyCaption`, so tile pixels never count as caption.
const QColor tileEdge(200, 0, 0);
// The tile's body colour; its green of 120 keeps it out of both caption tests.
const QColor tileBody(40, 120, 40);
// Expected exactly, with tolerance 0, for the bar's left line and every tab separator; its
// channels of 188 are above the grey-caption range.
const QColor lineGrey(188, 188, 188);

// What a case changes in collection A.
struct FixtureOptions
{
    // Each flag writes a "has.…page" setting of 1 for collection A; false writes nothing for that
    // page.
    bool products = true;
    bool trendset = true;
    bool textures = true;
    // "tab.bar.page" entries, none when empty; by default every page in
    // bit order.
    QVariantList order {QStringLiteral("PageOfProducts"), QStringLiteral("PageOfColorTrendset"),
                        QStringLiteral("PageOfTextures")};
    // Written as A's colour-schemes caption; the empty and very long values exercise tab widths
    // and cutting.
    QString schemesCaption = QStringLiteral("Schemes");
};

// A 40 by 30 ARGB image, stored as the theme's bar background; `constructorState` checks its size
// and its red pixel at (0, 0).
QImage backgroundTile()
{
    QImage image(tileWidth, 30, QImage::Format_ARGB32);
    image.fill(tileBody);
    for (int y = 0; y < image.height(); ++y)
        image.setPixelColor(0, y, tileEdge);
    return image;
}

// The colour expected at bar column x, assuming tiles start at x 0: x 80 gives the red edge, x 81
// the green body.
QColor tileColorAt(int x)
{
    return x % tileWidth == 0 ? tileEdge : tileBody;
}

// White at alpha 178 over the colour.
QColor lightened(const QColor &color)
{
    // Blends one channel with white at alpha 178, rounding to nearest: green 120 gives (9240 +
    // 45390 + 127) / 255 = 214, so the body becomes (190, 214, 190) and the edge (238, 178, 178).
    auto mix = [](int channel) { return (channel * (255 - 178) + 255 * 178 + 127) / 255; };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

// Compares red, green and blue only, each within the tolerance; alpha is ignored.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString describeColor(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Returns an empty string on a match, otherwise a readable message, so callers can test
// `isEmpty()` and pass the text to `QVERIFY2`.
QString pixelMismatch(const QImage &image, const QPoint &point, const QColor &expected, int tolerance,
                      const QString &what)
{
    const QColor actual = image.pixelColor(point);
    if (near(actual, expected, tolerance))
        return QString();
    return QStringLiteral("%1 at (%2, %3): %4, expected %5")
        .arg(what)
        .arg(point.x())
        .arg(point.y())
        .arg(describeColor(actual), describeColor(expected));
}

// Dark caption text: every channel at most 80.
bool isDarkCaption(const QColor &c)
{
    return c.red() <= 80 && c.green() <= 80 && c.blue() <= 80;
}

// Grey caption text: red between 110 and 145, with green and blue each within 12 of red;
// antialiased edges outside this range are not counted.
bool isGreyCaption(const QColor &c)
{
    return c.red() >= 110 && c.red() <= 145 && qAbs(c.red() - c.green()) <= 12 && qAbs(c.red() - c.blue()) <= 12;
}

// The bounding box of the pixels of the rectangle that pass the test.
QRect pixelsWhere(const QImage &image, const QRect &rect, bool (*test)(const QColor &))
{
    // A null rectangle; `|=` with a null rectangle yields the other one, so the box grows from the
    // first hit and stays null when nothing matches.
    QRect box;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A move without a pressed button, as mouse tracking delivers it.
void hover(QWidget *widget, const QPoint &pos)
{
    // Sent synchronously with `sendEvent`, so the cursor and tooltip have already been updated
    // when `hover` returns.
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QList<int> toList(const QVector<int> &pages)
{
    // Converts to `QList` so that `QCOMPARE` can take brace-initialised expected lists.
    return QList<int>(pages.begin(), pages.end());
}

} // namespace

// The protected sandbox base supplies `startSandbox`, `finishSandbox` and `m_folder`, where the
// fixture file is written.
class TestTabBarWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    // Runs before every row of every test function, so each row gets a fresh sandbox.
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void constructorState();
    void shownPages_data();
    void shownPages();
    void shownPagesRule_data();
    void shownPagesRule();
    void followsCollection();

    void tabGeometry_data();
    void tabGeometry();
    void longCaptionsKeepEveryTab_data();
    void longCaptionsKeepEveryTab();
    void paintsBackgroundAndLines();
    void paintsSelectedTabAndCaptions_data();
    void paintsSelectedTabAndCaptions();

    void clickSelects_data();
    void clickSelects();
    void clicksThatDoNothing();
    void cursorOverTabs();

    void chords_data();
    void chords();
    void chordsOfAHiddenBar();

    void keys_data();
    void keys();
    void adjacentTab_data();
    void adjacentTab();
    void accessibleTabs();

private:
    // With default options, collection A allows every page, orders them all in bit order, and
    // captions colour schemes "Schemes".
    bool writeFixture(const FixtureOptions &options = FixtureOptions());
    // A bar of its main-widget size in a shown, active window, painted once.
    TabBarWidget *newShownBar();

    // Owns the window, and through Qt parenting the bar; replaced by each `newShownBar` call and
    // reset in `cleanup`.
    std::unique_ptr<QWidget> m_window;
};

void TestTabBarWidget::init()
{
    // A failure here fails the case before its body runs.
    QVERIFY(startSandbox());
}

void TestTabBarWidget::cleanup()
{
    // Destroys the window and its bar before the sandbox is finished.
    m_window.reset();
    finishSandbox();
}

bool TestTabBarWidget::writeFixture(const FixtureOptions &options)
{
    // Writes into the sandbox folder that `startSandbox` created for this case.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    // Collection 0 carries what both collections share: the font faces, the background tile and a
    // global textures flag.
    file.addGlobalCollection();
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    file.addThemeImage(0, QStringLiteral("image.widget.bar.background"), backgroundTile());
    file.addSetting(0, QStringLiteral("has.textures.page"), 1);

    file.addCollection(1, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(1);
    // Collection A's page flags follow the options; the colour-schemes page has no flag here.
    if (options.products)
        file.addSetting(1, QStringLiteral("has.product.groups.page"), 1);
    if (options.trendset)
        file.addSetting(1, QStringLiteral("has.color.trendset.page"), 1);
    if (options.textures)
        file.addSetting(1, QStringLiteral("has.textures.page"), 1);
    // An empty order writes no "tab.bar.page" list at all, rather than an empty one.
    if (!options.order.isEmpty())
        file.addSettingList(1, QStringLiteral("tab.bar.page"), options.order);
    // Captions for all four pages are written for A; B below lacks the products and trendset
    // captions.
    file.addLocale(1, QStringLiteral("tab.bar.color.schemes.caption"), options.schemesCaption);
    file.addLocale(1, QStringLiteral("tab.bar.products.caption"), QStringLiteral("Products"));
    file.addLocale(1, QStringLiteral("tab.bar.color.trendset.caption"), QStringLiteral("Trends"));
    file.addLocale(1, QStringLiteral("tab.bar.textures.caption"), QStringLiteral("Textures"));

    // B: colour schemes and textures, captions of its own.
    file.addCollection(2, collectionB, QStringLiteral("B"), 2);
    file.enableCollection(2);
    file.addSetting(2, QStringLiteral("has.textures.page"), 1);
    file.addSettingList(2, QStringLiteral("tab.bar.page"), {QStringLiteral("PageOfTextures")});
    file.addLocale(2, QStringLiteral("tab.bar.color.schemes.caption"), QStringLiteral("Farbschemata"));
    file.addLocale(2, QStringLiteral("tab.bar.textures.caption"), QStringLiteral("Texturen"));
    // Returns false when the file could not be completed, so the caller's `QVERIFY` fails the
    // case.
    if (!finishFixture(file))
        return false;
    // The bar reads the last used collection when it is built, so every fixture starts on
    // collection A.
    Settings::setLastUsedCollection(collectionA);
    return true;
}

TabBarWidget *TestTabBarWidget::newShownBar()
{
    // A fresh top-level window each time; the previous one and its bar are destroyed.
    m_window = std::make_unique<QWidget>();
    // The window is 40 pixels taller than the bar, leaving room below it.
    m_window->resize(barSize + QSize(0, 40));
    auto *bar = new TabBarWidget(m_window.get());
    // Placed at the origin so that bar and window coordinates agree.
    bar->setGeometry(QRect(QPoint(0, 0), barSize));
    m_window->show();
    m_window->activateWindow();
    // A window that never becomes active only warns; `chords` checks the active window itself,
    // since window shortcuts need it.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("window not active");
    // Forces one paint, which is when tab rectangles are computed; before it they are null, as
    // `constructorState` shows.
    bar->grab();
    return bar;
}

// Indexes count from `methodOffset`, so only methods that TabBarWidget itself declares are listed.
void TestTabBarWidget::metaObject_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("parameterName");
    QTest::addColumn<int>("methodType");
    QTest::addColumn<int>("access");

    // Index 0 is the public signal and index 1 the public collection slot.
    QTest::newRow("signal") << 0 << QByteArray("tabPageSelected(TabBarPage)") << QByteArray("newPage")
                            << int(QMetaMethod::Signal) << int(QMetaMethod::Public);
    QTest::newRow("collection") << 1 << QByteArray("selectedCollectionChanged(QUuid)") << QByteArray("collectionId")
                                << int(QMetaMethod::Slot) << int(QMetaMethod::Public);
    // Rows for the four protected slots at indexes 2 to 5; for n = 1 the row expects index 2 and
    // "switchToTab1()".
    for (int n = 1; n <= 4; ++n) {
        QTest::addRow("tab %d", n) << 1 + n << QByteArray("switchToTab") + QByteArray::number(n) + "()"
                                   << QByteArray() << int(QMetaMethod::Slot) << int(QMetaMethod::Protected);
    }
}

void TestTabBarWidget::metaObject()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, parameterName);
    QFETCH(int, methodType);
    QFETCH(int, access);

    const QMetaObject &meta = TabBarWidget::staticMetaObject;
    // Exactly six methods of TabBarWidget's own, so an added signal or slot shifts the indexes and
    // fails this check.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 6);
    const QMetaMethod method = meta.method(meta.methodOffset() + index);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(method.parameterNames(),
             parameterName.isEmpty() ? QList<QByteArray>() : QList<QByteArray> {parameterName});
    QCOMPARE(int(method.methodType()), methodType);
    QCOMPARE(int(method.access()), access);
}

void TestTabBarWidget::constructorState()
{
    QVERIFY(writeFixture());
    // Built without a parent window and never shown or painted.
    TabBarWidget bar;
    QCOMPARE(bar.focusPolicy(), Qt::StrongFocus);
    QVERIFY2(bar.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    // The bar's font is expected to equal what `regularFont(3)` returns.
    QCOMPARE(bar.font(), Velmar::regularFont(3));
    QCOMPARE(bar.background().size(), QSize(tileWidth, 30));
    QCOMPARE(bar.background().pixelColor(0, 0).rgb(), tileEdge.rgb());

    const QStringList captions {QStringLiteral("Schemes"), QStringLiteral("Products"), QStringLiteral("Trends"),
                                QStringLiteral("Textures")};
    const int pages[] = {Velmar::PageOfColorSchemes, Velmar::PageOfProducts, Velmar::PageOfColorTrendset,
                         Velmar::PageOfTextures};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(bar.tab(pages[i]).caption, captions.at(i));
        // No tab has a rectangle until the bar has been painted.
        QVERIFY2(bar.tab(pages[i]).rect.isNull(), "a tab has a rectangle before any paint");
    }

    const QList<QAction *> actions = bar.actions();
    // One action per possible tab, all four parented to the bar.
    QCOMPARE(actions.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(actions.at(i)->parent(), &bar);
        // Action i has the chord Ctrl+T followed by Ctrl+(i + 1); with Qt::WindowShortcut it fires
        // anywhere in the bar's active window.
        QCOMPARE(actions.at(i)->shortcut(), QKeySequence(QStringLiteral("Ctrl+T, Ctrl+%1").arg(i + 1)));
        QCOMPARE(actions.at(i)->shortcutContext(), Qt::WindowShortcut);
    }
}

void TestTabBarWidget::shownPages_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<bool>("trendset");
    QTest::addColumn<bool>("textures");
    QTest::addColumn<QVariantList>("order");
    // Expected lists hold page values; the order rows show colour schemes as 1, products 2,
    // trendset 4 and textures 8.
    QTest::addColumn<QList<int>>("expected");

    const QString schemes = QStringLiteral("PageOfColorSchemes");
    const QString products = QStringLiteral("PageOfProducts");
    const QString trendset = QStringLiteral("PageOfColorTrendset");
    const QString textures = QStringLiteral("PageOfTextures");

    // Without an order the settings list the colour-schemes page alone.
    QTest::newRow("no order") << true << true << true << QVariantList() << QList<int> {1};
    // Colour schemes leads, then the ordered pages in the given order.
    QTest::newRow("order given") << true << true << true << QVariantList {textures, products, trendset}
                                 << QList<int> {1, 8, 2, 4};
    // Colour schemes named in the order is not shown a second time, and still comes first.
    QTest::newRow("schemes always first") << true << false << false << QVariantList {products, schemes}
                                          << QList<int> {1, 2};
    // An ordered page that its flag does not allow is dropped.
    QTest::newRow("ordered page not allowed") << false << false << false << QVariantList {trendset}
                                              << QList<int> {1};
    // Allowed pages missing from the order are not shown.
    QTest::newRow("allowed page not ordered") << true << true << true << QVariantList {textures}
                                              << QList<int> {1, 8};
    // Leading and trailing spaces and the letter case of a name are ignored.
    QTest::newRow("names trimmed, any case") << true << true << true
                                             << QVariantList {QStringLiteral(" pageoftextures ")} << QList<int> {1, 8};
    // An integer entry, rather than a name, yields every allowed page in bit order: trendset is
    // not allowed here, so it is left out.
    QTest::newRow("number entry: every page") << true << false << true << QVariantList {4} << QList<int> {1, 2, 8};
    // Settings that name no page leave no tab behind.
    QTest::newRow("unknown name") << true << true << true << QVariantList {QStringLiteral("PageOfGlitter"), products}
                                  << QList<int> {1, 2};
    // A string number that is not one page bit names nothing.
    QTest::newRow("combined bits") << true << true << true << QVariantList {QStringLiteral("3"), products}
                                   << QList<int> {1, 2};
    QTest::newRow("unknown bit") << true << true << true << QVariantList {QStringLiteral("16"), QStringLiteral("-1")}
                                 << QList<int> {1};
    // A repeated page is shown once, at its first place.
    QTest::newRow("repeated page") << true << true << true << QVariantList {products, trendset, products}
                                   << QList<int> {1, 2, 4};
}

// The pages shown for the collection's settings.
void TestTabBarWidget::shownPages()
{
    QFETCH(bool, products);
    QFETCH(bool, trendset);
    QFETCH(bool, textures);
    QFETCH(QVariantList, order);
    QFETCH(QList<int>, expected);

    FixtureOptions options;
    options.products = products;
    options.trendset = trendset;
    options.textures = textures;
    options.order = order;
    QVERIFY(writeFixture(options));
    TabBarWidget *bar = newShownBar();
    // `pages()` lists the shown pages in tab order.
    QCOMPARE(toList(bar->pages()), expected);
    // Every shown tab is painted and can be hit.
    for (int page : expected)
        QVERIFY2(!bar->tab(page).rect.isEmpty(), qPrintable(QStringLiteral("page %1 not painted").arg(page)));
}

void TestTabBarWidget::shownPagesRule_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("available");
    QTest::addColumn<QList<int>>("expected");

    // Called directly with an available-page mask; 15 allows all four pages.
    QTest::newRow("empty order: bit order") << QList<int>() << 15 << QList<int> {1, 2, 4, 8};
    // With nothing available even colour schemes is left out, so forcing that page in comes from
    // the settings path, not from this function.
    QTest::newRow("empty order, nothing allowed") << QList<int>() << 0 << QList<int>();
    // A zero entry never yields a tab, and page 1 is dropped when the mask does not allow it.
    QTest::newRow("zero never shows") << QList<int> {0, 1} << 0 << QList<int>();
    // A zero in the middle is skipped and the order around it is kept.
    QTest::newRow("zero with pages") << QList<int> {1, 0, 2} << 3 << QList<int> {1, 2};
}

// Orders that the settings never give: the bar stays sane anyway.
void TestTabBarWidget::shownPagesRule()
{
    QFETCH(QList<int>, order);
    QFETCH(int, available);
    QFETCH(QList<int>, expected);

    // Converts the row's `QList` to the `QVector` that the static function takes.
    QCOMPARE(toList(TabBarWidget::shownPages(QVector<int>(order.begin(), order.end()), available)), expected);
}

// A collection change brings the new pages and captions and forgets the
// tab rectangles until the next paint.
void TestTabBarWidget::followsCollection()
{
    QVERIFY(writeFixture());
    TabBarWidget *bar = newShownBar();
    // Taken while A's tabs are painted, to show below that the old position no longer hits a tab.
    const QPoint firstTab = bar->tab(Velmar::PageOfColorSchemes).rect.center();
    QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);

    // Settings switches to B before the slot is called, as it would when the collection selector
    // changes.
    Settings::setLastUsedCollection(collectionB);
    bar->selectedCollectionChanged(collectionB);
    QCOMPARE(toList(bar->pages()), (QList<int> {1, 8}));
    QCOMPARE(bar->tab(Velmar::PageOfColorSchemes).caption, QStringLiteral("Farbschemata"));
    QCOMPARE(bar->tab(Velmar::PageOfTextures).caption, QStringLiteral("Texturen"));
    // A missing text shows its key.
    QCOMPARE(bar->tab(Velmar::PageOfProducts).caption, QStringLiteral("tab.bar.products.caption"));
    // The change clears the rectangles until the next paint.
    QVERIFY2(bar->tab(Velmar::PageOfColorSchemes).rect.isNull(), "tab rectangle kept over a collection change");

    // With no rectangles, a click where A's first tab was selects nothing.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, firstTab);
    QCOMPARE(selected.count(), 0);

    // A paint recomputes rectangles for B's tabs, so clicks hit again.
    bar->grab();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tab(Velmar::PageOfTextures).rect.center());
    QCOMPARE(selected.count(), 1);
    // The signal's argument is the page value of the clicked tab.
    QCOMPARE(int(selected.first().first().value<Velmar::TabBarPage>()), int(Velmar::PageOfTextures));

    // A collection that cannot be read: the colour-schemes tab alone.
    Settings::setLastUsedCollection(unknownCollection);
    bar->selectedCollectionChanged(unknownCollection);
    QCOMPARE(toList(bar->pages()), QList<int> {1});
    // An unreadable collection leaves even this caption showing its key, but the tab is still
    // painted.
    QCOMPARE(bar->tab(Velmar::PageOfColorSchemes).caption, QStringLiteral("tab.bar.color.schemes.caption"));
    bar->grab();
    QVERIFY(!bar->tab(Velmar::PageOfColorSchemes).rect.isEmpty());
}

void TestTabBarWidget::tabGeometry_data()
{
    QTest::addColumn<QString>("schemesCaption");

    QTest::newRow("captions") << "Schemes";
    // An empty caption gives a tab of the bare 32 pixel margins.
    QTest::newRow("empty caption") << "";
}

// Tabs from x 1, each caption width + 32 wide, over the bar's height.
void TestTabBarWidget::tabGeometry()
{
    QFETCH(QString, schemesCaption);

    FixtureOptions options;
    options.schemesCaption = schemesCaption;
    QVERIFY(writeFixture(options));
    TabBarWidget *bar = newShownBar();

    const QFontMetrics metrics(Velmar::regularFont(3));
    // Column 0 holds the bar's left line, so the first tab starts at x 1.
    int left = 1;
    for (int page : bar->pages()) {
        const QString caption = bar->tab(page).caption;
        // Each tab is its caption's single-line width plus 16 pixels on each side, tiled left to
        // right at the bar's full height.
        const int width = metrics.size(Qt::TextSingleLine, caption).width() + 32;
        QCOMPARE(bar->tab(page).rect, QRect(left, 0, width, barSize.height()));
        left += width;
    }
    if (schemesCaption.isEmpty())
        QCOMPARE(bar->tab(Velmar::PageOfColorSchemes).rect.width(), 32);
    // Widths 0 and 10 at height 30 give tabs from x 1 of width 32, then from x 33 of width 42.
    QCOMPARE(TabBarWidget::tabRectsFor({0, 10}, 30), (QVector<QRect> {QRect(1, 0, 32, 30), QRect(33, 0, 42, 30)}));
}

void TestTabBarWidget::longCaptionsKeepEveryTab_data()
{
    QTest::addColumn<QString>("schemesCaption");
    QTest::addColumn<bool>("cut");

    QTest::newRow("captions that fit") << "Schemes" << false;
    // A caption far wider than the bar, to force cutting.
    QTest::newRow("one caption wider than the bar")
        << "Colour schemes for every room of the house, from the hall and the stairs up to the attic and "
           "down again to the cellar, the garden shed and the garage"
        << true;
}

// Every tab stays on the bar and can be clicked: a caption too long for
// its share is cut with an ellipsis, its whole text in the tab's tooltip.
void TestTabBarWidget::longCaptionsKeepEveryTab()
{
    QFETCH(QString, schemesCaption);
    QFETCH(bool, cut);

    FixtureOptions options;
    options.schemesCaption = schemesCaption;
    QVERIFY(writeFixture(options));
    TabBarWidget *bar = newShownBar();
    // All four pages must stay shown, however long a caption is.
    QCOMPARE(bar->pages().size(), 4);

    const QFontMetrics metrics(bar->font());
    for (int page : bar->pages()) {
        const TabBarWidget::TabInfo tab = bar->tab(page);
        // Each tab ends inside the bar and keeps at least its 32 pixel margins.
        QVERIFY2(tab.rect.right() < barSize.width() && tab.rect.width() >= 32,
                 qPrintable(QStringLiteral("tab %1 at %2..%3, the bar ends at %4")
                                .arg(page).arg(tab.rect.left()).arg(tab.rect.right()).arg(barSize.width() - 1)));
        // Each tab is reached by a click.
        QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);
        QTest::mouseClick(bar, Qt::LeftButton, {}, tab.rect.center());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().value<Velmar::TabBarPage>(), Velmar::TabBarPage(page));
    }

    const TabBarWidget::TabInfo schemes = bar->tab(Velmar::PageOfColorSchemes);
    // The caption is cut exactly when its full width exceeds the tab's width minus the margins.
    const bool wider = metrics.size(Qt::TextSingleLine, schemesCaption).width() > schemes.rect.width() - 32;
    QCOMPARE(wider, cut);
    // Every caption, cut or whole, keeps off its tab's 16 pixel margins.
    const QImage image = bar->grab().toImage();
    for (int page : bar->pages()) {
        const QRect tab = bar->tab(page).rect;
        // Leaves out the top and bottom rows, the left column and the two right columns, so
        // separators and edges are not taken as caption.
        const QRect inner = tab.adjusted(1, 1, -2, -1);
        const QRect caption = pixelsWhere(image, inner, isGreyCaption) | pixelsWhere(image, inner, isDarkCaption);
        // Allowing 15 rather than 16 pixels on each side gives one pixel of slack for
        // antialiasing.
        QVERIFY2(!caption.isEmpty() && tab.adjusted(15, 0, -15, 0).contains(caption),
                 qPrintable(QStringLiteral("caption of tab %1 drawn over %2..%3 in the tab %4..%5")
                                .arg(page)
                                .arg(caption.left())
                                .arg(caption.right())
                                .arg(tab.left())
                                .arg(tab.right())));
    }
    // Hovering the colour-schemes tab shows the whole caption as a tooltip only when it was cut;
    // otherwise there is no tooltip.
    hover(bar, schemes.rect.center());
    QCOMPARE(Velmar::Testing::shownText(bar->toolTip()), cut ? schemesCaption : QString());
}

void TestTabBarWidget::paintsBackgroundAndLines()
{
    QVERIFY(writeFixture());
    TabBarWidget *bar = newShownBar();
    const QImage image = bar->grab().toImage();
    // Rows checked: top, middle and bottom.
    const int middle = barSize.height() / 2;

    // The left line fills column 0 over the bar's height.
    for (int y : {0, middle, barSize.height() - 1}) {
        const QString mismatch = pixelMismatch(image, QPoint(0, y), lineGrey, 0, QStringLiteral("left line"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    for (int page : bar->pages()) {
        const QRect tab = bar->tab(page).rect;
        // Every tab's separator is its own rightmost column, including the last tab's.
        for (int y : {0, middle, barSize.height() - 1}) {
            const QString mismatch =
                pixelMismatch(image, QPoint(tab.right(), y), lineGrey, 0, QStringLiteral("separator"));
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }
    // Right of the last tab the tiles repeat up to the bar's end.
    const int lastRight = bar->tab(bar->pages().last()).rect.right();
    int tiles = 0;
    // Past the last tab, every pixel of the middle row matches the tile pattern aligned to bar x
    // 0.
    for (int x = lastRight + 1; x < barSize.width(); ++x) {
        const QString mismatch = pixelMismatch(image, QPoint(x, middle), tileColorAt(x), 0, QStringLiteral("tile"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Counts tile edges seen; at least two show repetition rather than one stretched tile.
        tiles += x % tileWidth == 0;
    }
    QVERIFY2(tiles >= 2, "too few tile edges to see the tiling");
}

void TestTabBarWidget::paintsSelectedTabAndCaptions_data()
{
    QTest::addColumn<int>("stored");

    QTest::newRow("first tab") << int(Velmar::PageOfColorSchemes);
    QTest::newRow("last tab") << int(Velmar::PageOfTextures);
    // Zero stores no page, so no tab is current and every tab is painted as unselected.
    QTest::newRow("none stored") << 0;
}

// The stored page's tab is lightened and captioned dark; the others show
// the background and a grey caption, centred.
void TestTabBarWidget::paintsSelectedTabAndCaptions()
{
    QFETCH(int, stored);

    QVERIFY(writeFixture());
    // Stored before the bar is built and painted.
    Settings::setTabPageIndex(collectionA, stored);
    TabBarWidget *bar = newShownBar();
    const QImage image = bar->grab().toImage();

    for (int page : bar->pages()) {
        const QRect tab = bar->tab(page).rect;
        const bool current = page == stored;
        // Above the caption, away from the separators and the tile edges.
        QPoint probe(tab.left() + 3, 2);
        // A probe on a tile edge column moves one pixel right: a tab at x 37 probes x 40, an edge,
        // and so x 41.
        if (probe.x() % tileWidth == 0)
            probe.rx() += 1;
        const QColor background = tileColorAt(probe.x());
        // The current tab shows the lightened tile, the others the plain tile; a tolerance of 2
        // absorbs rounding in the blend.
        QString mismatch = pixelMismatch(image, probe, current ? lightened(background) : background, 2,
                                         QStringLiteral("tab %1").arg(page));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        const QRect inner = tab.adjusted(1, 1, -2, -1);
        const QRect dark = pixelsWhere(image, inner, isDarkCaption);
        const QRect grey = pixelsWhere(image, inner, isGreyCaption);
        const QRect caption = current ? dark : grey;
        QVERIFY2(!caption.isEmpty(), qPrintable(QStringLiteral("no caption on tab %1").arg(page)));
        // An unselected tab must have no dark text at all, not merely some grey text.
        if (!current)
            QVERIFY2(dark.isEmpty(), qPrintable(QStringLiteral("dark caption on tab %1").arg(page)));
        // The separator column is left out, so that the caption is centred on the tab's face.
        const QRect textRect = tab.adjusted(0, 0, -1, 0);
        QVERIFY2(qAbs(caption.center().x() - textRect.center().x()) <= 3
                     && qAbs(caption.center().y() - textRect.center().y()) <= 4,
                 qPrintable(QStringLiteral("caption of tab %1 not centred: %2, %3 in %4, %5")
                                .arg(page)
                                .arg(caption.center().x())
                                .arg(caption.center().y())
                                .arg(textRect.center().x())
                                .arg(textRect.center().y())));
    }
}

void TestTabBarWidget::clickSelects_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("offset"); // from the tab's top-left corner; (-1, -1) its bottom-right

    QTest::newRow("first tab") << 0 << Qt::LeftButton << QPoint(5, 5);
    // The order puts textures at index 1 and the stored page is textures, so this clicks the
    // current tab and still expects the signal.
    QTest::newRow("current tab again") << 1 << Qt::LeftButton << QPoint(5, 5);
    // The right button selects as the left one does.
    QTest::newRow("last tab, right button") << 3 << Qt::RightButton << QPoint(5, 5);
    QTest::newRow("top-left corner") << 2 << Qt::LeftButton << QPoint(0, 0);
    // The separator column and the bottom row still belong to the tab.
    QTest::newRow("on the separator") << 2 << Qt::LeftButton << QPoint(-1, -1);
}

void TestTabBarWidget::clickSelects()
{
    QFETCH(int, tab);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, offset);

    FixtureOptions options;
    options.order = {QStringLiteral("PageOfTextures"), QStringLiteral("PageOfProducts"),
                     QStringLiteral("PageOfColorTrendset")};
    QVERIFY(writeFixture(options));
    Settings::setTabPageIndex(collectionA, Velmar::PageOfTextures);
    TabBarWidget *bar = newShownBar();
    QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);

    const int page = bar->pages().at(tab);
    const QRect rect = bar->tab(page).rect;
    // The offset (-1, -1) stands for the tab's bottom-right pixel.
    const QPoint pos = offset == QPoint(-1, -1) ? rect.bottomRight() : rect.topLeft() + offset;
    QTest::mouseClick(bar, button, Qt::NoModifier, pos);

    QCOMPARE(selected.count(), 1);
    QCOMPARE(int(selected.first().first().value<Velmar::TabBarPage>()), page);
}

void TestTabBarWidget::clicksThatDoNothing()
{
    QVERIFY(writeFixture());
    TabBarWidget *bar = newShownBar();
    QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);

    const int lastRight = bar->tab(bar->pages().last()).rect.right();
    // The first column past the last tab, the column near the bar's end, and the left line on
    // column 0 are all outside every tab.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(lastRight + 1, 10));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(barSize.width() - 2, 10));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(0, 10));
    QCOMPARE(selected.count(), 0);
}

void TestTabBarWidget::cursorOverTabs()
{
    QVERIFY(writeFixture());
    TabBarWidget *bar = newShownBar();
    const QRect second = bar->tab(bar->pages().at(1)).rect;
    const int lastRight = bar->tab(bar->pages().last()).rect.right();

    hover(bar, second.center());
    // Over a tab the cursor is a pointing hand; beyond the tabs and on the left line it is the
    // arrow.
    QCOMPARE(bar->cursor().shape(), Qt::PointingHandCursor);
    hover(bar, QPoint(lastRight + 20, 10));
    QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
    // A tab's top-left pixel counts as inside it.
    hover(bar, second.topLeft());
    QCOMPARE(bar->cursor().shape(), Qt::PointingHandCursor);
    hover(bar, QPoint(0, 10));
    QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
}

void TestTabBarWidget::chords_data()
{
    QTest::addColumn<QVariantList>("order");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("expected"); // 0: nothing

    const QVariantList two {QStringLiteral("PageOfTextures")};
    const QVariantList three {QStringLiteral("PageOfTextures"), QStringLiteral("PageOfProducts")};
    const QVariantList four {QStringLiteral("PageOfTextures"), QStringLiteral("PageOfProducts"),
                             QStringLiteral("PageOfColorTrendset")};

    // Order "two" shows pages {1, 8}, so Ctrl+2 picks textures (8).
    QTest::newRow("second of two") << two << 1 << "Ctrl+T, Ctrl+2" << 8;
    // Only two tabs are shown, so Ctrl+3 has no tab and emits nothing.
    QTest::newRow("third of two") << two << 1 << "Ctrl+T, Ctrl+3" << 0;
    QTest::newRow("third of three") << three << 1 << "Ctrl+T, Ctrl+3" << 2;
    QTest::newRow("fourth of four") << four << 1 << "Ctrl+T, Ctrl+4" << 4;
    // Ctrl+1 picks colour schemes while textures is current.
    QTest::newRow("first when another is current") << four << 8 << "Ctrl+T, Ctrl+1" << 1;
    // With {1, 8, 2} and textures stored, Ctrl+2 names the current tab and emits nothing.
    QTest::newRow("current tab") << three << 8 << "Ctrl+T, Ctrl+2" << 0;
    // Nothing stored: no tab is current, so even the first tab is emitted.
    QTest::newRow("nothing stored") << two << 0 << "Ctrl+T, Ctrl+1" << 1;
    // Either half of the chord alone, or a second step without Ctrl, selects nothing.
    QTest::newRow("second step alone") << four << 1 << "Ctrl+2" << 0;
    QTest::newRow("first step alone") << four << 1 << "Ctrl+T" << 0;
    QTest::newRow("digit without Ctrl") << four << 1 << "Ctrl+T, 2" << 0;
}

// Ctrl+T, then Ctrl+1 .. Ctrl+4 choose the first four shown tabs, unless
// the tab is current or there is no such tab.
void TestTabBarWidget::chords()
{
    QFETCH(QVariantList, order);
    QFETCH(int, stored);
    QFETCH(QString, keys);
    QFETCH(int, expected);

    FixtureOptions options;
    options.order = order;
    QVERIFY(writeFixture(options));
    Settings::setTabPageIndex(collectionA, stored);
    TabBarWidget *bar = newShownBar();
    // Window shortcuts only fire in the active window, so the case stops here if the wait in
    // `newShownBar` failed.
    QVERIFY(QApplication::activeWindow() == m_window.get());
    QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);

    // Sent to the window, not to the bar, as a user would type it anywhere in the window.
    QTest::keySequence(m_window.get(), QKeySequence(keys));
    // The shortcut map is the application's: leave no half-typed chord
    // behind for the next case.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);

    // An expected value of 0 means no signal; otherwise exactly one, carrying that page.
    QCOMPARE(selected.count(), expected == 0 ? 0 : 1);
    if (expected != 0)
        QCOMPARE(int(selected.first().first().value<Velmar::TabBarPage>()), expected);
}

// A hidden bar answers neither its chords nor a direct call of the slots.
void TestTabBarWidget::chordsOfAHiddenBar()
{
    FixtureOptions options;
    // Shows pages {1, 8, 2, 4}: Ctrl+2 is textures and `switchToTab3` is products.
    options.order = {QStringLiteral("PageOfTextures"), QStringLiteral("PageOfProducts"),
                     QStringLiteral("PageOfColorTrendset")};
    QVERIFY(writeFixture(options));
    Settings::setTabPageIndex(collectionA, Velmar::PageOfColorSchemes);
    TabBarWidget *bar = newShownBar();
    QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);

    QTest::keySequence(m_window.get(), QKeySequence(QStringLiteral("Ctrl+T, Ctrl+2")));
    // While shown, the chord works.
    QCOMPARE(selected.count(), 1);

    bar->hide();
    QTest::keySequence(m_window.get(), QKeySequence(QStringLiteral("Ctrl+T, Ctrl+2")));
    // `invokeMethod` returns true because the slot exists and is called, yet the hidden bar emits
    // nothing.
    QVERIFY(QMetaObject::invokeMethod(bar, "switchToTab3"));
    QCOMPARE(selected.count(), 1);

    bar->show();
    // Once shown again, the direct call emits products, the third tab.
    QVERIFY(QMetaObject::invokeMethod(bar, "switchToTab3"));
    QCOMPARE(selected.count(), 2);
    QCOMPARE(int(selected.last().first().value<Velmar::TabBarPage>()), int(Velmar::PageOfProducts));
}

void TestTabBarWidget::keys_data()
{
    QTest::addColumn<int>("stored"); // index of the stored page, -1: none shown
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("chosen"); // index of the page chosen, -1: none

    QTest::newRow("starts at the shown page") << 1 << "" << 1 << -1;
    QTest::newRow("starts at the first without one") << -1 << "" << 0 << -1;
    QTest::newRow("right moves, nothing chosen") << 0 << "Right" << 1 << -1;
    QTest::newRow("right stops at the last") << 0 << "End Right" << 2 << -1;
    QTest::newRow("left stops at the first") << 2 << "Left Home Left" << 0 << -1;
    QTest::newRow("space chooses") << 0 << "Right Space" << 1 << 1;
    QTest::newRow("return chooses") << 0 << "End Return" << 2 << 2;
    QTest::newRow("keypad enter chooses") << 2 << "Left Enter" << 1 << 1;
    // As a click on it: the main widget ignores the page it shows.
    QTest::newRow("the shown tab again") << 1 << "Space" << 1 << 1;
    QTest::newRow("up and down are not the bar's") << 0 << "Down Up" << 0 << -1;
}

// Keys alone: the current tab moves and wears the focus mark, Space or
// Return choose it as a click does.
void TestTabBarWidget::keys()
{
    QFETCH(int, stored);
    QFETCH(QString, keys);
    QFETCH(int, current);
    QFETCH(int, chosen);

    FixtureOptions options;
    // Shows pages {1, 8, 2}; the rows' indexes refer to this list.
    options.order = {QStringLiteral("PageOfTextures"), QStringLiteral("PageOfProducts")};
    QVERIFY(writeFixture(options));
    TabBarWidget *bar = newShownBar();
    const QVector<int> pages = bar->pages();
    QCOMPARE(pages.size(), 3);
    // Index -1 stores 0, so no shown page is stored.
    Settings::setTabPageIndex(collectionA, stored < 0 ? 0 : pages.at(stored));
    // Tab-reason focus plus Qt::WA_KeyboardFocusChange on the window make the bar draw the focus
    // mark that `showsMarkLine` looks for.
    bar->setFocus(Qt::TabFocusReason);
    m_window->setAttribute(Qt::WA_KeyboardFocusChange);
    QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);

    // Key names are split on spaces and each is turned into its key code; an empty string sends no
    // keys.
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QTest::keyClick(bar, QKeySequence(key)[0].key());
    // `currentTab()` is an index into `pages()`, not a page value.
    QCOMPARE(bar->currentTab(), current);
    QCOMPARE(selected.count(), chosen < 0 ? 0 : 1);
    if (chosen >= 0)
        QCOMPARE(int(selected.first().first().value<Velmar::TabBarPage>()), pages.at(chosen));

    using Velmar::Testing::markLineOf;
    using Velmar::Testing::showsMarkLine;
    // Only the current tab shows the focus mark line.
    for (int i = 0; i < pages.size(); ++i) {
        const bool marked = showsMarkLine(bar, markLineOf(bar->tab(pages.at(i)).rect));
        QVERIFY2(marked == (i == current), qPrintable(QStringLiteral("tab %1 marked: %2").arg(i).arg(marked)));
    }
}

void TestTabBarWidget::adjacentTab_data()
{
    QTest::addColumn<int>("stored"); // index, -1: none shown
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("chosen");

    QTest::newRow("next") << 0 << 1 << 1;
    // Steps wrap around: forward from the last tab reaches the first, back from the first reaches
    // the last.
    QTest::newRow("next wraps") << 2 << 1 << 0;
    QTest::newRow("previous") << 2 << -1 << 1;
    QTest::newRow("previous wraps") << 0 << -1 << 2;
    // With no page stored, either step chooses the first tab.
    QTest::newRow("none shown: the first") << -1 << -1 << 0;
}

// Ctrl+Tab and Ctrl+Shift+Tab of the main widget come here.
void TestTabBarWidget::adjacentTab()
{
    QFETCH(int, stored);
    QFETCH(int, step);
    QFETCH(int, chosen);

    FixtureOptions options;
    options.order = {QStringLiteral("PageOfTextures"), QStringLiteral("PageOfProducts")};
    QVERIFY(writeFixture(options));
    TabBarWidget *bar = newShownBar();
    const QVector<int> pages = bar->pages();
    QCOMPARE(pages.size(), 3);
    Settings::setTabPageIndex(collectionA, stored < 0 ? 0 : pages.at(stored));
    QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);
    // One step both emits the chosen page and moves the current tab to it.
    bar->selectAdjacentTab(step);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(int(selected.first().first().value<Velmar::TabBarPage>()), pages.at(chosen));
    QCOMPARE(bar->currentTab(), chosen);

    bar->hide();
    // A hidden bar ignores the step, so the count stays at 1.
    bar->selectAdjacentTab(step);
    QCOMPARE(selected.count(), 1);
}

// What a screen reader finds: a page tab list, a tab per caption, the
// shown page selected, and each tab's press doing the click.
void TestTabBarWidget::accessibleTabs()
{
    QVERIFY(writeFixture());
    TabBarWidget *bar = newShownBar();
    const QVector<int> pages = bar->pages();
    // Stored after the bar was shown and painted; the accessible state is expected to report it as
    // selected all the same.
    Settings::setTabPageIndex(collectionA, pages.at(1));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(iface);
    // The bar is a page tab list named "Pages", with one child per shown tab in tab order.
    QCOMPARE(iface->role(), QAccessible::PageTabList);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Pages"));
    QCOMPARE(iface->childCount(), pages.size());
    QSignalSpy selected(bar, &TabBarWidget::tabPageSelected);
    for (int i = 0; i < pages.size(); ++i) {
        QAccessibleInterface *tab = iface->child(i);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), bar->tab(pages.at(i)).caption);
        QVERIFY(!tab->text(QAccessible::Name).isEmpty());
        QCOMPARE(bool(tab->state().selected), i == 1);
        // The accessible rectangle is the tab's rectangle moved into global coordinates.
        QCOMPARE(tab->rect(), QRect(bar->mapToGlobal(bar->tab(pages.at(i)).rect.topLeft()),
                                    bar->tab(pages.at(i)).rect.size()));
        // The press action emits the tab's page as a click would; the count grows by one per tab
        // because the spy is shared by the loop.
        tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(selected.count(), i + 1);
        QCOMPARE(int(selected.last().first().value<Velmar::TabBarPage>()), pages.at(i));
    }
}

// Generates `main`, which creates the application object and runs every private slot of the class.
QTEST_MAIN(TestTabBarWidget)
#include "tst_tabbarwidget.moc"
