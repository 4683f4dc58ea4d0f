// The store's hot queries against the same SQL run through the sqlite3 C
// API, on a 20,000-row collection made with the collection-file builder.
// The raw side builds the same result objects, so the ratio shows what the
// store's own layer costs.

#include "CollectionFileBuilder.h"
#include "db/CollectionRegistry.h"
#include "db/ColorPage.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "db/StoreSql.h"
#include "Engine.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using Velmar::DB::ColorEntry;
using Velmar::DB::ColorPage;
using Velmar::Fixtures::CollectionFileBuilder;

namespace {

// Eight rows on each page. Together with pageCount this gives the 20,000 rows that phraseFor
// spreads its phrases over.
constexpr int rowsPerPage = 8;
constexpr int pageCount = 2500; // 20,000 rows
// The collection's row id in the file. searchSql writes the same value, 1, straight into its WHERE
// clause, so the two must change together.
constexpr qint64 dbId = 1;
// A fixed identifier, so that the store calls and the fixture's file refer to the same collection.
const QUuid collectionUuid(QStringLiteral("{0b8f2e55-6a1d-4c3e-9f7a-3d2c1b0a9e81}"));

// Builds the collection file once, points the store at it and opens a second, read-only sqlite3
// connection for the raw side.
struct Fixture
{
    QTemporaryDir dir;
    QString filePath;
    sqlite3 *raw = nullptr;

