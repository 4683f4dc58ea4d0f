/*
 * Tests the image button's painting, its click area, its layout rectangle and its blink animation.
 * Each case's init builds a sandbox collection file holding two theme images with a known pixel
 * pattern, then reads them back through the theme lookup, so painted pixels can be compared one by
 * one with the source images. Helpers find the blink group and its two fades among the button's
 * children, the fades by their start value, and Blink bundles them so that a case checks
 * complete() first. The blink cases use shownButton, because a hidden button does not start
 * blinking, and cleanup drops that window before the sandbox ends.
 */
#include "CollectionFileBuilder.h"
#include "MessageLog.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "util/ThemeLookups.h"
#include "widgets/DelvoCustomStyle.h"
#include "widgets/ImageButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QtTest>

#include <memory>

using Velmar::ImageButton;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::MessageLog;

namespace {

const QString normalKey = QStringLiteral("image.mypalette.zoom");
const QString downKey = QStringLiteral("image.mypalette.eraser");
// Every expected image position in the painting rows is computed against this 10 x 6 size, and
// init checks that the store gives back images of exactly this size.
const QSize imageSize(10, 6);

// Every pixel tells where it came from: red and green give the column and
// row, blue which of the two images it belongs to.
QImage patternImage(int blue)
{
    // Example: pixel (2, 3) of the image with blue 200 is (80, 100, 200, 255). The largest column
    // and row, 9 and 5, give 220 and 140, so no channel goes past 255.
    QImage image(imageSize, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(40 + 20 * x, 40 + 20 * y, blue, 255));
    }
    return image;
}

// Which picture a painting row expects: the normal image, the down image, the normal image at half
// opacity, or no image at all.
enum class Shown { Normal, Down, Disabled, Nothing };

// The button as painted, on a transparent background so that everything
// outside the picture reads as alpha 0.
QImage render(QWidget &widget)
{
    // Rendering goes into a premultiplied image; the conversion after it turns the pixels back
    // into plain colour values for comparison.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // pixel() of a premultiplied image answers premultiplied values.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString rgbaText(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel)).arg(qAlpha(pixel));
}

// Each of the four channels, alpha included, must lie within the tolerance; a tolerance of 0 asks
// for an exact match.
bool near(QRgb got, QRgb want, int tolerance)
{
    return qAbs(qRed(got) - qRed(want)) <= tolerance && qAbs(qGreen(got) - qGreen(want)) <= tolerance
        && qAbs(qBlue(got) - qBlue(want)) <= tolerance && qAbs(qAlpha(got) - qAlpha(want)) <= tolerance;
}

QPropertyAnimation *fadeWithStart(const ImageButton &button, qreal startValue)
{
    // The fades are matched by start value rather than by their place in the group. The first
    // match is returned, or nullptr when no child animation starts at that value.
    const auto fades = button.findChildren<QPropertyAnimation *>();
    for (QPropertyAnimation *fade : fades) {
        if (qFuzzyCompare(fade->startValue().toReal(), startValue))
            return fade;
    }
    return nullptr;
}

// The fade-in starts at 0.2 and the fade-out at 1.0, the values animationsAfterConstruction checks
// on the group's first and second animations.
QPropertyAnimation *fadeIn(const ImageButton &button) { return fadeWithStart(button, 0.2); }
QPropertyAnimation *fadeOut(const ImageButton &button) { return fadeWithStart(button, 1.0); }

QSequentialAnimationGroup *blinkGroup(const ImageButton &button)
{
    // findChild returns the first matching child, or nullptr when the button has none.
    return button.findChild<QSequentialAnimationGroup *>();
}

// The button's blink animations; a case checks complete() before it uses
// them, so that a button without them fails the case instead of crashing it.
struct Blink
{
    // Any of the three members can be null here; missing() names the ones that are.
    explicit Blink(const ImageButton &button)
        : group(blinkGroup(button)), in(fadeIn(button)), out(fadeOut(button))
    {
    }
    bool complete() const { return group && in && out; }
    QByteArray missing() const
    {
        QStringList parts;
        if (!group)
            parts << QStringLiteral("blink group");
        if (!in)
            parts << QStringLiteral("fade-in from 0.2");
        if (!out)
            parts << QStringLiteral("fade-out from 1.0");
        // Example: a button with no group and no fade-in gives "the button has no blink group,
        // fade-in from 0.2".
        return QStringLiteral("the button has no %1").arg(parts.join(QStringLiteral(", "))).toUtf8();
    }

