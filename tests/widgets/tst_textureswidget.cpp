/*
 * Tests the textures pane: TexturesViewport's static tint rule, colour lookup and name rectangles,
 * its tile layout and painting, and TexturesWidget, the scroll area that wraps it. init starts a
 * fresh sandbox for each test. A test then calls writeFixture, which writes the collection
 * database and points Settings at collection A, page 1, row 1. Only after that does it build a
 * viewport or widget, because loadTextures and the tint read those settings. Pixels are checked
 * against values worked out from the tint rule and from the fixture's known colours.
 */
#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"
#include "widgets/DelvoCustomStyle.h"
#include "widgets/MainWidget.h"
#include "widgets/TexturesViewport.h"
#include "widgets/TexturesWidget.h"

#include "FocusMarkProbe.h"

#include <QAccessible>
#include <QApplication>

#include <QFontMetrics>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using Velmar::TexturesViewport;
using Velmar::TexturesWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::makePage;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

// Lets QImage::Format serve as a QTest data column in tintReadsEveryImageFormat_data.
Q_DECLARE_METATYPE(QImage::Format)

namespace {

const QUuid collectionA(QStringLiteral("{7e57c0de-0000-4000-8000-0000000000a1}"));
const QUuid collectionB(QStringLiteral("{7e57c0de-0000-4000-8000-0000000000b1}"));
// Row ids of collections A and B in the builder's tables; the global collection is addressed as 0
// in the addTheme, addSetting and addTexture calls below.
const qint64 idA = 1;
const qint64 idB = 2;
// The tint expected whenever no valid row is selected (see tintColor_data); also the tint colour
// in several formula rows.
const QColor red(255, 0, 0);
// paint fills with this before rendering, so any pixel the viewport leaves untouched reads back as
// exactly this colour; the tests rely on that for hidden tiles and for the gaps between names.
const QColor backgroundColor(10, 20, 30);
// At most 148 x 96 in the layout cases, so every tile is smaller than its texture image.
const QSize textureImageSize(200, 130); // larger than any tile

// A's page 1 maps five tiles, page 2 two, page 3 none; page 4 has no
// segment, so it is no valid page.
const QVector<QColor> page1Rows {QColor(200, 100, 50), QColor(10, 128, 250), QColor(255, 255, 255)};
// Names of page 1's five texture-map entries, in insertion order; tileLayout expects the tiles in
// the same reading order.
const QStringList page1Names {QStringLiteral("White"), QStringLiteral("Grey"), QStringLiteral("Other"),
                              QStringLiteral("Broken"), QStringLiteral("Over")};

// Default-constructed, it gives the standard fixture that most tests use.
struct FixtureOptions
{
    QString collectionTextureSize; // "texture.size" of A; none when empty
    QString globalTextureSize;     // of the global collection
    // A statement that finishFixtureWithChange applies before the fixture is finished;
    // pageWithoutTiles drops the TEXTURE_MAP table this way to make the texture-map query fail.
    QString change;                // for finishFixtureWithChange
    // writeFixture reads entries 0 to 4, so a replacement list needs at least five names.
    QStringList tileNames = page1Names; // the names of page 1's tiles
};

// A texture of one flat colour, so the centre of a painted tile shows the tint of one known source
// pixel.
QImage filledImage(const QColor &color, const QSize &size = textureImageSize)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A one-pixel texture, so that tintFormula compares the whole tinted output with a single expected
// colour.
QImage oneByOne(QRgb pixel)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    return image;
}

// The rule as it stands, one channel: for comparing whole images.
int tintChannel(int s, int t, double a)
{
    // Example from the worked-example row: s = 200, t = 255, a = 0.5 gives m = int(127.5 + 100) =
    // 227, and 200 * 227 = 45400 >> 8 = 177. With a in 0..1, m stays in 0..255, so the masks
    // change nothing there; the helper does no clamping, so callers pass alpha 0.3 only.
    const int m = int(t * a + s * (1.0 - a));
    return ((s * (m & 255)) >> 8) & 255;
}

// Used only in failure messages, so a mismatch prints all four channels.
QString describeColor(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// The tiles of the last layout in reading order.
QVector<QPair<QRect, DB::TextureMapEntry>> tilesInOrder(const TexturesViewport &viewport)
{
    // The map's iteration order is not reading order, so the pairs are copied out and then sorted.
    const auto map = viewport.tileMap();
    QVector<QPair<QRect, DB::TextureMapEntry>> tiles;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        tiles.append({it.key(), it.value()});
    // Sorts by top and then by left. Tiles on one line share a top edge, so index i of the result
    // is the i-th tile as read left to right, line by line.
    std::sort(tiles.begin(), tiles.end(), [](const auto &a, const auto &b) {
        return a.first.top() != b.first.top() ? a.first.top() < b.first.top() : a.first.left() < b.first.left();
    });
    return tiles;
}

// Looks up by the entry's name; returns a null QRect when no tile carries it, which
// paintsTintedTiles checks with isNull.
QRect tileNamed(const TexturesViewport &viewport, const QString &name)
{
    const auto map = viewport.tileMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().name() == name)
            return it.key();
    }
    return QRect();
}

// Counts pixels with HSL lightness above 200, clipped to the image. This detects light text
// against the dark fill colour (10, 20, 30); a rectangle that lies outside the image counts 0.
int brightPixels(const QImage &image, const QRect &rect)
{
    int bright = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            bright += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    }
    return bright;
}

// Height of the title line: the bold font of size class 4. Tiles start 8 px below it.
int titleHeight()
{
    return QFontMetrics(Velmar::boldFont(4)).height();
}

// Vertical distance from a tile's bottom row to the next line's top: one line of the italic
// size-class-2 name font plus 16 px.
int lineGap()
{
    return QFontMetrics(Velmar::italicFont(2)).height() + 16;
}

} // namespace

class TestTexturesWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructorState();

    void tintFormula_data();
    void tintFormula();
    void tintReadsEveryImageFormat_data();
    void tintReadsEveryImageFormat();
    void tintColor_data();
    void tintColor();

    void tileLayout_data();
    void tileLayout();
    void pageWithoutTiles_data();
    void pageWithoutTiles();

    void paintsTintedTiles();
    void namesStayUnderTheirTiles_data();
    void namesStayUnderTheirTiles();
    void slotsRefreshWhatChanged();
    void scrollBarOnlyWhenTheTilesScroll_data();
    void scrollBarOnlyWhenTheTilesScroll();
    void backgroundPiece_data();
    void backgroundPiece();

    void keys_data();
    void keys();
    void pagesScrollTheCurrentTileIntoView();
    void focusMarkOnTheCurrentTile();
    void accessibleTiles();

private:
    // Writes the database for the current sandbox and selects A, page 1, row 1; returns false when
    // the builder or the change reports an error.
    bool writeFixture(const FixtureOptions &options = FixtureOptions());
    // Builds a standalone viewport laid out for the given width; relayout decides its height.
    std::unique_ptr<TexturesViewport> newViewport(int width);
    // Renders onto a backgroundColor fill, so untouched pixels stay that colour.
    static QImage paint(TexturesViewport &viewport);

    // Texture ids returned by the builder in writeFixture; compared with the keys of
    // viewport->textures().
    qint64 m_white = 0;
    qint64 m_grey = 0;
    qint64 m_other = 0;
    qint64 m_broken = 0;
};

// Each test writes its own fixture afterwards, because the options differ from test to test.
void TestTexturesWidget::init()
{
    QVERIFY(startSandbox());
}

void TestTexturesWidget::cleanup()
{
    finishSandbox();
}

bool TestTexturesWidget::writeFixture(const FixtureOptions &options)
{
    // The global collection (id 0) gets the font face and the main background; its optional
    // texture.size is the fallback when A has none.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    // A position-coded 800 x 600 background: pixel (x, y) is (x mod 256, y mod 256, 40). This lets
    // backgroundPiece tell from a colour which part of the main widget was copied.
    QImage background(800, 600, QImage::Format_ARGB32);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixelColor(x, y, QColor(x % 256, y % 256, 40));
    }
    file.addThemeImage(0, QStringLiteral("image.widget.main.background"), background);
    if (!options.globalTextureSize.isEmpty())
        file.addSetting(0, QStringLiteral("texture.size"), options.globalTextureSize);
    file.addCollection(idA, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(idA);
    file.addCollection(idB, collectionB, QStringLiteral("B"), 2);
    file.enableCollection(idB);
    // This message becomes the accessible description checked in accessibleTiles.
    file.addLocale(idA, QStringLiteral("textures.select.message"), QStringLiteral("Pick a colour"));
    if (!options.collectionTextureSize.isEmpty())
        file.addSetting(idA, QStringLiteral("texture.size"), options.collectionTextureSize);

    // Rows are numbered from 1, matching Settings' row index, where 0 means no row; each gets the
    // code P<page>-<row>. Returns the page id so that texture maps can be attached to the page.
    auto addPage = [&file](qint64 collection, int pageIndex, int segment, const QVector<QColor> &rows) {
        const qint64 pageId = file.addPage(collection, makePage(pageIndex, segment));
        for (int r = 0; r < rows.size(); ++r) {
            CollectionFileBuilder::Row row;
            row.pageId = pageId;
            row.rowIndex = r + 1;
            row.code = QStringLiteral("P%1-%2").arg(pageIndex).arg(r + 1);
            row.red = rows.at(r).red();
            row.green = rows.at(r).green();
            row.blue = rows.at(r).blue();
            file.addRow(row);
        }
        return pageId;
    };
    // Page 1 holds the three tint rows; page 3 gets a row but no texture map; page 4 is written
    // with segment 0, which the tests treat as no valid page.
    const qint64 page1 = addPage(idA, 1, 1, page1Rows);
    const qint64 page2 = addPage(idA, 2, 1, {QColor(0, 0, 255)});
    addPage(idA, 3, 2, {QColor(0, 255, 0)});
    addPage(idA, 4, 0, {QColor(50, 50, 50)});
    const qint64 pageB = addPage(idB, 1, 1, {QColor(0, 0, 0)});

    // White belongs to the global collection, so both A and B see it; grey belongs to A and blue
    // to B.
    m_white = file.addTexture(0, QStringLiteral("white"), filledImage(Qt::white), 1.0);
    m_grey = file.addTexture(idA, QStringLiteral("grey"), filledImage(QColor(128, 128, 128)), 1.0);
    m_other = file.addTexture(idB, QStringLiteral("blue"), filledImage(QColor(0, 0, 200)), 1.0);
    // Inserted through the generic insert because addTexture takes a QImage; the IMAGE bytes do
    // not decode, so this texture loads with a null image.
    m_broken = file.insert(QStringLiteral("TEXTURE"), {{QStringLiteral("COLLECTION_ID"), idA},
                                                       {QStringLiteral("NAME"), QStringLiteral("broken")},
                                                       {QStringLiteral("IMAGE"), QByteArray("not an image")},
                                                       {QStringLiteral("BASE_ALPHA"), 1.0}});
    // Page 1's alphas are 0.5, 1.0, 0.5, 0.5 and 1.5; the last lies above 1 to exercise clamping.
    // The third entry points at B's texture, so it appears in A's map but is never drawn.
    file.addTextureMap(m_white, page1, 0.5, options.tileNames.at(0));
    file.addTextureMap(m_grey, page1, 1.0, options.tileNames.at(1));
    file.addTextureMap(m_other, page1, 0.5, options.tileNames.at(2));
    file.addTextureMap(m_broken, page1, 0.5, options.tileNames.at(3));
    file.addTextureMap(m_white, page1, 1.5, options.tileNames.at(4));
    // Page 2's alphas 0.0 and -0.5 are at and below the low end of the range.
    file.addTextureMap(m_grey, page2, 0.0, QStringLiteral("Plain"));
    file.addTextureMap(m_white, page2, -0.5, QStringLiteral("Under"));
    file.addTextureMap(m_other, pageB, 1.0, QStringLiteral("B's own"));

    // A non-empty change is applied before finishing; any error is logged and fails the fixture.
    const QString error = Velmar::Testing::finishFixtureWithChange(file, options.change);
    if (!error.isEmpty()) {
        qWarning().noquote() << error;
        return false;
    }
    // Row 1 of page 1 makes page1Rows[0] the default tint in every test that does not change the
    // row.
    Settings::setLastUsedCollection(collectionA);
    Settings::setPageIndex(collectionA, 1);
    Settings::setRowIndex(collectionA, 1);
    return true;
}

