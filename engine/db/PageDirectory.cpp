/*
 * Keeps, per collection uuid, an in-memory list of the collection's pages sorted by page index, so
 * navigation can be answered without SQL, plus a small most-recent-first store of pages already
 * read. of() reuses an entry while its file path, database id, connection name and SQLite
 * data_version stay the same, and builds a new one otherwise. It answers null when disabled, when
 * the connection is not open, or when loading rejected the pages. Statements are prepared lazily
 * by run() on the named connection.
 */
#include "PageDirectory.h"

#include "CollectionRegistry.h"
#include "StoreSql.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace Velmar {
namespace DB {

namespace {

QHash<QUuid, std::shared_ptr<PageDirectory>> &directories()
{
    static QHash<QUuid, std::shared_ptr<PageDirectory>> all;
    return all;
}

// Counts every build in any collection; each build's revision is the count after it, so revisions
// start at 1 and 0 can mean none.
int builds = 0;
// Enough for the three cards, the current page's schemes and a roll's worth
// of neighbours.
const int keptPages = 24;
bool enabledFlag = true;

// An integer column that fits an int; NULL only where allowed.
bool readInt(const QVariant &value, const QVariant &type, bool nullAllowed, std::optional<int> &out)
{
    // The type comes from SQLite's typeof(): 'null' is accepted only where nullAllowed, and real,
    // text or blob values reject the whole load. 3000000000 is an integer but overflows int and is
    // rejected too.
    const QString kind = type.toString();
    if (kind == QLatin1String("null")) {
        out.reset();
        return nullAllowed;
    }
    if (kind != QLatin1String("integer"))
        return false;
    const qint64 number = value.toLongLong();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    out = int(number);
    return true;
}

} // namespace

PageDirectory::~PageDirectory() = default;

PageDirectory *PageDirectory::of(const QUuid &collection)
{
    if (!enabledFlag)
        return nullptr;
    const auto info = collectionRegistry.constFind(collection);
    if (info == collectionRegistry.constEnd())
        return nullptr;
    const QString connection = connectionName(info->databasePath);
    if (!QSqlDatabase::contains(connection))
        return nullptr;

    std::shared_ptr<PageDirectory> &slot = directories()[collection];
    qint64 version = -1;
    // The conditions short-circuit, so the version is read only on an existing, matching entry.
    // readVersion also fails whenever run() had to prepare again, which forces a rebuild.
    // data_version changes when another connection commits to the file.
    if (!slot || slot->m_databasePath != info->databasePath || slot->m_dbId != info->dbId
        || slot->m_connection != connection || !slot->readVersion(version) || version != slot->m_version) {
        // A new object, so kept pages and prepared statements start empty; load appends to m_pages
        // and relies on that.
        slot.reset(new PageDirectory);
        slot->m_databasePath = info->databasePath;
        slot->m_dbId = info->dbId;
        slot->m_connection = connection;
        slot->m_revision = ++builds;
        slot->m_usable = slot->load(collection);
    }
    // When load rejects the pages after reading the version, the entry stays in its slot and of()
    // keeps answering null without loading again until the registry data or data_version changes.
    return slot->m_usable ? slot.get() : nullptr;
}

void PageDirectory::clearAll()
{
    directories().clear();
}

void PageDirectory::setEnabled(bool enabled)
{
    enabledFlag = enabled;
}

int PageDirectory::buildCount()
{
    return builds;
}

int PageDirectory::revisionOf(const QUuid &collection)
{
    // Opens first so the named connection exists; 0 when the open fails or no usable directory
    // exists.
    if (openCollection(collection) != ResultOk)
        return 0;
    const PageDirectory *directory = of(collection);
    return directory ? directory->revision() : 0;
}

bool PageDirectory::readVersion(qint64 &version)
{
    if (run(m_versionStatement) != Run::Ran)
        return false;
    QSqlQuery &query = *m_versionStatement.query;
    const bool read = query.next();
    version = read ? query.value(0).toLongLong() : -1;
    query.finish();
    return read;
}

bool PageDirectory::load(const QUuid &collection)
{
    // Read first, so that a change while the pages are read shows next time.
    m_versionStatement.sql = QStringLiteral("PRAGMA data_version");
    if (run(m_versionStatement) == Run::Failed || !m_versionStatement.query->next())
        return false;
    m_version = m_versionStatement.query->value(0).toLongLong();
    m_versionStatement.query->finish();

    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT P.ID, P.PAGE_INDEX, P.SEGMENT, P.MOOD, P.EXTERIOR,"
                                   " typeof(P.ID), typeof(P.PAGE_INDEX), typeof(P.SEGMENT),"
                                   " typeof(P.MOOD), typeof(P.EXTERIOR)")
                    + StoreSql::collectionPages(m_dbId)))
        return false;
    while (query.next()) {
        Page page;
        // P.ID must be stored as an integer; any other storage type rejects the whole directory.
        if (query.value(5).toString() != QLatin1String("integer"))
            return false;
        page.id = query.value(0).toLongLong();
        std::optional<int> pageIndex;
        // PAGE_INDEX must be a non-NULL int; segment, mood and exterior may be NULL.
        if (!readInt(query.value(1), query.value(6), false, pageIndex)
            || !readInt(query.value(2), query.value(7), true, page.segment)
            || !readInt(query.value(3), query.value(8), true, page.mood)
            || !readInt(query.value(4), query.value(9), true, page.exterior))
            return false;
        page.pageIndex = *pageIndex;
        m_pages.append(page);
    }
    query.finish();

    std::sort(m_pages.begin(), m_pages.end(),
              [](const Page &left, const Page &right) { return left.pageIndex < right.pageIndex; });
    // Ties would leave the order to the database; a page mapped twice would
    // come back twice.
    QVector<qint64> ids;
    ids.reserve(m_pages.size());
    for (int i = 0; i < m_pages.size(); ++i) {
        if (i > 0 && m_pages.at(i - 1).pageIndex == m_pages.at(i).pageIndex)
            return false;
        ids.append(m_pages.at(i).id);
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.cbegin(), ids.cend()) != ids.cend())
        return false;

    // Only pages with a segment enter m_segmentOrder, which holds positions into m_pages. Pages
    // (index, segment) (1,4), (2,2), (3,NULL), (4,2) give positions 1, 3, 0.
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).segment)
            m_segmentOrder.append(i);
    }
    // Page indices ascend already, so a stable sort by segment gives the
    // order of segment, then page index.
    std::stable_sort(m_segmentOrder.begin(), m_segmentOrder.end(), [this](int left, int right) {
        return *m_pages.at(left).segment < *m_pages.at(right).segment;
    });

    // Both statements are only texts here; run() prepares them on first use. The row statement
    // adds the collection's database id as a constant COLLECTION_ID column.
    m_pageStatement.sql = QStringLiteral("SELECT *") + StoreSql::collectionPages(m_dbId)
        + QStringLiteral("AND P.ID = ?");
    m_rowStatement.sql = QStringLiteral("SELECT R.*, %1 AS COLLECTION_ID FROM \"ROW\" R WHERE R.PAGE_ID = ?")
                             .arg(m_dbId);
    return true;
}

