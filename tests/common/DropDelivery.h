#pragma once

#include <QPoint>

class QMimeData;
class QWidget;

namespace Velmar {
namespace Testing {

// What the widget made of a drag dropped on it.
struct DropOutcome
{
    bool entered = false; // it accepted the drag's enter
    bool dropped = false; // it took the drop
};

// Drags the data over pos and drops it there, as Qt delivers a drag: a
// widget that refuses the enter sees neither the move nor the drop.
DropOutcome deliverDrop(QWidget *widget, const QMimeData *data, const QPoint &pos);

} // namespace Testing
} // namespace Velmar