std::unique_ptr<TexturesViewport> TestTexturesWidget::newViewport(int width)
{
    // loadTextures picks the textures that the collection can see. The resize comes before
    // relayout because the tiles per line depend on the width.
    auto viewport = std::make_unique<TexturesViewport>();
    viewport->loadTextures(Settings::lastUsedCollection());
    viewport->resize(width, 50);
    viewport->relayout();
    return viewport;
}

QImage TestTexturesWidget::paint(TexturesViewport &viewport)
{
    QImage image(viewport.size(), QImage::Format_ARGB32);
    image.fill(backgroundColor);
    // Over the fill, not over the palette's window colour.
    viewport.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void TestTexturesWidget::constructorState()
{
    // The default fixture has five page-1 tiles, which is enough to overflow a 200 px high widget.
    QVERIFY(writeFixture());
    TexturesWidget widget;
    QCOMPARE(widget.objectName(), QStringLiteral("TexturesWidget"));
    QCOMPARE(widget.focusPolicy(), Qt::StrongFocus);
    QVERIFY2(widget.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    QCOMPARE(widget.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(widget.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Five tiles, more than 200 pixels hold: the scroll bar shows.
    widget.resize(300, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The margins around the scroll area's own viewport; the scroll bar
    // lies right of them.
    const QRect inner = widget.viewport()->geometry();
    // The content sits 16 px in from each edge, so the margins take 32 px in each direction.
    QCOMPARE(inner.topLeft(), QPoint(16, 16));
    QCOMPARE(widget.height() - inner.height(), 32);
    QCOMPARE(widget.width() - inner.width() - widget.verticalScrollBar()->width(), 32);
    QCOMPARE(widget.frameStyle(), 0);
    QVERIFY2(widget.autoFillBackground(), "the scroll area does not fill its background");

    TexturesViewport *viewport = widget.texturesView();
    QCOMPARE(widget.widget(), viewport);
    QCOMPARE(viewport->objectName(), QStringLiteral("TexturesViewport"));
    QVERIFY2(viewport->testAttribute(Qt::WA_MouseTracking), "viewport mouse tracking is off");
    QVERIFY2(!viewport->autoFillBackground(), "the viewport paints over the background");
    // The custom style is parented to the widget, so it lives only as long as the widget.
    auto *style = qobject_cast<Velmar::DelvoCustomStyle *>(widget.verticalScrollBar()->style());
    QVERIFY2(style, "the vertical scroll bar does not use the custom style");
    QCOMPARE(style->parent(), &widget);

    // A's own and the shared textures, the broken one included; not B's.
    QList<qint64> ids = viewport->textures().keys();
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<qint64> {m_white, m_grey, m_broken}));
    QVERIFY(viewport->textures().value(m_broken).image.isNull());
}

void TestTexturesWidget::tintFormula_data()
{
    QTest::addColumn<QColor>("source");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<QColor>("expected");

    // m = int(T a + s (1 - a)), out = s m >> 8, per channel.
    QTest::newRow("worked example") << QColor(200, 100, 50) << red << 0.5 << QColor(177, 19, 4);
    // At alpha 1 with a white tint, m = 255, so 200 * 255 >> 8 = 199: the shift by 8 takes one
    // off.
    QTest::newRow("white tint, alpha 1: one less") << QColor(200, 100, 1) << QColor(Qt::white) << 1.0
                                                   << QColor(199, 99, 0);
    // At alpha 0, m = s, so each channel becomes s * s >> 8: 200 * 200 = 40000 >> 8 = 156.
    QTest::newRow("alpha 0: darkened by itself") << QColor(200, 100, 50) << red << 0.0 << QColor(156, 39, 9);
    // At alpha 1, m = T, so out = s * T >> 8: 200 * 128 >> 8 = 100, 100 * 64 >> 8 = 25, 50 * 255
    // >> 8 = 49.
    QTest::newRow("alpha 1: multiplied") << QColor(200, 100, 50) << QColor(128, 64, 255) << 1.0
                                         << QColor(100, 25, 49);
    // Green: m = int(32 + 191.25) = 223, 255 * 223 >> 8 = 222. Blue: m = int(62.5 + 96) = 158, 128
    // * 158 >> 8 = 79. Red: a zero source stays 0.
    QTest::newRow("quarter alpha") << QColor(0, 255, 128) << QColor(10, 128, 250) << 0.25 << QColor(0, 222, 79);
    // A zero source channel gives 0 whatever the tint or alpha.
    QTest::newRow("black source") << QColor(0, 0, 0) << QColor(Qt::white) << 0.5 << QColor(0, 0, 0);
    // 255 * 255 = 65025 >> 8 = 254, so even white on white loses one.
    QTest::newRow("white source, white tint") << QColor(255, 255, 255) << QColor(Qt::white) << 0.5
                                              << QColor(254, 254, 254);
    // Outside 0..1 the alpha is clamped: 1.5 would mix 172 and give 171.
    QTest::newRow("alpha above 1") << QColor(255, 255, 255) << QColor(200, 100, 50) << 1.5 << QColor(199, 99, 49);
    // Clamped to 0, this gives the same colour as the alpha 0 row.
    QTest::newRow("alpha below 0") << QColor(200, 100, 50) << red << -0.5 << QColor(156, 39, 9);
    // NaN gives the alpha 0 result as well.
    QTest::newRow("alpha not a number") << QColor(200, 100, 50) << red << std::numeric_limits<double>::quiet_NaN()
                                        << QColor(156, 39, 9);
    // Same output as the worked example, and fully opaque: the source alpha affects nothing.
    QTest::newRow("translucent source: alpha dropped") << QColor(200, 100, 50, 128) << red << 0.5
                                                       << QColor(177, 19, 4);
}

void TestTexturesWidget::tintFormula()
{
    QFETCH(QColor, source);
    QFETCH(QColor, tint);
    QFETCH(double, alpha);
    QFETCH(QColor, expected);

    // Run on a one-pixel image, so the pure rule is checked apart from any layout or painting.
    const QImage tinted = TexturesViewport::tintedTexture(oneByOne(source.rgba()), tint, alpha);
    QCOMPARE(tinted.format(), QImage::Format_ARGB32);
    QCOMPARE(tinted.size(), QSize(1, 1));
    const QColor actual = tinted.pixelColor(0, 0);
    QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1, expected %2")
                                                .arg(describeColor(actual), describeColor(expected))));
}

void TestTexturesWidget::tintReadsEveryImageFormat_data()
{
    QTest::addColumn<QImage::Format>("format");

    QTest::newRow("ARGB32") << QImage::Format_ARGB32;
    QTest::newRow("RGB32") << QImage::Format_RGB32;
    QTest::newRow("premultiplied") << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("RGBA8888") << QImage::Format_RGBA8888;
    QTest::newRow("RGBA8888 premultiplied") << QImage::Format_RGBA8888_Premultiplied;
    QTest::newRow("RGB888") << QImage::Format_RGB888;
    QTest::newRow("indexed") << QImage::Format_Indexed8;
    QTest::newRow("grey") << QImage::Format_Grayscale8;
}

// Every pixel as QImage::pixel reads it, whatever the texture's format.
void TestTexturesWidget::tintReadsEveryImageFormat()
{
    QFETCH(QImage::Format, format);

    // The alpha runs from 128 to 254, so conversion to premultiplied or alpha-less formats changes
    // the colours the pixels read back.
    QImage pattern(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgba((x * 7) & 255, (y * 11) & 255, (x * y) & 255, 128 + (x & 127)));
    }
    // The expected value below is built from texture.pixel of the converted image, not from the
    // pattern. The rule must apply to whatever colour QImage::pixel reports for each format,
    // including indexed and grey.
    const QImage texture = pattern.convertToFormat(format);
    const QColor tint(10, 128, 250);
    const double alpha = 0.3;
    const QImage tinted = TexturesViewport::tintedTexture(texture, tint, alpha);
    QCOMPARE(tinted.size(), texture.size());
    for (int y = 0; y < texture.height(); ++y) {
        for (int x = 0; x < texture.width(); ++x) {
            const QRgb s = texture.pixel(x, y);
            // Built with qRgb, so the tinted output must be opaque whatever alpha the source had.
            const QRgb expected = qRgb(tintChannel(qRed(s), tint.red(), alpha),
                                       tintChannel(qGreen(s), tint.green(), alpha),
                                       tintChannel(qBlue(s), tint.blue(), alpha));
            // QFAIL stops at the first mismatch instead of reporting hundreds of pixels.
            if (tinted.pixel(x, y) != expected) {
                QFAIL(qPrintable(QStringLiteral("(%1, %2): %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(describeColor(tinted.pixelColor(x, y)), describeColor(QColor(expected)))));
            }
        }
    }
    // A null texture gives a null result rather than an empty image of some size.
    QVERIFY(TexturesViewport::tintedTexture(QImage(), tint, alpha).isNull());
}

void TestTexturesWidget::tintColor_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("first row") << 1 << 1 << page1Rows.at(0);
    QTest::newRow("last row") << 1 << 3 << page1Rows.at(2);
    // Row index 0 means no row is selected; that case, and any row or page that does not resolve,
    // falls back to red.
    QTest::newRow("no selected row") << 1 << 0 << red;
    QTest::newRow("beyond the page's rows") << 1 << 4 << red;
    QTest::newRow("no such page") << 9 << 1 << red;
    // Page 4 exists with rows, but its segment 0 makes it no valid page.
    QTest::newRow("page without segment") << 4 << 1 << red;
}

void TestTexturesWidget::tintColor()
{
    QFETCH(int, pageIndex);
    QFETCH(int, rowIndex);
    QFETCH(QColor, expected);

    QVERIFY(writeFixture());
    Settings::setPageIndex(collectionA, pageIndex);
    Settings::setRowIndex(collectionA, rowIndex);
    QCOMPARE(TexturesViewport::tintColor(collectionA), expected);
}

void TestTexturesWidget::tileLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("collectionSize");
    QTest::addColumn<QString>("globalSize");
    QTest::addColumn<QSize>("tileSize");
    QTest::addColumn<QVector<int>>("lefts");
    QTest::addColumn<QVector<int>>("lines");

    // The size used when neither A nor the global collection sets texture.size.
    const QSize standard(148, 96);
    // step = 148 + (500 - 3 * 148) / 2 = 176
    QTest::newRow("500, default size") << 500 << QString() << QString() << standard
                                       << QVector<int> {0, 176, 352, 0, 176} << QVector<int> {0, 0, 0, 1, 1};
    // No pixels to spare, so the step equals the tile width and the tiles touch.
    QTest::newRow("exactly three") << 444 << QString() << QString() << standard
                                   << QVector<int> {0, 148, 296, 0, 148} << QVector<int> {0, 0, 0, 1, 1};
    // step = 148 + (445 - 444) / 2 = 148: truncated
    QTest::newRow("one pixel to spare") << 445 << QString() << QString() << standard
                                        << QVector<int> {0, 148, 296, 0, 148} << QVector<int> {0, 0, 0, 1, 1};
    // Three do not fit: tiles keep a gap instead of overlapping.
    QTest::newRow("three do not fit") << 400 << QString() << QString() << standard
                                      << QVector<int> {0, 164, 0, 164, 0} << QVector<int> {0, 0, 1, 1, 2};
    // Even when the viewport is narrower than one tile, each tile takes its own line at left 0.
    QTest::newRow("narrower than a tile") << 100 << QString() << QString() << standard
                                          << QVector<int> {0, 0, 0, 0, 0} << QVector<int> {0, 1, 2, 3, 4};
    // A's own setting wins over the global one. Step = 120 + (500 - 360) / 2 = 190.
    QTest::newRow("collection's size") << 500 << QStringLiteral("120,80") << QStringLiteral("100,60") << QSize(120, 80)
                                       << QVector<int> {0, 190, 380, 0, 190} << QVector<int> {0, 0, 0, 1, 1};
    // Without A's setting, the global size applies: step = 100 + (500 - 300) / 2 = 200.
    QTest::newRow("global size") << 500 << QString() << QStringLiteral("100,60") << QSize(100, 60)
                                 << QVector<int> {0, 200, 400, 0, 200} << QVector<int> {0, 0, 0, 1, 1};
}

// Tiles of the page's texture map in query order, three to a line under
// the title; the viewport ends a name line below the last tile.
void TestTexturesWidget::tileLayout()
{
    QFETCH(int, width);
    QFETCH(QString, collectionSize);
    QFETCH(QString, globalSize);
    QFETCH(QSize, tileSize);
    QFETCH(QVector<int>, lefts);
    QFETCH(QVector<int>, lines);

    FixtureOptions options;
    options.collectionTextureSize = collectionSize;
    options.globalTextureSize = globalSize;
    QVERIFY(writeFixture(options));
    auto viewport = newViewport(width);
    const auto tiles = tilesInOrder(*viewport);
    QCOMPARE(tiles.size(), page1Names.size());
    // Top of the first line of tiles.
    const int firstTop = titleHeight() + 8;
    for (int i = 0; i < tiles.size(); ++i) {
        // Each line lies tile height plus lineGap below the one before. QRect(point, size) makes
        // the bottom top + height - 1.
        const QRect expected(QPoint(lefts.at(i), firstTop + lines.at(i) * (tileSize.height() + lineGap())), tileSize);
        QCOMPARE(tiles.at(i).first, expected);
        QCOMPARE(tiles.at(i).second.name(), page1Names.at(i));
    }
    // QRect::bottom is inclusive, so the height is the last tile's bottom row plus one name line
    // and its 16 px.
    QCOMPARE(viewport->height(), tiles.last().first.bottom() + lineGap());
    // The name cell has the tile's size and starts 4 px below the tile.
    QCOMPARE(TexturesViewport::nameRect(tiles.first().first),
             QRect(QPoint(lefts.first(), firstTop + tileSize.height() + 4), tileSize));
}

void TestTexturesWidget::pageWithoutTiles_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QString>("change");

    // Page 3 is valid but has no map entries; page 9 does not exist; in the third case the map
    // query fails. Each must give the same empty layout.
    QTest::newRow("page without a texture map") << 3 << QString();
    QTest::newRow("no such page") << 9 << QString();
    QTest::newRow("failed texture-map query") << 1 << QStringLiteral("DROP TABLE TEXTURE_MAP");
}

