#pragma once

#include <QList>
#include <QPoint>
#include <QString>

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

// The colour chip a drag carries, as text; empty when it carries none.
QString chipPayload(const QDrag &drag);

} // namespace Testing
} // namespace Velmar
