#include "ColorLab.h"

#include "db/RowLab.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velmar {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double k25Pow7 = 6103515625.0;

// (6/29)^3 and (29/3)^3 of the CIELAB definition.
constexpr double kEpsilon = 0.008856451679035631;
constexpr double kKappa = 903.2962962962963;

// Angles of CIEDE2000 in radians.
constexpr double kDeg6 = 0.10471975511965978;
constexpr double kDeg25 = 0.4363323129985824;
constexpr double kDeg30 = 0.5235987755982988;
constexpr double kDeg63 = 1.0995574287564276;
constexpr double kDeg275 = 4.799655442984406;
constexpr double kPer25Deg = 1.0 / kDeg25;

// cos and sin of 30°, 6° and 63°, for T by the angle-sum identities.
constexpr double kCos30 = 0.8660254037844387;
constexpr double kSin30 = 0.49999999999999994;
constexpr double kCos6 = 0.9945218953682733;
constexpr double kSin6 = 0.10452846326765347;
constexpr double kCos63 = 0.4539904997395468;
constexpr double kSin63 = 0.8910065241883678;

inline double pow7(double x)
{
    const double x2 = x * x;
    const double x3 = x2 * x;
    return x3 * x3 * x;
}

inline double linearFromSrgb(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

// Hue angle in [0, 2π); an achromatic colour gets 0 (atan2 alone would give
// π for a negative zero a′).
inline double hueAngle(double b, double aPrime)
{
    if (aPrime == 0.0 && b == 0.0)
        return 0.0;
    const double h = std::atan2(b, aPrime);
    return h < 0.0 ? h + kTwoPi : h;
}

// The colour difference step by step, with the hue angles themselves. The
// fast form below hands over to it wherever the two could decide one of the
// formula's cases differently.
Q_NEVER_INLINE double deltaE2000ByAngles(const ColorLab &c1, const ColorLab &c2)
{
    const double C1 = std::sqrt(c1.a * c1.a + c1.b * c1.b);
    const double C2 = std::sqrt(c2.a * c2.a + c2.b * c2.b);
    const double meanC7 = pow7((C1 + C2) / 2.0);
    const double G = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + k25Pow7)));
    const double a1p = (1.0 + G) * c1.a;
    const double a2p = (1.0 + G) * c2.a;
    const double C1p = std::sqrt(a1p * a1p + c1.b * c1.b);
    const double C2p = std::sqrt(a2p * a2p + c2.b * c2.b);
    const double h1p = hueAngle(c1.b, a1p);
    const double h2p = hueAngle(c2.b, a2p);

    const double dLp = c2.L - c1.L;
    const double dCp = C2p - C1p;
    double dhp = h2p - h1p;
    if (dhp > kPi)
        dhp -= kTwoPi;
    else if (dhp < -kPi)
        dhp += kTwoPi;
    const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(dhp / 2.0);

    const double meanL = (c1.L + c2.L) / 2.0;
    const double meanCp = (C1p + C2p) / 2.0;
    double meanH;
    if (std::fabs(h1p - h2p) <= kPi)
        meanH = (h1p + h2p) / 2.0;
    else if (h1p + h2p < kTwoPi)
        meanH = (h1p + h2p + kTwoPi) / 2.0;
    else
        meanH = (h1p + h2p - kTwoPi) / 2.0;

    const double T = 1.0 - 0.17 * std::cos(meanH - kDeg30) + 0.24 * std::cos(2.0 * meanH)
        + 0.32 * std::cos(3.0 * meanH + kDeg6) - 0.20 * std::cos(4.0 * meanH - kDeg63);
    const double hueOffset = (meanH - kDeg275) / kDeg25;
    const double dTheta = kDeg30 * std::exp(-(hueOffset * hueOffset));
    const double meanCp7 = pow7(meanCp);
    const double RC = 2.0 * std::sqrt(meanCp7 / (meanCp7 + k25Pow7));
    const double RT = -std::sin(2.0 * dTheta) * RC;

    const double lOffset2 = (meanL - 50.0) * (meanL - 50.0);
    const double SL = 1.0 + 0.015 * lOffset2 / std::sqrt(20.0 + lOffset2);
    const double SC = 1.0 + 0.045 * meanCp;
    const double SH = 1.0 + 0.015 * meanCp * T;

    const double l = dLp / SL;
    const double c = dCp / SC;
    const double h = dHp / SH;
    return std::sqrt(l * l + c * c + h * h + RT * c * h);
}

// atan(k / 8) for k = 0..8, correctly rounded.
constexpr double kAtanOfEighths[9] = {0.0,
                                      0.12435499454676144,
                                      0.24497866312686414,
                                      0.35877067027057225,
                                      0.4636476090008061,
                                      0.5585993153435624,
                                      0.6435011087932844,
                                      0.7188299996216245,
                                      0.7853981633974483};

