/*
 * Tests DelvoCustomStyle by building real Qt scroll bars, sliders and push buttons, pointing them
 * at the style, and checking metrics, sub-control rectangles, hit tests, mouse clicks and rendered
 * pixels. Before each test function, init writes a database holding three made-up theme images (a
 * sliced background, a shape mask and a thumb) and enumerates it. newStyle then copies those
 * images into the style's public image fields. The slider tests paint each background slice in one
 * pure colour, so every expected pixel traces back to one slice, the thumb or the mask's grey
 * overlay. Each widget is declared after its style, so it is destroyed while the style still
 * exists.
 */
#include "CollectionFileBuilder.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "util/ThemeLookups.h"
#include "widgets/DelvoCustomStyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QtTest>

#include <cmath>
#include <memory>

using Velmar::DelvoCustomStyle;
using Velmar::Fixtures::CollectionFileBuilder;

namespace {

// Keys under which init stores the three images and newStyle reads them back; newStyle reads the
// mask key only when asked for the mask.
const QString backgroundKey = QStringLiteral("image.mypalettefull.slider.background");
const QString maskKey = QStringLiteral("image.mypalettefull.slider.background.mask");
const QString thumbKey = QStringLiteral("image.mypalettefull.slider.thumb");

// Pure colours, one per background slice plus the thumb, so an exact compare in checkPaint shows
// which image and slice a rendered pixel came from.
const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb magenta = qRgb(255, 0, 255);
const QRgb yellow = qRgb(255, 255, 0);

// Height 8, three 8-px slices apart: left cap red (columns 0..7), middle
// green (8..15), an unused magenta stretch (16..21), right cap blue (the
// last 8 columns, 22..29).
QImage backgroundImage()
{
    QImage image(30, 8, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        // The chain picks the slice by column: for example x = 20 fails the first two tests and
        // passes x < 22, so it is magenta. No expected pixel anywhere is magenta, so a drawn
        // magenta stretch fails whichever check it lands in.
        const QRgb colour = x < 8 ? red : x < 16 ? green : x < 22 ? magenta : blue;
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, colour);
    }
    return image;
}

// 24 x 8, red 255 inside the shape and 0 outside: the left cap (0..7) is
// cut away at row 0, the middle column that shapes everything between the
// caps (9) at row 1, the right cap (16..23) at row 2; columns 8 and 10..15,
// never the middle's shape, are empty.
QImage maskImage()
{
    QImage image(24, 8, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            bool inside;
            if (x < 8)
                inside = y != 0;
            else if (x == 9)
                inside = y != 1;
            else if (x >= 16)
                inside = y != 2;
            else
                inside = false;
            // The two colours differ in red (255 against 0), the channel the comment above names
            // as the shape; the all-cyan mask in imageSliderFollowsMaskAndWidth keeps red at 0
            // everywhere.
            image.setPixel(x, y, inside ? qRgb(255, 40, 40) : qRgb(0, 200, 200));
        }
    }
    return image;
}

QImage thumbImage()
{
    // Its 10 x 14 size becomes PM_SliderLength 10 and PM_SliderThickness 14 in pixelMetrics, and
    // the handle size in every image-slider geometry row.
    QImage image(10, 14, QImage::Format_ARGB32);
    image.fill(yellow);
    return image;
}

// Widgets whose style options the tests need as the widget builds them.
class ProbeScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;
    // initStyleOption is protected in QScrollBar; this exposes the option the bar itself would
    // hand the style, with its orientation, range, page step and slider position.
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }
};

class ProbeSlider : public QSlider
{
public:
    using QSlider::QSlider;
    // Same as ProbeScrollBar, for QSlider; the option also carries invertedAppearance, which
    // imageSliderGeometry relies on.
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }
};

// Sits in front of the style under test, which sends its own primitives
// through proxy(): records every focus frame asked for.
class FocusFrameRecorder : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    // Records, then always forwards, so the frame is still painted and the inner style's drawing
    // is unchanged.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override
    {
        if (element == PE_FrameFocusRect) {
            frames << option->rect;
            optionTypes << option->type;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    // Mutable because drawPrimitive is const; one entry per focus frame, in drawing order, and
    // optionTypes runs parallel to frames.
    mutable QList<QRect> frames;
    mutable QList<int> optionTypes;
};

QImage render(QWidget &widget)
{
    // Premultiplied format for painting, started fully transparent. DrawChildren alone leaves out
    // DrawWindowBackground, so only what the style paints shows up, and alpha 0 means untouched.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Converted back to plain ARGB32 so pixel() returns values that compare directly with the qRgb
    // constants above.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString rgbaText(QRgb pixel)
{
    // Prints a pixel as "(r, g, b, a)" for failure messages.
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel)).arg(qAlpha(pixel));
}

// A point of a bar given along and across it.
QPoint barPoint(Qt::Orientation orientation, int along, int across)
{
    // Vertical bars run along y and horizontal bars along x, so one table row serves both
    // orientations.
    return orientation == Qt::Vertical ? QPoint(across, along) : QPoint(along, across);
}

// A span along a 12-px bar, both ends inclusive; null when empty.
QRect barSpan(Qt::Orientation orientation, int first, int last)
{
    // An empty span becomes a null QRect, which is what subControlRect returns for an absent page.
    if (last < first)
        return QRect();
    // QRect(topLeft, bottomRight) includes both corners: barSpan(Vertical, 25, 74) is x 0, y 25,
    // 12 wide and 50 high.
    return QRect(barPoint(orientation, first, 0), barPoint(orientation, last, 11));
}

