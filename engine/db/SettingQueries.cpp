#include "SettingQueries.h"

#include "CollectionRegistry.h"

#include <QDebug>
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
    query.prepare(QStringLiteral("SELECT VALUE FROM SETTING WHERE COLLECTION_ID = ?"
                                 " AND NAME = ? COLLATE NOCASE AND VALUE_INDEX = 0"));
    query.addBindValue(collectionDbId(collection));
    query.addBindValue(name);
    if (query.exec() && query.next())
        return query.value(0);
    if (query.lastError().type() != QSqlError::NoError)
        qDebug().noquote() << query.lastError().nativeErrorCode() + QStringLiteral(" : ") + query.lastError().text();
    return defaultValue;
}

QList<QVariant> getSettingList(const QUuid &collection, const QString &name)
{
    QList<QVariant> values;
    if (openCollection(collection) != ResultOk)
        return values;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT VALUE FROM SETTING WHERE COLLECTION_ID = ?"
                                 " AND NAME = ? COLLATE NOCASE ORDER BY VALUE_INDEX ASC"));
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