    QSequentialAnimationGroup *group;
    QPropertyAnimation *in;
    QPropertyAnimation *out;
};

QGraphicsOpacityEffect *opacityEffect(const ImageButton &button)
{
    // Null both when no effect is set and when the effect has another type.
    return qobject_cast<QGraphicsOpacityEffect *>(button.graphicsEffect());
}

} // namespace

// Registers Shown so that it can serve as a QTest data column in painting_data.
Q_DECLARE_METATYPE(Shown)

class TestImageButton : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void painting_data();
    void painting();
    void clickAnywhereOnTheButton_data();
    void clickAnywhereOnTheButton();
    void layoutUsesWholeRectangle();

    void animationsAfterConstruction_data();
    void animationsAfterConstruction();
    void startBlinking_data();
    void startBlinking();
    void blinkFadesBothWays();
    void stopBlinkingFadesInThenDropsEffect();
    void stopBlinkingIgnored_data();
    void stopBlinkingIgnored();
    void hidingStopsBlink();
    void restartWhileStopping();
    void deletingBlinkingButton();

private:
    // A shown window holding one button of 40 x 30 made from the theme's
    // images.
    ImageButton *shownButton();

    // Owns the window made by shownButton, and with it the button. It is reset in cleanup before
    // finishSandbox runs.
    std::unique_ptr<QWidget> m_window;
    QImage m_normal;
    QImage m_down;
};

void TestImageButton::init()
{
    // Runs before every case, so each case starts with a fresh sandbox and a fresh collection
    // file.
    QVERIFY(startSandbox());

    // The two images differ only in blue, 200 for the normal image and 60 for the down image, so a
    // painted pixel shows which image it came from.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("global.db")));
    file.addGlobalCollection();
    file.addThemeImage(0, normalKey, patternImage(200));
    file.addThemeImage(0, downKey, patternImage(60));
    QVERIFY2(file.finish(), qPrintable(file.lastError()));
    m_folder->activate();
    // Exactly one collection, the global one just written, must be enumerated before its theme
    // images can be looked up.
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);

    m_normal = Velmar::globalThemeImage(normalKey, QSize());
    m_down = Velmar::globalThemeImage(downKey, QSize());
    // If the store scaled or lost the images, every pixel comparison below would be meaningless,
    // so the case stops here.
    QVERIFY2(m_normal.size() == imageSize && m_down.size() == imageSize,
             "the theme fixture's images did not come back from the store");
}

void TestImageButton::cleanup()
{
    m_window.reset();
    finishSandbox();
}

ImageButton *TestImageButton::shownButton()
{
    // Each call replaces the previous window, which deletes that window's button along with it.
    m_window = std::make_unique<QWidget>();
    auto *button = new ImageButton(m_normal, m_down, m_window.get());
    button->setGeometry(5, 5, 40, 30);
    m_window->resize(60, 50);
    m_window->show();
    // Returns nullptr when the window never gets exposed; every caller checks for this before
    // using the button.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return button;
}

void TestImageButton::painting_data()
{
    QTest::addColumn<QSize>("buttonSize");
    QTest::addColumn<bool>("hasNormalImage");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QPoint>("imagePosition");
    QTest::addColumn<bool>("checkedBackground");

    const QSize size(30, 20);
    // Centred in 30 x 20: (30 - 10) / 2 = 10 and (20 - 6) / 2 = 7.
    const QPoint centred(10, 7);
    QTest::newRow("normal, centred") << size << true << true << false << false << false
                                     << Shown::Normal << centred << false;
    // 31 x 21 gives 21 / 2 = 10 and 15 / 2 = 7: the half pixel is dropped, so the image lands
    // where it does in 30 x 20.
    QTest::newRow("odd difference truncates") << QSize(31, 21) << true << true << false << false
                                              << false << Shown::Normal << centred << false;
    // An image larger than the button: (7 - 10) / 2 and (3 - 6) / 2 are -1.5, truncated towards
    // zero to -1.
    QTest::newRow("larger image, negative offset") << QSize(7, 3) << true << true << false << false
                                                   << false << Shown::Normal << QPoint(-1, -1) << false;
    // While pressed, the down image sits at the centred position plus one pixel each way: (11, 8).
    QTest::newRow("pressed: down image one pixel further") << size << true << true << false << false
                                                           << true << Shown::Down << QPoint(11, 8)
                                                           << false;
    QTest::newRow("disabled: half opacity") << size << true << false << false << false << false
                                            << Shown::Disabled << centred << false;
    QTest::newRow("checkable, unchecked") << size << true << true << true << false << false
                                          << Shown::Normal << centred << false;
    QTest::newRow("checked") << size << true << true << true << true << false << Shown::Normal
                             << centred << true;
    QTest::newRow("checked and disabled") << size << true << false << true << true << false
                                          << Shown::Disabled << centred << true;
    // Without a normal image nothing is painted at rest, even when disabled, but pressing still
    // shows the down image.
    QTest::newRow("no normal image") << size << false << true << false << false << false
                                     << Shown::Nothing << QPoint() << false;
    QTest::newRow("no normal image, disabled") << size << false << false << false << false << false
                                               << Shown::Nothing << QPoint() << false;
    QTest::newRow("no normal image, pressed") << size << false << true << false << false << true
                                              << Shown::Down << QPoint(11, 8) << false;
}

