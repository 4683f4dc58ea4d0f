/*
 * Draws every theme image of the sample collections in code, from fixed colours, hash-based noise
 * and QPainter, so the same inputs give the same pixels apart from the fonts found. The noise
 * helpers produce lattice values, value noise that repeats over whole periods, and fractal sums of
 * it. The paper, bar, banner and surface textures use them so that tiled copies meet without
 * seams. The painting helpers start antialiased painters on transparent premultiplied canvases and
 * return straight-alpha ARGB32. globalThemeImages gathers the shared images under their theme
 * keys; banner, logo, made-to-order marker and textures are drawn per call at a given size, and
 * contactSheet lays named images out for inspection.
 */
#include "ThemeArt.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Velmar::Samples {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The shared palette. The widgets draw white and light grey text on the
// main background, so the paper behind them is a warm charcoal; the bars
// carry dark captions, so they are light.
const QColor kAccent(31, 122, 156);
const QColor kAccentOnDark(128, 194, 218);  // the accent where it sits on charcoal
const QColor kInk(72, 67, 62);              // icons and text on the light bars
const QColor kChalk(226, 222, 216);         // icons on the charcoal
// First and last rows of the main background's vertical blend; shading and noise are applied on
// top of the blended value.
const QColor kCharcoalTop(90, 85, 80);
const QColor kCharcoalBottom(64, 60, 56);
// Ends of the bar gradient, blended along an eased curve in barBackground; the banner uses its own
// lighter pair.
const QColor kBarTop(246, 243, 238);
const QColor kBarBottom(221, 216, 209);

// Stroke widths, the same on every icon of a size class.
constexpr qreal kSmallStroke = 1.5;  // 16-pixel icons
constexpr qreal kLargeStroke = 2.0;  // 44-pixel icons and up

// Layout facts of the widgets that the images have to fit.
constexpr int kMainWidth = 800;
// The main background is drawn at 800 x 600; the bar and the banner take the same 800-pixel width.
constexpr int kMainHeight = 600;
// Banner height: the darker left column begins below it, and the six-row shadow in mainBackground
// starts on it.
constexpr int kHeaderHeight = 70;
constexpr int kSelectorWidth = 234;  // left column; the separator line is at x 234
// barBackground is drawn at 800 x 30.
constexpr int kBarHeight = 30;
// wheelBackground centres every ring on this point, not on the 122 x 122 image's middle at (61,
// 61).
const QPointF kWheelCentre(60.0, 61.0);

// --- noise --------------------------------------------------------------