// The grey of the page fill and of the slider capsule at a column across
// the bar (gradients 152 to 144 over 0..11 and 192 to 208 over 3..8).
int grooveGrey(int across)
{
    // Sampled at the pixel centre: across 0 gives t = 0.5 / 11 = 0.045 and 152 - 0.36 rounds to
    // 152; across 11 gives t = 1.045, clamped to 1, so 144.
    const double t = qBound(0.0, (across + 0.5) / 11.0, 1.0);
    return qRound(152 - 8 * t);
}

int capsuleGrey(int across)
{
    // Across 3 gives t = 0.1 and 193.6 rounds to 194; across 8 gives 1.1, clamped to 1, so 208;
    // columns before 3 clamp to 192.
    const double t = qBound(0.0, (across - 3 + 0.5) / 5.0, 1.0);
    return qRound(192 + 16 * t);
}

// What a test expects at one pixel: an exact slice or thumb colour, no paint at all (alpha 0), or
// the mask's overlay, which is any opaque grey, with a light variant (above 235) and a dark
// variant (below 20).
enum class Paint { Nothing, Red, Green, Blue, Thumb, Overlay, LightOverlay, DarkOverlay };

QString checkPaint(QRgb got, Paint paint)
{
    bool ok = false;
    // The overlay rows check only for an opaque grey and leave the exact level free, except at the
    // two ends of the gradient.
    const bool opaqueGrey = qAlpha(got) == 255 && qRed(got) == qGreen(got) && qGreen(got) == qBlue(got);
    switch (paint) {
    case Paint::Nothing: ok = qAlpha(got) == 0; break;
    case Paint::Red: ok = got == red; break;
    case Paint::Green: ok = got == green; break;
    case Paint::Blue: ok = got == blue; break;
    case Paint::Thumb: ok = got == yellow; break;
    case Paint::Overlay: ok = opaqueGrey; break;
    case Paint::LightOverlay: ok = opaqueGrey && qRed(got) > 235; break;
    case Paint::DarkOverlay: ok = opaqueGrey && qRed(got) < 20; break;
    }
    // An empty string means the pixel matched, so callers test isEmpty() and print the returned
    // text when it did not.
    return ok ? QString() : rgbaText(got);
}

} // namespace

// Needed so these types can be used in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Paint)
Q_DECLARE_METATYPE(QStyle::PixelMetric)
Q_DECLARE_METATYPE(QStyle::SubControl)
Q_DECLARE_METATYPE(QAbstractSlider::SliderAction)

class TestDelvoCustomStyle : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after every test function, so each test starts with a
    // freshly written and enumerated database.
    void init();
    void cleanup();

    void pixelMetrics_data();
    void pixelMetrics();

    void scrollBarGeometry_data();
    void scrollBarGeometry();
    void scrollBarHitTest_data();
    void scrollBarHitTest();
    void scrollBarClicks_data();
    void scrollBarClicks();
    void scrollBarPainting_data();
    void scrollBarPainting();
    void scrollBarFocusFrame_data();
    void scrollBarFocusFrame();

    void imageSliderGeometry_data();
    void imageSliderGeometry();
    void imageSliderHitTest_data();
    void imageSliderHitTest();
    void imageSliderClicks_data();
    void imageSliderClicks();
    void imageSliderSlices_data();
    void imageSliderSlices();
    void imageSliderMask_data();
    void imageSliderMask();
    void imageSliderFollowsMaskAndWidth();
    void verticalImageSliderDrawsNothing();

    void othersDrawnByApplicationStyle_data();
    void othersDrawnByApplicationStyle();

private:
    // A style with the image slider's three images from the theme, or
    // with none of them.
    std::unique_ptr<DelvoCustomStyle> newStyle(bool withImages, bool withMask = false);
};

void TestDelvoCustomStyle::init()
{
    // A failed QVERIFY here skips the current test function instead of running it without a
    // database.
    QVERIFY(startSandbox());
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("global.db")));
    file.addGlobalCollection();
    file.addThemeImage(0, backgroundKey, backgroundImage());
    file.addThemeImage(0, maskKey, maskImage());
    file.addThemeImage(0, thumbKey, thumbImage());
    // The file has to be finished before the folder is activated and enumerated below; on failure
    // the builder's own error text is printed.
    QVERIFY2(file.finish(), qPrintable(file.lastError()));
    m_folder->activate();
    // Exactly one collection is expected: the global one added above.
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
}

void TestDelvoCustomStyle::cleanup()
{
    finishSandbox();
}

std::unique_ptr<DelvoCustomStyle> TestDelvoCustomStyle::newStyle(bool withImages, bool withMask)
{
    // The style starts with null images. Per othersDrawnByApplicationStyle, a slider whose
    // background or thumb is null is drawn entirely by the application style.
    auto style = std::make_unique<DelvoCustomStyle>();
    if (withImages) {
        style->sliderBackground = Velmar::globalThemeImage(backgroundKey, QSize());
        style->sliderThumb = Velmar::globalThemeImage(thumbKey, QSize());
    }
    // The mask is separate from the other two images, so imageSliderSlices can check the bare
    // slices with no overlay.
    if (withMask)
        style->sliderBackgroundMask = Velmar::globalThemeImage(maskKey, QSize());
    return style;
}

