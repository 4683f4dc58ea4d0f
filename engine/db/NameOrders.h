#pragma once

#include "CollectionRegistry.h"

#include <QUuid>
#include <QVector>

namespace Velmar {
namespace DB {

// Which of the ten NAMEn / EXTRAn columns are searched and shown, as column
// numbers 0..9 in list order. They hold the lists of the collection loaded
// last, whichever collection a reader works on; a number outside 0..9
// names no column.
extern QVector<qint64> pageNameSearchOrderList;  // "page.name.search.order"
extern QVector<qint64> pageNameDisplayOrderList; // "page.name.display.order"
extern QVector<qint64> rowNameSearchOrderList;   // "row.name.search.order"
extern QVector<qint64> rowNameDisplayOrderList;  // "row.name.display.order"
extern QVector<qint64> rowExtraDisplayOrderList; // "row.extra.display.order"

// Empties the five lists and fills them from the collection's settings:
// 0, or the result of opening the collection.
StoreResult loadNameOrders(const QUuid &collection);

QVector<qint64> pageNameDisplayOrder();

} // namespace DB
} // namespace Velmar
