/*
 * A QStyle that answers most queries by forwarding to the application style and takes over a few
 * controls. Scroll bars lose their arrow buttons and are drawn as flat grey pages with a rounded
 * capsule slider, and their geometry is computed from the value, range and page step. Horizontal
 * sliders are drawn from the background, thumb and optional mask images once both of the first two
 * are set. ImageButton push buttons paint themselves. Most focus rectangles become a two-line
 * ring. Painting, hit-testing and sizing send sub-control lookups through proxy(), so the parts
 * are drawn and clicked where this style's own subControlRect places them.
 */
#include "DelvoCustomStyle.h"

#include "ImageButton.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

#include <cmath>

namespace Velmar {

namespace {

// The fallback used by every override for any case it does not handle itself.
QStyle *appStyle()
{
    return QApplication::style();
}

// r(x) of the scroll-bar geometry: the nearest integer, halves up.
int roundHalfUp(double x)
{
    // Rounds to the nearest integer with halves going up: 2.5 gives 3, and -2.5 gives floor(-2.0)
    // = -2.
    return static_cast<int>(std::floor(x + 0.5));
}

// What the scroll-bar operations measure: the bar's orientation and size.
struct BarFrame
{
    // Stays false when neither the widget nor the option describes a slider. Callers then draw
    // nothing, or place nothing.
    bool valid = false;
    Qt::Orientation orientation = Qt::Vertical;
    QSize size;

    int length() const { return orientation == Qt::Vertical ? size.height() : size.width(); }
    int thickness() const { return orientation == Qt::Vertical ? size.width() : size.height(); }