// Only the title; the viewport is as high as one empty line of tiles.
void TestTexturesWidget::pageWithoutTiles()
{
    QFETCH(int, pageIndex);
    QFETCH(QString, change);

    FixtureOptions options;
    options.change = change;
    QVERIFY(writeFixture(options));
    Settings::setPageIndex(collectionA, pageIndex);
    auto viewport = newViewport(500);
    QVERIFY(viewport->tileMap().isEmpty());
    // One empty line of default-size tiles: the line's bottom row would be firstTop + 96 - 1, plus
    // one lineGap, as in tileLayout.
    QCOMPARE(viewport->height(), titleHeight() + 8 + 96 - 1 + lineGap());
    const QImage image = paint(*viewport);
    // The title text is drawn even without tiles.
    QVERIFY2(brightPixels(image, QRect(0, 0, 500, titleHeight())) > 0, "no title");
    // Below the title line nothing light is painted, so no tile frame or name is drawn.
    QCOMPARE(brightPixels(image, QRect(0, titleHeight() + 1, 500, image.height())), 0);
}

// Each tile tinted with the selected row's colour and framed, its name
// below; a texture of another collection is left out, one that does not
// decode leaves an empty frame with its name.
void TestTexturesWidget::paintsTintedTiles()
{
    QVERIFY(writeFixture());
    auto viewport = newViewport(500);
    const QImage image = paint(*viewport);
    // page1Rows[0] = (200, 100, 50) is the tint that every expectation below works from.
    const QColor tint = page1Rows.at(0);

    struct Expectation
    {
        QString name;
        QColor centre;
        bool framed;
        bool named;
    };
    const QVector<Expectation> expectations {
        // white at 0.5: m = (227, 177, 152), out = 255 m >> 8
        {QStringLiteral("White"), QColor(226, 176, 151), true, true},
        // grey at 1: 128 T >> 8
        {QStringLiteral("Grey"), QColor(100, 50, 25), true, true},
        {QStringLiteral("Other"), backgroundColor, false, false},
        {QStringLiteral("Broken"), backgroundColor, true, true},
        // white at 1.5, clamped to 1: 255 T >> 8
        {QStringLiteral("Over"), QColor(199, 99, 49), true, true}};
    for (const Expectation &expected : expectations) {
        const QRect tile = tileNamed(*viewport, expected.name);
        QVERIFY2(!tile.isNull(), qPrintable(expected.name + QStringLiteral(" not laid out")));
        const QColor centre = image.pixelColor(tile.center());
        QVERIFY2(centre == expected.centre, qPrintable(QStringLiteral("%1: %2, expected %3")
                                                           .arg(expected.name, describeColor(centre),
                                                                describeColor(expected.centre))));
        const QColor corner = image.pixelColor(tile.topLeft());
        // A frame is detected by the grey (96, 96, 96) at the tile's top-left pixel.
        QVERIFY2((corner == QColor(96, 96, 96)) == expected.framed,
                 qPrintable(QStringLiteral("%1: frame corner %2").arg(expected.name, describeColor(corner))));
        // A name counts as drawn when light pixels appear in its name cell.
        const int bright = brightPixels(image, TexturesViewport::nameRect(tile));
        QVERIFY2((bright > 0) == expected.named,
                 qPrintable(QStringLiteral("%1: %2 bright pixels under the tile").arg(expected.name).arg(bright)));
    }
    Q_UNUSED(tint);
}

