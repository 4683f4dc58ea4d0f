/*
 * Paints the frame around a chip rectangle in two layers: two translucent rounded halos, rendered
 * once per pixmap size and device pixel ratio into a pixmap that QPixmapCache shares across the
 * process, then a solid outline filled as four one-pixel strips on top. fillGridLines fills the
 * same right column and bottom row that the outline's right and bottom edges cover.
 */
#include "ChipFrame.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>

namespace Velmar {

namespace {

const QColor frameColor(64, 64, 64);

// The halos' outer rectangle reaches 2 px beyond the outline's rectangle;
// an aliased stroke of width 1 covers one more pixel right and below.
const int haloMargin = 2;

} // namespace

void ChipFrame::fillGridLines(QPainter &painter, const QRect &rect, const QColor &color)
{
    // For rect (10,10) 20 x 20 (right and bottom 29), this is a column at x 30 from y 10 to 30,
    // then a row at y 30 from x 10 to 30; both cover (30,30).
    painter.fillRect(QRect(rect.right() + 1, rect.top(), 1, rect.height() + 1), color);
    painter.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + 1, 1), color);
}

void ChipFrame::draw(QPainter &painter, const QRect &chips)
{
    // The outline's rectangle; drawn, it covers its right and bottom
    // neighbours too.
    const QRect r(QPoint(chips.left() - 1, chips.top() - 1), chips.bottomRight());
    // For chips (10,10) 20 x 20, r runs (9,9) to (29,29), 21 x 21, and the pixmap is 26 x 26: 2 px
    // of margin on each side plus the aliased stroke's extra pixel.
    const QSize halosSize = r.size() + QSize(2 * haloMargin + 1, 2 * haloMargin + 1);
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;

    // Size and ratio are both in the key, so frames of one size on one ratio share a pixmap and
    // others get their own.
    const QString key = QStringLiteral("velmar.chipframe.%1x%2@%3")
                            .arg(halosSize.width())
                            .arg(halosSize.height())
                            .arg(ratio);
    QPixmap halos;
    if (!QPixmapCache::find(key, &halos)) {
        // The pixmap is allocated in device pixels but drawn into in logical ones, so the halos
        // stay sharp on high-density screens.
        halos = QPixmap(halosSize * ratio);
        halos.setDevicePixelRatio(ratio);
        halos.fill(Qt::transparent);
        QPainter halosPainter(&halos);
        const QRect local(QPoint(haloMargin, haloMargin), r.size());
        QColor color = frameColor;
        color.setAlpha(24);
        halosPainter.setPen(color);
        halosPainter.setBrush(Qt::NoBrush);
        halosPainter.drawRoundedRect(local.adjusted(-2, -2, 2, 2), 3, 3);
        color.setAlpha(48);
        halosPainter.setPen(color);
        halosPainter.drawRoundedRect(local.adjusted(-1, -1, 1, 1), 2, 2);
        halosPainter.end();
        QPixmapCache::insert(key, halos);
    }
    painter.drawPixmap(r.topLeft() - QPoint(haloMargin, haloMargin), halos);

    // Grown to (9,9)-(30,30) in the example. The side strips start one row down and are two rows
    // shorter, so each corner pixel is filled only once.
    const QRect outline = r.adjusted(0, 0, 1, 1);
    painter.fillRect(QRect(outline.left(), outline.top(), outline.width(), 1), frameColor);
    painter.fillRect(QRect(outline.left(), outline.bottom(), outline.width(), 1), frameColor);
    painter.fillRect(QRect(outline.left(), outline.top() + 1, 1, outline.height() - 2), frameColor);
    painter.fillRect(QRect(outline.right(), outline.top() + 1, 1, outline.height() - 2), frameColor);
}

} // namespace Velmar
