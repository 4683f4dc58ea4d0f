#pragma once

#include "db/Texture.h"
#include "db/TextureMapEntry.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QUuid>
#include <QVector>
#include <QWidget>

namespace Velmar {

// The scrolled content of the textures page: under a title, the textures
// that the current page of the current collection maps to, three tiles to
// a line, each tinted with the selected colour and named below. Nothing on
// it reacts to the mouse. For the keyboard the tiles shown, in reading
// order, are items with a current one, which the page around it moves.
//
// Rectangles have inclusive right and bottom edges.
class TexturesViewport : public QWidget
{
    Q_OBJECT

public:
    explicit TexturesViewport(QWidget *parent = nullptr);
    ~TexturesViewport() override;

    // The collection's own textures and the shared ones, read and decoded
    // when first needed: the page is mostly hidden when the picker opens.
    void loadTextures(const QUuid &collection);
    // Places the tiles of the current page for the current width, resizes
    // the viewport to them and takes the background piece behind it.
    void relayout();

    // Each tile rectangle of the last layout and the texture-map row in it.
    QHash<QRect, DB::TextureMapEntry> tileMap() const { return tiles; }
    // The textures loaded last, by texture id.
    QHash<qint64, DB::Texture> textures() const { return loadedTextures(); }
    QImage background() const { return backgroundPiece; }

    // Where a tile's name goes.
    static QRect nameRect(const QRect &tile);
    // The tile and the line of its name: what the focus mark goes around
    // and what a move scrolls into view.
    static QRect markedRect(const QRect &tile);
    // The colour that tiles are tinted with: the selected row's, or pure red
    // when the collection has no valid selected row.
    static QColor tintColor(const QUuid &collection);
    // A texture-map alpha as the tint uses it: within 0..1 (not a number: 0).
    static double tintAlpha(double alpha);
    // The texture tinted pixel by pixel: for each of red, green and blue,
    // m = int(tint * a + s * (1 - a)), out = s * m >> 8, with a the clamped
    // alpha and s the source channel; opaque ARGB32 of the texture's size,
    // the source's alpha dropped. A null texture gives a null image.
    static QImage tintedTexture(const QImage &texture, const QColor &tint, double alpha);

    // The tiles shown (those whose texture is there), in reading order.
    QVector<QRect> itemRects() const;
    int itemCount() const { return int(itemRects().size()); }
    QRect itemRect(int index) const { return itemRects().value(index); }
    // The tile's texture name.
    QString itemName(int index) const;
    // -1 without tiles.
    int currentItem() const;
    // Moves the current tile for a cursor key; pageHeight is the visible
    // height. Returns the new current tile.
    int moveCurrentItem(int key, int pageHeight);
    void setCurrentItem(int index);
    // The widget that has the focus for this content, whose focus mark is
    // drawn around the current tile.
    void setFocusOwner(QWidget *owner) { focusOwner = owner; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Tints every tile for the colour unless the cache already holds it.
    void updateTinted(const QColor &tint);
    const QHash<qint64, DB::Texture> &loadedTextures() const;

    mutable QHash<qint64, DB::Texture> texturesById;
    // The collection whose textures are still to be read; null when read.
    mutable QUuid unreadCollection;
    QHash<QRect, DB::TextureMapEntry> tiles;
    // The tiles in the order they were laid out.
    QVector<QRect> tileOrder;
    int itemCursor = 0;
    QWidget *focusOwner = nullptr;
    QImage backgroundPiece;
    bool inRelayout;

    // The tinted images by tile, for tintedFor; a new layout or new
    // textures empty it.
    QHash<QRect, QImage> tinted;
    QColor tintedFor;
};

} // namespace Velmar
