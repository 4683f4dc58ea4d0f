#include "ItemIndex.h"

#include <QStringList>

namespace Velmar {
namespace DB {

QString ItemIndex::toString() const
{
    return QStringLiteral("ItemIndex(%1,%2,%3)")
        .arg(collection.toString())
        .arg(pageId)
        .arg(rowId);
}

ItemIndex ItemIndex::fromString(const QString &text)
{
    ItemIndex index;
    if (!text.startsWith(QLatin1String("ItemIndex(")) || !text.endsWith(QLatin1Char(')')))
        return index;
    // Skips "ItemIndex(" and the uuid's opening brace; the closing brace
    // stays behind the uuid's 36 characters and is ignored below.
    const QString inner = text.mid(11, text.size() - 12);
    const QStringList parts = inner.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return index;
    index.collection = QUuid::fromString(QStringView(parts.at(0)).left(36));
    index.pageId = parts.at(1).toLongLong();
    index.rowId = parts.at(2).toLongLong();
    return index;
}

} // namespace DB
} // namespace Velmar
