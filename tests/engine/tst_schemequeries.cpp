/*
 * Tests the store's scheme queries: three row queries (getSchemeRows, getSchemePageRows,
 * getSintaraSchemeRows), getSchemePages and pageHasComplementaryNeutralScheme. Each test takes
 * newFile's two enabled collections and four-row base page in a fresh folder. It then adds scheme
 * rows and pages and links them through ROW_SCHEME_MAP, ROW_TO_PAGE_SCHEME or PAGE_SCHEME before
 * finishing the fixture. RowQuery with runRowQuery lets one data-driven test run all three row
 * queries with the same arguments, and traceLines gives the debug lines each should print. Besides
 * results and their order, the tests check that failures empty the out-parameter, and what a
 * MessageLog captures.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "db/SchemeQueries.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::finishFixture;
using Velmar::Testing::finishFixtureWithChange;
using Velmar::Testing::MessageLog;
namespace DB = Velmar::DB;

namespace {

// Which of the three row queries a case runs.
enum class RowQuery { Scheme, SchemePage, Sintara };

} // namespace

// Declared so both types can be QFETCH columns. The macro has to stand at global scope, outside
// the anonymous namespace.
Q_DECLARE_METATYPE(DB::StoreResult)
Q_DECLARE_METATYPE(RowQuery)

namespace {

const QUuid ownUuid(QStringLiteral("{1F0E2D3C-4B5A-4697-8877-665544332211}"));
const QUuid otherUuid(QStringLiteral("{2E1F3C4D-5A6B-4788-9966-554433221100}"));
// Never written to any file, so it stands for an unregistered collection.
const QUuid unknownUuid(QStringLiteral("{3D2C1B0A-9988-4776-8655-443322110099}"));
// Neither is 0, so a query on a wrong id finds nothing.
const qint64 ownId = 7;
const qint64 otherId = 9;

// Fixed page ids, so rows and mappings can name a page directly.
const qint64 basePageId = 1;
const qint64 schemePageId = 2;
const qint64 otherBasePageId = 3;

// Scheme ids as they go into SCHEME_ID. The gate cases treat dramatic and complementaryNeutral
// apart; the others only need to differ. rich is a mood value, not a scheme.
const int contrast = 2;
const int wideContrast = 3;
const int dramatic = 5;
const int neutralScheme = 6;
const int tonalNeutral = 7;
const int complementaryNeutral = 8;
const int rich = 4;

// The debug line of a failed query: number, " : ", text.
const QRegularExpression queryErrorLine(QStringLiteral("^-?\\d+ : .*no such table"));

// The Sintara query takes no scheme id, so schemeId is ignored for it. The return after the switch
// is reached only for a value outside the enum.
DB::StoreResult runRowQuery(RowQuery kind, const QUuid &collection, int schemeId, int pageIndex,
                            int rowIndex, std::vector<DB::ColorEntry> &out)
{
    switch (kind) {
    case RowQuery::Scheme:
        return DB::getSchemeRows(collection, schemeId, pageIndex, rowIndex, out);
    case RowQuery::SchemePage:
        return DB::getSchemePageRows(collection, schemeId, pageIndex, rowIndex, out);
    case RowQuery::Sintara:
        return DB::getSintaraSchemeRows(collection, pageIndex, rowIndex, out);
    }
    return DB::ResultOk;
}

// Only getSchemeRows traces its SQL.
int traceLines(RowQuery kind, bool queryRan)
{
    // queryRan is false when the call is turned back before any SQL. In gates, for example, a base
    // row that fails the gate gives no trace line.
    return kind == RowQuery::Scheme && queryRan ? 1 : 0;
}

// Lists the entries' codes in result order, so one comparison checks both content and order.
QStringList codes(const std::vector<DB::ColorEntry> &rows)
{
    QStringList list;
    for (const DB::ColorEntry &row : rows)
        list << row.code();
    return list;
}

// An entry that a query must not leave behind in its out-parameter.
std::vector<DB::ColorEntry> staleRows()
{
    DB::ColorEntry stale;
    stale.id = 4242;
    return {stale};
}

// red is set to the row id, so an entry's red tells which row it was read from (schemeRows checks
// red 22 for id 22). Each row gets one name, its code plus " name".
qint64 addRow(CollectionFileBuilder &file, qint64 id, qint64 pageId, int rowIndex, const QString &code,
              bool neutral = false, bool white = false, int mood = 0)
{
    CollectionFileBuilder::Row row;
    row.id = id;
    row.pageId = pageId;
    row.rowIndex = rowIndex;
    row.code = code;
    row.red = int(id);
    row.names = QStringList {code + QStringLiteral(" name")};
    row.neutral = neutral;
    row.white = white;
    row.mood = mood;
    // Not selected by the scheme queries: the entries must keep their reset values.
    row.isMto = true;
    row.schemePos = 3;
    row.nschemePos = 4;
    return file.addRow(row);
}

// The page gets the given id and page index.
qint64 addPage(CollectionFileBuilder &file, qint64 collectionId, qint64 id, int pageIndex)
{
    CollectionFileBuilder::Page page;
    page.id = id;
    page.pageIndex = pageIndex;
    return file.addPage(collectionId, page);
}

// Links base row rowId to scheme row schemeRowId under schemeId. PAGE_ORDER and ROW_ORDER give its
// place in the results; schemeRows shows that they sort by page order first.
void mapSchemeRow(CollectionFileBuilder &file, qint64 collectionId, qint64 rowId, int schemeId,
                  qint64 schemeRowId, int pageOrder, int rowOrder)
{
    file.insert(QStringLiteral("ROW_SCHEME_MAP"),
                {{QStringLiteral("COLLECTION_ID"), collectionId},
                 {QStringLiteral("ROW_ID"), rowId},
                 {QStringLiteral("SCHEME_ID"), schemeId},
                 {QStringLiteral("SCHEME_ROW_ID"), schemeRowId},
                 {QStringLiteral("PAGE_ORDER"), pageOrder},
                 {QStringLiteral("ROW_ORDER"), rowOrder}});
}

// Links a base row to a whole scheme page under schemeId; ORDER sorts the pages.
void mapSchemePage(CollectionFileBuilder &file, qint64 collectionId, qint64 rowId, int schemeId,
                   qint64 schemePage, int order)
{
    file.insert(QStringLiteral("ROW_TO_PAGE_SCHEME"),
                {{QStringLiteral("COLLECTION_ID"), collectionId},
                 {QStringLiteral("ROW_ID"), rowId},
                 {QStringLiteral("SCHEME_ID"), schemeId},
                 {QStringLiteral("SCHEME_PAGE_ID"), schemePage},
                 {QStringLiteral("ORDER"), order}});
}

// Lists schemePage as a scheme page of base page pageId under schemeId.
void addPageScheme(CollectionFileBuilder &file, qint64 pageId, qint64 schemePage, int schemeId)
{
    file.insert(QStringLiteral("PAGE_SCHEME"),
                {{QStringLiteral("PAGE_ID"), pageId},
                 {QStringLiteral("SCHEME_PAGE_ID"), schemePage},
                 {QStringLiteral("SCHEME_ID"), schemeId}});
}

} // namespace

class TestSchemeQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowIndexOutOfRange_data();
    void rowIndexOutOfRange();
    void baseRowByRowIndex_data();
    void baseRowByRowIndex();
    void baseFailures_data();
    void baseFailures();
    void gates_data();
    void gates();
    void schemeRows();
    void schemePageRows();
    void sintaraOrder();
    void failingQuery_data();
    void failingQuery();

    void schemePages();
    void schemePagesFailures_data();
    void schemePagesFailures();
    void complementaryNeutralPage_data();
    void complementaryNeutralPage();

private:
    // Two enabled collections; page 1 of the own one holds four rows stored
    // with ROW_INDEX 3, 1, 4, 2 (ids 11 to 14), all with the given flags, so
    // that the fourth in row-index order is id 13. Page 2 is a scheme page.
    std::unique_ptr<CollectionFileBuilder> newFile(bool neutral = false, bool white = false, int mood = 0);

    std::unique_ptr<DatabaseFolder> m_folder;
};

void TestSchemeQueries::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
}

void TestSchemeQueries::cleanup()
{
    m_folder.reset();
}

// Returned unfinished, so each test can add rows and mappings before finishFixture.
std::unique_ptr<CollectionFileBuilder> TestSchemeQueries::newFile(bool neutral, bool white, int mood)
{
    auto file = std::make_unique<CollectionFileBuilder>(m_folder->filePath(QStringLiteral("schemes.db")));
    file->addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    file->enableCollection(ownId);
    file->addCollection(otherId, otherUuid, QStringLiteral("Other"), 2);
    file->enableCollection(otherId);

    addPage(*file, ownId, basePageId, 1);
    // Storage order differs from ROW_INDEX order, so a query that took the row by position instead
    // of ROW_INDEX would get the wrong base row.
    const int rowIndexes[] = {3, 1, 4, 2};
    for (int i = 0; i < 4; ++i)
        addRow(*file, 11 + i, basePageId, rowIndexes[i], QStringLiteral("B%1").arg(11 + i), neutral, white, mood);
    addPage(*file, ownId, schemePageId, 2);
    return file;
}

void TestSchemeQueries::rowIndexOutOfRange_data()
{
    QTest::addColumn<RowQuery>("kind");
    QTest::addColumn<int>("rowIndex");

    const QList<QPair<const char *, RowQuery>> kinds {{"scheme rows", RowQuery::Scheme},
                                                      {"scheme page rows", RowQuery::SchemePage},
                                                      {"sintara rows", RowQuery::Sintara}};
    for (const auto &kind : kinds) {
        // 0 and -1 lie below the first of the four base rows, and 5 lies past the fourth.
        for (int rowIndex : {0, 5, -1})
            QTest::addRow("%s, row %d", kind.first, rowIndex) << kind.second << rowIndex;
    }
}

void TestSchemeQueries::rowIndexOutOfRange()
{
    QFETCH(RowQuery, kind);
    QFETCH(int, rowIndex);

    // Neutral, white and mood rich, so no gate would turn the row back if the query ran.
    auto file = newFile(true, true, rich);
    // Mappings for every base row, so that a query that ran would find something.
    addRow(*file, 21, schemePageId, 1, QStringLiteral("S21"));
    for (qint64 base = 11; base <= 14; ++base) {
        mapSchemeRow(*file, ownId, base, contrast, 21, 0, 1);
        mapSchemePage(*file, ownId, base, contrast, schemePageId, 1);
    }
    QVERIFY(finishFixture(*file));

    std::vector<DB::ColorEntry> out = staleRows();
    MessageLog capture;
    // Refused before any SQL: the out-parameter is emptied and no debug line is printed.
    QCOMPARE(runRowQuery(kind, ownUuid, contrast, 1, rowIndex, out), DB::ResultRowIndexOutOfRange);
    QVERIFY2(out.empty(), "out was not emptied");
    QVERIFY2(capture.debugLines().isEmpty(),
             qPrintable(QStringLiteral("a query ran: ") + capture.debugLines().join(u'|')));
}

void TestSchemeQueries::baseRowByRowIndex_data()
{
    QTest::addColumn<RowQuery>("kind");
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<QString>("expectedCode");

    // ROW_INDEX r is stored in row id 12, 14, 11, 13 for r = 1..4.
    const qint64 baseOfRowIndex[] = {0, 12, 14, 11, 13};
    for (int rowIndex = 1; rowIndex <= 4; ++rowIndex) {
        const QString code = QStringLiteral("for B%1").arg(baseOfRowIndex[rowIndex]);
        QTest::addRow("scheme rows, row %d", rowIndex) << RowQuery::Scheme << rowIndex << code;
        QTest::addRow("sintara rows, row %d", rowIndex) << RowQuery::Sintara << rowIndex << code;
        QTest::addRow("scheme page rows, row %d", rowIndex) << RowQuery::SchemePage << rowIndex << code;
    }
}

void TestSchemeQueries::baseRowByRowIndex()
{
    QFETCH(RowQuery, kind);
    QFETCH(int, rowIndex);
    QFETCH(QString, expectedCode);

    auto file = newFile();
    // Each base row gets a scheme row, and a scheme page, of its own.
    for (qint64 base = 11; base <= 14; ++base) {
        const QString code = QStringLiteral("for B%1").arg(base);
        // Scheme rows 21 to 24, each carrying its base row's code, sit on the scheme page.
        addRow(*file, base + 10, schemePageId, int(base), code);
        mapSchemeRow(*file, ownId, base, contrast, base + 10, 0, 1);
        // A page of its own for each base row (ids and indexes 101 to 104), holding one row with
        // the same code. Both query kinds therefore expect the same code.
        const qint64 pageId = addPage(*file, ownId, base + 90, int(base + 90));
        addRow(*file, base + 20, pageId, 1, code);
        mapSchemePage(*file, ownId, base, contrast, pageId, 1);
    }
    QVERIFY(finishFixture(*file));

    std::vector<DB::ColorEntry> out;
    QCOMPARE(runRowQuery(kind, ownUuid, contrast, 1, rowIndex, out), DB::ResultOk);
    QCOMPARE(codes(out), QStringList {expectedCode});
}

void TestSchemeQueries::baseFailures_data()
{
    QTest::addColumn<RowQuery>("kind");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<bool>("removeFile");
    QTest::addColumn<DB::StoreResult>("expected");

    const QList<QPair<const char *, RowQuery>> kinds {{"scheme rows", RowQuery::Scheme},
                                                      {"scheme page rows", RowQuery::SchemePage},
                                                      {"sintara rows", RowQuery::Sintara}};
    for (const auto &kind : kinds) {
        QTest::addRow("%s, null uuid", kind.first)
            << kind.second << QUuid() << 1 << false << DB::ResultNullCollection;
        QTest::addRow("%s, unregistered", kind.first)
            << kind.second << unknownUuid << 1 << false << DB::ResultCollectionNotRegistered;
        QTest::addRow("%s, file gone", kind.first)
            << kind.second << ownUuid << 1 << true << DB::ResultDatabaseUnavailable;
        QTest::addRow("%s, page missing", kind.first)
            << kind.second << ownUuid << 3 << false << DB::ResultQueryFailed;
        // Page index 1 of the other collection is another page.
        QTest::addRow("%s, page of another collection", kind.first)
            << kind.second << ownUuid << 4 << false << DB::ResultQueryFailed;
    }
}

void TestSchemeQueries::baseFailures()
{
    QFETCH(RowQuery, kind);
    QFETCH(QUuid, collection);
    QFETCH(int, pageIndex);
    QFETCH(bool, removeFile);
    QFETCH(DB::StoreResult, expected);

    auto file = newFile();
    // The other collection's page index 4, with row 31 mapped under the own collection. If the
    // page were taken from the other collection, the query would find rows instead of failing.
    addPage(*file, otherId, otherBasePageId, 4);
    addRow(*file, 31, otherBasePageId, 1, QStringLiteral("O31"));
    mapSchemeRow(*file, ownId, 31, contrast, 11, 0, 1);
    mapSchemePage(*file, ownId, 31, contrast, basePageId, 1);
    QVERIFY(finishFixture(*file));
    if (removeFile) {
        // The collection is registered while its file still exists, so the result is
        // ResultDatabaseUnavailable rather than ResultCollectionNotRegistered.
        QCOMPARE(DB::ensureCollectionsEnumerated(), 1);
        QVERIFY2(QFile::remove(file->filePath()), "fixture file not removed");
    }

    std::vector<DB::ColorEntry> out = staleRows();
    QCOMPARE(runRowQuery(kind, collection, contrast, pageIndex, 1, out), expected);
    QVERIFY2(out.empty(), "out was not emptied");
}

void TestSchemeQueries::gates_data()
{
    QTest::addColumn<RowQuery>("kind");
    QTest::addColumn<int>("schemeId");
    QTest::addColumn<bool>("neutral");
    QTest::addColumn<bool>("white");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("passes");

    // For scheme rows, dramatic needs a neutral or white base row, and complementaryNeutral needs
    // mood rich; mood 3, or neutral and white with mood 0, are turned back. Page rows apply the
    // dramatic gate too but let complementaryNeutral through with mood 3.
    QTest::newRow("rows, dramatic, plain") << RowQuery::Scheme << dramatic << false << false << rich << false;
    QTest::newRow("rows, dramatic, neutral") << RowQuery::Scheme << dramatic << true << false << 0 << true;
    QTest::newRow("rows, dramatic, white") << RowQuery::Scheme << dramatic << false << true << 0 << true;
    QTest::newRow("rows, contrast, plain") << RowQuery::Scheme << contrast << false << false << 0 << true;
    QTest::newRow("rows, compl. neutral, rich") << RowQuery::Scheme << complementaryNeutral << false << false
                                                << rich << true;
    QTest::newRow("rows, compl. neutral, calm") << RowQuery::Scheme << complementaryNeutral << false << false
                                                << 3 << false;
    QTest::newRow("rows, compl. neutral, neutral and white, no mood")
        << RowQuery::Scheme << complementaryNeutral << true << true << 0 << false;
    QTest::newRow("page rows, dramatic, plain") << RowQuery::SchemePage << dramatic << false << false << rich
                                                << false;
    QTest::newRow("page rows, dramatic, neutral") << RowQuery::SchemePage << dramatic << true << false << 0
                                                  << true;
    QTest::newRow("page rows, dramatic, white") << RowQuery::SchemePage << dramatic << false << true << 0
                                                << true;
    QTest::newRow("page rows, compl. neutral, calm") << RowQuery::SchemePage << complementaryNeutral << false
                                                     << false << 3 << true;
}

void TestSchemeQueries::gates()
{
    QFETCH(RowQuery, kind);
    QFETCH(int, schemeId);
    QFETCH(bool, neutral);
    QFETCH(bool, white);
    QFETCH(int, mood);
    QFETCH(bool, passes);

    auto file = newFile(neutral, white, mood);
    addRow(*file, 21, schemePageId, 1, QStringLiteral("S21"));
    // Base row 12 holds ROW_INDEX 1, the row every case asks for.
    mapSchemeRow(*file, ownId, 12, schemeId, 21, 0, 1);
    mapSchemePage(*file, ownId, 12, schemeId, schemePageId, 1);
    QVERIFY(finishFixture(*file));

    std::vector<DB::ColorEntry> out = staleRows();
    MessageLog capture;
    QCOMPARE(runRowQuery(kind, ownUuid, schemeId, 1, 1, out), DB::ResultOk);
    QCOMPARE(codes(out), passes ? QStringList {QStringLiteral("S21")} : QStringList());
    const QStringList lines = capture.debugLines();
    // A trace line comes only from getSchemeRows, and only when its query ran.
    QVERIFY2(lines.size() == traceLines(kind, passes),
             qPrintable(QStringLiteral("debug output: ") + lines.join(u'|')));
    if (!lines.isEmpty())
        QVERIFY2(lines.first().startsWith(QLatin1String("SELECT")), qPrintable(lines.first()));
}

void TestSchemeQueries::schemeRows()
{
    auto file = newFile();
    // Stored out of order: page order 1 before page order 0, row orders mixed.
    addRow(*file, 21, schemePageId, 1, QStringLiteral("p1r1"));
    addRow(*file, 22, schemePageId, 2, QStringLiteral("p0r2"));
    addRow(*file, 23, schemePageId, 3, QStringLiteral("p0r1"));
    addRow(*file, 24, schemePageId, 4, QStringLiteral("p1r0"));
    addRow(*file, 25, schemePageId, 5, QStringLiteral("other scheme"));
    addRow(*file, 26, schemePageId, 6, QStringLiteral("other collection"));
    addRow(*file, 27, schemePageId, 7, QStringLiteral("other base row"));
    // Expected: PAGE_ORDER 0 rows before 1, each group by ROW_ORDER. The last three mappings use
    // another scheme, another collection, and base row 14 (ROW_INDEX 4), so none of them comes
    // back.
    mapSchemeRow(*file, ownId, 12, contrast, 21, 1, 1);
    mapSchemeRow(*file, ownId, 12, contrast, 22, 0, 2);
    mapSchemeRow(*file, ownId, 12, contrast, 24, 1, 0);
    mapSchemeRow(*file, ownId, 12, contrast, 23, 0, 1);
    mapSchemeRow(*file, ownId, 12, wideContrast, 25, 0, 0);
    mapSchemeRow(*file, otherId, 12, contrast, 26, 0, 0);
    mapSchemeRow(*file, ownId, 14, contrast, 27, 0, 0);
    QVERIFY(finishFixture(*file));

    std::vector<DB::ColorEntry> out;
    MessageLog capture;
    QCOMPARE(DB::getSchemeRows(ownUuid, contrast, 1, 1, out), DB::ResultOk);
    QCOMPARE(codes(out), (QStringList {QStringLiteral("p0r1"), QStringLiteral("p0r2"),
                                       QStringLiteral("p1r0"), QStringLiteral("p1r1")}));
    // One trace line, the query's SQL.
    QCOMPARE(capture.debugLines().size(), 1);

    // The entry of ROW_ORDER 2: its place within the scheme, not on its page.
    const DB::ColorEntry &entry = out.at(1);
    QCOMPARE(entry.id, qint64(22));
    QCOMPARE(entry.rowIndex, 2);
    QCOMPARE(entry.collectionId, ownId);
    QCOMPARE(entry.pageId, schemePageId);
    QCOMPARE(entry.red, 22);
    QCOMPARE(entry.name(0), QStringLiteral("p0r2 name"));
    // Ten name slots come back although the fixture stores one name.
    QCOMPARE(entry.names.size(), 10);
    // The unselected columns keep the entry's defaults of -1 and false, not the 3, 4 and true
    // stored by addRow.
    QVERIFY2(entry.pageOrder == -1 && !entry.isMto && entry.schemePos == -1 && entry.nschemePos == -1,
             "a column that the scheme rows do not select was read");
}

void TestSchemeQueries::schemePageRows()
{
    auto file = newFile();
    // Page ids and page indexes 40 to 42.
    const qint64 later = addPage(*file, ownId, 40, 40);
    const qint64 earlier = addPage(*file, ownId, 41, 41);
    const qint64 ignored = addPage(*file, ownId, 42, 42);
    addRow(*file, 50, later, 2, QStringLiteral("later 2"));
    addRow(*file, 51, later, 1, QStringLiteral("later 1"));
    addRow(*file, 52, earlier, 1, QStringLiteral("earlier 1"));
    addRow(*file, 53, ignored, 1, QStringLiteral("other collection"));
    // ORDER 2 for later and 1 for earlier. Expected: earlier first, then later's rows by
    // ROW_INDEX, although they were stored 2 before 1. The ignored page is mapped only for another
    // collection or scheme.
    mapSchemePage(*file, ownId, 12, neutralScheme, later, 2);
    mapSchemePage(*file, ownId, 12, neutralScheme, earlier, 1);
    mapSchemePage(*file, otherId, 12, neutralScheme, ignored, 0);
    mapSchemePage(*file, ownId, 12, tonalNeutral, ignored, 0);
    QVERIFY(finishFixture(*file));

    std::vector<DB::ColorEntry> out;
    MessageLog capture;
    QCOMPARE(DB::getSchemePageRows(ownUuid, neutralScheme, 1, 1, out), DB::ResultOk);
    QCOMPARE(codes(out), (QStringList {QStringLiteral("earlier 1"), QStringLiteral("later 1"),
                                       QStringLiteral("later 2")}));
    // getSchemePageRows prints no trace.
    QVERIFY2(capture.debugLines().isEmpty(), qPrintable(capture.debugLines().join(u'|')));
    // pageOrder carries the mapping's ORDER.
    QCOMPARE(out.at(0).pageOrder, 1);
    QCOMPARE(out.at(2).pageOrder, 2);
    QCOMPARE(out.at(2).rowIndex, 2);
    QCOMPARE(out.at(2).pageId, later);
    QCOMPARE(out.at(2).collectionId, ownId);
}

void TestSchemeQueries::sintaraOrder()
{
    auto file = newFile();
    struct Mapping { int scheme; int pageOrder; };
    // Only the contrast and wideContrast rows come back. They are grouped by PAGE_ORDER 0, 1, 2,
    // with wideContrast first in each group where both appear; neutralScheme's row is left out.
    const Mapping mappings[] = {{contrast, 0}, {wideContrast, 1}, {wideContrast, 0}, {contrast, 1},
                                {neutralScheme, 0}, {wideContrast, 2}};
    qint64 id = 20;
    for (const Mapping &mapping : mappings) {
        ++id;
        addRow(*file, id, schemePageId, int(id), QStringLiteral("(%1,%2)").arg(mapping.scheme).arg(mapping.pageOrder));
        mapSchemeRow(*file, ownId, 12, mapping.scheme, id, mapping.pageOrder, int(id));
    }
    QVERIFY(finishFixture(*file));

    std::vector<DB::ColorEntry> out;
    QCOMPARE(DB::getSintaraSchemeRows(ownUuid, 1, 1, out), DB::ResultOk);
    QCOMPARE(codes(out), (QStringList {QStringLiteral("(3,0)"), QStringLiteral("(2,0)"), QStringLiteral("(3,1)"),
                                       QStringLiteral("(2,1)"), QStringLiteral("(3,2)")}));
    QCOMPARE(out.front().rowIndex, 23);
}

void TestSchemeQueries::failingQuery_data()
{
    QTest::addColumn<RowQuery>("kind");
    QTest::addColumn<QString>("table");

    // The Sintara query reads ROW_SCHEME_MAP too.
    QTest::newRow("scheme rows") << RowQuery::Scheme << QStringLiteral("ROW_SCHEME_MAP");
    QTest::newRow("scheme page rows") << RowQuery::SchemePage << QStringLiteral("ROW_TO_PAGE_SCHEME");
    QTest::newRow("sintara rows") << RowQuery::Sintara << QStringLiteral("ROW_SCHEME_MAP");
}

void TestSchemeQueries::failingQuery()
{
    QFETCH(RowQuery, kind);
    QFETCH(QString, table);

    auto file = newFile();
    // With the table dropped, the query fails with "no such table", which queryErrorLine expects.
    QVERIFY(file->exec(QStringLiteral("DROP TABLE ") + table));
    QVERIFY(finishFixture(*file));

    std::vector<DB::ColorEntry> out = staleRows();
    MessageLog capture;
    QCOMPARE(runRowQuery(kind, ownUuid, contrast, 1, 1, out), DB::ResultQueryFailed);
    QVERIFY2(out.empty(), "out was not emptied");
    const QStringList lines = capture.debugLines();
    const int trace = traceLines(kind, true);
    // One error line after the trace, if there is a trace.
    QVERIFY2(lines.size() == trace + 1, qPrintable(QStringLiteral("debug output: ") + lines.join(u'|')));
    // The trace comes before the query runs, the error line after.
    if (trace)
        QVERIFY2(lines.first().startsWith(QLatin1String("SELECT")), qPrintable(lines.first()));
    QVERIFY2(queryErrorLine.match(lines.last()).hasMatch(), qPrintable(lines.last()));
}

void TestSchemeQueries::schemePages()
{
    auto file = newFile();
    addRow(*file, 21, schemePageId, 2, QStringLiteral("S21 second"));
    addRow(*file, 22, schemePageId, 1, QStringLiteral("S22 first"));
    addPage(*file, ownId, 5, 5);
    // Page 6 belongs only to the other collection, and own has no page index 60.
    addPage(*file, otherId, 6, 60);
    // Page index 5 is listed under neutralScheme, page 6 belongs to the other collection, and page
    // 7 is listed under tonalNeutral only. So the expected indexes are 2 and 5.
    addPage(*file, ownId, 7, 7);
    addPageScheme(*file, basePageId, schemePageId, neutralScheme);
    addPageScheme(*file, basePageId, 6, neutralScheme);
    addPageScheme(*file, basePageId, 5, neutralScheme);
    addPageScheme(*file, basePageId, 7, tonalNeutral);
    // Page index 1 of the other collection is another page with schemes of its own.
    addPage(*file, otherId, otherBasePageId, 1);
    // Page 7 listed under neutralScheme for the other collection's page must not appear here.
    addPageScheme(*file, otherBasePageId, 7, neutralScheme);
    QVERIFY(finishFixture(*file));

    // Starts with one entry to show that the result replaces what out held.
    QList<DB::ColorPage> out {DB::ColorPage()};
    MessageLog capture;
    QCOMPARE(DB::getSchemePages(ownUuid, 1, neutralScheme, out), DB::ResultOk);
    QList<int> indexes;
    for (const DB::ColorPage &page : out)
        indexes << page.pageIndex;
    // Sorted because the test does not fix the order of the pages.
    std::sort(indexes.begin(), indexes.end());
    QCOMPARE(indexes, (QList<int> {2, 5}));
    const auto scheme = std::find_if(out.cbegin(), out.cend(), [](const DB::ColorPage &page) {
        return page.id == schemePageId;
    });
    QVERIFY(scheme != out.cend());
    // The scheme page's rows come in ROW_INDEX order: S22 (1) before S21 (2).
    QCOMPARE(codes(std::vector<DB::ColorEntry>(scheme->rows.cbegin(), scheme->rows.cend())),
             (QStringList {QStringLiteral("S22 first"), QStringLiteral("S21 second")}));
    QVERIFY2(capture.debugLines().isEmpty(), qPrintable(capture.debugLines().join(u'|')));

    // out is reused and must come back empty, since base page 1 lists no complementaryNeutral
    // scheme.
    QCOMPARE(DB::getSchemePages(ownUuid, 1, complementaryNeutral, out), DB::ResultOk);
    QVERIFY2(out.isEmpty(), "pages of a scheme that the page lacks");
}

void TestSchemeQueries::schemePagesFailures_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("change");
    QTest::addColumn<DB::StoreResult>("expected");

    QTest::newRow("null uuid") << QUuid() << QString() << DB::ResultNullCollection;
    QTest::newRow("unregistered") << unknownUuid << QString() << DB::ResultCollectionNotRegistered;
    QTest::newRow("file gone") << ownUuid << QStringLiteral("remove file") << DB::ResultDatabaseUnavailable;
    QTest::newRow("query fails") << ownUuid << QStringLiteral("DROP TABLE PAGE_SCHEME")
                                 << DB::ResultQueryFailed;
}

void TestSchemeQueries::schemePagesFailures()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, change);
    QFETCH(DB::StoreResult, expected);

    auto file = newFile();
    addPageScheme(*file, basePageId, schemePageId, neutralScheme);
    const QString fixtureError = finishFixtureWithChange(*file, change);
    QVERIFY2(fixtureError.isEmpty(), qPrintable(fixtureError));

    QList<DB::ColorPage> out {DB::ColorPage()};
    MessageLog capture;
    QCOMPARE(DB::getSchemePages(collection, 1, neutralScheme, out), expected);
    QVERIFY2(out.isEmpty(), "out was not emptied");
    // getSchemePages prints nothing, not even when its query fails, unlike
    // pageHasComplementaryNeutralScheme below.
    QVERIFY2(capture.debugLines().isEmpty(), qPrintable(capture.debugLines().join(u'|')));
}

void TestSchemeQueries::complementaryNeutralPage_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("errorLine");

    QTest::newRow("listed") << 1 << QString() << true << false;
    // Page index 2 lists neutralScheme and tonalNeutral but not complementaryNeutral.
    QTest::newRow("other schemes only") << 2 << QString() << false << false;
    QTest::newRow("page index missing") << 3 << QString() << false << false;
    // Page index 4 of the collection lists none; the other collection's does.
    QTest::newRow("other collection's page") << 4 << QString() << false << false;
    // With the file removed the answer is true, while a failing query gives false and one error
    // line.
    QTest::newRow("file gone") << 1 << QStringLiteral("remove file") << true << false;
    QTest::newRow("query fails") << 1 << QStringLiteral("DROP TABLE PAGE_SCHEME") << false << true;
}

void TestSchemeQueries::complementaryNeutralPage()
{
    QFETCH(int, pageIndex);
    QFETCH(QString, change);
    QFETCH(bool, expected);
    QFETCH(bool, errorLine);

    auto file = newFile();
    addPageScheme(*file, basePageId, schemePageId, complementaryNeutral);
    addPageScheme(*file, schemePageId, basePageId, neutralScheme);
    addPageScheme(*file, schemePageId, basePageId, tonalNeutral);
    addPage(*file, ownId, 4, 4);
    // The other collection's page with index 4 lists complementaryNeutral; the own page with index
    // 4 lists nothing.
    addPage(*file, otherId, 5, 4);
    addPageScheme(*file, 5, basePageId, complementaryNeutral);
    const QString fixtureError = finishFixtureWithChange(*file, change);
    QVERIFY2(fixtureError.isEmpty(), qPrintable(fixtureError));

    MessageLog capture;
    QCOMPARE(DB::pageHasComplementaryNeutralScheme(ownUuid, pageIndex), expected);
    const QStringList lines = capture.debugLines();
    // Exactly one error line and no trace on a failed query; otherwise nothing at all.
    if (errorLine) {
        QVERIFY2(lines.size() == 1 && queryErrorLine.match(lines.first()).hasMatch(),
                 qPrintable(QStringLiteral("debug output: ") + lines.join(u'|')));
    } else {
        QVERIFY2(lines.isEmpty(), qPrintable(QStringLiteral("debug output: ") + lines.join(u'|')));
    }
}

QTEST_GUILESS_MAIN(TestSchemeQueries)
#include "tst_schemequeries.moc"
