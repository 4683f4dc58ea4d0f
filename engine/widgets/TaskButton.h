#pragma once

#include <QColor>
#include <QCursor>
#include <QPointer>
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
    ~TaskButton() override;

    // Geometry shared by painting and tests, in widget coordinates.
    // The caption's rectangle: the widget rectangle with its top-left corner
    // moved in by (1, 1), by (3, 3) while the button is down.
    static QRect captionRect(const QRect &widgetRect, bool down);
    // The focus rings drawn while the button shows its focus: the outer
    // one is inset by 2 px, the inner one by 3 px.
    static QRect outerFocusRingRect(const QRect &widgetRect);
    static QRect innerFocusRingRect(const QRect &widgetRect);

protected:
    // Arrow cursor while enabled, forbidden cursor while disabled, with or
    // without a pressed mouse button; the event stops here while enabled.
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Mouse moves over the disabled button show the forbidden cursor and go
    // on to the parent.
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // The round buttons' body and caption: an ellipse filling the button, a
    // flat body and an inverted grey caption while disabled, no focus rings.
    void paintRoundButton(const QRect &captionArea);

    // Set by the constructor; the round buttons overwrite textColor.
    QColor borderColor;
    QColor textColor;
    QColor gradientTopColor;
    QColor gradientBottomColor;

private:
    // Qt never shows the cursor of a disabled widget: while the pointer is
    // over the disabled button, its nearest enabled ancestor shows the
    // forbidden cursor, and gets its own back when the pointer leaves, the
    // button is enabled, hidden or destroyed.
    void holdForbiddenCursor();
    void releaseForbiddenCursor();

    QPointer<QWidget> m_cursorHolder;
    bool m_holderHadCursor = false;
    QCursor m_holderCursor;
};

} // namespace Velmar
