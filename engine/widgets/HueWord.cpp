/*
 * Maps a colour to a localized hue name by rounding its HSV hue to the nearest of twelve 30-degree
 * families.
 */
#include "HueWord.h"

#include "util/ThemeLookups.h"

#include <QColor>
#include <QUuid>

namespace Velmar {

QString hueWord(const QUuid &collection, const QColor &color)
{
    static const struct
    {
        const char *key;
        const char *english;
    } families[] = {{"red", "Red"},           {"orange", "Orange"},       {"yellow", "Yellow"},
                    {"yellowgreen", "Yellow-green"}, {"green", "Green"}, {"bluegreen", "Blue-green"},
                    {"cyan", "Turquoise"},    {"skyblue", "Sky blue"},    {"blue", "Blue"},
                    {"violet", "Violet"},     {"purple", "Purple"},       {"pink", "Pink"}};
    // Qt gives hue -1 for achromatic colours, which the check below also rejects.
    const QColor hsv = color.toHsv();
    // Below these a picture's pixel is grey, white or black to the eye.
    if (!hsv.isValid() || hsv.hsvHue() < 0 || hsv.hsvSaturation() < 40 || hsv.value() < 40)
        return QString();
    // Adding 15 centres each family on its multiple of 30, and the modulo folds 345 to 359 back to
    // red: hue 200 gives 215 / 30 = 7, "skyblue"; hue 350 gives 12, then 0.
    const int family = ((hsv.hsvHue() + 15) / 30) % 12;
    return localizedOr(collection, QStringLiteral("accessible.hue.") + QLatin1String(families[family].key),
                       QLatin1String(families[family].english));
}

} // namespace Velmar
