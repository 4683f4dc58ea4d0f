/*
 * Finds pages of one collection by segment or page index under the mood and exterior filters, and
 * answers phrase search and completion words. Each navigation call opens the collection and asks
 * PageDirectory for its in-memory page list. SQL runs when no directory is usable, or when the
 * directory found a page but could not read it. The SQL texts leave two placeholders open, which
 * tryBothWays fills with an operator and a value, running the wrap-around pass second. Phrase and
 * completion queries take their columns from the global name search orders.
 */
#include "NavigationQueries.h"

#include "NameOrders.h"
#include "PageDirectory.h"
#include "StoreSql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace Velmar {
namespace DB {

namespace {

// AllMoods keeps pages whose MOOD is neither 5 nor 6; any other value keeps only pages of exactly
// that mood. A NULL MOOD fails both comparisons in SQL, so such pages never pass.
QString filterSql(int mood, bool exterior)
{
    QString sql = mood == AllMoods ? QStringLiteral(" AND P.MOOD != 5 AND P.MOOD != 6 ")
                                   : QStringLiteral(" AND P.MOOD = %1 ").arg(mood);
    if (exterior)
        sql += QStringLiteral(" AND P.EXTERIOR = 1 ");
    return sql;
}

// The WHERE on CMAP.COLLECTION_ID keeps only pages mapped to this collection's database id; the
// text ends in a space so the caller's AND clause can follow.
QString navigationHead(const QUuid &collection, const QString &selected)
{
    return QStringLiteral(" SELECT %1 FROM PAGE P LEFT JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID"
                          " WHERE CMAP.COLLECTION_ID = %2 ")
        .arg(selected)
        .arg(collectionDbId(collection));
}

// Runs the query with the first operator, then with the second; true with
// the query on its row when either found one.
bool tryBothWays(QSqlQuery &query, const QString &sql, const char *first, const char *second, int value)
{
    query.setForwardOnly(true);
    // sql still holds %1 for the operator and %2 for the value; the first arg fills the operator,
    // the second the number. A failed exec counts like an empty result and also leads to the
    // second pass.
    if (query.exec(sql.arg(QLatin1String(first)).arg(value)) && query.next())
        return true;
    // Drops the first pass's result; forward-only is set again so the second run reads forward
    // only too.
    query.clear();
    query.setForwardOnly(true);
    return query.exec(sql.arg(QLatin1String(second)).arg(value)) && query.next();
}

bool isColumn(qint64 value)
{
    return value >= 0 && value <= 9;
}

// The page just found, with its rows unless skipped, into out.
void takePage(const QUuid &collection, QSqlQuery &query, bool skipRows, ColorPage &out)
{
    ColorPage page(query.record());
    // The navigation statement is finished before the page's rows are read on the same connection,
    // so it holds no open result meanwhile.
    query.finish();
    if (!skipRows)
        StoreSql::readPageRows(collectionDatabase(collection), collectionDbId(collection), page);
    out = page;
}

} // namespace

// Run with >= and then <, ordered by segment and page index: with segments 2, 5 and 9 and 6 asked,
// the first page of 9 comes back; with 10 asked the first pass finds nothing and the second gives
// the first page of 2.
QString segmentNavigationSql(const QUuid &collection, const QString &selected, int mood, bool exterior)
{
    return navigationHead(collection, selected) + QStringLiteral("AND P.SEGMENT %1 %2 ")
        + filterSql(mood, exterior) + QStringLiteral(" ORDER BY P.SEGMENT ASC, P.PAGE_INDEX ASC LIMIT 1 ");
}

// Forward runs > then <, ascending; backward runs < then >, descending. Pages 3, 7 and 12: forward
// from 12 finds nothing above, then the lowest below, 3; backward from 3 ends on 12. The strict
// operators never return the starting page.
QString pageNavigationSql(const QUuid &collection, const QString &selected, bool backward, int mood,
                          bool exterior)
{
    return navigationHead(collection, selected) + QStringLiteral(" AND P.PAGE_INDEX %1 %2 ")
        + filterSql(mood, exterior)
        + (backward ? QStringLiteral(" ORDER BY P.PAGE_INDEX DESC LIMIT 1 ")
                    : QStringLiteral(" ORDER BY P.PAGE_INDEX ASC LIMIT 1 "));
}

StoreResult findSegment(const QUuid &collection, int segment, int mood, bool exterior, int &foundSegment)
{
    // foundSegment keeps the asked segment when the open fails or nothing is found.
    foundSegment = segment;
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    if (const PageDirectory *directory = PageDirectory::of(collection)) {
        const int found = directory->firstOfSegment(segment, mood, exterior);
        if (found < 0)
            return ResultNotFound;
        foundSegment = *directory->pages().at(found).segment;
        return ResultOk;
    }
    QSqlQuery query(collectionDatabase(collection));
    if (!tryBothWays(query, segmentNavigationSql(collection, QStringLiteral("SEGMENT"), mood, exterior),
                     ">=", "<", segment))
        return ResultNotFound;
    foundSegment = query.value(0).toInt();
    return ResultOk;
}

StoreResult findFirstPageIndexOfSegment(const QUuid &collection, int segment, int mood, bool exterior,
                                        int &pageIndex)
{
    pageIndex = -1;
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    if (const PageDirectory *directory = PageDirectory::of(collection)) {
        const int found = directory->firstOfSegment(segment, mood, exterior);
        if (found < 0)
            return ResultNotFound;
        pageIndex = directory->pages().at(found).pageIndex;
        return ResultOk;
    }
    QSqlQuery query(collectionDatabase(collection));
    if (!tryBothWays(query, segmentNavigationSql(collection, QStringLiteral("PAGE_INDEX"), mood, exterior),
                     ">=", "<", segment))
        return ResultNotFound;
    pageIndex = query.value(0).toInt();
    return ResultOk;
}

StoreResult getFirstPageOfSegment(const QUuid &collection, int segment, int mood, bool exterior,
                                  ColorPage &out)
{
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    if (PageDirectory *directory = PageDirectory::of(collection)) {
        const int found = directory->firstOfSegment(segment, mood, exterior);
        if (found < 0)
            return ResultNotFound;
        // A directory that found the page but could not read it falls through to SQL below; one
        // that found nothing answers NotFound without SQL.
        if (directory->readPage(found, false, out))
            return ResultOk;
    }
    QSqlQuery query(collectionDatabase(collection));
    if (!tryBothWays(query, segmentNavigationSql(collection, QStringLiteral("*"), mood, exterior),
                     ">=", "<", segment))
        return ResultNotFound;
    takePage(collection, query, false, out);
    return ResultOk;
}

StoreResult getAdjacentPage(const QUuid &collection, int pageIndex, Direction direction, int mood,
                            bool exterior, ColorPage &out)
{
    return getAdjacentPage(collection, pageIndex, direction, mood, exterior, false, out);
}

StoreResult getAdjacentPage(const QUuid &collection, int pageIndex, Direction direction, int mood,
                            bool exterior, bool skipRows, ColorPage &out)
{
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    if (PageDirectory *directory = PageDirectory::of(collection)) {
        const int found = directory->adjacent(pageIndex, direction, mood, exterior);
        if (found < 0)
            return ResultNotFound;
        if (directory->readPage(found, skipRows, out))
            return ResultOk;
    }
    const bool backward = direction == Backward;
    QSqlQuery query(collectionDatabase(collection));
    if (!tryBothWays(query, pageNavigationSql(collection, QStringLiteral("*"), backward, mood, exterior),
                     backward ? "<" : ">", backward ? ">" : "<", pageIndex))
        return ResultNotFound;
    takePage(collection, query, skipRows, out);
    return ResultOk;
}

StoreResult findAdjacentPageIndex(const QUuid &collection, int pageIndex, Direction direction, int mood,
                                  bool exterior, int &foundPageIndex)
{
    foundPageIndex = -1;
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    if (const PageDirectory *directory = PageDirectory::of(collection)) {
        const int found = directory->adjacent(pageIndex, direction, mood, exterior);
        if (found < 0)
            return ResultNotFound;
        foundPageIndex = directory->pages().at(found).pageIndex;
        return ResultOk;
    }
    const bool backward = direction == Backward;
    QSqlQuery query(collectionDatabase(collection));
    if (!tryBothWays(query, pageNavigationSql(collection, QStringLiteral("PAGE_INDEX"), backward, mood, exterior),
                     backward ? "<" : ">", backward ? ">" : "<", pageIndex))
        return ResultNotFound;
    foundPageIndex = query.value(0).toInt();
    return ResultOk;
}

StoreResult searchPhrase(const QUuid &collection, const QString &phrase, int &pageIndex, int &rowIndex,
                         int &segment, int &mood, bool &exterior)
{
    // Every output is reset first, so a failed open or a miss leaves pageIndex, rowIndex and
    // segment at -1, mood at 0 and exterior false.
    pageIndex = -1;
    rowIndex = -1;
    segment = -1;
    mood = 0;
    exterior = false;
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;

    QStringList pageColumns;
    for (qint64 column : qAsConst(pageNameSearchOrderList)) {
        if (isColumn(column))
            pageColumns << QStringLiteral("UPPER(P.NAME%1)").arg(column);
    }
    QStringList allColumns = pageColumns;
    for (qint64 column : qAsConst(rowNameSearchOrderList)) {
        if (isColumn(column))
            allColumns << QStringLiteral("UPPER(R.NAME%1)").arg(column);
    }
    allColumns << QStringLiteral("UPPER(R.CODE)");

    // Without searched page columns IS_PAGE is the constant 0, so every match is reported as a row
    // match.
    const QString isPage = pageColumns.isEmpty()
        ? QStringLiteral("0 AS IS_PAGE")
        : QStringLiteral("(:PHRASE IN (%1)) AS IS_PAGE").arg(pageColumns.join(QLatin1Char(',')));
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    // The prepare result is not checked; a statement that cannot be prepared shows up as a failed
    // exec and ResultQueryFailed.
    query.prepare(QStringLiteral("SELECT P.SEGMENT AS PAGE_SEGMENT, P.PAGE_INDEX, R.ROW_INDEX,"
                                 " P.MOOD AS PAGE_MOOD, P.EXTERIOR AS PAGE_EXTERIOR, %1")
                      .arg(isPage)
                  + StoreSql::collectionRows(collectionDbId(collection))
                  + QStringLiteral("AND :PHRASE IN (%1) LIMIT 1").arg(allColumns.join(QLatin1Char(','))));
    // The phrase is upper-cased once here and compared with UPPER() of each column as a whole
    // value, not as a substring.
    query.bindValue(QStringLiteral(":PHRASE"), phrase.toUpper());
    if (!query.exec())
        return ResultQueryFailed;
    if (!query.next())
        return ResultNotFound;

    const QSqlRecord record = query.record();
    pageIndex = record.value(QStringLiteral("PAGE_INDEX")).toInt();
    segment = record.value(QStringLiteral("PAGE_SEGMENT")).toInt();
    const int pageMood = record.value(QStringLiteral("PAGE_MOOD")).toInt();
    // Mood values outside 1..6 are reported as 0.
    mood = pageMood >= 1 && pageMood <= 6 ? pageMood : 0;
    exterior = record.value(QStringLiteral("PAGE_EXTERIOR")).toInt() != 0;
    // When a page name matched, rowIndex stays -1 even if the row found also matches; a match only
    // on a row name or code gives its ROW_INDEX.
    if (record.value(QStringLiteral("IS_PAGE")).toInt() == 0)
        rowIndex = record.value(QStringLiteral("ROW_INDEX")).toInt();
    return ResultOk;
}

namespace {

// True when the text holds more than spaces, as SQLite's TRIM sees it.
bool hasNonSpace(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return true;
    }
    return false;
}

// Appends the query's non-empty values of its first `columns` columns that
// are not in seen yet; false when the query fails.
bool collectWords(QSqlQuery &query, const QString &sql, int columns, QSet<QString> &seen, QStringList &out)
{
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return false;
    while (query.next()) {
        for (int column = 0; column < columns; ++column) {
            // NULLs, values of spaces only and values already in seen are skipped; seen is shared
            // by both calls, so a word found among page names is not added again from rows.
            const QVariant value = query.value(column);
            if (value.isNull())
                continue;
            const QString word = value.toString();
            if (!hasNonSpace(word) || seen.contains(word))
                continue;
            seen.insert(word);
            out.append(word);
        }
    }
    return true;
}

} // namespace

