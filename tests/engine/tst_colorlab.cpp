/*
 * Tests the Lab colour code: conversion from sRGB through XYZ to Lab, the CIEDE2000 difference,
 * the nearest-colour search over rows, and the column form LabColumns. Each Qt Test slot has a
 * matching _data slot whose rows QFETCH reads back. The difference is checked against published
 * pairs, against the plain transcription plainDeltaE2000 for hue and magnitude edge cases, and for
 * an exact zero on equal colours. findNearest is checked against hand-picked lists and a stable
 * full sort. The column form must match the one-pair and row forms bit for bit, and fixed random
 * seeds make every run see the same data.
 */
#include "db/RowLab.h"
#include "util/ColorLab.h"
#include "util/LabColumns.h"

#include <QColor>
#include <QRandomGenerator>
#include <QTest>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using Velmar::ColorLab;
using Velmar::ColorRgb;
using Velmar::ColorXyz;
using Velmar::LabColumns;
using Velmar::DB::RowDistance;
using Velmar::DB::RowLab;

namespace {

// The colour difference transcribed plainly, hue angles and all: the oracle
// for the edge cases of the engine's faster form.
double plainDeltaE2000(const ColorLab &c1, const ColorLab &c2)
{
    const double pi = 3.141592653589793;
    // Hue angle in [0, 2π). Both components zero returns 0 explicitly, so a grey with a
    // negative-zero a′ gets hue 0 rather than the π that atan2(+0, −0) would give. The "negative
    // zero a" edge row depends on this.
    auto hue = [pi](double b, double aPrime) {
        if (aPrime == 0.0 && b == 0.0)
            return 0.0;
        const double h = std::atan2(b, aPrime);
        return h < 0.0 ? h + 2.0 * pi : h;
    };
    auto radians = [pi](double degrees) { return degrees * pi / 180.0; };

    // The steps follow the formula in order: chroma, the G factor that stretches a, the primed
    // chroma and hue, the differences, the weights SL, SC and SH, and the rotation term RT.
    const double C1 = std::hypot(c1.a, c1.b);
    const double C2 = std::hypot(c2.a, c2.b);
    const double meanC7 = std::pow((C1 + C2) / 2.0, 7.0);
    const double G = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + 6103515625.0)));
    const double a1p = (1.0 + G) * c1.a;
    const double a2p = (1.0 + G) * c2.a;
    const double C1p = std::hypot(a1p, c1.b);
    const double C2p = std::hypot(a2p, c2.b);
    // (1 + G) is positive, so scaling a never moves a colour into another quadrant. The primed hue
    // differs from the unprimed one only in size.
    const double h1p = hue(c1.b, a1p);
    const double h2p = hue(c2.b, a2p);
    // The wrap brings the hue difference into [−π, π]. Example: 0.1 and 2π − 0.1 give 2π − 0.2,
    // which wraps to −0.2. A difference of exactly π is left as it is, which is the "exactly
    // opposite hues" row.
    double dhp = h2p - h1p;
    if (dhp > pi)
        dhp -= 2.0 * pi;
    else if (dhp < -pi)
        dhp += 2.0 * pi;
    const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(dhp / 2.0);
    const double meanL = (c1.L + c2.L) / 2.0;
    const double meanCp = (C1p + C2p) / 2.0;
    // When the hues are more than π apart, the mean is taken on the short arc. Example: hues 2π −
    // 0.1 and 0.1 + 2e-6 sum to 2π + 2e-6, so the second branch gives 1e-6 rather than about π.
    double meanH = (h1p + h2p) / 2.0;
    if (std::fabs(h1p - h2p) > pi)
        meanH = h1p + h2p < 2.0 * pi ? (h1p + h2p + 2.0 * pi) / 2.0 : (h1p + h2p - 2.0 * pi) / 2.0;
    const double T = 1.0 - 0.17 * std::cos(meanH - radians(30)) + 0.24 * std::cos(2.0 * meanH)
        + 0.32 * std::cos(3.0 * meanH + radians(6)) - 0.20 * std::cos(4.0 * meanH - radians(63));
    const double dTheta = radians(30) * std::exp(-std::pow((meanH - radians(275)) / radians(25), 2.0));
    const double meanCp7 = std::pow(meanCp, 7.0);
    const double RT = -std::sin(2.0 * dTheta) * 2.0 * std::sqrt(meanCp7 / (meanCp7 + 6103515625.0));
    const double SL = 1.0 + 0.015 * std::pow(meanL - 50.0, 2.0) / std::sqrt(20.0 + std::pow(meanL - 50.0, 2.0));
    const double SC = 1.0 + 0.045 * meanCp;
    const double SH = 1.0 + 0.015 * meanCp * T;
    const double l = (c2.L - c1.L) / SL;
    const double c = (C2p - C1p) / SC;
    const double h = dHp / SH;
    // RT mixes chroma and hue, so it matters only where dTheta is non-zero, near a mean hue of 275
    // degrees. The result is never negative as long as RT·c·h stays within what the squares can
    // cover.
    return std::sqrt(l * l + c * c + h * h + RT * c * h);
}

