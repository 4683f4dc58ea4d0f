#include "TexturesViewport.h"

#include "a11y/FocusMark.h"
#include "a11y/ItemCursor.h"
#include "MainWidget.h"
#include "db/PageQueries.h"
#include "db/TabPageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace Velmar {

namespace {

const QSize defaultTileSize(148, 96);
const QColor untintedColor(255, 0, 0);
const int titleGap = 8;     // between the title and the first line of tiles
const int nameGap = 16;     // added to a name's height between two lines
const int minTileGap = 16;  // between two tiles of a line when three do not fit

} // namespace

TexturesViewport::TexturesViewport(QWidget *parent)
    : QWidget(parent)
    , inRelayout(false)
{
    setAttribute(Qt::WA_MouseTracking, true);
    setObjectName(QStringLiteral("TexturesViewport"));
}

TexturesViewport::~TexturesViewport() = default;

void TexturesViewport::loadTextures(const QUuid &collection)
{
    texturesById.clear();
    unreadCollection = collection;
    tinted.clear();
    itemCursor = 0;
}

const QHash<qint64, DB::Texture> &TexturesViewport::loadedTextures() const
{
    if (!unreadCollection.isNull()) {
        DB::getTextures(unreadCollection, texturesById);
        unreadCollection = QUuid();
    }
    return texturesById;
}

QRect TexturesViewport::nameRect(const QRect &tile)
{
    return QRect(QPoint(tile.left(), tile.bottom() + 5), QPoint(tile.right(), 2 * tile.bottom() - tile.top() + 5));
}

QRect TexturesViewport::markedRect(const QRect &tile)
{
    const QRect name = nameRect(tile);
    return tile.united(QRect(name.topLeft(), QSize(name.width(), QFontMetrics(italicFont(2)).height())));
}

void TexturesViewport::relayout()
{
    inRelayout = true;
    tiles.clear();
    tinted.clear();
    tileOrder.clear();

    const QUuid collection = Settings::lastUsedCollection();
    const int w = width();
    const QSize tileSize = CollectionSettings::textureSize(collection, defaultTileSize);

    QVector<DB::TextureMapEntry> rows;
    DB::ColorPage page;
    if (DB::getPageByIndex(collection, Settings::pageIndex(collection), page) == DB::ResultOk)
        DB::getTextureMap(collection, page.id, rows);

    const QFontMetrics title(boldFont(4));
    const QFontMetrics names(italicFont(2));
    const int lineGap = names.height() + nameGap;
    // Three tiles span the width: at the left edge, in the middle and at the
    // right edge. Where three do not fit, tiles keep a gap rather than
    // overlap, and fewer go to a line.
    int step = tileSize.width() + (w - 3 * tileSize.width()) / 2;
    if (step < tileSize.width())
        step = tileSize.width() + minTileGap;
    QRect tile(QPoint(0, title.height() + titleGap), tileSize);
    for (const DB::TextureMapEntry &row : qAsConst(rows)) {
        // A tile at the start of a line stays there, however narrow the page.
        if (tile.right() > w - 1 && tile.left() > 0)
            tile.moveTopLeft(QPoint(0, tile.top() + tileSize.height() + lineGap));
        tiles.insert(tile, row);
        tileOrder.append(tile);
        tile.translate(step, 0);
    }
    resize(w, tile.bottom() + lineGap);

    backgroundPiece = QImage();
    QWidget *visibleArea = parentWidget();
    if (mainWidgetInstance && visibleArea
        && (visibleArea == mainWidgetInstance || mainWidgetInstance->isAncestorOf(visibleArea))) {
        const QImage background = globalThemeImage(QStringLiteral("image.widget.main.background"), QSize(16, 16));
        const QPoint origin = visibleArea->mapTo(mainWidgetInstance, QPoint(0, 0));
        backgroundPiece = background.copy(QRect(origin, size()));
    }
    inRelayout = false;
}

QColor TexturesViewport::tintColor(const QUuid &collection)
{
    DB::ColorPage page;
    if (DB::getPageByIndex(collection, Settings::pageIndex(collection), page) != DB::ResultOk || !page.isValid())
        return untintedColor;
    const int row = Settings::rowIndex(collection);
    if (row < 1 || row > page.rows.size())
        return untintedColor;
    const DB::ColorEntry &entry = page.rows.at(row - 1);
    return QColor(entry.red, entry.green, entry.blue);
}

double TexturesViewport::tintAlpha(double alpha)
{
    // An alpha outside 0..1 would wrap the mixed channel through its low
    // byte and turn a light tint dark.
    if (std::isnan(alpha))
        return 0.0;
    return std::clamp(alpha, 0.0, 1.0);
}