void TestImageButton::painting()
{
    QFETCH(QSize, buttonSize);
    QFETCH(bool, hasNormalImage);
    QFETCH(bool, enabled);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(bool, pressed);
    QFETCH(Shown, shown);
    QFETCH(QPoint, imagePosition);
    QFETCH(bool, checkedBackground);

    // A null QImage stands for a button that has no normal image.
    ImageButton button(hasNormalImage ? m_normal : QImage(), m_down, nullptr);
    button.resize(buttonSize);
    button.setCheckable(checkable);
    button.setChecked(checked);
    button.setEnabled(enabled);
    // The position is checked only when an image is expected; Nothing rows carry an empty QPoint.
    if (shown != Shown::Nothing)
        QCOMPARE(ImageButton::imagePosition(buttonSize, imageSize, pressed), imagePosition);
    // The press must come before render so that the button paints itself down; the release
    // afterwards leaves it up again.
    if (pressed)
        QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    QCOMPARE(button.isDown(), pressed);

    const QImage painted = render(button);
    if (pressed)
        QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());

    // With nothing shown the area is empty, so every pixel falls to the branch that requires alpha
    // 0.
    const QRect imageArea = shown == Shown::Nothing ? QRect() : QRect(imagePosition, imageSize);
    // The background leaves the last column and row empty.
    const QRect background(0, 0, buttonSize.width() - 1, buttonSize.height() - 1);
    // The checked background is drawn in exactly this rectangle, one pixel short of the right and
    // bottom edges.
    if (checkedBackground)
        QCOMPARE(ImageButton::checkedBackgroundRect(button.rect()), background);
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb got = painted.pixel(x, y);
            const QPoint at(x, y);
            if (imageArea.contains(at)) {
                const QPoint source = at - imagePosition;
                // Down rows compare against the down image, while Normal and Disabled rows compare
                // against the normal image.
                const QImage &expected = shown == Shown::Down ? m_down : m_normal;
                QRgb want = expected.pixel(source);
                int tolerance = 0;
                // Half of alpha 255 is 127.5; want uses 128 and the tolerance of 3 absorbs the
                // rounding.
                if (shown == Shown::Disabled) {
                    // Half opacity over a transparent background, or over
                    // the checked background: only the colour is checked.
                    if (!checkedBackground)
                        want = qRgba(qRed(want), qGreen(want), qBlue(want), 128);
                    tolerance = 3;
                    if (checkedBackground) {
                        // Over the white background the dimmed image gets brighter: red and blue
                        // rise above the source's values and the result is nearly opaque.
                        QVERIFY2(qAlpha(got) > 200 && qRed(got) > qRed(want) && qBlue(got) > qBlue(want),
                                 qPrintable(QStringLiteral("pixel (%1, %2) is %3: the dimmed image "
                                                           "should sit on the white background")
                                                .arg(x).arg(y).arg(rgbaText(got))));
                        continue;
                    }
                }
                QVERIFY2(near(got, want, tolerance),
                         qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected image pixel %4")
                                        .arg(x).arg(y).arg(rgbaText(got), rgbaText(want))));
            } else if (!checkedBackground || !background.contains(at)) {
                QVERIFY2(qAlpha(got) == 0,
                         qPrintable(QStringLiteral("pixel (%1, %2) outside the image is %3, expected "
                                                   "nothing painted").arg(x).arg(y).arg(rgbaText(got))));
            }
        }
    }

    if (checkedBackground) {
        // A point inside the rounded background, clear of the image and of
        // the rounded corners: white between the gradient's two alphas.
        const QRgb inside = painted.pixel(2, buttonSize.height() / 2);
        // The background must be white, with an alpha between 190 and 226.
        QVERIFY2(qRed(inside) >= 253 && qGreen(inside) >= 253 && qBlue(inside) >= 253
                     && qAlpha(inside) >= 190 && qAlpha(inside) <= 226,
                 qPrintable(QStringLiteral("checked background is %1").arg(rgbaText(inside))));
        // (0, 0) lies on the background's corner, so a low alpha there shows the corner is rounded
        // rather than square.
        const QRgb corner = painted.pixel(0, 0);
        QVERIFY2(qAlpha(corner) < 150,
                 qPrintable(QStringLiteral("corner (0, 0) is %1: the background's corners should "
                                           "be rounded").arg(rgbaText(corner))));
    }
}