    Fixture()
    {
        // The file goes under Contents/Resources of the temporary folder, which becomes the
        // store's databaseFolder below.
        QDir(dir.path()).mkpath(QStringLiteral("Contents/Resources"));
        filePath = dir.path() + QStringLiteral("/Contents/Resources/large.db");
        CollectionFileBuilder file(filePath);
        file.addCollection(dbId, collectionUuid, QStringLiteral("Large"), 1, QStringLiteral("LRG"));
        file.enableCollection(dbId);
        // Pages are searched by their first name, and rows by their first two names. The raw
        // searchSql tests the same columns: P.NAME0, R.NAME0 and R.NAME1.
        file.addSettingList(dbId, QStringLiteral("page.name.search.order"), {0});
        file.addSettingList(dbId, QStringLiteral("row.name.search.order"), {0, 1});
        for (int p = 1; p <= pageCount; ++p) {
            CollectionFileBuilder::Page page;
            page.pageIndex = p;
            // Segments cycle from 1 to 24 and moods from 1 to 6, and every third page is exterior.
            // For example, page 7 gets segment 7, mood 1 and exterior false.
            page.segment = (p - 1) % 24 + 1;
            page.mood = (p - 1) % 6 + 1;
            page.exterior = p % 3 == 0;
            page.names = {QStringLiteral("Card %1").arg(p)};
            const qint64 pageId = file.addPage(dbId, page);
            for (int r = 1; r <= rowsPerPage; ++r) {
                CollectionFileBuilder::Row row;
                row.pageId = pageId;
                row.rowIndex = r;
                row.segment = page.segment;
                // The page number is zero-padded to four digits. Page 17, row 3 gives "L0017-3".
                row.code = QStringLiteral("L%1-%2").arg(p, 4, 10, QLatin1Char('0')).arg(r);
                row.red = (p * 7 + r) % 256;
                row.green = (p * 3) % 256;
                row.blue = (r * 31) % 256;
                row.L = 50.0 + r;
                row.a = p % 60 - 30.0;
                row.b = r - 4.0;
                // Each row has two names, so "Tone 17.3" names row 3 of page 17. phraseFor builds
                // lower-case forms of these names.
                row.names = {QStringLiteral("Tone %1.%2").arg(p).arg(r), QStringLiteral("Alt %1.%2").arg(p).arg(r)};
                row.extras = {QStringLiteral("extra %1").arg(r)};
                file.addRow(row);
            }
        }
        // A fixture that cannot be written stops the whole program, because no benchmark would
        // mean anything without it.
        if (!file.finish()) {
            std::fprintf(stderr, "fixture: %s\n", qPrintable(file.lastError()));
            std::exit(1);
        }
        Velmar::databaseFolder = dir.path();
        // The collections are enumerated before the name orders of this collection are loaded.
        Velmar::DB::ensureCollectionsEnumerated();
        Velmar::DB::loadNameOrders(collectionUuid);
        sqlite3_open_v2(QFile::encodeName(filePath).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Fixture() { sqlite3_close(raw); }
};

// The fixture is built on the first call and shared by both sides until the program ends.
Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// Column positions of a raw statement, worked out once per statement as
// the store does per query.
struct RawColumns
{
    // Every position starts at -1, which means "not in this statement". text() and integer() then
    // return an empty string or their fallback.
    int id = -1, collectionId = -1, pageId = -1, code = -1, segment = -1, rowIndex = -1, pageOrder = -1,
        red = -1, green = -1, blue = -1, L = -1, a = -1, b = -1, isMto = -1, neutral = -1, white = -1,
        mood = -1, schemePos = -1, nschemePos = -1, pageIndex = -1, exterior = -1;
    // Slots for the numbered columns NAME0 to NAME9 and EXTRA0 to EXTRA9.
    int names[10];
    int extras[10];

    explicit RawColumns(sqlite3_stmt *stmt)
    {
        std::fill(std::begin(names), std::end(names), -1);
        std::fill(std::begin(extras), std::end(extras), -1);
        const struct { const char *name; int *slot; } fixed[] = {
            {"ID", &id}, {"COLLECTION_ID", &collectionId}, {"PAGE_ID", &pageId}, {"CODE", &code},
            {"SEGMENT", &segment}, {"ROW_INDEX", &rowIndex}, {"PAGE_ORDER", &pageOrder}, {"RED", &red},
            {"GREEN", &green}, {"BLUE", &blue}, {"L", &L}, {"A", &a}, {"B", &b}, {"IS_MTO", &isMto},
            {"NEUTRAL", &neutral}, {"WHITE", &white}, {"MOOD", &mood}, {"SCHEME_POS", &schemePos},
            {"NSCHEME_POS", &nschemePos}, {"PAGE_INDEX", &pageIndex}, {"EXTERIOR", &exterior}};
        // Names are matched without regard to case, and the first column with a given name wins.
        // The longest name built, "EXTRA9", fits in the eight-byte buffer.
        for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
            const char *name = sqlite3_column_name(stmt, i);
            for (const auto &column : fixed) {
                if (*column.slot < 0 && strcasecmp(name, column.name) == 0)
                    *column.slot = i;
            }
            for (int k = 0; k < 10; ++k) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "NAME%d", k);
                if (names[k] < 0 && strcasecmp(name, buffer) == 0)
                    names[k] = i;
                std::snprintf(buffer, sizeof buffer, "EXTRA%d", k);
                if (extras[k] < 0 && strcasecmp(name, buffer) == 0)
                    extras[k] = i;
            }
        }
    }
};