quint32 mix(quint32 h)
{
    // Alternating xor-shifts and multiplications spread each input bit over the whole word, so
    // neighbouring inputs give unrelated outputs. quint32 arithmetic wraps modulo 2³², which is
    // defined behaviour for unsigned types.
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// A value in [-1, 1] for a lattice point.
double latticeValue(int x, int y, quint32 seed)
{
    // y is hashed with the seed first and then folded into x's hash, so (x, y), (y, x) and
    // different seeds give independent values. Negative coordinates convert to quint32 by wrapping
    // and still hash the same way each time. Dividing by 0xffffffff maps the hash onto 0..1 and
    // the last step onto -1..1, so hash 0 gives exactly -1.
    const quint32 h = mix(quint32(x) * 0x9e3779b1U ^ mix(quint32(y) * 0x85ebca77U ^ seed * 0xc2b2ae3dU));
    return double(h) / double(0xffffffffU) * 2.0 - 1.0;
}

int wrap(int v, int period)
{
    // C++'s % keeps the dividend's sign, so wrap(-1, 5) first gets -1 % 5 = -1 and then returns 4;
    // wrap(7, 5) returns 2.
    const int m = v % period;
    return m < 0 ? m + period : m;
}

double fade(double t)
{
    // Quintic ease 6t⁵ − 15t⁴ + 10t³. It is 0 at 0, 0.5 at 0.5 and 1 at 1, and its first and
    // second derivatives vanish at both ends. Blends of lattice values therefore show no creases
    // at cell edges.
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Value noise that repeats every periodX by periodY lattice cells, so an
// image that maps its width and height onto whole periods tiles seamlessly.
double periodicNoise(double x, double y, int periodX, int periodY, quint32 seed)
{
    // Lattice indices are wrapped by the period, so the cell after index periodX − 1 reads index 0
    // again. Example: x 3.75 with periodX 4 gives x0 3, xb = wrap(4, 4) = 0 and tx = fade(0.75) ≈
    // 0.896. The value leans towards column 0, which is also where x just above 0 starts.
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double tx = fade(x - x0);
    const double ty = fade(y - y0);
    const int xa = wrap(x0, periodX), xb = wrap(x0 + 1, periodX);
    const int ya = wrap(y0, periodY), yb = wrap(y0 + 1, periodY);
    const double a = latticeValue(xa, ya, seed), b = latticeValue(xb, ya, seed);
    const double c = latticeValue(xa, yb, seed), d = latticeValue(xb, yb, seed);
    // Blends along x on both lattice rows with the faded weight, then between the two rows along
    // y.
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Fractal sum of periodic noise over the unit tile (u, v in [0, 1)); the
// first octave has cellsX by cellsY cells and every octave doubles them.
double tileFbm(double u, double v, int cellsX, int cellsY, int octaves, double gain, quint32 seed)
{
    // Example: 4 octaves at gain 0.5 weigh the octaves 1, 0.5, 0.25 and 0.125, and the sum is
    // divided by their total 1.875, so the result stays in -1..1. Each octave's seed is offset by
    // 101 so octaves differ. Doubling the cell counts keeps every octave periodic over the same
    // tile.
    double sum = 0.0, amplitude = 1.0, norm = 0.0;
    int fx = cellsX, fy = cellsY;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * periodicNoise(u * fx, v * fy, fx, fy, seed + quint32(o) * 101U);
        norm += amplitude;
        amplitude *= gain;
        fx *= 2;
        fy *= 2;
    }
    return sum / norm;
}

// Per-pixel white noise in [-1, 1].
double grain(int x, int y, quint32 seed)
{
    // The seed is xored with a constant, so grain with seed 13 does not read the field that
    // lattice noise with seed 13 uses. There is one independent value per pixel, with no
    // interpolation.
    return latticeValue(x, y, seed ^ 0x5bd1e995U);
}

int clampByte(double v)
{
    // Rounds before clamping, so 255.4 gives 255 and -0.6 rounds to -1 and clamps to 0.
    return std::clamp(int(std::lround(v)), 0, 255);
}

// --- small painting helpers -----------------------------------------------

QImage newCanvas(const QSize &size)
{
    // QImage leaves new pixel memory uninitialised, so the transparent fill is needed before
    // drawing antialiased shapes.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage finished(const QImage &image)
{
    // Each helper that ends here hands back straight, non-premultiplied alpha, whatever format its
    // canvas used.
    return image.convertToFormat(QImage::Format_ARGB32);
}

void beginPainter(QPainter &p, QImage *image)
{
    // Callers end the painter before calling finished, so all drawing is in the image before it is
    // converted.
    p.begin(image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QPen strokePen(const QColor &color, qreal width)
{
    // Round caps and joins give the short strokes of 16-pixel icons soft ends and corners.
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QColor mixColors(const QColor &a, const QColor &b, double t)
{
    // Linear blend of each channel including alpha: t 0 gives a and t 1 gives b. Results are
    // rounded and clamped, so t outside 0..1 extrapolates but stays inside 0..255.
    return QColor(clampByte(a.red() + (b.red() - a.red()) * t), clampByte(a.green() + (b.green() - a.green()) * t),
                  clampByte(a.blue() + (b.blue() - a.blue()) * t),
                  clampByte(a.alpha() + (b.alpha() - a.alpha()) * t));
}

// A lighter or darker step of the accent that keeps its hue: t 0 is the
// accent, 1 nearly white, -1 nearly black.
QColor accentTint(const QColor &accent, double t)
{
    // Example: kAccent (31, 122, 156) at t 0.5 goes halfway to (250, 248, 244) and gives (141,
    // 185, 200). The red channel is 31 + 219 × 0.5 = 140.5, which rounds up.
    return t >= 0 ? mixColors(accent, QColor(250, 248, 244), t) : mixColors(accent, QColor(28, 26, 24), -t);
}

// Builds an opaque image from a per-pixel function giving red, green, blue.
QImage pixelImage(const QSize &size, const std::function<QColor(int, int)> &shade)
{
    // Every pixel is written, so no fill is needed, and rgb() forces alpha to 255. shade runs once
    // per pixel, row by row.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = shade(x, y).rgb();
    }
    return image;
}

QFont sansFont(int pixelSize, QFont::Weight weight = QFont::Normal, bool italic = false)
{
    // Pixel sizes keep the text size independent of screen DPI; if the family is missing, Qt's
    // font matching substitutes another sans font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// --- backgrounds ---------------------------------------------------------------

// Warm charcoal paper: a soft vertical gradient, a slightly darker left
// column under the selector, wheel and roller, mottling, fine grain, short
// fibres and a vignette. The banner covers the header; under it a short
// shadow falls on the body.
QImage mainBackground(const QSize &size)
{
    // At 800 x 600 this gives 8 x 6 mottling cells and 400 x 300 cells of finer tooth noise;
    // max(1, ...) keeps tiny sizes at one cell.
    const int w = size.width(), h = size.height();
    const int cellsX = std::max(1, w / 100), cellsY = std::max(1, h / 100);
    const int toothX = std::max(1, w / 2), toothY = std::max(1, h / 2);
    QImage image = pixelImage(size, [=](int x, int y) {
        const double u = double(x) / w, v = double(y) / h;
        double r = kCharcoalTop.red() + (kCharcoalBottom.red() - kCharcoalTop.red()) * v;
        double g = kCharcoalTop.green() + (kCharcoalBottom.green() - kCharcoalTop.green()) * v;
        double b = kCharcoalTop.blue() + (kCharcoalBottom.blue() - kCharcoalTop.blue()) * v;
        // k scales all three channels by one factor and the noise adds one offset to all three, so
        // the gradient's warm hue is kept.
        double k = 1.0;
        if (x < kSelectorWidth && y > kHeaderHeight)
            k *= 0.93;
        // Rows 70 to 75 ramp from 0.80 to about 0.97 of full brightness, forming the banner's
        // shadow on the body.
        if (y >= kHeaderHeight && y < kHeaderHeight + 6)
            k *= 0.80 + 0.20 * (y - kHeaderHeight) / 6.0;
        const double dx = u - 0.5, dy = v - 0.55;
        // Vignette around (0.5, 0.55), up to 16 % darker once (dx² + dy²) × 1.8 reaches 1. The
        // corner (0, 0) gives 0.5525 × 1.8 ≈ 0.99, so it is nearly at the full 16 %.
        k *= 1.0 - 0.16 * std::min(1.0, (dx * dx + dy * dy) * 1.8);
        const double cloud = tileFbm(u, v, cellsX, cellsY, 4, 0.5, 11U) * 3.0;
        const double tooth = periodicNoise(u * toothX, v * toothY, toothX, toothY, 12U) * 1.4;
        const double dust = grain(x, y, 13U) * 1.2;
        const double add = cloud + tooth + dust;
        return QColor(clampByte(r * k + add), clampByte(g * k + add), clampByte(b * k + add));
    });
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // About one fibre per 900 pixels, which is 533 at 800 x 600. Position, angle (±π), length (3
    // to 10 px) and light or dark shade are read from lattice values of seed 14 at the fibre's
    // index, so the same fibres come back each run. Alpha 14 to 16 keeps them faint.
    const int fibres = w * h / 900;
    for (int i = 0; i < fibres; ++i) {
        const QPointF at((latticeValue(i, 1, 14U) * 0.5 + 0.5) * w, (latticeValue(i, 2, 14U) * 0.5 + 0.5) * h);
        const double angle = latticeValue(i, 3, 14U) * kPi;
        const double length = 3.0 + (latticeValue(i, 4, 14U) * 0.5 + 0.5) * 7.0;
        const bool light = latticeValue(i, 5, 14U) > 0.0;
        p.setPen(QPen(light ? QColor(255, 250, 240, 14) : QColor(0, 0, 0, 16), 0.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at, at + QPointF(std::cos(angle) * length, std::sin(angle) * length));
    }
    p.end();
    return image;
}

// The bar behind the tab bar, the collection selector and My palette's
// tools. The selector draws it unscaled and untiled over its 234 pixels,
// the others tile it, so it is as wide as the main widget and has no
// feature that repeats visibly.
QImage barBackground(const QSize &size)
{
    const int w = size.width(), h = size.height();
    // One vertical noise cell per three rows, so the 30-pixel bar gets 10.
    const int rows = std::max(1, h / 3);
    return pixelImage(size, [=](int x, int y) {
        // v runs from 0 on the first row to 1 on the last; a one-row image uses 0 to avoid
        // dividing by zero.
        const double v = h > 1 ? double(y) / (h - 1) : 0.0;
        // v²·0.6 + v·0.4 darkens slowly near the top and faster near the bottom, and still reaches
        // 1 at the last row.
        QColor c = mixColors(kBarTop, kBarBottom, v * v * 0.6 + v * 0.4);
        // A one-row highlight on top and a two-row darker edge at the bottom frame the bar; the
        // noise is then added over them too.
        if (y == 0)
            c = QColor(252, 251, 248);
        else if (y == h - 1)
            c = QColor(166, 160, 153);
        else if (y == h - 2)
            c = mixColors(c, QColor(166, 160, 153), 0.25);
        // 200 noise cells across whatever width with period 200, so the noise continues where
        // tiled copies meet. The per-pixel grain is added on top.
        const double add = periodicNoise(double(x) * 200 / w, double(y) * rows / h, 200, rows, 21U) * 1.2
            + grain(x, y, 22U) * 0.8;
        return QColor(clampByte(c.red() + add), clampByte(c.green() + add), clampByte(c.blue() + add));
    });
}

// --- colour wheel --------------------------------------------------------------------

QColor segmentColor(const WheelLayout &wheel, int index)
{
    // Uses the layout's colour when one is set and valid, else an evenly spread HSV hue: 12
    // segments give index 3 hue 0.25. max(1, ...) avoids dividing by a zero segment count.
    if (index < wheel.segmentColors.size() && wheel.segmentColors.at(index).isValid())
        return wheel.segmentColors.at(index);
    const double hue = std::fmod(double(index) / std::max(1, wheel.numSegments), 1.0);
    return QColor::fromHsvF(float(hue), 0.55f, 0.86f);
}

// A point at angle a (radians, counter-clockwise, y up) and radius r.
QPointF polar(const QPointF &centre, double a, double r)
{
    // Image y grows downwards, so the sine is subtracted to keep angles counter-clockwise on
    // screen.
    return QPointF(centre.x() + r * std::cos(a), centre.y() - r * std::sin(a));
}

// Ring sector between two angles (radians, counter-clockwise from 3 o'clock).
QPainterPath ringSector(const QPointF &centre, double innerR, double outerR, double from, double to)
{
    // QPainterPath arcs take degrees counter-clockwise from 3 o'clock, as the radians here do. The
    // outer arc runs forward, the inner arc back with a negative span, and closing the subpath
    // makes a band. Example: π/6 to π/3 gives start 30° and span 30°.
    const double fromDeg = from * 180.0 / kPi, spanDeg = (to - from) * 180.0 / kPi;
    const QRectF outer(centre.x() - outerR, centre.y() - outerR, 2 * outerR, 2 * outerR);
    const QRectF inner(centre.x() - innerR, centre.y() - innerR, 2 * innerR, 2 * innerR);
    QPainterPath path;
    path.arcMoveTo(outer, fromDeg);
    path.arcTo(outer, fromDeg, spanDeg);
    path.arcTo(inner, fromDeg + spanDeg, -spanDeg);
    path.closeSubpath();
    return path;
}

// The wheel picture. The widget centres its pointer on (60, 61), points at
// radius 36..44 and draws its white arc at radius 48 over this ring;
// segment i is centred on firstSegmentAngle + (i - 1) * 360 / n degrees,
// counted clockwise for CW numbering, exactly as the widget hit-tests.
QImage wheelBackground(const WheelLayout &wheel, const QSize &size)
{
    // Layers are painted back to front, each over the last: shadow, rim disc, segments, sheen,
    // inner shading, boundaries, hub and outer ring.
    QImage image = newCanvas(size);
    QPainter p;
    beginPainter(p, &image);
    const QPointF c = kWheelCentre;
    constexpr double outerR = 55.5, innerR = 38.0, rimR = 57.5;

    // A soft shadow lifts the disc off the paper.
    QRadialGradient shadow(c + QPointF(0, 1.2), rimR + 2.5);
    shadow.setColorAt(0.86, QColor(0, 0, 0, 70));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(c + QPointF(0, 1.2), rimR + 2.5, rimR + 2.5);
    p.setBrush(QColor(44, 41, 38));
    p.drawEllipse(c, rimR, rimR);

    // At least one segment, so a layout with 0 draws a single full ring instead of dividing by
    // zero.
    const int n = std::max(1, wheel.numSegments);
    const double step = 2 * kPi / n;
    const double first = wheel.firstSegmentAngle * kPi / 180.0;
    // Angles count counter-clockwise, so clockwise numbering steps backwards. Example: 12
    // segments, first angle 90°, clockwise: index 1 is centred on 90 − 30 = 60°, to the right of
    // the top.
    const double direction = wheel.clockwise ? -1.0 : 1.0;
    for (int i = 0; i < n; ++i) {
        const double mid = first + i * step * direction;
        p.setBrush(segmentColor(wheel, i));
        p.drawPath(ringSector(c, innerR, outerR, mid - step / 2, mid + step / 2));
    }
    // Light from above: a gentle sheen over the ring, and a darker inner edge.
    QLinearGradient sheen(c.x(), c.y() - outerR, c.x(), c.y() + outerR);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 46));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 40));
    QPainterPath ring;
    ring.addEllipse(c, outerR, outerR);
    ring.addEllipse(c, innerR, innerR);
    p.setBrush(sheen);
    p.drawPath(ring);
    QRadialGradient depth(c, outerR);
    // Shades the ring's inner edge: darkest at radius 38 (stop 38/55.5 ≈ 0.685) and gone by 0.805
    // of the outer radius.
    depth.setColorAt(innerR / outerR, QColor(0, 0, 0, 60));
    depth.setColorAt(innerR / outerR + 0.12, QColor(0, 0, 0, 0));
    p.setBrush(depth);
    p.drawPath(ring);

    // Segment boundaries in the rim's colour.
    p.setPen(QPen(QColor(44, 41, 38), 1.3, Qt::SolidLine, Qt::FlatCap));
    // A single segment has no boundary to draw. Boundaries sit half a step from segment centres
    // and overshoot the ring by half a pixel on each side.
    if (n > 1) {
        for (int i = 0; i < n; ++i) {
            const double edge = first + (i + 0.5) * step * direction;
            p.drawLine(polar(c, edge, innerR - 0.5), polar(c, edge, outerR + 0.5));
        }
    }

    // The hub plate that carries the needle.
    QRadialGradient plate(c + QPointF(0, -14), innerR * 1.5);
    // The plate gradient is centred 14 px above the hub, so it lights the hub from above like the
    // sheen.
    plate.setColorAt(0.0, QColor(98, 93, 88));
    plate.setColorAt(1.0, QColor(60, 56, 52));
    p.setPen(QPen(QColor(255, 255, 255, 28), 1.0));
    p.setBrush(plate);
    p.drawEllipse(c, innerR - 2.5, innerR - 2.5);
    p.setPen(QPen(QColor(255, 255, 255, 36), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, outerR + 1.0, outerR + 1.0);
    p.end();
    return finished(image);
}

// --- icons on the light bars (ink) --------------------------------------------------

QImage zoomIcon()
{
    QImage image = newCanvas(QSize(16, 16));
    QPainter p;
    beginPainter(p, &image);
    p.setPen(strokePen(kInk, kSmallStroke));
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
    p.setPen(strokePen(kInk, 1.2));
    p.drawLine(QPointF(4.4, 6.5), QPointF(8.6, 6.5));
    p.drawLine(QPointF(6.5, 4.4), QPointF(6.5, 8.6));
    p.setPen(strokePen(kInk, 2.4));
    p.drawLine(QPointF(10.2, 10.2), QPointF(13.8, 13.8));
    p.end();
    return finished(image);
}

QImage eraserIcon()
{
    QImage image = newCanvas(QSize(16, 16));
    QPainter p;
    beginPainter(p, &image);
    p.setPen(strokePen(withAlpha(kInk, 150), 1.0));
    p.drawLine(QPointF(7.5, 14.5), QPointF(14.5, 14.5));
    p.translate(8.0, 8.0);
    p.rotate(-45);
    // After moving the origin to the icon's centre and turning −45°, the eraser body is drawn as a
    // plain axis-aligned rounded rectangle.
    const QRectF body(-6.5, -3.2, 13.0, 6.4);
    QPainterPath outline;
    outline.addRoundedRect(body, 1.6, 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawPath(outline);
    p.save();
    // The clip limits the accent fill to the left 5.5 of the body's 13 units, the rubber tip. The
    // outline is stroked last, so it lies over both fills.
    p.setClipRect(QRectF(-6.5, -3.2, 5.5, 6.4));
    p.setBrush(accentTint(kAccent, 0.25));
    p.drawPath(outline);
    p.restore();
    p.setPen(strokePen(kInk, 1.2));
    p.drawLine(QPointF(-1.0, -3.2), QPointF(-1.0, 3.2));
    p.setPen(strokePen(kInk, kSmallStroke));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.end();
    return finished(image);
}

QImage trashIcon()
{
    QImage image = newCanvas(QSize(16, 16));
    QPainter p;
    beginPainter(p, &image);
    p.setPen(strokePen(kInk, kSmallStroke));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(2.8, 4.2), QPointF(13.2, 4.2));
    QPainterPath handle;
    handle.moveTo(6.0, 4.0);
    handle.lineTo(6.0, 2.3);
    handle.lineTo(10.0, 2.3);
    handle.lineTo(10.0, 4.0);
    p.drawPath(handle);
    // An open path: the brush fills it as if closed, while the pen leaves the top edge open under
    // the lid line.
    QPainterPath bin;
    bin.moveTo(4.2, 6.0);
    bin.lineTo(4.9, 13.6);
    bin.lineTo(11.1, 13.6);
    bin.lineTo(11.8, 6.0);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawPath(bin);
    p.setPen(strokePen(kInk, 1.1));
    p.drawLine(QPointF(6.9, 7.8), QPointF(7.1, 11.8));
    p.drawLine(QPointF(9.1, 7.8), QPointF(8.9, 11.8));
    p.end();
    return finished(image);
}

QImage gridIcon()
{
    QImage image = newCanvas(QSize(16, 16));
    QPainter p;
    beginPainter(p, &image);
    const QRectF frame(2.5, 2.5, 11.0, 11.0);
    p.setPen(Qt::NoPen);
    const QColor cells[4] = {accentTint(kAccent, 0.55), QColor(255, 255, 255, 150), QColor(255, 255, 255, 150),
                             accentTint(kAccent, 0.2)};
    // i % 2 picks the column and i / 2 the row of the 5.5-unit quadrants, so the accent tints sit
    // on one diagonal and white on the other.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(cells[i]);
        p.drawRect(QRectF(frame.left() + (i % 2) * 5.5, frame.top() + (i / 2) * 5.5, 5.5, 5.5));
    }
    p.setPen(strokePen(kInk, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8.0, 2.5), QPointF(8.0, 13.5));
    p.drawLine(QPointF(2.5, 8.0), QPointF(13.5, 8.0));
    QPen framePen = strokePen(kInk, kSmallStroke);
    framePen.setJoinStyle(Qt::MiterJoin);
    p.setPen(framePen);
    p.drawRoundedRect(frame, 1.0, 1.0);
    p.end();
    return finished(image);
}

QImage backIcon()
{
    QImage image = newCanvas(QSize(16, 16));
    QPainter p;
    beginPainter(p, &image);
    p.setPen(strokePen(kInk, 1.8));
    p.drawLine(QPointF(3.5, 8.0), QPointF(13.0, 8.0));
    QPainterPath head;
    head.moveTo(7.6, 3.6);
    head.lineTo(3.2, 8.0);
    head.lineTo(7.6, 12.4);
    p.drawPath(head);
    p.end();
    return finished(image);
}

QImage capsureIcon()
{
    QImage image = newCanvas(QSize(16, 16));
    QPainter p;
    beginPainter(p, &image);
    const QPointF c(8.0, 8.0);
    p.setPen(strokePen(kInk, kSmallStroke));
    p.setBrush(QColor(255, 255, 255, 140));
    p.drawEllipse(c, 4.6, 4.6);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(c, 2.2, 2.2);
    p.setPen(strokePen(kInk, 1.3));
    p.drawLine(QPointF(8.0, 0.9), QPointF(8.0, 2.6));
    p.drawLine(QPointF(8.0, 13.4), QPointF(8.0, 15.1));
    p.drawLine(QPointF(0.9, 8.0), QPointF(2.6, 8.0));
    p.drawLine(QPointF(13.4, 8.0), QPointF(15.1, 8.0));
    p.end();
    return finished(image);
}

// The drop-down arrows fill the 20 x 20 button and are drawn centred on it.
QImage dropDownArrow(bool up)
{
    QImage image = newCanvas(QSize(20, 20));
    QPainter p;
    beginPainter(p, &image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(10.0, 10.0), 8.5, 8.5);
    p.setPen(strokePen(withAlpha(kInk, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10.0, 10.0), 8.5, 8.5);
    QPainterPath chevron;
    // Up puts the tip at y 7.6 above a base at 12.0; down mirrors it, with the tip at 12.4 below a
    // base at 8.0.
    const double tip = up ? 7.6 : 12.4, base = up ? 12.0 : 8.0;
    chevron.moveTo(6.2, base);
    chevron.lineTo(10.0, tip);
    chevron.lineTo(13.8, base);
    p.setPen(strokePen(kInk, 1.7));
    p.drawPath(chevron);
    p.end();
    return finished(image);
}

// Question box of the clear-palette confirmation; shown at 48 x 48 in a
// message box on the system's light dialog colour.
QImage clearQuestionIcon()
{
    QImage image = newCanvas(QSize(128, 128));
    QPainter p;
    beginPainter(p, &image);
    // Card with a shadow copy 3 px lower, six chips in a 3 x 2 grid at 24 and 26 px steps, and a
    // badge overlapping the card's lower right corner.
    const QRectF card(10, 20, 88, 74);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(card.translated(0, 3), 9, 9);
    QLinearGradient paper(card.topLeft(), card.bottomLeft());
    paper.setColorAt(0.0, QColor(252, 251, 248));
    paper.setColorAt(1.0, QColor(234, 230, 224));
    p.setBrush(paper);
    p.setPen(QPen(withAlpha(kInk, 150), kLargeStroke));
    p.drawRoundedRect(card, 9, 9);
    const QColor chips[6] = {QColor(196, 122, 92), QColor(222, 186, 120), QColor(134, 166, 120),
                             QColor(112, 150, 176), QColor(170, 150, 184), QColor(200, 192, 178)};
    p.setPen(QPen(QColor(0, 0, 0, 40), 1.0));
    for (int i = 0; i < 6; ++i) {
        p.setBrush(chips[i]);
        p.drawRoundedRect(QRectF(20 + (i % 3) * 24, 32 + (i / 3) * 26, 20, 20), 3, 3);
    }
    // The badge is a white disc of radius 27 carrying a 23-radius accent disc, which leaves a 4-px
    // white ring. The question mark is two cubic curves stroked 6 px wide, plus a dot below them.
    const QPointF badge(96, 92);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(badge + QPointF(0, 2.5), 27, 27);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(badge, 27, 27);
    QLinearGradient fill(badge.x(), badge.y() - 23, badge.x(), badge.y() + 23);
    fill.setColorAt(0.0, accentTint(kAccent, 0.18));
    fill.setColorAt(1.0, accentTint(kAccent, -0.12));
    p.setBrush(fill);
    p.drawEllipse(badge, 23, 23);
    QPainterPath mark;
    mark.moveTo(badge + QPointF(-7.5, -6.5));
    mark.cubicTo(badge + QPointF(-7.5, -15.5), badge + QPointF(8.5, -15.5), badge + QPointF(8.0, -6.5));
    mark.cubicTo(badge + QPointF(7.6, -0.5), badge + QPointF(0.0, -0.5), badge + QPointF(0.0, 5.5));
    p.setPen(strokePen(Qt::white, 6.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(badge + QPointF(0.0, 13.5), 3.8, 3.8);
    p.end();
    return finished(image);
}

// The full-size view's grey-level slider. The style cuts the background
// into three 7 x 7 slices (left cap, stretched middle, right cap) and lays
// a white-to-black gradient over it wherever the mask's red is not 0.
QImage sliderBackground()
{
    // 21 px is three 7-pixel slices; the 3-pixel corner radius keeps each rounded end inside its
    // cap slice.
    QImage image = newCanvas(QSize(21, 7));
    QPainter p;
    beginPainter(p, &image);
    p.setPen(QPen(QColor(96, 91, 86), 1.0));
    p.setBrush(QColor(204, 199, 193));
    p.drawRoundedRect(QRectF(0.5, 0.5, 20.0, 6.0), 3.0, 3.0);
    p.end();
    return finished(image);
}

// The mask is binary: red 255 inside the groove (one pixel inside the
// frame), black outside.
QImage sliderMask()
{
    // Each pixel centre is tested against a stadium from x 1 to 20 and y 1 to 6 with end radius
    // 2.5. Clamping cx to the straight part makes this a distance to a segment. Pixel (1, 3) has
    // centre (1.5, 3.5), cx 3.5 and distance 2.0, so it is inside; pixel (0, 3) is 3.0 away, so it
    // is outside.
    const QSize size(21, 7);
    // No fill is needed: the loop sets every pixel, opaque white or black.
    QImage image(size, QImage::Format_ARGB32);
    const double left = 1.0, right = 20.0, top = 1.0, bottom = 6.0, radius = (bottom - top) / 2.0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double cx = std::clamp(px, left + radius, right - radius);
            const double cy = (top + bottom) / 2.0;
            // The 0.05 tolerance keeps pixels whose centre lies exactly on the end radius inside.
            const bool inside = py > top && py < bottom && std::hypot(px - cx, py - cy) <= radius + 0.05;
            image.setPixel(x, y, inside ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return image;
}

// The slider handle: the style takes the slider's thickness and the
// handle's length from this image, so a round knob a little taller than the
// 7-pixel groove reads as a handle.
QImage sliderThumb()
{
    QImage image = newCanvas(QSize(13, 13));
    QPainter p;
    beginPainter(p, &image);
    const QPointF c(6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    // The shadow disc sits 0.7 px lower and slightly larger than the body, so it shows mainly
    // below it.
    p.drawEllipse(c + QPointF(0, 0.7), 6.0, 6.0);
    QRadialGradient body(c + QPointF(-1.5, -2.0), 7.5);
    body.setColorAt(0.0, QColor(255, 255, 255));
    body.setColorAt(1.0, QColor(222, 217, 210));
    p.setBrush(body);
    p.setPen(QPen(QColor(84, 79, 74), 1.0));
    p.drawEllipse(c, 5.5, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(c, 1.8, 1.8);
    p.end();
    return finished(image);
}

// --- icons on the charcoal (chalk) ----------------------------------------------------

QImage magnifyingGlass()
{
    QImage image = newCanvas(QSize(16, 16));
    QPainter p;
    beginPainter(p, &image);
    const QColor glass(206, 201, 195);
    p.setPen(strokePen(glass, kSmallStroke));
    p.setBrush(QColor(255, 255, 255, 24));
    p.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6);
    p.setPen(strokePen(glass, 2.4));
    p.drawLine(QPointF(10.2, 10.2), QPointF(13.8, 13.8));
    p.end();
    return finished(image);
}

// Roll buttons: the button takes the image's size; a 22 x 22 disc stays
// inside the 26-pixel search field with the same margin as its frame.
QImage rollButton(bool forward, bool down)
{
    QImage image = newCanvas(QSize(22, 22));
    QPainter p;
    beginPainter(p, &image);
    // The pressed state drops the disc half a pixel and fills it with accent shades; the chevron
    // turns white on it.
    const QPointF c(11.0, down ? 11.5 : 11.0);
    if (down) {
        QLinearGradient fill(c.x(), c.y() - 9.5, c.x(), c.y() + 9.5);
        fill.setColorAt(0.0, accentTint(kAccent, -0.1));
        fill.setColorAt(1.0, accentTint(kAccent, 0.1));
        p.setBrush(fill);
        p.setPen(QPen(accentTint(kAccent, 0.35), 1.0));
    } else {
        QLinearGradient fill(c.x(), c.y() - 9.5, c.x(), c.y() + 9.5);
        fill.setColorAt(0.0, QColor(255, 255, 255, 36));
        fill.setColorAt(1.0, QColor(255, 255, 255, 10));
        p.setBrush(fill);
        p.setPen(QPen(withAlpha(kChalk, 120), 1.0));
    }
    p.drawEllipse(c, 9.5, 9.5);
    // s mirrors the chevron's x offsets, so the backward button points left with the same shape.
    const double s = forward ? 1.0 : -1.0;
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-1.6 * s, -4.0));
    chevron.lineTo(c + QPointF(2.4 * s, 0.0));
    chevron.lineTo(c + QPointF(-1.6 * s, 4.0));
    p.setPen(strokePen(down ? QColor(Qt::white) : kChalk, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
    p.end();
    return finished(image);
}

QImage tickIcon()
{
    QImage image = newCanvas(QSize(12, 11));
    QPainter p;
    beginPainter(p, &image);
    QPainterPath tick;
    tick.moveTo(1.8, 5.8);
    tick.lineTo(4.7, 8.7);
    tick.lineTo(10.2, 2.2);
    p.setPen(strokePen(kAccentOnDark, 2.0));
    p.drawPath(tick);
    p.end();
    return finished(image);
}

// Drawn over the bottom-right corner of a mood that has no exterior page.
QImage moodDisabledMark()
{
    QImage image = newCanvas(QSize(11, 11));
    QPainter p;
    beginPainter(p, &image);
    const QPointF c(5.5, 5.5);
    p.setPen(QPen(kChalk, 1.0));
    p.setBrush(QColor(52, 48, 45));
    p.drawEllipse(c, 4.7, 4.7);
    p.setPen(strokePen(kChalk, 1.4));
    p.drawLine(QPointF(3.3, 7.7), QPointF(7.7, 3.3));
    p.end();
    return finished(image);
}

// A mood is a small paint card of three of its colours; the selected one
// carries a white frame, the normal one a quiet dark edge.
QImage moodIcon(const QColor (&colors)[3], bool selected)
{
    QImage image = newCanvas(QSize(23, 21));
    QPainter p;
    beginPainter(p, &image);
    const QRectF card(1.5, 1.5, 20.0, 18.0);
    QPainterPath shape;
    shape.addRoundedRect(card, 3.0, 3.0);
    p.setPen(Qt::NoPen);
    p.save();
    p.setClipPath(shape);
    // Three bands of 6 px each. The extra 0.5 px overlaps the next band so antialiased edges leave
    // no light seam, and the clip rounds the outer corners.
    const double bandH = card.height() / 3.0;
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colors[i]);
        p.drawRect(QRectF(card.left(), card.top() + i * bandH, card.width(), bandH + 0.5));
    }
    QLinearGradient sheen(card.topLeft(), card.bottomLeft());
    sheen.setColorAt(0.0, QColor(255, 255, 255, selected ? 60 : 30));
    sheen.setColorAt(1.0, QColor(0, 0, 0, selected ? 0 : 40));
    p.setBrush(sheen);
    p.drawRect(card);
    p.restore();
    p.setBrush(Qt::NoBrush);
    // The selected frame is 2 px wide and grown by 0.25 px, so it covers the card's edge and the
    // band ends.
    if (selected) {
        p.setPen(QPen(Qt::white, 2.0));
        p.drawRoundedRect(card.adjusted(-0.25, -0.25, 0.25, 0.25), 3.0, 3.0);
    } else {
        p.setPen(QPen(QColor(34, 32, 30, 170), 1.0));
        p.drawRoundedRect(card, 3.0, 3.0);
    }
    p.end();
    return finished(image);
}

QImage trendsetGroupIcon(bool open)
{
    QImage image = newCanvas(QSize(16, 16));
    QPainter p;
    beginPainter(p, &image);
    p.setPen(QPen(withAlpha(kChalk, open ? 170 : 120), 1.0));
    p.setBrush(QColor(255, 255, 255, open ? 34 : 16));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13.0, 13.0), 3.0, 3.0);
    QPainterPath arrow;
    // Open points the triangle down and closed points it right; closing the subpath lets the 1-px
    // round-join pen soften all three corners.
    if (open) {
        arrow.moveTo(4.6, 6.2);
        arrow.lineTo(11.4, 6.2);
        arrow.lineTo(8.0, 10.6);
    } else {
        arrow.moveTo(6.2, 4.6);
        arrow.lineTo(10.6, 8.0);
        arrow.lineTo(6.2, 11.4);
    }
    arrow.closeSubpath();
    p.setPen(strokePen(kChalk, 1.0));
    p.setBrush(kChalk);
    p.drawPath(arrow);
    p.end();
    return finished(image);
}

// --- colour-scheme buttons ------------------------------------------------------------

enum class SchemeFigure { Harmonising, Contrasting, WideContrast, Dynamic, Dramatic, TonalNeutral };

// A scheme button is a disc of the 32-pixel hit ellipse (the widget insets
// its 44 x 44 rectangle by 6) holding a small colour-wheel diagram: dots at
// the hues the scheme combines, joined by thin lines.
QImage schemeIcon(SchemeFigure figure, bool selected)
{
    QImage image = newCanvas(QSize(44, 44));
    QPainter p;
    beginPainter(p, &image);
    const QPointF c(22.0, 22.0);
    // The 15.5 disc stays inside the 16-px radius of the 32-pixel hit ellipse; dots of radius 3.4
    // sit on a 9.6 orbit.
    constexpr double discR = 15.5, dotOrbit = 9.6, dotR = 3.4;

    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(kAccentOnDark, 60));
        p.drawEllipse(c, discR + 4.0, discR + 4.0);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(c + QPointF(0, 1.0), discR + 1.0, discR + 1.0);
    QLinearGradient disc(c.x(), c.y() - discR, c.x(), c.y() + discR);
    if (selected) {
        disc.setColorAt(0.0, QColor(250, 248, 244));
        disc.setColorAt(1.0, QColor(226, 221, 214));
        p.setPen(QPen(kAccentOnDark, kLargeStroke));
    } else {
        disc.setColorAt(0.0, QColor(104, 99, 94));
        disc.setColorAt(1.0, QColor(72, 68, 64));
        p.setPen(QPen(QColor(160, 155, 150), 1.0));
    }
    p.setBrush(disc);
    p.drawEllipse(c, discR, discR);

    // A faint orbit shows the wheel the dots sit on.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected ? QColor(72, 67, 62, 40) : QColor(255, 255, 255, 30), 1.0));
    if (figure != SchemeFigure::TonalNeutral)
        p.drawEllipse(c, dotOrbit, dotOrbit);

    // Angles are mathematical, counter-clockwise with 90 at the top: contrast puts a dot below the
    // top one, wide contrast two dots 32° either side of the bottom, and dynamic three dots 120°
    // apart.
    QVector<double> angles;  // degrees, 90 is up
    switch (figure) {
    case SchemeFigure::Harmonising: angles = {90 + 50, 90, 90 - 50}; break;
    case SchemeFigure::Contrasting: angles = {90, 270}; break;
    case SchemeFigure::WideContrast: angles = {90, 270 - 32, 270 + 32}; break;
    case SchemeFigure::Dynamic: angles = {90, 210, 330}; break;
    case SchemeFigure::Dramatic: angles = {45, 135, 225, 315}; break;
    case SchemeFigure::TonalNeutral: break;
    }
    QVector<QPointF> dots;
    QVector<QColor> colors;
    const float saturation = selected ? 0.62f : 0.40f;
    const float value = selected ? 0.86f : 0.78f;
    for (double a : angles) {
        dots.append(polar(c, a * kPi / 180.0, dotOrbit));
        // A dot's hue follows its angle shifted so the top dot at 90° gets 20/360 ≈ 0.056 and 270°
        // gets 200/360. The +720 keeps fmod's argument positive.
        const double hue = std::fmod(a - 90.0 + 20.0 + 720.0, 360.0) / 360.0;
        colors.append(QColor::fromHsvF(float(hue), saturation, value));
    }
    if (figure == SchemeFigure::TonalNeutral) {
        const int greys[3] = {214, 162, 108};
        for (int i = 0; i < 3; ++i) {
            dots.append(QPointF(c.x() - 8.5 + i * 8.5, c.y()));
            const int g = selected ? greys[i] : greys[i] - 6;
            colors.append(QColor(g, g - 6, g - 14));
        }
    }
    // Join the dots: along the orbit for neighbouring hues, straight across otherwise.
    p.setPen(QPen(selected ? QColor(72, 67, 62, 120) : QColor(255, 255, 255, 80), 1.2));
    if (figure == SchemeFigure::Harmonising) {
        const QRectF orbit(c.x() - dotOrbit, c.y() - dotOrbit, 2 * dotOrbit, 2 * dotOrbit);
        // drawArc takes sixteenths of a degree: the harmonising arc starts at the last dot, 40°,
        // and spans 100° to the first dot at 140°.
        p.drawArc(orbit, int(angles.last() * 16), int((angles.first() - angles.last()) * 16));
    } else if (figure == SchemeFigure::Contrasting || figure == SchemeFigure::TonalNeutral) {
        p.drawLine(dots.first(), dots.last());
    } else {
        p.drawPolygon(QPolygonF(dots));
    }
    p.setPen(QPen(selected ? QColor(56, 52, 48, 170) : QColor(34, 32, 30, 150), 1.0));
    for (int i = 0; i < dots.size(); ++i) {
        p.setBrush(colors.at(i));
        p.drawEllipse(dots.at(i), dotR, dotR);
    }
    p.end();
    return finished(image);
}

// Marks the neutral label when the page offers the complementary neutral
// scheme: a small disc of a warm and a cool half.
QImage complementaryMarker(bool selected)
{
    QImage image = newCanvas(QSize(9, 9));
    QPainter p;
    beginPainter(p, &image);
    const QRectF disc(1.0, 1.0, 7.0, 7.0);
    p.setPen(Qt::NoPen);
    p.setBrush(selected ? QColor(222, 150, 98) : QColor(176, 140, 112));
    // drawPie also takes sixteenths of a degree: the warm half spans 45° to 225°, the upper left,
    // and the cool half the lower right.
    p.drawPie(disc, 45 * 16, 180 * 16);
    p.setBrush(selected ? QColor(92, 150, 204) : QColor(110, 132, 154));
    p.drawPie(disc, 225 * 16, 180 * 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected ? QColor(Qt::white) : QColor(188, 188, 188), 1.0));
    p.drawEllipse(disc);
    p.end();
    return finished(image);
}

// --- brand mark ------------------------------------------------------------------------------

// A 3 x 3 grid of rounded chips stepping from a pale to a deep tint of the
// accent along the diagonal: the collection's sign on the banner and logo.
void drawBrandMark(QPainter &p, const QRectF &box, const QColor &accent)
{
    // Example: a 38-px box gives a gap of 38/14 ≈ 2.71 and chips of (38 − 5.43)/3 ≈ 10.86. Chips
    // with the same row + col share a tint, from 0.72 top left to −0.48 bottom right. save and
    // restore give the caller back its pen and brush.
    const double gap = box.width() / 14.0;
    const double chip = (box.width() - 2 * gap) / 3.0;
    p.save();
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const double t = 0.72 - (row + col) * 0.3;  // 0.72 pale .. -0.48 deep
            const QRectF r(box.left() + col * (chip + gap), box.top() + row * (chip + gap), chip, chip);
            p.setBrush(accentTint(accent, t));
            p.drawRoundedRect(r, chip * 0.22, chip * 0.22);
        }
    }
    p.restore();
}

