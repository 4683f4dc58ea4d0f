#include "WindowPlacement.h"

#include <algorithm>

namespace Velmar {
namespace WindowPlacement {

namespace {

// The start of a span of the given length placed at `start`, moved as
// little as needed into [first, first + room); its start when it is longer.
int keepWithin(int start, int length, int first, int room)
{
    return std::max(first, std::min(start, first + room - length));
}

} // namespace

QRect areaFor(const QRect &over, const QList<Screen> &screens)
{
    if (screens.isEmpty())
        return QRect();
    const QPoint centre = over.center();
    const auto holding = std::find_if(screens.cbegin(), screens.cend(),
                                      [&](const Screen &screen) { return screen.geometry.contains(centre); });
    return (holding != screens.cend() ? *holding : screens.first()).available;
}

QPoint keptWithin(const QRect &window, const QRect &area)
{
    if (!area.isValid())
        return window.topLeft();
    return QPoint(keepWithin(window.x(), window.width(), area.x(), area.width()),
                  keepWithin(window.y(), window.height(), area.y(), area.height()));
}

QPoint topLeftOver(const QRect &over, const QSize &size, const QList<Screen> &screens)
{
    const QPoint centred(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
    return keptWithin(QRect(centred, size), areaFor(over, screens));
}

} // namespace WindowPlacement
} // namespace Velmar
