#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QDrag;
class QWidget;

namespace Velmar {
namespace Testing {

// Presses the left button at pressAt and sends one move to moveTo with the
// button held, as a quick move reaches a widget; returns the drags this
// started. Under the offscreen platform a drag ends at once and its QDrag
// stays a child of the widget, so the drags started are the QDrag children
// that were not there before.
QList<QDrag *> pressAndMove(QWidget *widget, const QPoint &pressAt, const QPoint &moveTo);
// The same with betweenPressAndMove run after the press, for what may happen
// while the button is held (the cards rolled by the wheel or the keyboard).
QList<QDrag *> pressAndMove(QWidget *widget, const QPoint &pressAt, const QPoint &moveTo,
                            const std::function<void()> &betweenPressAndMove);

// The colour chip a drag carries, as text; empty when it carries none.
QString chipPayload(const QDrag &drag);

} // namespace Testing
} // namespace Velmar
