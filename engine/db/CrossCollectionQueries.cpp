#include "CrossCollectionQueries.h"

#include "ConnectionLimits.h"
#include "NameOrders.h"
#include "RecordReading.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace Velmar {
namespace DB {

namespace {

// The global file's connection, only when some call has opened it already:
// a dropped chip must not cost the opening of a file.
bool existingGlobalConnection(QSqlDatabase &db)
{
    const auto global = collectionRegistry.constFind(globalCollectionUuid);
    if (global == collectionRegistry.constEnd())
        return false;
    const QString name = connectionName(global.value().databasePath);
    if (!QSqlDatabase::contains(name))
        return false;
    db = QSqlDatabase::database(name);
    ConnectionLimits::apply(db);
    return true;
}

// The first row of an enabled collection that meets the condition. A
// collection counts as enabled unless its "collection.enabled" is 0 or '0':
// SETTING.VALUE has no declared type, so the text '0' would not equal the
// number 0 and a text-stored switch would stay on. The
// collections are joined only to rank the matches: the one with the lowest
// COLLECTION order wins, so the answer does not depend on how SQLite walks
// the tables.
StoreResult findRowInEnabledCollections(const QString &condition, const QVariant &code,
                                        ColorEntry &out)
{
    out.reset();
    QSqlDatabase db;
    if (!existingGlobalConnection(db))
        return ResultQueryFailed;

    QSqlQuery query(db);
    query.setForwardOnly(true);
    // ROW's columns come first so that its ID wins; COLLECTION_ID comes from the map.
    if (!query.prepare(QStringLiteral("SELECT R.*, P.*, CMAP.* FROM \"ROW\" R"
                                      " JOIN PAGE P ON R.PAGE_ID = P.ID"
                                      " JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID"
                                      " JOIN COLLECTION C ON C.ID = CMAP.COLLECTION_ID"
                                      " WHERE CMAP.COLLECTION_ID IN (SELECT C.ID FROM COLLECTION C"
                                      " JOIN SETTING S ON S.COLLECTION_ID = C.ID"
                                      " WHERE S.NAME = 'collection.enabled' COLLATE NOCASE"
                                      " AND S.VALUE NOT IN (0, '0'))"
                                      " AND %1 ORDER BY C.\"ORDER\"")
                           .arg(condition)))
        return ResultQueryFailed;
    if (code.isValid())
        query.bindValue(QStringLiteral(":CODE"), code);
    if (!query.exec() || !query.next())
        return ResultQueryFailed;
    out.fromRecord(query.record());
    return ResultOk;
}

} // namespace

StoreResult getCapsureCollectionIds(QVector<qint64> &out)
{
    out.clear();
    const StoreResult opened = openCollection(globalCollectionUuid);
    if (opened != ResultOk)
        return opened;
    QSqlQuery query(collectionDatabase(globalCollectionUuid));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM CAPSURE_COLLECTION_IDS_BY_PRIORITY")))
        return ResultQueryFailed;
    while (query.next())
        out.append(query.value(0).toLongLong());
    return ResultOk;
}

namespace {

// The Capsure statement on the global file's connection, for the name
// search order of the collection loaded last.
bool prepareCapsureQuery(QSqlQuery &query)
{
    QStringList columns;
    for (qint64 column : qAsConst(rowNameSearchOrderList)) {
        if (column >= 0 && column <= 9)
            columns << QStringLiteral("UPPER(R.NAME%1)").arg(column);
    }
    columns << QStringLiteral("UPPER(R.CODE)");

    query.setForwardOnly(true);
    return query.prepare(QStringLiteral("SELECT R.*, CMAP.COLLECTION_ID FROM \"ROW\" R"
                                        " JOIN PAGE P ON R.PAGE_ID = P.ID"
                                        " JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID"
                                        " JOIN CAPSURE_COLLECTION_IDS_BY_PRIORITY T1"
                                        " ON CMAP.COLLECTION_ID = T1.COLLECTION_ID"
                                        " WHERE UPPER(:COLOR_NAME) IN (%1)"
                                        " ORDER BY T1.PRIORITY ASC")
                             .arg(columns.join(QStringLiteral(", "))));
}

bool runCapsureQuery(QSqlQuery &query, const QString &colorName, QVector<ColorEntry> &out)
{
    query.bindValue(QStringLiteral(":COLOR_NAME"), colorName);
    if (!query.exec())
        return false;
    const Record::Layout layout(query.record());
    const Record::Source source(query, layout);
    while (query.next())
        out.append(ColorEntry(source));
    return true;
}

} // namespace

StoreResult findCapsureMatches(const QString &colorName, QVector<ColorEntry> &out)
{
    out.clear();
    const StoreResult opened = openCollection(globalCollectionUuid);
    if (opened != ResultOk)
        return opened;
    QSqlQuery query(collectionDatabase(globalCollectionUuid));
    if (!prepareCapsureQuery(query) || !runCapsureQuery(query, colorName, out))
        return ResultQueryFailed;
    return ResultOk;
}

StoreResult findCapsureMatches(const QStringList &colorNames, QVector<QVector<ColorEntry>> &out)
{
    out.clear();
    const StoreResult opened = openCollection(globalCollectionUuid);
    if (opened != ResultOk)
        return opened;
    QSqlQuery query(collectionDatabase(globalCollectionUuid));
    if (!prepareCapsureQuery(query))
        return ResultQueryFailed;
    out.resize(colorNames.size());
    for (int i = 0; i < colorNames.size(); ++i) {
        if (!runCapsureQuery(query, colorNames.at(i), out[i]))
            out[i].clear();
    }
    return ResultOk;
}

StoreResult findRowByRgbInEnabledCollections(const QColor &color, ColorEntry &out)
{
    return findRowInEnabledCollections(QStringLiteral("R.RED = %1 AND R.GREEN = %2 AND R.BLUE = %3")
                                           .arg(color.red())
                                           .arg(color.green())
                                           .arg(color.blue()),
                                       QVariant(), out);
}

StoreResult findRowByCodeInEnabledCollections(const QString &code, ColorEntry &out)
{
    return findRowInEnabledCollections(QStringLiteral("R.CODE = :CODE COLLATE NOCASE"), code, out);
}

QUuid globalFileCollectionUuid(qint64 dbId)
{
    const auto global = collectionRegistry.constFind(globalCollectionUuid);
    if (global == collectionRegistry.constEnd())
        return QUuid();
    for (auto it = collectionRegistry.cbegin(); it != collectionRegistry.cend(); ++it) {
        if (it.value().dbId == dbId && it.value().databasePath == global.value().databasePath)
            return it.key();
    }
    return QUuid();
}

} // namespace DB
} // namespace Velmar
