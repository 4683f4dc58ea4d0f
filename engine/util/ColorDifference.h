#pragma once

// The CIEDE2000 arithmetic shared by ColorLab (one pair) and LabColumns (one
// colour against many). Both run the same inline code on the same inputs, so
// they give the same bits: the operations are IEEE ones that round the same
// in a vector lane as in a scalar register, and the files that include this
// header are built without floating-point contraction. There is no library
// call in the fast form (exp, sin and the hue angle are worked out here), so
// the compiler can run it over several candidates at once.

#include "util/ColorLab.h"

#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Velmar {
namespace ColorDifference {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double k25Pow7 = 6103515625.0;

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

Q_ALWAYS_INLINE double pow7(double x)
{
    const double x2 = x * x;
    const double x3 = x2 * x;
    return x3 * x3 * x;
}

Q_ALWAYS_INLINE double bitsToDouble(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Q_ALWAYS_INLINE std::uint64_t doubleToBits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// e^t for -700 <= t <= 700, to about an ulp. t = k ln 2 + r with |r| <= ln 2 / 2;
// the Taylor series of e^r through r^13 leaves out less than 5e-18.
Q_ALWAYS_INLINE double expOf(double t)
{
    constexpr double kLog2e = 1.4426950408889634;
    // ln 2 in two parts; the first has trailing zero bits, so k times it is exact.
    constexpr double kLn2High = 6.93147180369123816490e-01;
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    // 1.5 * 2^52: adding it rounds to a whole number held in the low bits.
    constexpr double kShifter = 6755399441055744.0;
    const double shifted = t * kLog2e + kShifter;
    const double k = shifted - kShifter;
    const double r = (t - k * kLn2High) - k * kLn2Low;
    double p = 1.0 / 6227020800.0;
    p = p * r + 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    const std::uint64_t kBits = doubleToBits(shifted) - doubleToBits(kShifter);
    return p * bitsToDouble((kBits + 1023u) << 52);
}

// sin x for 0 <= x <= π/3, to about an ulp: the Taylor series through x^21.
Q_ALWAYS_INLINE double sinOf(double x)
{
    const double x2 = x * x;
    double p = -1.0 / 51090942171709440000.0;
    p = p * x2 + 1.0 / 121645100408832000.0;
    p = p * x2 - 1.0 / 355687428096000.0;
    p = p * x2 + 1.0 / 1307674368000.0;
    p = p * x2 - 1.0 / 6227020800.0;
    p = p * x2 + 1.0 / 39916800.0;
    p = p * x2 - 1.0 / 362880.0;
    p = p * x2 + 1.0 / 5040.0;
    p = p * x2 - 1.0 / 120.0;
    p = p * x2 + 1.0 / 6.0;
    return x - x * x2 * p;
}

// The angle of the vector (x, y), not both zero, in [0, 2π): atan2(y, x)
// moved into that range, to a few units in the last place. glibc's atan2
// saves and restores the rounding mode on every call, a pipeline stall that
// cost more than the rest of the colour difference together.
Q_ALWAYS_INLINE double angleOf(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const bool steep = ay > ax;
    const double num = steep ? ax : ay;
    const double den = steep ? ay : ax;
    // atan(num / den) = atan(c) + atan(r), r = (num − c den) / (den + c num)
    // with c = k / 8 nearest to num / den: |r| <= 1/16, so the series through
    // r^11 leaves out less than 2^-52 / 13. atan(k / 8) correctly rounded;
    // the thresholds rise, so the last one passed picks c and its arc tangent.
    double c = 0.0;
    double base = 0.0;
    c = num > den * 0.0625 ? 0.125 : c;
    base = num > den * 0.0625 ? 0.12435499454676144 : base;
    c = num > den * 0.1875 ? 0.25 : c;
    base = num > den * 0.1875 ? 0.24497866312686414 : base;
    c = num > den * 0.3125 ? 0.375 : c;
    base = num > den * 0.3125 ? 0.35877067027057225 : base;
    c = num > den * 0.4375 ? 0.5 : c;
    base = num > den * 0.4375 ? 0.4636476090008061 : base;
    c = num > den * 0.5625 ? 0.625 : c;
    base = num > den * 0.5625 ? 0.5585993153435624 : base;
    c = num > den * 0.6875 ? 0.75 : c;
    base = num > den * 0.6875 ? 0.6435011087932844 : base;
    c = num > den * 0.8125 ? 0.875 : c;
    base = num > den * 0.8125 ? 0.7188299996216245 : base;
    c = num > den * 0.9375 ? 1.0 : c;
    base = num > den * 0.9375 ? 0.7853981633974483 : base;
    const double r = (num - c * den) / (den + c * num);
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double series = r
        + r * r2 * ((-1.0 / 3.0 + r2 * (1.0 / 5.0)) + r4 * ((-1.0 / 7.0 + r2 * (1.0 / 9.0)) + r4 * (-1.0 / 11.0)));
    double angle = base + series;
    angle = steep ? kHalfPi - angle : angle;
    angle = x < 0.0 ? kPi - angle : angle;
    angle = y < 0.0 ? kTwoPi - angle : angle;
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

// The colour difference step by step, with the hue angles themselves, for
// the pairs the fast form hands over.
double deltaE2000ByAngles(const ColorLab &c1, const ColorLab &c2);

// The colour difference without a branch, for colour 2 given with b2² and its
// chroma C2 = sqrt(a2² + b2²). Sets byAngles, and then returns nothing of use,
// where the pair has to go to deltaE2000ByAngles instead. Always inlined: the
// loops over candidates vectorise only what they see. sideBySide works out
// the rotation term for every pair and then keeps or drops it, so that the
// pairs of a loop need no branch; alone, a pair skips it where it is dropped.
// Either way the bits are the same.
template <bool sideBySide>
Q_ALWAYS_INLINE double fastDeltaE2000(const Reference &c1, double L2, double a2, double b2, double b2Squared, double C2,
                             bool &byAngles)
{
    const ColorLab &lab1 = c1.lab;
    const double meanC7 = pow7((c1.C + C2) / 2.0);
    const double aFactor = 1.0 + 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + k25Pow7)));
    const double a1p = aFactor * lab1.a;
    const double a2p = aFactor * a2;
    const double C1p = std::sqrt(a1p * a1p + c1.bSquared);
    const double C2p = std::sqrt(a2p * a2p + b2Squared);
    // & rather than &&: no branch, so that the loops over candidates stay one block.
    const bool inRange = (C1p >= kSmallChroma) & (C1p <= kLargeChroma) & (C2p >= kSmallChroma)
        & (C2p <= kLargeChroma) & (std::fabs(lab1.L) <= kLargeLightness) & (std::fabs(L2) <= kLargeLightness);