// A colour of the given lightness, chroma and hue angle in radians.
ColorLab polar(double L, double chroma, double hue)
{
    // a = C·cos h and b = C·sin h. A hue of 0.3 + π − 0.005 therefore lands 0.005 rad short of the
    // point opposite hue 0.3.
    return ColorLab{L, chroma * std::cos(hue), chroma * std::sin(hue)};
}

// The Sharma, Wu and Dalal (2005) test pairs, as in deltaE2000Published.
const double sharmaPairs[][6] = {
    {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485}, {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485},
    {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485}, {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485},
    {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485}, {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485},
    {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000}, {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009}, {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011}, {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900}, {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900}, {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000},
    {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000}, {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000},
    {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000}, {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854}, {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757}, {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350},
    {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387}, {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864},
    {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620}, {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901},
    {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619}, {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231},
    {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447}, {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239},
    {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286}, {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514},
};

// Wraps colours as rows numbered from 1 in list order. rows.size() is read before the append, so
// the first row gets id 1.
QVector<RowLab> asRows(const QVector<ColorLab> &colours)
{
    QVector<RowLab> rows;
    for (const ColorLab &colour : colours)
        rows << RowLab{colour, rows.size() + 1};
    return rows;
}

// Compares the bytes of the two doubles, so 0.0 and −0.0 count as different, and a NaN matches
// only a NaN with the same bits. This is stricter than ==, which the tests that demand
// bit-identical results rely on.
bool sameBits(double x, double y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// Formats a result list as "[(distance, row id), ...]" with six decimals, for failure messages
// only.
QString describe(const QVector<RowDistance> &list)
{
    QStringList parts;
    for (const RowDistance &entry : list)
        parts << QStringLiteral("(%1, row %2)").arg(entry.distance, 0, 'f', 6).arg(entry.rowId);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// Qt Test runs every private slot as a test. A slot named X_data runs first and supplies the rows
// that X is then called once for.
class TestColorLab : public QObject
{
    Q_OBJECT

private slots:
    void toXyz_data();
    void toXyz();
    void toLab_data();
    void toLab();
    void fromColor_data();
    void fromColor();

    void deltaE2000Published_data();
    void deltaE2000Published();
    void deltaE2000EdgeCases_data();
    void deltaE2000EdgeCases();
    void deltaE2000EqualColours_data();
    void deltaE2000EqualColours();

    void findNearest_data();
    void findNearest();
    void findNearestAgreesWithFullSort_data();
    void findNearestAgreesWithFullSort();

    void columnsGiveTheOnePairBits_data();
    void columnsGiveTheOnePairBits();
    void columnsRange_data();
    void columnsRange();
    void findNearestOverColumns_data();
    void findNearestOverColumns();
};

void TestColorLab::toXyz_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("X");
    QTest::addColumn<double>("Y");
    QTest::addColumn<double>("Z");

    // White gives the sums of the matrix rows, not the D65 white.
    QTest::newRow("white") << 1.0 << 1.0 << 1.0 << 0.9505 << 1.0 << 1.089;
    QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // A primary picks out one column of the matrix; red gives 0.4124, 0.2126, 0.0193.
    QTest::newRow("red") << 1.0 << 0.0 << 0.0 << 0.4124 << 0.2126 << 0.0193;
    QTest::newRow("green") << 0.0 << 1.0 << 0.0 << 0.3576 << 0.7152 << 0.1192;
    QTest::newRow("blue") << 0.0 << 0.0 << 1.0 << 0.1805 << 0.0722 << 0.9505;
    // 0.04045 is still on the linear segment: 0.04045 / 12.92.
    QTest::newRow("red at the segment limit") << 0.04045 << 0.0 << 0.0 << 0.0012911439628482972
                                              << 0.000665609133126935 << 6.042453560371517e-05;
    // The Y row of the matrix sums to 1, so Y here equals the linearised 0.5, about 0.21404. X is
    // that times 0.9505.
    QTest::newRow("mid grey on the power curve") << 0.5 << 0.5 << 0.5 << 0.20344610402836205
                                                 << 0.21404114048223255 << 0.23309080198515125;
}

void TestColorLab::toXyz()
{
    QFETCH(double, r);
    QFETCH(double, g);
    QFETCH(double, b);
    QFETCH(double, X);
    QFETCH(double, Y);
    QFETCH(double, Z);

    const ColorXyz xyz = ColorRgb{r, g, b}.toXyz();
    // Absolute tolerance 1e-12. The expected values carry about 17 significant digits, so only
    // rounding noise is allowed.
    QVERIFY2(std::fabs(xyz.X - X) < 1e-12 && std::fabs(xyz.Y - Y) < 1e-12 && std::fabs(xyz.Z - Z) < 1e-12,
             qPrintable(QStringLiteral("XYZ (%1, %2, %3), expected (%4, %5, %6)")
                            .arg(xyz.X, 0, 'g', 17).arg(xyz.Y, 0, 'g', 17).arg(xyz.Z, 0, 'g', 17)
                            .arg(X, 0, 'g', 17).arg(Y, 0, 'g', 17).arg(Z, 0, 'g', 17)));
}

void TestColorLab::toLab_data()
{
    QTest::addColumn<double>("X");
    QTest::addColumn<double>("Y");
    QTest::addColumn<double>("Z");
    QTest::addColumn<double>("whiteX");
    QTest::addColumn<double>("whiteY");
    QTest::addColumn<double>("whiteZ");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");

    // For a grey of Y = ε, X and Z are scaled by the white so all three ratios equal ε. L then
    // lands where the cube-root and linear branches meet.
    const double epsilon = 0.008856451679035631;
    QTest::newRow("D65 white") << 0.95047 << 1.0 << 1.08883 << 0.95047 << 1.0 << 1.08883 << 100.0 << 0.0 << 0.0;
    // The white passed in is the one used.
    QTest::newRow("D50 white under D50") << 0.96422 << 1.0 << 0.82521 << 0.96422 << 1.0 << 0.82521 << 100.0
                                         << 0.0 << 0.0;
    // Y equals the white's Y, so L stays 100. The X and Z ratios differ from 1 and push a and b
    // off zero.
    QTest::newRow("D50 white under D65") << 0.96422 << 1.0 << 0.82521 << 0.95047 << 1.0 << 1.08883 << 100.0
                                         << 2.3995537100324205 << 17.653206715036074;
    QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0.95047 << 1.0 << 1.08883 << 0.0 << 0.0 << 0.0;
    // Both branches of f meet at ε, where κ ε = 8.
    QTest::newRow("grey at epsilon") << epsilon * 0.95047 << epsilon << epsilon * 1.08883 << 0.95047 << 1.0
                                     << 1.08883 << 8.0 << 0.0 << 0.0;
    // Below ε, L is linear in Y. 0.9032962962962963 / 0.001 gives a slope of 903.296..., and a and
    // b stay 0 because all three ratios are equal.
    QTest::newRow("grey below epsilon") << 0.001 * 0.95047 << 0.001 << 0.001 * 1.08883 << 0.95047 << 1.0
                                        << 1.08883 << 0.9032962962962963 << 0.0 << 0.0;
}

void TestColorLab::toLab()
{
    QFETCH(double, X);
    QFETCH(double, Y);
    QFETCH(double, Z);
    QFETCH(double, whiteX);
    QFETCH(double, whiteY);
    QFETCH(double, whiteZ);
    QFETCH(double, L);
    QFETCH(double, a);
    QFETCH(double, b);

    const ColorLab lab = ColorXyz{X, Y, Z}.toLab(ColorXyz{whiteX, whiteY, whiteZ});
    // Tolerance 1e-9. The message prints the expected values with default formatting, so it can
    // show fewer digits than the check uses.
    QVERIFY2(std::fabs(lab.L - L) < 1e-9 && std::fabs(lab.a - a) < 1e-9 && std::fabs(lab.b - b) < 1e-9,
             qPrintable(QStringLiteral("Lab (%1, %2, %3), expected (%4, %5, %6)")
                            .arg(lab.L, 0, 'g', 17).arg(lab.a, 0, 'g', 17).arg(lab.b, 0, 'g', 17)
                            .arg(L).arg(a).arg(b)));
}

void TestColorLab::fromColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");

    // The matrix and the white differ slightly, so sRGB white is a little off grey.
    QTest::newRow("white") << QColor(255, 255, 255) << 100.0 << 0.005260 << -0.010408;
    QTest::newRow("black") << QColor(0, 0, 0) << 0.0 << 0.0 << 0.0;
    QTest::newRow("red") << QColor(255, 0, 0) << 53.232882 << 80.109310 << 67.220068;
    QTest::newRow("green") << QColor(0, 255, 0) << 87.737033 << -86.184636 << 83.181165;
    QTest::newRow("blue") << QColor(0, 0, 255) << 32.302587 << 79.196662 << -107.863681;
    QTest::newRow("orange") << QColor(255, 128, 0) << 67.050096 << 42.832374 << 74.025977;
    // Linear segment of the sRGB curve and of f.
    QTest::newRow("dark grey") << QColor(10, 10, 10) << 2.741748 << 0.000373 << -0.000738;
    // Colours given in other models are read through their RGB components.
    QTest::newRow("red given as HSV") << QColor::fromHsv(0, 255, 255) << 53.232882 << 80.109310 << 67.220068;
    // CMYK (0, 127, 255, 0) is expected to read back as RGB (255, 128, 0) and give exactly the
    // orange row's Lab within the tolerance.
    QTest::newRow("orange given as CMYK") << QColor::fromCmyk(0, 127, 255, 0) << 67.050096 << 42.832374
                                          << 74.025977;
}