void TestDelvoCustomStyle::pixelMetrics_data()
{
    QTest::addColumn<QStyle::PixelMetric>("metric");
    QTest::addColumn<bool>("withThumb");
    // -1 is a sentinel: the expected value is then asked of QApplication::style() at run time, so
    // the rows hold on any platform style.
    QTest::addColumn<int>("expected"); // -1: the application style's answer

    QTest::newRow("scroll-bar extent") << QStyle::PM_ScrollBarExtent << false << 12;
    QTest::newRow("scroll-bar slider minimum") << QStyle::PM_ScrollBarSliderMin << false << 32;
    // newStyle(withThumb) loads the background as well as the thumb; the thickness is taken from
    // the thumb's height of 14.
    QTest::newRow("slider thickness: thumb height") << QStyle::PM_SliderThickness << true << 14;
    QTest::newRow("slider control thickness") << QStyle::PM_SliderControlThickness << true << 14;
    QTest::newRow("slider length: thumb width") << QStyle::PM_SliderLength << true << 10;
    QTest::newRow("tickmark offset") << QStyle::PM_SliderTickmarkOffset << false << 0;
    // Without a thumb, the slider metrics fall back to the application style.
    QTest::newRow("slider thickness without thumb") << QStyle::PM_SliderThickness << false << -1;
    QTest::newRow("slider length without thumb") << QStyle::PM_SliderLength << false << -1;
    QTest::newRow("any other metric") << QStyle::PM_ButtonMargin << true << -1;
}

void TestDelvoCustomStyle::pixelMetrics()
{
    QFETCH(QStyle::PixelMetric, metric);
    QFETCH(bool, withThumb);
    QFETCH(int, expected);

    const auto style = newStyle(withThumb);
    const int want = expected == -1 ? QApplication::style()->pixelMetric(metric) : expected;
    QCOMPARE(style->pixelMetric(metric), want);
}

void TestDelvoCustomStyle::scrollBarGeometry_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("value");
    QTest::addColumn<QRect>("subPage");
    QTest::addColumn<QRect>("slider");
    QTest::addColumn<QRect>("addPage");

    // Every bar is 100 px long and 12 px thick.
    const Qt::Orientation v = Qt::Vertical;
    const Qt::Orientation h = Qt::Horizontal;
    // Rows fit scale = bar length / (maximum - minimum + pageStep): here 100 / 200 = 0.5, so value
    // 0 starts the 50-px slider at 0 and leaves no sub-page.
    QTest::newRow("at 0: no sub-page") << v << 0 << 100 << 100 << 0 << QRect()
                                       << barSpan(v, 0, 49) << barSpan(v, 50, 99);
    // Value 50 starts at 50 * 0.5 = 25; the page of 100 is 50 px long, so the slider covers
    // 25..74.
    QTest::newRow("middle") << v << 0 << 100 << 100 << 50 << barSpan(v, 0, 24)
                            << barSpan(v, 25, 74) << barSpan(v, 75, 99);
    QTest::newRow("horizontal") << h << 0 << 100 << 100 << 50 << barSpan(h, 0, 24)
                                << barSpan(h, 25, 74) << barSpan(h, 75, 99);
    QTest::newRow("at maximum: no add-page") << v << 0 << 100 << 100 << 100 << barSpan(v, 0, 49)
                                             << barSpan(v, 50, 99) << QRect();
    // Scale 100 / 40 = 2.5: 2.5 rounds to 3, 25 stays 25 (below the 32-px
    // minimum, and not lengthened), 27.5 rounds to 28.
    QTest::newRow("halves round up, short slider") << v << 0 << 30 << 10 << 1 << barSpan(v, 0, 2)
                                                   << barSpan(v, 3, 27) << barSpan(v, 28, 99);
    // Range 0 with page 10: scale 100 / 10 = 10, so the slider spans 0 * 10 to 10 * 10, which is
    // the whole bar.
    QTest::newRow("empty range: slider over the whole bar") << v << 0 << 0 << 10 << 0 << QRect()
                                                            << barSpan(v, 0, 99) << QRect();
    // Range 50..150, page 100: scale 0.5, and the start 50 * 0.5 = 25 comes from the raw value,
    // just as in the "middle" row.
    QTest::newRow("minimum not subtracted from the value") << v << 50 << 150 << 100 << 50
                                                           << barSpan(v, 0, 24) << barSpan(v, 25, 74)
                                                           << barSpan(v, 75, 99);
    // With both range and page step zero, all three parts are null.
    QTest::newRow("no range, no page step: nothing") << v << 0 << 0 << 0 << 0 << QRect() << QRect()
                                                     << QRect();
}

void TestDelvoCustomStyle::scrollBarGeometry()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(int, value);
    QFETCH(QRect, subPage);
    QFETCH(QRect, slider);
    QFETCH(QRect, addPage);

    const auto style = newStyle(false);
    // Declared after style, so it is destroyed first, while its style is still alive.
    ProbeScrollBar bar(orientation);
    bar.setStyle(style.get());
    // barPoint turns (along 100, across 12) into 12 x 100 for vertical bars and 100 x 12 for
    // horizontal ones.
    bar.resize(barPoint(orientation, 100, 12).x(), barPoint(orientation, 100, 12).y());
    bar.setRange(minimum, maximum);
    bar.setPageStep(pageStep);
    bar.setValue(value);
    const QStyleOptionSlider option = bar.option();

    auto rectOf = [&](QStyle::SubControl part) {
        return style->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    };
    QCOMPARE(rectOf(QStyle::SC_ScrollBarSubPage), subPage);
    QCOMPARE(rectOf(QStyle::SC_ScrollBarSlider), slider);
    QCOMPARE(rectOf(QStyle::SC_ScrollBarAddPage), addPage);
    // The groove is the whole bar and the pages split it, because there are no arrow buttons.
    QCOMPARE(rectOf(QStyle::SC_ScrollBarGroove), bar.rect());
    for (QStyle::SubControl arrow : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine,
                                     QStyle::SC_ScrollBarFirst, QStyle::SC_ScrollBarLast}) {
        QVERIFY2(rectOf(arrow).isEmpty(),
                 qPrintable(QStringLiteral("sub-control %1 has a rectangle: the bar has no arrows")
                                .arg(int(arrow))));
    }
}