// Returns an empty QString for a column the statement lacks. It uses the byte count, so the text
// needs no terminating NUL.
QString text(sqlite3_stmt *stmt, int column)
{
    if (column < 0)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

int integer(sqlite3_stmt *stmt, int column, int fallback)
{
    return column < 0 ? fallback : sqlite3_column_int(stmt, column);
}

// The raw counterpart of a store row, filled column by column in readRawRows.
struct RawRow
{
    qint64 id, collectionId, pageId;
    int rowIndex, pageOrder, segment, red, green, blue, mood, schemePos, nschemePos;
    double L, a, b;
    bool isMto, neutral, white;
    QString code;
    QStringList names, extras;
};

struct RawPage
{
    qint64 id = -1;
    int pageIndex = -1, segment = -1, mood = 0;
    bool exterior = false;
    QStringList names, extras;
    QVector<RawRow> rows;
};

sqlite3_stmt *prepare(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_prepare_v2(fixture().raw, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    return stmt;
}

// Steps the statement until it runs out of rows. Every row gets exactly ten names and ten extras,
// with empty strings for missing columns. A mood outside 1 to 6 becomes 0. The rows are then
// sorted by rowIndex, because the rows statement has no ORDER BY.
void readRawRows(sqlite3_stmt *stmt, const RawColumns &c, RawPage &page)
{
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        RawRow row;
        row.id = sqlite3_column_int64(stmt, c.id);
        row.collectionId = sqlite3_column_int64(stmt, c.collectionId);
        row.pageId = sqlite3_column_int64(stmt, c.pageId);
        row.code = text(stmt, c.code);
        for (int k = 0; k < 10; ++k) {
            row.names << text(stmt, c.names[k]);
            row.extras << text(stmt, c.extras[k]);
        }
        row.segment = integer(stmt, c.segment, -1);
        row.rowIndex = integer(stmt, c.rowIndex, -1);
        row.pageOrder = integer(stmt, c.pageOrder, -1);
        row.red = integer(stmt, c.red, -1);
        row.green = integer(stmt, c.green, -1);
        row.blue = integer(stmt, c.blue, -1);
        row.L = sqlite3_column_double(stmt, c.L);
        row.a = sqlite3_column_double(stmt, c.a);
        row.b = sqlite3_column_double(stmt, c.b);
        row.isMto = integer(stmt, c.isMto, 0) != 0;
        row.neutral = integer(stmt, c.neutral, 0) != 0;
        row.white = integer(stmt, c.white, 0) != 0;
        const int mood = integer(stmt, c.mood, 0);
        row.mood = mood >= 1 && mood <= 6 ? mood : 0;
        row.schemePos = integer(stmt, c.schemePos, -1);
        row.nschemePos = integer(stmt, c.nschemePos, -1);
        page.rows.append(row);
    }
    std::sort(page.rows.begin(), page.rows.end(),
              [](const RawRow &l, const RawRow &r) { return l.rowIndex < r.rowIndex; });
}

// The raw side does what the store does now: page ids from a directory made
// once, then the page and its rows read by id on statements kept prepared.
struct RawDirectory
{
    // Pages with mood 5 or 6 are left out. In the fixture, moods cycle from 1 to 6, so 1,668 of
    // the 2,500 pages are rollable: 1, 2, 3, 4, 7, 8 and so on.
    QVector<int> rollable;       // ascending: the pages a roll over all moods visits
    QHash<int, qint64> idByIndex;
    sqlite3_stmt *pageById = nullptr;
    sqlite3_stmt *rowsByPage = nullptr;
    // Column positions, found once per statement as the store does.
    std::unique_ptr<RawColumns> pageColumns;
    std::unique_ptr<RawColumns> rowColumns;
};

RawDirectory &rawDirectory()
{
    // Built once, on the first use. After that the page and rows statements stay prepared and are
    // only reset and rebound.
    static RawDirectory directory = [] {
        RawDirectory made;
        sqlite3_stmt *stmt = prepare(QStringLiteral("SELECT P.ID, P.PAGE_INDEX, P.MOOD")
                                     + Velmar::DB::StoreSql::collectionPages(dbId)
                                     + QStringLiteral("ORDER BY P.PAGE_INDEX"));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int index = sqlite3_column_int(stmt, 1);
            const int mood = sqlite3_column_int(stmt, 2);
            // Only pages that are not mood 5 or 6 join the roll, but every page goes into
            // idByIndex, so lookups by index still reach them.
            if (mood != 5 && mood != 6)
                made.rollable.append(index);
            made.idByIndex.insert(index, sqlite3_column_int64(stmt, 0));
        }
        sqlite3_finalize(stmt);
        made.pageById = prepare(QStringLiteral("SELECT * FROM PAGE WHERE ID = ?"));
        made.pageColumns = std::make_unique<RawColumns>(made.pageById);
        // COLLECTION_ID is added as a constant column, so that RawColumns finds it and each RawRow
        // carries the collection id.
        made.rowsByPage = prepare(QStringLiteral("SELECT R.*, %1 AS COLLECTION_ID FROM \"ROW\" R WHERE R.PAGE_ID = ?")
                                      .arg(dbId));
        made.rowColumns = std::make_unique<RawColumns>(made.rowsByPage);
        return made;
    }();
    return directory;
}

