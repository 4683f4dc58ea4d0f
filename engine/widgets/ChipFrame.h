#pragma once

#include <QRect>

class QColor;
class QPainter;

namespace Velmar {

// The frame the schemers draw around a chip or a block of chips: two faint
// rounded halos outside a solid one-pixel outline. The outline runs through
// the pixel row above and the column left of the chips and through the
// row below and the column right of them, so it shares the pixels of the
// grid lines. Thin translucent strokes are slow to draw in Qt 6, so the
// halos are drawn once per frame size into a pixmap that Qt's pixmap cache
// keeps for every picker of the process, and the outline is filled, not
// stroked.
class ChipFrame
{
public:
    // Draws the frame around the chips, given by their rectangle.
    static void draw(QPainter &painter, const QRect &chips);

    // One-pixel lines filled in the colour: the column right of rect from
    // its top to one below its bottom, and the row below it from its left
    // to one right of its right.
    static void fillGridLines(QPainter &painter, const QRect &rect, const QColor &color);
};

} // namespace Velmar
