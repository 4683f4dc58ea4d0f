#pragma once

#include <QString>

class QColor;
class QUuid;

namespace Velmar {

// The hue family of a colour in words a screen reader speaks ("Orange",
// "Blue-green"): one of twelve families of 30 degrees of hue, centred on
// red at 0; the collection's "accessible.hue.*" texts, English where it
// has none. Empty for a colour without a clear hue (grey, white, black),
// so that the caller names it another way.
QString hueWord(const QUuid &collection, const QColor &color);

} // namespace Velmar
