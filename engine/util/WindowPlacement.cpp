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

QPoint topLeftOver(const QRect &over, const QSize &size, const QList<Screen> &screens)
{
    const QPoint centre = over.center();
    const QPoint centred(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
    if (screens.isEmpty())
        return centred;
    const auto holding = std::find_if(screens.cbegin(), screens.cend(),
                                      [&](const Screen &screen) { return screen.geometry.contains(centre); });
    const QRect area = (holding != screens.cend() ? *holding : screens.first()).available;
    if (!area.isValid())
        return centred;
    return QPoint(keepWithin(centred.x(), size.width(), area.x(), area.width()),
                  keepWithin(centred.y(), size.height(), area.y(), area.height()));
}

} // namespace WindowPlacement
} // namespace Velmar
