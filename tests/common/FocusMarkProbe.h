#pragma once

#include "widgets/AboutButton.h"
#include "a11y/AccessibleItems.h"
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

// The line the style draws 2 px inside the rectangle paintFocusMark is given.
inline QRect markLineOf(const QRect &markRect)
{
    return markRect.adjusted(2, 2, -2, -2);
}

// Where a control's focus mark draws its blue line: the rectangular task
// buttons' inner ring; around the current item of a widget with painted
// items, which marks that item; else around the whole control.
inline QRect focusMarkLine(const QWidget *widget)
{
    if (const auto *items = dynamic_cast<const AccessibleItems *>(widget)) {
        const int current = items->accessibleCurrentItem();
        const QRect item = current < 0 ? QRect() : items->focusMarkRect(current);
        if (!item.isNull())
            return markLineOf(item);
    }
    const bool round = qobject_cast<const HelpButton *>(widget) || qobject_cast<const AboutButton *>(widget);
    if (!round && qobject_cast<const TaskButton *>(widget))
        return TaskButton::innerFocusRingRect(widget->rect());
    return markLineOf(widget->rect());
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
// side of that line.
inline bool showsMarkLine(QWidget *widget, const QRect &line)
{
    QCoreApplication::processEvents();
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QPoint middle = line.center();
    for (const QPoint &probe : {QPoint(line.left(), middle.y()), QPoint(line.right(), middle.y()),
                                QPoint(middle.x(), line.top()), QPoint(middle.x(), line.bottom())}) {
        if (!isMarkBlue(image.pixelColor(probe)))
            return false;
    }
    return true;
}

// Whether the widget shows its focus mark where it belongs.
inline bool wearsFocusMark(QWidget *widget)
{
    return showsMarkLine(widget, focusMarkLine(widget));
}

} // namespace Testing
} // namespace Velmar