// Reads one page and then its rows on the two kept statements. out is assigned only when the page
// exists, so a failed lookup leaves it unchanged.
bool rawPageById(qint64 id, RawPage &out)
{
    RawDirectory &directory = rawDirectory();
    sqlite3_stmt *stmt = directory.pageById;
    // A reset clears the previous step before the new id is bound.
    sqlite3_reset(stmt);
    sqlite3_bind_int64(stmt, 1, id);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return false;
    const RawColumns &c = *directory.pageColumns;
    RawPage page;
    page.id = sqlite3_column_int64(stmt, c.id);
    page.pageIndex = integer(stmt, c.pageIndex, -1);
    page.segment = integer(stmt, c.segment, -1);
    for (int k = 0; k < 10; ++k) {
        page.names << text(stmt, c.names[k]);
        page.extras << text(stmt, c.extras[k]);
    }
    page.exterior = integer(stmt, c.exterior, 0) != 0;
    const int mood = integer(stmt, c.mood, 0);
    page.mood = mood >= 1 && mood <= 6 ? mood : 0;
    // The page statement is reset before the rows statement runs, so it is not left mid-step.
    sqlite3_reset(stmt);

    sqlite3_stmt *rows = directory.rowsByPage;
    sqlite3_reset(rows);
    sqlite3_bind_int64(rows, 1, page.id);
    readRawRows(rows, *directory.rowColumns, page);
    sqlite3_reset(rows);
    out = page;
    return true;
}

// Returns false for an index that the directory does not know.
bool rawPageByIndex(int pageIndex, RawPage &out)
{
    const RawDirectory &directory = rawDirectory();
    const auto found = directory.idByIndex.constFind(pageIndex);
    return found != directory.idByIndex.constEnd() && rawPageById(found.value(), out);
}

// Forward roll with its wrap-around, as the store does it.
bool rawAdjacentPage(int pageIndex, RawPage &out)
{
    const QVector<int> &indexes = rawDirectory().rollable;
    if (indexes.isEmpty())
        return false;
    // The first rollable index above pageIndex. Past the last one, the roll wraps to the first:
    // 2500 leads to 1, and 4 leads to 7.
    const auto next = std::upper_bound(indexes.cbegin(), indexes.cend(), pageIndex);
    return rawPageByIndex(next == indexes.cend() ? indexes.first() : *next, out);
}

const char *const searchSql =
    "SELECT P.SEGMENT AS PAGE_SEGMENT, P.PAGE_INDEX, R.ROW_INDEX, P.MOOD AS PAGE_MOOD,"
    " P.EXTERIOR AS PAGE_EXTERIOR, (:PHRASE IN (UPPER(P.NAME0))) AS IS_PAGE"
    " FROM \"ROW\" R JOIN PAGE P ON R.PAGE_ID = P.ID JOIN COLLECTION_PAGE_MAP CMAP ON P.ID = CMAP.PAGE_ID"
    " WHERE CMAP.COLLECTION_ID = 1 AND :PHRASE IN (UPPER(P.NAME0),UPPER(R.NAME0),UPPER(R.NAME1),UPPER(R.CODE))"
    " LIMIT 1";

// Prepares and finalizes the statement on each call. The phrase is upper-cased to meet the UPPER()
// columns, so "tone 990.8" finds the row named "Tone 990.8".
bool rawSearch(const QString &phrase, int &pageIndex, int &rowIndex)
{
    sqlite3_stmt *stmt = prepare(QString::fromLatin1(searchSql));
    const QByteArray upper = phrase.toUpper().toUtf8();
    // SQLite gives both occurrences of :PHRASE one index, so a single bind covers both.
    // SQLITE_TRANSIENT makes SQLite copy the bytes of the local array.
    sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":PHRASE"), upper.constData(), int(upper.size()),
                      SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found) {
        pageIndex = sqlite3_column_int(stmt, 1);
        // Column 5 is IS_PAGE. When the page's own name matched, the result has no row, and
        // rowIndex is -1.
        rowIndex = sqlite3_column_int(stmt, 5) == 0 ? sqlite3_column_int(stmt, 2) : -1;
    }
    sqlite3_finalize(stmt);
    return found;
}

