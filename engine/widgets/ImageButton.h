#pragma once

#include <QImage>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSize>

class QPainter;
class QPropertyAnimation;
class QSequentialAnimationGroup;

namespace Velmar {

// A push button drawn as one of three images (normal, pressed, disabled)
// through its own DelvoCustomStyle. It can blink: its opacity fades between
// 0.2 and 1.0, 1.6 s a cycle, until stopBlinking() or hiding ends it with a
// last fade up to full opacity. The creator sizes the button.
class ImageButton : public QPushButton
{
    Q_OBJECT

public:
    // Callers with a single image pass it twice. A null normal image leaves
    // the disabled image null too; nothing is drawn while it is shown.
    ImageButton(const QImage &normal, const QImage &down, QWidget *parent = nullptr);
    ~ImageButton() override;

    // Starts the blink; ignored while the button is not visible or already
    // blinking. A button that is not yet on screen therefore never blinks.
    void startBlinking();
    // Fades back to full opacity and drops the effect; ignored while the
    // button is not visible or not blinking.
    void stopBlinking();

    // Draws the button with the style's painter (the push button's paint
    // event ends up here through DelvoCustomStyle).
    void paintButton(QPainter *painter) const;

    // Geometry shared by painting and tests, in button coordinates.
    // Top-left corner of an image centred on the button (halves truncate
    // toward zero, so a larger image gets a negative offset), one pixel
    // further right and down while the button is down.
    static QPoint imagePosition(const QSize &buttonSize, const QSize &imageSize, bool down);
    // The white rounded background of a checked, checkable button: the
    // button rectangle less its last column and row.
    static QRect checkedBackgroundRect(const QRect &buttonRect);

public slots:
    // Hiding stops a blink first, while the button is still visible, so that
    // the closing fade-in runs.
    void setVisible(bool visible) override;

protected slots:
    void fadeInAnimationStopped();

private:
    QImage imageDown;
    QImage imageNormal;
    QImage imageDisabled;
    QPropertyAnimation *fadeOutAnimation;
    QPropertyAnimation *fadeInAnimation;
    QSequentialAnimationGroup *blinkAnimation;
};

} // namespace Velmar
