/*
 * A push button that draws one of three images for its normal, pressed and disabled states,
 * through its own DelvoCustomStyle, which calls paintButton. It can blink: a looping sequence
 * fades an opacity effect up and down, and stopping ends with one fade back to full opacity whose
 * finished signal removes the effect.
 */
#include "ImageButton.h"

#include "DelvoCustomStyle.h"
#include "a11y/FocusMark.h"
#include "a11y/ReturnKey.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace Velmar {

namespace {

constexpr int fadeDurationMs = 800;
constexpr qreal dimmedOpacity = 0.2;
constexpr qreal fullOpacity = 1.0;

// Each fade animates the "opacity" property of whatever target object it is given later; OutQuart
// makes it change fast at first and slowly at the end.
QPropertyAnimation *newFade(QObject *parent, qreal from, qreal to)
{
    auto *fade = new QPropertyAnimation(parent);
    fade->setPropertyName("opacity");
    fade->setDuration(fadeDurationMs);
    fade->setEasingCurve(QEasingCurve::OutQuart);
    fade->setStartValue(from);
    fade->setEndValue(to);
    return fade;
}

} // namespace

ImageButton::ImageButton(const QImage &normal, const QImage &down, QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    clickOnReturn(this);

    // One style per button, owned by it: QWidget::setStyle does not take
    // ownership.
    auto *style = new DelvoCustomStyle(this);
    setStyle(style);

    if (!normal.isNull())
        imageNormal = normal;
    imageDown = down;

    if (!normal.isNull()) {
        // The disabled image is the normal one painted at half opacity onto a transparent pixmap
        // of the same size.
        QPixmap dimmed(normal.size());
        dimmed.fill(Qt::transparent);
        QPainter painter(&dimmed);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setBackground(QBrush(Qt::transparent, Qt::SolidPattern));
        painter.setOpacity(0.5);
        painter.drawImage(0, 0, normal);
        painter.end();
        imageDisabled = dimmed.toImage();
    }

    fadeOutAnimation = newFade(this, fullOpacity, dimmedOpacity);
    fadeInAnimation = newFade(this, dimmedOpacity, fullOpacity);
    blinkAnimation = new QSequentialAnimationGroup(this);
    // The loop starts with the fade in, so a blink starts at the dimmed 0.2 and rises; a loop
    // count of -1 repeats until stopped.
    blinkAnimation->addAnimation(fadeInAnimation);
    blinkAnimation->addAnimation(fadeOutAnimation);
    blinkAnimation->setLoopCount(-1);
    blinkAnimation->stop();
}

ImageButton::~ImageButton()
{
    // The effect, the animations and the style go with the children; stop
    // first so that no animation writes to an effect being deleted.
    blinkAnimation->stop();
    fadeInAnimation->stop();
}

QPoint ImageButton::imagePosition(const QSize &buttonSize, const QSize &imageSize, bool down)
{
    // Pressed, the image moves one pixel right and down: a 32x32 button with a 20x20 image gives
    // (6, 6), or (7, 7) while down.
    const int shift = down ? 1 : 0;
    return QPoint((buttonSize.width() - imageSize.width()) / 2 + shift,
                  (buttonSize.height() - imageSize.height()) / 2 + shift);
}

QRect ImageButton::checkedBackgroundRect(const QRect &buttonRect)
{
    return buttonRect.adjusted(0, 0, -1, -1);
}

void ImageButton::paintButton(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing);

    const QImage &image = !isEnabled() ? imageDisabled : (isDown() ? imageDown : imageNormal);

    if (isCheckable() && isChecked()) {
        const QRect area = rect();
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, QColor(255, 255, 255, 224));
        gradient.setColorAt(1, QColor(255, 255, 255, 192));
        painter->setPen(Qt::NoPen);
        painter->setBrush(gradient);
        painter->drawRoundedRect(checkedBackgroundRect(area), 4, 4, Qt::AbsoluteSize);
    }

    if (!image.isNull())
        painter->drawImage(imagePosition(size(), image.size(), isDown()), image);

    paintFocusMark(painter, this, rect());
}

void ImageButton::startBlinking()
{
    if (!isVisible() || blinkAnimation->state() == QAbstractAnimation::Running)
        return;

    // A stop still fading in is called off: its end would otherwise remove
    // the effect of the new blink.
    if (fadeInAnimation->state() != QAbstractAnimation::Stopped) {
        disconnect(fadeInAnimation, SIGNAL(finished()), this, SLOT(fadeInAnimationStopped()));
        fadeInAnimation->stop();
    }

    // A new effect each time: setGraphicsEffect deletes the previous one, and
    // fadeInAnimationStopped clears it with nullptr.
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setEnabled(false);
    fadeInAnimation->setTargetObject(effect);
    fadeOutAnimation->setTargetObject(effect);
    setGraphicsEffect(effect);
    effect->setEnabled(true);

    blinkAnimation->start();
}

void ImageButton::stopBlinking()
{
    if (!isVisible() || blinkAnimation->state() == QAbstractAnimation::Stopped)
        return;

    // Stopping the loop leaves the opacity wherever it was; the single fade in then starts again
    // from its start value 0.2, and its end removes the effect.
    blinkAnimation->stop();
    connect(fadeInAnimation, SIGNAL(finished()), this, SLOT(fadeInAnimationStopped()));
    fadeInAnimation->start();
}

void ImageButton::fadeInAnimationStopped()
{
    disconnect(fadeInAnimation, SIGNAL(finished()), this, SLOT(fadeInAnimationStopped()));
    setGraphicsEffect(nullptr);
    update();
}

void ImageButton::setVisible(bool visible)
{
    // Blinking is stopped before hiding, while isVisible is still true, because stopBlinking
    // returns early on a hidden button.
    if (!visible)
        stopBlinking();
    QPushButton::setVisible(visible);
}

} // namespace Velmar
