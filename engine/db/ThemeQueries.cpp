#include "ThemeQueries.h"

#include "StoreSql.h"

#include <QDebug>
#include <QMetaType>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace Velmar {
namespace DB {

namespace {

// Runs a one-value select on the collection's connection with its database
// id and the key bound. False when preparing or running fails.
bool runKeyQuery(QSqlQuery &query, const QString &sql, const QUuid &collection, const QString &key)
{
    if (!query.prepare(sql))
        return false;
    query.addBindValue(collectionDbId(collection));
    query.addBindValue(key);
    return query.exec();
}

} // namespace

StoreResult getThemeItem(const QUuid &collection, const QString &key, QByteArray &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened < 0)
        return opened;

    QSqlQuery query(collectionDatabase(collection));
    if (runKeyQuery(query,
                    QStringLiteral("SELECT ITEM_DATA FROM THEME WHERE COLLECTION_ID = ?"
                                   " AND ITEM_KEY = ? COLLATE NOCASE"),
                    collection, key)
        && query.next()) {
        // SQLite hands a BLOB over as a byte array and TEXT as a string; only
        // a blob is a theme item.
        const QVariant value = query.value(0);
        if (value.metaType().id() == QMetaType::QByteArray) {
            out = value.toByteArray();
            return ResultOk;
        }
    }
    StoreSql::debugError(query.lastError());
    return ResultQueryFailed;
}

QString getLocaleString(const QUuid &collection, const QString &key)
{
    if (openCollection(collection) != ResultOk)
        return key;

    QSqlQuery query(collectionDatabase(collection));
    if (runKeyQuery(query,
                    QStringLiteral("SELECT STRING FROM LOCALE WHERE COLLECTION_ID = ?"
                                   " AND KEY = ? COLLATE NOCASE"),
                    collection, key)
        && query.next()) {
        // A NULL comes back as a null string; an empty text is a text.
        const QVariant value = query.value(0);
        if (value.metaType().id() == QMetaType::QString && !value.isNull())
            return value.toString();
        return key;
    }
    StoreSql::debugError(query.lastError());
    return key;
}

} // namespace DB
} // namespace Velmar
