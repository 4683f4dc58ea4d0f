/*
 * Holds the five column-order lists as process-wide state and refills them from one collection's
 * SETTING rows, so search, completion and display code read the orders of whichever collection was
 * loaded last. loadNameOrders empties all five before opening, so a failed open leaves them all
 * empty.
 */
#include "NameOrders.h"

#include <QSqlQuery>
#include <QVariant>

namespace Velmar {
namespace DB {

QVector<qint64> pageNameSearchOrderList;
QVector<qint64> pageNameDisplayOrderList;
QVector<qint64> rowNameSearchOrderList;
QVector<qint64> rowNameDisplayOrderList;
QVector<qint64> rowExtraDisplayOrderList;

namespace {

void loadList(const QSqlDatabase &db, qint64 dbId, const QString &key, QVector<qint64> &list)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT VALUE FROM SETTING WHERE COLLECTION_ID = ?"
                                 " AND NAME = ? COLLATE NOCASE ORDER BY VALUE_INDEX ASC"));
    query.addBindValue(dbId);
    query.addBindValue(key);
    // A failing statement leaves this list as it was, which is empty after loadNameOrders cleared
    // it, and loadNameOrders still answers ResultOk.
    if (!query.exec())
        return;
    while (query.next())
        list.append(query.value(0).toLongLong());
}

} // namespace

StoreResult loadNameOrders(const QUuid &collection)
{
    struct Order { const char *key; QVector<qint64> *list; };
    const Order orders[] = {
        {"page.name.search.order", &pageNameSearchOrderList},
        {"page.name.display.order", &pageNameDisplayOrderList},
        {"row.name.search.order", &rowNameSearchOrderList},
        {"row.name.display.order", &rowNameDisplayOrderList},
        {"row.extra.display.order", &rowExtraDisplayOrderList},
    };
    for (const Order &order : orders)
        order.list->clear();

    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;

    const QSqlDatabase db = collectionDatabase(collection);
    const qint64 dbId = collectionDbId(collection);
    for (const Order &order : orders)
        loadList(db, dbId, QString::fromLatin1(order.key), *order.list);
    return ResultOk;
}

QVector<qint64> pageNameDisplayOrder()
{
    return pageNameDisplayOrderList;
}

} // namespace DB
} // namespace Velmar
