// Theme images of the sample collections, drawn with QPainter.
//
// One look for every image: warm charcoal paper behind the widgets, light
// warm-grey bars, dark ink icons on the bars and chalk icons on the
// charcoal, one petrol accent. Every function is deterministic, so the
// generated collection files do not change from one run to the next.
// Needs a QGuiApplication (the banner and the logo draw text).
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QVector>

namespace Velmar::Samples {

// The colour wheel's segments as the collection settings describe them, so
// that the drawn sectors sit where the wheel widget hit-tests and points.
struct WheelLayout
{
    int numSegments = 12;           // "num.of.segments"
    double firstSegmentAngle = 0.0; // "first.segment.angle": degrees, counter-clockwise from 3 o'clock;
                                    // segment 1 is centred on it
    bool clockwise = false;         // "segment.increment.orientation" is CW: segment 2 follows clockwise
    QVector<QColor> segmentColors;  // colour of segment 1, 2, ...; missing entries get an even hue circle
};

// The accent of the global theme images.
QColor themeAccent();

// A text colour for the collection selector that reads well on the bar
// image; the value to store as "color.widget.collectionselector.text".
QColor collectionSelectorTextColor();

// Every image of the global collection's theme, by theme key, each at the
// size its widget lays it out at.
QHash<QString, QImage> globalThemeImages(const WheelLayout &wheel);

// The header banner ("image.banner"): the main widget is 800 wide and its
// header 70 high.
QSize bannerSize();
QImage bannerImage(const QString &collectionName, const QColor &accent, const QSize &size = bannerSize());

// The about-box logo ("image.about.logo"): the logo label is 128 x 48 and
// shows the image centred and unscaled, so a taller image would be cut.
QSize aboutLogoSize();
QImage aboutLogo(const QString &collectionName, const QColor &accent, const QSize &size = aboutLogoSize());

// The marker over hidden made-to-order chips ("image.mto"): a translucent
// hatch that still shows the chip's colour; it is scaled to the chip.
QSize mtoMarkerSize();
QImage mtoMarker(const QSize &size = mtoMarkerSize());

// Tileable, nearly white grey textures for the TEXTURE table: the textures
// page multiplies them with the selected colour, so they are light with
// gentle contrast. Any variant number is accepted (taken modulo the count).
QSize textureSize();
int textureVariantCount();
QString textureVariantName(int variant);
QImage textureImage(int variant, const QSize &size = textureSize());

// A labelled grid of images on a neutral background, for the docs: small
// images are shown at 1:1 and enlarged, transparent parts over a checkerboard.
QImage contactSheet(const QList<QPair<QString, QImage>> &images);

} // namespace Velmar::Samples
