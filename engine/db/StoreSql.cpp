/*
 * Builds the SQL fragments the page and row queries share, and turns query results into a page's
 * rows sorted by row index.
 */
#include "StoreSql.h"

#include "RecordReading.h"
#include "util/LogCategories.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace Velmar {
namespace DB {
namespace StoreSql {

namespace {

void readRows(const QSqlDatabase &db, const QString &sql, ColorPage &page)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A failed query returns with the page's rows untouched and logs nothing.
    if (!query.exec(sql))
        return;
    // The column layout is the same for every row: work it out once.
    takeRows(query, Record::Layout(query.record()), page);
}

} // namespace

void takeRows(QSqlQuery &query, const Record::Layout &layout, ColorPage &page)
{
    const Record::Source source(query, layout);
    while (query.next())
        page.rows.append(ColorEntry(source));
    // std::sort is not stable, so rows sharing a rowIndex end in no set order; rows already in the
    // page before the call are sorted together with the new ones.
    std::sort(page.rows.begin(), page.rows.end(),
              [](const ColorEntry &left, const ColorEntry &right) { return left.rowIndex < right.rowIndex; });
}

QString collectionPages(qint64 dbId)
{
    return QStringLiteral(" FROM PAGE P JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID"
                          " WHERE CMAP.COLLECTION_ID = %1 ")
        .arg(dbId);
}

QString collectionRows(qint64 dbId)
{
    return QStringLiteral(" FROM \"ROW\" R JOIN PAGE P ON R.PAGE_ID = P.ID"
                          " JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID"
                          " WHERE CMAP.COLLECTION_ID = %1 ")
        .arg(dbId);
}

void readPageRows(const QSqlDatabase &db, qint64 dbId, ColorPage &page)
{
    readRows(db,
             QStringLiteral("SELECT R.*, %1 AS COLLECTION_ID FROM \"ROW\" R WHERE R.PAGE_ID = %2")
                 .arg(dbId)
                 .arg(page.id),
             page);
}

void readCollectionPageRows(const QSqlDatabase &db, qint64 dbId, ColorPage &page)
{
    readRows(db,
             QStringLiteral("SELECT *") + collectionRows(dbId)
                 + QStringLiteral("AND R.PAGE_ID = %1").arg(page.id),
             page);
}

void debugError(const QSqlError &error)
{
    if (error.type() != QSqlError::NoError)
        qCDebug(lcDb).noquote() << error.nativeErrorCode() + QStringLiteral(" : ") + error.text();
}

} // namespace StoreSql
} // namespace DB
} // namespace Velmar
