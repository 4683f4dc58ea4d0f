/*
 * Tests the DB look-ups that run across collections: Capsure ids and matches, first row by code or
 * colour in enabled collections, and the uuid of a collection found in the global file. Each case
 * writes global.db with newGlobalFile, often together with other.db from writeOtherFile, whose
 * enabled collection E holds rows that would match if a look-up read the wrong file. It finishes
 * the fixture and opens the collections the look-up needs. init saves the shared
 * DB::rowNameSearchOrderList and sets it to {1}, and cleanup restores it. Outputs are filled with
 * junk first, so a case sees whether a call replaced or cleared them.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "db/CrossCollectionQueries.h"
#include "db/NameOrders.h"

#include <QtTest>

#include <algorithm>
#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::finishFixture;
using Velmar::Testing::finishFixtureWithChange;
using Velmar::Testing::MessageLog;
namespace DB = Velmar::DB;

// Lets StoreResult serve as a Qt Test data column type in capsureFailures_data.
Q_DECLARE_METATYPE(DB::StoreResult)

namespace {

// Collections of the global collection's file, by database id: A is
// enabled, B enabled with the value 2, C disabled, D without the setting;
// the values are stored as numbers or as text.
const QUuid uuidA(QStringLiteral("{A0000000-0000-4000-8000-000000000001}"));
const QUuid uuidB(QStringLiteral("{B0000000-0000-4000-8000-000000000002}"));
const QUuid uuidC(QStringLiteral("{C0000000-0000-4000-8000-000000000003}"));
const QUuid uuidD(QStringLiteral("{D0000000-0000-4000-8000-000000000004}"));
// An enabled collection of another file.
const QUuid uuidE(QStringLiteral("{E0000000-0000-4000-8000-000000000005}"));
// Database ids inside the files; idE is the id of E within other.db.
const qint64 idA = 1;
const qint64 idB = 2;
const qint64 idC = 3;
const qint64 idD = 4;
const qint64 idE = 5;

// Per-collection setting keys that getCapsureCollectionIds and findCapsureMatches read.
const QString capsureEnabled = QStringLiteral("capsure.enabled");
const QString capsurePriority = QStringLiteral("capsure.priority");

// The first collection in the list owns the page through addPage, and each further one gets a
// mapping through mapPage, so the list must not be empty. The page index equals the id, e.g. page
// 10 has index 10.
qint64 addPage(CollectionFileBuilder &file, qint64 id, const QList<qint64> &collections)
{
    CollectionFileBuilder::Page page;
    page.id = id;
    page.pageIndex = int(id);
    file.addPage(collections.first(), page);
    for (int i = 1; i < collections.size(); ++i)
        file.mapPage(collections.at(i), id);
    return id;
}

// Colour defaults to black and names to none; the names list fills name columns from 0, so {"",
// "Sky Blue"} puts "Sky Blue" in column 1.
void addRow(CollectionFileBuilder &file, qint64 id, qint64 pageId, const QString &code,
            const QColor &color = QColor(0, 0, 0), const QStringList &names = {})
{
    CollectionFileBuilder::Row row;
    row.id = id;
    row.pageId = pageId;
    row.code = code;
    row.red = color.red();
    row.green = color.green();
    row.blue = color.blue();
    row.names = names;
    file.addRow(row);
}

// "code@collection id" of each entry, in result order.
QStringList describe(const QVector<DB::ColorEntry> &rows)
{
    // For example, SB-1 found in collection 2 gives "SB-1@2".
    QStringList list;
    for (const DB::ColorEntry &row : rows)
        list << QStringLiteral("%1@%2").arg(row.code()).arg(row.collectionId);
    return list;
}

} // namespace

class TestCrossCollectionQueries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void capsureCollectionIds_data();
    void capsureCollectionIds();
    void capsureMatches_data();
    void capsureMatches();
    void capsureFailures_data();
    void capsureFailures();

    void findByCode_data();
    void findByCode();
    void findByRgb_data();
    void findByRgb();
    void lookupsWaitForGlobalFile();
    void lookupsWithoutGlobalCollection();
    void lowestOrderWins_data();
    void lowestOrderWins();
    void lookupQueryFails();
    void globalFileCollectionUuid();

private:
    // The global collection and A to D in one file; E, enabled, with Capsure
    // priority 0, in a file of its own, with rows that would match if the
    // look-ups ran on the wrong file: AB12 in (10, 20, 30) named Sky Blue,
    // and E5 in (70, 70, 70). The case adds
    // to the global file and calls finishFixture().
    std::unique_ptr<CollectionFileBuilder> newGlobalFile(bool withGlobalCollection = true,
                                                         bool enabledAsText = false);
    bool writeOtherFile();

    std::unique_ptr<DatabaseFolder> m_folder;
    // The value of DB::rowNameSearchOrderList from before the case, put back in cleanup.
    QVector<qint64> m_savedSearchOrder;
};

void TestCrossCollectionQueries::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
    // rowNameSearchOrderList is global state that the Capsure matches read, so each case starts
    // from {1}.
    m_savedSearchOrder = DB::rowNameSearchOrderList;
    DB::rowNameSearchOrderList = {1};
}

void TestCrossCollectionQueries::cleanup()
{
    DB::rowNameSearchOrderList = m_savedSearchOrder;
    m_folder.reset();
}

// A has order 5 and enabled value 1, B order 2 and enabled value 2, C order 3 and enabled value 0,
// and D order 4 with no enabled setting. enabledAsText stores the enabled values as strings, so
// the look-ups must read "1" and "2" the way they read numbers.
std::unique_ptr<CollectionFileBuilder> TestCrossCollectionQueries::newGlobalFile(bool withGlobalCollection,
                                                                                 bool enabledAsText)
{
    const auto value = [enabledAsText](int number) {
        return enabledAsText ? QVariant(QString::number(number)) : QVariant(number);
    };
    auto file = std::make_unique<CollectionFileBuilder>(m_folder->filePath(QStringLiteral("global.db")));
    // Leaving out the global collection lets a case check what the look-ups do when it is absent.
    if (withGlobalCollection)
        file->addGlobalCollection();
    file->addCollection(idA, uuidA, QStringLiteral("A"), 5);
    file->enableCollection(idA, value(1));
    file->addCollection(idB, uuidB, QStringLiteral("B"), 2);
    file->enableCollection(idB, value(2));
    file->addCollection(idC, uuidC, QStringLiteral("C"), 3);
    file->enableCollection(idC, value(0));
    // D has no enableCollection call, so it has no "collection.enabled" row at all.
    file->addCollection(idD, uuidD, QStringLiteral("D"), 4);
    return file;
}

// E has Capsure on with priority 0, lower than any priority in the global file, so it would come
// first if other.db were ever read.
bool TestCrossCollectionQueries::writeOtherFile()
{
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("other.db")));
    file.addCollection(idE, uuidE, QStringLiteral("E"), 1);
    file.enableCollection(idE);
    file.addSetting(idE, capsureEnabled, 1);
    file.addSetting(idE, capsurePriority, 0);
    addPage(file, 90, {idE});
    // Same code and colour as A's row 200 in the global file, and a column 1 name that the Capsure
    // cases search for.
    addRow(file, 900, 90, QStringLiteral("AB12"), QColor(10, 20, 30), {QString(), QStringLiteral("Sky Blue")});
    addRow(file, 901, 90, QStringLiteral("E5"), QColor(70, 70, 70));
    return finishFixture(file);
}

// "capsure.enabled" and "capsure.priority" of A, B and C; an invalid value
// means no row, a null one a NULL value.
void TestCrossCollectionQueries::capsureCollectionIds_data()
{
    QTest::addColumn<QVariantList>("enabled");
    QTest::addColumn<QVariantList>("priority");
    QTest::addColumn<QList<qint64>>("expected");

    // An invalid QVariant means no setting row is written; a null int QVariant writes a NULL
    // value.
    const QVariant none;
    const QVariant null(QMetaType::fromType<int>());
    // Priorities A 2, B 1, C 3 sort ascending to ids 2, 1, 3.
    QTest::newRow("by priority") << QVariantList {1, 1, 1} << QVariantList {2, 1, 3} << QList<qint64> {2, 1, 3};
    // Text priorities are compared as numbers: C 3 < B "9" < A "10" gives 3, 2, 1, whereas a text
    // comparison would put "10" before "9".
    QTest::newRow("priority as text") << QVariantList {1, "1", 1} << QVariantList {"10", "9", 3}
                                      << QList<qint64> {3, 2, 1};
    // A NULL priority counts as 999, so A comes after B's 998; C has neither setting and is left
    // out.
    QTest::newRow("NULL priority is 999") << QVariantList {1, 1, none} << QVariantList {null, 998, none}
                                          << QList<qint64> {2, 1};
    // A is enabled but has no priority row and is left out, so only B remains.
    QTest::newRow("enabled without priority") << QVariantList {1, 1, none} << QVariantList {none, 4, none}
                                              << QList<qint64> {2};
    // A has "capsure.enabled" 0 and C has no enabled row, so both are left out despite their
    // priorities.
    QTest::newRow("priority without enabled") << QVariantList {0, 1, none} << QVariantList {1, 2, 3}
                                              << QList<qint64> {2};
    QTest::newRow("none") << QVariantList {none, none, none} << QVariantList {none, none, none}
                          << QList<qint64> {};
}

void TestCrossCollectionQueries::capsureCollectionIds()
{
    QFETCH(QVariantList, enabled);
    QFETCH(QVariantList, priority);
    QFETCH(QList<qint64>, expected);

    // E in other.db has Capsure on, but it never appears in the expected ids, because only the
    // global file is read.
    QVERIFY(writeOtherFile());
    auto file = newGlobalFile();
    const qint64 ids[] = {idA, idB, idC};
    for (int i = 0; i < 3; ++i) {
        if (enabled.at(i).isValid())
            file->addSetting(ids[i], capsureEnabled, enabled.at(i));
        if (priority.at(i).isValid())
            file->addSetting(ids[i], capsurePriority, priority.at(i));
    }
    QVERIFY(finishFixture(*file));

    // Filled with 42 first, so a result without 42 shows that the call replaces the list rather
    // than appending to it.
    QVector<qint64> out {42};
    QCOMPARE(DB::getCapsureCollectionIds(out), DB::ResultOk);
    QCOMPARE(QList<qint64>(out.cbegin(), out.cend()), expected);
}

// A (priority 2) and B (priority 1) take part, C does not. Page 10 belongs
// to A and B, page 11 to A, page 12 to C.
void TestCrossCollectionQueries::capsureMatches_data()
{
    QTest::addColumn<QVector<qint64>>("searchOrder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    // With search order {1}, only name column 1 is compared besides the code.
    const QVector<qint64> name1 {1};
    // Matching ignores case on both sides and covers every collection that maps the page: SB-1 on
    // page 10 matches in B and in A, SB-2 in A. SB-3 belongs to C, which takes no part, and B's
    // priority 1 puts it first.
    QTest::newRow("name, case on both sides")
        << name1 << QStringLiteral("SKY blue") << QStringList {"SB-1@2", "SB-1@1", "SB-2@1"};
    // The code is matched without regard to case as well.
    QTest::newRow("code") << name1 << QStringLiteral("sb-1") << QStringList {"SB-1@2", "SB-1@1"};
    // A whole name must match; "Sky" finds nothing.
    QTest::newRow("name prefix") << name1 << QStringLiteral("Sky") << QStringList {};
    // "Hidden Name" sits in column 0, which the order {1} does not search.
    QTest::newRow("column not searched") << name1 << QStringLiteral("hidden name") << QStringList {};
    // With order {0}, column 0 is searched and column 1 is not, so only SB-1 matches, in B then A.
    QTest::newRow("other search order") << QVector<qint64> {0} << QStringLiteral("hidden name")
                                        << QStringList {"SB-1@2", "SB-1@1"};
    QTest::newRow("other search order, old column") << QVector<qint64> {0} << QStringLiteral("sky blue")
                                                    << QStringList {};
    // 12 and -1 are ignored and 1 remains, giving the same three rows as the first case.
    QTest::newRow("numbers outside 0..9 ignored") << QVector<qint64> {12, -1, 1} << QStringLiteral("sky blue")
                                                  << QStringList {"SB-1@2", "SB-1@1", "SB-2@1"};
    // Column 9 is the highest one searched; row 104 carries its name there.
    QTest::newRow("last name column") << QVector<qint64> {9} << QStringLiteral("last column")
                                      << QStringList {"LC-1@1"};
    // An empty search order still matches codes.
    QTest::newRow("code only") << QVector<qint64> {} << QStringLiteral("Q-1") << QStringList {"Q-1@1"};
    // Quotes in the name are matched as literal characters.
    QTest::newRow("quotes") << name1 << QStringLiteral("o'brien \"red\"") << QStringList {"Q-1@1"};
    // The text is matched as a plain string, so no row matches.
    QTest::newRow("injection") << name1 << QStringLiteral("x') OR 1=1 OR ('") << QStringList {};
    QTest::newRow("no match") << name1 << QStringLiteral("Nothing") << QStringList {};
}

// Sets up A with priority 2 and B with priority 1, adds the rows on pages 10 to 12, then checks
// findCapsureMatches for a single name and for a list of names.
void TestCrossCollectionQueries::capsureMatches()
{
    QFETCH(QVector<qint64>, searchOrder);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);

    QVERIFY(writeOtherFile());
    auto file = newGlobalFile();
    file->addSetting(idA, capsureEnabled, 1);
    file->addSetting(idA, capsurePriority, 2);
    file->addSetting(idB, capsureEnabled, 1);
    file->addSetting(idB, capsurePriority, 1);
    // Mapped to A first, so that the database's own order would list A first.
    addPage(*file, 10, {idA, idB});
    addPage(*file, 11, {idA});
    addPage(*file, 12, {idC});
    // Row 101 is added before row 100, so the file order differs from the expected result order.
    addRow(*file, 101, 11, QStringLiteral("SB-2"), QColor(), {QString(), QStringLiteral("sky blue")});
    addRow(*file, 100, 10, QStringLiteral("SB-1"), QColor(),
           {QStringLiteral("Hidden Name"), QStringLiteral("Sky Blue")});
    addRow(*file, 102, 11, QStringLiteral("Q-1"), QColor(), {QString(), QStringLiteral("O'Brien \"Red\"")});
    addRow(*file, 103, 12, QStringLiteral("SB-3"), QColor(), {QString(), QStringLiteral("Sky Blue")});
    // Nine empty columns, then "Last Column" in column 9.
    QStringList lastColumn(9, QString());
    lastColumn << QStringLiteral("Last Column");
    addRow(*file, 104, 11, QStringLiteral("LC-1"), QColor(), lastColumn);
    QVERIFY(finishFixture(*file));

    DB::rowNameSearchOrderList = searchOrder;
    // The placeholder entry must be replaced by the results.
    QVector<DB::ColorEntry> out {DB::ColorEntry()};
    QCOMPARE(DB::findCapsureMatches(name, out), DB::ResultOk);
    QStringList found = describe(out);
    // Rows of equal priority come in no fixed order.
    if (found.size() == 3)
        std::sort(found.begin() + 1, found.end());
    QCOMPARE(found, expected);

    // Checks that the SB-1 entry carries the row's id, its page and its column 1 name.
    for (const DB::ColorEntry &entry : qAsConst(out)) {
        if (entry.code() == QLatin1String("SB-1")) {
            QCOMPARE(entry.id, qint64(100));
            QCOMPARE(entry.pageId, qint64(10));
            QCOMPARE(entry.name(1), QStringLiteral("Sky Blue"));
        }
    }

    // Many names on one statement: each gets what it gets alone, whatever
    // ran before it.
    QVector<QVector<DB::ColorEntry>> lists {{DB::ColorEntry()}};
    QCOMPARE(DB::findCapsureMatches(QStringList {name, QStringLiteral("SB-2"), name}, lists), DB::ResultOk);
    QCOMPARE(lists.size(), 3);
    for (int i : {0, 2}) {
        QStringList again = describe(lists.at(i));
        if (again.size() == 3)
            std::sort(again.begin() + 1, again.end());
        QCOMPARE(again, expected);
    }
    // The code SB-2 matches only row 101, which is on page 11 in A.
    QCOMPARE(describe(lists.at(1)), QStringList {"SB-2@1"});
}

// Each failure is tried against both calls: dropping the view gives ResultQueryFailed, a file
// without the global collection gives ResultCollectionNotRegistered, and a removed global file
// gives ResultDatabaseUnavailable.
void TestCrossCollectionQueries::capsureFailures_data()
{
    QTest::addColumn<bool>("matches");
    QTest::addColumn<QString>("change");
    QTest::addColumn<DB::StoreResult>("expected");

    for (bool matches : {false, true}) {
        const char *query = matches ? "matches" : "ids";
        QTest::addRow("%s, view missing", query)
            << matches << QStringLiteral("DROP VIEW CAPSURE_COLLECTION_IDS_BY_PRIORITY") << DB::ResultQueryFailed;
        QTest::addRow("%s, no global collection", query)
            << matches << QStringLiteral("no global") << DB::ResultCollectionNotRegistered;
        QTest::addRow("%s, global file gone", query)
            << matches << QStringLiteral("remove file") << DB::ResultDatabaseUnavailable;
    }
}

// After a failure, both calls must leave their outputs empty and write nothing to the debug
// output.
void TestCrossCollectionQueries::capsureFailures()
{
    QFETCH(bool, matches);
    QFETCH(QString, change);
    QFETCH(DB::StoreResult, expected);

    QVERIFY(writeOtherFile());
    // Only the "no global" change writes the file without the global collection.
    auto file = newGlobalFile(change != QLatin1String("no global"));
    file->addSetting(idA, capsureEnabled, 1);
    file->addSetting(idA, capsurePriority, 1);
    addPage(*file, 10, {idA});
    addRow(*file, 100, 10, QStringLiteral("SB-1"));
    // Applies the named change while finishing the fixture; a non-empty string is the error text.
    const QString fixtureError = finishFixtureWithChange(*file, change);
    QVERIFY2(fixtureError.isEmpty(), qPrintable(fixtureError));

    MessageLog messages;
    // Counts the items left in all outputs; it must be 0 after a failure.
    int left = -1;
    if (matches) {
        QVector<DB::ColorEntry> out {DB::ColorEntry()};
        QCOMPARE(DB::findCapsureMatches(QStringLiteral("SB-1"), out), expected);
        QVector<QVector<DB::ColorEntry>> lists {{DB::ColorEntry()}};
        QCOMPARE(DB::findCapsureMatches(QStringList {QStringLiteral("SB-1")}, lists), expected);
        // Sums the single result and the list of lists, so both must be emptied.
        left = out.size() + lists.size();
    } else {
        QVector<qint64> out {42};
        QCOMPARE(DB::getCapsureCollectionIds(out), expected);
        left = out.size();
    }
    QVERIFY2(left == 0, qPrintable(QStringLiteral("%1 items left in out").arg(left)));
    QVERIFY2(messages.count(QtDebugMsg) == 0, "a failure wrote to the debug output");
}

// Rows of the global file: AB12 in A, C0 in C (disabled), D0 in D (no
// setting), B2 in B (enabled with 2), G0 in the global collection itself;
// the other file holds AB12 and E5 in its enabled collection E.
void TestCrossCollectionQueries::findByCode_data()
{
    QTest::addColumn<bool>("enabledAsText");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("expectedRow");
    QTest::addColumn<qint64>("expectedCollection");

    for (bool asText : {false, true}) {
        // Prefixes each row's name with the storage form of the enabled value and fills the first
        // column.
        auto row = [asText](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", asText ? "text" : "number", name) << asText;
        };
        // Row 200 in A; the match ignores case, as the next row shows.
        row("same case") << QStringLiteral("AB12") << qint64(200) << idA;
        row("other case") << QStringLiteral("ab12") << qint64(200) << idA;
        // Only a whole code matches.
        row("prefix only") << QStringLiteral("AB1") << qint64(-1) << qint64(-1);
        // B's enabled value 2 still counts as enabled.
        row("enabled 2") << QStringLiteral("b2") << qint64(203) << idB;
        row("enabled 0") << QStringLiteral("C0") << qint64(-1) << qint64(-1);
        row("no enabled setting") << QStringLiteral("D0") << qint64(-1) << qint64(-1);
        // G0's page belongs to id 0, which the comment above treats as the global collection; it
        // is not returned.
        row("global collection") << QStringLiteral("G0") << qint64(-1) << qint64(-1);
        row("other file") << QStringLiteral("E5") << qint64(-1) << qint64(-1);
        // The quotes are matched as part of the code, so nothing is found.
        row("quotes") << QStringLiteral("AB12' OR '1'='1") << qint64(-1) << qint64(-1);
    }
}

// Writes one row in each of A, B, C, D and the global collection, opens E and then A, and looks
// the code up. A failure must report ResultQueryFailed with id and collectionId set to -1, and
// nothing may be written to the debug output.
void TestCrossCollectionQueries::findByCode()
{
    QFETCH(bool, enabledAsText);
    QFETCH(QString, code);
    QFETCH(qint64, expectedRow);
    QFETCH(qint64, expectedCollection);

    QVERIFY(writeOtherFile());
    auto file = newGlobalFile(true, enabledAsText);
    addPage(*file, 20, {idA});
    addRow(*file, 200, 20, QStringLiteral("AB12"), QColor(10, 20, 30));
    addPage(*file, 21, {idC});
    addRow(*file, 201, 21, QStringLiteral("C0"));
    addPage(*file, 22, {idD});
    addRow(*file, 202, 22, QStringLiteral("D0"));
    addPage(*file, 23, {idB});
    addRow(*file, 203, 23, QStringLiteral("B2"));
    // Page 24 is given to collection id 0.
    addPage(*file, 24, {0});
    addRow(*file, 204, 24, QStringLiteral("G0"));
    QVERIFY(finishFixture(*file));
    // Opening E as well shows that an open connection to other.db does not change the result.
    QCOMPARE(DB::openCollection(uuidE), DB::ResultOk);
    QCOMPARE(DB::openCollection(uuidA), DB::ResultOk);

    DB::ColorEntry out;
    // Junk values, so the check below sees that a miss resets them to -1.
    out.id = 4242;
    out.collectionId = 4242;
    MessageLog messages;
    QCOMPARE(DB::findRowByCodeInEnabledCollections(code, out),
             expectedRow < 0 ? DB::ResultQueryFailed : DB::ResultOk);
    QCOMPARE(out.id, expectedRow);
    QCOMPARE(out.collectionId, expectedCollection);
    // For the A hit, the code, page and red channel come from row 200 as well.
    if (expectedRow == 200) {
        QCOMPARE(out.code(), QStringLiteral("AB12"));
        QCOMPARE(out.pageId, qint64(20));
        QCOMPARE(out.red, 10);
    }
    QCOMPARE(messages.count(QtDebugMsg), 0);
}

// Same layout as findByCode_data, with colours: C's row is 40s, D's 50s, B's 60s, and E's 70s in
// other.db.
void TestCrossCollectionQueries::findByRgb_data()
{
    QTest::addColumn<bool>("enabledAsText");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qint64>("expectedRow");
    QTest::addColumn<qint64>("expectedCollection");

    for (bool asText : {false, true}) {
        auto row = [asText](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", asText ? "text" : "number", name) << asText;
        };
        row("exact") << QColor(10, 20, 30) << qint64(200) << idA;
        // Alpha is not compared, so 7 still matches.
        row("exact, alpha ignored") << QColor(10, 20, 30, 7) << qint64(200) << idA;
        // Each channel must match exactly; one step off in any channel finds nothing.
        row("red off by 1") << QColor(11, 20, 30) << qint64(-1) << qint64(-1);
        row("green off by 1") << QColor(10, 19, 30) << qint64(-1) << qint64(-1);
        row("blue off by 1") << QColor(10, 20, 31) << qint64(-1) << qint64(-1);
        row("enabled 2") << QColor(60, 60, 60) << qint64(203) << idB;
        row("enabled 0") << QColor(40, 40, 40) << qint64(-1) << qint64(-1);
        row("no enabled setting") << QColor(50, 50, 50) << qint64(-1) << qint64(-1);
        row("other file") << QColor(70, 70, 70) << qint64(-1) << qint64(-1);
    }
}

// Writes a coloured row in each of A, B, C and D, opens E and A, and looks the colour up; misses
// must report ResultQueryFailed and -1.
void TestCrossCollectionQueries::findByRgb()
{
    QFETCH(bool, enabledAsText);
    QFETCH(QColor, color);
    QFETCH(qint64, expectedRow);
    QFETCH(qint64, expectedCollection);

    QVERIFY(writeOtherFile());
    auto file = newGlobalFile(true, enabledAsText);
    addPage(*file, 20, {idA});
    addRow(*file, 200, 20, QStringLiteral("AB12"), QColor(10, 20, 30));
    addPage(*file, 21, {idC});
    addRow(*file, 201, 21, QStringLiteral("C0"), QColor(40, 40, 40));
    addPage(*file, 22, {idD});
    addRow(*file, 202, 22, QStringLiteral("D0"), QColor(50, 50, 50));
    addPage(*file, 23, {idB});
    addRow(*file, 203, 23, QStringLiteral("B2"), QColor(60, 60, 60));
    QVERIFY(finishFixture(*file));
    QCOMPARE(DB::openCollection(uuidE), DB::ResultOk);
    QCOMPARE(DB::openCollection(uuidA), DB::ResultOk);

    DB::ColorEntry out;
    out.id = 4242;
    QCOMPARE(DB::findRowByRgbInEnabledCollections(color, out),
             expectedRow < 0 ? DB::ResultQueryFailed : DB::ResultOk);
    QCOMPARE(out.id, expectedRow);
    QCOMPARE(out.collectionId, expectedCollection);
}

// Enumeration alone and an open connection to other.db both leave the look-ups failing; they
// succeed once a collection of global.db is opened.
void TestCrossCollectionQueries::lookupsWaitForGlobalFile()
{
    QVERIFY(writeOtherFile());
    auto file = newGlobalFile();
    addPage(*file, 20, {idA});
    addRow(*file, 200, 20, QStringLiteral("AB12"), QColor(10, 20, 30));
    QVERIFY(finishFixture(*file));
    // The collections are registered, but no connection is open yet.
    QCOMPARE(DB::ensureCollectionsEnumerated(), 1);

    DB::ColorEntry out;
    QCOMPARE(DB::findRowByCodeInEnabledCollections(QStringLiteral("AB12"), out), DB::ResultQueryFailed);
    QCOMPARE(DB::findRowByRgbInEnabledCollections(QColor(10, 20, 30), out), DB::ResultQueryFailed);

    // A connection to another file does not serve them.
    QCOMPARE(DB::openCollection(uuidE), DB::ResultOk);
    QCOMPARE(DB::findRowByCodeInEnabledCollections(QStringLiteral("AB12"), out), DB::ResultQueryFailed);
    QCOMPARE(DB::findRowByRgbInEnabledCollections(QColor(10, 20, 30), out), DB::ResultQueryFailed);
    // Failed look-ups set the id to -1.
    QCOMPARE(out.id, qint64(-1));

    // Opening any collection of the global file is enough.
    QCOMPARE(DB::openCollection(uuidA), DB::ResultOk);
    QCOMPARE(DB::findRowByCodeInEnabledCollections(QStringLiteral("AB12"), out), DB::ResultOk);
    QCOMPARE(out.id, qint64(200));
    QCOMPARE(DB::findRowByRgbInEnabledCollections(QColor(10, 20, 30), out), DB::ResultOk);
    QCOMPARE(out.id, qint64(200));
}

// With no global collection in the file, opening A is not enough: both look-ups fail and must not
// register the global collection themselves.
void TestCrossCollectionQueries::lookupsWithoutGlobalCollection()
{
    auto file = newGlobalFile(false);
    addPage(*file, 20, {idA});
    addRow(*file, 200, 20, QStringLiteral("AB12"), QColor(10, 20, 30));
    QVERIFY(finishFixture(*file));
    QCOMPARE(DB::openCollection(uuidA), DB::ResultOk);

    DB::ColorEntry out;
    QCOMPARE(DB::findRowByCodeInEnabledCollections(QStringLiteral("AB12"), out), DB::ResultQueryFailed);
    QCOMPARE(DB::findRowByRgbInEnabledCollections(QColor(10, 20, 30), out), DB::ResultQueryFailed);
    QVERIFY2(!DB::collectionRegistry.contains(DB::globalCollectionUuid), "the look-ups registered the global collection");
}

// orderA and orderB are the order values given to A and B when they are added; the lower one must
// win.
void TestCrossCollectionQueries::lowestOrderWins_data()
{
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<bool>("samePage");
    QTest::addColumn<int>("orderA");
    QTest::addColumn<int>("orderB");
    QTest::addColumn<qint64>("expectedCollection");

    for (bool byCode : {true, false}) {
        const char *lookup = byCode ? "code" : "rgb";
        // A shared page maps the same row to both collections, so only the collection can tell
        // which one won.
        QTest::addRow("%s, one page, B lower", lookup) << byCode << true << 5 << 2 << idB;
        QTest::addRow("%s, one page, A lower", lookup) << byCode << true << 2 << 5 << idA;
        QTest::addRow("%s, two pages, B lower", lookup) << byCode << false << 5 << 2 << idB;
        QTest::addRow("%s, two pages, A lower", lookup) << byCode << false << 2 << 5 << idA;
    }
}

// Builds A and B with the given orders, on one shared page or on two pages, each with a row of
// code LOW1 and colour (1, 2, 3), then opens the global collection and runs one look-up.
void TestCrossCollectionQueries::lowestOrderWins()
{
    QFETCH(bool, byCode);
    QFETCH(bool, samePage);
    QFETCH(int, orderA);
    QFETCH(int, orderB);
    QFETCH(qint64, expectedCollection);

    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("global.db")));
    file.addGlobalCollection();
    file.addCollection(idA, uuidA, QStringLiteral("A"), orderA);
    file.enableCollection(idA);
    file.addCollection(idB, uuidB, QStringLiteral("B"), orderB);
    file.enableCollection(idB);
    // Both look-ups aim at this colour, or at the code LOW1 typed in lower case.
    const QColor color(1, 2, 3);
    // A's mapping and row come first in the file either way.
    if (samePage) {
        addPage(file, 30, {idA, idB});
        addRow(file, 300, 30, QStringLiteral("LOW1"), color);
    } else {
        addPage(file, 30, {idA});
        addRow(file, 300, 30, QStringLiteral("LOW1"), color);
        addPage(file, 31, {idB});
        addRow(file, 301, 31, QStringLiteral("LOW1"), color);
    }
    QVERIFY(finishFixture(file));
    QCOMPARE(DB::openCollection(DB::globalCollectionUuid), DB::ResultOk);

    DB::ColorEntry out;
    const DB::StoreResult result = byCode
        ? DB::findRowByCodeInEnabledCollections(QStringLiteral("low1"), out)
        : DB::findRowByRgbInEnabledCollections(color, out);
    QCOMPARE(result, DB::ResultOk);
    QCOMPARE(out.collectionId, expectedCollection);
    // On two pages each collection has its own row: 300 for A, 301 for B.
    if (!samePage)
        QCOMPARE(out.id, expectedCollection == idA ? qint64(300) : qint64(301));
}

// With COLLECTION_PAGE_MAP dropped, both look-ups must fail, set the id to -1 each time and write
// no debug message.
void TestCrossCollectionQueries::lookupQueryFails()
{
    auto file = newGlobalFile();
    addPage(*file, 20, {idA});
    addRow(*file, 200, 20, QStringLiteral("AB12"), QColor(10, 20, 30));
    // Dropped through the builder's own connection before the fixture is finished.
    QVERIFY(file->exec(QStringLiteral("DROP TABLE COLLECTION_PAGE_MAP")));
    QVERIFY(finishFixture(*file));
    QCOMPARE(DB::openCollection(DB::globalCollectionUuid), DB::ResultOk);

    DB::ColorEntry out;
    out.id = 4242;
    MessageLog messages;
    QCOMPARE(DB::findRowByCodeInEnabledCollections(QStringLiteral("AB12"), out), DB::ResultQueryFailed);
    QCOMPARE(out.id, qint64(-1));
    out.id = 4242;
    QCOMPARE(DB::findRowByRgbInEnabledCollections(QColor(10, 20, 30), out), DB::ResultQueryFailed);
    QCOMPARE(out.id, qint64(-1));
    QCOMPARE(messages.count(QtDebugMsg), 0);
}


// Collections of another file with the same database ids as A and B must
// not be taken for the collection of a row found in the global file. B is
// not registered from the global file, so for its id the other file's entry
// is the only one with that id, whatever order the registry iterates in.
void TestCrossCollectionQueries::globalFileCollectionUuid()
{
    // Fresh uuids for the collections in aaa-first.db, which reuse A's and B's database ids.
    const QUuid otherA = QUuid::createUuid();
    const QUuid otherB = QUuid::createUuid();
    {
        CollectionFileBuilder other(m_folder->filePath(QStringLiteral("aaa-first.db")));
        other.addCollection(idA, otherA, QStringLiteral("Same id as A elsewhere"), 9);
        other.enableCollection(idA);
        other.addCollection(idB, otherB, QStringLiteral("Same id as B elsewhere"), 10);
        other.enableCollection(idB);
        QVERIFY(finishFixture(other));
    }
    auto file = newGlobalFile();
    QVERIFY(finishFixture(*file));
    // Registers the collections of both files.
    QCOMPARE(DB::ensureCollectionsEnumerated(), 1);
    // otherB is registered with database id idB.
    QCOMPARE(DB::collectionRegistry.value(otherB).dbId, idB);

    // For id 1 the global file's A must be returned, not otherA.
    QCOMPARE(DB::globalFileCollectionUuid(idA), uuidA);
    // B's "collection.enabled" is 2: found by the look-ups, never registered.
    QCOMPARE(DB::globalFileCollectionUuid(idB), QUuid());
    // An id that no collection uses gives a null uuid.
    QCOMPARE(DB::globalFileCollectionUuid(4711), QUuid());
}

// Runs every private slot of TestCrossCollectionQueries without a GUI application object.
QTEST_GUILESS_MAIN(TestCrossCollectionQueries)
#include "tst_crosscollectionqueries.moc"
