/*
 * Turns CIELAB targets into 8-bit sRGB colours and wraps each result with the CIELAB value the
 * engine computes from its bytes. labToSrgb runs Lab through XYZ and the inverse of the engine's
 * RGB-to-XYZ matrix, and reports whether the point fits the gamut. colorFromLch calls it with
 * shrinking chroma until a point fits, then rounds with toByte and passes the bytes to
 * colorFromRgb. The stored L, a, b therefore come from the rounded bytes, not from the requested
 * values.
 */
#include "SampleColors.h"

#include "util/ColorLab.h"

#include <cmath>

namespace Velmar {
namespace Samples {

namespace {

constexpr double kPi = 3.141592653589793;
// Channels may miss the unit range by rounding noise and still count as inside.
constexpr double kGamutSlack = 1e-9;

// Linear RGB to XYZ as the engine converts (its four-digit sRGB matrix);
// the inverse below is computed from it, so a round trip stays exact.
constexpr double kRgbToXyz[3][3] = {
    {0.4124, 0.3576, 0.1805},
    {0.2126, 0.7152, 0.0722},
    {0.0193, 0.1192, 0.9505},
};

struct Matrix3
{
    double m[3][3];
};

// Inverts by cofactors: each entry is the 2 x 2 minor of the transposed position over the
// determinant, which is expanded along the first row.
Matrix3 inverted(const double (&a)[3][3])
{
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
                     - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
                     + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Matrix3 r {};
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
    return r;
}

const Matrix3 &xyzToRgb()
{
    // A function-local static, so the inverse is computed once, on first use, and C++ runs that
    // initialisation only once even with concurrent callers.
    static const Matrix3 matrix = inverted(kRgbToXyz);
    return matrix;
}

// Inverse of CIELAB's f: the cube above the knee, the linear part below.
double labFInverse(double t)
{
    constexpr double delta = 6.0 / 29.0;
    // Above the knee at 6/29 (about 0.207) the cube applies, so t 0.5 gives 0.125. Below it the
    // line continues the curve and reaches 0 at t = 4/29.
    return t > delta ? t * t * t : 3.0 * delta * delta * (t - 4.0 / 29.0);
}

double srgbFromLinear(double c)
{
    if (c <= 0.0031308)
        return 12.92 * c;
    return 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

int toByte(double c)
{
    // Rounds to nearest, so 0.5 becomes lround(127.5) = 128, then clamps to 0..255.
    const long v = std::lround(c * 255.0);
    return v < 0 ? 0 : (v > 255 ? 255 : int(v));
}

} // namespace

double SampleColor::chroma() const
{
    return std::sqrt(a * a + b * b);
}

bool labToSrgb(double L, double a, double b, double rgb[3])
{
    // fx and fz are offset from fy by a/500 and b/200. L 50 with a and b 0 gives fx = fy = fz =
    // 66/116 ≈ 0.569, so each XYZ component is the white point's times 0.569³ ≈ 0.184.
    const double fy = (L + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    const double xyz[3] = {whiteD65.X * labFInverse(fx), whiteD65.Y * labFInverse(fy),
                           whiteD65.Z * labFInverse(fz)};
    bool inside = true;
    const Matrix3 &m = xyzToRgb();
    for (int i = 0; i < 3; ++i) {
        const double linear = m.m[i][0] * xyz[0] + m.m[i][1] * xyz[1] + m.m[i][2] * xyz[2];
        // The gamut test uses the unclamped linear value with kGamutSlack tolerance, while the
        // stored channel is clamped to 0..1, so rgb is usable even when false comes back.
        if (linear < -kGamutSlack || linear > 1.0 + kGamutSlack)
            inside = false;
        rgb[i] = srgbFromLinear(linear < 0.0 ? 0.0 : (linear > 1.0 ? 1.0 : linear));
    }
    return inside;
}

SampleColor colorFromLch(double L, double chroma, double hueDegrees)
{
    const double h = hueDegrees * kPi / 180.0;
    double rgb[3] = {0.0, 0.0, 0.0};
    double c = chroma;
    // Forty steps take any chroma below 1; after that the grey axis fits.
    for (int step = 0; step < 40; ++step, c *= 0.9) {
        if (labToSrgb(L, c * std::cos(h), c * std::sin(h), rgb))
            return colorFromRgb(toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2]));
    }
    labToSrgb(L, 0.0, 0.0, rgb);
    return colorFromRgb(toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2]));
}

SampleColor colorFromRgb(int red, int green, int blue)
{
    SampleColor color;
    color.red = red;
    color.green = green;
    color.blue = blue;
    const ColorLab lab = ColorLab::fromColor(QColor(red, green, blue));
    color.L = lab.L;
    color.a = lab.a;
    color.b = lab.b;
    return color;
}

int lightReflectance(const SampleColor &color)
{
    // Channels go in as 0..1 fractions; Y from the engine's conversion is scaled to percent and
    // rounded.
    const ColorXyz xyz = ColorRgb{color.red / 255.0, color.green / 255.0, color.blue / 255.0}.toXyz();
    return int(std::lround(xyz.Y * 100.0));
}

} // namespace Samples
} // namespace Velmar
