/*
 * Checks the page and row lookups in the DB namespace against a small collection file built afresh
 * for each case. newFile() writes two enabled collections into pages.db, the case adds its pages
 * and rows and calls finishFixture(), and then the queries are called by collection UUID. Results
 * are compared as one-line texts, so a mismatch prints every field at once. Failure cases break
 * the schema by dropping a table or renaming a column, then check both the result code and what
 * was left in the out-parameter. init() and cleanup() give each case its own temporary folder.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "MessageLog.h"

#include "db/PageQueries.h"

#include <QColor>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::finishFixture;
using Velmar::Testing::makePage;
using Velmar::Testing::MessageLog;
namespace DB = Velmar::DB;
using Page = CollectionFileBuilder::Page;
using Row = CollectionFileBuilder::Row;

// Needed so that StoreResult can be a QTest data column, as openFailure_data() uses it for its
// expected result.
Q_DECLARE_METATYPE(DB::StoreResult)

namespace {

// Own is the collection under test. Other is a second enabled collection in the same file, whose
// pages and rows must not turn up in Own's results unless a case shares a page on purpose.
const QUuid ownUuid(QStringLiteral("{5A0C1E2B-7D3F-4A61-9B2C-0E1F2A3B4C5D}"));
// Used as the label the shared-page and cross-collection row cases expect when the query names the
// other collection.
const QUuid otherUuid(QStringLiteral("{6B1D2F3C-8E4A-4B72-AC3D-1F2A3B4C5D6E}"));
// Belongs to a collection in a separate file, gone.db, which openFailure() registers and then
// deletes.
const QUuid goneUuid(QStringLiteral("{7C2E3A4D-9F5B-4C83-BD4E-2A3B4C5D6E7F}"));
// Neither 0 nor 1 and different from each other, so a query on the wrong
// collection id finds nothing and a wrong label shows.
const qint64 ownId = 7;
// Expected in the collection field of entries read through otherUuid.
const qint64 otherId = 8;
// Used only inside gone.db, so it never clashes with the two collections in pages.db.
const qint64 goneId = 9;

// Builds the ten-slot list the expected texts compare against. For example, {"Dune", null, "Sand"}
// becomes "Dune", "", "Sand" followed by seven empty strings.
QStringList tenTexts(const QStringList &texts)
{
    // Anything past the tenth entry is dropped; shorter lists are padded with null strings, which
    // the loop below then turns into empty ones.
    QStringList padded = texts.mid(0, 10);
    while (padded.size() < 10)
        padded.append(QString());
    // NULL and empty columns both read as an empty text.
    for (QString &text : padded) {
        if (text.isNull())
            text = QLatin1String("");
    }
    return padded;
}

// Joins with '|' inside brackets, so empty slots still show as positions. For example, {"a", "",
// "b"} gives "[a||b]".
QString listText(const QStringList &texts)
{
    return QLatin1Char('[') + texts.join(QLatin1Char('|')) + QLatin1Char(']');
}

// Every field but the code, so that a mismatch shows all of them at once.
QString fieldsText(const DB::ColorEntry &e)
{
    // Leaving the code out lets the failure checks compare against a default ColorEntry, even
    // though a reset entry keeps its code.
    return QStringLiteral("id=%1 collection=%2 page=%3 rowIndex=%4 pageOrder=%5 segment=%6"
                          " rgb=%7,%8,%9 lab=%10,%11,%12 mto=%13 neutral=%14 white=%15 mood=%16"
                          " scheme=%17 nscheme=%18 names=%19 extras=%20")
        .arg(e.id).arg(e.collectionId).arg(e.pageId).arg(e.rowIndex).arg(e.pageOrder).arg(e.segment)
        .arg(e.red).arg(e.green).arg(e.blue).arg(e.L).arg(e.a).arg(e.b)
        .arg(e.isMto).arg(e.neutral).arg(e.white).arg(e.mood).arg(e.schemePos).arg(e.nschemePos)
        .arg(listText(e.names), listText(e.extras));
}

QString describe(const DB::ColorEntry &e)
{
    // Prefixes the code, so a full comparison also catches a wrong code.
    return QStringLiteral("code=%1 ").arg(e.code()) + fieldsText(e);
}

// What a row written by the builder reads back as. ROW has no PAGE_ORDER
// column, so pageOrder keeps its reset value.
QString describe(const Row &row, qint64 id, qint64 collectionId)
{
    // The id and collection come from the caller because a builder Row carries neither. The
    // collection is the one the query named, which need not be the collection that owns the page.
    // Names and extras go through tenTexts() to match the ten slots an entry reads back.
    return QStringLiteral("code=%1 ").arg(row.code)
        + QStringLiteral("id=%1 collection=%2 page=%3 rowIndex=%4 pageOrder=%5 segment=%6"
                         " rgb=%7,%8,%9 lab=%10,%11,%12 mto=%13 neutral=%14 white=%15 mood=%16"
                         " scheme=%17 nscheme=%18 names=%19 extras=%20")
              .arg(id).arg(collectionId).arg(row.pageId).arg(row.rowIndex).arg(-1).arg(row.segment)
              .arg(row.red).arg(row.green).arg(row.blue).arg(row.L).arg(row.a).arg(row.b)
              .arg(row.isMto).arg(row.neutral).arg(row.white).arg(row.mood).arg(row.schemePos)
              .arg(row.nschemePos)
              .arg(listText(tenTexts(row.names)), listText(tenTexts(row.extras)));
}

// A row's place in a page read back: id, row index, label and own names.
QString rowsText(const QVector<DB::ColorEntry> &rows)
{
    // Renders each row as id/rowIndex/collection/code/first name, for example "12/1/7/D-1/Row
    // D-1", space-separated in the order the page holds them. Including the collection makes a
    // wrong label on a shared page show.
    QStringList parts;
    for (const DB::ColorEntry &row : rows) {
        parts << QStringLiteral("%1/%2/%3/%4/%5").arg(row.id).arg(row.rowIndex).arg(row.collectionId)
                     .arg(row.code(), row.name(0));
    }
    return parts.join(QLatin1Char(' '));
}

QString describe(const DB::ColorPage &p)
{
    // Page fields come first, then the rows through rowsText() inside braces. An empty row list
    // gives "rows={}".
    return QStringLiteral("id=%1 index=%2 segment=%3 exterior=%4 mood=%5 names=%6 extras=%7 rows={%8}")
        .arg(p.id).arg(p.pageIndex).arg(p.segment).arg(p.exterior).arg(p.mood)
        .arg(listText(p.names), listText(p.extras), rowsText(p.rows));
}

QString describe(const Page &page, qint64 id, const QString &rows)
{
    // The caller supplies the id the builder assigned and the expected rows text. Passing an empty
    // QString asserts that the page came back with no rows.
    return QStringLiteral("id=%1 index=%2 segment=%3 exterior=%4 mood=%5 names=%6 extras=%7 rows={%8}")
        .arg(id).arg(page.pageIndex).arg(page.segment).arg(page.exterior).arg(page.mood)
        .arg(listText(tenTexts(page.names)), listText(tenTexts(page.extras)), rows);
}

// Takes the vector by value so that it can be sorted without touching the caller's copy.
QString labText(QVector<DB::RowLab> rows)
{
    // Sorting by row id makes the comparison independent of the order the query returns the rows
    // in.
    std::sort(rows.begin(), rows.end(),
              [](const DB::RowLab &left, const DB::RowLab &right) { return left.rowId < right.rowId; });
    QStringList parts;
    for (const DB::RowLab &row : rows)
        parts << QStringLiteral("%1:%2,%3,%4").arg(row.rowId).arg(row.lab.L).arg(row.lab.a).arg(row.lab.b);
    return parts.join(QLatin1Char(' '));
}

// A minimal row: only its page, index, code and a first name of the form "Row <code>" are set, and
// every other column keeps the Row default.
Row makeRow(qint64 pageId, int rowIndex, const QString &code)
{
    Row row;
    row.pageId = pageId;
    row.rowIndex = rowIndex;
    row.code = code;
    row.names = QStringList {QStringLiteral("Row %1").arg(code)};
    return row;
}

// A row with every column set and names that differ from any page's.
Row sampleRow(qint64 pageId)
{
    // Row index 4 and code K-204 are relied on by the getRowByIndex and openFailure cases. The
    // colour (100, 150, 200) is the target of findRowByRgbNear.
    Row row;
    row.pageId = pageId;
    row.rowIndex = 4;
    row.code = QStringLiteral("K-204");
    row.segment = 11;
    row.red = 100;
    row.green = 150;
    row.blue = 200;
    row.L = 55.5;
    row.a = -12.25;
    row.b = 7.75;
    row.isMto = true;
    row.neutral = true;
    row.white = false;
    row.mood = 3;
    row.schemePos = 5;
    row.nschemePos = 6;
    // All ten names and extras are filled, so that every slot is compared rather than only the
    // first.
    for (int n = 0; n < 10; ++n) {
        row.names << QStringLiteral("row name %1").arg(n);
        row.extras << QStringLiteral("row extra %1").arg(n);
    }
    // A NULL name must not be filled from the page's column of that name.
    row.names[3] = QString();
    return row;
}

// A page whose names, segment and mood all differ from sampleRow's.
Page samplePage(int pageIndex)
{
    // Segment 2, mood 5 and exterior differ from sampleRow's segment 11 and mood 3. If a query
    // took a page column instead of a row column, the text comparison would fail.
    Page page = makePage(pageIndex, 2, 5, true);
    for (int n = 0; n < 10; ++n) {
        page.names << QStringLiteral("page name %1").arg(n);
        page.extras << QStringLiteral("page extra %1").arg(n);
    }
    return page;
}

} // namespace

// A QTest object: each private slot is one case, and each slot ending in _data supplies the rows
// for the slot of the same name.
class TestPageQueries : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before each case, so no file or registry data is carried between cases
    // through the folder.
    void init();
    // Resetting the folder deletes the case's database files.
    void cleanup();

    void getRowById_readsEveryField();
    void getRowById_unknownIdResetsOut();
    void getRowById_rowOfAnotherCollection();
    void findRowByRgbNear_data();
    void findRowByRgbNear();
    void getRowByIndex_data();
    void getRowByIndex();
    void rowQueries_failingQuery();

    void getAllRowsLab_valuesAndIds();
    void getAllRowsLab_failingQuery();
    void hasExteriorPages_data();
    void hasExteriorPages();
    void hasExteriorPages_failingQuery();
    void moodsWithPages_data();
    void moodsWithPages();
    void moodsWithPages_failingQuery();
    void getSegments_distinctAscending();
    void getSegments_noPages();

    void getPageByIndex_readsPageWithSortedRows();
    void getPageByIndex_failingQueryWritesTwoLines();
    void getPageById_data();
    void getPageById();
    void getPageById_failingQueryIsSilent();
    void pageNotFound_data();
    void pageNotFound();
    void pageWithoutRows_data();
    void pageWithoutRows();
    void sharedPage_data();
    void sharedPage();

    void openFailure_data();
    void openFailure();

private:
    // A file with two enabled collections, ours and another one; the case
    // adds its pages and rows and calls finishFixture().
    std::unique_ptr<CollectionFileBuilder> newFile();

    // Owns the temporary folder; it is valid only between init() and cleanup().
    std::unique_ptr<DatabaseFolder> m_folder;
};

void TestPageQueries::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    // Every later step writes into this folder, so the case stops here if it could not be created.
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
}

void TestPageQueries::cleanup()
{
    m_folder.reset();
}

std::unique_ptr<CollectionFileBuilder> TestPageQueries::newFile()
{
    // Each case uses the same file name, pages.db, which is safe because every case gets its own
    // folder.
    auto file = std::make_unique<CollectionFileBuilder>(m_folder->filePath(QStringLiteral("pages.db")));
    file->addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    // Both collections are enabled, so a case that must not see Other's data passes only through
    // the collection filter and not because Other is switched off.
    file->enableCollection(ownId);
    file->addCollection(otherId, otherUuid, QStringLiteral("Other"), 2);
    file->enableCollection(otherId);
    return file;
}

// A K-100 row at index 1 comes before the target, so reading the first row of the page instead of
// the requested id fails the comparison.
void TestPageQueries::getRowById_readsEveryField()
{
    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, samplePage(1));
    file->addRow(makeRow(pageId, 1, QStringLiteral("K-100")));
    const Row sample = sampleRow(pageId);
    const qint64 rowId = file->addRow(sample);
    QVERIFY(finishFixture(*file));

    DB::ColorEntry out;
    QCOMPARE(DB::getRowById(ownUuid, rowId, out), DB::ResultOk);
    QCOMPARE(describe(out), describe(sample, rowId, ownId));
}

// The first read fills out with K-204. The miss must then report ResultQueryFailed, set id to -1,
// keep the code and reset every other field to ColorEntry's default.
void TestPageQueries::getRowById_unknownIdResetsOut()
{
    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(1, 1));
    const qint64 rowId = file->addRow(sampleRow(pageId));
    QVERIFY(finishFixture(*file));

    DB::ColorEntry out;
    QCOMPARE(DB::getRowById(ownUuid, rowId, out), DB::ResultOk);
    QCOMPARE(DB::getRowById(ownUuid, rowId + 100, out), DB::ResultQueryFailed);
    QCOMPARE(out.id, qint64(-1));
    QVERIFY2(out.code() == QLatin1String("K-204"),
             qPrintable(QStringLiteral("reset must keep the code, got \"%1\"").arg(out.code())));
    QCOMPARE(fieldsText(out), fieldsText(DB::ColorEntry()));
}

// getRowById is expected to find a row by id through either collection's UUID. The collection
// field then carries the id of the collection that was queried, not the id of the page's owner.
void TestPageQueries::getRowById_rowOfAnotherCollection()
{
    auto file = newFile();
    const qint64 otherPage = file->addPage(otherId, makePage(1, 1));
    const Row row = makeRow(otherPage, 3, QStringLiteral("O-3"));
    const qint64 rowId = file->addRow(row);
    QVERIFY(finishFixture(*file));

    DB::ColorEntry out;
    QCOMPARE(DB::getRowById(ownUuid, rowId, out), DB::ResultOk);
    QCOMPARE(describe(out), describe(row, rowId, ownId));
    QCOMPARE(DB::getRowById(otherUuid, rowId, out), DB::ResultOk);
    QCOMPARE(out.collectionId, otherId);
}

// The cases show an inclusive tolerance of 2 on each channel, applied to every channel separately:
// +2 or -2 matches, 3 off on any single channel does not.
void TestPageQueries::findRowByRgbNear_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("found");

    // The stored row is (100, 150, 200).
    QTest::newRow("exact") << QColor(100, 150, 200) << true;
    QTest::newRow("each +2") << QColor(102, 152, 202) << true;
    QTest::newRow("each -2") << QColor(98, 148, 198) << true;
    QTest::newRow("mixed 2") << QColor(102, 148, 202) << true;
    QTest::newRow("red +3") << QColor(103, 150, 200) << false;
    QTest::newRow("green -3") << QColor(100, 147, 200) << false;
    QTest::newRow("blue +3") << QColor(100, 150, 203) << false;
    // The other collection's row is exactly (10, 20, 30), so this case proves the colour search is
    // limited to the queried collection.
    QTest::newRow("only the other collection's colour") << QColor(10, 20, 30) << false;
}

void TestPageQueries::findRowByRgbNear()
{
    QFETCH(QColor, color);
    QFETCH(bool, found);

    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, samplePage(1));
    const Row sample = sampleRow(pageId);
    const qint64 rowId = file->addRow(sample);
    const qint64 otherPage = file->addPage(otherId, makePage(1, 1));
    Row foreign = makeRow(otherPage, 1, QStringLiteral("F-1"));
    // Gives the foreign row a colour no own row is near, so only the collection filter decides
    // whether it is found.
    foreign.red = 10;
    foreign.green = 20;
    foreign.blue = 30;
    file->addRow(foreign);
    QVERIFY(finishFixture(*file));

    DB::ColorEntry out;
    // Filling out first makes a reset on a miss show in the comparison below.
    QCOMPARE(DB::getRowById(ownUuid, rowId, out), DB::ResultOk);
    QCOMPARE(DB::findRowByRgbNear(ownUuid, color, out), found ? DB::ResultOk : DB::ResultQueryFailed);
    if (found) {
        // The row's own columns win over the page's of the same name.
        QCOMPARE(describe(out), describe(sample, rowId, ownId));
    } else {
        QCOMPARE(out.id, qint64(-1));
        QCOMPARE(fieldsText(out), fieldsText(DB::ColorEntry()));
    }
}

// Own has page 3 with rows 1 and 4, and page 5 with row 5. Other has page 6 with row 4.
void TestPageQueries::getRowByIndex_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<bool>("found");

    QTest::newRow("present") << 3 << 4 << true;
    // Row 5 exists only on page 5, so this case fails if the row index is matched without the
    // page.
    QTest::newRow("row index the page lacks") << 3 << 5 << false;
    QTest::newRow("page index the collection lacks") << 2 << 4 << false;
    // The other collection has a page 6 with a row 4.
    QTest::newRow("the other collection's page") << 6 << 4 << false;
}

void TestPageQueries::getRowByIndex()
{
    QFETCH(int, pageIndex);
    QFETCH(int, rowIndex);
    QFETCH(bool, found);

    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, samplePage(3));
    file->addRow(makeRow(pageId, 1, QStringLiteral("K-1")));
    const Row sample = sampleRow(pageId);
    const qint64 rowId = file->addRow(sample);
    const qint64 ownPage = file->addPage(ownId, makePage(5, 1));
    // This row gives the "row index the page lacks" case a row 5 in the same collection but on
    // another page.
    file->addRow(makeRow(ownPage, 5, QStringLiteral("K-55")));
    const qint64 otherPage = file->addPage(otherId, makePage(6, 1));
    file->addRow(makeRow(otherPage, 4, QStringLiteral("O-64")));
    QVERIFY(finishFixture(*file));

    DB::ColorEntry out;
    QCOMPARE(DB::getRowById(ownUuid, rowId, out), DB::ResultOk);
    QCOMPARE(DB::getRowByIndex(ownUuid, pageIndex, rowIndex, out),
             found ? DB::ResultOk : DB::ResultQueryFailed);
    if (found) {
        QCOMPARE(describe(out), describe(sample, rowId, ownId));
    } else {
        QCOMPARE(out.id, qint64(-1));
        QCOMPARE(out.code(), QStringLiteral("K-204"));
        QCOMPARE(fieldsText(out), fieldsText(DB::ColorEntry()));
    }
}

// With the ROW table gone, all three row queries return the same ResultQueryFailed as a plain
// miss, and each one resets the entry.
void TestPageQueries::rowQueries_failingQuery()
{
    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(1, 1));
    const qint64 rowId = file->addRow(makeRow(pageId, 1, QStringLiteral("K-1")));
    QVERIFY2(file->exec(QStringLiteral("DROP TABLE \"ROW\"")), qPrintable(file->lastError()));
    QVERIFY(finishFixture(*file));

    DB::ColorEntry out;
    QCOMPARE(DB::getRowById(ownUuid, rowId, out), DB::ResultQueryFailed);
    QCOMPARE(out.id, qint64(-1));
    QCOMPARE(DB::findRowByRgbNear(ownUuid, QColor(0, 0, 0), out), DB::ResultQueryFailed);
    QCOMPARE(out.id, qint64(-1));
    QCOMPARE(DB::getRowByIndex(ownUuid, 1, 1, out), DB::ResultQueryFailed);
    QCOMPARE(out.id, qint64(-1));
}

// Own has three rows across two pages and Other has one. Only Own's three must come back, each
// with its row id and Lab values.
void TestPageQueries::getAllRowsLab_valuesAndIds()
{
    auto file = newFile();
    const qint64 firstPage = file->addPage(ownId, makePage(1, 1));
    const qint64 secondPage = file->addPage(ownId, makePage(2, 1));
    const qint64 otherPage = file->addPage(otherId, makePage(1, 1));
    Row row = makeRow(firstPage, 1, QStringLiteral("A"));
    row.L = 50.5;
    row.a = -20.25;
    row.b = 10;
    const qint64 first = file->addRow(row);
    row = makeRow(secondPage, 1, QStringLiteral("B"));
    row.L = 90;
    row.a = 1.5;
    row.b = -3.75;
    const qint64 second = file->addRow(row);
    row = makeRow(secondPage, 2, QStringLiteral("C"));
    row.L = 12;
    row.a = 13;
    row.b = 14;
    // Named for the L value that the UPDATE below replaces with text.
    const qint64 unreadable = file->addRow(row);
    // A value that is not a number reads as 0.
    QVERIFY(file->exec(QStringLiteral("UPDATE \"ROW\" SET L = 'dark' WHERE ID = %1").arg(unreadable)));
    row = makeRow(otherPage, 1, QStringLiteral("F"));
    row.L = 77;
    // Its L of 77 must not appear in the result.
    file->addRow(row);
    QVERIFY(finishFixture(*file));

    // Starts with one default entry, which the call must replace rather than append to.
    QVector<DB::RowLab> out(1);
    QCOMPARE(DB::getAllRowsLab(ownUuid, out), DB::ResultOk);
    QCOMPARE(labText(out), QStringLiteral("%1:50.5,-20.25,10 %2:90,1.5,-3.75 %3:0,13,14")
                               .arg(first).arg(second).arg(unreadable));
}

// The query fails on the missing L column, yet the call is expected to return ResultOk with an
// emptied vector. getRowById still succeeds, showing that the failure stays in the Lab query.
void TestPageQueries::getAllRowsLab_failingQuery()
{
    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(1, 1));
    const qint64 rowId = file->addRow(makeRow(pageId, 1, QStringLiteral("A")));
    // Only the CIELAB query names the L column.
    QVERIFY2(file->exec(QStringLiteral("ALTER TABLE \"ROW\" RENAME COLUMN L TO LIGHTNESS")),
             qPrintable(file->lastError()));
    QVERIFY(finishFixture(*file));

    QVector<DB::RowLab> out(2);
    QCOMPARE(DB::getAllRowsLab(ownUuid, out), DB::ResultOk);
    QVERIFY2(out.isEmpty(), qPrintable(QStringLiteral("%1 stale entries left").arg(out.size())));
    DB::ColorEntry entry;
    QVERIFY2(DB::getRowById(ownUuid, rowId, entry) == DB::ResultOk,
             "the collection itself should still be readable");
}

// Own has exterior pages of moods 2 and 5 and an interior page of mood 3. Other has an exterior
// page of mood 4.
void TestPageQueries::hasExteriorPages_data()
{
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("expected");

    // Also checks that the fourth makePage argument marks a page as exterior.
    QTest::newRow("exterior page of mood 2") << 2 << true;
    QTest::newRow("exterior off-white page") << 5 << true;
    QTest::newRow("only an interior page of mood 3") << 3 << false;
    QTest::newRow("only the other collection's exterior page") << 4 << false;
    QTest::newRow("no page of mood 1") << 1 << false;
}

void TestPageQueries::hasExteriorPages()
{
    QFETCH(int, mood);
    QFETCH(bool, expected);

    auto file = newFile();
    file->addPage(ownId, makePage(1, 1, 2, true));
    file->addPage(ownId, makePage(2, 1, 3, false));
    file->addPage(ownId, makePage(3, 1, 5, true));
    file->addPage(otherId, makePage(4, 1, 4, true));
    QVERIFY(finishFixture(*file));

    QCOMPARE(DB::hasExteriorPages(ownUuid, mood), expected);
}

// Once the EXTERIOR column is gone, the answer is false for a mood that does have an exterior
// page.
void TestPageQueries::hasExteriorPages_failingQuery()
{
    auto file = newFile();
    file->addPage(ownId, makePage(1, 4, 2, true));
    QVERIFY2(file->exec(QStringLiteral("ALTER TABLE PAGE RENAME COLUMN EXTERIOR TO OUTSIDE")),
             qPrintable(file->lastError()));
    QVERIFY(finishFixture(*file));

    QCOMPARE(DB::hasExteriorPages(ownUuid, 2), false);
    QVector<int> segments;
    QVERIFY2(DB::getSegments(ownUuid, segments) == DB::ResultOk,
             "the collection itself should still be readable");
}

namespace {
// Bits 1 to 6, one per mood, which is 126; bit 0 is never set.
const int everyMood = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5) | (1 << 6);
}

void TestPageQueries::moodsWithPages_data()
{
    QTest::addColumn<QVector<int>>("ownMoods");
    QTest::addColumn<int>("expected");

    // Moods 2, 3, 5 and a second 3 give 4 | 8 | 32 = 44. The duplicate sets its bit only once, and
    // only the first page is exterior, which does not change the mask.
    QTest::newRow("three moods, one exterior") << QVector<int> {2, 3, 5, 3} << ((1 << 2) | (1 << 3) | (1 << 5));
    QTest::newRow("every mood") << QVector<int> {6, 5, 4, 3, 2, 1} << everyMood;
    // Moods 7 and 0 fall outside bits 1 to 6 and add nothing, so the mask is just bit 1, which is
    // 2.
    QTest::newRow("a mood beyond the six") << QVector<int> {7, 0, 1} << (1 << 1);
    // Own has no pages, so the mask is 0 even though Other has a mood 4 page.
    QTest::newRow("no page of its own") << QVector<int> {} << 0;
}

// The other collection's page of mood 4 counts for nothing.
void TestPageQueries::moodsWithPages()
{
    QFETCH(QVector<int>, ownMoods);
    QFETCH(int, expected);

    auto file = newFile();
    int pageIndex = 0;
    for (int mood : ownMoods) {
        ++pageIndex;
        // Page indexes run 1, 2, …, and only the first page is made exterior.
        file->addPage(ownId, makePage(pageIndex, 1, mood, pageIndex == 1));
    }
    // Uses the next free index, so that index never clashes with one of Own's pages.
    file->addPage(otherId, makePage(++pageIndex, 1, 4, false));
    QVERIFY(finishFixture(*file));

    QCOMPARE(DB::moodsWithPages(ownUuid), expected);
}

// Not knowing refuses no mood.
void TestPageQueries::moodsWithPages_failingQuery()
{
    auto file = newFile();
    file->addPage(ownId, makePage(1, 4, 2, true));
    QVERIFY2(file->exec(QStringLiteral("ALTER TABLE PAGE RENAME COLUMN MOOD TO FEELING")),
             qPrintable(file->lastError()));
    QVERIFY(finishFixture(*file));

    // A failed query returns the full mask of 126 instead of 0.
    QCOMPARE(DB::moodsWithPages(ownUuid), everyMood);
}

// Segments 5, 1, 5 and 12 must come back as 1, 5, 12, without the duplicate and without Other's
// segment 3.
void TestPageQueries::getSegments_distinctAscending()
{
    auto file = newFile();
    file->addPage(ownId, makePage(1, 5));
    file->addPage(ownId, makePage(2, 1));
    file->addPage(ownId, makePage(3, 5));
    file->addPage(ownId, makePage(4, 12));
    file->addPage(otherId, makePage(5, 3));
    QVERIFY(finishFixture(*file));

    // The preset 99 must be replaced, not kept at the front.
    QVector<int> out {99};
    QCOMPARE(DB::getSegments(ownUuid, out), DB::ResultOk);
    QCOMPARE(out, QVector<int>({1, 5, 12}));
}

// A collection without pages reports ResultQueryFailed and still empties the vector.
void TestPageQueries::getSegments_noPages()
{
    auto file = newFile();
    file->addPage(otherId, makePage(1, 3));
    QVERIFY(finishFixture(*file));

    QVector<int> out {99};
    QCOMPARE(DB::getSegments(ownUuid, out), DB::ResultQueryFailed);
    QVERIFY2(out.isEmpty(), "the stale segment was not removed");
}

// The page id is forced to 40 and its second name is null. Rows are added in the order 3, 1, 2 but
// must come back sorted by row index, without the neighbouring page's row.
void TestPageQueries::getPageByIndex_readsPageWithSortedRows()
{
    auto file = newFile();
    Page page = makePage(4, 6, 3, true, {QStringLiteral("Dune"), QString(), QStringLiteral("Sand")});
    page.id = 40;
    page.extras = QStringList {QStringLiteral("first extra"), QStringLiteral("second extra")};
    const qint64 pageId = file->addPage(ownId, page);
    const qint64 three = file->addRow(makeRow(pageId, 3, QStringLiteral("D-3")));
    const qint64 one = file->addRow(makeRow(pageId, 1, QStringLiteral("D-1")));
    const qint64 two = file->addRow(makeRow(pageId, 2, QStringLiteral("D-2")));
    const qint64 neighbour = file->addPage(ownId, makePage(5, 6));
    file->addRow(makeRow(neighbour, 1, QStringLiteral("N-1")));
    QVERIFY(finishFixture(*file));

    DB::ColorPage out;
    QCOMPARE(DB::getPageByIndex(ownUuid, 4, out), DB::ResultOk);
    const QString rows = QStringLiteral("%1/1/%4/D-1/Row D-1 %2/2/%4/D-2/Row D-2 %3/3/%4/D-3/Row D-3")
                             .arg(one).arg(two).arg(three).arg(ownId);
    QCOMPARE(describe(out), describe(page, 40, rows));
}

// Dropping the page map makes getPageByIndex fail. It must then write exactly two debug lines, the
// driver's text and then the database's, and leave out untouched. The optional quotes let the
// patterns match whether or not the text was quoted when printed.
void TestPageQueries::getPageByIndex_failingQueryWritesTwoLines()
{
    auto file = newFile();
    file->addPage(ownId, makePage(1, 1));
    QVERIFY2(file->exec(QStringLiteral("DROP TABLE COLLECTION_PAGE_MAP")), qPrintable(file->lastError()));
    QVERIFY(finishFixture(*file));

    const QRegularExpression driverLine(QStringLiteral("^\"?Unable to execute statement\"?$"));
    const QRegularExpression databaseLine(QStringLiteral("^\"?no such table: COLLECTION_PAGE_MAP\"?$"));
    // Once a message is declared here, it must actually be printed or QTest fails the case, so the
    // two lines are checked in QTest too.
    QTest::ignoreMessage(QtDebugMsg, driverLine);
    QTest::ignoreMessage(QtDebugMsg, databaseLine);

    // Forwarded, so that the expectations above are met.
    MessageLog debug(MessageLog::Forwarding::Forward);
    DB::ColorPage out;
    out.pageIndex = 77;
    QCOMPARE(DB::getPageByIndex(ownUuid, 1, out), DB::ResultQueryFailed);
    // The untouched index shows that a failed page query does not reset its out-parameter, unlike
    // the row queries.
    QCOMPARE(out.pageIndex, 77);
    const QStringList lines = debug.debugLines();
    QVERIFY2(lines.size() == 2 && driverLine.match(lines.at(0)).hasMatch()
                 && databaseLine.match(lines.at(1)).hasMatch(),
             qPrintable(QStringLiteral("expected the driver text, then the database text; got: ")
                        + lines.join(QStringLiteral(" / "))));
}

void TestPageQueries::getPageById_data()
{
    QTest::addColumn<bool>("skipRows");

    QTest::newRow("with rows") << false;
    QTest::newRow("skip rows") << true;
}

// Page 2 holds the sample row at index 2 and a P-1 row at index 1, added in reverse order. With
// skipRows the row list must stay empty.
void TestPageQueries::getPageById()
{
    QFETCH(bool, skipRows);

    auto file = newFile();
    file->addPage(ownId, makePage(1, 1));
    const Page page = samplePage(2);
    const qint64 pageId = file->addPage(ownId, page);
    Row second = sampleRow(pageId);
    second.rowIndex = 2;
    const qint64 secondId = file->addRow(second);
    const qint64 firstId = file->addRow(makeRow(pageId, 1, QStringLiteral("P-1")));
    QVERIFY(finishFixture(*file));

    DB::ColorPage out;
    QCOMPARE(DB::getPageById(ownUuid, pageId, skipRows, out), DB::ResultOk);
    // Rows come through the page join: their own names must win.
    const QString rows = skipRows ? QString()
                                  : QStringLiteral("%1/1/%3/P-1/Row P-1 %2/2/%3/K-204/row name 0")
                                        .arg(firstId).arg(secondId).arg(ownId);
    QCOMPARE(describe(out), describe(page, pageId, rows));
    if (!skipRows)
        QCOMPARE(describe(out.rows.at(1)), describe(second, secondId, ownId));
}

// The same broken map as above, but getPageById must fail without writing any debug output and
// leave out as it was.
void TestPageQueries::getPageById_failingQueryIsSilent()
{
    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(1, 1));
    QVERIFY2(file->exec(QStringLiteral("DROP TABLE COLLECTION_PAGE_MAP")), qPrintable(file->lastError()));
    QVERIFY(finishFixture(*file));

    MessageLog debug(MessageLog::Forwarding::Forward);
    DB::ColorPage out;
    out.pageIndex = 77;
    QCOMPARE(DB::getPageById(ownUuid, pageId, false, out), DB::ResultQueryFailed);
    QCOMPARE(out.pageIndex, 77);
    QVERIFY2(debug.debugLines().isEmpty(), qPrintable(QStringLiteral("unexpected debug output: ")
                                                      + debug.debugLines().join(QStringLiteral(" / "))));
}

void TestPageQueries::pageNotFound_data()
{
    QTest::addColumn<bool>("byId");
    // The key is a page index or a page id, depending on byId.
    QTest::addColumn<qint64>("key"); // page index or page id

    // Our pages: index 1 (id 10) and index 2 (id 11); the other
    // collection's: index 3 (id 12).
    QTest::newRow("by index: missing") << false << qint64(9);
    QTest::newRow("by index: the other collection's") << false << qint64(3);
    QTest::newRow("by id: missing") << true << qint64(99);
    QTest::newRow("by id: the other collection's") << true << qint64(12);
}

// out is first filled from page 1. A lookup that finds nothing, including one for Other's page,
// must return ResultQueryFailed and leave every field and row exactly as they were.
void TestPageQueries::pageNotFound()
{
    QFETCH(bool, byId);
    QFETCH(qint64, key);

    auto file = newFile();
    Page page = makePage(1, 1);
    page.id = 10;
    file->addRow(makeRow(file->addPage(ownId, page), 1, QStringLiteral("A-1")));
    page = makePage(2, 1);
    page.id = 11;
    file->addPage(ownId, page);
    page = makePage(3, 1);
    page.id = 12;
    file->addRow(makeRow(file->addPage(otherId, page), 1, QStringLiteral("O-1")));
    QVERIFY(finishFixture(*file));

    DB::ColorPage out;
    QCOMPARE(DB::getPageByIndex(ownUuid, 1, out), DB::ResultOk);
    const QString before = describe(out);
    const DB::StoreResult result = byId ? DB::getPageById(ownUuid, key, false, out)
                                        : DB::getPageByIndex(ownUuid, int(key), out);
    QCOMPARE(result, DB::ResultQueryFailed);
    QCOMPARE(describe(out), before);
}

// A page with no rows, and a page whose row query fails, must both read back as ResultOk with the
// page's fields and an empty row list.
void TestPageQueries::pageWithoutRows_data()
{
    QTest::addColumn<bool>("byId");
    QTest::addColumn<bool>("dropRowTable");

    QTest::newRow("by index: no rows stored") << false << false;
    QTest::newRow("by index: row query fails") << false << true;
    QTest::newRow("by id: no rows stored") << true << false;
    QTest::newRow("by id: row query fails") << true << true;
}

void TestPageQueries::pageWithoutRows()
{
    QFETCH(bool, byId);
    QFETCH(bool, dropRowTable);

    auto file = newFile();
    const qint64 fullId = file->addPage(ownId, makePage(1, 1));
    file->addRow(makeRow(fullId, 1, QStringLiteral("A-1")));
    const Page page = makePage(2, 3, 4, false, {QStringLiteral("Empty")});
    const qint64 pageId = file->addPage(ownId, page);
    if (dropRowTable) {
        // Gives the page a row first, so that an empty result can come only from the dropped
        // table.
        file->addRow(makeRow(pageId, 1, QStringLiteral("B-1")));
        QVERIFY2(file->exec(QStringLiteral("DROP TABLE \"ROW\"")), qPrintable(file->lastError()));
    }
    QVERIFY(finishFixture(*file));

    // Start from a page with rows, so that stale rows would show.
    DB::ColorPage out;
    // A stale entry that must not survive the call.
    out.rows.append(DB::ColorEntry());
    const DB::StoreResult result = byId ? DB::getPageById(ownUuid, pageId, false, out)
                                        : DB::getPageByIndex(ownUuid, 2, out);
    QCOMPARE(result, DB::ResultOk);
    QCOMPARE(describe(out), describe(page, pageId, QString()));
}

// The label column is the collection id expected in every row, which depends only on the UUID
// queried.
void TestPageQueries::sharedPage_data()
{
    QTest::addColumn<bool>("byId");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<qint64>("label");

    QTest::newRow("by index, ours") << false << ownUuid << ownId;
    QTest::newRow("by index, the other") << false << otherUuid << otherId;
    QTest::newRow("by id, ours") << true << ownUuid << ownId;
    QTest::newRow("by id, the other") << true << otherUuid << otherId;
}

// One page is mapped into both collections. Its rows, added in the order 2, 1, must come back
// sorted by row index and labelled with the collection that was asked for.
void TestPageQueries::sharedPage()
{
    QFETCH(bool, byId);
    QFETCH(QUuid, collection);
    QFETCH(qint64, label);

    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(6, 2));
    file->mapPage(otherId, pageId);
    const qint64 second = file->addRow(makeRow(pageId, 2, QStringLiteral("S-2")));
    const qint64 first = file->addRow(makeRow(pageId, 1, QStringLiteral("S-1")));
    QVERIFY(finishFixture(*file));

    DB::ColorPage out;
    const DB::StoreResult result = byId ? DB::getPageById(collection, pageId, false, out)
                                        : DB::getPageByIndex(collection, 6, out);
    QCOMPARE(result, DB::ResultOk);
    QCOMPARE(rowsText(out.rows), QStringLiteral("%1/1/%3/S-1/Row S-1 %2/2/%3/S-2/Row S-2")
                                     .arg(first).arg(second).arg(label));
}

// Each of the nine functions is tried three ways: with a null UUID, with a UUID that was never
// registered, and with the UUID of a collection whose file was deleted after registration.
// hasExteriorPages and moodsWithPages return no StoreResult, so the expected column does not apply
// to them.
void TestPageQueries::openFailure_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<DB::StoreResult>("expected");

    const QStringList functions {
        QStringLiteral("getRowById"), QStringLiteral("findRowByRgbNear"), QStringLiteral("getRowByIndex"),
        QStringLiteral("getAllRowsLab"), QStringLiteral("hasExteriorPages"), QStringLiteral("getSegments"),
        QStringLiteral("getPageByIndex"), QStringLiteral("getPageById"), QStringLiteral("moodsWithPages")};
    for (const QString &function : functions) {
        QTest::addRow("%s: null uuid", qPrintable(function))
            << function << QUuid() << DB::ResultNullCollection;
        QTest::addRow("%s: unregistered", qPrintable(function))
            << function << QUuid(QStringLiteral("{8D3F4B5E-0A6C-4D94-8E5F-3B4C5D6E7F80}"))
            << DB::ResultCollectionNotRegistered;
        QTest::addRow("%s: file vanished", qPrintable(function))
            << function << goneUuid << DB::ResultDatabaseUnavailable;
    }
}

// Two files are built: pages.db with Own and Other, and gone.db, which is deleted after the
// registry has listed it. The out-parameters are then filled from Own, so that each failed call
// shows whether it resets, empties or keeps them.
void TestPageQueries::openFailure()
{
    QFETCH(QString, function);
    QFETCH(QUuid, collection);
    QFETCH(DB::StoreResult, expected);

    auto file = newFile();
    const qint64 pageId = file->addPage(ownId, makePage(1, 1));
    const qint64 rowId = file->addRow(sampleRow(pageId));
    QVERIFY(finishFixture(*file));
    {
        // The block ends gone's lifetime before the collections are listed and the file is
        // removed.
        CollectionFileBuilder gone(m_folder->filePath(QStringLiteral("gone.db")));
        gone.addCollection(goneId, goneUuid, QStringLiteral("Gone"), 3);
        gone.enableCollection(goneId);
        gone.addPage(goneId, makePage(1, 1, 2, true));
        QVERIFY(finishFixture(gone));
    }
    // Registered while the file was there; never opened before it went.
    DB::enumerateCollections(DB::collectionRegistry, false);
    QVERIFY2(DB::collectionRegistry.contains(goneUuid), "fixture collection not registered");
    QVERIFY2(QFile::remove(m_folder->filePath(QStringLiteral("gone.db"))), "fixture file not removed");

    // Out-parameters filled from our collection, so that what the failed
    // call did to them shows.
    DB::ColorEntry entry;
    // Fills entry with the sample row, whose code K-204 is checked after the failed call.
    QCOMPARE(DB::getRowById(ownUuid, rowId, entry), DB::ResultOk);
    DB::ColorPage page;
    QCOMPARE(DB::getPageByIndex(ownUuid, 1, page), DB::ResultOk);
    const QString pageBefore = describe(page);

    if (function == QLatin1String("hasExteriorPages")) {
        // Reports true for every kind of open failure, even though gone.db's only page had to be
        // deleted along with the file.
        QCOMPARE(DB::hasExteriorPages(collection, 2), true);
    } else if (function == QLatin1String("moodsWithPages")) {
        // As with a failed query, an open failure refuses no mood.
        QCOMPARE(DB::moodsWithPages(collection), everyMood);
    } else if (function == QLatin1String("getAllRowsLab")) {
        QVector<DB::RowLab> out(1);
        QCOMPARE(DB::getAllRowsLab(collection, out), expected);
        QVERIFY2(out.isEmpty(), "the vector was not emptied");
    } else if (function == QLatin1String("getSegments")) {
        QVector<int> out {4};
        QCOMPARE(DB::getSegments(collection, out), expected);
        QVERIFY2(out.isEmpty(), "the vector was not emptied");
    } else if (function.startsWith(QLatin1String("getPage"))) {
        // Page id 1 and index 1 are only placeholders: the open fails before either is looked up,
        // and the page must stay exactly as it was described before the call.
        const DB::StoreResult result = function == QLatin1String("getPageById")
            ? DB::getPageById(collection, 1, false, page)
            : DB::getPageByIndex(collection, 1, page);
        QCOMPARE(result, expected);
        QCOMPARE(describe(page), pageBefore);
    } else {
        DB::StoreResult result = DB::ResultOk;
        // Id 1 and page 1, row 4 would point at real rows in Own, so a failure here comes only
        // from the collection lookup.
        if (function == QLatin1String("getRowById"))
            result = DB::getRowById(collection, 1, entry);
        else if (function == QLatin1String("findRowByRgbNear"))
            result = DB::findRowByRgbNear(collection, QColor(100, 150, 200), entry);
        else
            result = DB::getRowByIndex(collection, 1, 4, entry);
        QCOMPARE(result, expected);
        QCOMPARE(entry.id, qint64(-1));
        QCOMPARE(entry.code(), QStringLiteral("K-204"));
        QCOMPARE(fieldsText(entry), fieldsText(DB::ColorEntry()));
    }
}

// Creates a QCoreApplication rather than a GUI application and runs every slot of the test object.
QTEST_GUILESS_MAIN(TestPageQueries)
#include "tst_pagequeries.moc"
