/*
 * Reads the scheme pages and scheme rows a collection stores for a page or for one base colour.
 * Each row function first finds the base colour through baseRow, which reads the whole page with
 * getPageByIndex and picks the row by its position; a failure code from there is passed back
 * unchanged. Each then builds one SQL text, with its column list from schemeRowColumns, and hands
 * it to readRows. readRows runs the text on the collection's connection and turns each result row
 * into a ColorEntry, keeping the order the SQL sets. Numbers such as the database id and the row
 * id are written into the SQL text, not bound.
 */
#include "SchemeQueries.h"

#include "Enums.h"
#include "PageQueries.h"
#include "RecordReading.h"
#include "StoreSql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Velmar {
namespace DB {

namespace {

// The ROW columns of a scheme row, named one by one after the collection's
// database id: IS_MTO and the scheme positions are left out on purpose, so
// those fields keep their reset values.
QString schemeRowColumns(qint64 dbId)
{
    // The collection id is written in as a constant column, so every entry carries the requested
    // collection's database id whatever row it came from; for example dbId 7 gives "7 AS
    // COLLECTION_ID".
    QString columns = QStringLiteral("%1 AS COLLECTION_ID, R.ID, R.PAGE_ID, R.CODE, R.SEGMENT,"
                                     " R.RED, R.GREEN, R.BLUE, R.L, R.A, R.B,"
                                     " R.NEUTRAL, R.WHITE, R.MOOD")
                          .arg(dbId);
    // Adds NAME0 to NAME9, then EXTRA0 to EXTRA9, twenty columns in all, each with a leading comma
    // so the list stays valid after the fixed part.
    for (int n = 0; n < 10; ++n)
        columns += QStringLiteral(", R.NAME%1").arg(n);
    for (int n = 0; n < 10; ++n)
        columns += QStringLiteral(", R.EXTRA%1").arg(n);
    return columns;
}

// The colour at rowIndex (from 1) of the page, in ascending row index.
StoreResult baseRow(const QUuid &collection, int pageIndex, int rowIndex, ColorEntry &base)
{
    ColorPage page;
    const StoreResult found = getPageByIndex(collection, pageIndex, page);
    if (found != ResultOk)
        return found;
    // rowIndex counts from 1 over the page's rows as getPageByIndex returns them; for a page of 5
    // rows, 1 picks at(0), 5 picks at(4), and 0 or 6 give ResultRowIndexOutOfRange.
    if (rowIndex < 1 || rowIndex > page.rows.size())
        return ResultRowIndexOutOfRange;
    base = page.rows.at(rowIndex - 1);
    return ResultOk;
}

StoreResult readRows(const QUuid &collection, const QString &sql, std::vector<ColorEntry> &out)
{
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        StoreSql::debugError(query.lastError());
        return ResultQueryFailed;
    }
    // The layout is worked out once from the result's columns; the source then reads whichever row
    // the query stands on, so each ColorEntry is built from the current row after next(). No sort
    // follows, so the entries keep the ORDER BY of the SQL.
    const Record::Layout layout(query.record());
    const Record::Source source(query, layout);
    while (query.next())
        out.push_back(ColorEntry(source));
    return ResultOk;
}

bool neutralOrWhite(const ColorEntry &row)
{
    return row.neutral || row.white;
}

} // namespace

bool pageHasComplementaryNeutralScheme(const QUuid &collection, int pageIndex)
{
    // A collection that cannot be opened counts as having the scheme, while a failed count query
    // below counts as not having it.
    if (openCollection(collection) != ResultOk)
        return true;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    // collectionPages begins with " FROM" and ends in a space, so the subquery reads "(SELECT P.ID
    // FROM PAGE P ... WHERE CMAP.COLLECTION_ID = id AND P.PAGE_INDEX = n)", limiting the page ids
    // to this collection's page of that index.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM PAGE_SCHEME PS WHERE PS.PAGE_ID IN"
                                       " (SELECT P.ID")
        + StoreSql::collectionPages(collectionDbId(collection))
        + QStringLiteral("AND P.PAGE_INDEX = %1) AND PS.SCHEME_ID = %2")
              .arg(pageIndex)
              .arg(int(ComplementaryNeutralScheme));
    if (!query.exec(sql) || !query.next()) {
        StoreSql::debugError(query.lastError());
        return false;
    }
    return query.value(0).toLongLong() != 0;
}

StoreResult getSchemePages(const QUuid &collection, int pageIndex, int schemeId, QList<ColorPage> &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;

    QVector<int> pageIndexes;
    {
        QSqlQuery query(collectionDatabase(collection));
        query.setForwardOnly(true);
        // SP is the asked page, found by index among this collection's pages through the page map;
        // TP is each of its scheme pages, of which only the index is taken. A failed query returns
        // without logging.
        if (!query.exec(QStringLiteral("SELECT TP.PAGE_INDEX FROM PAGE_SCHEME PS"
                                       " JOIN PAGE SP ON PS.PAGE_ID = SP.ID"
                                       " JOIN PAGE TP ON PS.SCHEME_PAGE_ID = TP.ID"
                                       " JOIN COLLECTION_PAGE_MAP SCMAP ON SP.ID = SCMAP.PAGE_ID"
                                       " WHERE PS.SCHEME_ID = %1 AND SP.PAGE_INDEX = %2"
                                       " AND SCMAP.COLLECTION_ID = %3")
                            .arg(schemeId)
                            .arg(pageIndex)
                            .arg(collectionDbId(collection))))
            return ResultQueryFailed;
        while (query.next())
            pageIndexes.append(query.value(0).toInt());
    }

    // The scheme page is read again by its index within this collection.
    for (int schemePageIndex : qAsConst(pageIndexes)) {
        ColorPage page;
        // A scheme page that getPageByIndex cannot read is left out silently, so out may hold
        // fewer pages than the query listed while the result stays ResultOk.
        if (getPageByIndex(collection, schemePageIndex, page) == ResultOk)
            out.append(page);
    }
    return ResultOk;
}