void TestColorLab::fromColor()
{
    QFETCH(QColor, color);
    QFETCH(double, L);
    QFETCH(double, a);
    QFETCH(double, b);

    const ColorLab lab = ColorLab::fromColor(color);
    QVERIFY2(std::fabs(lab.L - L) < 1e-5 && std::fabs(lab.a - a) < 1e-5 && std::fabs(lab.b - b) < 1e-5,
             qPrintable(QStringLiteral("Lab of %1 is (%2, %3, %4), expected (%5, %6, %7)")
                            .arg(color.name())
                            .arg(lab.L, 0, 'f', 6).arg(lab.a, 0, 'f', 6).arg(lab.b, 0, 'f', 6)
                            .arg(L, 0, 'f', 6).arg(a, 0, 'f', 6).arg(b, 0, 'f', 6)));
}

void TestColorLab::deltaE2000Published_data()
{
    QTest::addColumn<double>("L1");
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("b1");
    QTest::addColumn<double>("L2");
    QTest::addColumn<double>("a2");
    QTest::addColumn<double>("b2");
    QTest::addColumn<double>("expected");

    // Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula:
    // implementation notes, supplementary test data, and mathematical
    // observations", table 1, pairs 1 to 34.
    struct Pair
    {
        double L1, a1, b1, L2, a2, b2, dE;
    };
    static const Pair pairs[] = {
        {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
        {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
        {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
        {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
        {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
        {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
        {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
        {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
        {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
        {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
        {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
        {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
        {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
        {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
        {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
        {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
        {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
        {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
        {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
        {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
        {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
        {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
        {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
        {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
    };
    int number = 0;
    for (const Pair &p : pairs) {
        ++number;
        // Rows are named "pair 1" to "pair 34", matching the numbering of the published table.
        QTest::addRow("pair %d", number) << p.L1 << p.a1 << p.b1 << p.L2 << p.a2 << p.b2 << p.dE;
    }
}

void TestColorLab::deltaE2000Published()
{
    QFETCH(double, L1);
    QFETCH(double, a1);
    QFETCH(double, b1);
    QFETCH(double, L2);
    QFETCH(double, a2);
    QFETCH(double, b2);
    QFETCH(double, expected);

    const ColorLab first{L1, a1, b1};
    const ColorLab second{L2, a2, b2};
    // The formula must be symmetric, so each pair is checked in both directions. Pairs 7 and 8
    // also carry this as reversed data.
    const double forward = first.deltaE2000(second);
    const double backward = second.deltaE2000(first);
    // 1e-4 matches the four decimals of the published values.
    QVERIFY2(std::fabs(forward - expected) < 1e-4,
             qPrintable(QStringLiteral("first to second gives %1, published %2").arg(forward, 0, 'f', 6).arg(expected)));
    QVERIFY2(std::fabs(backward - expected) < 1e-4,
             qPrintable(QStringLiteral("second to first gives %1, published %2").arg(backward, 0, 'f', 6).arg(expected)));
}

void TestColorLab::deltaE2000EdgeCases_data()
{
    QTest::addColumn<ColorLab>("first");
    QTest::addColumn<ColorLab>("second");

    const double pi = 3.141592653589793;
    const double degree = pi / 180.0;
    // Hues 0 and π differ by exactly π, the boundary where the wrap and the mean-hue branch are
    // not taken.
    QTest::newRow("exactly opposite hues") << ColorLab{50.0, 10.0, 0.0} << ColorLab{50.0, -10.0, 0.0};
    // Two distances from opposition, one on each side of where a faster form may switch between
    // ways of handling the hue, both checked against the plain formula.
    QTest::newRow("hues 0.005 rad from opposite") << polar(40.0, 20.0, 0.3) << polar(45.0, 25.0, 0.3 + pi - 0.005);
    QTest::newRow("hues 0.02 rad from opposite") << polar(40.0, 20.0, 0.3) << polar(45.0, 25.0, 0.3 + pi - 0.02);
    // polar(…, −0.1) gives hue 2π − 0.1 after the wrap in hue(). The pair sums to 2π + 2e-6, so
    // the mean hue sits 1e-6 above 0 on the short arc.
    QTest::newRow("mean hue 1e-6 above 0") << polar(50.0, 30.0, -0.1) << polar(52.0, 30.0, 0.1 + 2e-6);
    QTest::newRow("mean hue 1e-6 below 2 pi") << polar(50.0, 30.0, -0.1 - 2e-6) << polar(52.0, 30.0, 0.1);
    // 2e-11 moves the sum of the two hues only just below 2π, testing the sum < 2π comparison at
    // the edge of double precision.
    QTest::newRow("mean hue 1e-11 below 2 pi") << polar(50.0, 30.0, -0.1 - 2e-11) << polar(52.0, 30.0, 0.1);
    // Means of 119 and 121 degrees fall either side of 120, where 3·meanH crosses a full turn in
    // one term of T.
    QTest::newRow("mean hue 119 degrees") << polar(60.0, 40.0, 109.0 * degree) << polar(62.0, 50.0, 129.0 * degree);
    QTest::newRow("mean hue 121 degrees") << polar(60.0, 40.0, 111.0 * degree) << polar(62.0, 50.0, 131.0 * degree);
    // The rotation term matters from about 150 degrees on, in every octant.
    for (double meanHue : {160.0, 200.0, 250.0, 275.0, 300.0, 350.0}) {
        // Each pair is ten degrees either side of the stated mean hue, with different lightness
        // and chroma so every term contributes.
        QTest::addRow("mean hue %g degrees", meanHue)
            << polar(30.0, 60.0, (meanHue - 10.0) * degree) << polar(35.0, 55.0, (meanHue + 10.0) * degree);
    }
    QTest::newRow("equal hues") << polar(30.0, 60.0, 2.0) << polar(70.0, 20.0, 2.0);
    QTest::newRow("grey against a colour") << ColorLab{50.0, 0.0, 0.0} << ColorLab{60.0, 20.0, -30.0};
    QTest::newRow("two greys") << ColorLab{20.0, 0.0, 0.0} << ColorLab{80.0, 0.0, 0.0};
    QTest::newRow("negative zero a") << ColorLab{50.0, -0.0, 0.0} << ColorLab{60.0, 0.0, 5.0};
    // Chroma 5e-7 and 2e-6 are near zero but not zero, so hue angles and G are computed from tiny
    // values. The chroma 5e5 and 2e6 rows do the same with very large ones.
    QTest::newRow("chroma 5e-7") << ColorLab{50.0, 5e-7, 0.0} << ColorLab{60.0, 20.0, 30.0};
    QTest::newRow("chroma 2e-6") << ColorLab{50.0, 2e-6, -1e-6} << ColorLab{60.0, 20.0, 30.0};
    QTest::newRow("chroma 5e5") << ColorLab{50.0, 3e5, 4e5} << ColorLab{60.0, 20.0, 30.0};
    QTest::newRow("chroma 2e6") << ColorLab{50.0, 2e6, 0.0} << ColorLab{60.0, 20.0, 30.0};
    QTest::newRow("lightness 2e6") << ColorLab{2e6, 20.0, 10.0} << ColorLab{60.0, 20.0, 30.0};
    // The plain formula takes no care over the Lab range, so out-of-range inputs like this must
    // still agree with it.
    QTest::newRow("negative lightness") << ColorLab{-20.0, 20.0, 10.0} << ColorLab{60.0, -20.0, 30.0};
}

void TestColorLab::deltaE2000EdgeCases()
{
    QFETCH(ColorLab, first);
    QFETCH(ColorLab, second);

    const double expected = plainDeltaE2000(first, second);
    const double forward = first.deltaE2000(second);
    const double backward = second.deltaE2000(first);
    // Tolerance 1e-9, absolute for differences up to 1 and relative above that. This keeps the
    // check meaningful for the 2e6 rows, whose differences are large.
    QVERIFY2(std::fabs(forward - expected) <= 1e-9 * std::max(1.0, expected),
             qPrintable(QStringLiteral("first to second gives %1, plain formula %2")
                            .arg(forward, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    QVERIFY2(std::fabs(backward - expected) <= 1e-9 * std::max(1.0, expected),
             qPrintable(QStringLiteral("second to first gives %1, plain formula %2")
                            .arg(backward, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestColorLab::deltaE2000EqualColours_data()
{
    QTest::addColumn<ColorLab>("colour");

    QTest::newRow("black") << ColorLab{0.0, 0.0, 0.0};
    QTest::newRow("grey") << ColorLab{50.0, 0.0, 0.0};
    QTest::newRow("red") << ColorLab{53.2329, 80.1093, 67.2201};
    QTest::newRow("negative a and b") << ColorLab{35.0, -44.1164, -3.7933};
    QTest::newRow("hue near 275 degrees") << polar(40.0, 50.0, 4.8);
    QTest::newRow("tiny chroma") << ColorLab{50.0, 1e-9, -1e-9};
}

void TestColorLab::deltaE2000EqualColours()
{
    QFETCH(ColorLab, colour);

    // The difference is taken against a separate copy of equal value, not the same object.
    const ColorLab copy = colour;
    const double difference = colour.deltaE2000(copy);
    // Exact zero is required. A result that is near zero but not zero, for instance from rounding
    // in the hue terms, fails.
    QVERIFY2(difference == 0.0, qPrintable(QStringLiteral("difference to itself is %1").arg(difference, 0, 'g', 17)));
}

void TestColorLab::findNearest_data()
{
    QTest::addColumn<QVector<RowLab>>("candidates");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<qint64>>("expectedRows");
    QTest::addColumn<QVector<double>>("expectedDistances");

    // Against the target (50, 0, -82.7485) these colours lie at the published
    // differences of pairs 1 to 4.
    const ColorLab at2_0425{50.0, 2.6772, -79.7751};
    const ColorLab at2_8615{50.0, 3.1571, -77.2803};
    const ColorLab at3_4412{50.0, 2.8361, -74.0200};
    const ColorLab at1_0000{50.0, -1.3802, -84.2814};

    // The two candidates at 1.0 tie. Only the first in candidate order, row 40, is kept.
    QTest::newRow("count 1 over 3, 1, 1 keeps the first at 1")
        << QVector<RowLab>{{at3_4412, 30}, {at1_0000, 40}, {at1_0000, 41}} << 1 << QVector<qint64>{40}
        << QVector<double>{1.0};
    QTest::newRow("count 6 over four gives all four ascending")
        << QVector<RowLab>{{at3_4412, 3}, {at2_0425, 1}, {at1_0000, 4}, {at2_8615, 2}} << 6
        << QVector<qint64>{4, 1, 2, 3} << QVector<double>{1.0, 2.0425, 2.8615, 3.4412};
    QTest::newRow("count equal to the candidates")
        << QVector<RowLab>{{at2_8615, 2}, {at1_0000, 4}} << 2 << QVector<qint64>{4, 2}
        << QVector<double>{1.0, 2.8615};
    QTest::newRow("nearer candidates push out the last")
        << QVector<RowLab>{{at3_4412, 30}, {at2_8615, 20}, {at2_0425, 10}, {at1_0000, 40}} << 2
        << QVector<qint64>{40, 10} << QVector<double>{1.0, 2.0425};
    // Rows 9, 8 and 6 share distance 1.0 and come out in candidate order. Row 7 precedes row 5 at
    // 2.8615, and a count of 4 cuts row 5.
    QTest::newRow("ties keep the candidates' order")
        << QVector<RowLab>{{at2_8615, 7}, {at1_0000, 9}, {at2_8615, 5}, {at1_0000, 8}, {at1_0000, 6}} << 4
        << QVector<qint64>{9, 8, 6, 7} << QVector<double>{1.0, 1.0, 1.0, 2.8615};
    // Row 3 ties the last kept entry, row 2. A tie does not displace an entry already in a full
    // list, so the earlier candidate wins.
    QTest::newRow("a tie at the end of a full list is skipped")
        << QVector<RowLab>{{at1_0000, 1}, {at2_0425, 2}, {at2_0425, 3}} << 2 << QVector<qint64>{1, 2}
        << QVector<double>{1.0, 2.0425};
    // A count past the candidate total returns them all, as does the six-over-four row.
    QTest::newRow("largest count") << QVector<RowLab>{{at2_8615, 2}, {at1_0000, 4}}
                                   << std::numeric_limits<int>::max() << QVector<qint64>{4, 2}
                                   << QVector<double>{1.0, 2.8615};
    // A count of zero or below, like an empty candidate list, gives an empty result.
    QTest::newRow("count 0") << QVector<RowLab>{{at1_0000, 4}} << 0 << QVector<qint64>{} << QVector<double>{};
    QTest::newRow("negative count") << QVector<RowLab>{{at1_0000, 4}} << -3 << QVector<qint64>{}
                                    << QVector<double>{};
    QTest::newRow("no candidates") << QVector<RowLab>{} << 6 << QVector<qint64>{} << QVector<double>{};
}

void TestColorLab::findNearest()
{
    QFETCH(QVector<RowLab>, candidates);
    QFETCH(int, count);
    QFETCH(QVector<qint64>, expectedRows);
    QFETCH(QVector<double>, expectedDistances);

    const ColorLab target{50.0, 0.0, -82.7485};
    // Left-over entries that must not survive the call.
    QVector<RowDistance> result{{-1.0, 998}, {-2.0, 999}};
    target.findNearest(candidates, result, count);

    QVector<qint64> rows;
    for (const RowDistance &entry : std::as_const(result))
        rows << entry.rowId;
    QVERIFY2(rows == expectedRows, qPrintable(QStringLiteral("result %1").arg(describe(result))));
    // Rows are compared first, so the sizes already agree when the distances are read. The 1e-4
    // tolerance matches the published four decimals.
    for (int i = 0; i < result.size(); ++i) {
        QVERIFY2(std::fabs(result.at(i).distance - expectedDistances.at(i)) < 1e-4,
                 qPrintable(QStringLiteral("entry %1 of %2").arg(i).arg(describe(result))));
    }
}

void TestColorLab::findNearestAgreesWithFullSort_data()
{
    QTest::addColumn<int>("count");

    QTest::newRow("1") << 1;
    QTest::newRow("6") << 6;
    QTest::newRow("50") << 50;
    QTest::newRow("more than the candidates") << 500;
}

void TestColorLab::findNearestAgreesWithFullSort()
{
    QFETCH(int, count);

    // 300 random candidates, every tenth a repeat of an earlier colour so
    // that ties occur.
    QRandomGenerator random(2005);
    QVector<RowLab> candidates;
    for (int i = 0; i < 300; ++i) {
        if (i % 10 == 9) {
            candidates << RowLab{candidates.at(random.bounded(i)).lab, 1000 + i};
        } else {
            candidates << RowLab{ColorLab{random.bounded(100.0), random.bounded(256.0) - 128.0,
                                          random.bounded(256.0) - 128.0},
                                 1000 + i};
        }
    }
    const ColorLab target{55.0, 10.0, -20.0};

    QVector<RowDistance> expected;
    for (const RowLab &candidate : std::as_const(candidates))
        expected << RowDistance{target.deltaE2000(candidate.lab), candidate.rowId};
    // A stable sort on distance alone keeps tied candidates in their original order, the tie rule
    // findNearest is expected to follow.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const RowDistance &x, const RowDistance &y) { return x.distance < y.distance; });
    // min keeps the reference short when count exceeds the 300 candidates.
    expected.resize(std::min<qsizetype>(count, expected.size()));

    QVector<RowDistance> result;
    target.findNearest(candidates, result, count);

    QCOMPARE(result.size(), expected.size());
    for (int i = 0; i < result.size(); ++i) {
        // Distances are compared with ==, since both sides should come from the same deltaE2000 on
        // the same pair.
        QVERIFY2(result.at(i).rowId == expected.at(i).rowId && result.at(i).distance == expected.at(i).distance,
                 qPrintable(QStringLiteral("entry %1: (%2, row %3), a full sort gives (%4, row %5)")
                                .arg(i)
                                .arg(result.at(i).distance, 0, 'g', 17).arg(result.at(i).rowId)
                                .arg(expected.at(i).distance, 0, 'g', 17).arg(expected.at(i).rowId)));
    }
}

void TestColorLab::columnsGiveTheOnePairBits_data()
{
    QTest::addColumn<QVector<ColorLab>>("colours");

    QVector<ColorLab> sharma;
    for (const auto &p : sharmaPairs)
        sharma << ColorLab{p[0], p[1], p[2]} << ColorLab{p[3], p[4], p[5]};
    QTest::newRow("Sharma pairs") << sharma;

    QRandomGenerator random(2026);
    QVector<ColorLab> wide;
    for (int i = 0; i < 700; ++i)
        wide << ColorLab{random.bounded(100.0), random.bounded(256.0) - 128.0, random.bounded(256.0) - 128.0};
    QTest::newRow("random colours") << wide;

    // Hues nearly opposite or around the seam at 0, greys, chroma at and past
    // the fast form's limits, signed zeros: the pairs it hands over sit among
    // those it keeps, in every position of a vector.
    const double pi = 3.141592653589793;
    QVector<ColorLab> edges;
    for (int i = 0; i < 40; ++i) {
        const double hue = random.bounded(2.0 * pi);
        // Chroma is log-uniform over 10^−2 to 10^4, spread across six decades.
        const double chroma = std::pow(10.0, random.bounded(6.0) - 2.0);
        // Per step: a colour, one at 1.5 times its chroma with a hue π + 1e-7 away, and two
        // colours either side of hue 0 by i·1e-12. At i = 0 both of the last two sit exactly on 0.
        edges << polar(random.bounded(100.0), chroma, hue) << polar(random.bounded(100.0), chroma * 1.5, hue + pi + 1e-7)
              << polar(50.0, 20.0, -1e-12 * i) << polar(60.0, 30.0, 1e-12 * i);
    }
    // Each magnitude, including both zeros and the smallest normal scale, appears as a mixed-sign
    // pair, a pure negative a, and with lightness 2e6.
    for (double value : {0.0, -0.0, 1e-300, 5e-7, 2e-6, 7.0, 5e5, 2e6})
        edges << ColorLab{50.0, value, -value} << ColorLab{40.0, -value, 0.0} << ColorLab{2e6, value, value};
    QTest::newRow("edge colours") << edges;
}

// Every colour of the list against all of them through the columns, bit for
// bit what deltaE2000 gives one pair at a time.
void TestColorLab::columnsGiveTheOnePairBits()
{
    QFETCH(QVector<ColorLab>, colours);

    // The columns are built from the rows asRows makes, so column index i is colour i of the list.
    const LabColumns columns(asRows(colours));
    QCOMPARE(columns.size(), colours.size());
    std::vector<double> distances(size_t(colours.size()));
    int compared = 0;
    for (const ColorLab &target : std::as_const(colours)) {
        // The range call returns how many distances it wrote. Asking for all of them from index 0
        // must return the full size.
        QCOMPARE(columns.deltaE2000(target, 0, columns.size(), distances.data()), columns.size());
        for (int i = 0; i < colours.size(); ++i) {
            const double single = target.deltaE2000(colours.at(i));
            if (!sameBits(distances[size_t(i)], single)) {
                QFAIL(qPrintable(QStringLiteral("(%1, %2, %3) to (%4, %5, %6): columns %7, one pair %8")
                                     .arg(target.L, 0, 'g', 17).arg(target.a, 0, 'g', 17).arg(target.b, 0, 'g', 17)
                                     .arg(colours.at(i).L, 0, 'g', 17).arg(colours.at(i).a, 0, 'g', 17)
                                     .arg(colours.at(i).b, 0, 'g', 17)
                                     .arg(distances[size_t(i)], 0, 'g', 17).arg(single, 0, 'g', 17)));
            }
            ++compared;
        }
    }
    // Confirms that every ordered pair, n squared in all, was reached. For the random list this is
    // 490000.
    QVERIFY(compared == colours.size() * colours.size());
}

void TestColorLab::columnsRange_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("written");

    QTest::newRow("all") << 37 << 0 << 37 << 37;
    QTest::newRow("a middle part") << 37 << 5 << 11 << 11;
    // Starting at 30 of 37, only 7 remain, so the requested 20 are cut to 7.
    QTest::newRow("past the end is cut") << 37 << 30 << 20 << 7;
    QTest::newRow("the last one") << 37 << 36 << 1 << 1;
    QTest::newRow("first at the end") << 37 << 37 << 5 << 0;
    QTest::newRow("first past the end") << 37 << 40 << 5 << 0;
    // A negative start writes nothing, as does a start at or past the end.
    QTest::newRow("negative first") << 37 << -1 << 5 << 0;
    QTest::newRow("count 0") << 37 << 3 << 0 << 0;
    QTest::newRow("no candidates") << 0 << 0 << 4 << 0;
}

void TestColorLab::columnsRange()
{
    QFETCH(int, size);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(int, written);

    QRandomGenerator random(7);
    QVector<ColorLab> colours;
    for (int i = 0; i < size; ++i)
        colours << ColorLab{random.bounded(100.0), random.bounded(200.0) - 100.0, random.bounded(200.0) - 100.0};
    const LabColumns columns(asRows(colours));
    const ColorLab target{40.0, 12.0, -30.0};
    // One guard value past what may be written.
    std::vector<double> out(size_t(std::max(count, 0)) + 1, -7.0);
    QCOMPARE(int(columns.deltaE2000(target, first, count, out.data())), written);
    for (int i = 0; i < written; ++i) {
        // first + i stays inside the colours because written is at most size − first.
        if (!sameBits(out[size_t(i)], target.deltaE2000(colours.at(first + i))))
            QFAIL(qPrintable(QStringLiteral("candidate %1 differs").arg(first + i)));
    }
    // The slot just after the last written one must still hold −7.0, which catches a write one
    // past the reported count.
    QCOMPARE(out[size_t(written)], -7.0);
}

void TestColorLab::findNearestOverColumns_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("manyTies");

    QTest::newRow("1") << 1 << false;
    QTest::newRow("6") << 6 << false;
    QTest::newRow("6, many ties") << 6 << true;
    QTest::newRow("1, many ties") << 1 << true;
    QTest::newRow("50") << 50 << false;
    QTest::newRow("more than the candidates") << 2000 << true;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("negative") << -2 << false;
}

// The same rows in the same order as over the rows the columns were made
// from, for random targets; ties (repeated colours, and targets equal to a
// candidate) keep the candidates' order.
void TestColorLab::findNearestOverColumns()
{
    QFETCH(int, count);
    QFETCH(bool, manyTies);

    QRandomGenerator random(1105);
    QVector<RowLab> rows;
    for (int i = 0; i < 1500; ++i) {
        // With manyTies, two of every three rows repeat an earlier colour; otherwise every tenth
        // does. Row 0 is never a repeat, since there is nothing before it.
        const bool repeat = i > 0 && (manyTies ? i % 3 != 0 : i % 10 == 9);
        const ColorLab colour = repeat ? rows.at(random.bounded(i)).lab
                                       : ColorLab{random.bounded(100.0), random.bounded(256.0) - 128.0,
                                                  random.bounded(256.0) - 128.0};
        rows << RowLab{colour, 5000 + i};
    }
    const LabColumns columns(rows);
    for (int t = 0; t < 40; ++t) {
        // Every fourth target is an existing candidate's colour, so a distance of exactly zero and
        // its ties are exercised.
        const ColorLab target = t % 4 == 0 ? rows.at(random.bounded(rows.size())).lab
                                           : ColorLab{random.bounded(100.0), random.bounded(256.0) - 128.0,
                                                      random.bounded(256.0) - 128.0};
        QVector<RowDistance> expected;
        // The row form is the reference here. Its own order was checked against a full sort above.
        target.findNearest(rows, expected, count);
        // The left-over entry must be replaced, matching the empty reference for count 0 and
        // negative counts.
        QVector<RowDistance> result{{-1.0, 1}};
        target.findNearest(columns, result, count);
        QCOMPARE(result.size(), expected.size());
        for (int i = 0; i < result.size(); ++i) {
            // Both row id and the bits of the distance must match, so the column form may not
            // reorder ties or round differently.
            if (result.at(i).rowId != expected.at(i).rowId || !sameBits(result.at(i).distance, expected.at(i).distance))
                QFAIL(qPrintable(QStringLiteral("target %1, entry %2: columns %3, rows %4")
                                     .arg(t).arg(i).arg(describe(result), describe(expected))));
        }
    }
}

// Provides main() without a GUI application. The moc include that follows is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestColorLab)
#include "tst_colorlab.moc"