// --- textures ----------------------------------------------------------------------------------

QColor grey(double v)
{
    const int g = clampByte(v);
    return QColor(g, g, g);
}

QImage plasterTexture(const QSize &size)
{
    const int w = size.width(), h = size.height();
    // A 256-px tile gets 4 x 4 base cells for the body noise and twice that for the ridges.
    const int cx = std::max(1, w / 64), cy = std::max(1, h / 64);
    return pixelImage(size, [=](int x, int y) {
        const double u = double(x) / w, v = double(y) / h;
        const double body = tileFbm(u, v, cx, cy, 5, 0.55, 101U);
        // Trowel strokes: flat patches with soft ridges where they meet.
        const double ridge = 1.0 - std::abs(tileFbm(u, v, cx * 2, cy * 2, 3, 0.5, 102U)) * 2.0;
        // The ridge term peaks where the second noise crosses zero, and only its part above 0.75
        // lightens, so the ridges stay thin lines between flat patches.
        return grey(214 + body * 16 + std::max(0.0, ridge - 0.75) * 14 + grain(x, y, 103U) * 3.5);
    });
}

QImage woodTexture(const QSize &size)
{
    const int w = size.width(), h = size.height();
    // At 256 px there are 16 rings and 213 fibre rows. rings is whole and the warp noise is
    // periodic, so the phase at the bottom edge continues the top.
    const int rings = std::max(2, h / 16);
    const int fibreRows = std::max(1, h * 5 / 6);
    return pixelImage(size, [=](int x, int y) {
        const double u = double(x) / w, v = double(y) / h;
        // Growth rings run along the board and drift slowly across it.
        const double warp = tileFbm(u, v, 1, 2, 3, 0.45, 201U) * 1.2 + tileFbm(u, v, 3, 6, 2, 0.5, 205U) * 0.25;
        const double phase = v * rings + warp;
        const double f = phase - std::floor(phase);
        // Pale earlywood that darkens towards a narrow latewood band.
        const double late = f < 0.78 ? f / 0.78 * 0.35 : 0.35 + 0.65 * std::sin((f - 0.78) / 0.22 * kPi);
        const double fibre = periodicNoise(u * 3.0, v * fibreRows, 3, fibreRows, 202U);
        // x / 4 repeats one grain value over four columns. Values above 0.95 on -1..1, about one
        // in forty, become 4-pixel dark pore dashes.
        const double pores = grain(x / 4, y, 203U) > 0.95 ? -7.0 : 0.0;
        return grey(224 - late * 26 + fibre * 5 + pores + grain(x, y, 204U) * 2.0);
    });
}

