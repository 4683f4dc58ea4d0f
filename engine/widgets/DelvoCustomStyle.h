#pragma once

#include <QImage>
#include <QStyle>

namespace Velmar {

// A style for single widgets, never for the application. It hands every
// question to the application's style except three things it draws itself:
// image buttons (ImageButton::paintButton), thin grey scroll bars without
// arrow buttons, and a horizontal slider made of three images.
//
// The scroll-bar operations read the orientation and size from the widget
// argument, which must be the scroll bar itself; without a widget they fall
// back to the option's orientation and rectangle, and any widget that is
// not a QAbstractSlider gets empty rectangles and no drawing.
class DelvoCustomStyle : public QStyle
{
    Q_OBJECT

public:
    explicit DelvoCustomStyle(QObject *parent = nullptr);
    ~DelvoCustomStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     const QPoint &point,
                                     const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption *option = nullptr,
                           const QWidget *widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                const QStyleOption *option) const override;
    // Abstract in QStyle since Qt 5; forwarded like every other question.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption *option = nullptr,
                      const QWidget *widget = nullptr) const override;

    // The image slider, drawn only while both sliderBackground and
    // sliderThumb are set. sliderBackground holds three square slices of
    // its height side by side: left cap, middle (stretched), right cap.
    // sliderBackgroundMask is optional: it shapes a white-to-black gradient
    // laid over the background; pixels whose red component is 0 lie outside.
    QImage sliderBackground;
    QImage sliderBackgroundMask;
    QImage sliderThumb;

private:
    bool hasImageSlider() const;
    // The gradient laid over the slider background for the given width,
    // rebuilt only when the width or the mask changes.
    const QImage &maskedGradient(int width) const;

    mutable QImage m_maskedGradient;
    mutable qint64 m_maskedGradientMaskKey = 0;
};

} // namespace Velmar
