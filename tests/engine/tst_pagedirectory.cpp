/*
 * Checks that a page directory, switched on and off through Directory::setEnabled, answers every
 * page look-up exactly as the SQL path does. Fixtures are written with CollectionFileBuilder, and
 * compareWithSql runs a sweep of look-ups once each way. Further cases check three things: a
 * changed file or a reopened connection makes the directory be built again, and a page whose rows
 * were skipped or failed is read again rather than handed out short. Directory state is global, so
 * init and cleanup re-enable and clear it around every case.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "RowReadFailures.h"
#include "SampleCollections.h"

#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"
#include "db/PageDirectory.h"
#include "db/PageQueries.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>
#include <set>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::finishFixture;
using Velmar::Testing::makePage;
namespace RowReadFailures = Velmar::Testing::RowReadFailures;
namespace DB = Velmar::DB;
using Page = CollectionFileBuilder::Page;
using Row = CollectionFileBuilder::Row;
using Directory = DB::PageDirectory;

namespace {

// The own collection is the one every look-up asks about; the other one exists only in the gaps
// fixture, to share a page and to own pages between ours. writeFixture also uses ownUuid as its
// marker for "no sample matched".
const QUuid ownUuid(QStringLiteral("{6A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}"));
const QUuid otherUuid(QStringLiteral("{7B2C3D4E-5F60-4172-9384-A5B6C7D8E9FA}"));
// Database row ids handed to the builder; the changed-file SQL refers to 7 and 8 as literal
// collection ids in its inserts.
const qint64 ownId = 7;
const qint64 otherId = 8;

// Every field of a page and of its rows, so that any difference shows.
QString describe(const DB::ColorPage &page)
{
    // Row fields are joined with slashes and rows with spaces, so a swapped, missing or altered
    // row changes the string that compare() checks.
    QStringList rows;
    for (const DB::ColorEntry &row : page.rows) {
        rows << QStringLiteral("%1/%2/%3/%4/%5/%6,%7,%8/%9/%10/%11")
                    .arg(row.id)
                    .arg(row.rowIndex)
                    .arg(row.collectionId)
                    .arg(row.pageId)
                    .arg(row.code())
                    .arg(row.red)
                    .arg(row.green)
                    .arg(row.blue)
                    .arg(row.isMto)
                    .arg(row.mood)
                    .arg(row.segment);
    }
    // The three strings go in one multi-argument arg() call, so a '%' sequence inside a name or
    // row text is not taken as a later placeholder.
    return QStringLiteral("id=%1 index=%2 segment=%3 mood=%4 exterior=%5 names=%6 extras=%7 rows={%8}")
        .arg(page.id)
        .arg(page.pageIndex)
        .arg(page.segment)
        .arg(page.mood)
        .arg(page.exterior)
        .arg(page.names.join(QLatin1Char('|')), page.extras.join(QLatin1Char('|')),
             rows.join(QLatin1Char(' ')));
}

// A page that no look-up gives, so that one left alone shows.
DB::ColorPage untouchedPage()
{
    // pageIndex -99 and the name "untouched" mark a page no look-up wrote. If one path leaves the
    // caller's page alone and the other writes part of it, the descriptions differ.
    DB::ColorPage page;
    page.pageIndex = -99;
    page.names = QStringList {QStringLiteral("untouched")};
    return page;
}

Row makeRow(qint64 pageId, int rowIndex, const QString &code)
{
    Row row;
    row.pageId = pageId;
    row.rowIndex = rowIndex;
    row.code = code;
    // Gives rows of one page different colours, e.g. row 1 → 40, row 3 → 120, row 7 → 280 % 256 =
    // 24, so rows read in the wrong order show in describe().
    row.red = (rowIndex * 40) % 256;
    return row;
}

// Row codes are "P<pageIndex>-<row>", e.g. page 7 with 3 rows gets P7-3, P7-2, P7-1 in that write
// order. pagesKeptOnlyWithTheirRows expects P7-3 at position 2. Returns the new page's id so
// callers can map or fail it.
qint64 addPageWithRows(CollectionFileBuilder &file, qint64 collectionId, const Page &page, int rows = 2)
{
    const qint64 pageId = file.addPage(collectionId, page);
    // Written out of order: the store sorts them.
    for (int r = rows; r >= 1; --r)
        file.addRow(makeRow(pageId, r, QStringLiteral("P%1-%2").arg(page.pageIndex).arg(r)));
    return pageId;
}


} // namespace

// Each slot runs against a fresh folder from init(); the data-driven slots take their fixture name
// or change from the matching _data table.
class TestPageDirectory : public QObject
{
    Q_OBJECT

private slots:
    // Re-enables and empties the directory before each case, so a case that failed while it was
    // disabled, or left directories built, does not leak into the next one.
    void init();
    void cleanup();

    void answersAsSql_data();
    void answersAsSql();
    void changedFileReadAgain_data();
    void changedFileReadAgain();
    void closedConnection();
    void pagesKeptOnlyWithTheirRows_data();
    void pagesKeptOnlyWithTheirRows();

private:
    // Writes the named fixture into the folder; the collection it is about.
    bool writeFixture(const QString &name, QUuid &collection);
    bool writeGaps();
    // Every look-up over a sweep of arguments, once with the directory and
    // once from SQL; the differences, at most a few.
    QStringList compareWithSql(const QUuid &collection, int *comparisons);

    // m_folder is made new for every case in init() and dropped in cleanup(). m_samples is written
    // on first use and kept for the whole run.
    std::unique_ptr<DatabaseFolder> m_folder;
    std::unique_ptr<DatabaseFolder> m_samples;
};

void TestPageDirectory::init()
{
    Directory::setEnabled(true);
    Directory::clearAll();
    m_folder = std::make_unique<DatabaseFolder>();
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
}

void TestPageDirectory::cleanup()
{
    Directory::setEnabled(true);
    Directory::clearAll();
    m_folder.reset();
}

// Pages with gaps in their indices and segments, every mood, exterior and
// interior; a page shared with the other collection, whose own pages lie
// between ours.
bool TestPageDirectory::writeGaps()
{
    // Own pages get index % 4 + 1 rows, e.g. index 12 → 1 row, 15 → 4 rows, 2 → 3 rows, so row
    // counts vary between neighbours.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("gaps.db")));
    file.addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    file.enableCollection(ownId);
    file.addCollection(otherId, otherUuid, QStringLiteral("Other"), 2);
    file.enableCollection(otherId);
    // {index, segment, mood, exterior}, written out of order.
    const int pages[][4] = {{12, 9, 2, 0}, {3, 2, 1, 1}, {40, 24, 4, 1}, {7, 2, 5, 0}, {8, 5, 6, 1},
                            {15, 9, 3, 1}, {2, 12, 1, 0}, {21, 5, 5, 1}, {33, 17, 6, 0}, {5, 1, 7, 0},
                            {26, 17, 2, 0}, {19, 12, 0, 1}};
    for (const auto &page : pages)
        addPageWithRows(file, ownId, makePage(page[0], page[1], page[2], page[3] != 0), page[0] % 4 + 1);
    // Page 30 belongs to own and is also mapped into the other collection. The other's pages 4, 13
    // and 27 fall between own indices, so a look-up that ignored the collection map would land on
    // them.
    const qint64 shared = addPageWithRows(file, ownId, makePage(30, 9, 2, true, {QStringLiteral("Shared")}), 3);
    file.mapPage(otherId, shared);
    for (int index : {4, 13, 27})
        addPageWithRows(file, otherId, makePage(index, 9, 2, true));
    return finishFixture(file);
}

bool TestPageDirectory::writeFixture(const QString &name, QUuid &collection)
{
    // Every fixture but a matching sample reports the own collection. The sample branch returns
    // true only if a sample name moved collection away from ownUuid.
    collection = ownUuid;
    if (name == QLatin1String("gaps"))
        return writeGaps();

    if (name.startsWith(QLatin1String("sample "))) {
        // Written once: no case changes them.
        if (!m_samples) {
            m_samples = std::make_unique<DatabaseFolder>();
            Velmar::Samples::Options options;
            options.largeRows = 400;
            QString error;
            if (!Velmar::Samples::writeSampleCollections(m_samples->path(), options, &error)) {
                qWarning("%s", qPrintable(error));
                m_samples.reset();
                return false;
            }
        }
        m_samples->activate();
        // Strips the 7-character "sample " prefix to get the sample's name.
        const QString which = name.mid(7);
        for (const auto &sample : {Velmar::Samples::interiors, Velmar::Samples::facades, Velmar::Samples::lantern,
                                   Velmar::Samples::meadow, Velmar::Samples::spectrum}) {
            if (which == QLatin1String(sample.name))
                collection = Velmar::Samples::uuidOf(sample);
        }
        return collection != ownUuid;
    }

    // The base fixture has pages 1, 2, 4 and 6, each with segment = index. Page 4 has mood 5 and
    // the rest mood 2; even indices are exterior. Page 3 ("odd") is then the one most variants
    // alter.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("odd.db")));
    file.addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    file.enableCollection(ownId);
    if (name == QLatin1String("no pages"))
        return finishFixture(file);
    if (name == QLatin1String("one page")) {
        addPageWithRows(file, ownId, makePage(4, 6, 2, true));
        return finishFixture(file);
    }
    for (int index : {1, 2, 4, 6})
        addPageWithRows(file, ownId, makePage(index, index, index == 4 ? 5 : 2, index % 2 == 0));
    const qint64 odd = addPageWithRows(file, ownId, makePage(3, 3, 2, true));
    QString sql;
    if (name == QLatin1String("null mood, exterior and segment")) {
        sql = QStringLiteral("UPDATE PAGE SET MOOD = NULL WHERE PAGE_INDEX = 3;"
                             "UPDATE PAGE SET EXTERIOR = NULL WHERE PAGE_INDEX = 4;"
                             "UPDATE PAGE SET SEGMENT = NULL WHERE PAGE_INDEX = 6");
    } else if (name == QLatin1String("page index twice")) {
        // Gives page 3 the same index as page 2, so two mapped pages share index 2.
        sql = QStringLiteral("UPDATE PAGE SET PAGE_INDEX = 2 WHERE ID = %1").arg(odd);
    } else if (name == QLatin1String("page index as text")) {
        sql = QStringLiteral("UPDATE PAGE SET PAGE_INDEX = 'three' WHERE ID = %1").arg(odd);
    } else if (name == QLatin1String("page index NULL")) {
        sql = QStringLiteral("UPDATE PAGE SET PAGE_INDEX = NULL WHERE ID = %1").arg(odd);
    } else if (name == QLatin1String("mood as real")) {
        sql = QStringLiteral("UPDATE PAGE SET MOOD = 2.5 WHERE ID = %1").arg(odd);
    } else if (name == QLatin1String("segment beyond int")) {
        // 4294967299 does not fit in 32 bits; the directory is expected not to serve this fixture
        // (see the _data table).
        sql = QStringLiteral("UPDATE PAGE SET SEGMENT = 4294967299 WHERE ID = %1").arg(odd);
    } else if (name == QLatin1String("page mapped twice")) {
        // Maps page 3 into the own collection a second time, so a join through the map yields it
        // twice.
        file.mapPage(ownId, odd);
    } else if (name != QLatin1String("plain")) {
        qWarning("unknown fixture %s", qPrintable(name));
        return false;
    }
    // Statements run one at a time, split on ';', with empty pieces skipped. A failed statement
    // fails the fixture rather than testing a half-changed file.
    for (const QString &statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!file.exec(statement))
            return false;
    }
    return finishFixture(file);
}

QStringList TestPageDirectory::compareWithSql(const QUuid &collection, int *comparisons)
{
    // Returns at most five differences, and counts every comparison in *comparisons so a caller
    // can tell a sweep that ran from one that did nothing.
    QStringList differences;
    *comparisons = 0;
    // Page indices and segments met, each with its neighbours, and a few
    // beyond every end.
    std::set<int> indices {-1, 0, 1, 1000};
    std::set<int> segments {-1, 0, 1, 1000};
    // If the collection does not open, only the fixed values -1, 0, 1 and 1000 are swept.
    // Otherwise each mapped page adds its index and segment with both neighbours, e.g. index 12
    // adds 11, 12, 13.
    if (DB::openCollection(collection) == DB::ResultOk) {
        QSqlQuery query(DB::collectionDatabase(collection));
        query.exec(QStringLiteral("SELECT P.PAGE_INDEX, P.SEGMENT FROM PAGE P JOIN COLLECTION_PAGE_MAP CMAP"
                                  " ON P.ID = CMAP.PAGE_ID WHERE CMAP.COLLECTION_ID = %1")
                       .arg(DB::collectionDbId(collection)));
        while (query.next()) {
            for (int delta : {-1, 0, 1}) {
                // toInt() on a NULL or non-numeric value gives 0, so such pages add values around
                // 0, which are already in the sweep.
                indices.insert(query.value(0).toInt() + delta);
                segments.insert(query.value(1).toInt() + delta);
            }
        }
    }

    // Runs the look-up both ways and compares what it says.
    auto compare = [&](const QString &what, const std::function<QString()> &lookUp) {
        // Runs the look-up with the directory on, then off, then turns it back on, so later code
        // and the next comparison start with the directory enabled.
        ++*comparisons;
        Directory::setEnabled(true);
        const QString fromDirectory = lookUp();
        Directory::setEnabled(false);
        const QString fromSql = lookUp();
        Directory::setEnabled(true);
        if (fromDirectory != fromSql && differences.size() < 5)
            differences << QStringLiteral("%1:\n  directory %2\n  SQL       %3").arg(what, fromDirectory, fromSql);
    };

    // No page's mood, one mood, off-white, neutral and all moods.
    const int moods[] = {0, 2, 5, 6, 7};
    // Each index makes 1 + 5 moods × 2 × 2 directions = 21 comparisons, and each segment makes 5 ×
    // 2 = 10. Even the fixed 4 indices and 4 segments give 84 + 40 = 124, above the 100 that
    // answersAsSql requires.
    for (int index : indices) {
        compare(QStringLiteral("getPageByIndex(%1)").arg(index), [&] {
            DB::ColorPage page = untouchedPage();
            const int result = DB::getPageByIndex(collection, index, page);
            return QStringLiteral("%1 %2").arg(result).arg(describe(page));
        });
        for (int mood : moods) {
            for (bool exterior : {false, true}) {
                for (Velmar::Direction direction : {Velmar::Forward, Velmar::Backward}) {
                    const QString args = QStringLiteral("(%1, %2, mood %3, exterior %4)")
                                             .arg(index)
                                             .arg(direction == Velmar::Forward ? "forward" : "backward")
                                             .arg(mood)
                                             .arg(exterior);
                    // The same adjacent look-up is done three ways: filling the page, with the
                    // extra true argument (which pagesKeptOnlyWithTheirRows shows leaves rows
                    // empty), and finding only the index. Each output starts from a marker, so a
                    // path that writes where the other does not shows up.
                    compare(QStringLiteral("getAdjacentPage") + args, [&] {
                        DB::ColorPage page = untouchedPage();
                        const int result = DB::getAdjacentPage(collection, index, direction, mood, exterior, page);
                        DB::ColorPage bare = untouchedPage();
                        const int bareResult =
                            DB::getAdjacentPage(collection, index, direction, mood, exterior, true, bare);
                        int found = -99;
                        const int foundResult =
                            DB::findAdjacentPageIndex(collection, index, direction, mood, exterior, found);
                        return QStringLiteral("%1 %2 | %3 %4 | %5 %6")
                            .arg(result)
                            .arg(describe(page))
                            .arg(bareResult)
                            .arg(describe(bare))
                            .arg(foundResult)
                            .arg(found);
                    });
                }
            }
        }
    }
    for (int segment : segments) {
        for (int mood : moods) {
            for (bool exterior : {false, true}) {
                compare(QStringLiteral("segment look-ups(%1, mood %2, exterior %3)").arg(segment).arg(mood).arg(exterior),
                        [&] {
                            // Outputs start at -99 or an untouched page, so a look-up that fails
                            // without writing is told apart from one that writes a value.
                            int found = -99;
                            const int segmentResult = DB::findSegment(collection, segment, mood, exterior, found);
                            int pageIndex = -99;
                            const int indexResult =
                                DB::findFirstPageIndexOfSegment(collection, segment, mood, exterior, pageIndex);
                            DB::ColorPage page = untouchedPage();
                            const int pageResult = DB::getFirstPageOfSegment(collection, segment, mood, exterior, page);
                            return QStringLiteral("%1 %2 | %3 %4 | %5 %6")
                                .arg(segmentResult)
                                .arg(found)
                                .arg(indexResult)
                                .arg(pageIndex)
                                .arg(pageResult)
                                .arg(describe(page));
                        });
            }
        }
    }
    return differences;
}

void TestPageDirectory::answersAsSql_data()
{
    // directoryServes says whether Directory::of gives a directory once the collection is open.
    // The SQL comparison runs either way, so in the false rows both passes must still agree.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("directoryServes");

    QTest::newRow("sample Norhaven Interiors") << QStringLiteral("sample Norhaven Interiors") << true;
    QTest::newRow("sample Norhaven Facades") << QStringLiteral("sample Norhaven Facades") << true;
    QTest::newRow("sample Lantern Glazes") << QStringLiteral("sample Lantern Glazes") << true;
    QTest::newRow("sample Meadow Accents") << QStringLiteral("sample Meadow Accents") << true;
    QTest::newRow("sample Norhaven Spectrum") << QStringLiteral("sample Norhaven Spectrum") << true;
    QTest::newRow("gaps, filters, a shared page") << QStringLiteral("gaps") << true;
    QTest::newRow("plain") << QStringLiteral("plain") << true;
    QTest::newRow("no pages") << QStringLiteral("no pages") << true;
    QTest::newRow("one page") << QStringLiteral("one page") << true;
    QTest::newRow("NULL mood, exterior and segment") << QStringLiteral("null mood, exterior and segment") << true;
    // What a directory cannot answer as the SQL does is left to the SQL.
    QTest::newRow("page index twice") << QStringLiteral("page index twice") << false;
    QTest::newRow("page index as text") << QStringLiteral("page index as text") << false;
    QTest::newRow("page index NULL") << QStringLiteral("page index NULL") << false;
    QTest::newRow("mood as real") << QStringLiteral("mood as real") << false;
    QTest::newRow("segment beyond int") << QStringLiteral("segment beyond int") << false;
    QTest::newRow("page mapped twice") << QStringLiteral("page mapped twice") << false;
}

// Every look-up gives what its SQL gives: result, found values and the page
// with its rows, or the caller's page untouched.
void TestPageDirectory::answersAsSql()
{
    QFETCH(QString, fixture);
    QFETCH(bool, directoryServes);

    QUuid collection;
    QVERIFY2(writeFixture(fixture, collection), "fixture not written");
    // Enumeration must report 1 and the collection must open before the directory's presence is
    // checked, since Directory::of is only looked at after openCollection.
    QCOMPARE(DB::ensureCollectionsEnumerated(), 1);
    QCOMPARE(DB::openCollection(collection), DB::ResultOk);
    QCOMPARE(Directory::of(collection) != nullptr, directoryServes);

    int comparisons = 0;
    const QStringList differences = compareWithSql(collection, &comparisons);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    QVERIFY2(comparisons > 100, qPrintable(QStringLiteral("only %1 look-ups compared").arg(comparisons)));
}

void TestPageDirectory::changedFileReadAgain_data()
{
    // forwardFrom3 is the page index that a forward look-up from page 3 with mood 1, not exterior,
    // must give after the change; readAgain says whether the directory must be built again.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readAgain");
    QTest::addColumn<int>("forwardFrom3");

    QTest::newRow("nothing") << QString() << false << 7;
    // The answer stays 7, but the file still changed, so a rebuild is expected even though no page
    // of ours is touched.
    QTest::newRow("another collection's setting") << QStringLiteral("INSERT INTO SETTING VALUES (8, 'x', 1, 0)")
                                                   << true << 7;
    // Page 7 leaves mood 1, so forward from 3 skips to 12.
    QTest::newRow("a mood, same size") << QStringLiteral("UPDATE PAGE SET MOOD = 5 WHERE PAGE_INDEX = 7") << true << 12;
    // Adds page 4 with mood 1, mapped to collection 7, so it becomes the next page after 3.
    QTest::newRow("a page added") << QStringLiteral("INSERT INTO PAGE (ID, PAGE_INDEX, SEGMENT, EXTERIOR, MOOD)"
                                                    " VALUES (500, 4, 1, 0, 1);"
                                                    "INSERT INTO COLLECTION_PAGE_MAP VALUES (7, 500)")
                                  << true << 4;
    // Unmapping page 7 leaves 12 as the next page after 3.
    QTest::newRow("a page taken out") << QStringLiteral("DELETE FROM COLLECTION_PAGE_MAP WHERE PAGE_ID ="
                                                        " (SELECT ID FROM PAGE WHERE PAGE_INDEX = 7)")
                                      << true << 12;
    // Page 7 becomes a second index 12, so forward from 3 gives 12.
    QTest::newRow("a page index made twice") << QStringLiteral("UPDATE PAGE SET PAGE_INDEX = 12 WHERE PAGE_INDEX = 7")
                                             << true << 12;
}

// The directory read before a change to the file never answers after it.
void TestPageDirectory::changedFileReadAgain()
{
    QFETCH(QString, change);
    QFETCH(bool, readAgain);
    QFETCH(int, forwardFrom3);

    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("change.db")));
    file.addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    file.enableCollection(ownId);
    for (int index : {3, 7, 12})
        addPageWithRows(file, ownId, makePage(index, 1, 1));
    QVERIFY(finishFixture(file));

    DB::ColorPage page;
    // This first look-up builds the directory; its revision and the build count are taken
    // afterwards as the baseline.
    QCOMPARE(DB::getAdjacentPage(ownUuid, 3, Velmar::Forward, 1, false, page), DB::ResultOk);
    QCOMPARE(page.pageIndex, 7);
    const Directory *before = Directory::of(ownUuid);
    QVERIFY(before);
    const int revision = before->revision();
    const int builds = Directory::buildCount();

    if (!change.isEmpty()) {
        // The change is written through a separate connection to the file, not through the
        // collection's own one, so only a check of the file can notice it.
        const QString error = Velmar::Testing::execOnFile(m_folder->filePath(QStringLiteral("change.db")),
                                         change.split(QLatin1Char(';')));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    QCOMPARE(DB::getAdjacentPage(ownUuid, 3, Velmar::Forward, 1, false, page), DB::ResultOk);
    QCOMPARE(page.pageIndex, forwardFrom3);
    QCOMPARE(Directory::buildCount(), readAgain ? builds + 1 : builds);
    QCOMPARE(Directory::revisionOf(ownUuid) != revision, readAgain);
    // Read once per change, not at every look-up.
    QCOMPARE(DB::getPageByIndex(ownUuid, 12, page), DB::ResultOk);
    // A second look-up after the rebuild must not build again, so a changed file costs one
    // rebuild, not one per look-up.
    QCOMPARE(Directory::buildCount(), readAgain ? builds + 1 : builds);

    int comparisons = 0;
    // After the change, the rebuilt directory must also agree with SQL over the whole sweep.
    const QStringList differences = compareWithSql(ownUuid, &comparisons);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

// A connection closed and opened again has lost the prepared statements and
// may have missed a change: the directory is read again and still answers.
void TestPageDirectory::closedConnection()
{
    QVERIFY(writeGaps());
    DB::ColorPage page;
    QCOMPARE(DB::getAdjacentPage(ownUuid, 3, Velmar::Forward, 7, false, page), DB::ResultOk);
    const QString expected = describe(page);
    const int builds = Directory::buildCount();

    // database(name, false) gets the existing connection without opening it; closing it makes the
    // next look-up open the file again.
    QSqlDatabase::database(DB::connectionName(DB::collectionRegistry.value(ownUuid).databasePath), false).close();
    page = DB::ColorPage();
    QCOMPARE(DB::getAdjacentPage(ownUuid, 3, Velmar::Forward, 7, false, page), DB::ResultOk);
    QCOMPARE(describe(page), expected);
    // The reopened connection must cause exactly one rebuild, and the answer must match the one
    // before the close.
    QCOMPARE(Directory::buildCount(), builds + 1);
}

void TestPageDirectory::pagesKeptOnlyWithTheirRows_data()
{
    QTest::addColumn<QString>("firstRead");

    // "failed N" fails the page's rows at the N-th row read; "skipped" reads page 7 through the
    // look-up that leaves rows out.
    QTest::newRow("rows skipped") << QStringLiteral("skipped");
    QTest::newRow("rows failed at once") << QStringLiteral("failed 1");
    QTest::newRow("rows failed after one") << QStringLiteral("failed 2");
}

// A page read without its rows (a roll needs only its index) or whose rows
// failed to read (a busy file) is never handed out later as the page with
// its rows: they are read again.
void TestPageDirectory::pagesKeptOnlyWithTheirRows()
{
    QFETCH(QString, firstRead);

    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("kept.db")));
    file.addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    file.enableCollection(ownId);
    qint64 middle = 0;
    for (int index : {3, 7, 12}) {
        const qint64 id = addPageWithRows(file, ownId, makePage(index, 1, 1), 3);
        if (index == 7)
            middle = id;
    }
    // The view statements and install() let RowReadFailures make chosen row reads fail on this
    // connection; clear() starts with none failing.
    for (const QString &sql : RowReadFailures::viewStatements())
        QVERIFY(file.exec(sql));
    QVERIFY(finishFixture(file));
    QCOMPARE(DB::openCollection(ownUuid), DB::ResultOk);
    QVERIFY2(RowReadFailures::install(ownUuid), "rows_readable() not added to the collection's connection");
    RowReadFailures::clear();

    DB::ColorPage page;
    // Reading page 3 with its rows builds the directory; the build count taken afterwards shows
    // the later re-reads are not rebuilds.
    QCOMPARE(DB::getPageByIndex(ownUuid, 3, page), DB::ResultOk);
    QCOMPARE(page.rows.size(), 3);
    QVERIFY2(Directory::of(ownUuid), "the directory does not serve the fixture");
    const int builds = Directory::buildCount();

    // Page 7, first read.
    if (firstRead == QLatin1String("skipped")) {
        QCOMPARE(DB::getAdjacentPage(ownUuid, 3, Velmar::Forward, 1, false, true, page), DB::ResultOk);
        QCOMPARE(page.id, middle);
        QVERIFY(page.rows.isEmpty());
    } else {
        // Strips the 7-character "failed " prefix, e.g. "failed 2" fails the second row read, so 1
        // row comes back; "failed 1" gives none.
        const int failingCall = firstRead.mid(7).toInt();
        RowReadFailures::failPage(middle, failingCall);
        // Still a page, with what could be read.
        QCOMPARE(DB::getPageByIndex(ownUuid, 7, page), DB::ResultOk);
        QCOMPARE(page.id, middle);
        QVERIFY2(page.rows.size() == failingCall - 1,
                 qPrintable(QStringLiteral("%1 rows read before the failure").arg(page.rows.size())));
        RowReadFailures::clear();
    }

    // Page 7 must now come back with all 3 rows in row order, whether asked for by index or by
    // stepping forward from 3.
    QCOMPARE(DB::getPageByIndex(ownUuid, 7, page), DB::ResultOk);
    QVERIFY2(page.rows.size() == 3, qPrintable(describe(page)));
    QCOMPARE(page.rows.at(2).code(), QStringLiteral("P7-3"));
    QCOMPARE(DB::getAdjacentPage(ownUuid, 3, Velmar::Forward, 1, false, page), DB::ResultOk);
    QCOMPARE(page.rows.size(), 3);
    // The same directory all along: nothing was read again for a change.
    QCOMPARE(Directory::buildCount(), builds);
}

// QTEST_MAIN supplies main() for this test object; the .moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestPageDirectory)
#include "tst_pagedirectory.moc"