QImage linenTexture(const QSize &size)
{
    const int w = size.width(), h = size.height();
    // Thread counts are made even with & ~1 so the parity of ix + iy, which decides the top
    // thread, matches across the tile's edges. A 256-px tile gets 64 threads of 4 px.
    const int threadsX = std::max(2, (w / 4) & ~1), threadsY = std::max(2, (h / 4) & ~1);
    return pixelImage(size, [=](int x, int y) {
        const double tu = double(x) * threadsX / w, tv = double(y) * threadsY / h;
        const int ix = int(tu) % threadsX, iy = int(tv) % threadsY;
        const double fx = tu - std::floor(tu), fy = tv - std::floor(tv);
        // Each thread has its own shade; the weave alternates which thread is on top.
        const double warpShade = latticeValue(ix, 0, 301U) * 7.0;
        const double weftShade = latticeValue(0, iy, 302U) * 7.0;
        const bool warpOnTop = ((ix + iy) & 1) == 0;
        // The sine over the top thread's width gives a rounded profile, brightest at the thread's
        // middle and darkest where threads cross.
        const double profile = warpOnTop ? std::sin(fx * kPi) : std::sin(fy * kPi);
        const double shade = warpOnTop ? warpShade : weftShade;
        const double slub = tileFbm(double(x) / w, double(y) / h, 3, 24, 2, 0.5, 303U) * 5.0;
        return grey(206 + profile * 22 + shade + slub + grain(x, y, 304U) * 3.0);
    });
}

