#pragma once

#include "ColorPage.h"
#include "RecordReading.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// SQL pieces shared by the store's page and row queries. Numbers are
// written into the text as decimal integers; texts are always bound.
namespace Velmar {
namespace DB {
namespace StoreSql {

// " FROM PAGE P JOIN COLLECTION_PAGE_MAP CMAP ... WHERE CMAP.COLLECTION_ID = id"
QString collectionPages(qint64 dbId);
// The collection's rows: ROW joined to its page and the page map, ROW's
// columns first so that they win over the page's of the same name.
QString collectionRows(qint64 dbId);

// Reads the rows of the page, labelled with the collection's database id,
// sorted by row index. A failed query leaves the page without rows.
void readPageRows(const QSqlDatabase &db, qint64 dbId, ColorPage &page);
// The same from the collection's rows (the collection id from the page map).
void readCollectionPageRows(const QSqlDatabase &db, qint64 dbId, ColorPage &page);

// Appends every result row of the executed query to the page's rows, then
// sorts them by row index.
void takeRows(QSqlQuery &query, const Record::Layout &layout, ColorPage &page);

// Writes a failed query's error number, " : " and text to the debug
// output, when there is an error.
void debugError(const QSqlError &error);

} // namespace StoreSql
} // namespace DB
} // namespace Velmar