void TestDelvoCustomStyle::scrollBarHitTest_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("along");
    QTest::addColumn<QStyle::SubControl>("expected");

    const Qt::Orientation v = Qt::Vertical;
    const Qt::Orientation h = Qt::Horizontal;
    // 100 px for 0..100 and a page of 100: the slider of position 50
    // spans 25 to 75.
    QTest::newRow("before the slider") << v << 100 << 100 << 50 << 50 << 24 << QStyle::SC_ScrollBarSubPage;
    QTest::newRow("slider's first pixel") << v << 100 << 100 << 50 << 50 << 25 << QStyle::SC_ScrollBarSlider;
    // 75 counts as slider even though subControlRect ends the slider at 74: the hit test includes
    // the pixel at the slider's rounded end.
    QTest::newRow("slider's far end") << v << 100 << 100 << 50 << 50 << 75 << QStyle::SC_ScrollBarSlider;
    QTest::newRow("after the slider") << v << 100 << 100 << 50 << 50 << 76 << QStyle::SC_ScrollBarAddPage;
    QTest::newRow("horizontal, after") << h << 100 << 100 << 50 << 50 << 76 << QStyle::SC_ScrollBarAddPage;
    QTest::newRow("horizontal, before") << h << 100 << 100 << 50 << 50 << 10 << QStyle::SC_ScrollBarSubPage;
    // Value 0 and position 50 differ because tracking is off; the hit test places the slider by
    // its position.
    QTest::newRow("slider position, not value") << v << 100 << 100 << 0 << 50 << 24 << QStyle::SC_ScrollBarSubPage;
    // Scale 2.5: the slider of position 1 starts at r(2.5) = 3 and its
    // page ends at r(27.5) = 28.
    QTest::newRow("rounded start") << v << 30 << 10 << 1 << 1 << 2 << QStyle::SC_ScrollBarSubPage;
    QTest::newRow("rounded start, on slider") << v << 30 << 10 << 1 << 1 << 3 << QStyle::SC_ScrollBarSlider;
    // Likewise 28 counts as slider, although the slider rectangle in scrollBarGeometry ends at 27.
    QTest::newRow("rounded end, on slider") << v << 30 << 10 << 1 << 1 << 28 << QStyle::SC_ScrollBarSlider;
    QTest::newRow("rounded end, after") << v << 30 << 10 << 1 << 1 << 29 << QStyle::SC_ScrollBarAddPage;
    // With no range and no page step, nothing is hit anywhere.
    QTest::newRow("no range, no page step") << v << 0 << 0 << 0 << 0 << 50 << QStyle::SC_None;
}

void TestDelvoCustomStyle::scrollBarHitTest()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QFETCH(int, value);
    QFETCH(int, position);
    QFETCH(int, along);
    QFETCH(QStyle::SubControl, expected);

    const auto style = newStyle(false);
    ProbeScrollBar bar(orientation);
    bar.setStyle(style.get());
    bar.resize(barPoint(orientation, 100, 12).x(), barPoint(orientation, 100, 12).y());
    bar.setRange(0, maximum);
    bar.setPageStep(pageStep);
    bar.setValue(value);
    // Tracking must be off before setSliderPosition, or the value would follow the position and
    // the "position, not value" row would prove nothing.
    bar.setTracking(false);
    bar.setSliderPosition(position);
    const QStyleOptionSlider option = bar.option();

    // Across 6 is the middle of the 12-px bar.
    QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option,
                                          barPoint(orientation, along, 6), &bar),
             expected);
}

void TestDelvoCustomStyle::scrollBarClicks_data()
{
    QTest::addColumn<int>("along");
    QTest::addColumn<int>("action"); // QAbstractSlider::SliderNoAction: the slider is grabbed

    QTest::newRow("on the groove before the slider") << 10 << int(QAbstractSlider::SliderPageStepSub);
    QTest::newRow("on the slider") << 50 << int(QAbstractSlider::SliderNoAction);
    QTest::newRow("on the groove after the slider") << 90 << int(QAbstractSlider::SliderPageStepAdd);
    QTest::newRow("at the very start: no arrow button") << 0 << int(QAbstractSlider::SliderPageStepSub);
}

void TestDelvoCustomStyle::scrollBarClicks()
{
    QFETCH(int, along);
    QFETCH(int, action);

    const auto style = newStyle(false);
    // A shown window is needed for real mouse events. The bar is the window's child, so the window
    // deletes it; the click point is in the bar's own coordinates.
    QWidget window;
    window.resize(60, 140);
    auto *bar = new QScrollBar(Qt::Vertical, &window);
    bar->setStyle(style.get());
    bar->setGeometry(10, 10, 12, 100);
    bar->setRange(0, 100);
    bar->setPageStep(100);
    bar->setValue(50);
    window.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&window), "window not exposed");

    QSignalSpy actions(bar, SIGNAL(actionTriggered(int)));
    QSignalSpy pressed(bar, SIGNAL(sliderPressed()));
    // mouseClick sends a press and a release at across 6, the middle of the bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(6, along));

    // Grabbing the slider emits sliderPressed and no action; a click on a page emits exactly one
    // actionTriggered carrying that page step.
    if (action == QAbstractSlider::SliderNoAction) {
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(actions.count(), 0);
    } else {
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.at(0).at(0).toInt(), action);
    }
}