    // A span along the bar, both ends inclusive, across its whole thickness;
    // null when the span is empty.
    QRect span(int first, int last) const
    {
        // Worked example: a vertical bar 12 pixels thick with span(0, 9) gives x 0..11 and y 0..9.
        // span(0, -1) gives a null rectangle, which is the sub-page when the slider starts at
        // pixel 0.
        if (last < first)
            return QRect();
        if (orientation == Qt::Vertical)
            return QRect(QPoint(0, first), QPoint(thickness() - 1, last));
        return QRect(QPoint(first, 0), QPoint(last, thickness() - 1));
    }
};

// A widget takes precedence over the option, and its own size is used rather than option->rect. A
// widget that is not a QAbstractSlider yields an invalid frame even when the option is a slider
// option.
BarFrame barFrame(const QStyleOption *option, const QWidget *widget)
{
    BarFrame frame;
    if (widget) {
        const auto *slider = qobject_cast<const QAbstractSlider *>(widget);
        if (!slider)
            return frame;
        frame.orientation = slider->orientation();
        frame.size = slider->size();
    } else if (const auto *sliderOption = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
        frame.orientation = sliderOption->orientation;
        frame.size = option->rect.size();
    } else {
        return frame;
    }
    frame.valid = true;
    return frame;
}

// Pixels per unit along the bar; 0 when the range and page step are both
// empty (nothing can be placed then).
double barScale(const BarFrame &frame, const QStyleOptionSlider &option)
{
    // Worked example: a bar 200 pixels long with minimum 0, maximum 90 and page step 10 has 100
    // units, so the scale is 2.0 pixels per unit.
    const int units = option.pageStep + option.maximum - option.minimum;
    return units == 0 ? 0.0 : double(frame.length()) / units;
}

QRect scrollBarPart(const BarFrame &frame, const QStyleOptionSlider &option,
                    QStyle::SubControl part)
{
    if (!frame.valid)
        return QRect();
    const double scale = barScale(frame, option);
    if (scale == 0.0)
        return QRect();
    // The value is used as it is: the picker's bars all start at 0.
    const int value = option.sliderValue;
    // With scale 2.0 and value 30 the slider starts at 60. The sub-page covers 0..59, the slider
    // covers 60..79 and the add-page covers 80..199. At value 90, the maximum, the add-page is
    // null.
    const int sliderStart = roundHalfUp(value * scale);
    switch (part) {
    case QStyle::SC_ScrollBarSubPage:
        return frame.span(0, sliderStart - 1);
    case QStyle::SC_ScrollBarSlider:
        return frame.span(sliderStart, sliderStart + roundHalfUp(option.pageStep * scale) - 1);
    case QStyle::SC_ScrollBarAddPage:
        if (value >= option.maximum)
            return QRect();
        return frame.span(roundHalfUp((value + option.pageStep) * scale), frame.length() - 1);
    default:
        return QRect();
    }
}

// Fill of a page or slider element: a grey gradient across the bar.
QLinearGradient acrossBar(Qt::Orientation orientation, const QRect &rect, const QColor &from,
                          const QColor &to)
{
    // The fill runs across the bar's thickness: left to right on a vertical bar, top to bottom on
    // a horizontal one.
    QLinearGradient gradient = orientation == Qt::Vertical
        ? QLinearGradient(rect.topLeft(), rect.topRight())
        : QLinearGradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// Sized for the 12-pixel extent returned by pixelMetric: the 3-pixel insets leave a 6-pixel strip,
// which matches the 6-pixel round caps. Pen, brush and render hints are changed here without being
// restored, so the caller's save and restore in drawControl are needed.
void drawSliderCapsule(QPainter *painter, Qt::Orientation orientation, const QRect &rect)
{
    const QColor top(192, 192, 192);
    const QColor bottom(208, 208, 208);
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();

    painter->setPen(Qt::NoPen);
    if (orientation == Qt::Vertical) {
        const QRect inner(QPoint(x1 + 3, y1), QPoint(x2 - 3, y2));
        const int ix1 = inner.left();
        const int iy1 = inner.top();
        const int ix2 = inner.right();
        const int iy2 = inner.bottom();
        QLinearGradient gradient(inner.topLeft(), inner.topRight());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter->setBrush(gradient);
        // Round caps smoothed, the straight body between them crisp.
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawEllipse(QRect(QPoint(ix1, iy1), QPoint(ix1 + 5, iy1 + 5)));
        painter->drawEllipse(QRect(QPoint(ix1, iy2 - 6), QPoint(ix1 + 5, iy2 - 1)));
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawRect(QRect(QPoint(ix1, iy1 + 3), QPoint(ix2, iy2 - 3)));
    } else {
        QLinearGradient gradient(QPoint(x1, y1 + 3), QPoint(x1, y2 - 3));
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter->setBrush(gradient);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawEllipse(QRect(QPoint(x1, y1 + 3), QPoint(x1 + 5, y1 + 8)));
        painter->drawEllipse(QRect(QPoint(x2 - 6, y1 + 3), QPoint(x2 - 1, y1 + 8)));
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawRect(QRect(QPoint(x1 + 3, y1 + 3), QPoint(x2 - 3, y2 - 3)));
    }
}

} // namespace

DelvoCustomStyle::DelvoCustomStyle(QObject *parent)
{
    setParent(parent);
}

DelvoCustomStyle::~DelvoCustomStyle() = default;

// Both images are required for the image slider, while the mask is optional. If either is missing,
// sliders are drawn and measured by the application style.
bool DelvoCustomStyle::hasImageSlider() const
{
    return !sliderBackground.isNull() && !sliderThumb.isNull();
}

void DelvoCustomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                     QPainter *painter, const QWidget *widget) const
{
    // The picker's controls mark their focus with a ring that shows on the
    // theme's dark backgrounds (the light outer line) and on its light bars
    // (the blue one), where an application style's mark may be too faint.
    // As with Qt's own styles, the mark comes once the keyboard has moved the
    // focus in the window. The scroll bars keep the application's mark.
    if (element == PE_FrameFocusRect && option && painter && !qobject_cast<const QScrollBar *>(widget)) {
        if (!(option->state & State_KeyboardFocusChange))
            return;
        // The half-pixel inset puts the 1-pixel white pen on pixel centres so it stays sharp. The
        // 2-pixel inset places the 2-pixel blue line just inside the white one.
        const QRectF outer = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const QRectF inner = QRectF(option->rect).adjusted(2, 2, -2, -2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor(255, 255, 255, 176), 1));
        painter->drawRoundedRect(outer, 3, 3);
        painter->setPen(QPen(QColor(119, 173, 216, 255), 2));
        painter->drawRoundedRect(inner, 2, 2);
        painter->restore();
        return;
    }
    appStyle()->drawPrimitive(element, option, painter, widget);
}

void DelvoCustomStyle::drawControl(ControlElement element, const QStyleOption *option,
                                   QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    // ImageButton does all of its own painting. Other push buttons fall through to the application
    // style.
    case CE_PushButton:
        if (const auto *button = qobject_cast<const ImageButton *>(widget)) {
            button->paintButton(painter);
            return;
        }
        break;
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
    case CE_ScrollBarSlider: {
        // An invalid frame draws nothing and does not fall back. The pages and the slider share
        // the same grey fill, and the slider gets its capsule painted over it.
        const BarFrame frame = barFrame(option, widget);
        if (!frame.valid)
            return;
        const QRect &rect = option->rect;
        painter->save();
        painter->fillRect(rect, acrossBar(frame.orientation, rect, QColor(152, 152, 152),
                                          QColor(144, 144, 144)));
        if (element == CE_ScrollBarSlider)
            drawSliderCapsule(painter, frame.orientation, rect);
        painter->restore();
        return;
    }
    default:
        break;
    }
    appStyle()->drawControl(element, option, painter, widget);
}

