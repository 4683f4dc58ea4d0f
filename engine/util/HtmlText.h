#pragma once

#include <QString>

namespace Velmar {

// A collection's text as mark-up for a tooltip or a rich-text label, read
// exactly as written: escaped, so tags and entities show as text; runs of
// spaces kept, where HTML would fold them into one; each "\n" a line break.
QString htmlText(const QString &text);

} // namespace Velmar
