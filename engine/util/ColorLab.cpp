/*
 * Converts an sRGB QColor to CIELAB through linear RGB and XYZ against the D65 white, measures
 * CIEDE2000 differences between Lab colours, and picks the nearest candidates from row lists or
 * column blocks. Each difference goes through deltaE2000From. It first tries
 * ColorDifference::fastDeltaE2000 and falls back to the angle-based formula in deltaE2000ByAngles
 * when that call sets its byAngles flag. NearestList writes straight into the caller's result
 * vector and keeps it sorted and bounded as the candidates are offered one by one.
 */
#include "ColorLab.h"

#include "ColorDifference.h"
#include "LabColumns.h"
#include "db/RowLab.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velmar {

namespace {

// (6/29)^3 and (29/3)^3 of the CIELAB definition.
constexpr double kEpsilon = 0.008856451679035631;
constexpr double kKappa = 903.2962962962963;

using ColorDifference::Reference;

// Undoes the sRGB transfer curve, linear below 0.04045 and a 2.4 power above it; e.g. 0.5 gives
// ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
inline double linearFromSrgb(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The cube root above kEpsilon, the linear segment below it; t = 1 gives 1 and t = 0 gives 16/116,
// so white maps to L = 100 and black to L = 0.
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
    // atan2 returns (−π, π], so a negative angle is moved up by 2π; e.g. −π/2 becomes 3π/2.
    return h < 0.0 ? h + ColorDifference::kTwoPi : h;
}

// The count nearest candidates offered so far, ascending; a candidate goes
// after those with an equal difference, so ties keep the candidates' order.
class NearestList
{
public:
    // One slot more than count is reserved because offer inserts before it trims the list back to
    // count.
    NearestList(QVector<DB::RowDistance> &result, int count, qsizetype candidates)
        : m_result(result), m_count(count)
    {
        m_result.clear();
        m_result.reserve(std::min<qsizetype>(count, candidates) + 1);
    }

    void offer(double d, qint64 rowId)
    {
        // While the list is full, a candidate not below its largest difference
        // would land at position count and be skipped.
        if (m_result.size() == m_count && !(m_largest > d))
            return;
        // Worked case: with count 3 and differences [1, 2, 2], offering 2 returns early because 2
        // is not below the largest; offering 1.5 inserts at index 1, giving [1, 1.5, 2, 2], and
        // then the last entry is dropped.
        qsizetype i = 0;
        while (i < m_result.size() && !(m_result.at(i).distance > d))
            ++i;
        m_result.insert(i, DB::RowDistance{d, rowId});
        if (m_result.size() > m_count)
            m_result.removeLast();
        if (m_result.size() == m_count) {
            // NaN differences never compare greater, so they are left out.
            m_largest = -HUGE_VAL;
            for (const DB::RowDistance &entry : std::as_const(m_result))
                m_largest = std::fmax(m_largest, entry.distance);
        }
    }

private:
    // Refers to the caller's vector, which every offer edits in place, so that vector must outlive
    // this list.
    QVector<DB::RowDistance> &m_result;
    const int m_count;
    // offer reads this only while the list holds count entries, so the starting value is never
    // compared.
    double m_largest = -HUGE_VAL;
};

} // namespace