// Collects the names of pages and rows and the row codes. UNION removes duplicates, and NULL or
// blank entries are dropped. The words are then sorted without regard to case.
QStringList rawCompletionWords()
{
    const QString rows = Velmar::DB::StoreSql::collectionRows(dbId);
    const QString sql = QStringLiteral("SELECT DISTINCT ENTRY FROM (SELECT DISTINCT P.NAME0 AS ENTRY%1 UNION"
                                       " SELECT DISTINCT R.NAME0 AS ENTRY%2 UNION SELECT DISTINCT R.NAME1 AS ENTRY%2"
                                       " UNION SELECT DISTINCT R.CODE AS ENTRY%2) WHERE ENTRY IS NOT NULL"
                                       " AND LENGTH(TRIM(ENTRY)) > 0")
                            .arg(Velmar::DB::StoreSql::collectionPages(dbId), rows);
    sqlite3_stmt *stmt = prepare(sql);
    QStringList words;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        words << text(stmt, 0);
    sqlite3_finalize(stmt);
    std::sort(words.begin(), words.end(),
              [](const QString &l, const QString &r) { return l.compare(r, Qt::CaseInsensitive) < 0; });
    return words;
}

// Walks the page indexes 1, 2, …, 2500 and then wraps back to 1. The state parameter is not used.
int pageIndexFor(benchmark::State &state, int &counter)
{
    Q_UNUSED(state);
    counter = counter % pageCount + 1;
    return counter;
}

// Steps through all 20,000 rows in a scattered order. Starting from 1, the counter becomes 7919 %
// 20000 + 1 = 7920, which gives page 990, row 8, so the phrase is "tone 990.8".
QString phraseFor(int &counter)
{
    counter = (counter * 7919) % (pageCount * rowsPerPage) + 1;
    const int page = (counter - 1) / rowsPerPage + 1;
    const int row = (counter - 1) % rowsPerPage + 1;
    return QStringLiteral("tone %1.%2").arg(page).arg(row);
}

// A new ColorPage is made on each iteration, so that the store and the raw side both build a
// complete result.
void BM_GetPageByIndex_Store(benchmark::State &state)
{
    int counter = 0;
    for (auto _ : state) {
        ColorPage page;
        Velmar::DB::getPageByIndex(collectionUuid, pageIndexFor(state, counter), page);
        benchmark::DoNotOptimize(page.rows.size());
    }
}
BENCHMARK(BM_GetPageByIndex_Store);

void BM_GetPageByIndex_Sqlite(benchmark::State &state)
{
    int counter = 0;
    for (auto _ : state) {
        RawPage page;
        rawPageByIndex(pageIndexFor(state, counter), page);
        benchmark::DoNotOptimize(page.rows.size());
    }
}
BENCHMARK(BM_GetPageByIndex_Sqlite);

void BM_GetAdjacentPage_Store(benchmark::State &state)
{
    int counter = 0;
    for (auto _ : state) {
        ColorPage page;
        // Rolls forward from each page in turn. sameResults has checked that the target page
        // matches rawAdjacentPage.
        Velmar::DB::getAdjacentPage(collectionUuid, pageIndexFor(state, counter), Velmar::Forward, 7, false, page);
        benchmark::DoNotOptimize(page.rows.size());
    }
}
BENCHMARK(BM_GetAdjacentPage_Store);

void BM_GetAdjacentPage_Sqlite(benchmark::State &state)
{
    int counter = 0;
    for (auto _ : state) {
        RawPage page;
        rawAdjacentPage(pageIndexFor(state, counter), page);
        benchmark::DoNotOptimize(page.rows.size());
    }
}
BENCHMARK(BM_GetAdjacentPage_Sqlite);

void BM_SearchPhrase_Store(benchmark::State &state)
{
    int counter = 1;
    for (auto _ : state) {
        int pageIndex, rowIndex, segment, mood;
        bool exterior;
        Velmar::DB::searchPhrase(collectionUuid, phraseFor(counter), pageIndex, rowIndex, segment, mood, exterior);
        benchmark::DoNotOptimize(pageIndex);
    }
}
BENCHMARK(BM_SearchPhrase_Store)->Unit(benchmark::kMillisecond);