void TestDelvoCustomStyle::scrollBarPainting_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("along");
    QTest::addColumn<int>("across");
    QTest::addColumn<bool>("capsule"); // else the page fill

    // 0..100, page 100, value 50: sub-page 0..24, slider 25..74, add-page
    // 75..99; the capsule is 6 px thick (columns 3..8), with rounded ends.
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        const char *name = o == Qt::Vertical ? "vertical" : "horizontal";
        // Builds row names such as "vertical, add-page", so each row is listed once per
        // orientation.
        auto row = [name](const char *what) -> QTestData & { return QTest::addRow("%s, %s", name, what); };
        row("bar start, no arrow") << o << 0 << 0 << false;
        row("sub-page, far edge") << o << 10 << 11 << false;
        // Across 2 is just outside the capsule's columns 3..8, so the page fill shows even within
        // the slider's span.
        row("slider, groove beside the capsule") << o << 50 << 2 << false;
        row("slider, capsule's first column") << o << 50 << 3 << true;
        row("slider, capsule's last column") << o << 50 << 8 << true;
        row("slider, groove on the other side") << o << 50 << 9 << false;
        // Along 26 is the second pixel of the slider; across 5 is mid-capsule, where the rounded
        // end is already filled.
        row("capsule's round end, middle") << o << 26 << 5 << true;
        row("add-page") << o << 99 << 5 << false;
    }
}

void TestDelvoCustomStyle::scrollBarPainting()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, along);
    QFETCH(int, across);
    QFETCH(bool, capsule);

    const auto style = newStyle(false);
    QScrollBar bar(orientation);
    bar.setStyle(style.get());
    bar.resize(barPoint(orientation, 100, 12).x(), barPoint(orientation, 100, 12).y());
    bar.setRange(0, 100);
    bar.setPageStep(100);
    bar.setValue(50);
    const QImage painted = render(bar);

    // Both gradients vary only across the bar, so the expected grey depends on the column across
    // and not on the position along.
    const int grey = capsule ? capsuleGrey(across) : grooveGrey(across);
    const QRgb got = painted.pixel(barPoint(orientation, along, across));
    // Accepts red within 2 of the computed grey, and requires full alpha and equal channels.
    QVERIFY2(qAlpha(got) == 255 && qAbs(qRed(got) - grey) <= 2 && qRed(got) == qGreen(got)
                 && qGreen(got) == qBlue(got),
             qPrintable(QStringLiteral("%1 at along %2, across %3 is %4, expected grey %5")
                            .arg(capsule ? "capsule" : "page fill").arg(along).arg(across)
                            .arg(rgbaText(got)).arg(grey)));

    // The capsule's corners are cut round: its outermost column at the
    // slider's first row stays close to the page fill.
    const QRgb corner = painted.pixel(barPoint(orientation, 25, 3));
    // Below 180 rules out the capsule, whose greys start at 192, while the page fill stays near
    // 152.
    QVERIFY2(qRed(corner) < 180,
             qPrintable(QStringLiteral("capsule corner is %1: the end is not rounded").arg(rgbaText(corner))));
}

void TestDelvoCustomStyle::scrollBarFocusFrame_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("focus");

    QTest::newRow("vertical, focus") << Qt::Vertical << true;
    QTest::newRow("horizontal, focus") << Qt::Horizontal << true;
    QTest::newRow("vertical, no focus") << Qt::Vertical << false;
}

// With keyboard focus the slider gets the application style's focus frame,
// 2 px inside its top-left corner and 5 px smaller than the slider.
void TestDelvoCustomStyle::scrollBarFocusFrame()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, focus);

    // Created with new because QProxyStyle takes ownership of its base style and deletes it.
    auto *style = new DelvoCustomStyle;
    // bar is declared after recorder, so it is destroyed before recorder deletes the style.
    FocusFrameRecorder recorder(style); // owns the style
    ProbeScrollBar bar(orientation);
    // The bar uses the inner style, but drawing starts at recorder. The inner style's primitives
    // go back through proxy(), which is the recorder, so its focus frames are recorded.
    bar.setStyle(style);
    bar.resize(barPoint(orientation, 100, 12).x(), barPoint(orientation, 100, 12).y());
    bar.setRange(0, 100);
    bar.setPageStep(100);
    bar.setValue(50);
    QStyleOptionSlider option = bar.option();
    // Focus is set on the option only, so no widget needs real keyboard focus.
    option.state.setFlag(QStyle::State_HasFocus, focus);

    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    recorder.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    painter.end();

    if (!focus) {
        QCOMPARE(recorder.frames.size(), 0);
        return;
    }
    const QRect slider = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    // Confirms the slider sits at 25..74 along the bar before checking where the frame lies.
    QCOMPARE(slider, barSpan(orientation, 25, 74));
    QCOMPARE(recorder.frames.size(), 1);
    // Vertical example: slider (0, 25, 12, 50) gives the frame (2, 27, 7, 45).
    QCOMPARE(recorder.frames.first(), QRect(slider.x() + 2, slider.y() + 2, slider.width() - 5, slider.height() - 5));
    // The frame is drawn with a QStyleOptionFocusRect, not with the slider option passed in.
    QCOMPARE(recorder.optionTypes.first(), int(QStyleOption::SO_FocusRect));
}

