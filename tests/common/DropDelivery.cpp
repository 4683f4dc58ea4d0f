/*
 * Sends an enter, a move and a drop to a widget, all at one point and offering a copy, and records
 * which of them the widget accepted.
 */
#include "DropDelivery.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace Velmar {
namespace Testing {

DropOutcome deliverDrop(QWidget *widget, const QMimeData *data, const QPoint &pos)
{
    DropOutcome outcome;
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    outcome.entered = enter.isAccepted();
    // Stopping here leaves dropped false, as Qt sends no drop after a refused enter.
    if (!outcome.entered)
        return outcome;
    QDragMoveEvent move(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent dropped(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    outcome.dropped = dropped.isAccepted();
    return outcome;
}

} // namespace Testing
} // namespace Velmar