bool PageDirectory::passes(const Page &page, int mood, bool exterior)
{
    // As SQL compares: a NULL mood or exterior flag passes no test.
    if (!page.mood)
        return false;
    if (mood == AllMoods ? (*page.mood == OffWhite || *page.mood == Neutral) : *page.mood != mood)
        return false;
    return !exterior || (page.exterior && *page.exterior == 1);
}

int PageDirectory::indexOf(int pageIndex) const
{
    // Binary search; relies on m_pages being sorted with unique page indices, which load enforces.
    const auto found = std::lower_bound(m_pages.cbegin(), m_pages.cend(), pageIndex,
                                        [](const Page &page, int index) { return page.pageIndex < index; });
    return found != m_pages.cend() && found->pageIndex == pageIndex ? int(found - m_pages.cbegin()) : -1;
}

int PageDirectory::adjacent(int pageIndex, Direction direction, int mood, bool exterior) const
{
    const int count = m_pages.size();
    // Returns positions, not page indices. Pages 3, 7, 12: backward from 3 finds nothing below,
    // then the wrap loop, scanning down while above 3, returns 12; it stops before the starting
    // page, so that page is never returned.
    if (direction == Backward) {
        for (int i = count - 1; i >= 0; --i) {
            if (m_pages.at(i).pageIndex < pageIndex && passes(m_pages.at(i), mood, exterior))
                return i;
        }
        // Wraps to the highest.
        for (int i = count - 1; i >= 0 && m_pages.at(i).pageIndex > pageIndex; --i) {
            if (passes(m_pages.at(i), mood, exterior))
                return i;
        }
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (m_pages.at(i).pageIndex > pageIndex && passes(m_pages.at(i), mood, exterior))
            return i;
    }
    // Wraps to the lowest.
    for (int i = 0; i < count && m_pages.at(i).pageIndex < pageIndex; ++i) {
        if (passes(m_pages.at(i), mood, exterior))
            return i;
    }
    return -1;
}