void TestDelvoCustomStyle::imageSliderGeometry_data()
{
    QTest::addColumn<QRect>("optionRect");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QRect>("groove");
    QTest::addColumn<QRect>("handle");

    // Thumb 10 x 14, background height 8.
    const QRect r(0, 0, 200, 20);
    // Inset by half the thumb width (5) at each end, so 190 wide; vertically centred: (20 - 8) / 2
    // = 6.
    const QRect groove(5, 6, 190, 8);
    // Handle y is (20 - 14) / 2 = 3; x is groove.x + 190 * (position - minimum) / (maximum -
    // minimum), truncated, minus half the thumb width: at 0 this gives 5 + 0 - 5 = 0.
    QTest::newRow("minimum") << r << 0 << 255 << 0 << false << groove << QRect(0, 3, 10, 14);
    // At 255: 5 + 190 - 5 = 190, so the handle's right edge meets the 200-px rectangle.
    QTest::newRow("maximum") << r << 0 << 255 << 255 << false << groove << QRect(190, 3, 10, 14);
    // 5 + 190 * 100 / 255 = 79.5..., whose integer part is 79.
    QTest::newRow("between: integer part") << r << 0 << 255 << 100 << false << groove
                                           << QRect(74, 3, 10, 14);
    // Upside down: 155 of 255 from the left, 5 + 115.49...
    QTest::newRow("upside down") << r << 0 << 255 << 100 << true << groove << QRect(115, 3, 10, 14);
    // As in the rows above, the handle's left edge is the computed centre minus 5: 79 - 5 = 74,
    // and upside down 120 - 5 = 115. Here position 100 of 50..150 gives 5 + 190 * 50 / 100 = 100,
    // so 95.
    QTest::newRow("minimum subtracted") << r << 50 << 150 << 100 << false << groove
                                        << QRect(95, 3, 10, 14);
    // Odd height: (21 - 8) / 2 = 6 and (21 - 14) / 2 = 3, truncated.
    QTest::newRow("offset rectangle, odd height") << QRect(7, 4, 101, 21) << 0 << 10 << 0 << false
                                                  << QRect(12, 10, 91, 8) << QRect(7, 7, 10, 14);
    // Minimum equals maximum: the groove is still laid out, but the handle is a null QRect.
    QTest::newRow("empty range: no handle") << r << 5 << 5 << 5 << false << groove << QRect();
}

void TestDelvoCustomStyle::imageSliderGeometry()
{
    QFETCH(QRect, optionRect);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(bool, inverted);
    QFETCH(QRect, groove);
    QFETCH(QRect, handle);

    const auto style = newStyle(true);
    ProbeSlider slider(Qt::Horizontal);
    slider.setStyle(style.get());
    slider.resize(200, 20);
    slider.setRange(minimum, maximum);
    slider.setValue(position);
    // Inverted appearance reaches the style as the option's upsideDown flag.
    slider.setInvertedAppearance(inverted);
    QStyleOptionSlider option = slider.option();
    // Replaced after the option is built; the offset row shows the rectangles follow option.rect,
    // not the widget's 200 x 20 size.
    option.rect = optionRect;

    QCOMPARE(style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider), groove);
    QCOMPARE(style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider), handle);
}

void TestDelvoCustomStyle::imageSliderHitTest_data()
{
    QTest::addColumn<bool>("withImages");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QStyle::SubControl>("expected");

    // Value 128 of 0..255 on 200 x 20: handle (95, 3, 10, 14), groove
    // (5, 6, 190, 8).
    QTest::newRow("on the handle") << true << QPoint(100, 10) << QStyle::SC_SliderHandle;
    // Row 3 is above the groove's rows 6..13 but inside the handle's rows 3..16, and the handle
    // wins.
    QTest::newRow("handle above the groove") << true << QPoint(100, 3) << QStyle::SC_SliderHandle;
    QTest::newRow("groove before the handle") << true << QPoint(5, 6) << QStyle::SC_SliderGroove;
    // (194, 13) is the groove's last pixel: 5 + 190 - 1 and 6 + 8 - 1.
    QTest::newRow("groove after the handle") << true << QPoint(194, 13) << QStyle::SC_SliderGroove;
    QTest::newRow("above the groove") << true << QPoint(50, 5) << QStyle::SC_None;
    // Column 4 lies in the 5-px strip before the groove, which only the handle can cover.
    QTest::newRow("left of the groove") << true << QPoint(4, 10) << QStyle::SC_None;
}

void TestDelvoCustomStyle::imageSliderHitTest()
{
    QFETCH(bool, withImages);
    QFETCH(QPoint, point);
    QFETCH(QStyle::SubControl, expected);

    const auto style = newStyle(withImages);
    ProbeSlider slider(Qt::Horizontal);
    slider.setStyle(style.get());
    slider.resize(200, 20);
    slider.setRange(0, 255);
    slider.setValue(128);
    const QStyleOptionSlider option = slider.option();

    // Value 128 places the handle at 5 + 95.37 - 5, truncated to 95.
    QCOMPARE(style->hitTestComplexControl(QStyle::CC_Slider, &option, point, &slider), expected);
}

void TestDelvoCustomStyle::imageSliderClicks_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("grabbed");
    QTest::addColumn<int>("action");

    QTest::newRow("on the handle") << QPoint(100, 10) << true << int(QAbstractSlider::SliderNoAction);
    QTest::newRow("groove before the handle") << QPoint(20, 10) << false
                                              << int(QAbstractSlider::SliderPageStepSub);
    QTest::newRow("groove after the handle") << QPoint(180, 10) << false
                                             << int(QAbstractSlider::SliderPageStepAdd);
    // Row 2 is outside both the groove (6..13) and the handle (3..16): no press and no action.
    QTest::newRow("beside the groove") << QPoint(50, 2) << false << int(QAbstractSlider::SliderNoAction);
}

void TestDelvoCustomStyle::imageSliderClicks()
{
    QFETCH(QPoint, point);
    QFETCH(bool, grabbed);
    QFETCH(int, action);

    const auto style = newStyle(true);
    // With absolute-set buttons a click on the groove moves the handle straight to the point
    // rather than paging, so the page rows could not hold.
    if (style->styleHint(QStyle::SH_Slider_AbsoluteSetButtons) & Qt::LeftButton)
        QSKIP("the application style moves sliders to the click point");
    QWidget window;
    window.resize(220, 40);
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setStyle(style.get());
    slider->setGeometry(10, 10, 200, 20);
    slider->setRange(0, 255);
    slider->setValue(128);
    window.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&window), "window not exposed");

    QSignalSpy actions(slider, SIGNAL(actionTriggered(int)));
    QSignalSpy pressed(slider, SIGNAL(sliderPressed()));
    QTest::mouseClick(slider, Qt::LeftButton, {}, point);

    // A handle click must emit sliderPressed once; groove and outside clicks must not.
    QCOMPARE(pressed.count(), grabbed ? 1 : 0);
    if (action == QAbstractSlider::SliderNoAction) {
        QCOMPARE(actions.count(), 0);
    } else {
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.at(0).at(0).toInt(), action);
    }
}

