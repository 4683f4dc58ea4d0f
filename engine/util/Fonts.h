#pragma once

#include <QFont>
#include <QString>

// The picker's fonts: one preferred face from the global collection's theme
// and a process-wide cache of prepared fonts. GUI thread only.
namespace Velmar {

// The font for the given parameters, created on first request and cached for
// the rest of the process. weight uses the legacy 0..99 scale (50 normal, 75
// bold); it is part of the cache key as given and mapped to the 100..900
// scale of QFont. letterSpacingPercent is percentage spacing (100: none).
QFont cachedFont(const QString &family, int pointSize, int weight, bool italic,
                 int letterSpacingPercent, int stretch);

// The first installed face of the global collection's list of preferred
// faces; it and its point size are kept once found. Empty while none of the
// listed faces is installed (every call then searches again).
QString preferredFontFace();

// Fonts of the preferred face by size class: 0..4 give the face's point size
// -2..+2, any other class the point size itself.
QFont regularFont(int sizeClass);
QFont italicFont(int sizeClass);
QFont boldFont(int sizeClass);

} // namespace Velmar