    // The hue angles enter only through their difference and their mean, so
    // both come from the vectors (a′, b) scaled to the common length C1′ C2′:
    // their sum w points along the mean hue h̄′, their difference d is the chord
    // 2 sin(Δh′ / 2) C1′ C2′, so ΔH′ = ±|d| / sqrt(C1′ C2′).
    const double product = C1p * C2p;
    const double wx = C2p * a1p + C1p * a2p;
    const double wy = C2p * lab1.b + C1p * b2;
    const double w2 = wx * wx + wy * wy;
    const bool wellApart = !((w2 < kNearOpposite * product * product) | (std::fabs(wy) < kNearSeam * wx));
    byAngles = !(inRange & wellApart);
    const double dx = C1p * a2p - C2p * a1p;
    const double dy = C1p * b2 - C2p * lab1.b;
    const double dHSign = a1p * b2 - lab1.b * a2p;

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
    const double dLp = L2 - lab1.L;
    const double dCp = C2p - C1p;
    const double meanL = (lab1.L + L2) / 2.0;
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
    const double sum = l * l + c * c + hSquaredUnscaled * hScale * hScale;

    // R_T: below h̄′ = 120°, Δθ carries exp(-38.4) = 2e-17 and R_T changes ΔE
    // by less than its rounding, so it is left out there. Elsewhere R_C and
    // ΔH′ share one square root.
    const bool rotates = !((wy > 0.0) & (wx > -0.5 * w));
    if (!sideBySide && !rotates)
        return std::sqrt(sum) * inverseDenominator;
    const double hueOffset = (angleOf(wy, wx) - kDeg275) * kPer25Deg;
    const double dTheta = kDeg30 * expOf(-(hueOffset * hueOffset));
    const double meanCp7 = pow7(meanCp);
    const double rtH = -sinOf(2.0 * dTheta) * 2.0 * hScale
        * std::copysign(std::sqrt(hSquaredUnscaled * meanCp7 / (meanCp7 + k25Pow7)), dHSign);
    const double rotated = rotates ? sum + rtH * c : sum;
    return std::sqrt(rotated) * inverseDenominator;
}

} // namespace ColorDifference
} // namespace Velmar