void TestDelvoCustomStyle::imageSliderSlices_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Paint>("paint");

    // 200 x 20, value 128 of 0..255: the background runs from 5 to 193 at
    // rows 6..13, the thumb covers (95, 3) to (104, 16).
    QTest::newRow("left of the background") << QPoint(4, 10) << Paint::Nothing;
    // The left cap covers 8 px (5..12), copied 1:1 from the background's red columns 0..7.
    QTest::newRow("left cap, first pixel") << QPoint(5, 6) << Paint::Red;
    QTest::newRow("left cap, last column") << QPoint(12, 13) << Paint::Red;
    // The middle covers 13..185, stretched from the background's 8 green columns.
    QTest::newRow("middle, first column") << QPoint(13, 10) << Paint::Green;
    QTest::newRow("middle, stretched") << QPoint(150, 10) << Paint::Green;
    QTest::newRow("middle, last column") << QPoint(185, 10) << Paint::Green;
    // The right cap covers 186..193, from the background's last 8 columns; the magenta stretch
    // before them never shows.
    QTest::newRow("right cap, first column") << QPoint(186, 10) << Paint::Blue;
    QTest::newRow("right cap, last pixel") << QPoint(193, 13) << Paint::Blue;
    // 194 is still inside the groove, but the painted background stops one pixel earlier, at 193.
    QTest::newRow("right of the background") << QPoint(194, 10) << Paint::Nothing;
    QTest::newRow("above the background") << QPoint(50, 5) << Paint::Nothing;
    QTest::newRow("below the background") << QPoint(50, 14) << Paint::Nothing;
    QTest::newRow("thumb, top-left") << QPoint(95, 3) << Paint::Thumb;
    QTest::newRow("thumb, bottom-right") << QPoint(104, 16) << Paint::Thumb;
    // The thumb covers only its own 10 x 14 rectangle; the stretched middle shows on either side.
    QTest::newRow("left of the thumb") << QPoint(94, 10) << Paint::Green;
    QTest::newRow("right of the thumb") << QPoint(105, 10) << Paint::Green;
    // Row 2 is above the thumb's rows 3..16.
    QTest::newRow("above the thumb") << QPoint(100, 2) << Paint::Nothing;
}

void TestDelvoCustomStyle::imageSliderSlices()
{
    QFETCH(QPoint, point);
    QFETCH(Paint, paint);

    const auto style = newStyle(true);
    QSlider slider(Qt::Horizontal);
    slider.setStyle(style.get());
    slider.resize(200, 20);
    slider.setRange(0, 255);
    slider.setValue(128);

    const QString wrong = checkPaint(render(slider).pixel(point), paint);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("pixel (%1, %2) is %3")
                                             .arg(point.x()).arg(point.y()).arg(wrong)));
}

void TestDelvoCustomStyle::imageSliderMask_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Paint>("paint");

    // The gradient is 189 px wide (5 to 193) at rows 6..13. Its columns
    // 0..7 take the mask's left cap, 182..188 the mask's columns 17..23,
    // all others the mask's column 9 (the left cap's height plus one).
    QTest::newRow("left cap, cut row") << QPoint(5, 6) << Paint::Red;
    // Inside the shape the grey overlay covers the background; at the gradient's left end it is
    // light.
    QTest::newRow("left cap, shaped row: light end") << QPoint(5, 7) << Paint::LightOverlay;
    QTest::newRow("left cap's last column, cut row") << QPoint(12, 6) << Paint::Red;
    // x 13 is gradient column 8, which takes mask column 9; that column cuts only row 1, so row 0
    // (y 6) is overlay.
    QTest::newRow("first middle column, row 0") << QPoint(13, 6) << Paint::Overlay;
    QTest::newRow("first middle column, cut row") << QPoint(13, 7) << Paint::Green;
    QTest::newRow("middle, cut row") << QPoint(60, 7) << Paint::Green;
    QTest::newRow("middle, shaped row") << QPoint(60, 12) << Paint::Overlay;
    // x 186 is gradient column 181, still shaped by column 9, so row 1 (y 7) is cut. The
    // background's right cap already starts at 186, so it shows blue.
    QTest::newRow("last middle column, cut row") << QPoint(186, 7) << Paint::Blue;
    QTest::newRow("last middle column, row 0") << QPoint(186, 6) << Paint::Overlay;
    // x 187 is gradient column 182, the mask's column 17, which cuts row 2 (y 8).
    QTest::newRow("right cap's first column, cut row") << QPoint(187, 8) << Paint::Blue;
    QTest::newRow("right cap's first column, row 1") << QPoint(187, 7) << Paint::Overlay;
    QTest::newRow("right cap's last column, cut row") << QPoint(193, 8) << Paint::Blue;
    // At the gradient's right end the overlay is nearly black.
    QTest::newRow("right cap, shaped row: dark end") << QPoint(193, 13) << Paint::DarkOverlay;
    QTest::newRow("past the gradient") << QPoint(194, 10) << Paint::Nothing;
    // The thumb is drawn over the masked gradient.
    QTest::newRow("thumb over the gradient") << QPoint(95, 10) << Paint::Thumb;
}