StoreResult buildCompletionWords(const QUuid &collection, QStringList &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;

    // One read of the pages and one of the rows, every searched column at
    // once; duplicates (compared exactly, as SQL's DISTINCT does) are
    // dropped here rather than by a union of one query per column.
    const qint64 dbId = collectionDbId(collection);
    // Column lists follow the global search orders with numbers outside 0..9 left out; the row
    // list always ends with R.CODE, so the row query always runs.
    QStringList pageColumns;
    for (qint64 column : qAsConst(pageNameSearchOrderList)) {
        if (isColumn(column))
            pageColumns << QStringLiteral("P.NAME%1").arg(column);
    }
    QStringList rowColumns;
    for (qint64 column : qAsConst(rowNameSearchOrderList)) {
        if (isColumn(column))
            rowColumns << QStringLiteral("R.NAME%1").arg(column);
    }
    rowColumns << QStringLiteral("R.CODE");

    QSet<QString> seen;
    QSqlQuery query(collectionDatabase(collection));
    bool ok = true;
    // With no page columns the page query is skipped and ok stays true; if the page query fails,
    // && keeps the row query from running.
    if (!pageColumns.isEmpty()) {
        ok = collectWords(query,
                          QStringLiteral("SELECT ") + pageColumns.join(QLatin1Char(','))
                              + StoreSql::collectionPages(dbId),
                          pageColumns.size(), seen, out);
    }
    ok = ok
        && collectWords(query,
                        QStringLiteral("SELECT ") + rowColumns.join(QLatin1Char(',')) + StoreSql::collectionRows(dbId),
                        rowColumns.size(), seen, out);
    // Any failure empties out, so callers never receive a partial list.
    if (!ok) {
        out.clear();
        return ResultQueryFailed;
    }

    // Case-insensitive order by case-folded keys, folded once per word
    // rather than at every comparison.
    QVector<QPair<QString, QString>> keyed;
    keyed.reserve(out.size());
    for (const QString &word : std::as_const(out))
        keyed.append({word.toCaseFolded(), word});
    // std::sort is not stable: words with equal folded keys, such as Red and RED, come out in no
    // fixed order. beige, Azure, apple fold to beige, azure, apple and end as apple, Azure, beige.
    std::sort(keyed.begin(), keyed.end(),
              [](const QPair<QString, QString> &left, const QPair<QString, QString> &right) {
                  return left.first < right.first;
              });
    for (int i = 0; i < keyed.size(); ++i)
        out[i] = keyed.at(i).second;
    // A collection with no words at all is reported as ResultQueryFailed, not as an empty success.
    return out.isEmpty() ? ResultQueryFailed : ResultOk;
}