QImage concreteTexture(const QSize &size)
{
    const int w = size.width(), h = size.height();
    QImage image = pixelImage(size, [=](int x, int y) {
        const double u = double(x) / w, v = double(y) / h;
        const double body = tileFbm(u, v, std::max(1, w / 96), std::max(1, h / 96), 5, 0.6, 401U);
        // Brushed: long horizontal streaks.
        const double streak = tileFbm(u, v, 2, std::max(2, h / 3), 2, 0.5, 402U);
        return grey(208 + body * 14 + streak * 9 + grain(x, y, 403U) * 5.0);
    });
    // Pores, wrapped around the edges so the tile stays seamless.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // One pore per 700 pixels, which is 93 on a 256 x 256 tile; position, radius 0.5 to 1.8 and
    // opacity come from lattice values at the pore's index.
    const int pores = w * h / 700;
    for (int i = 0; i < pores; ++i) {
        const double px = (latticeValue(i, 1, 404U) * 0.5 + 0.5) * w;
        const double py = (latticeValue(i, 2, 404U) * 0.5 + 0.5) * h;
        const double r = 0.5 + (latticeValue(i, 3, 404U) * 0.5 + 0.5) * 1.3;
        p.setBrush(QColor(70, 70, 70, 60 + int((latticeValue(i, 4, 404U) * 0.5 + 0.5) * 60)));
        // Nine copies offset by whole tile sizes, so a pore that crosses one edge shows its other
        // part at the opposite edge.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                p.drawEllipse(QPointF(px + dx * w, py + dy * h), r, r);
    }
    p.end();
    return image;
}

