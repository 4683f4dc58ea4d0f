/*
 * Reads single colour rows and whole cards of one collection by adding AND conditions to the page
 * and row SQL from StoreSql. Every public function first opens the collection and returns that
 * result unchanged when it is not ResultOk. Look-ups of a page by index ask the collection's
 * PageDirectory first and run their SQL only when there is no directory or its read fails;
 * look-ups by id always run SQL. The helpers in the anonymous namespace run one forward-only
 * statement on the collection's connection and copy its first row into the caller's object.
 */
#include "PageQueries.h"

#include "PageDirectory.h"
#include "StoreSql.h"
#include "util/LogCategories.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

namespace Velmar {
namespace DB {

namespace {

// Runs the query and reads its first row into the entry.
StoreResult readFirstRow(const QUuid &collection, const QString &sql, ColorEntry &out)
{
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    // Only the first row is taken. An empty result fails just as a failed statement does, and out
    // keeps whatever the caller reset it to.
    if (!query.exec(sql) || !query.next())
        return ResultQueryFailed;
    out.fromRecord(query.record());
    return ResultOk;
}

// Reads the first page that matches the condition, then its rows unless skipRows is set.
// reportError logs the driver and database text of a failed statement. rowsThroughMap chooses
// readCollectionPageRows over readPageRows.
StoreResult readPage(const QUuid &collection, const QString &where, bool reportError,
                     bool rowsThroughMap, bool skipRows, ColorPage &out)
{
    const qint64 dbId = collectionDbId(collection);
    const QSqlDatabase db = collectionDatabase(collection);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT *") + StoreSql::collectionPages(dbId) + where)) {
        if (reportError && query.lastError().type() != QSqlError::NoError) {
            qCDebug(lcDb) << query.lastError().driverText();
            qCDebug(lcDb) << query.lastError().databaseText();
        }
        return ResultQueryFailed;
    }
    if (!query.next())
        return ResultQueryFailed;
    ColorPage page(query.record());
    // The page's result set is released before its rows are read on the same connection.
    query.finish();
    if (!skipRows) {
        if (rowsThroughMap)
            StoreSql::readCollectionPageRows(db, dbId, page);
        else
            StoreSql::readPageRows(db, dbId, page);
    }
    // out is assigned only here, so on every failure path the caller's page stays as it was.
    out = page;
    return ResultOk;
}

} // namespace

StoreResult getRowById(const QUuid &collection, qint64 rowId, ColorEntry &out)
{
    out.reset();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    // The row is looked up in the whole ROW table, not through the collection's row SQL. The
    // collection's database id is added as COLLECTION_ID, so the entry carries that column as the
    // collection queries give it.
    return readFirstRow(collection,
                        QStringLiteral("SELECT R.*, %1 AS COLLECTION_ID FROM \"ROW\" R WHERE R.ID = %2")
                            .arg(collectionDbId(collection))
                            .arg(rowId),
                        out);
}

StoreResult findRowByRgbNear(const QUuid &collection, const QColor &color, ColorEntry &out)
{
    out.reset();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    // Each channel may differ by up to 2. For example, a colour of 100,50,0 matches a row of
    // 102,48,1 but not one of 103,50,0.
    return readFirstRow(collection,
                        QStringLiteral("SELECT *") + StoreSql::collectionRows(collectionDbId(collection))
                            + QStringLiteral("AND ABS(R.RED - %1) <= 2 AND ABS(R.GREEN - %2) <= 2"
                                             " AND ABS(R.BLUE - %3) <= 2")
                                  .arg(color.red())
                                  .arg(color.green())
                                  .arg(color.blue()),
                        out);
}

StoreResult getRowByIndex(const QUuid &collection, int pageIndex, int rowIndex, ColorEntry &out)
{
    out.reset();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    return readFirstRow(collection,
                        QStringLiteral("SELECT *") + StoreSql::collectionRows(collectionDbId(collection))
                            + QStringLiteral("AND P.PAGE_INDEX = %1 AND R.ROW_INDEX = %2")
                                  .arg(pageIndex)
                                  .arg(rowIndex),
                        out);
}

StoreResult getAllRowsLab(const QUuid &collection, QVector<RowLab> &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    // A failed statement is not reported: out stays empty and the result is still ResultOk.
    if (!query.exec(QStringLiteral("SELECT R.ID, R.L, R.A, R.B")
                    + StoreSql::collectionRows(collectionDbId(collection))))
        return ResultOk;
    while (query.next()) {
        RowLab row;
        // Column 0 is the id and columns 1 to 3 are L, A and B, in the order they are selected.
        row.lab.L = query.value(1).toDouble();
        row.lab.a = query.value(2).toDouble();
        row.lab.b = query.value(3).toDouble();
        row.rowId = query.value(0).toLongLong();
        out.append(row);
    }
    return ResultOk;
}

bool hasExteriorPages(const QUuid &collection, int mood)
{
    // An unopened collection answers true, so no exterior page is refused on it. A failed query
    // answers false.
    if (openCollection(collection) != ResultOk)
        return true;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT COUNT(*)") + StoreSql::collectionPages(collectionDbId(collection))
                    + QStringLiteral("AND P.EXTERIOR = 1 AND P.MOOD = %1").arg(mood))
        || !query.next())
        return false;
    bool ok = false;
    const int count = query.value(0).toInt(&ok);
    // A count that does not convert to an integer counts as none.
    return ok && count != 0;
}