QImage TexturesViewport::tintedTexture(const QImage &texture, const QColor &tint, double alpha)
{
    if (texture.isNull())
        return QImage();
    const double a = tintAlpha(alpha);

    // The result of a channel depends only on its source value, so each
    // channel is a table of 256 entries, computed exactly as per pixel and
    // already shifted to its place in the opaque output pixel.
    const int tintChannels[3] = {tint.red(), tint.green(), tint.blue()};
    const int shifts[3] = {16, 8, 0};
    quint32 table[3][256];
    for (int c = 0; c < 3; ++c) {
        for (int s = 0; s < 256; ++s) {
            const int mixed = int(tintChannels[c] * a + s * (1.0 - a));
            table[c][s] = quint32(((s * (mixed & 255)) >> 8) & 255) << shifts[c];
        }
    }

    // Channels as QImage::pixel reads them: premultiplied formats give
    // premultiplied values, every other format straight ones.
    QImage source = texture;
    const QImage::Format format = texture.format();
    if (format != QImage::Format_ARGB32 && format != QImage::Format_RGB32
        && format != QImage::Format_ARGB32_Premultiplied) {
        const bool premultiplied = texture.pixelFormat().premultiplied() == QPixelFormat::Premultiplied;
        source = texture.convertToFormat(premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    }
    QImage out(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb s = in[x];
            line[x] = 0xff000000u | table[0][(s >> 16) & 0xff] | table[1][(s >> 8) & 0xff] | table[2][s & 0xff];
        }
    }
    return out;
}

void TexturesViewport::updateTinted(const QColor &tint)
{
    if (tint == tintedFor && tinted.size() == tiles.size())
        return;
    tinted.clear();
    tintedFor = tint;
    const QHash<qint64, DB::Texture> &textures = loadedTextures();
    for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) {
        const auto texture = textures.constFind(it.value().textureId);
        if (texture != textures.cend())
            tinted.insert(it.key(), tintedTexture(texture->image, tint, it.value().alpha));
        else
            tinted.insert(it.key(), QImage());
    }
}

void TexturesViewport::mousePressEvent(QMouseEvent *event)
{
    mouseMoveEvent(event);
}

void TexturesViewport::mouseMoveEvent(QMouseEvent *)
{
    setCursor(Qt::ArrowCursor);
}

void TexturesViewport::paintEvent(QPaintEvent *)
{
    const QUuid collection = Settings::lastUsedCollection();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setBrush(Qt::NoBrush);

    // The piece behind the visible area stays put while the tiles scroll.
    if (!backgroundPiece.isNull())
        painter.drawImage(QPoint(0, -y()), backgroundPiece);

    const QPen white(Qt::white);
    painter.setFont(boldFont(4));
    painter.setPen(white);
    painter.drawText(rect(), Qt::TextSingleLine, localized(collection, QStringLiteral("textures.select.message")));

    // The tint is read at every paint: a new selected row needs no layout.
    updateTinted(tintColor(collection));
    painter.setFont(italicFont(2));
    for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) {
        if (!loadedTextures().contains(it.value().textureId))
            continue;
        const QRect &tile = it.key();
        painter.drawImage(tile, tinted.value(tile), QRect(QPoint(0, 0), tile.size()));
        painter.setPen(QColor(96, 96, 96, 32));
        painter.drawRect(tile.adjusted(-1, -1, 1, 1));
        painter.setPen(QColor(96, 96, 96));
        painter.drawRect(tile);
        painter.setPen(QColor(255, 255, 255, 32));
        painter.drawRect(tile.adjusted(1, 1, -1, -1));
        painter.setPen(white);
        // Drawn twice: the antialiased text comes out fuller.
        for (int pass = 0; pass < 2; ++pass)
            painter.drawText(nameRect(tile), Qt::TextSingleLine, it.value().name());
    }
    // Around the tile and its name.
    const QRect current = itemRect(currentItem());
    if (focusOwner && !current.isNull())
        paintFocusMark(&painter, focusOwner, markedRect(current).adjusted(-2, -2, 2, 2));
}

QVector<QRect> TexturesViewport::itemRects() const
{
    QVector<QRect> shown;
    const QHash<qint64, DB::Texture> &textures = loadedTextures();
    for (const QRect &tile : tileOrder) {
        const auto found = tiles.constFind(tile);
        if (found != tiles.cend() && textures.contains(found->textureId))
            shown.append(tile);
    }
    return shown;
}

QString TexturesViewport::itemName(int index) const
{
    const QRect tile = itemRect(index);
    const auto found = tiles.constFind(tile);
    return found == tiles.cend() ? QString() : found->name();
}

int TexturesViewport::currentItem() const
{
    const int count = itemCount();
    return count == 0 ? -1 : std::min(itemCursor, count - 1);
}

void TexturesViewport::setCurrentItem(int index)
{
    if (index < 0 || index == itemCursor)
        return;
    itemCursor = index;
    update();
}

int TexturesViewport::moveCurrentItem(int key, int pageHeight)
{
    setCurrentItem(movedItemCursor(itemRects(), currentItem(), key, pageHeight));
    return currentItem();
}

void TexturesViewport::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout resizes the viewport itself.
    if (!inRelayout)
        relayout();
}

} // namespace Velmar