QImage brickTexture(const QSize &size)
{
    const int w = size.width(), h = size.height();
    // At 256 px: 256/22 = 11, made even as 10 rows of 25.6 px, and 256/56 gives 4 bricks of 64 px
    // per row.
    const int rows = std::max(2, (h / 22) & ~1);  // even, so the half-brick offset repeats
    const int perRow = std::max(1, w / 56);
    const double rowH = double(h) / rows, brickW = double(w) / perRow;
    constexpr double mortar = 2.2;
    return pixelImage(size, [=](int x, int y) {
        const int row = std::min(rows - 1, int(y / rowH));
        const double offset = (row & 1) ? brickW / 2.0 : 0.0;
        // Odd rows shift by half a brick, and fmod wraps the shifted x back into the tile, so the
        // split brick continues from the right edge to the left.
        const double bx = std::fmod(x + offset, double(w));
        const int col = std::min(perRow - 1, int(bx / brickW));
        const double inX = bx - col * brickW, inY = y - row * rowH;
        // edge is the distance to the nearest side of the brick. Under 2.2 px is lighter mortar,
        // the next 1.5 px a bevel darkening by up to 10 levels, and beyond that each brick has one
        // shade from latticeValue(col, row).
        const double edge = std::min({inX, brickW - inX, inY, rowH - inY});
        const double u = double(x) / w, v = double(y) / h;
        const double surface = tileFbm(u, v, std::max(1, w / 16), std::max(1, h / 16), 3, 0.5, 501U) * 8.0;
        const double speck = grain(x, y, 502U) * 4.0;
        if (edge < mortar)
            return grey(226 + surface * 0.5 + speck);
        const double brick = 196 + latticeValue(col, row, 503U) * 12.0;
        const double bevel = edge < mortar + 1.5 ? -10.0 * (1.0 - (edge - mortar) / 1.5) : 0.0;
        return grey(brick + surface + speck + bevel);
    });
}

QImage stuccoTexture(const QSize &size)
{
    const int w = size.width(), h = size.height();
    return pixelImage(size, [=](int x, int y) {
        const double u = double(x) / w, v = double(y) / h;
        const double lumps = tileFbm(u, v, std::max(1, w / 12), std::max(1, h / 12), 3, 0.6, 601U);
        // The same field sampled 1.5 px to the right and down. The difference approximates the
        // slope towards the top left, and × 160 turns it into light and shade.
        const double light = tileFbm(u + 1.5 / w, v + 1.5 / h, std::max(1, w / 12), std::max(1, h / 12), 3, 0.6, 601U);
        // Lit from the top left: the slope between two samples gives light and shade.
        const double relief = (lumps - light) * 160.0;
        return grey(212 + relief + tileFbm(u, v, 2, 2, 3, 0.5, 602U) * 8.0 + grain(x, y, 603U) * 4.0);
    });
}

struct TextureVariant
{
    const char *name;
    QImage (*draw)(const QSize &);
};

// The array order fixes the variant numbers. textureIndex wraps any int into range, so 7 selects
// 1, "Wood grain", and −1 selects 5, "Stucco".
const TextureVariant kTextures[] = {
    {"Plaster", plasterTexture},       {"Wood grain", woodTexture}, {"Linen", linenTexture},
    {"Brushed concrete", concreteTexture}, {"Brick", brickTexture}, {"Stucco", stuccoTexture},
};

int textureIndex(int variant)
{
    return wrap(variant, int(std::size(kTextures)));
}

} // namespace

QColor themeAccent()
{
    return kAccent;
}

QColor collectionSelectorTextColor()
{
    return QColor(58, 54, 50);
}