StoreResult getCompletionWords(const QUuid &collection, QStringList &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;

    // The words of a collection file do not change while the process runs;
    // every picker opened on the collection asks for them again. One entry
    // per collection: an updated file or other name orders replace it.
    struct Kept
    {
        FileVersion version;
        QVector<qint64> pageOrder;
        QVector<qint64> rowOrder;
        QStringList words;
    };
    // Function-static, so entries live for the whole process and are shared by every caller, keyed
    // by collection uuid.
    static QHash<QUuid, Kept> cache;
    const FileVersion version = fileVersionOf(collection);
    const auto cached = cache.constFind(collection);
    // A kept list is reused only while the file version and both search order lists equal those at
    // build time; display orders do not change the words and are not compared.
    if (cached != cache.constEnd() && cached->version == version && cached->pageOrder == pageNameSearchOrderList
        && cached->rowOrder == rowNameSearchOrderList) {
        out = cached->words;
        return ResultOk;
    }

    // A failed build drops the entry, so the next call reads the file again instead of serving
    // older words.
    const StoreResult built = buildCompletionWords(collection, out);
    if (built == ResultOk)
        cache.insert(collection, Kept {version, pageNameSearchOrderList, rowNameSearchOrderList, out});
    else
        cache.remove(collection);
    return built;
}

} // namespace DB
} // namespace Velmar
