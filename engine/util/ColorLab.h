#pragma once

#include <QVector>

class QColor;

namespace Velmar {

namespace DB {
struct RowLab;
struct RowDistance;
} // namespace DB

class ColorXyz;
class LabColumns;

// Non-linear sRGB components, each 0..1.
class ColorRgb
{
public:
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    // CIE XYZ with the reference white at Y = 1.
    ColorXyz toXyz() const;
};

// A CIELAB colour: L is 0..100 for sRGB input, a and b are unbounded.
class ColorLab
{
public:
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;

    // The CIELAB value of an sRGB colour, given in any of QColor's models, seen
    // from the D65 white.
    static ColorLab fromColor(const QColor &color);

    // CIEDE2000 difference (kL = kC = kH = 1) between this colour and other;
    // the same in both orders, 0 for equal colours.
    double deltaE2000(const ColorLab &other) const;

    // Replaces result with the count candidates nearest to this colour,
    // ascending; equal differences keep the candidates' order. Empty for a
    // count of 0 or less. The list types are in db/RowLab.h.
    void findNearest(const QVector<DB::RowLab> &candidates, QVector<DB::RowDistance> &result,
                     int count) const;
    // The same over candidates held in columns, several at a time: the same
    // differences to the last bit, so the same result as over the rows that
    // the columns were made from.
    void findNearest(const LabColumns &candidates, QVector<DB::RowDistance> &result, int count) const;
};

// CIE XYZ, scaled so that the reference white has Y = 1.
class ColorXyz
{
public:
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    ColorLab toLab(const ColorXyz &white) const;
};

// D65 reference white.
inline constexpr ColorXyz whiteD65{0.95047, 1.0, 1.08883};

} // namespace Velmar

Q_DECLARE_TYPEINFO(Velmar::ColorRgb, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(Velmar::ColorLab, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(Velmar::ColorXyz, Q_PRIMITIVE_TYPE);