void TestImageButton::clickAnywhereOnTheButton_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    // (20, 15) is the middle of the 40 x 30 button, on the image; the next two rows click off the
    // image and must count just the same.
    QTest::newRow("on the image") << QPoint(20, 15) << true << 1;
    QTest::newRow("top-left corner, off the image") << QPoint(0, 0) << true << 1;
    QTest::newRow("bottom-right corner") << QPoint(39, 29) << true << 1;
    // A disabled button emits neither signal.
    QTest::newRow("disabled") << QPoint(20, 15) << false << 0;
}

void TestImageButton::clickAnywhereOnTheButton()
{
    QFETCH(QPoint, point);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    ImageButton button(m_normal, m_down, nullptr);
    button.resize(40, 30);
    button.setCheckable(true);
    button.setEnabled(enabled);
    // The button shows the pointing-hand cursor whether enabled or not.
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);

    QSignalSpy clicked(&button, SIGNAL(clicked(bool)));
    QSignalSpy toggled(&button, SIGNAL(toggled(bool)));
    QTest::mouseClick(&button, Qt::LeftButton, {}, point);

    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(toggled.count(), clicks);
    if (clicks) {
        // A checkable button that starts unchecked becomes checked on its first click, so both
        // signals carry true.
        QCOMPARE(clicked.at(0).at(0).toBool(), true);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
    }
}

void TestImageButton::layoutUsesWholeRectangle()
{
    ImageButton button(m_normal, m_normal, nullptr);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(3, 4, 17, 9);
    // The layout item rectangle equals the option rectangle, so the style adds no margins around
    // the button.
    QCOMPARE(button.style()->subElementRect(QStyle::SE_PushButtonLayoutItem, &option, &button),
             option.rect);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *inLayout = new ImageButton(m_normal, m_normal, &window);
    inLayout->setFixedSize(24, 18);
    layout->addWidget(inLayout, 0, Qt::AlignLeft | Qt::AlignTop);
    window.resize(100, 50);
    layout->activate();
    // With zero margins and top-left alignment, the button sits at the origin at its fixed size,
    // with nothing added around it.
    QCOMPARE(inLayout->geometry(), QRect(0, 0, 24, 18));
}

void TestImageButton::animationsAfterConstruction_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("startValue");
    QTest::addColumn<qreal>("endValue");

    // The group's first animation fades from 0.2 up to 1.0 and its second back down, each over 800
    // ms.
    QTest::newRow("first: fade in") << 0 << 0.2 << 1.0;
    QTest::newRow("second: fade out") << 1 << 1.0 << 0.2;
}

void TestImageButton::animationsAfterConstruction()
{
    QFETCH(int, index);
    QFETCH(qreal, startValue);
    QFETCH(qreal, endValue);

    ImageButton button(m_normal, m_normal, nullptr);
    QSequentialAnimationGroup *group = blinkGroup(button);
    QVERIFY2(group, "the button has no blink group among its children");
    QCOMPARE(group->state(), QAbstractAnimation::Stopped);
    // A loop count of -1 makes the group repeat until it is stopped.
    QCOMPARE(group->loopCount(), -1);
    QCOMPARE(group->animationCount(), 2);
    QVERIFY2(!button.graphicsEffect(), "a button that never blinked has a graphics effect");

    auto *fade = qobject_cast<QPropertyAnimation *>(group->animationAt(index));
    QVERIFY2(fade, "the group holds something else than a property animation");
    QCOMPARE(group->parent(), &button);
    QCOMPARE(fade->propertyName(), QByteArray("opacity"));
    QCOMPARE(fade->duration(), 800);
    QCOMPARE(fade->easingCurve().type(), QEasingCurve::OutQuart);
    QCOMPARE(fade->startValue().toReal(), startValue);
    QCOMPARE(fade->endValue().toReal(), endValue);
    // A fade gets its target, the opacity effect, only when blinking starts, since no effect
    // exists before that.
    QVERIFY2(!fade->targetObject(), "a fade has a target before the first blink");
}