StoreResult getSchemeRows(const QUuid &collection, int schemeId, int pageIndex, int rowIndex,
                          std::vector<ColorEntry> &out)
{
    out.clear();
    ColorEntry base;
    const StoreResult found = baseRow(collection, pageIndex, rowIndex, base);
    if (found != ResultOk)
        return found;
    // These early returns give ResultOk with out still empty, so a caller cannot tell a colour
    // without the scheme from a scheme that has no rows.
    if (schemeId == DramaticScheme && !neutralOrWhite(base))
        return ResultOk;
    if (schemeId == ComplementaryNeutralScheme && base.mood != Rich)
        return ResultOk;

    const qint64 dbId = collectionDbId(collection);
    // The map row links the base row (ROW_ID) to each scheme row (SCHEME_ROW_ID); the joined ROW
    // supplies that scheme row's own colour data.
    const QString sql = debugSql(QStringLiteral("SELECT ") + schemeRowColumns(dbId)
                                 + QStringLiteral(", M.ROW_ORDER AS ROW_INDEX FROM ROW_SCHEME_MAP M"
                                                  " JOIN \"ROW\" R ON M.SCHEME_ROW_ID = R.ID"
                                                  " WHERE M.COLLECTION_ID = %1 AND M.ROW_ID = %2"
                                                  " AND M.SCHEME_ID = %3"
                                                  " ORDER BY M.PAGE_ORDER ASC, M.ROW_ORDER ASC")
                                       .arg(dbId)
                                       .arg(base.id)
                                       .arg(schemeId));
    return readRows(collection, sql, out);
}

StoreResult getSchemePageRows(const QUuid &collection, int schemeId, int pageIndex, int rowIndex,
                              std::vector<ColorEntry> &out)
{
    out.clear();
    ColorEntry base;
    const StoreResult found = baseRow(collection, pageIndex, rowIndex, base);
    if (found != ResultOk)
        return found;
    if (schemeId == DramaticScheme && !neutralOrWhite(base))
        return ResultOk;

    const qint64 dbId = collectionDbId(collection);
    // Unlike getSchemeRows, every row on each linked scheme page is taken, joined by page id, and
    // the complementary-neutral scheme is not limited by mood.
    return readRows(collection,
                    QStringLiteral("SELECT ") + schemeRowColumns(dbId)
                        + QStringLiteral(", R.ROW_INDEX, SM.\"ORDER\" AS PAGE_ORDER"
                                         " FROM ROW_TO_PAGE_SCHEME SM"
                                         " JOIN \"ROW\" R ON SM.SCHEME_PAGE_ID = R.PAGE_ID"
                                         " WHERE SM.COLLECTION_ID = %1 AND SM.ROW_ID = %2"
                                         " AND SM.SCHEME_ID = %3"
                                         " ORDER BY SM.\"ORDER\" ASC, R.ROW_INDEX ASC")
                              .arg(dbId)
                              .arg(base.id)
                              .arg(schemeId),
                    out);
}

StoreResult getSintaraSchemeRows(const QUuid &collection, int pageIndex, int rowIndex,
                                 std::vector<ColorEntry> &out)
{
    out.clear();
    ColorEntry base;
    const StoreResult found = baseRow(collection, pageIndex, rowIndex, base);
    if (found != ResultOk)
        return found;

    const qint64 dbId = collectionDbId(collection);
    // MY_ORDER ranks the two schemes: wide contrast with page order 0 sorts at -1, contrast with
    // page order 0 at 0, wide contrast with page order 1 at 1, any other map row at 100; a
    // contrast row of page order 1 thus gets 100 and falls after all three. Rows of equal rank
    // have no set order among themselves.
    return readRows(collection,
                    QStringLiteral("SELECT ") + schemeRowColumns(dbId)
                        + QStringLiteral(", M.ROW_ORDER AS ROW_INDEX,"
                                         " CASE WHEN M.SCHEME_ID = %4 AND M.PAGE_ORDER = 0 THEN -1"
                                         " WHEN M.SCHEME_ID = %3 AND M.PAGE_ORDER = 0 THEN 0"
                                         " WHEN M.SCHEME_ID = %4 AND M.PAGE_ORDER = 1 THEN 1"
                                         " ELSE 100 END AS MY_ORDER"
                                         " FROM ROW_SCHEME_MAP M"
                                         " JOIN \"ROW\" R ON M.SCHEME_ROW_ID = R.ID"
                                         " WHERE M.COLLECTION_ID = %1 AND M.ROW_ID = %2"
                                         " AND M.SCHEME_ID IN (%3, %4)"
                                         " ORDER BY MY_ORDER ASC")
                              .arg(dbId)
                              .arg(base.id)
                              .arg(int(ContrastScheme))
                              .arg(int(WideContrastScheme)),
                    out);
}

} // namespace DB
} // namespace Velmar