QRect DelvoCustomStyle::subElementRect(SubElement element, const QStyleOption *option,
                                       const QWidget *widget) const
{
    // Gives an ImageButton's layout item the button's full rectangle, so layouts align to the
    // image itself.
    if (element == SE_PushButtonLayoutItem && qobject_cast<const ImageButton *>(widget))
        return option->rect;
    return appStyle()->subElementRect(element, option, widget);
}

void DelvoCustomStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                          QPainter *painter, const QWidget *widget) const
{
    const auto *sliderOption = qstyleoption_cast<const QStyleOptionSlider *>(option);

    // Each part that the option enables is drawn through the proxy, in array order, so the slider
    // is painted last, on top of the pages. The line and first/last parts get null rectangles from
    // subControlRect and are skipped by the validity check.
    if (control == CC_ScrollBar && sliderOption) {
        struct Part
        {
            SubControl subControl;
            ControlElement element;
        };
        static const Part parts[] = {
            {SC_ScrollBarSubLine, CE_ScrollBarSubLine},   {SC_ScrollBarAddLine, CE_ScrollBarAddLine},
            {SC_ScrollBarSubPage, CE_ScrollBarSubPage},   {SC_ScrollBarAddPage, CE_ScrollBarAddPage},
            {SC_ScrollBarFirst, CE_ScrollBarFirst},       {SC_ScrollBarLast, CE_ScrollBarLast},
            {SC_ScrollBarSlider, CE_ScrollBarSlider},
        };
        QStyleOptionSlider partOption = *sliderOption;
        for (const Part &part : parts) {
            if (!(sliderOption->subControls & part.subControl))
                continue;
            // The state is reset on every pass because the previous part may have had its Sunken
            // and MouseOver bits cleared.
            partOption.state = sliderOption->state;
            partOption.rect = proxy()->subControlRect(control, sliderOption, part.subControl, widget);
            if (!partOption.rect.isValid())
                continue;
            // Only the part under the mouse or being pressed keeps its pressed and hover look.
            if (!(sliderOption->activeSubControls & part.subControl))
                partOption.state &= ~(State_Sunken | State_MouseOver);
            proxy()->drawControl(part.element, &partOption, painter, widget);
        }

        const QRect slider = proxy()->subControlRect(control, sliderOption, SC_ScrollBarSlider, widget);
        if ((sliderOption->state & State_HasFocus) && slider.isValid()) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(partOption);
            // Worked example: a slider rectangle 12×20 at (0, 60) gives a focus rectangle of 7×15
            // at (2, 62).
            focus.rect = QRect(slider.x() + 2, slider.y() + 2, slider.width() - 5, slider.height() - 5);
            proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
        return;
    }

    // Vertical image sliders return without drawing anything.
    if (control == CC_Slider && sliderOption && hasImageSlider()) {
        if (sliderOption->orientation != Qt::Horizontal)
            return;

        const QRect &r = sliderOption->rect;
        const int thumbWidth = sliderThumb.width();
        const int backHeight = sliderBackground.height();
        // Half a thumb is inset at each end so the thumb's centre can reach both ends of the track
        // without overhanging the widget.
        const int left = r.left() + thumbWidth / 2;
        const int right = r.right() - thumbWidth / 2;
        const int top = r.top() + (r.height() - backHeight) / 2;

        painter->save();
        // The background image is cut into three square slices of its own height: a left cap, a
        // middle slice that is stretched to fill the gap, and a right cap. Worked example: a
        // rectangle 200 wide at x 0 with a 20-pixel thumb and 8-pixel background gives left = 10
        // and right = 189. The middle then spans 18..180, and the right cap starts at 181.
        painter->drawImage(QPoint(left, top), sliderBackground, QRect(0, 0, backHeight, backHeight));
        const QRect middle(QPoint(left + backHeight, top),
                           QPoint(right - backHeight - 1, top + backHeight - 1));
        if (middle.isValid()) {
            painter->drawImage(middle, sliderBackground,
                               QRect(backHeight, 0, backHeight, backHeight));
        }
        painter->drawImage(QPoint(right - backHeight, top), sliderBackground,
                           QRect(sliderBackground.width() - backHeight, 0, backHeight, backHeight));

        // Overlays a gradient the length of the track, shaped by the mask and cached in
        // maskedGradient.
        if (!sliderBackgroundMask.isNull() && right > left)
            painter->drawImage(QPoint(left, top), maskedGradient(right - left));

        const QRect handle = proxy()->subControlRect(control, sliderOption, SC_SliderHandle, widget);
        if (handle.isValid())
            painter->drawImage(handle, sliderThumb);
        painter->restore();

        // This focus ring surrounds the whole slider rectangle. It goes through this style's
        // drawPrimitive, which draws the custom ring because the widget is not a scroll bar.
        if (sliderOption->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*sliderOption);
            focus.rect = r;
            proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
        return;
    }

    appStyle()->drawComplexControl(control, option, painter, widget);
}

