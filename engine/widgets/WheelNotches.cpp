#include "WheelNotches.h"

#include <QWheelEvent>

namespace Velmar {

int WheelNotches::add(const QPoint &angleDelta)
{
    const int delta = angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    if (delta == 0)
        return 0;
    if ((delta > 0) != (m_remainder > 0))
        m_remainder = 0;
    // Summed in 64 bits: a remainder is below one notch, a delta any int.
    const qint64 total = qint64(m_remainder) + delta;
    const qint64 notches = total / unitsPerNotch;
    m_remainder = int(total - notches * unitsPerNotch);
    return int(notches);
}

int WheelNotches::add(const QWheelEvent *event)
{
    return add(event->angleDelta());
}

} // namespace Velmar
