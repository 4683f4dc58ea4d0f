#pragma once

#include <QColor>

namespace Velmar {
namespace Samples {

// One colour of a sample collection: its 8-bit sRGB value and the CIELAB
// value that the engine computes from it (ColorLab::fromColor), so that the
// stored L, A, B always agree with the stored RGB.
struct SampleColor
{
    int red = 0;
    int green = 0;
    int blue = 0;
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;

    QColor color() const { return QColor(red, green, blue); }
    double chroma() const;
};

// Non-linear sRGB (each channel 0..1) of a CIELAB colour seen from D65; the
// inverse of the engine's conversion. False when the colour lies outside
// the sRGB gamut; rgb is filled either way.
bool labToSrgb(double L, double a, double b, double rgb[3]);

// The colour of lightness L and hue angle hueDegrees whose chroma is the
// largest of chroma, chroma * 0.9, chroma * 0.9^2, ... that lies inside sRGB
// (points outside are skipped); a chroma of 0 always fits for 0 < L < 100.
SampleColor colorFromLch(double L, double chroma, double hueDegrees);

// The engine's CIELAB value of an 8-bit sRGB colour, wrapped.
SampleColor colorFromRgb(int red, int green, int blue);

// Light reflectance value, 0..100: the relative luminance Y in percent.
int lightReflectance(const SampleColor &color);

} // namespace Samples
} // namespace Velmar