// The wheel layout is the only input; the mood card and scheme colours are fixed here. insert
// replaces a key that is already present, and each key is inserted once below.
QHash<QString, QImage> globalThemeImages(const WheelLayout &wheel)
{
    QHash<QString, QImage> images;
    images.insert(QStringLiteral("image.widget.main.background"), mainBackground(QSize(kMainWidth, kMainHeight)));
    images.insert(QStringLiteral("image.widget.bar.background"), barBackground(QSize(kMainWidth, kBarHeight)));

    images.insert(QStringLiteral("image.mypalette.zoom"), zoomIcon());
    images.insert(QStringLiteral("image.mypalette.eraser"), eraserIcon());
    images.insert(QStringLiteral("image.mypalette.trash"), trashIcon());
    images.insert(QStringLiteral("image.mypalette.grid.off"), gridIcon());
    images.insert(QStringLiteral("image.mypalette.clear.question.icon"), clearQuestionIcon());

    images.insert(QStringLiteral("image.mypalettefull.back"), backIcon());
    images.insert(QStringLiteral("image.mypalettefull.slider.background"), sliderBackground());
    images.insert(QStringLiteral("image.mypalettefull.slider.background.mask"), sliderMask());
    images.insert(QStringLiteral("image.mypalettefull.slider.thumb"), sliderThumb());

    images.insert(QStringLiteral("image.widget.dropdown.arrow.up"), dropDownArrow(true));
    images.insert(QStringLiteral("image.widget.dropdown.arrow.down"), dropDownArrow(false));
    images.insert(QStringLiteral("image.capsure.button.normal"), capsureIcon());

    images.insert(QStringLiteral("image.widget.color.wheel.background"), wheelBackground(wheel, QSize(122, 122)));

    struct Mood
    {
        const char *name;
        QColor colors[3];
    };
    // Three colours per mood, lightest or first hue on top, become the card's three bands in
    // moodIcon.
    const Mood moods[] = {
        {"fresh", {QColor(200, 222, 128), QColor(128, 190, 124), QColor(92, 174, 168)}},
        {"warm", {QColor(238, 190, 96), QColor(226, 132, 72), QColor(200, 84, 66)}},
        {"calm", {QColor(176, 200, 214), QColor(128, 156, 198), QColor(150, 136, 188)}},
        {"rich", {QColor(140, 46, 62), QColor(82, 56, 118), QColor(36, 84, 96)}},
        {"offwhite", {QColor(250, 247, 238), QColor(242, 236, 222), QColor(234, 226, 208)}},
        {"neutral", {QColor(204, 194, 178), QColor(174, 164, 150), QColor(140, 134, 126)}},
    };
    for (const Mood &mood : moods) {
        // Keys take the form "image.mood.<name>.normal" and ".selected", for example
        // "image.mood.fresh.selected"; schemes follow the same pattern below.
        const QString base = QStringLiteral("image.mood.%1.").arg(QLatin1String(mood.name));
        images.insert(base + QStringLiteral("normal"), moodIcon(mood.colors, false));
        images.insert(base + QStringLiteral("selected"), moodIcon(mood.colors, true));
    }
    images.insert(QStringLiteral("image.mood.disabled"), moodDisabledMark());
    images.insert(QStringLiteral("image.tick.normal"), tickIcon());

    images.insert(QStringLiteral("image.widget.search.magnifying.glass"), magnifyingGlass());
    images.insert(QStringLiteral("image.widget.roll.backward.normal"), rollButton(false, false));
    images.insert(QStringLiteral("image.widget.roll.backward.down"), rollButton(false, true));
    images.insert(QStringLiteral("image.widget.roll.forward.normal"), rollButton(true, false));
    images.insert(QStringLiteral("image.widget.roll.forward.down"), rollButton(true, true));

    const QPair<const char *, SchemeFigure> schemes[] = {
        {"harmonising", SchemeFigure::Harmonising}, {"contrasting", SchemeFigure::Contrasting},
        {"wide.contrast", SchemeFigure::WideContrast}, {"dynamic", SchemeFigure::Dynamic},
        {"dramatic", SchemeFigure::Dramatic},       {"tonal.neutral", SchemeFigure::TonalNeutral},
    };
    for (const auto &scheme : schemes) {
        const QString base = QStringLiteral("image.scheme.%1.").arg(QLatin1String(scheme.first));
        images.insert(base + QStringLiteral("normal"), schemeIcon(scheme.second, false));
        images.insert(base + QStringLiteral("selected"), schemeIcon(scheme.second, true));
    }
    images.insert(QStringLiteral("image.complementary.neutral.marker.normal"), complementaryMarker(false));
    images.insert(QStringLiteral("image.complementary.neutral.marker.selected"), complementaryMarker(true));

    images.insert(QStringLiteral("image.color.trendset.group.open"), trendsetGroupIcon(true));
    images.insert(QStringLiteral("image.color.trendset.group.closed"), trendsetGroupIcon(false));
    return images;
}

QSize bannerSize()
{
    return QSize(kMainWidth, kHeaderHeight);
}

// Light paper strip with the collection's mark and name at the left, a run
// of accent tints at the right and an accent rule along the bottom edge.
QImage bannerImage(const QString &collectionName, const QColor &accent, const QSize &size)
{
    // An empty size gives a null image. scale = h / 70 keeps the layout proportional to the
    // height, so the default 800 x 70 gives 1.
    if (size.isEmpty())
        return QImage();
    const int w = size.width(), h = size.height();
    const int rows = std::max(1, h / 6);
    QImage image = pixelImage(size, [=](int x, int y) {
        const double v = h > 1 ? double(y) / (h - 1) : 0.0;
        const QColor c = mixColors(QColor(248, 246, 242), QColor(230, 225, 218), v);
        const double add = periodicNoise(double(x) * 160 / w, double(y) * rows / h, 160, rows, 31U) * 1.4
            + grain(x, y, 32U) * 1.0;
        return QColor(clampByte(c.red() + add), clampByte(c.green() + add), clampByte(c.blue() + add));
    }).convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QPainter p;
    beginPainter(p, &image);
    const double scale = h / 70.0;
    // A 3-px accent rule sits along the bottom with a 1-px light line above it; bodyH, 66 at
    // default size, is the strip above both, where mark, chips and name are centred.
    const double rule = 3.0 * scale;
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRect(QRectF(0, h - rule, w, rule));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRect(QRectF(0, h - rule - 1.0, w, 1.0));

    const double bodyH = h - rule - 1.0;
    const double markSide = std::round(38.0 * scale);
    const QRectF mark(std::round(24.0 * scale), std::round((bodyH - markSide) / 2.0), markSide, markSide);
    drawBrandMark(p, mark, accent);

    // Tints at the right: pale to deep, like a fan of chips laid flat.
    const int chips = 7;
    // At 800 x 70 the strip runs from x 640 to 776: seven 16-px chips with 4-px gaps, tints 0.78
    // down to −0.54.
    const double chipW = std::round(16.0 * scale), chipH = std::round(30.0 * scale), gap = std::round(4.0 * scale);
    const double stripRight = w - std::round(24.0 * scale);
    const double stripLeft = stripRight - chips * chipW - (chips - 1) * gap;
    for (int i = 0; i < chips; ++i) {
        const QRectF chip(stripLeft + i * (chipW + gap), std::round((bodyH - chipH) / 2.0), chipW, chipH);
        p.setPen(QPen(QColor(0, 0, 0, 36), 1.0));
        p.setBrush(accentTint(accent, 0.78 - i * 0.22));
        p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    }

    const QFont font = sansFont(std::max(8, int(std::round(24.0 * scale))), QFont::Bold);
    p.setFont(font);
    const QFontMetrics fm(font);
    const double textLeft = mark.right() + std::round(18.0 * scale);
    // The name starts 18 px right of the mark, at x 80, and may run up to 24 px before the strip,
    // which is 536 px at default. Longer names are elided on the right.
    const int available = int(stripLeft - std::round(24.0 * scale) - textLeft);
    const QString shown = fm.elidedText(collectionName, Qt::ElideRight, std::max(0, available));
    p.setPen(QColor(58, 54, 50));
    p.drawText(QRectF(textLeft, 0, std::max(0, available), bodyH), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               shown);
    p.end();
    return finished(image);
}

QSize aboutLogoSize()
{
    return QSize(128, 48);
}