void BM_SearchPhrase_Sqlite(benchmark::State &state)
{
    int counter = 1;
    for (auto _ : state) {
        int pageIndex = -1, rowIndex = -1;
        rawSearch(phraseFor(counter), pageIndex, rowIndex);
        benchmark::DoNotOptimize(pageIndex);
    }
}
BENCHMARK(BM_SearchPhrase_Sqlite)->Unit(benchmark::kMillisecond);

// Both sides read the file: the store keeps its words for the next caller,
// which would time a copy against a query.
void BM_GetCompletionWords_Store(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList words;
        Velmar::DB::buildCompletionWords(collectionUuid, words);
        benchmark::DoNotOptimize(words.size());
    }
}
BENCHMARK(BM_GetCompletionWords_Store)->Unit(benchmark::kMillisecond);

void BM_GetCompletionWords_Sqlite(benchmark::State &state)
{
    for (auto _ : state) {
        const QStringList words = rawCompletionWords();
        benchmark::DoNotOptimize(words.size());
    }
}
BENCHMARK(BM_GetCompletionWords_Sqlite)->Unit(benchmark::kMillisecond);

// Both sides must return the same rows before their times mean anything.
bool sameResults()
{
    // Checks the first page, an inner page and the last page. From the last page, both rolls must
    // wrap to the same page.
    for (int pageIndex : {1, 17, pageCount}) {
        ColorPage page;
        RawPage raw;
        if (Velmar::DB::getPageByIndex(collectionUuid, pageIndex, page) != 0 || !rawPageByIndex(pageIndex, raw)
            || page.id != raw.id || page.rows.size() != raw.rows.size())
            return false;
        for (int i = 0; i < page.rows.size(); ++i) {
            // Rows are compared in order, which relies on readRawRows sorting them by rowIndex.
            if (page.rows[i].id != raw.rows[i].id || page.rows[i].code() != raw.rows[i].code
                || page.rows[i].names != raw.rows[i].names)
                return false;
        }
        ColorPage next;
        RawPage rawNext;
        if (Velmar::DB::getAdjacentPage(collectionUuid, pageIndex, Velmar::Forward, 7, false, next) != 0
            || !rawAdjacentPage(pageIndex, rawNext) || next.id != rawNext.id
            || next.rows.size() != rawNext.rows.size())
            return false;
    }
    // Starting from 5, the first phrase is "tone 2450.4": 5 × 7919 = 39595, and 39595 % 20000 + 1
    // = 19596.
    int counter = 5;
    for (int i = 0; i < 5; ++i) {
        const QString phrase = phraseFor(counter);
        int pageIndex, rowIndex, segment, mood, rawPage = -1, rawRow = -1;
        bool exterior;
        if (Velmar::DB::searchPhrase(collectionUuid, phrase, pageIndex, rowIndex, segment, mood, exterior) != 0
            || !rawSearch(phrase, rawPage, rawRow) || pageIndex != rawPage || rowIndex != rawRow)
            return false;
    }
    QStringList words;
    Velmar::DB::buildCompletionWords(collectionUuid, words);
    const QStringList raw = rawCompletionWords();
    // Word order is not compared, only the count and the set of words. An empty list counts as a
    // failure.
    return !words.isEmpty() && words.size() == raw.size()
        && QSet<QString>(words.cbegin(), words.cend()) == QSet<QString>(raw.cbegin(), raw.cend());
}

// Reads every page once through both connections, so that neither side
// pays for a cold page cache inside its timing.
void warmUp()
{
    // Reads all 2,500 pages through both connections. The words for the store come through
    // getCompletionWords here, not through buildCompletionWords.
    for (int pageIndex = 1; pageIndex <= pageCount; ++pageIndex) {
        ColorPage page;
        RawPage raw;
        Velmar::DB::getPageByIndex(collectionUuid, pageIndex, page);
        rawPageByIndex(pageIndex, raw);
    }
    QStringList words;
    Velmar::DB::getCompletionWords(collectionUuid, words);
    rawCompletionWords();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the fixture first, so that the file exists and the store is set up before any
    // comparison or timing.
    fixture();
    // A mismatch ends the run with status 1 before any timing.
    if (!sameResults()) {
        std::fprintf(stderr, "the store and the raw SQL disagree\n");
        return 1;
    }
    warmUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