// The angle of the vector (x, y), not both zero, in [0, 2π): atan2(y, x)
// moved into that range, to a few units in the last place. glibc's atan2
// saves and restores the rounding mode on every call, a pipeline stall that
// cost more than the rest of the colour difference together.
inline double angleOf(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const bool steep = ay > ax;
    const double num = steep ? ax : ay;
    const double den = steep ? ay : ax;
    // atan(num / den) = atan(k / 8) + atan(r), r = (num − c den) / (den + c num)
    // with c = k / 8 nearest to num / den: |r| <= 1/16, so the series through
    // r^11 leaves out less than 2^-52 / 13.
    const int k = (num > den * 0.0625) + (num > den * 0.1875) + (num > den * 0.3125)
        + (num > den * 0.4375) + (num > den * 0.5625) + (num > den * 0.6875)
        + (num > den * 0.8125) + (num > den * 0.9375);
    const double c = k * 0.125;
    const double r = (num - c * den) / (den + c * num);
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double series = r
        + r * r2 * ((-1.0 / 3.0 + r2 * (1.0 / 5.0)) + r4 * ((-1.0 / 7.0 + r2 * (1.0 / 9.0)) + r4 * (-1.0 / 11.0)));
    double angle = kAtanOfEighths[k] + series;
    if (steep)
        angle = kHalfPi - angle;
    if (x < 0.0)
        angle = kPi - angle;
    if (y < 0.0)
        angle = kTwoPi - angle;
    return angle;
}

// The terms of colour 1 that do not depend on colour 2; a nearest-colour
// search computes them once for all candidates.
struct Reference
{
    explicit Reference(const ColorLab &colour)
        : lab(colour), bSquared(colour.b * colour.b), C(std::sqrt(colour.a * colour.a + bSquared))
    {
    }

    ColorLab lab;
    double bSquared;
    double C;
};

// The fast form handles chroma in this range and lightness up to this size,
// where none of its products can overflow or underflow. It also hands over
// hues within about 0.01 rad of opposite (their vector sum below loses digits
// as it shrinks) and a mean hue within 1e-10 rad of 0, where the formula
// itself jumps between h̄′ near 0 and near 2π.
constexpr double kSmallChroma = 1e-6;
constexpr double kLargeChroma = 1e6;
constexpr double kLargeLightness = 1e6;
constexpr double kNearOpposite = 1e-4;
constexpr double kNearSeam = 1e-10;

