#pragma once

#include <QPoint>

class QWheelEvent;

namespace Velmar {

// Turns mouse-wheel events into whole notches. Fine-resolution wheels and
// touchpads report a notch (120 units of angleDelta) in many small parts,
// and scroll phases send events without any delta; a widget that moves one
// step per event would race through them. The vertical delta counts, or the
// horizontal one when the vertical is 0.
class WheelNotches
{
public:
    static constexpr int unitsPerNotch = 120;

    // Adds the event's turn; the whole notches it completes, positive away
    // from the user. A turn against the direction of the pending remainder
    // drops that remainder, so reversing responds at once.
    int add(const QPoint &angleDelta);
    int add(const QWheelEvent *event);

    // The part of a notch still pending.
    int remainder() const { return m_remainder; }
    void reset() { m_remainder = 0; }

private:
    int m_remainder = 0;
};

} // namespace Velmar