void TestTexturesWidget::namesStayUnderTheirTiles_data()
{
    // The first case checks a name cell at the left end of a line, the second one between two
    // neighbours; each needs a tile to its right on the same line.
    QTest::addColumn<int>("tile"); // on page 1, in reading order
    QTest::newRow("first of a line") << 0;
    QTest::newRow("middle of a line") << 1;
}

// A name wider than its tile is cut at the tile's edges: the gap to the
// next tile stays as it was.
void TestTexturesWidget::namesStayUnderTheirTiles()
{
    QFETCH(int, tile);
    FixtureOptions options;
    const QString longName = QStringLiteral("Weathered limewash over rough-cast render, north side");
    options.tileNames[tile] = longName;
    QVERIFY(writeFixture(options));
    auto viewport = newViewport(500);
    const QImage image = paint(*viewport);
    const auto tiles = tilesInOrder(*viewport);
    const QRect cell = TexturesViewport::nameRect(tiles.at(tile).first);
    const QRect next = TexturesViewport::nameRect(tiles.at(tile + 1).first);
    const QFontMetrics metrics(Velmar::italicFont(2));
    // A precondition: unless the text is wider than the space up to the next name's right edge, an
    // empty gap would prove nothing.
    QVERIFY2(metrics.horizontalAdvance(longName) > next.right() - cell.left(),
             "the name is not long enough to reach the next tile's name");
    QVERIFY2(brightPixels(image, cell) > 0, "the long name is not drawn");
    // The name's line; the cell reaches down to the next line's tiles.
    const QRect gap(QPoint(cell.right() + 1, cell.top()), QPoint(next.left() - 1, cell.top() + metrics.height() - 1));
    for (int y = gap.top(); y <= gap.bottom(); ++y) {
        for (int x = gap.left(); x <= gap.right(); ++x) {
            // The exact fill colour means nothing at all, not even antialiasing, is painted
            // between the two cells.
            QVERIFY2(image.pixelColor(x, y) == backgroundColor,
                     qPrintable(QStringLiteral("(%1, %2) between the tiles is %3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(describeColor(image.pixelColor(x, y)))));
        }
    }
}

// A new row only tints again; a new page or collection places new tiles.
void TestTexturesWidget::slotsRefreshWhatChanged()
{
    QVERIFY(writeFixture());
    TexturesWidget widget;
    // At 565 x 226, five tiles on page 1 need the scroll bar (see
    // scrollBarOnlyWhenTheTilesScroll_data).
    widget.resize(565, 226);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    TexturesViewport *viewport = widget.texturesView();
    const auto tilesBefore = viewport->tileMap();
    const QRect grey = tileNamed(*viewport, QStringLiteral("Grey"));

    Settings::setRowIndex(collectionA, 2);
    widget.selectedRowChanged();
    // The same rectangles after a row change: only the tint changed, and the tiles were not laid
    // out again.
    QCOMPARE(viewport->tileMap().keys(), tilesBefore.keys());
    // Grey at alpha 1 under the tint (10, 128, 250): 128 * 10 >> 8 = 5, 128 * 128 >> 8 = 64, 128 *
    // 250 >> 8 = 125.
    QCOMPARE(paint(*viewport).pixelColor(grey.center()), QColor(5, 64, 125)); // 128 (10, 128, 250) >> 8
    Settings::setRowIndex(collectionA, 0);
    widget.selectedRowChanged();
    // With row 0 the tint falls back to red: 128 * 255 >> 8 = 127, and the zero channels give 0.
    QCOMPARE(paint(*viewport).pixelColor(grey.center()), QColor(127, 0, 0));

    Settings::setPageIndex(collectionA, 2);
    // A page change rebuilds the tiles from page 2's map, in its query order.
    widget.selectedPageChanged();
    const auto page2 = tilesInOrder(*viewport);
    QCOMPARE(page2.size(), 2);
    QCOMPARE(page2.at(0).second.name(), QStringLiteral("Plain"));
    QCOMPARE(page2.at(1).second.name(), QStringLiteral("Under"));

    Settings::setLastUsedCollection(collectionB);
    // The collection change reloads the textures B can see: the shared white one and B's own.
    widget.selectedCollectionChanged(collectionB);
    QList<qint64> ids = viewport->textures().keys();
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<qint64> {m_white, m_other}));
    const auto pageB = tilesInOrder(*viewport);
    QCOMPARE(pageB.size(), 1);
    QCOMPARE(pageB.first().second.name(), QStringLiteral("B's own"));
    // B has no page 1 row 1 selected yet: the default row 1 of its page.
    QCOMPARE(paint(*viewport).pixelColor(pageB.first().first.center()), QColor(0, 0, 0));
}

void TestTexturesWidget::scrollBarOnlyWhenTheTilesScroll_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("two tiles on a high page") << 2 << QSize(565, 400) << false;
    QTest::newRow("five tiles on a high page") << 1 << QSize(565, 400) << false;
    QTest::newRow("five tiles on a low page") << 1 << QSize(565, 226) << true;
    QTest::newRow("two tiles on a low page") << 2 << QSize(565, 150) << true;
    QTest::newRow("page without tiles") << 3 << QSize(565, 400) << false;
}