// The cached image is reused while both the width and the mask's cacheKey are unchanged. A new
// width or a replaced mask rebuilds it. The gradient runs diagonally from white at the top-left to
// black at the bottom-right.
const QImage &DelvoCustomStyle::maskedGradient(int width) const
{
    const QImage &mask = sliderBackgroundMask;
    if (m_maskedGradient.width() == width && m_maskedGradientMaskKey == mask.cacheKey())
        return m_maskedGradient;

    const int height = mask.height();
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, width, height);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::black);
        painter.fillRect(image.rect(), gradient);
    }

    // The mask's own left and right caps shape the ends; one column from
    // just past the left cap shapes everything between them.
    for (int i = 0; i < width; ++i) {
        // Worked example: a mask 40 wide and 8 high with width 100. Columns 0..7 read mask columns
        // 0..7. Columns 93..99 read 33..39, so the last column meets the mask's last column. Every
        // column in between reads mask column 9. When the width is under twice the height, the
        // left-cap rule takes precedence for the first height columns.
        int maskColumn;
        if (i < height)
            maskColumn = i;
        else if (i > width - height)
            maskColumn = mask.width() - width + i;
        else
            maskColumn = height + 1;
        const bool columnInMask = maskColumn >= 0 && maskColumn < mask.width();
        for (int y = 0; y < height; ++y) {
            // Pixels are cleared wherever the mask's red channel is 0, and in whole columns that
            // fall outside the mask. Every other pixel keeps the gradient.
            if (!columnInMask || qRed(mask.pixel(maskColumn, y)) == 0)
                image.setPixel(i, y, qRgba(0, 0, 0, 0));
        }
    }

    m_maskedGradient = image;
    m_maskedGradientMaskKey = mask.cacheKey();
    return m_maskedGradient;
}

QStyle::SubControl DelvoCustomStyle::hitTestComplexControl(ComplexControl control,
                                                           const QStyleOptionComplex *option,
                                                           const QPoint &point,
                                                           const QWidget *widget) const
{
    const auto *sliderOption = qstyleoption_cast<const QStyleOptionSlider *>(option);

    // Measures from sliderPosition, the thumb's position during a drag. With scale 2.0 and
    // position 30, a point before 60 hits the sub-page, a point past 80 hits the add-page, and 60
    // through 80 inclusive hits the slider. An invalid frame falls through to the application
    // style.
    if (control == CC_ScrollBar && sliderOption) {
        const BarFrame frame = barFrame(option, widget);
        if (frame.valid) {
            const double scale = barScale(frame, *sliderOption);
            if (scale == 0.0)
                return SC_None;
            const int along = frame.orientation == Qt::Vertical ? point.y() : point.x();
            const int position = sliderOption->sliderPosition;
            if (along < roundHalfUp(position * scale))
                return SC_ScrollBarSubPage;
            if (along > roundHalfUp((position + sliderOption->pageStep) * scale))
                return SC_ScrollBarAddPage;
            return SC_ScrollBarSlider;
        }
    }

    // This branch covers every slider, not only image ones. The handle is tested before the
    // groove, so the handle wins where the two overlap, and a point outside both hits nothing.
    if (control == CC_Slider && sliderOption) {
        const QRect handle = proxy()->subControlRect(control, option, SC_SliderHandle, widget);
        if (handle.isValid() && handle.contains(point))
            return SC_SliderHandle;
        const QRect groove = proxy()->subControlRect(control, option, SC_SliderGroove, widget);
        if (groove.isValid() && groove.contains(point))
            return SC_SliderGroove;
        return SC_None;
    }

    return appStyle()->hitTestComplexControl(control, option, point, widget);
}

