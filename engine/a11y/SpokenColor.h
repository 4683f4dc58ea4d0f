#pragma once

#include <QString>

namespace Velmar {

namespace DB {
class ColorEntry;
}

// What a screen reader speaks for a colour chip: the row's names in the
// collection's row-name display order, then its code ("Harbour Mist,
// NH 1042"); the code alone when it has no name, the first name column
// when the order names none that is set.
QString spokenColorName(const DB::ColorEntry &row);

} // namespace Velmar
