/*
 * Exercises the DB navigation, phrase search and completion queries against small SQLite
 * collection files built in a temporary folder. Most cases build cards.db through newFile, add
 * pages and rows, seal it with finishFixture, then set or load the global name search orders. They
 * then call one DB function for ownUuid and compare its result and outputs. The name order lists
 * are globals shared with the code under test, so init and cleanup clear them around every case.
 * Helpers turn pages, rows and search outputs into text, so that one QCOMPARE shows every field at
 * once. A second collection shares each file, so any leak of its pages or words into our results
 * shows.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"

#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::finishFixture;
using Velmar::Testing::makePage;
namespace DB = Velmar::DB;
using Page = CollectionFileBuilder::Page;
using Row = CollectionFileBuilder::Row;

// Lets StoreResult serve as a QTest data column type, which addColumn and QFETCH require for the
// data-driven cases.
Q_DECLARE_METATYPE(DB::StoreResult)

namespace {

// Three distinct collection identities: ours, the other one sharing each file, and one whose file
// openFailure deletes after registration.
const QUuid ownUuid(QStringLiteral("{1E2F3A4B-5C6D-4E7F-8A9B-0C1D2E3F4A5B}"));
const QUuid otherUuid(QStringLiteral("{2F3A4B5C-6D7E-4F80-9BAC-1D2E3F4A5B6C}"));
const QUuid goneUuid(QStringLiteral("{3A4B5C6D-7E8F-4091-ACBD-2E3F4A5B6C7D}"));
// Neither 0 nor 1 and different from each other, so a query on the wrong
// collection id finds nothing and a wrong label shows.
const qint64 ownId = 7;
const qint64 otherId = 8;
// Used only for the collection in the separate file that openFailure builds and then removes.
const qint64 goneId = 9;

// Setting-list keys that writeSearchFile stores for our collection. After loadNameOrders, the
// searchPhrase cases find page NAME1 and row NAME0 and NAME2, while searchPhrase_codesOnly, which
// never loads them, finds codes alone.
const QString pageSearchKey = QStringLiteral("page.name.search.order");
const QString rowSearchKey = QStringLiteral("row.name.search.order");

// Fills only the page link, row index, code and names. Every other Row field keeps its default, so
// a case that wants a row segment or mood sets it afterwards, as writeSearchFile does.
Row makeRow(qint64 pageId, int rowIndex, const QString &code, const QStringList &names = QStringList())
{
    Row row;
    row.pageId = pageId;
    row.rowIndex = rowIndex;
    row.code = code;
    row.names = names;
    return row;
}

// A page with one row coded after its index, so that a page read back
// with the wrong rows shows.
qint64 addPageWithRow(CollectionFileBuilder &file, qint64 collectionId, const Page &page)
{
    // The row index is always 1 and its code is P followed by the page index, so page 23 of our
    // collection later prints through rowsText as 1/7/P23.
    const qint64 pageId = file.addPage(collectionId, page);
    file.addRow(makeRow(pageId, 1, QStringLiteral("P%1").arg(page.pageIndex)));
    return pageId;
}

// Row index, label and code of each row, in the page's order.
QString rowsText(const DB::ColorPage &page)
{
    // Each row prints as index/collection id/code, joined by spaces, for example 1/7/P22-1
    // 2/7/P22-2. The middle number shows which collection the query labelled the row with.
    QStringList parts;
    for (const DB::ColorEntry &row : page.rows)
        parts << QStringLiteral("%1/%2/%3").arg(row.rowIndex).arg(row.collectionId).arg(row.code());
    return parts.join(QLatin1Char(' '));
}

QString pageText(const DB::ColorPage &page)
{
    // Prints the page's own fields plus its rows, so one comparison checks a whole page. Exterior
    // prints as 1 or 0, as the expected texts show.
    return QStringLiteral("index=%1 segment=%2 mood=%3 exterior=%4 rows={%5}")
        .arg(page.pageIndex).arg(page.segment).arg(page.mood).arg(page.exterior).arg(rowsText(page));
}

void clearNameOrders()
{
    // The five order lists are globals read by the DB functions. With the search lists empty,
    // searches and completion cover codes only, which the codes-only cases rely on.
    DB::pageNameSearchOrderList.clear();
    DB::pageNameDisplayOrderList.clear();
    DB::rowNameSearchOrderList.clear();
    DB::rowNameDisplayOrderList.clear();
    DB::rowExtraDisplayOrderList.clear();
}

// The outputs of one phrase search as text.
struct SearchOutcome
{
    // These defaults are values expectedSearch never produces unless asked: 99 for both indices
    // and the segment, mood 3 and exterior true. A matching expected text therefore proves that
    // the search wrote every output, even when it failed or found nothing.
    DB::StoreResult result = DB::ResultOk;
    int pageIndex = 99;
    int rowIndex = 99;
    int segment = 99;
    int mood = 3;
    bool exterior = true;

    // One line for all six fields, so a failed QCOMPARE shows every output side by side.
    QString text() const
    {
        return QStringLiteral("result=%1 page=%2 row=%3 segment=%4 mood=%5 exterior=%6")
            .arg(result).arg(pageIndex).arg(rowIndex).arg(segment).arg(mood).arg(exterior);
    }
};

// Starts from values that no search writes, so that an output left alone shows.
SearchOutcome search(const QUuid &collection, const QString &phrase)
{
    // The outcome's fields are passed as the five output references of searchPhrase.
    SearchOutcome outcome;
    outcome.result = DB::searchPhrase(collection, phrase, outcome.pageIndex, outcome.rowIndex,
                                      outcome.segment, outcome.mood, outcome.exterior);
    return outcome;
}

// The defaults -1, -1, -1, 0 and false are what a search that finds nothing, or fails, is expected
// to leave in its outputs. A page index with row index -1 marks a match on a page name rather than
// on a row.
QString expectedSearch(DB::StoreResult result, int pageIndex = -1, int rowIndex = -1, int segment = -1,
                       int mood = 0, bool exterior = false)
{
    SearchOutcome outcome;
    outcome.result = result;
    outcome.pageIndex = pageIndex;
    outcome.rowIndex = rowIndex;
    outcome.segment = segment;
    outcome.mood = mood;
    outcome.exterior = exterior;
    return outcome.text();
}

} // namespace

// Each private slot is one QTest case, run between init and cleanup. A slot with a _data twin runs
// once per data row.
class TestNavigationQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void findSegment_data();
    void findSegment();
    void findFirstPageIndexOfSegment_data();
    void findFirstPageIndexOfSegment();
    void getFirstPageOfSegment_data();
    void getFirstPageOfSegment();
    void getAdjacentPage_data();
    void getAdjacentPage();
    void moodFilter_data();
    void moodFilter();
    void pageRowsLabelledWithAskedCollection_data();
    void pageRowsLabelledWithAskedCollection();

    void searchPhrase_data();
    void searchPhrase();
    void searchPhrase_codesOnly_data();
    void searchPhrase_codesOnly();
    void searchPhrase_listValues();
    void searchPhrase_failingQuery();
    void lastNameColumn_data();
    void lastNameColumn();

    void getCompletionWords_entries();
    void getCompletionWords_order_data();
    void getCompletionWords_order();
    void getCompletionWords_codesOnly();
    void getCompletionWords_empty();
    void getCompletionWords_followsChanges();
    void getCompletionWords_sameAsUnion_data();
    void getCompletionWords_sameAsUnion();

    // Runs each of the six query functions against a null, an unknown and a vanished collection.
    void openFailure_data();
    void openFailure();

private:
    // A file with two enabled collections, ours and another one; the case
    // adds its pages and rows and calls finishFixture().
    std::unique_ptr<CollectionFileBuilder> newFile();
    // Our collection's search pages and rows, with page names searched in
    // NAME1 and row names in NAME0 and NAME2.
    bool writeSearchFile();
    // Page indices met rolling from start until a page comes back or the
    // roll fails.
    QList<int> roll(int start, Velmar::Direction direction, int mood, bool exterior);

    // Recreated by init for every case, so files named cards.db or gone.db never carry over from
    // one case to the next.
    std::unique_ptr<DatabaseFolder> m_folder;
};

void TestNavigationQueries::init()
{
    // Cleared before the folder is made, so orders left by an earlier case cannot reach this
    // case's queries.
    clearNameOrders();
    m_folder = std::make_unique<DatabaseFolder>();
    // A failure in init fails the current case before its body runs.
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
}

void TestNavigationQueries::cleanup()
{
    m_folder.reset();
    // Cleared again after the folder goes, because cases such as lastNameColumn and
    // searchPhrase_failingQuery assign the lists directly.
    clearNameOrders();
}

std::unique_ptr<CollectionFileBuilder> TestNavigationQueries::newFile()
{
    // Both collections are added and enabled in the same cards.db. Callers add pages to one or
    // both and must call finishFixture before any query.
    auto file = std::make_unique<CollectionFileBuilder>(m_folder->filePath(QStringLiteral("cards.db")));
    file->addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    file->enableCollection(ownId);
    file->addCollection(otherId, otherUuid, QStringLiteral("Other"), 2);
    file->enableCollection(otherId);
    return file;
}

QList<int> TestNavigationQueries::roll(int start, Velmar::Direction direction, int mood, bool exterior)
{
    // The start need not be a passing page index: each step asks for the neighbour of the last
    // page returned.
    QList<int> met;
    int current = start;
    // Twenty steps exceed every page count used here. With wrap-around, the walk normally stops
    // when its first page comes round again. For example, forward from 0 over moodFilter's pages
    // with mood 7 meets 1, 2, 3, 6, then 1 again, and stops.
    for (int step = 0; step < 20; ++step) {
        DB::ColorPage page;
        // A failed step, such as NotFound when no page passes, ends the walk with what was met so
        // far, possibly nothing.
        if (DB::getAdjacentPage(ownUuid, current, direction, mood, exterior, page) != DB::ResultOk)
            break;
        if (met.contains(page.pageIndex))
            break;
        met << page.pageIndex;
        current = page.pageIndex;
    }
    return met;
}

// Filtered (all moods) pages lie in segments 2, 5 and 9; off-white and
// neutral pages in 6, 7 and 11; the other collection's in 1 and 6.
void TestNavigationQueries::findSegment_data()
{
    // Mood 7 keeps pages of moods 1 to 4. Exterior true keeps exterior pages only. A segment
    // without a passing page moves on to the next segment holding one and wraps past the last.
    // Segment 6 under mood 7 holds only off-white page 15, so the answer is 9. From 10 nothing
    // lies higher, so the answer wraps to 2. The other collection's page 41 in segment 1 must not
    // stop the search there.
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<DB::StoreResult>("expectedResult");
    QTest::addColumn<int>("expectedSegment");

    QTest::newRow("5 has a page") << 5 << 7 << false << DB::ResultOk << 5;
    QTest::newRow("6 goes on to 9") << 6 << 7 << false << DB::ResultOk << 9;
    QTest::newRow("10 wraps to 2") << 10 << 7 << false << DB::ResultOk << 2;
    QTest::newRow("1 goes on to 2") << 1 << 7 << false << DB::ResultOk << 2;
    QTest::newRow("2 has a page") << 2 << 7 << false << DB::ResultOk << 2;
    QTest::newRow("off-white: 6 has a page") << 6 << 5 << false << DB::ResultOk << 6;
    QTest::newRow("off-white: 12 wraps to 6") << 12 << 5 << false << DB::ResultOk << 6;
    QTest::newRow("neutral: 1 goes on to 7") << 1 << 6 << false << DB::ResultOk << 7;
    QTest::newRow("exterior: 1 goes on to 9") << 1 << 7 << true << DB::ResultOk << 9;
    QTest::newRow("exterior: 10 wraps to 9") << 10 << 7 << true << DB::ResultOk << 9;
    QTest::newRow("exterior off-white: 6 goes on to 11") << 6 << 5 << true << DB::ResultOk << 11;
    // On NotFound the output is expected to hold the asked segment, not the -99 it started with.
    QTest::newRow("no page of mood 4") << 6 << 4 << false << DB::ResultNotFound << 6;
    QTest::newRow("no exterior page of mood 1") << 3 << 1 << true << DB::ResultNotFound << 3;
}

void TestNavigationQueries::findSegment()
{
    QFETCH(int, segment);
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    QFETCH(DB::StoreResult, expectedResult);
    QFETCH(int, expectedSegment);

    auto file = newFile();
    // makePage takes page index, segment, mood and, optionally, the exterior flag and page names,
    // as the moodFilter table labels them.
    file->addPage(ownId, makePage(10, 2, 1));
    file->addPage(ownId, makePage(20, 5, 2));
    file->addPage(ownId, makePage(30, 9, 3, true));
    file->addPage(ownId, makePage(15, 6, 5));
    file->addPage(ownId, makePage(25, 7, 6, true));
    file->addPage(ownId, makePage(35, 11, 5, true));
    file->addPage(otherId, makePage(40, 6, 1));
    file->addPage(otherId, makePage(41, 1, 1));
    QVERIFY(finishFixture(*file));

    // -99 is no segment, so an output left unwritten shows.
    int found = -99;
    QCOMPARE(DB::findSegment(ownUuid, segment, mood, exterior, found), expectedResult);
    QCOMPARE(found, expectedSegment);
}

// Segment 5 holds pages 21 (neutral), 22 (mood 2), 23 (off-white) and 24
// (mood 1), written out of order; segment 2 pages 11 (exterior, mood 3)
// and 12; segment 8 pages 30 (exterior) and 31, both mood 2. The other
// collection has page 20 in segment 5.
void TestNavigationQueries::findFirstPageIndexOfSegment_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<DB::StoreResult>("expectedResult");
    QTest::addColumn<int>("expectedPage");

    // Page 21 is neutral and 23 is off-white, both outside mood 7. Of 22 and 24, the lower index
    // 22 wins, even though it was written third.
    QTest::newRow("all moods: lowest passing index") << 5 << 7 << false << DB::ResultOk << 22;
    QTest::newRow("mood 1") << 5 << 1 << false << DB::ResultOk << 24;
    QTest::newRow("off-white") << 5 << 5 << false << DB::ResultOk << 23;
    QTest::newRow("neutral") << 5 << 6 << false << DB::ResultOk << 21;
    // Segment 3 is empty, so the first passing page of segment 5, the next one holding pages,
    // comes back.
    QTest::newRow("empty segment: the next one's") << 3 << 7 << false << DB::ResultOk << 22;
    // Nothing lies past segment 8, so the search wraps to segment 2, where both 11 and 12 pass and
    // 11 is lower.
    QTest::newRow("past the last: wraps to the first") << 9 << 7 << false << DB::ResultOk << 11;
    // From segment 1, page 11 in segment 2 is exterior but mood 3, and page 22 is not exterior, so
    // only page 30 in segment 8 qualifies.
    QTest::newRow("exterior mood 2") << 1 << 2 << true << DB::ResultOk << 30;
    QTest::newRow("mood 2 in segment 8") << 8 << 2 << false << DB::ResultOk << 30;
    // On NotFound the page index output is expected to be -1, unlike findSegment, which hands back
    // the asked segment.
    QTest::newRow("no page of mood 4") << 5 << 4 << false << DB::ResultNotFound << -1;
}

void TestNavigationQueries::findFirstPageIndexOfSegment()
{
    QFETCH(int, segment);
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    QFETCH(DB::StoreResult, expectedResult);
    QFETCH(int, expectedPage);

    auto file = newFile();
    addPageWithRow(*file, ownId, makePage(23, 5, 5));
    addPageWithRow(*file, ownId, makePage(24, 5, 1));
    // Page 22's rows are written in index order 3, 1, 2, so getFirstPageOfSegment must sort them.
    // The other pages get one row each through addPageWithRow.
    const qint64 page22 = file->addPage(ownId, makePage(22, 5, 2));
    file->addRow(makeRow(page22, 3, QStringLiteral("P22-3")));
    file->addRow(makeRow(page22, 1, QStringLiteral("P22-1")));
    file->addRow(makeRow(page22, 2, QStringLiteral("P22-2")));
    addPageWithRow(*file, ownId, makePage(21, 5, 6));
    addPageWithRow(*file, ownId, makePage(12, 2, 1));
    addPageWithRow(*file, ownId, makePage(11, 2, 3, true));
    addPageWithRow(*file, ownId, makePage(31, 8, 2));
    addPageWithRow(*file, ownId, makePage(30, 8, 2, true));
    // Page 20 in segment 5 with mood 1 would be the lowest passing index there if the other
    // collection's pages leaked in.
    addPageWithRow(*file, otherId, makePage(20, 5, 1));
    QVERIFY(finishFixture(*file));

    // -99 is no page index, so an output left unwritten shows.
    int pageIndex = -99;
    QCOMPARE(DB::findFirstPageIndexOfSegment(ownUuid, segment, mood, exterior, pageIndex), expectedResult);
    QCOMPARE(pageIndex, expectedPage);
}

void TestNavigationQueries::getFirstPageOfSegment_data()
{
    // Reuses the same rows, since reading the first page must pick exactly the page whose index
    // the index look-up returns.
    findFirstPageIndexOfSegment_data();
}

void TestNavigationQueries::getFirstPageOfSegment()
{
    QFETCH(int, segment);
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    QFETCH(DB::StoreResult, expectedResult);
    QFETCH(int, expectedPage);

    // Same fixture as findFirstPageIndexOfSegment, so the shared data rows apply unchanged.
    auto file = newFile();
    addPageWithRow(*file, ownId, makePage(23, 5, 5));
    addPageWithRow(*file, ownId, makePage(24, 5, 1));
    const qint64 page22 = file->addPage(ownId, makePage(22, 5, 2));
    file->addRow(makeRow(page22, 3, QStringLiteral("P22-3")));
    file->addRow(makeRow(page22, 1, QStringLiteral("P22-1")));
    file->addRow(makeRow(page22, 2, QStringLiteral("P22-2")));
    addPageWithRow(*file, ownId, makePage(21, 5, 6));
    addPageWithRow(*file, ownId, makePage(12, 2, 1));
    addPageWithRow(*file, ownId, makePage(11, 2, 3, true));
    addPageWithRow(*file, ownId, makePage(31, 8, 2));
    addPageWithRow(*file, ownId, makePage(30, 8, 2, true));
    addPageWithRow(*file, otherId, makePage(20, 5, 1));
    QVERIFY(finishFixture(*file));

    DB::ColorPage out;
    out.pageIndex = -99;
    QCOMPARE(DB::getFirstPageOfSegment(ownUuid, segment, mood, exterior, out), expectedResult);
    // A failed look-up must leave the caller's page as it was: index -99 and no rows, the values
    // set before the call.
    if (expectedResult != DB::ResultOk) {
        QCOMPARE(out.pageIndex, -99);
        QVERIFY2(out.rows.isEmpty(), "a failed look-up changed the caller's page");
        return;
    }
    QCOMPARE(out.pageIndex, expectedPage);
    // Page 22 is the only page with three rows, expected back in row-index order. Every other page
    // has the single P row from addPageWithRow.
    const QString rows = expectedPage == 22
        ? QStringLiteral("1/%1/P22-1 2/%1/P22-2 3/%1/P22-3").arg(ownId)
        : QStringLiteral("1/%1/P%2").arg(ownId).arg(expectedPage);
    QCOMPARE(rowsText(out), rows);
}

// Our pages: 1 off-white, 3 mood 1, 5 off-white, 7 mood 4, 9 neutral,
// 12 mood 2, 15 neutral; all moods keeps 3, 7 and 12. The other
// collection's pages 2, 10 and 13 must never come back.
void TestNavigationQueries::getAdjacentPage_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("mood");
    QTest::addColumn<DB::StoreResult>("expectedResult");
    QTest::addColumn<int>("expectedPage");

    // Directions travel through the data table as int and are cast back to Velmar::Direction when
    // the call is made.
    const int forward = Velmar::Forward;
    const int backward = Velmar::Backward;
    // Under mood 7 only pages 3 (mood 1), 7 (mood 4) and 12 (mood 2) pass. Forward steps therefore
    // cycle 3, 7, 12 and wrap, and backward steps run the other way.
    QTest::newRow("forward 7 -> 12") << 7 << forward << 7 << DB::ResultOk << 12;
    QTest::newRow("forward 12 wraps to 3") << 12 << forward << 7 << DB::ResultOk << 3;
    QTest::newRow("forward 3 -> 7") << 3 << forward << 7 << DB::ResultOk << 7;
    QTest::newRow("backward 3 wraps to 12") << 3 << backward << 7 << DB::ResultOk << 12;
    QTest::newRow("backward 12 -> 7") << 12 << backward << 7 << DB::ResultOk << 7;
    QTest::newRow("backward 7 -> 3") << 7 << backward << 7 << DB::ResultOk << 3;
    // A start page that fails the filter still works as a position: from 5, the next passing page
    // above is 7 and the one below is 3.
    QTest::newRow("forward from filtered-out 5") << 5 << forward << 7 << DB::ResultOk << 7;
    QTest::newRow("backward from filtered-out 5") << 5 << backward << 7 << DB::ResultOk << 3;
    QTest::newRow("forward from filtered-out 15 wraps") << 15 << forward << 7 << DB::ResultOk << 3;
    QTest::newRow("backward from filtered-out 1 wraps") << 1 << backward << 7 << DB::ResultOk << 12;
    // Index 0 lies before every page, so the first passing page, 3, comes back.
    QTest::newRow("forward from before the first") << 0 << forward << 7 << DB::ResultOk << 3;
    // With mood 4 only page 7 passes. Rolling from 7 finds no other page, so the start page is
    // never its own neighbour. NotFound leaves the output at -99.
    QTest::newRow("only 7 passes: forward") << 7 << forward << 4 << DB::ResultNotFound << -99;
    QTest::newRow("only 7 passes: backward") << 7 << backward << 4 << DB::ResultNotFound << -99;
    QTest::newRow("only 7 passes: forward from 3") << 3 << forward << 4 << DB::ResultOk << 7;
    QTest::newRow("only 7 passes: backward from 12") << 12 << backward << 4 << DB::ResultOk << 7;
    // Only pages 1 and 5 are off-white, so each rolls to the other.
    QTest::newRow("off-white: forward 1 -> 5") << 1 << forward << 5 << DB::ResultOk << 5;
    QTest::newRow("off-white: forward 5 wraps to 1") << 5 << forward << 5 << DB::ResultOk << 1;
    QTest::newRow("no page of mood 3") << 7 << forward << 3 << DB::ResultNotFound << -99;
}

void TestNavigationQueries::getAdjacentPage()
{
    QFETCH(int, from);
    QFETCH(int, direction);
    QFETCH(int, mood);
    QFETCH(DB::StoreResult, expectedResult);
    QFETCH(int, expectedPage);

    auto file = newFile();
    // Each pair is a page index and a mood. Every page lies in segment 1, so only the page index
    // orders the roll.
    const int moods[][2] = {{1, 5}, {3, 1}, {5, 5}, {7, 4}, {9, 6}, {12, 2}, {15, 6}};
    for (const auto &page : moods)
        addPageWithRow(*file, ownId, makePage(page[0], 1, page[1]));
    // The other collection's pages 2, 10 and 13 sit between ours. A leak would break each expected
    // neighbour.
    for (int index : {2, 10, 13})
        addPageWithRow(*file, otherId, makePage(index, 1, 1));
    QVERIFY(finishFixture(*file));

    DB::ColorPage out;
    out.pageIndex = -99;
    QCOMPARE(DB::getAdjacentPage(ownUuid, from, Velmar::Direction(direction), mood, false, out),
             expectedResult);
    QCOMPARE(out.pageIndex, expectedPage);
    // A success must also fill the rows of the found page, labelled with our collection id.
    if (expectedResult == DB::ResultOk)
        QCOMPARE(rowsText(out), QStringLiteral("1/%1/P%2").arg(ownId).arg(expectedPage));
    else
        QVERIFY2(out.rows.isEmpty(), "a failed roll changed the caller's page");
}

// Page n lies in segment n, so both orders can be read as page indices.
void TestNavigationQueries::moodFilter_data()
{
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<QList<int>>("expected");

    // Mood 7 keeps moods 1 to 4, which here are pages 1, 2, 3 and 6. Exterior narrows that to 2
    // and 6.
    QTest::newRow("all moods") << 7 << false << QList<int> {1, 2, 3, 6};
    QTest::newRow("all moods, exterior") << 7 << true << QList<int> {2, 6};
    QTest::newRow("off-white") << 5 << false << QList<int> {4, 7};
    QTest::newRow("off-white, exterior") << 5 << true << QList<int> {7};
    QTest::newRow("neutral") << 6 << false << QList<int> {5, 8};
    QTest::newRow("neutral, exterior") << 6 << true << QList<int> {5};
    QTest::newRow("mood 2") << 2 << false << QList<int> {2, 3};
    QTest::newRow("mood 2, exterior") << 2 << true << QList<int> {2};
    // No page has mood 3, so both rolls come back empty and every findSegment call must fail.
    QTest::newRow("mood 3: none") << 3 << false << QList<int> {};
}

void TestNavigationQueries::moodFilter()
{
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    QFETCH(QList<int>, expected);

    auto file = newFile();
    // {page index and segment, mood, exterior}
    const int pages[][3] = {{1, 1, 0}, {2, 2, 1}, {3, 2, 0}, {4, 5, 0},
                            {5, 6, 1}, {6, 4, 1}, {7, 5, 1}, {8, 6, 0}};
    for (const auto &page : pages)
        addPageWithRow(*file, ownId, makePage(page[0], page[0], page[1], page[2] != 0));
    QVERIFY(finishFixture(*file));

    // Rolling forward from 0 and backward from 100, both outside every page index, must meet the
    // same passing pages in opposite orders.
    QCOMPARE(roll(0, Velmar::Forward, mood, exterior), expected);
    QList<int> reversed(expected.crbegin(), expected.crend());
    QCOMPARE(roll(100, Velmar::Backward, mood, exterior), reversed);

    QList<int> segments;
    // findSegment from each segment 0 to 9 must succeed unless nothing passes. Because page n lies
    // in segment n, the distinct segments it lands on, sorted, must equal the passing pages.
    for (int segment = 0; segment <= 9; ++segment) {
        int found = -1;
        const DB::StoreResult result = DB::findSegment(ownUuid, segment, mood, exterior, found);
        QCOMPARE(result, expected.isEmpty() ? DB::ResultNotFound : DB::ResultOk);
        if (result == DB::ResultOk && !segments.contains(found))
            segments << found;
    }
    std::sort(segments.begin(), segments.end());
    QCOMPARE(segments, expected);
}

void TestNavigationQueries::pageRowsLabelledWithAskedCollection_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<qint64>("label");

    // The same shared page must read back with its rows labelled 7 when asked through ours and 8
    // when asked through the other.
    QTest::newRow("ours") << ownUuid << ownId;
    QTest::newRow("the other") << otherUuid << otherId;
}

void TestNavigationQueries::pageRowsLabelledWithAskedCollection()
{
    QFETCH(QUuid, collection);
    QFETCH(qint64, label);

    auto file = newFile();
    // One page is written for our collection and then mapped to the other as well. Its rows are
    // added out of index order.
    const qint64 shared = file->addPage(ownId, makePage(4, 3, 2, true));
    file->mapPage(otherId, shared);
    file->addRow(makeRow(shared, 3, QStringLiteral("S-3")));
    file->addRow(makeRow(shared, 1, QStringLiteral("S-1")));
    file->addRow(makeRow(shared, 2, QStringLiteral("S-2")));
    QVERIFY(finishFixture(*file));

    const QString expected = QStringLiteral("index=4 segment=3 mood=2 exterior=1 rows={1/%1/S-1 2/%1/S-2 3/%1/S-3}")
                                 .arg(label);
    DB::ColorPage out;
    // Segment 3 with mood 7 and exterior false admits this mood 2 exterior page. Rolling forward
    // from 1 reaches it as the only page.
    QCOMPARE(DB::getFirstPageOfSegment(collection, 3, 7, false, out), DB::ResultOk);
    QCOMPARE(pageText(out), expected);
    // Reset between calls, so the second comparison cannot pass on what the first call left.
    out = DB::ColorPage();
    QCOMPARE(DB::getAdjacentPage(collection, 1, Velmar::Forward, 7, false, out), DB::ResultOk);
    QCOMPARE(pageText(out), expected);
}

bool TestNavigationQueries::writeSearchFile()
{
    auto file = newFile();
    // Once loadNameOrders reads these lists for our collection, page NAME1 and row NAME0 and NAME2
    // become the search columns.
    file->addSettingList(ownId, pageSearchKey, {1});
    file->addSettingList(ownId, rowSearchKey, {0, 2});

    // Page 4 in segment 3, mood 2, exterior. Its NAME0, Quay, lies in a column that is not
    // searched.
    const qint64 harbour = file->addPage(ownId, makePage(4, 3, 2, true,
                                                         {QStringLiteral("Quay"), QStringLiteral("Harbour")}));
    Row row = makeRow(harbour, 2, QStringLiteral("AB-12"),
                      {QStringLiteral("Sea Mist"), QStringLiteral("Unsearched"), QStringLiteral("Nebel")});
    // Differs from the page's, which the search reports.
    row.segment = 9;
    row.mood = 4;
    file->addRow(row);
    // The two German rows test case folding: AB-13 holds Strasse and ÄPFEL, AB-14 holds Straße and
    // öl, each with an empty NAME1.
    file->addRow(makeRow(harbour, 5, QStringLiteral("AB-13"),
                         {QStringLiteral("Strasse"), QString(), QStringLiteral("ÄPFEL")}));
    file->addRow(makeRow(harbour, 7, QStringLiteral("AB-14"),
                         {QStringLiteral("Straße"), QString(), QStringLiteral("öl")}));

    // A mood outside 1..6 is reported as 0. The first row's code equals the
    // page name: a page match while page names are searched, else a row match.
    const qint64 dune = file->addPage(ownId, makePage(6, 8, 9, false, {QString(), QStringLiteral("Dune")}));
    file->addRow(makeRow(dune, 1, QStringLiteral("dune")));
    file->addRow(makeRow(dune, 3, QStringLiteral("DN-3")));

    // A named page with no rows.
    file->addPage(ownId, makePage(8, 1, 1, false, {QString(), QStringLiteral("Lonely")}));

    // The other collection's page and row, which no search for ours may find.
    const qint64 abroad = file->addPage(otherId, makePage(11, 2, 1, false,
                                                          {QString(), QStringLiteral("Elsewhere")}));
    file->addRow(makeRow(abroad, 1, QStringLiteral("OT-1"), {QStringLiteral("Far")}));
    return finishFixture(*file);
}

void TestNavigationQueries::searchPhrase_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("expected");

    // A page match reports row -1 and the page's segment, mood and exterior. Row matches report
    // the row's index but still the page's segment 3 and mood 2, not the row's own 9 and 4.
    const QString harbourPage = expectedSearch(DB::ResultOk, 4, -1, 3, 2, true);
    const QString seaMistRow = expectedSearch(DB::ResultOk, 4, 2, 3, 2, true);
    const QString strasseRow = expectedSearch(DB::ResultOk, 4, 5, 3, 2, true);
    const QString none = expectedSearch(DB::ResultNotFound);

    QTest::newRow("page name") << QStringLiteral("Harbour") << harbourPage;
    QTest::newRow("page name, other case") << QStringLiteral("hArBoUr") << harbourPage;
    QTest::newRow("row name") << QStringLiteral("Sea Mist") << seaMistRow;
    QTest::newRow("row name, upper case") << QStringLiteral("SEA MIST") << seaMistRow;
    // Nebel sits in row NAME2, the second listed row column.
    QTest::newRow("second row column") << QStringLiteral("nebel") << seaMistRow;
    QTest::newRow("code") << QStringLiteral("ab-12") << seaMistRow;
    // Dune is both the page name and, in lower case, a row code. With page names searched the page
    // match wins, and the mood 9 page reports mood 0.
    QTest::newRow("page name that is also a code") << QStringLiteral("DUNE")
                                                   << expectedSearch(DB::ResultOk, 6, -1, 8, 0, false);
    QTest::newRow("code on a page of mood 9") << QStringLiteral("dn-3")
                                              << expectedSearch(DB::ResultOk, 6, 3, 8, 0, false);
    // A page whose name matches but which has no rows is not reported.
    QTest::newRow("page without rows") << QStringLiteral("Lonely") << none;
    QTest::newRow("page column not searched") << QStringLiteral("Quay") << none;
    QTest::newRow("row column not searched") << QStringLiteral("Unsearched") << none;
    // Only whole-text matches count, case aside: prefixes and suffixes find nothing.
    QTest::newRow("prefix of a row name") << QStringLiteral("Sea") << none;
    QTest::newRow("suffix of a row name") << QStringLiteral("Mist") << none;
    QTest::newRow("prefix of a page name") << QStringLiteral("Harb") << none;
    QTest::newRow("prefix of a code") << QStringLiteral("AB-1") << none;
    // A phrase shaped like SQL is expected to match nothing.
    QTest::newRow("SQL text") << QStringLiteral("x' OR '1'='1") << none;
    QTest::newRow("the other collection's page") << QStringLiteral("Elsewhere") << none;
    QTest::newRow("the other collection's code") << QStringLiteral("OT-1") << none;
    // The phrase is upper-cased in full (ß becomes SS), the stored text by
    // SQLite, which folds ASCII letters only.
    QTest::newRow("sharp s meets SS") << QStringLiteral("straße") << strasseRow;
    // Straße in row 7 folds in SQLite to STRAßE and never equals STRASSE, so both spellings land
    // on row 5.
    QTest::newRow("SS meets SS") << QStringLiteral("STRASSE") << strasseRow;
    // ÄPFEL is already upper case in the file, so the upper-cased phrase equals it.
    QTest::newRow("stored upper-case umlaut") << QStringLiteral("äpfel") << strasseRow;
    // öl stays lower case after SQLite's ASCII-only folding while either phrase becomes ÖL, so
    // neither spelling matches.
    QTest::newRow("stored lower-case umlaut, lower phrase") << QStringLiteral("öl") << none;
    QTest::newRow("stored lower-case umlaut, upper phrase") << QStringLiteral("ÖL") << none;
}

void TestNavigationQueries::searchPhrase()
{
    QFETCH(QString, phrase);
    QFETCH(QString, expected);

    QVERIFY(writeSearchFile());
    // Loading the orders from the file's setting lists is what turns on the page and row name
    // columns for this case.
    QCOMPARE(DB::loadNameOrders(ownUuid), DB::ResultOk);
    QCOMPARE(search(ownUuid, phrase).text(), expected);
}

void TestNavigationQueries::searchPhrase_codesOnly_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("expected");

    QTest::newRow("page name") << QStringLiteral("Harbour") << expectedSearch(DB::ResultNotFound);
    QTest::newRow("row name") << QStringLiteral("Sea Mist") << expectedSearch(DB::ResultNotFound);
    QTest::newRow("code") << QStringLiteral("AB-12") << expectedSearch(DB::ResultOk, 4, 2, 3, 2, true);
    // With page names off, the lower-case code dune on row 1 answers Dune instead of the page.
    QTest::newRow("code equal to a page name: a row match")
        << QStringLiteral("Dune") << expectedSearch(DB::ResultOk, 6, 1, 8, 0, false);
}

void TestNavigationQueries::searchPhrase_codesOnly()
{
    QFETCH(QString, phrase);
    QFETCH(QString, expected);

    // There is no loadNameOrders call, so the lists init cleared stay empty and only codes are
    // searched.
    QVERIFY(writeSearchFile());
    QCOMPARE(search(ownUuid, phrase).text(), expected);
}

void TestNavigationQueries::searchPhrase_listValues()
{
    auto file = newFile();
    // Values outside 0..9 name no column; NAME1 of pages and NAME0 of rows twice.
    file->addSettingList(ownId, pageSearchKey, {12, 1, -1, 1});
    file->addSettingList(ownId, rowSearchKey, {0, 10, 0});
    const qint64 pageId = file->addPage(ownId, makePage(4, 3, 2, false,
                                                        {QStringLiteral("Quay"), QStringLiteral("Harbour")}));
    file->addRow(makeRow(pageId, 2, QStringLiteral("AB-12"),
                         {QStringLiteral("Sea Mist"), QString(), QStringLiteral("Nebel")}));
    file->addRow(makeRow(pageId, 3, QStringLiteral("AB-13"), {QStringLiteral("Sea Mist")}));
    QVERIFY(finishFixture(*file));
    QCOMPARE(DB::loadNameOrders(ownUuid), DB::ResultOk);

    // Harbour is found through NAME1 despite the doubled entry. Nebel in NAME2 is not found,
    // because 10 is skipped rather than standing for any column.
    QCOMPARE(search(ownUuid, QStringLiteral("Harbour")).text(), expectedSearch(DB::ResultOk, 4, -1, 3, 2));
    QCOMPARE(search(ownUuid, QStringLiteral("AB-13")).text(), expectedSearch(DB::ResultOk, 4, 3, 3, 2));
    QCOMPARE(search(ownUuid, QStringLiteral("Nebel")).text(), expectedSearch(DB::ResultNotFound));

    QStringList words;
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    // Sea Mist appears once, though two rows hold it and NAME0 is listed twice. Quay is absent
    // because page NAME0 is not listed.
    QCOMPARE(words, QStringList({QStringLiteral("AB-12"), QStringLiteral("AB-13"), QStringLiteral("Harbour"),
                                 QStringLiteral("Sea Mist")}));
}

void TestNavigationQueries::searchPhrase_failingQuery()
{
    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(4, 3, 2));
    file->addRow(makeRow(pageId, 2, QStringLiteral("AB-12"), {QStringLiteral("Sea Mist")}));
    // After the rename, any query naming NAME3 fails, which the row order set below relies on.
    QVERIFY2(file->exec(QStringLiteral("ALTER TABLE \"ROW\" RENAME COLUMN NAME3 TO OLD_NAME3")),
             qPrintable(file->lastError()));
    QVERIFY(finishFixture(*file));

    // Set directly instead of loaded, so this case controls which columns are named.
    DB::rowNameSearchOrderList = {0, 3};
    QCOMPARE(search(ownUuid, QStringLiteral("Sea Mist")).text(), expectedSearch(DB::ResultQueryFailed));
    // Even a phrase that could match nothing reports the failure, with every output reset to the
    // not-found values.
    QCOMPARE(search(ownUuid, QStringLiteral("nothing")).text(), expectedSearch(DB::ResultQueryFailed));
    QStringList words {QStringLiteral("stale")};
    // A failed completion query must also empty the caller's list.
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultQueryFailed);
    QVERIFY2(words.isEmpty(), qPrintable(words.join(QLatin1Char(','))));

    // The same file answers once the list names columns that exist.
    DB::rowNameSearchOrderList = {0};
    // The query failure came only from the listed column, not from the file itself.
    QCOMPARE(search(ownUuid, QStringLiteral("Sea Mist")).text(), expectedSearch(DB::ResultOk, 4, 2, 3, 2));
}

// NAME9 is the last column a name order may name, for pages and rows alike.
void TestNavigationQueries::lastNameColumn_data()
{
    QTest::addColumn<bool>("pageNames");

    QTest::newRow("page names") << true;
    QTest::newRow("row names") << false;
}

void TestNavigationQueries::lastNameColumn()
{
    // Runs once with the name in page NAME9 and once with it in row NAME9.
    QFETCH(bool, pageNames);

    // Nine empty names put Ninth at list position 9, that is, in NAME9.
    QStringList names;
    for (int column = 0; column < 9; ++column)
        names << QString();
    names << QStringLiteral("Ninth");

    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(4, 3, 2, false, pageNames ? names : QStringList()));
    file->addRow(makeRow(pageId, 2, QStringLiteral("AB-12"), pageNames ? QStringList() : names));
    QVERIFY(finishFixture(*file));
    (pageNames ? DB::pageNameSearchOrderList : DB::rowNameSearchOrderList) = {9};

    // The lower-case phrase matches Ninth. A page match reports row -1 and a row match reports row
    // 2.
    QCOMPARE(search(ownUuid, QStringLiteral("ninth")).text(),
             expectedSearch(DB::ResultOk, 4, pageNames ? -1 : 2, 3, 2));
    QStringList words;
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    // The empty names add no words, and the row code is listed as always.
    QCOMPARE(words, QStringList({QStringLiteral("AB-12"), QStringLiteral("Ninth")}));
}

void TestNavigationQueries::getCompletionWords_entries()
{
    auto file = newFile();
    const qint64 harbour = file->addPage(ownId, makePage(1, 1, 1, false,
                                                         {QStringLiteral("Quay"), QStringLiteral("Harbour")}));
    // Page names come from the pages, rows or not.
    file->addPage(ownId, makePage(2, 1, 1, false, {QString(), QStringLiteral("Lonely")}));
    // A page name made only of spaces is left out of the words.
    file->addPage(ownId, makePage(3, 1, 1, false, {QString(), QStringLiteral("   ")}));
    const qint64 blankPage = file->addPage(ownId, makePage(4, 1, 1, false, {QString(), QStringLiteral("x")}));
    file->addRow(makeRow(harbour, 1, QStringLiteral("C2"), {QStringLiteral("red")}));
    file->addRow(makeRow(harbour, 2, QStringLiteral("c1"), {QStringLiteral("Blue")}));
    file->addRow(makeRow(harbour, 3, QStringLiteral("C7"), {QStringLiteral("red")}));
    const qint64 empty = file->addRow(makeRow(harbour, 4, QStringLiteral("A3"), {QStringLiteral("x")}));
    file->addRow(makeRow(harbour, 5, QStringLiteral("B4")));
    file->addRow(makeRow(harbour, 6, QStringLiteral("B5"), {QStringLiteral("  ")}));
    // B6 has no NAME0, and its Unlisted lies in NAME1, which is not searched.
    file->addRow(makeRow(harbour, 7, QStringLiteral("B6"), {QString(), QStringLiteral("Unlisted")}));
    // Spaces inside the bounds are kept as stored.
    file->addRow(makeRow(harbour, 8, QStringLiteral("B7"), {QStringLiteral(" Sand ")}));
    // These UPDATEs store zero-length text in place of x, so empty strings are tested besides
    // whitespace-only ones.
    QVERIFY(file->exec(QStringLiteral("UPDATE \"ROW\" SET NAME0 = '' WHERE ID = %1").arg(empty)));
    QVERIFY(file->exec(QStringLiteral("UPDATE PAGE SET NAME1 = '' WHERE ID = %1").arg(blankPage)));
    const qint64 abroad = file->addPage(otherId, makePage(5, 1, 1, false, {QString(), QStringLiteral("Abroad")}));
    file->addRow(makeRow(abroad, 1, QStringLiteral("F1"), {QStringLiteral("Foreign")}));
    QVERIFY(finishFixture(*file));
    // Page NAME1 and row NAME0 only, so Quay and Unlisted stay out.
    DB::pageNameSearchOrderList = {1};
    DB::rowNameSearchOrderList = {0};

    // The stale entry checks that the list is replaced, not appended to.
    QStringList words {QStringLiteral("stale")};
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    // Words are sorted ignoring case. The leading space of " Sand " puts it first. red comes once,
    // though two rows hold it. The other collection's Abroad, Foreign and F1 are absent.
    QCOMPARE(words, QStringList({QStringLiteral(" Sand "), QStringLiteral("A3"), QStringLiteral("B4"),
                                 QStringLiteral("B5"), QStringLiteral("B6"), QStringLiteral("B7"),
                                 QStringLiteral("Blue"), QStringLiteral("c1"), QStringLiteral("C2"),
                                 QStringLiteral("C7"), QStringLiteral("Harbour"), QStringLiteral("Lonely"),
                                 QStringLiteral("red")}));
}

void TestNavigationQueries::getCompletionWords_order_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    // Order ignores case, so Blue sorts between green and red by letter rather than before them.
    QTest::newRow("case ignored")
        << QStringList {QStringLiteral("red"), QStringLiteral("Blue"), QStringLiteral("green")}
        << QStringList {QStringLiteral("Blue"), QStringLiteral("green"), QStringLiteral("red")};
    QTest::newRow("capitals do not come first")
        << QStringList {QStringLiteral("Zeta"), QStringLiteral("alpha"), QStringLiteral("Beta")}
        << QStringList {QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Zeta")};
    // Entries compare as text, so 10 comes before 9.
    QTest::newRow("text order, not numbers")
        << QStringList {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("1")}
        << QStringList {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("9")};
}

void TestNavigationQueries::getCompletionWords_order()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);

    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(1, 1, 1));
    // Each name goes to NAME0 of its own row, with row indices counting from 1.
    for (int i = 0; i < names.size(); ++i)
        file->addRow(makeRow(pageId, i + 1, QString(), {names.at(i)}));
    // Codes are always listed: keep them out of the way.
    QVERIFY(file->exec(QStringLiteral("UPDATE \"ROW\" SET CODE = ''")));
    QVERIFY(finishFixture(*file));
    DB::rowNameSearchOrderList = {0};

    QStringList words;
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    QCOMPARE(words, expected);
}

void TestNavigationQueries::getCompletionWords_codesOnly()
{
    // There is no loadNameOrders call, so only our rows' codes come back. DN-3 precedes dune
    // because case is ignored, and the other collection's OT-1 is absent.
    QVERIFY(writeSearchFile());

    QStringList words;
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    QCOMPARE(words, QStringList({QStringLiteral("AB-12"), QStringLiteral("AB-13"), QStringLiteral("AB-14"),
                                 QStringLiteral("DN-3"), QStringLiteral("dune")}));
}

void TestNavigationQueries::getCompletionWords_empty()
{
    auto file = newFile();
    // Only the other collection has pages in this file.
    const qint64 abroad = file->addPage(otherId, makePage(1, 1, 1, false, {QStringLiteral("Abroad")}));
    file->addRow(makeRow(abroad, 1, QStringLiteral("F1"), {QStringLiteral("Foreign")}));
    QVERIFY(finishFixture(*file));
    DB::pageNameSearchOrderList = {0};
    DB::rowNameSearchOrderList = {0};

    QStringList words {QStringLiteral("stale")};
    // With nothing for our collection, the expected result is ResultQueryFailed rather than an
    // empty success, and the stale list must be emptied.
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultQueryFailed);
    QVERIFY2(words.isEmpty(), qPrintable(words.join(QLatin1Char(','))));
}

// The words are kept between pickers, but not past a change of the name
// orders or an update of the file.
void TestNavigationQueries::getCompletionWords_followsChanges()
{
    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(1, 1, 1));
    file->addRow(makeRow(pageId, 1, QStringLiteral("AB-12"), {QStringLiteral("Sea Mist"), QStringLiteral("Nebel")}));
    QVERIFY(finishFixture(*file));
    DB::rowNameSearchOrderList = {0};

    QStringList words;
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    // Only NAME0 is searched, so Nebel in NAME1 is left out.
    QCOMPARE(words, QStringList({QStringLiteral("AB-12"), QStringLiteral("Sea Mist")}));

    // Changing the order list alone must change the next answer.
    DB::rowNameSearchOrderList = {1};
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    QCOMPARE(words, QStringList({QStringLiteral("AB-12"), QStringLiteral("Nebel")}));

    // Updated in place, as an installer may: same size, a later time stamp.
    const QString path = file->filePath();
    // The file helpers are expected to return an empty string when they succeed.
    QCOMPARE(Velmar::Testing::execOnFile(path, {QStringLiteral("UPDATE \"ROW\" SET CODE = 'ZZ-99'")}), QString());
    QFile touched(path);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // The time stamp is moved five seconds ahead, so the file reads as changed while its size
    // stays the same.
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    QCOMPARE(words, QStringList({QStringLiteral("Nebel"), QStringLiteral("ZZ-99")}));

    // Replaced by a rename: the open connection reads the old file until the
    // files are opened anew; the words asked for meanwhile are not kept past
    // that.
    QCOMPARE(Velmar::Testing::replaceByRename(path, {QStringLiteral("UPDATE \"ROW\" SET CODE = 'YY-11'")}),
             QString());
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    // Still the old file's codes, because the open connection keeps reading the file it opened
    // before the rename.
    QCOMPARE(words, QStringList({QStringLiteral("Nebel"), QStringLiteral("ZZ-99")}));
    // Exactly one file, cards.db, is reported as reopened. After that, the renamed file's YY-11
    // appears.
    QCOMPARE(DB::reopenChangedDatabaseFiles(), 1);
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    QCOMPARE(words, QStringList({QStringLiteral("Nebel"), QStringLiteral("YY-11")}));

    // Written over in place: the open connection may go on reading the pages
    // it kept; the words asked for meanwhile are not kept past the next
    // opening.
    QCOMPARE(Velmar::Testing::rewriteInPlace(path, {QStringLiteral("UPDATE \"ROW\" SET CODE = 'XX-22'")}), QString());
    // The answer before reopening is not checked, since the old connection may still serve pages
    // it kept.
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    QCOMPARE(DB::reopenChangedDatabaseFiles(), 1);
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    QCOMPARE(words, QStringList({QStringLiteral("Nebel"), QStringLiteral("XX-22")}));
}

void TestNavigationQueries::openFailure_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<DB::StoreResult>("expected");

    // Six functions, each meeting three failures, give eighteen data rows.
    const QStringList functions {
        QStringLiteral("findSegment"), QStringLiteral("findFirstPageIndexOfSegment"),
        QStringLiteral("getFirstPageOfSegment"), QStringLiteral("getAdjacentPage"),
        QStringLiteral("searchPhrase"), QStringLiteral("getCompletionWords")};
    for (const QString &function : functions) {
        // The row name is built with a printf-style %s, so each row names its function.
        QTest::addRow("%s: null uuid", qPrintable(function))
            << function << QUuid() << DB::ResultNullCollection;
        QTest::addRow("%s: unregistered", qPrintable(function))
            << function << QUuid(QStringLiteral("{4B5C6D7E-8F90-41A2-BDCE-3F4A5B6C7D8E}"))
            << DB::ResultCollectionNotRegistered;
        QTest::addRow("%s: file vanished", qPrintable(function))
            << function << goneUuid << DB::ResultDatabaseUnavailable;
    }
}

void TestNavigationQueries::openFailure()
{
    QFETCH(QString, function);
    QFETCH(QUuid, collection);
    QFETCH(DB::StoreResult, expected);

    {
        // Built in its own scope, so the builder is destroyed before the collection is registered
        // and the file removed.
        CollectionFileBuilder gone(m_folder->filePath(QStringLiteral("gone.db")));
        gone.addCollection(goneId, goneUuid, QStringLiteral("Gone"), 3);
        gone.enableCollection(goneId);
        const qint64 pageId = gone.addPage(goneId, makePage(1, 1, 1, false, {QStringLiteral("Gone")}));
        gone.addRow(makeRow(pageId, 1, QStringLiteral("G-1"), {QStringLiteral("Gone")}));
        QVERIFY(finishFixture(gone));
    }
    // Registered while the file was there; never opened before it went.
    DB::enumerateCollections(DB::collectionRegistry, false);
    QVERIFY2(DB::collectionRegistry.contains(goneUuid), "fixture collection not registered");
    // Removing gone.db after registration gives the third case a registered collection without a
    // file.
    QVERIFY2(QFile::remove(m_folder->filePath(QStringLiteral("gone.db"))), "fixture file not removed");
    // Name columns are listed, so the search and completion calls would cover names as well as
    // codes if the file were there.
    DB::pageNameSearchOrderList = {0};
    DB::rowNameSearchOrderList = {0};

    if (function == QLatin1String("findSegment")) {
        int found = -99;
        // On an open failure findSegment is expected to hand back the asked segment, 4.
        QCOMPARE(DB::findSegment(collection, 4, 7, false, found), expected);
        QCOMPARE(found, 4);
    } else if (function == QLatin1String("findFirstPageIndexOfSegment")) {
        int pageIndex = -99;
        QCOMPARE(DB::findFirstPageIndexOfSegment(collection, 1, 7, false, pageIndex), expected);
        // On an open failure the page index output is expected to be -1.
        QCOMPARE(pageIndex, -1);
    } else if (function == QLatin1String("getFirstPageOfSegment")
               || function == QLatin1String("getAdjacentPage")) {
        DB::ColorPage out;
        // Seeded with index 42 and one row. An open failure must leave both as they were.
        out.pageIndex = 42;
        out.rows.append(DB::ColorEntry());
        const DB::StoreResult result = function == QLatin1String("getAdjacentPage")
            ? DB::getAdjacentPage(collection, 0, Velmar::Forward, 7, false, out)
            : DB::getFirstPageOfSegment(collection, 1, 7, false, out);
        QCOMPARE(result, expected);
        QCOMPARE(out.pageIndex, 42);
        QCOMPARE(out.rows.size(), 1);
    } else if (function == QLatin1String("searchPhrase")) {
        SearchOutcome outcome = search(collection, QStringLiteral("G-1"));
        // The search outputs must be the not-found values, together with the failure code.
        QCOMPARE(outcome.text(), expectedSearch(expected));
    } else {
        QStringList words {QStringLiteral("stale")};
        QCOMPARE(DB::getCompletionWords(collection, words), expected);
        // The failing completion call must empty the stale list.
        QVERIFY2(words.isEmpty(), qPrintable(words.join(QLatin1Char(','))));
    }
}

void TestNavigationQueries::getCompletionWords_sameAsUnion_data()
{
    QTest::addColumn<QList<qint64>>("pageColumns");
    QTest::addColumn<QList<qint64>>("rowColumns");

    QTest::newRow("codes only") << QList<qint64> {} << QList<qint64> {};
    QTest::newRow("one of each") << QList<qint64> {0} << QList<qint64> {1};
    QTest::newRow("two row columns") << QList<qint64> {1} << QList<qint64> {0, 1};
    // 12 and -1 fall outside 0 to 9 and are skipped both by the function and by the reference
    // query below.
    QTest::newRow("column twice, out of range skipped") << QList<qint64> {0, 0, 12} << QList<qint64> {1, -1, 1};
}

// Words shared between pages, rows, columns and codes, and words equal
// but for case, come out as one query per column joined by UNION gives
// them: each once, case variants apart.
void TestNavigationQueries::getCompletionWords_sameAsUnion()
{
    QFETCH(QList<qint64>, pageColumns);
    QFETCH(QList<qint64>, rowColumns);

    auto file = newFile();
    // The words overlap on purpose: Red, red and RED differ only in case, while AB-1 and Tide are
    // both page names and codes. Dune appears in pages and rows, and " " and a tab are blank in
    // different ways.
    const qint64 first = file->addPage(ownId, makePage(1, 1, 1, false, {QStringLiteral("Red"), QStringLiteral("Dune")}));
    const qint64 second = file->addPage(ownId, makePage(2, 2, 1, false, {QStringLiteral("AB-1"), QStringLiteral("Tide")}));
    file->addPage(ownId, makePage(3, 3, 1, false, {QStringLiteral("Empty page"), QString()}));
    file->addRow(makeRow(first, 1, QStringLiteral("AB-1"), {QStringLiteral("red"), QStringLiteral("Dune")}));
    file->addRow(makeRow(first, 2, QStringLiteral("AB-2"), {QStringLiteral("Red"), QStringLiteral(" ")}));
    file->addRow(makeRow(second, 1, QStringLiteral("Tide"), {QStringLiteral("\t"), QStringLiteral("RED")}));
    file->addRow(makeRow(second, 2, QStringLiteral("ab-2"), {QString(), QStringLiteral("Dune")}));
    QVERIFY(finishFixture(*file));
    DB::pageNameSearchOrderList = pageColumns;
    DB::rowNameSearchOrderList = rowColumns;

    QStringList parts;
    // Builds the entries the function should list as plain SQL against the file: one SELECT per
    // in-range page column, one per in-range row column, plus the codes.
    for (qint64 column : pageColumns) {
        if (column >= 0 && column <= 9)
            parts << QStringLiteral("SELECT DISTINCT P.NAME%1 AS ENTRY FROM PAGE P JOIN COLLECTION_PAGE_MAP CMAP"
                                    " ON P.ID = CMAP.PAGE_ID WHERE CMAP.COLLECTION_ID = %2")
                         .arg(column)
                         .arg(ownId);
    }
    const QString rows = QStringLiteral(" FROM \"ROW\" R JOIN PAGE P ON R.PAGE_ID = P.ID JOIN COLLECTION_PAGE_MAP CMAP"
                                        " ON P.ID = CMAP.PAGE_ID WHERE CMAP.COLLECTION_ID = %1")
                             .arg(ownId);
    for (qint64 column : rowColumns) {
        if (column >= 0 && column <= 9)
            parts << QStringLiteral("SELECT DISTINCT R.NAME%1 AS ENTRY").arg(column) + rows;
    }
    // Codes are always included, even when both column lists are empty.
    parts << QStringLiteral("SELECT DISTINCT R.CODE AS ENTRY") + rows;
    QStringList expected;
    {
        // A separate connection named union reads the file directly. It and its query live in a
        // block, so both are gone before removeDatabase, as Qt expects of a connection being
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("union"));
        db.setDatabaseName(m_folder->filePath(QStringLiteral("cards.db")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // UNION drops exact duplicates only, so Red, red and RED stay three entries. Nulls and
        // text that is empty once spaces are trimmed are filtered out.
        QVERIFY(query.exec(QStringLiteral("SELECT DISTINCT ENTRY FROM (%1) WHERE ENTRY IS NOT NULL"
                                          " AND LENGTH(TRIM(ENTRY)) > 0")
                               .arg(parts.join(QStringLiteral(" UNION ")))));
        while (query.next())
            expected << query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("union"));

    QStringList words;
    QCOMPARE(DB::getCompletionWords(ownUuid, words), DB::ResultOk);
    // Adjacent words must never descend when compared ignoring case.
    for (int i = 1; i < words.size(); ++i) {
        QVERIFY2(words.at(i - 1).compare(words.at(i), Qt::CaseInsensitive) <= 0,
                 qPrintable(words.at(i - 1) + QStringLiteral(" before ") + words.at(i)));
    }
    // Case variants may come in either order, so both lists are sorted the same way before
    // comparing them as collections of words.
    words.sort();
    expected.sort();
    QCOMPARE(words, expected);
}

// Builds a main that runs the cases without a GUI application. The moc include supplies the
// Q_OBJECT code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestNavigationQueries)
#include "tst_navigationqueries.moc"
