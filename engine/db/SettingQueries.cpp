/*
 * Reads raw values from the SETTING table of an opened collection, with collection id and name
 * bound as parameters rather than written into the SQL.
 */
#include "SettingQueries.h"

#include "CollectionRegistry.h"
#include "StoreSql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Velmar {
namespace DB {

QVariant getSetting(const QUuid &collection, const QString &name, const QVariant &defaultValue)
{
    if (openCollection(collection) != ResultOk)
        return defaultValue;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    // A failed prepare must be reported as itself, not as the binding error
    // that running the unprepared query would give.
    if (!query.prepare(QStringLiteral("SELECT VALUE FROM SETTING WHERE COLLECTION_ID = ?"
                                      " AND NAME = ? COLLATE NOCASE AND VALUE_INDEX = 0"))) {
        StoreSql::debugError(query.lastError());
        return defaultValue;
    }
    // Positional binds follow the order of the question marks: collection id first, then the name.
    query.addBindValue(collectionDbId(collection));
    query.addBindValue(name);
    // A missing setting gives no row, so next() fails; the default comes back, and debugError
    // prints only when a real error is set.
    if (query.exec() && query.next())
        return query.value(0);
    StoreSql::debugError(query.lastError());
    return defaultValue;
}

QList<QVariant> getSettingList(const QUuid &collection, const QString &name)
{
    QList<QVariant> values;
    if (openCollection(collection) != ResultOk)
        return values;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    // Unlike getSetting, a failed prepare or exec here returns the empty list without logging.
    if (!query.prepare(QStringLiteral("SELECT VALUE FROM SETTING WHERE COLLECTION_ID = ?"
                                      " AND NAME = ? COLLATE NOCASE ORDER BY VALUE_INDEX ASC")))
        return values;
    query.addBindValue(collectionDbId(collection));
    query.addBindValue(name);
    if (!query.exec())
        return values;
    while (query.next())
        values.append(query.value(0));
    return values;
}

} // namespace DB
} // namespace Velmar
