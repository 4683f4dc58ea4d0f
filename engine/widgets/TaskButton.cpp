#include "TaskButton.h"

#include "util/Fonts.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace Velmar {

TaskButton::TaskButton(QWidget *parent)
    : QPushButton(parent)
    , borderColor(255, 255, 255, 64)
    , textColor(49, 49, 49, 255)
    , gradientTopColor(238, 238, 238, 255)
    , gradientBottomColor(204, 204, 204, 255)
{
    setFont(regularFont(3));
    setMouseTracking(true);
}

QRect TaskButton::captionRect(const QRect &widgetRect, bool down)
{
    const int shift = down ? 3 : 1;
    return widgetRect.adjusted(shift, shift, 0, 0);
}

QRect TaskButton::outerFocusRingRect(const QRect &widgetRect)
{
    return widgetRect.adjusted(2, 2, -2, -2);
}

QRect TaskButton::innerFocusRingRect(const QRect &widgetRect)
{
    return widgetRect.adjusted(3, 3, -3, -3);
}

void TaskButton::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(isEnabled() ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    event->accept();
}

bool TaskButton::event(QEvent *event)
{
    if (event->type() == QEvent::MouseMove && !isEnabled()) {
        mouseMoveEvent(static_cast<QMouseEvent *>(event));
        return true;
    }
    return QPushButton::event(event);
}

void TaskButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect area = rect();
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    QColor caption;
    if (isEnabled()) {
        gradient.setColorAt(0, gradientTopColor);
        gradient.setColorAt(1, gradientBottomColor);
        caption = textColor;
    } else {
        const QColor flat = gradientBottomColor.darker(120);
        gradient.setColorAt(0, flat);
        gradient.setColorAt(1, flat);
        const int grey = qGray(gradientTopColor.rgb());
        caption = QColor(grey, grey, grey, 255);
    }

    painter.setBrush(gradient);
    if (hasFocus())
        painter.setPen(Qt::NoPen);
    else
        painter.setPen(QPen(borderColor, 2, Qt::SolidLine));
    painter.drawRoundedRect(area, 5, 5);

    // Drawn twice on purpose: the second pass thickens the antialiased
    // glyph edges on the light body.
    painter.setPen(caption);
    const QRect textArea = captionRect(area, isDown());
    painter.drawText(textArea, Qt::AlignCenter, text());
    painter.drawText(textArea, Qt::AlignCenter, text());

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(119, 173, 216, 192), 2, Qt::SolidLine));
        painter.drawRoundedRect(innerFocusRingRect(area), 5, 5);
        painter.setPen(QPen(QColor(198, 216, 230, 192), 2, Qt::SolidLine));
        painter.drawRoundedRect(outerFocusRingRect(area), 5, 5);
    }
}

void TaskButton::paintRoundButton(const QRect &captionArea)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect area = rect();
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    QColor caption;
    if (isEnabled()) {
        gradient.setColorAt(0, gradientTopColor);
        gradient.setColorAt(1, gradientBottomColor);
        caption = textColor;
    } else {
        gradient.setColorAt(0, gradientBottomColor);
        gradient.setColorAt(1, gradientBottomColor);
        const int grey = 255 - qGray(textColor.rgb());
        caption = QColor(grey, grey, grey, 255);
    }

    painter.setBrush(gradient);
    if (hasFocus())
        painter.setPen(Qt::NoPen);
    else
        painter.setPen(QPen(borderColor, 2, Qt::SolidLine));
    painter.drawEllipse(area);

    painter.setPen(caption);
    painter.drawText(captionArea, Qt::AlignCenter, text());
    painter.drawText(captionArea, Qt::AlignCenter, text());
}

} // namespace Velmar