inline double deltaE2000From(const Reference &c1, const ColorLab &c2)
{
    const ColorLab &lab1 = c1.lab;
    const double b2Squared = c2.b * c2.b;
    const double C2 = std::sqrt(c2.a * c2.a + b2Squared);
    const double meanC7 = pow7((c1.C + C2) / 2.0);
    const double aFactor = 1.0 + 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + k25Pow7)));
    const double a1p = aFactor * lab1.a;
    const double a2p = aFactor * c2.a;
    const double C1p = std::sqrt(a1p * a1p + c1.bSquared);
    const double C2p = std::sqrt(a2p * a2p + b2Squared);
    if (!(C1p >= kSmallChroma && C1p <= kLargeChroma && C2p >= kSmallChroma && C2p <= kLargeChroma
          && std::fabs(lab1.L) <= kLargeLightness && std::fabs(c2.L) <= kLargeLightness))
        return deltaE2000ByAngles(lab1, c2);

    // The hue angles enter only through their difference and their mean, so
    // both come from the vectors (a′, b) scaled to the common length C1′ C2′:
    // their sum w points along the mean hue h̄′, their difference d is the chord
    // 2 sin(Δh′ / 2) C1′ C2′, so ΔH′ = ±|d| / sqrt(C1′ C2′).
    const double product = C1p * C2p;
    const double wx = C2p * a1p + C1p * a2p;
    const double wy = C2p * lab1.b + C1p * c2.b;
    const double w2 = wx * wx + wy * wy;
    if (w2 < kNearOpposite * product * product || std::fabs(wy) < kNearSeam * wx)
        return deltaE2000ByAngles(lab1, c2);
    const double dx = C1p * a2p - C2p * a1p;
    const double dy = C1p * c2.b - C2p * lab1.b;
    const double dHSign = a1p * c2.b - lab1.b * a2p;

    // T from the unnormalised w: with W = |w|, W^n cos(n h̄′) and W^n sin(n h̄′)
    // are polynomials in wx and wy, so T W^4 needs W but no division.
    const double w = std::sqrt(w2);
    const double w4 = w2 * w2;
    const double cos2H = wx * wx - wy * wy;
    const double sin2H = 2.0 * wx * wy;
    const double cos3H = cos2H * wx - sin2H * wy;
    const double sin3H = sin2H * wx + cos2H * wy;
    const double cos4H = cos2H * cos2H - sin2H * sin2H;
    const double sin4H = 2.0 * sin2H * cos2H;
    const double tW4 = w4 - 0.17 * w2 * w * (wx * kCos30 + wy * kSin30) + 0.24 * w2 * cos2H
        + 0.32 * w * (cos3H * kCos6 - sin3H * kSin6) - 0.20 * (cos4H * kCos63 + sin4H * kSin63);

    // ΔL′ / S_L, ΔC′ / S_C and ΔH′ / S_H over one common denominator, with
    // S_L = lDenominator / s and S_H = hDenominator / (C1′ C2′ W^4): one
    // division in all.
    const double dLp = c2.L - lab1.L;
    const double dCp = C2p - C1p;
    const double meanL = (lab1.L + c2.L) / 2.0;
    const double meanCp = (C1p + C2p) / 2.0;
    const double lOffset2 = (meanL - 50.0) * (meanL - 50.0);
    const double s = std::sqrt(20.0 + lOffset2);
    const double lDenominator = s + 0.015 * lOffset2;
    const double SC = 1.0 + 0.045 * meanCp;
    const double hDenominator = product * (w4 + 0.015 * meanCp * tW4);
    const double l = dLp * s * SC * hDenominator;
    const double c = dCp * lDenominator * hDenominator;
    const double hScale = lDenominator * SC * w4;
    const double hSquaredUnscaled = (dx * dx + dy * dy) * product;
    const double inverseDenominator = 1.0 / (lDenominator * SC * hDenominator);
    double sum = l * l + c * c + hSquaredUnscaled * hScale * hScale;

    // R_T: below h̄′ = 120°, Δθ carries exp(-38.4) = 2e-17 and R_T changes ΔE
    // by less than its rounding, so it is left out there. Elsewhere R_C and
    // ΔH′ share one square root.
    if (!(wy > 0.0 && wx > -0.5 * w)) {
        const double hueOffset = (angleOf(wy, wx) - kDeg275) * kPer25Deg;
        const double dTheta = kDeg30 * std::exp(-(hueOffset * hueOffset));
        const double meanCp7 = pow7(meanCp);
        const double rtH = -std::sin(2.0 * dTheta) * 2.0 * hScale
            * std::copysign(std::sqrt(hSquaredUnscaled * meanCp7 / (meanCp7 + k25Pow7)), dHSign);
        sum += rtH * c;
    }
    return std::sqrt(sum) * inverseDenominator;
}

} // namespace

ColorXyz ColorRgb::toXyz() const
{
    const double R = linearFromSrgb(r);
    const double G = linearFromSrgb(g);
    const double B = linearFromSrgb(b);
    return ColorXyz{0.4124 * R + 0.3576 * G + 0.1805 * B,
                    0.2126 * R + 0.7152 * G + 0.0722 * B,
                    0.0193 * R + 0.1192 * G + 0.9505 * B};
}

ColorLab ColorXyz::toLab(const ColorXyz &white) const
{
    const double fx = labF(X / white.X);
    const double fy = labF(Y / white.Y);
    const double fz = labF(Z / white.Z);
    return ColorLab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

ColorLab ColorLab::fromColor(const QColor &color)
{
    // The 16-bit components: QColor's F accessors are only float.
    const QRgba64 rgba = color.rgba64();
    const ColorRgb rgb{rgba.red() / 65535.0, rgba.green() / 65535.0, rgba.blue() / 65535.0};
    return rgb.toXyz().toLab(whiteD65);
}

double ColorLab::deltaE2000(const ColorLab &other) const
{
    return deltaE2000From(Reference(*this), other);
}

void ColorLab::findNearest(const QVector<DB::RowLab> &candidates,
                           QVector<DB::RowDistance> &result, int count) const
{
    result.clear();
    if (count <= 0)
        return;
    result.reserve(std::min<qsizetype>(count, candidates.size()) + 1);

    const Reference self(*this);
    // While the list is full, the largest difference in it: a candidate not
    // below it would land at position count and be skipped. NaN differences
    // never compare greater, so they are left out of it.
    double largest = -HUGE_VAL;
    for (const DB::RowLab &candidate : candidates) {
        const double d = deltaE2000From(self, candidate.lab);
        if (result.size() == count && !(largest > d))
            continue;
        qsizetype i = 0;
        while (i < result.size() && !(result.at(i).distance > d))
            ++i;
        result.insert(i, DB::RowDistance{d, candidate.rowId});
        if (result.size() > count)
            result.removeLast();
        if (result.size() == count) {
            largest = -HUGE_VAL;
            for (const DB::RowDistance &entry : std::as_const(result))
                largest = std::fmax(largest, entry.distance);
        }
    }
}

} // namespace Velmar