namespace ColorDifference {

// Out of line: only the pairs at the edges need it.
Q_NEVER_INLINE double deltaE2000ByAngles(const ColorLab &c1, const ColorLab &c2)
{
    const double C1 = std::sqrt(c1.a * c1.a + c1.b * c1.b);
    const double C2 = std::sqrt(c2.a * c2.a + c2.b * c2.b);
    const double meanC7 = pow7((C1 + C2) / 2.0);
    // G stretches a′ for nearly neutral pairs: it is 0.5 at a mean chroma of 0 and falls toward 0
    // as the mean chroma grows.
    const double G = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + k25Pow7)));
    const double a1p = (1.0 + G) * c1.a;
    const double a2p = (1.0 + G) * c2.a;
    const double C1p = std::sqrt(a1p * a1p + c1.b * c1.b);
    const double C2p = std::sqrt(a2p * a2p + c2.b * c2.b);
    const double h1p = hueAngle(c1.b, a1p);
    const double h2p = hueAngle(c2.b, a2p);

    const double dLp = c2.L - c1.L;
    const double dCp = C2p - C1p;
    // Wraps the hue difference into [−π, π]; hues of 350° and 10° give −340°, which becomes 20°.
    double dhp = h2p - h1p;
    if (dhp > kPi)
        dhp -= kTwoPi;
    else if (dhp < -kPi)
        dhp += kTwoPi;
    // Weighted by the geometric mean of the chromas, so the hue term is 0 when either colour is
    // achromatic.
    const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(dhp / 2.0);

    const double meanL = (c1.L + c2.L) / 2.0;
    const double meanCp = (C1p + C2p) / 2.0;
    double meanH;
    // Takes the mean over the shorter arc. For 350° and 10° the gap exceeds 180° and the sum is
    // not below 360°, so the mean is (360° − 360°) / 2 = 0°.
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
    // SL is 1 at a mean lightness of 50 and grows away from it.
    const double SL = 1.0 + 0.015 * lOffset2 / std::sqrt(20.0 + lOffset2);
    const double SC = 1.0 + 0.045 * meanCp;
    const double SH = 1.0 + 0.015 * meanCp * T;

    const double l = dLp / SL;
    const double c = dCp / SC;
    const double h = dHp / SH;
    return std::sqrt(l * l + c * c + h * h + RT * c * h);
}

} // namespace ColorDifference

namespace {

inline double deltaE2000From(const Reference &c1, const ColorLab &c2)
{
    // The candidate's b² and chroma are computed once here and handed to the fast path along with
    // c2's components.
    const double bSquared = c2.b * c2.b;
    bool byAngles = false;
    const double d = ColorDifference::fastDeltaE2000<false>(c1, c2.L, c2.a, c2.b, bSquared,
                                                     std::sqrt(c2.a * c2.a + bSquared), byAngles);
    // When the fast path flags the pair, its d is discarded and the full formula is computed from
    // the reference's Lab value.
    return byAngles ? ColorDifference::deltaE2000ByAngles(c1.lab, c2) : d;
}

} // namespace

ColorXyz ColorRgb::toXyz() const
{
    const double R = linearFromSrgb(r);
    const double G = linearFromSrgb(g);
    const double B = linearFromSrgb(b);
    // Linear sRGB to XYZ. The second row sums to 1, so RGB white gives Y = 1, the scale of
    // whiteD65.
    return ColorXyz{0.4124 * R + 0.3576 * G + 0.1805 * B,
                    0.2126 * R + 0.7152 * G + 0.0722 * B,
                    0.0193 * R + 0.1192 * G + 0.9505 * B};
}

ColorLab ColorXyz::toLab(const ColorXyz &white) const
{
    const double fx = labF(X / white.X);
    const double fy = labF(Y / white.Y);
    const double fz = labF(Z / white.Z);
    // E.g. an input equal to the white gives fx = fy = fz = 1, and so L = 100 and a = b = 0.
    return ColorLab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

ColorLab ColorLab::fromColor(const QColor &color)
{
    // The 16-bit components: QColor's F accessors are only float.
    const QRgba64 rgba = color.rgba64();
    // Dividing the 16-bit channels by 65535 maps them to the 0..1 range that ColorRgb expects.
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
    // Emptied before the count check, so a count of 0 or less leaves the result empty.
    result.clear();
    if (count <= 0)
        return;
    NearestList nearest(result, count, candidates.size());
    // Built once and shared by every candidate's difference.
    const Reference self(*this);
    for (const DB::RowLab &candidate : candidates)
        nearest.offer(deltaE2000From(self, candidate.lab), candidate.rowId);
}

void ColorLab::findNearest(const LabColumns &candidates, QVector<DB::RowDistance> &result, int count) const
{
    result.clear();
    if (count <= 0)
        return;
    NearestList nearest(result, count, candidates.size());
    // A block at a time, so that the differences stay in the first-level cache.
    double distances[LabColumns::blockSize];
    for (qsizetype first = 0; first < candidates.size(); first += LabColumns::blockSize) {
        // Fills distances for up to blockSize candidates starting at first. Only the n differences
        // it reports are offered, each with the row id at the same position.
        const qsizetype n = candidates.deltaE2000(*this, first, LabColumns::blockSize, distances);
        for (qsizetype i = 0; i < n; ++i)
            nearest.offer(distances[i], candidates.rowId(first + i));
    }
}

} // namespace Velmar