// The scroll bar shows only while the tiles need more than the page's
// height, and then they keep clear of it; the collection's and the
// page's changes decide it again.
void TestTexturesWidget::scrollBarOnlyWhenTheTilesScroll()
{
    QFETCH(int, pageIndex);
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);

    QVERIFY(writeFixture());
    // Shown first on another page: the page's change decides.
    Settings::setPageIndex(collectionA, pageIndex == 1 ? 2 : 1);
    TexturesWidget widget;
    widget.resize(size);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    Settings::setPageIndex(collectionA, pageIndex);
    widget.selectedPageChanged();
    // QTRY_COMPARE because the scroll bar's visibility may settle only after queued layout events.
    QTRY_COMPARE(widget.verticalScrollBar()->isVisible(), scrolls);

    TexturesViewport *viewport = widget.texturesView();
    QCOMPARE(viewport->height() > widget.viewport()->height(), scrolls);
    QVERIFY2(viewport->width() <= widget.viewport()->width(),
             qPrintable(QStringLiteral("tiles %1 pixels wide in a %2 pixel view")
                            .arg(viewport->width())
                            .arg(widget.viewport()->width())));
    for (const auto &tile : tilesInOrder(*viewport))
        QVERIFY2(tile.first.right() < widget.viewport()->width(), "a tile under the scroll bar");
    // The whole width when there is nothing to scroll.
    if (!scrolls)
        QCOMPARE(widget.viewport()->width(), size.width() - 32);
}

