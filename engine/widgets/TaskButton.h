#pragma once

#include <QColor>
#include <QPushButton>
#include <QRect>

namespace Velmar {

// A text push button with a rounded, vertically shaded body: the buttons of
// the main widget's task row and the OK button of the Capsure dialog. The
// owner sets the caption (setText) and listens to clicked().
class TaskButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TaskButton(QWidget *parent = nullptr);

    // Geometry shared by painting and tests, in widget coordinates.
    // The caption's rectangle: the widget rectangle with its top-left corner
    // moved in by (1, 1), by (3, 3) while the button is down.
    static QRect captionRect(const QRect &widgetRect, bool down);
    // The focus rings drawn while the button has keyboard focus: the outer
    // one is inset by 2 px, the inner one by 3 px.
    static QRect outerFocusRingRect(const QRect &widgetRect);
    static QRect innerFocusRingRect(const QRect &widgetRect);

protected:
    // Arrow cursor while enabled, forbidden cursor while disabled, with or
    // without a pressed mouse button; the event stops here.
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // QWidget drops mouse moves to a disabled widget; they are let through
    // here so that the forbidden cursor can show.
    bool event(QEvent *event) override;

    // The round buttons' body and caption: an ellipse filling the button, a
    // flat body and an inverted grey caption while disabled, no focus rings.
    void paintRoundButton(const QRect &captionArea);

    // Set by the constructor; the round buttons overwrite textColor.
    QColor borderColor;
    QColor textColor;
    QColor gradientTopColor;
    QColor gradientBottomColor;
};

} // namespace Velmar
