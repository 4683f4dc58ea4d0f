#include "a11y/FocusMark.h"

#include "widgets/DelvoCustomStyle.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace Velmar {

namespace {

const QString markStyleName = QStringLiteral("focusMarkStyle");

QStyle *markStyle(const QWidget *widget)
{
    if (auto *own = qobject_cast<DelvoCustomStyle *>(widget->style()))
        return own;
    auto *owner = const_cast<QWidget *>(widget);
    auto *style = owner->findChild<DelvoCustomStyle *>(markStyleName, Qt::FindDirectChildrenOnly);
    if (!style) {
        // Only for this mark: the widget keeps the application's style.
        style = new DelvoCustomStyle(owner);
        style->setObjectName(markStyleName);
    }
    return style;
}

} // namespace

void paintFieldFocusFrame(QPainter *painter, const QRectF &rect, qreal radius)
{
    // The blue of the focus mark of the other controls.
    static const QColor focusFrameColor(119, 173, 216);
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(focusFrameColor, 2));
    painter->drawRoundedRect(rect, radius, radius);
    painter->restore();
}

bool showsFocusMark(const QWidget *widget)
{
    // Qt sets the attribute on a Tab, Backtab or shortcut that moves the
    // focus, as its styles' State_KeyboardFocusChange.
    return widget && widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paintFocusMark(QPainter *painter, const QWidget *widget, const QRect &rect)
{
    if (!painter || !showsFocusMark(widget))
        return;
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.rect = rect;
    option.backgroundColor = widget->palette().color(widget->backgroundRole());
    painter->save();
    // Whatever the body of the paint left behind.
    painter->resetTransform();
    painter->setClipping(false);
    painter->setOpacity(1.0);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    markStyle(widget)->drawPrimitive(QStyle::PE_FrameFocusRect, &option, painter, widget);
    painter->restore();
}

} // namespace Velmar