void TestImageButton::startBlinking_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("blinks");

    QTest::newRow("shown button") << false << 1 << true;
    QTest::newRow("second call while blinking") << false << 2 << true;
    // A hidden button must ignore startBlinking entirely.
    QTest::newRow("hidden button") << true << 1 << false;
}

void TestImageButton::startBlinking()
{
    QFETCH(bool, hidden);
    QFETCH(int, calls);
    QFETCH(bool, blinks);

    ImageButton *button = shownButton();
    QVERIFY2(button, "window not exposed");
    const Blink blink(*button);
    QVERIFY2(blink.complete(), blink.missing().constData());
    if (hidden)
        button->hide();

    // Collects messages while it lives, so the case can count warnings such as those from a
    // property animation without a target.
    MessageLog messages;
    button->startBlinking();
    // Taken after the first call so that a second call can be caught replacing the effect.
    QGraphicsOpacityEffect *firstEffect = opacityEffect(*button);
    for (int call = 1; call < calls; ++call)
        button->startBlinking();

    QSequentialAnimationGroup *group = blink.group;
    if (!blinks) {
        QVERIFY2(!button->graphicsEffect(), "a hidden button got a graphics effect");
        QCOMPARE(group->state(), QAbstractAnimation::Stopped);
        return;
    }
    QGraphicsOpacityEffect *effect = opacityEffect(*button);
    QVERIFY2(effect, "blinking installed no opacity effect");
    QVERIFY2(effect == firstEffect, "a second start replaced the effect of the running blink");
    QCOMPARE(effect->parent(), button);
    QVERIFY2(effect->isEnabled(), "the opacity effect is installed disabled");
    QCOMPARE(group->state(), QAbstractAnimation::Running);
    QCOMPARE(blink.in->targetObject(), effect);
    QCOMPARE(blink.out->targetObject(), effect);
    QCOMPARE(messages.count(QtWarningMsg), 0);
}

void TestImageButton::blinkFadesBothWays()
{
    ImageButton *button = shownButton();
    QVERIFY2(button, "window not exposed");
    const Blink blink(*button);
    QVERIFY2(blink.complete(), blink.missing().constData());
    button->startBlinking();
    // A QPointer becomes null once the effect is deleted, so the checks below notice if it
    // disappears.
    QPointer<QGraphicsOpacityEffect> effect = opacityEffect(*button);
    QVERIFY(effect);

    // Up to full opacity, down to 0.2, and up again: the group loops.
    QTRY_VERIFY(effect && effect->opacity() > 0.95);
    QTRY_VERIFY(effect && effect->opacity() < 0.25);
    QTRY_VERIFY(effect && effect->opacity() > 0.95);
    QCOMPARE(opacityEffect(*button), effect.data());
}

void TestImageButton::stopBlinkingFadesInThenDropsEffect()
{
    ImageButton *button = shownButton();
    QVERIFY2(button, "window not exposed");
    const Blink blink(*button);
    QVERIFY2(blink.complete(), blink.missing().constData());
    button->startBlinking();
    QPointer<QGraphicsOpacityEffect> effect = opacityEffect(*button);
    QVERIFY(effect);

    // Stopping halts the group and runs the fade-in alone, from the current low opacity up.
    button->stopBlinking();
    QCOMPARE(blink.group->state(), QAbstractAnimation::Stopped);
    QCOMPARE(blink.in->state(), QAbstractAnimation::Running);
    QVERIFY2(opacityEffect(*button) == effect, "the effect went before the closing fade-in");
    QVERIFY2(effect->opacity() < 0.5, "the closing fade-in does not start from 0.2");

    // The effect goes only once that fade-in has ended, and it is deleted, as the QPointer turning
    // null shows.
    QTRY_VERIFY2(!button->graphicsEffect(), "the effect stayed after the closing fade-in");
    QVERIFY2(!effect, "the removed effect was not deleted");
    QCOMPARE(blink.in->state(), QAbstractAnimation::Stopped);
    QCOMPARE(blink.group->state(), QAbstractAnimation::Stopped);

    // Idle again: a new blink works as the first one did.
    button->startBlinking();
    QVERIFY2(opacityEffect(*button), "no blink after a completed stop");
    QCOMPARE(blink.group->state(), QAbstractAnimation::Running);
}