void TestTexturesWidget::backgroundPiece_data()
{
    QTest::addColumn<bool>("withMainWidget");

    QTest::newRow("inside the main widget") << true;
    QTest::newRow("without a main widget") << false;
}

// The piece of the main background behind the visible area, taken at the
// tab pages' place in the main widget; none without a main widget.
void TestTexturesWidget::backgroundPiece()
{
    QFETCH(bool, withMainWidget);

    QVERIFY(writeFixture());
    std::unique_ptr<QWidget> main;
    if (withMainWidget)
        main = std::make_unique<Velmar::MainWidget>(&Velmar::mainWidgetInstance);
    else
        main = std::make_unique<QWidget>();
    main->resize(800, 600);
    auto *widget = new TexturesWidget(main.get());
    // Placed where the visible area starts at (235 + 16, 101 + 16) in the main widget, which fixes
    // the colours expected below.
    widget->setGeometry(235, 101, 565, 226);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    // Called explicitly so the piece is taken now, at the geometry just set.
    widget->updateBackground();
    TexturesViewport *viewport = widget->texturesView();

    const QImage piece = viewport->background();
    if (!withMainWidget) {
        QVERIFY(piece.isNull());
        return;
    }
    QCOMPARE(piece.size(), viewport->size());
    // The fixture's background holds (x mod 256, y mod 256, 40); the visible
    // area starts inside the margins, at (235 + 16, 101 + 16).
    QCOMPARE(piece.pixelColor(0, 0), QColor(251, 117, 40));
    // (251 + 10) mod 256 = 5 and (117 + 200) mod 256 = 61.
    QCOMPARE(piece.pixelColor(10, 200), QColor(5, 61, 40));
    // Drawn behind the tiles: the title's line shows it where no text is.
    const QImage painted = widget->grab().toImage();
    // Near the top-right corner of the visible area, on the title line, where no text is expected.
    const QPoint corner(16 + viewport->width() - 2, 16 + 2);
    // The expected colour is the background at that point in main-widget coordinates: the widget's
    // offset plus the point.
    QCOMPARE(painted.pixelColor(corner), QColor((235 + corner.x()) % 256, (101 + corner.y()) % 256, 40));
}

// Page 1 at 500 wide: White, Grey, Other on the first line, Broken and
// Over on the second. Other's texture belongs to B and is not shown, so
// the tiles are White, Grey, Broken, Over.
void TestTexturesWidget::keys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");

    QTest::newRow("starts on the first") << QList<int> {} << QStringLiteral("White");
    QTest::newRow("right") << QList<int> {Qt::Key_Right} << QStringLiteral("Grey");
    // From Grey, Right continues on the next line at Broken instead of stopping at the line's end.
    QTest::newRow("right past the line's end") << QList<int> {Qt::Key_Right, Qt::Key_Right} << QStringLiteral("Broken");
    QTest::newRow("down") << QList<int> {Qt::Key_Down} << QStringLiteral("Broken");
    QTest::newRow("right, down") << QList<int> {Qt::Key_Right, Qt::Key_Down} << QStringLiteral("Over");
    QTest::newRow("end") << QList<int> {Qt::Key_End} << QStringLiteral("Over");
    QTest::newRow("end, up") << QList<int> {Qt::Key_End, Qt::Key_Up} << QStringLiteral("Grey");
    // Right at the last tile stays there; there is no wrap to the first.
    QTest::newRow("end, right stays") << QList<int> {Qt::Key_End, Qt::Key_Right} << QStringLiteral("Over");
    QTest::newRow("home") << QList<int> {Qt::Key_End, Qt::Key_Home} << QStringLiteral("White");
    // Return changes nothing, so the current tile stays Grey.
    QTest::newRow("return does nothing") << QList<int> {Qt::Key_Right, Qt::Key_Return} << QStringLiteral("Grey");
    // One rule for every self-drawn widget: Shift changes nothing, Ctrl and
    // Alt keys are not the widget's.
    QTest::newRow("shift+right moves") << QList<int> {(Qt::SHIFT | Qt::Key_Right).toCombined()}
                                       << QStringLiteral("Grey");
    QTest::newRow("ctrl+right does not") << QList<int> {(Qt::CTRL | Qt::Key_Right).toCombined()}
                                         << QStringLiteral("White");
}