void TestDelvoCustomStyle::imageSliderMask()
{
    QFETCH(QPoint, point);
    QFETCH(Paint, paint);

    const auto style = newStyle(true, true);
    QSlider slider(Qt::Horizontal);
    slider.setStyle(style.get());
    slider.resize(200, 20);
    slider.setRange(0, 255);
    slider.setValue(128);

    const QString wrong = checkPaint(render(slider).pixel(point), paint);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("pixel (%1, %2) is %3")
                                             .arg(point.x()).arg(point.y()).arg(wrong)));
}

void TestDelvoCustomStyle::imageSliderFollowsMaskAndWidth()
{
    // GIVEN a masked slider painted once
    const auto style = newStyle(true, true);
    QSlider slider(Qt::Horizontal);
    slider.setStyle(style.get());
    slider.resize(200, 20);
    slider.setRange(0, 255);
    // Value 0 keeps the thumb at columns 0..9, away from the sampled column 60.
    slider.setValue(0);
    const QImage first = render(slider);
    QVERIFY2(checkPaint(first.pixel(60, 12), Paint::Overlay).isEmpty(),
             qPrintable(QStringLiteral("middle is %1, expected the gradient").arg(rgbaText(first.pixel(60, 12)))));

    // WHEN the slider grows, THEN the gradient's right end moves with it:
    // background 5..293, the mask's right cap from column 282 on
    slider.resize(300, 20);
    const QImage wider = render(slider);
    // 287 is 5 + 282, the first column shaped by the mask's right cap; y 8 is its cut row 2.
    QVERIFY2(checkPaint(wider.pixel(287, 8), Paint::Blue).isEmpty(),
             qPrintable(QStringLiteral("right cap's cut row is %1").arg(rgbaText(wider.pixel(287, 8)))));
    QVERIFY2(checkPaint(wider.pixel(293, 13), Paint::DarkOverlay).isEmpty(),
             qPrintable(QStringLiteral("gradient's end is %1").arg(rgbaText(wider.pixel(293, 13)))));

    // WHEN the mask is replaced by one that shapes nothing, THEN only the
    // background shows
    QImage empty = style->sliderBackgroundMask;
    // Red 0 everywhere: by the rule in maskImage, every pixel is outside the shape.
    empty.fill(qRgb(0, 255, 255));
    // Set straight on the style's field; the next render has to show the new mask at the new
    // width.
    style->sliderBackgroundMask = empty;
    const QImage unshaped = render(slider);
    QVERIFY2(checkPaint(unshaped.pixel(60, 12), Paint::Green).isEmpty(),
             qPrintable(QStringLiteral("middle is %1 after the mask went empty")
                            .arg(rgbaText(unshaped.pixel(60, 12)))));
}

void TestDelvoCustomStyle::verticalImageSliderDrawsNothing()
{
    // All three images are loaded, so the blank result below comes from the vertical orientation
    // alone.
    const auto style = newStyle(true, true);
    QSlider slider(Qt::Vertical);
    slider.setStyle(style.get());
    slider.resize(20, 200);
    slider.setRange(0, 255);
    slider.setValue(128);

    const QImage painted = render(slider);
    // Every pixel has to stay fully transparent.
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            QVERIFY2(qAlpha(painted.pixel(x, y)) == 0,
                     qPrintable(QStringLiteral("pixel (%1, %2) of a vertical slider is painted: %3")
                                    .arg(x).arg(y).arg(rgbaText(painted.pixel(x, y)))));
        }
    }
}

void TestDelvoCustomStyle::othersDrawnByApplicationStyle_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("thumb");

    // The button row loads every image; the slider rows remove the background, the thumb or both.
    QTest::newRow("plain push button") << QStringLiteral("button") << true << true;
    QTest::newRow("slider without images") << QStringLiteral("slider") << false << false;
    QTest::newRow("slider without background") << QStringLiteral("slider") << false << true;
    QTest::newRow("slider without thumb") << QStringLiteral("slider") << true << false;
}

void TestDelvoCustomStyle::othersDrawnByApplicationStyle()
{
    QFETCH(QString, widget);
    QFETCH(bool, background);
    QFETCH(bool, thumb);

    const auto style = newStyle(true, true);
    if (!background)
        style->sliderBackground = QImage();
    if (!thumb)
        style->sliderThumb = QImage();

    // Builds two identical widgets, so the only difference between the two renders is the style.
    auto make = [&]() -> std::unique_ptr<QWidget> {
        if (widget == QLatin1String("button"))
            return std::make_unique<QPushButton>(QStringLiteral("OK"));
        auto slider = std::make_unique<QSlider>(Qt::Horizontal);
        slider->setRange(0, 255);
        slider->setValue(128);
        return slider;
    };
    const auto styled = make();
    styled->setStyle(style.get());
    styled->resize(120, 30);
    const auto plain = make();
    // The plain widget keeps the application style; both are 120 x 30, so their images compare
    // pixel for pixel.
    plain->resize(120, 30);

    const QImage expected = render(*plain);
    bool painted = false;
    // Stops at the first pixel that is not transparent.
    for (int y = 0; y < expected.height() && !painted; ++y) {
        for (int x = 0; x < expected.width() && !painted; ++x)
            painted = qAlpha(expected.pixel(x, y)) != 0;
    }
    QVERIFY2(painted, "the application style painted nothing: the comparison would prove nothing");
    // QCOMPARE on two QImages requires identical size, format and pixels.
    QCOMPARE(render(*styled), expected);
}

// QTEST_MAIN supplies main() and the QApplication the widgets need; the .moc include is required
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestDelvoCustomStyle)
#include "tst_delvocustomstyle.moc"