int moodsWithPages(const QUuid &collection)
{
    int allMoods = 0;
    QStringList found;
    // For each mood from Fresh to Neutral, a bit and a column are added. For example, mood 3 adds
    // bit 8 to allMoods and the column MAX(P.MOOD = 3).
    for (int mood = Fresh; mood <= Neutral; ++mood) {
        allMoods |= 1 << mood;
        found << QStringLiteral("MAX(P.MOOD = %1)").arg(mood);
    }
    if (openCollection(collection) != ResultOk)
        return allMoods;
    // One pass over the pages answers for every mood.
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    // In SQLite each comparison gives 1 or 0, or NULL for a NULL mood. MAX over the pages is
    // therefore 1 exactly when some page has that mood. With no pages it is NULL, which reads as
    // 0.
    if (!query.exec(QStringLiteral("SELECT ") + found.join(QLatin1Char(','))
                    + StoreSql::collectionPages(collectionDbId(collection)))
        || !query.next())
        return allMoods;
    int moods = 0;
    for (int mood = Fresh; mood <= Neutral; ++mood) {
        // Column mood - Fresh holds that mood's result, in the order the first loop built the
        // columns.
        if (query.value(mood - Fresh).toInt() == 1)
            moods |= 1 << mood;
    }
    return moods;
}

StoreResult getSegments(const QUuid &collection, QVector<int> &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT DISTINCT P.SEGMENT")
                   + StoreSql::collectionPages(collectionDbId(collection)))) {
        while (query.next())
            out.append(query.value(0).toInt());
    }
    // The list is sorted here rather than in SQL. An empty list, whether from a failed statement
    // or from no pages, gives ResultQueryFailed.
    std::sort(out.begin(), out.end());
    return out.isEmpty() ? ResultQueryFailed : ResultOk;
}

StoreResult getPageByIndex(const QUuid &collection, int pageIndex, ColorPage &out)
{
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    // With a directory, a page index it does not hold is a final answer, not a reason to run SQL.
    // Only a failed read falls through to the query.
    if (PageDirectory *directory = PageDirectory::of(collection)) {
        const int found = directory->indexOf(pageIndex);
        if (found < 0)
            return ResultQueryFailed;
        if (directory->readPage(found, false, out))
            return ResultOk;
    }
    // This runs without a directory or after its read failed. Errors are logged, and rows are read
    // through readPageRows.
    return readPage(collection, QStringLiteral("AND P.PAGE_INDEX = %1").arg(pageIndex),
                    true, false, false, out);
}

StoreResult getPageById(const QUuid &collection, qint64 pageId, bool skipRows, ColorPage &out)
{
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    // Errors are not logged, rows go through readCollectionPageRows, and skipRows can leave them
    // out.
    return readPage(collection, QStringLiteral("AND P.ID = %1").arg(pageId),
                    false, true, skipRows, out);
}

} // namespace DB
} // namespace Velmar
