/*
 * Sends a left-button press and one move with the button held to a widget, and reports the QDrag
 * objects this produced by comparing the widget's QDrag children before and after. chipPayload
 * reads the colour-chip data of such a drag as UTF-8 text.
 */
#include "DragStart.h"

#include "util/ColorChipDnd.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace Velmar {
namespace Testing {

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

QList<QDrag *> pressAndMove(QWidget *widget, const QPoint &pressAt, const QPoint &moveTo)
{
    return pressAndMove(widget, pressAt, moveTo, [] {});
}

QList<QDrag *> pressAndMove(QWidget *widget, const QPoint &pressAt, const QPoint &moveTo,
                            const std::function<void()> &betweenPressAndMove)
{
    // Taken before the press, so that drags left as children by earlier presses on the same widget
    // are not counted as started by this one.
    const QList<QDrag *> before = widget->findChildren<QDrag *>();
    sendMouse(widget, QEvent::MouseButtonPress, pressAt, Qt::LeftButton, Qt::LeftButton);
    betweenPressAndMove();
    // A move names no button of its own; buttons keeps Left set, so the widget sees the button
    // still held.
    sendMouse(widget, QEvent::MouseMove, moveTo, Qt::NoButton, Qt::LeftButton);
    QList<QDrag *> started;
    for (QDrag *drag : widget->findChildren<QDrag *>()) {
        if (!before.contains(drag))
            started.append(drag);
    }
    return started;
}

QString chipPayload(const QDrag &drag)
{
    const QMimeData *data = drag.mimeData();
    return data ? QString::fromUtf8(data->data(ColorChipDnd::mimeType())) : QString();
}

} // namespace Testing
} // namespace Velmar