void TestImageButton::stopBlinkingIgnored_data()
{
    QTest::addColumn<bool>("blinking");
    QTest::addColumn<bool>("hideWindow");

    // Not blinking, stopBlinking does nothing. Blinking inside a hidden window, the button is not
    // visible, so stopBlinking is ignored and the blink goes on.
    QTest::newRow("not blinking") << false << false;
    QTest::newRow("blinking, hidden with its window") << true << true;
}

void TestImageButton::stopBlinkingIgnored()
{
    QFETCH(bool, blinking);
    QFETCH(bool, hideWindow);

    ImageButton *button = shownButton();
    QVERIFY2(button, "window not exposed");
    const Blink blink(*button);
    QVERIFY2(blink.complete(), blink.missing().constData());
    if (blinking)
        button->startBlinking();
    QGraphicsOpacityEffect *effect = opacityEffect(*button);
    if (hideWindow)
        m_window->hide();
    // Hiding the window makes the button invisible without hiding the button itself.
    QCOMPARE(button->isVisible(), !hideWindow);

    button->stopBlinking();

    QCOMPARE(opacityEffect(*button), effect);
    QCOMPARE(blink.group->state(),
             blinking ? QAbstractAnimation::Running : QAbstractAnimation::Stopped);
}

void TestImageButton::hidingStopsBlink()
{
    ImageButton *button = shownButton();
    QVERIFY2(button, "window not exposed");
    const Blink blink(*button);
    QVERIFY2(blink.complete(), blink.missing().constData());
    button->startBlinking();

    // Hiding the button itself ends the blink the way stopBlinking does: the closing fade-in runs,
    // then the effect goes.
    button->setVisible(false);

    QVERIFY(button->isHidden());
    QCOMPARE(blink.group->state(), QAbstractAnimation::Stopped);
    QCOMPARE(blink.in->state(), QAbstractAnimation::Running);
    QTRY_VERIFY2(!button->graphicsEffect(), "hiding did not end the blink");

    // Showing again does not bring the blink back.
    button->setVisible(true);
    QCOMPARE(blink.group->state(), QAbstractAnimation::Stopped);
    QVERIFY(!button->graphicsEffect());
}

void TestImageButton::restartWhileStopping()
{
    ImageButton *button = shownButton();
    QVERIFY2(button, "window not exposed");
    const Blink blink(*button);
    QVERIFY2(blink.complete(), blink.missing().constData());
    button->startBlinking();
    // Stopped at once, so the closing fade-in is still running when the new start comes.
    button->stopBlinking();
    QCOMPARE(blink.in->state(), QAbstractAnimation::Running);

    MessageLog messages(MessageLog::Forwarding::Forward);
    button->startBlinking();
    QSequentialAnimationGroup *group = blink.group;
    QCOMPARE(group->state(), QAbstractAnimation::Running);
    QPointer<QGraphicsOpacityEffect> effect = opacityEffect(*button);
    QVERIFY(effect);
    QCOMPARE(blink.in->targetObject(), effect.data());

    // Past the first fade-in of the new blink the effect must still be
    // there: the stop that was under way is forgotten.
    QTRY_COMPARE(group->currentAnimation(), static_cast<QAbstractAnimation *>(blink.out));
    QVERIFY2(effect && button->graphicsEffect() == effect,
             "the end of the old stop removed the new blink's effect");
    QCOMPARE(messages.count(QtWarningMsg), 0);
}

void TestImageButton::deletingBlinkingButton()
{
    ImageButton *button = shownButton();
    QVERIFY2(button, "window not exposed");
    const Blink blink(*button);
    QVERIFY2(blink.complete(), blink.missing().constData());
    button->startBlinking();
    QPointer<QGraphicsOpacityEffect> effect = opacityEffect(*button);

    MessageLog messages(MessageLog::Forwarding::Forward);
    // Deleting the button while it blinks also deletes its effect, a child of the button.
    delete button;
    QVERIFY2(!effect, "the effect outlived its button");
    // Lets queued events and animation updates run, so a warning from a dangling fade would show
    // up in the log.
    QCoreApplication::processEvents();
    QCOMPARE(messages.count(QtWarningMsg), 0);
}

// Creates the application object and runs every private slot above as a test case.
QTEST_MAIN(TestImageButton)
#include "tst_imagebutton.moc"