int PageDirectory::firstOfSegment(int segment, int mood, bool exterior) const
{
    // Positions come in segment, then page index order, so the first passing page at or above
    // segment is the lowest such; wrapped keeps the first passing page overall for when none is at
    // or above.
    int wrapped = -1;
    for (int position : m_segmentOrder) {
        const Page &page = m_pages.at(position);
        if (!passes(page, mood, exterior))
            continue;
        if (*page.segment >= segment)
            return position;
        if (wrapped < 0)
            wrapped = position;
    }
    return wrapped;
}

PageDirectory::Run PageDirectory::run(Statement &statement, std::optional<qint64> id)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection);
    bool preparedAgain = false;
    // Attempt 0 prepares only when no query exists; a failed exec is retried once on a freshly
    // prepared query. A prepare failure ends at once and drops the query, so the next call
    // prepares again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!statement.query || attempt > 0) {
            preparedAgain = statement.query.has_value();
            // The layout describes the old statement's columns and is rebuilt from the record
            // after the next exec.
            statement.layout.reset();
            statement.query.emplace(db);
            statement.query->setForwardOnly(true);
            if (!statement.query->prepare(statement.sql)) {
                statement.query.reset();
                return Run::Failed;
            }
        }
        if (id)
            statement.query->bindValue(0, *id);
        if (statement.query->exec()) {
            if (!statement.layout)
                statement.layout = std::make_unique<Record::Layout>(statement.query->record());
            return preparedAgain ? Run::RanAfterPreparingAgain : Run::Ran;
        }
    }
    return Run::Failed;
}

bool PageDirectory::readPage(int position, bool skipRows, ColorPage &out)
{
    // m_kept is most recent first. An entry kept without rows answers only skipRows requests; one
    // kept with rows answers both, its rows cleared on the copy.
    for (int i = 0; i < m_kept.size(); ++i) {
        if (m_kept.at(i).position != position || (!skipRows && !m_kept.at(i).withRows))
            continue;
        m_kept.move(i, 0);
        out = m_kept.first().page;
        if (skipRows)
            out.rows.clear();
        return true;
    }
    // The position is checked before m_pages is indexed; false sends the caller to its SQL path.
    if (position < 0 || position >= m_pages.size() || run(m_pageStatement, m_pages.at(position).id) == Run::Failed)
        return false;
    QSqlQuery &pageQuery = *m_pageStatement.query;
    if (!pageQuery.next()) {
        pageQuery.finish();
        return false;
    }
    ColorPage page(Record::Source(pageQuery, *m_pageStatement.layout));
    pageQuery.finish();
    if (!skipRows) {
        // A page whose rows could not all be read (a busy file, say) is
        // handed out with what was read, as the SQL path does, but not kept:
        // the next look-up reads them again.
        bool rowsRead = false;
        if (run(m_rowStatement, page.id) != Run::Failed) {
            QSqlQuery &rowQuery = *m_rowStatement.query;
            StoreSql::takeRows(rowQuery, *m_rowStatement.layout, page);
            rowsRead = !rowQuery.lastError().isValid();
            rowQuery.finish();
        }
        if (!rowsRead) {
            out = page;
            return true;
        }
    }
    // Kept in front; a position can be kept twice, once without and once with rows, the newer
    // first. The oldest entry goes once there are more than keptPages.
    KeptPage kept;
    kept.position = position;
    kept.withRows = !skipRows;
    kept.page = page;
    m_kept.prepend(kept);
    if (m_kept.size() > keptPages)
        m_kept.removeLast();
    out = page;
    return true;
}

} // namespace DB
} // namespace Velmar
