#pragma once

#include "widgets/AboutButton.h"
#include "widgets/AccessibleItems.h"
#include "widgets/HelpButton.h"
#include "widgets/TaskButton.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

namespace Velmar {
namespace Testing {

// Where a control's focus mark draws its blue line: the rectangular task
// buttons' inner ring, else the line the style draws 2 px inside the
// rectangle that paintFocusMark is given: the current item's of a widget
// with items, the whole rectangle of any other control.
inline QRect focusMarkLine(const QWidget *widget)
{
    const bool round = qobject_cast<const HelpButton *>(widget) || qobject_cast<const AboutButton *>(widget);
    if (!round && qobject_cast<const TaskButton *>(widget))
        return TaskButton::innerFocusRingRect(widget->rect());
    if (const auto *items = dynamic_cast<const AccessibleItems *>(widget)) {
        const int current = items->accessibleCurrentItem();
        const QRect item = current >= 0 ? items->accessibleItemRect(current) : QRect();
        if (!item.isEmpty())
            return item.adjusted(2, 2, -2, -2);
    }
    return widget->rect().adjusted(2, 2, -2, -2);
}

// The mark's blue, whether drawn opaque on the theme's dark background or
// half see-through over a light grey button; the theme's greys, the
// buttons' bodies and borders are all far from it.
inline bool isMarkBlue(const QColor &colour)
{
    return colour.blue() >= 150 && colour.blue() - colour.red() >= 40;
}

// Whether the widget, as it paints itself now (without its children, which
// may cover parts of the line), shows the mark's blue in the middle of each
// side of the mark's line.
inline bool wearsFocusMark(QWidget *widget)
{
    QCoreApplication::processEvents();
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRect line = focusMarkLine(widget);
    const QPoint middle = line.center();
    for (const QPoint &probe : {QPoint(line.left(), middle.y()), QPoint(line.right(), middle.y()),
                                QPoint(middle.x(), line.top()), QPoint(middle.x(), line.bottom())}) {
        if (!isMarkBlue(image.pixelColor(probe)))
            return false;
    }
    return true;
}

} // namespace Testing
} // namespace Velmar
