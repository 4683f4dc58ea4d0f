#pragma once

#include <QRect>
#include <QVector>

namespace Velmar {

// The keyboard's current item among painted items laid out in lines, as the
// picker's self-drawn pages move it. Items are given in reading order (line
// by line, left to right); items of one line share their top edge.
//
// Left and Right step through that order, Up and Down go to the line above
// or below, to the item nearest in x; Home and End go to the first and the
// last item; Page Up and Page Down go as many lines as pageHeight pixels
// hold (at least one). Nothing wraps: at an end the item stays. With no
// current item (-1) every move goes to the first item, End to the last.
bool isItemCursorKey(int key);

// The item that key moves the current item to; -1 when there are no items.
// pageHeight 0 leaves Page Up and Page Down out (the item stays).
int movedItemCursor(const QVector<QRect> &items, int current, int key, int pageHeight = 0);

} // namespace Velmar
