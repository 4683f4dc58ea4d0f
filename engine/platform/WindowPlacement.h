#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window goes over another one, kept on the screen: geometry only,
// so that every arrangement of screens can be tried without them.
namespace Velmar {
namespace WindowPlacement {

// A screen as placement sees it: its whole area, which tells which screen
// holds a point, and the part that windows may take (without panels and
// docks), in virtual desktop coordinates.
struct Screen
{
    QRect geometry;
    QRect available;
};

// The top-left corner for a window of the given size: centred over `over`,
// then moved as little as needed to lie within the available area of the
// screen that holds over's centre; the first of `screens` (the primary
// screen) when none does. A window larger than that area keeps its top-left
// corner on it, so that its title bar stays within reach. Plain centring
// when there is no screen.
QPoint topLeftOver(const QRect &over, const QSize &size, const QList<Screen> &screens);

// The area topLeftOver keeps a window over `over` within: the available
// area of the screen that holds over's centre, else of the first screen;
// an invalid rectangle when there is no screen.
QRect areaFor(const QRect &over, const QList<Screen> &screens);

// The top-left corner of `window` moved as little as needed to lie within
// `area`; a window larger than the area keeps its top-left corner on it.
// The window's own corner when the area is invalid.
QPoint keptWithin(const QRect &window, const QRect &area);

} // namespace WindowPlacement
} // namespace Velmar