// The about box lies on a light grey gradient, so the logo is transparent
// with dark lettering: the mark, then the name on one line, or on two
// when it does not fit at a readable size.
QImage aboutLogo(const QString &collectionName, const QColor &accent, const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    QImage image = newCanvas(size);
    QPainter p;
    beginPainter(p, &image);
    const int w = size.width(), h = size.height();
    // At 128 x 48 the mark is min(30, 32) = 30 px at (2, 9), the text starts at x 40, and 86 px
    // are available.
    const double markSide = std::min(std::round(h * 0.62), std::round(w * 0.25));
    const QRectF mark(2.0, std::round((h - markSide) / 2.0), markSide, markSide);
    drawBrandMark(p, mark, accent);

    const double textLeft = mark.right() + 8.0;
    const int available = std::max(0, int(w - textLeft - 2.0));
    // One line when it fits at a readable size, else two lines split at the
    // space nearest the middle, else the two lines elided at the smallest size.
    QStringList lines{collectionName};
    const int middle = collectionName.size() / 2;
    // split ends as the space nearest the middle; on a tie the first wins because the comparison
    // is strict, and it stays -1 when there is no space.
    int split = -1;
    for (int i = 0; i < collectionName.size(); ++i) {
        if (collectionName.at(i) == QLatin1Char(' ') && (split < 0 || std::abs(i - middle) < std::abs(split - middle)))
            split = i;
    }
    // Fractional advances: a line that only fits after rounding would be elided.
    auto widest = [](const QFont &f, const QStringList &texts) {
        qreal widestLine = 0;
        for (const QString &t : texts)
            widestLine = std::max(widestLine, QFontMetricsF(f).horizontalAdvance(t));
        return widestLine;
    };
    QFont font = sansFont(16, QFont::Bold);
    bool fits = false;
    // Tries 16 down to 12 px on one line; when none fits, the font is left at 12.
    for (int px = 16; px >= 12 && !fits; --px) {
        font.setPixelSize(px);
        fits = widest(font, lines) <= available - 1;
    }
    // split > 0 also passes over a space at index 0, which would leave the first line empty. If
    // the two-line tries fail too, the font ends at 9 px.
    if (!fits && split > 0) {
        lines = QStringList{collectionName.left(split), collectionName.mid(split + 1)};
        for (int px = 14; px >= 9 && !fits; --px) {
            font.setPixelSize(px);
            fits = widest(font, lines) <= available - 1;
        }
    }
    const QFontMetrics fm(font);
    // Lines still too wide at the final size are elided to the available width.
    for (QString &line : lines)
        line = fm.elidedText(line, Qt::ElideRight, available);
    const double lineH = fm.height();
    const double ruleGap = 5.0;
    // The block of text lines plus the gap and the 2-px accent rule is centred vertically; the
    // rule is at most 28 px long.
    const double blockH = lines.size() * lineH + ruleGap + 2.0;
    double top = std::round((h - blockH) / 2.0);
    p.setFont(font);
    p.setPen(QColor(58, 54, 50));
    for (const QString &line : lines) {
        p.drawText(QRectF(textLeft, top, available, lineH), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   line);
        top += lineH;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRect(QRectF(textLeft + 1.0, top + ruleGap - 2.0, std::min(28.0, double(available)), 2.0));
    p.end();
    return finished(image);
}

QSize mtoMarkerSize()
{
    return QSize(96, 50);
}

// A veil with diagonal hatching: the chip stays recognisable but clearly
// unavailable, and the pattern survives being scaled to a thin chip.
QImage mtoMarker(const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    QImage image = newCanvas(size);
    QPainter p;
    beginPainter(p, &image);
    const int w = size.width(), h = size.height();
    p.fillRect(image.rect(), QColor(255, 255, 255, 70));
    // pitch = max(4, h / 5) gives 10 at the default 96 x 50: light stripes 3.4 px wide, and dark
    // ones 1.2 px wide offset by half a pitch between them.
    const double pitch = std::max(4.0, h / 5.0);
    p.setPen(QPen(QColor(255, 255, 255, 170), pitch * 0.34, Qt::SolidLine, Qt::FlatCap));
    // Each stripe runs from (x, h) to (x + h, 0) at 45°. Starting at −h and stopping past w + h
    // makes the stripes reach both corners.
    for (double x = -h; x < w + h; x += pitch)
        p.drawLine(QPointF(x, h), QPointF(x + h, 0));
    p.setPen(QPen(QColor(40, 37, 34, 60), pitch * 0.12, Qt::SolidLine, Qt::FlatCap));
    for (double x = -h + pitch * 0.5; x < w + h; x += pitch)
        p.drawLine(QPointF(x, h), QPointF(x + h, 0));
    p.setPen(QPen(QColor(255, 255, 255, 190), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0));
    p.end();
    return finished(image);
}

QSize textureSize()
{
    return QSize(256, 256);
}

int textureVariantCount()
{
    return int(std::size(kTextures));
}

QString textureVariantName(int variant)
{
    return QString::fromLatin1(kTextures[textureIndex(variant)].name);
}

QImage textureImage(int variant, const QSize &size)
{
    // An empty size gives a null image; any other size draws the variant wrapped into the table.
    if (size.isEmpty())
        return QImage();
    return kTextures[textureIndex(variant)].draw(size);
}

QImage contactSheet(const QList<QPair<QString, QImage>> &images)
{
    // The layout pass computes every cell's rectangle first, flowing left to right and wrapping
    // rows, which fixes the sheet height before any painting.
    constexpr int sheetWidth = 1240, margin = 24, gap = 14, pad = 10, zoom = 3, smallSide = 48;
    constexpr int minCellWidth = 276;  // the longest theme keys fit without eliding
    const QFont nameFont = sansFont(11, QFont::DemiBold);
    const QFont sizeFont = sansFont(11);
    const QFontMetrics nameFm(nameFont), sizeFm(sizeFont);
    const int labelH = nameFm.height() + sizeFm.height() + 6;
    // Widest image area: 1240 − 48 − 20 = 1172 px; wider images are scaled down to it, keeping
    // their aspect ratio.
    const int maxContent = sheetWidth - 2 * margin - 2 * pad;

    struct Cell
    {
        QRect rect;
        QSize shown;  // the image as drawn (1:1 or reduced to fit)
        bool zoomed;
    };
    QVector<Cell> cells;
    int x = margin, y = margin, rowH = 0;
    for (const auto &entry : images) {
        const QImage &image = entry.second;
        Cell cell;
        // Images up to 48 px on their longer side also get a 3× nearest-neighbour copy beside
        // them. A 16 x 16 icon needs 16 + 14 + 48 = 78 px across and 48 down, and is widened to
        // the 276-pixel minimum.
        cell.zoomed = !image.isNull() && std::max(image.width(), image.height()) <= smallSide;
        cell.shown = image.isNull() ? QSize(16, 16) : image.size();
        if (cell.shown.width() > maxContent)
            cell.shown = cell.shown.scaled(maxContent, 10000, Qt::KeepAspectRatio);
        int contentW = cell.shown.width(), contentH = cell.shown.height();
        if (cell.zoomed) {
            contentW += gap + cell.shown.width() * zoom;
            contentH = cell.shown.height() * zoom;
        }
        const int w = std::max(contentW + 2 * pad, minCellWidth);
        const int h = contentH + 2 * pad + labelH;
        // A cell starts a new row when it would cross the right margin, unless it is already first
        // in its row, so an oversized cell still gets placed.
        if (x + w > sheetWidth - margin && x > margin) {
            x = margin;
            y += rowH + gap;
            rowH = 0;
        }
        cell.rect = QRect(x, y, w, h);
        cells.append(cell);
        x += w + gap;
        rowH = std::max(rowH, h);
    }
    const int sheetHeight = y + rowH + margin;

    QImage sheet(sheetWidth, sheetHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 234, 230));
    QPainter p;
    beginPainter(p, &sheet);
    // A 16 x 16 tile of 8-pixel squares in two greys; used as a brush behind each image, it shows
    // transparent areas.
    QImage checker(16, 16, QImage::Format_RGB32);
    checker.fill(QColor(128, 128, 128));
    QPainter cp(&checker);
    cp.fillRect(0, 0, 8, 8, QColor(142, 142, 142));
    cp.fillRect(8, 8, 8, 8, QColor(142, 142, 142));
    cp.end();

    for (int i = 0; i < cells.size(); ++i) {
        const Cell &cell = cells.at(i);
        // cells and images share indices, because the layout loop appends one cell per entry.
        const QImage &image = images.at(i).second;
        p.setPen(QColor(212, 208, 202));
        p.setBrush(QColor(250, 249, 247));
        p.drawRoundedRect(QRectF(cell.rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

        const QPoint origin = cell.rect.topLeft() + QPoint(pad, pad);
        const QRect oneToOne(origin, cell.shown);
        p.fillRect(oneToOne, QBrush(checker));
        // A null entry keeps its 16 x 16 placeholder box with a red diagonal and the label "null
        // image".
        if (image.isNull()) {
            p.setPen(QColor(200, 40, 40));
            p.drawLine(oneToOne.topLeft(), oneToOne.bottomRight());
        } else {
            p.save();
            // Smooth scaling only when the image was reduced; 1:1 copies stay unfiltered.
            p.setRenderHint(QPainter::SmoothPixmapTransform, cell.shown != image.size());
            p.drawImage(oneToOne, image);
            p.restore();
        }
        if (cell.zoomed) {
            const QRect big(oneToOne.right() + 1 + gap, origin.y(), cell.shown.width() * zoom,
                            cell.shown.height() * zoom);
            p.fillRect(big, QBrush(checker));
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(big, image);
            p.restore();
        }
        // The label block sits at the bottom of the cell, inside the padding: name elided in the
        // middle, then the size as width × height.
        const int labelTop = cell.rect.bottom() - pad - labelH + 4;
        const int labelW = cell.rect.width() - 2 * pad;
        p.setFont(nameFont);
        p.setPen(QColor(48, 45, 42));
        p.drawText(QRect(cell.rect.left() + pad, labelTop, labelW, nameFm.height()), Qt::AlignLeft | Qt::TextSingleLine,
                   nameFm.elidedText(images.at(i).first, Qt::ElideMiddle, labelW));
        p.setFont(sizeFont);
        p.setPen(QColor(120, 114, 108));
        const QString sizeText = image.isNull() ? QStringLiteral("null image")
                                                : QStringLiteral("%1 \u00d7 %2").arg(image.width()).arg(image.height());
        p.drawText(QRect(cell.rect.left() + pad, labelTop + nameFm.height() + 2, labelW, sizeFm.height()),
                   Qt::AlignLeft | Qt::TextSingleLine, sizeText);
    }
    p.end();
    // The sheet is opaque throughout, so RGB32 drops the unneeded alpha.
    return sheet.convertToFormat(QImage::Format_RGB32);
}

} // namespace Velmar::Samples