void TestTexturesWidget::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);

    QVERIFY(writeFixture());
    TexturesWidget widget;
    widget.resize(500 + 32 + 20, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    TexturesViewport *viewport = widget.texturesView();
    // Four navigable items: Other's tile is not counted, so the key targets in keys_data skip it.
    QCOMPARE(viewport->itemCount(), 4);
    // Separates the key code from the modifier bits that were folded in by toCombined.
    for (int key : std::as_const(keys))
        QTest::keyClick(&widget, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
    QCOMPARE(viewport->itemName(viewport->currentItem()), expected);
}

void TestTexturesWidget::pagesScrollTheCurrentTileIntoView()
{
    QVERIFY(writeFixture());
    TexturesWidget widget;
    // One tile to a line, and room for about one.
    widget.resize(200, 170);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    TexturesViewport *viewport = widget.texturesView();
    QVERIFY2(viewport->height() > 2 * widget.viewport()->height(), "the content does not scroll");
    // True when the current tile's marked rectangle lies entirely inside the scrolled window of
    // content: top at or below the scroll value, bottom above the value plus the view height.
    const auto shown = [&]() {
        const QRect tile = TexturesViewport::markedRect(viewport->itemRect(viewport->currentItem()));
        const int top = widget.verticalScrollBar()->value();
        return tile.top() >= top && tile.bottom() < top + widget.viewport()->height();
    };
    QTest::keyClick(&widget, Qt::Key_PageDown);
    QVERIFY2(viewport->currentItem() > 0, "Page Down did not move");
    QVERIFY2(widget.verticalScrollBar()->value() > 0, "Page Down did not scroll");
    QVERIFY2(shown(), "the tile after Page Down is out of view");
    QTest::keyClick(&widget, Qt::Key_End);
    // End reaches the fourth and last item, index 3.
    QCOMPARE(viewport->currentItem(), 3);
    QVERIFY2(shown(), "the last tile is out of view");
    QTest::keyClick(&widget, Qt::Key_Home);
    QVERIFY2(shown(), "the first tile is out of view");
}

void TestTexturesWidget::focusMarkOnTheCurrentTile()
{
    QVERIFY(writeFixture());
    QWidget window;
    auto *widget = new TexturesWidget(&window);
    widget->resize(500 + 32 + 20, 300);
    window.resize(widget->size());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    widget->setFocus(Qt::TabFocusReason);
    // As a Tab leaves it: the mark shows from then on.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    QVERIFY(widget->hasFocus());
    TexturesViewport *viewport = widget->texturesView();

    // The line runs along the edge of the tile and its name.
    const auto markedAt = [&](int item) {
        // Processes events first so that repaints after focus or key changes reach the grab.
        QCoreApplication::processEvents();
        const QRect tile = viewport->itemRect(item);
        // The marked rectangle is in viewport coordinates, so it is shifted by the viewport's
        // offset within the widget before pixels of the grab are read.
        const QRect r = TexturesViewport::markedRect(tile).translated(viewport->mapTo(widget, QPoint(0, 0)));
        const QImage image = widget->grab().toImage();
        // The mark is detected by its blue at the middle of the left edge and at the middle of the
        // top edge.
        return Velmar::Testing::isMarkBlue(image.pixelColor(r.left(), r.center().y()))
            && Velmar::Testing::isMarkBlue(image.pixelColor(r.center().x(), r.top()));
    };
    QVERIFY2(markedAt(0), "no mark on the first tile");
    QVERIFY2(!markedAt(1), "a mark on a tile that is not current");
    QTest::keyClick(widget, Qt::Key_Right);
    QVERIFY2(markedAt(1), "no mark on the tile the keyboard moved to");
    QVERIFY2(!markedAt(0), "the mark stayed on the first tile");
}

void TestTexturesWidget::accessibleTiles()
{
    QVERIFY(writeFixture());
    QWidget window;
    auto *widget = new TexturesWidget(&window);
    widget->resize(500 + 32 + 20, 300);
    window.resize(widget->size());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    widget->setFocus(Qt::TabFocusReason);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    // The widget presents itself as a list with one list item per tile.
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Textures"));
    // The description comes from A's locale string textures.select.message in the fixture.
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Pick a colour"));
    const QStringList names {QStringLiteral("White"), QStringLiteral("Grey"), QStringLiteral("Broken"),
                             QStringLiteral("Over")};
    // At least the four tiles must be children; only the first four are checked.
    QVERIFY(iface->childCount() >= names.size());
    for (int i = 0; i < names.size(); ++i) {
        QAccessibleInterface *tile = iface->child(i);
        QVERIFY(tile);
        QCOMPARE(tile->role(), QAccessible::ListItem);
        QCOMPARE(tile->text(QAccessible::Name), names.at(i));
    }
    // The accessible focus follows the current item: the first one at start, the fourth after End.
    QCOMPARE(iface->focusChild(), iface->child(0));
    QTest::keyClick(widget, Qt::Key_End);
    QCOMPARE(iface->focusChild(), iface->child(3));
}

QTEST_MAIN(TestTexturesWidget)
#include "tst_textureswidget.moc"
