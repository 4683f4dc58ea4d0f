/*
 * Returns a copy of the text with every ampersand doubled.
 */
#include "ButtonText.h"

namespace Velmar {

QString buttonText(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('&'), QLatin1String("&&"));
    return doubled;
}

} // namespace Velmar
