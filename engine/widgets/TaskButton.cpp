/*
 * Paints a push button with a shaded rounded body, or an ellipse for round subclasses, and takes
 * over the pointer's look while the button is disabled. Qt shows no cursor for a disabled widget,
 * so the button lends the forbidden cursor to its nearest enabled ancestor and hands it back
 * later. The enter, move, enable, leave, hide and destroy paths all go through the one
 * hold/release pair. The pair keeps the holder and that holder's own cursor, so holding twice or
 * releasing twice changes nothing.
 */
#include "TaskButton.h"

#include "a11y/FocusMark.h"
#include "a11y/ReturnKey.h"
#include "util/Fonts.h"

#include <QEnterEvent>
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
    // Mouse tracking lets move events arrive with no button pressed, so the cursor follows the
    // enabled state as soon as the pointer moves.
    setFont(regularFont(3));
    setMouseTracking(true);
    clickOnReturn(this);
}

TaskButton::~TaskButton()
{
    // The holder is another widget and lives on after this button, so it gets its cursor back
    // here.
    releaseForbiddenCursor();
}

QRect TaskButton::captionRect(const QRect &widgetRect, bool down)
{
    // A widget rect of (0, 0, 99, 29) gives (1, 1, 99, 29) at rest and (3, 3, 99, 29) while down:
    // the caption moves right and down, and its area narrows by the shift.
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
    if (isEnabled()) {
        // Releasing first lets an ancestor that still shows the forbidden cursor get its own back
        // before the button sets the arrow.
        releaseForbiddenCursor();
        setCursor(Qt::ArrowCursor);
    } else {
        holdForbiddenCursor();
    }
    event->accept();
}

bool TaskButton::event(QEvent *event)
{
    // QAbstractButton takes every mouse move of a disabled button; this one
    // only shows its cursor and leaves the move to the parent, as a
    // disabled plain widget would.
    if (event->type() == QEvent::MouseMove && !isEnabled()) {
        holdForbiddenCursor();
        event->ignore();
        // Returning false after ignore() lets Qt pass the move on to the parent.
        return false;
    }
    return QPushButton::event(event);
}

void TaskButton::enterEvent(QEnterEvent *event)
{
    if (!isEnabled())
        holdForbiddenCursor();
    QPushButton::enterEvent(event);
}

void TaskButton::leaveEvent(QEvent *event)
{
    releaseForbiddenCursor();
    QPushButton::leaveEvent(event);
}

void TaskButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // underMouse() keeps a button that is disabled away from the pointer from taking over an
        // ancestor's cursor.
        if (isEnabled())
            releaseForbiddenCursor();
        else if (underMouse())
            holdForbiddenCursor();
    }
    QPushButton::changeEvent(event);
}

void TaskButton::hideEvent(QHideEvent *event)
{
    releaseForbiddenCursor();
    QPushButton::hideEvent(event);
}

void TaskButton::holdForbiddenCursor()
{
    QWidget *holder = parentWidget();
    // The walk goes past disabled ancestors but stops at the window. A disabled window fails the
    // next check, and no cursor is lent.
    while (holder && !holder->isEnabled() && !holder->isWindow())
        holder = holder->parentWidget();
    // The holder is already lending its cursor: holding again would save the forbidden cursor as
    // its own.
    if (!holder || !holder->isEnabled() || holder == m_cursorHolder)
        return;

    // Another holder may still be lending its cursor after ancestors changed their enabled state;
    // it gets its cursor back first.
    releaseForbiddenCursor();
    // A cursor of the button's own would make Qt clear the window's cursor
    // while the button is disabled; inherited, it shows the holder's.
    if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
    m_cursorHolder = holder;
    m_holderHadCursor = holder->testAttribute(Qt::WA_SetCursor);
    m_holderCursor = holder->cursor();
    holder->setCursor(Qt::ForbiddenCursor);
}

void TaskButton::releaseForbiddenCursor()
{
    QWidget *holder = m_cursorHolder;
    // m_cursorHolder is a QPointer, so a destroyed holder reads as null and nothing is restored.
    m_cursorHolder = nullptr;
    // Left alone when someone else has set another cursor meanwhile.
    if (!holder || holder->cursor().shape() != Qt::ForbiddenCursor)
        return;
    if (m_holderHadCursor)
        holder->setCursor(m_holderCursor);
    else
        holder->unsetCursor();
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
        // darker(120) divides the brightness by 1.2: the default bottom 204 gives a flat 170.
        const QColor flat = gradientBottomColor.darker(120);
        gradient.setColorAt(0, flat);
        gradient.setColorAt(1, flat);
        // With the default top 238, the caption is grey 238, light on the darker flat body.
        const int grey = qGray(gradientTopColor.rgb());
        caption = QColor(grey, grey, grey, 255);
    }

    // The rings take the border's place.
    const bool rings = showsFocusMark(this);
    painter.setBrush(gradient);
    if (rings)
        painter.setPen(Qt::NoPen);
    else
        painter.setPen(QPen(borderColor, 2, Qt::SolidLine));
    painter.drawRoundedRect(area, 5, 5);

    // Drawn twice on purpose: the second pass thickens the antialiased
    // glyph edges on the light body.
    painter.setPen(caption);
    const QRect textArea = captionRect(area, isDown());
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic, text());

    if (rings) {
        painter.setBrush(Qt::NoBrush);
        // The inner ring is drawn first, so the outer ring, one pixel further out, overlaps it.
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
        // The constructor's textColor 49 gives grey 206. Round buttons replace textColor, so their
        // grey follows their own colour.
        const int grey = 255 - qGray(textColor.rgb());
        caption = QColor(grey, grey, grey, 255);
    }

    painter.setBrush(gradient);
    if (showsFocusMark(this))
        painter.setPen(Qt::NoPen);
    else
        painter.setPen(QPen(borderColor, 2, Qt::SolidLine));
    painter.drawEllipse(area);

    painter.setPen(caption);
    painter.drawText(captionArea, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    painter.drawText(captionArea, Qt::AlignCenter | Qt::TextShowMnemonic, text());

    // The round buttons have no focus rings of their own.
    paintFocusMark(&painter, this, area);
}

} // namespace Velmar