QRect DelvoCustomStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                       SubControl subControl, const QWidget *widget) const
{
    const auto *sliderOption = qstyleoption_cast<const QStyleOptionSlider *>(option);

    if (control == CC_ScrollBar && sliderOption) {
        switch (subControl) {
        // Scroll bars have no arrow or first/last buttons: these parts get null rectangles, so
        // they are neither drawn nor hit.
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
        case SC_ScrollBarFirst:
        case SC_ScrollBarLast:
            return QRect();
        case SC_ScrollBarGroove:
            return widget ? widget->rect() : option->rect;
        case SC_ScrollBarSubPage:
        case SC_ScrollBarAddPage:
        case SC_ScrollBarSlider:
            return scrollBarPart(barFrame(option, widget), *sliderOption, subControl);
        default:
            break;
        }
    }

    if (control == CC_Slider && sliderOption && hasImageSlider()
        && (subControl == SC_SliderGroove || subControl == SC_SliderHandle)) {
        const QRect &r = sliderOption->rect;
        const int thumbWidth = sliderThumb.width();
        const int thumbHeight = sliderThumb.height();
        if (subControl == SC_SliderGroove) {
            const int backHeight = sliderBackground.height();
            // The groove is inset by half a thumb at each end and centred vertically at the
            // background image's height.
            return QRect(r.left() + thumbWidth / 2, r.top() + (r.height() - backHeight) / 2,
                         r.width() - thumbWidth, backHeight);
        }
        // A zero range gives no handle, which also avoids dividing by zero below.
        const int range = sliderOption->maximum - sliderOption->minimum;
        if (range == 0)
            return QRect();
        int offset = sliderOption->sliderPosition - sliderOption->minimum;
        if (sliderOption->upsideDown)
            offset = range - offset;
        // Worked example: a rectangle at x 0 that is 200 wide, a 20-pixel thumb, range 0..100 and
        // position 25 give a centre of 10 + 180 × 25 / 100 = 55, so the handle spans x 45..64.
        // When upsideDown is set, the offset becomes 75 and the centre becomes 145.
        const double centre = r.left() + thumbWidth / 2
            + double(r.width() - thumbWidth) * offset / range;
        return QRect(static_cast<int>(centre) - thumbWidth / 2,
                     r.top() + (r.height() - thumbHeight) / 2, thumbWidth, thumbHeight);
    }

    return appStyle()->subControlRect(control, option, subControl, widget);
}

int DelvoCustomStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                  const QWidget *widget) const
{
    switch (metric) {
    // The 12-pixel extent is the thickness that the capsule insets in drawSliderCapsule are built
    // around.
    case PM_ScrollBarExtent:
        return 12;
    case PM_ScrollBarSliderMin:
        return 32;
    case PM_SliderThickness:
    case PM_SliderControlThickness:
        // Slider thickness and length follow the thumb image once it is loaded, and come from the
        // application style otherwise.
        if (!sliderThumb.isNull())
            return sliderThumb.height();
        break;
    case PM_SliderLength:
        if (!sliderThumb.isNull())
            return sliderThumb.width();
        break;
    case PM_SliderTickmarkOffset:
        return 0;
    default:
        break;
    }
    return appStyle()->pixelMetric(metric, option, widget);
}

QSize DelvoCustomStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                         const QSize &contentsSize, const QWidget *widget) const
{
    // This query and those below it are passed unchanged to the application style.
    return appStyle()->sizeFromContents(type, option, contentsSize, widget);
}

int DelvoCustomStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                QStyleHintReturn *returnData) const
{
    return appStyle()->styleHint(hint, option, widget, returnData);
}

QPixmap DelvoCustomStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption *option,
                                         const QWidget *widget) const
{
    return appStyle()->standardPixmap(standardPixmap, option, widget);
}

QPixmap DelvoCustomStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                              const QStyleOption *option) const
{
    return appStyle()->generatedIconPixmap(iconMode, pixmap, option);
}

QIcon DelvoCustomStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                     const QWidget *widget) const
{
    return appStyle()->standardIcon(standardIcon, option, widget);
}

int DelvoCustomStyle::layoutSpacing(QSizePolicy::ControlType control1,
                                    QSizePolicy::ControlType control2, Qt::Orientation orientation,
                                    const QStyleOption *option, const QWidget *widget) const
{
    return appStyle()->layoutSpacing(control1, control2, orientation, option, widget);
}

} // namespace Velmar
