/*
 * Builds the text spoken for a colour row: its trimmed names in display order with duplicates and
 * blanks dropped, then its trimmed code, joined by ", ".
 */
#include "a11y/SpokenColor.h"

#include "db/ColorEntry.h"
#include "db/NameOrders.h"

#include <QStringList>

namespace Velmar {

QString spokenColorName(const DB::ColorEntry &row)
{
    QStringList parts;
    for (qint64 column : std::as_const(DB::rowNameDisplayOrderList)) {
        // Only columns 0 to 9 can hold a name, so an order list of {12, 1, 1} yields at most one
        // name, from column 1.
        if (column < 0 || column > 9)
            continue;
        const QString name = row.name(int(column)).trimmed();
        if (!name.isEmpty() && !parts.contains(name))
            parts << name;
    }
    if (parts.isEmpty() && !row.name(0).trimmed().isEmpty())
        parts << row.name(0).trimmed();
    if (!row.code().trimmed().isEmpty())
        parts << row.code().trimmed();
    return parts.join(QStringLiteral(", "));
}

} // namespace Velmar
