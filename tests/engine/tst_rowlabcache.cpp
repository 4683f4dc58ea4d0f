/*
 * Checks the Lab columns the store keeps per collection (DB::rowsLabColumns) against what the
 * store reads directly. The columns must hold the same rows and values, give the same
 * nearest-colour results, and agree with findRowByRgbNear on RGB lookups. Each test gets a fresh
 * settings sandbox and temporary folder, and the kept columns are dropped before and after it.
 * Most tests build a file with writeRandomCollection, take the columns once, then change, replace
 * or reopen the file. Comparing the pointers of the shared columns tells a reused read from a new
 * one.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "SettingsSandbox.h"

#include "Engine.h"
#include "db/CollectionRegistry.h"
#include "db/PageQueries.h"
#include "db/RowLabCache.h"
#include "util/ColorLab.h"
#include "util/LabColumns.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>
#include <memory>

using Velmar::ColorLab;
using Velmar::LabColumns;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::execOnFile;
using Velmar::Testing::finishFixture;
using Velmar::Testing::makePage;
using Velmar::Testing::SettingsSandbox;
namespace DB = Velmar::DB;
using Row = CollectionFileBuilder::Row;

namespace {

// Fixed collection UUIDs; ownId and otherId are the ids the two collections get in the fixture
// file.
const QUuid ownUuid(QStringLiteral("{2E4F6A8C-1B3D-4E5F-8A9B-C0D1E2F3A4B5}"));
const QUuid otherUuid(QStringLiteral("{3F5A7B9D-2C4E-4F6A-9BAC-D1E2F3A4B5C6}"));
const qint64 ownId = 4;
const qint64 otherId = 5;

// Writes each row as "id:L,a,b" with 17 significant digits, which is enough to round-trip a
// double. Comparing two such texts therefore compares the exact values and their order, and a
// failure shows them.
QString rowsText(const QVector<DB::RowLab> &rows)
{
    QStringList parts;
    for (const DB::RowLab &row : rows)
        parts << QStringLiteral("%1:%2,%3,%4").arg(row.rowId).arg(row.lab.L, 0, 'g', 17).arg(row.lab.a, 0, 'g', 17)
                     .arg(row.lab.b, 0, 'g', 17);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestRowLabCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columnsHoldWhatTheStoreReads();
    void nearestAsOverTheStoredRows();
    void keptWhileTheFileStays();
    void readAgainWhenTheFileChanges();
    void replacedFileShowsOnceOpenedAnew_data();
    void replacedFileShowsOnceOpenedAnew();
    void droppedWhenTheEngineStartsAgain();
    void unreadableCollectionsGiveEmptyColumns();
    void rgbAnswerAgreesWithTheQuery_data();
    void rgbAnswerAgreesWithTheQuery();

private:
    // Own collection: 3 pages of 120 random rows, every seventh a repeat of
    // an earlier colour; the other collection in the same file has rows too.
    QString writeRandomCollection();

    // Held in unique_ptr so init can make them anew for every test and cleanup can destroy them in
    // a set order.
    std::unique_ptr<SettingsSandbox> m_settings;
    std::unique_ptr<DatabaseFolder> m_folder;
};

void TestRowLabCache::init()
{
    m_settings = std::make_unique<SettingsSandbox>();
    m_folder = std::make_unique<DatabaseFolder>();
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
    // Dropped here as well as in cleanup, so columns kept from an earlier test never answer for
    // this test's file.
    DB::dropRowsLabColumns();
}

void TestRowLabCache::cleanup()
{
    // The kept columns go first, then the folder with the file, then the settings.
    DB::dropRowsLabColumns();
    m_folder.reset();
    m_settings.reset();
}

QString TestRowLabCache::writeRandomCollection()
{
    // Every test writes lab.db, each time into a new folder.
    const QString path = m_folder->filePath(QStringLiteral("lab.db"));
    CollectionFileBuilder file(path);
    file.addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    file.enableCollection(ownId);
    file.addCollection(otherId, otherUuid, QStringLiteral("Other"), 2);
    file.enableCollection(otherId);
    // Fixed seed, so the fixture and its repeats are the same on every run.
    QRandomGenerator random(113);
    QVector<Row> written;
    for (int p = 1; p <= 3; ++p) {
        const qint64 pageId = file.addPage(ownId, makePage(p, p));
        for (int r = 1; r <= 120; ++r) {
            Row row;
            row.pageId = pageId;
            row.rowIndex = r;
            row.code = QStringLiteral("C-%1-%2").arg(p).arg(r);
            // Copies an earlier colour whenever six, thirteen, twenty and so on rows have been
            // written. That gives 51 repeats among the 360 rows, so the nearest search meets exact
            // ties.
            if (written.size() % 7 == 6) {
                const Row &earlier = written.at(random.bounded(int(written.size())));
                row.L = earlier.L;
                row.a = earlier.a;
                row.b = earlier.b;
            } else {
                // L lies in [0, 100), and a and b in [-100, 100).
                row.L = random.bounded(100.0);
                row.a = random.bounded(200.0) - 100.0;
                row.b = random.bounded(200.0) - 100.0;
            }
            // RGB is drawn apart from Lab, so the two need not describe the same colour.
            row.red = random.bounded(256);
            row.green = random.bounded(256);
            row.blue = random.bounded(256);
            file.addRow(row);
            written << row;
        }
    }
    // A single row with L 50 in the other collection. Its columns have size 1, and rows leaking
    // between collections would change the counts checked below.
    const qint64 otherPage = file.addPage(otherId, makePage(1, 1));
    Row other;
    other.pageId = otherPage;
    other.code = QStringLiteral("O-1");
    other.L = 50.0;
    file.addRow(other);
    // An empty path tells the caller that the fixture could not be finished; each test checks for
    // it.
    return finishFixture(file) ? path : QString();
}

void TestRowLabCache::columnsHoldWhatTheStoreReads()
{
    QVERIFY(!writeRandomCollection().isEmpty());
    QVector<DB::RowLab> stored;
    // 3 pages of 120 rows.
    QCOMPARE(DB::getAllRowsLab(ownUuid, stored), DB::ResultOk);
    QCOMPARE(stored.size(), 360);

    const QSharedPointer<const LabColumns> columns = DB::rowsLabColumns(ownUuid);
    QVERIFY(columns);
    QCOMPARE(rowsText(columns->toRows()), rowsText(stored));
}

// Random targets over the fixture: the same six (and the same one) in the
// same order as the search over the rows the store reads, ties included.
void TestRowLabCache::nearestAsOverTheStoredRows()
{
    QVERIFY(!writeRandomCollection().isEmpty());
    QVector<DB::RowLab> stored;
    DB::getAllRowsLab(ownUuid, stored);
    const QSharedPointer<const LabColumns> columns = DB::rowsLabColumns(ownUuid);

    // A seed separate from the fixture's, so the targets do not follow the stored colours.
    QRandomGenerator random(2121);
    for (int t = 0; t < 200; ++t) {
        // Every fourth target is a stored colour, so that the nearest ties.
        const ColorLab target = t % 4 == 0 ? stored.at(random.bounded(int(stored.size()))).lab
                                           : ColorLab{random.bounded(100.0), random.bounded(200.0) - 100.0,
                                                      random.bounded(200.0) - 100.0};
        // Both a single nearest row and a list of six are checked; the list also tests the order
        // among ties.
        for (int count : {1, 6}) {
            QVector<DB::RowDistance> expected;
            target.findNearest(stored, expected, count);
            QVector<DB::RowDistance> found;
            target.findNearest(*columns, found, count);
            QCOMPARE(found.size(), expected.size());
            for (int i = 0; i < found.size(); ++i) {
                // memcmp demands bit-identical distances, which is stricter than ==: it also tells
                // 0.0 from -0.0.
                if (found.at(i).rowId != expected.at(i).rowId
                    || std::memcmp(&found.at(i).distance, &expected.at(i).distance, sizeof(double)) != 0)
                    QFAIL(qPrintable(QStringLiteral("target %1, count %2, entry %3: row %4 at %5, expected row %6 at %7")
                                         .arg(t).arg(count).arg(i)
                                         .arg(found.at(i).rowId).arg(found.at(i).distance, 0, 'g', 17)
                                         .arg(expected.at(i).rowId).arg(expected.at(i).distance, 0, 'g', 17)));
            }
        }
    }
}

void TestRowLabCache::keptWhileTheFileStays()
{
    QVERIFY(!writeRandomCollection().isEmpty());
    const QSharedPointer<const LabColumns> first = DB::rowsLabColumns(ownUuid);
    const QSharedPointer<const LabColumns> second = DB::rowsLabColumns(ownUuid);
    // The same object on the second call shows that nothing was read again.
    QVERIFY2(first.data() == second.data(), "read again although the file did not change");
    // The other collection gets columns of its own, holding its one row.
    QVERIFY2(DB::rowsLabColumns(otherUuid).data() != first.data(), "one collection answered for another");
    QCOMPARE(DB::rowsLabColumns(otherUuid)->size(), 1);
}

void TestRowLabCache::readAgainWhenTheFileChanges()
{
    const QString path = writeRandomCollection();
    QVERIFY(!path.isEmpty());
    const QSharedPointer<const LabColumns> before = DB::rowsLabColumns(ownUuid);
    // The first row in the columns is the one the update changes.
    const qint64 changedRow = before->rowId(0);

    // Changed behind the engine's back, with a later modification time than
    // a fast machine would give on its own.
    const QDateTime modified = QFileInfo(path).lastModified();
    // An empty string back means the statements ran.
    QCOMPARE(execOnFile(path, {QStringLiteral("UPDATE \"ROW\" SET L = 99.5 WHERE ID = %1").arg(changedRow)}),
             QString());
    QFile file(path);
    // setFileTime works only on an open file, hence the open in ReadWrite mode.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(modified.addSecs(2), QFileDevice::FileModificationTime));
    file.close();

    const QSharedPointer<const LabColumns> after = DB::rowsLabColumns(ownUuid);
    QVERIFY2(after.data() != before.data(), "the changed file was not read again");
    QCOMPARE(after->rowId(0), changedRow);
    QCOMPARE(after->lab(0).L, 99.5);
    // The old columns object keeps its values; the new read is a separate object.
    QCOMPARE(before->lab(0).L == 99.5, false);
}

void TestRowLabCache::replacedFileShowsOnceOpenedAnew_data()
{
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("renamed over") << false;
    QTest::newRow("written in place, looked up in between, then reopened") << true;
}

// An update renamed over the file while the picker is open: until the files
// are opened anew, the values and colours are those of the file the
// connection reads; afterwards those of the new file, also when they were
// asked for in between. Written over in place, the file may show in part
// through the pages the connection kept until then.
void TestRowLabCache::replacedFileShowsOnceOpenedAnew()
{
    QFETCH(bool, inPlace);
    const QString path = writeRandomCollection();
    QVERIFY(!path.isEmpty());
    const QSharedPointer<const LabColumns> before = DB::rowsLabColumns(ownUuid);
    const qint64 changedRow = before->rowId(0);
    QVERIFY(before->lab(0).L != 99.5);
    const QColor newColour(1, 254, 3);
    // The colour must not already be near a stored row, or the checks after the update would prove
    // nothing.
    QVERIFY2(!DB::mayHaveRowByRgbNear(ownUuid, newColour), "the fixture has the colour already");

    const QStringList update {
        QStringLiteral("UPDATE \"ROW\" SET L = 99.5, RED = 1, GREEN = 254, BLUE = 3 WHERE ID = %1").arg(changedRow)};
    QCOMPARE(inPlace ? Velmar::Testing::rewriteInPlace(path, update) : Velmar::Testing::replaceByRename(path, update),
             QString());
    // Asked before the reopen. Only the renamed-over case checks these answers; the in-place case
    // may show either file.
    const double between = DB::rowsLabColumns(ownUuid)->lab(0).L;
    const bool colourBetween = DB::mayHaveRowByRgbNear(ownUuid, newColour);
    if (!inPlace) {
        QCOMPARE(between, before->lab(0).L);
        QVERIFY(!colourBetween);
    }

    // Exactly one file counts as changed and is reopened.
    QCOMPARE(DB::reopenChangedDatabaseFiles(), 1);
    const QSharedPointer<const LabColumns> after = DB::rowsLabColumns(ownUuid);
    QCOMPARE(after->rowId(0), changedRow);
    QCOMPARE(after->lab(0).L, 99.5);
    QVERIFY2(DB::mayHaveRowByRgbNear(ownUuid, newColour), "the new file's colour is ruled out");
}

void TestRowLabCache::droppedWhenTheEngineStartsAgain()
{
    QVERIFY(!writeRandomCollection().isEmpty());
    const QSharedPointer<const LabColumns> before = DB::rowsLabColumns(ownUuid);
    // The host path does not exist, yet the start reports ResultOk; the columns kept before it
    // must not be handed out afterwards.
    QCOMPARE(Velmar::initializeEngine(QStringLiteral("/nowhere/host.so"), m_folder->path()), DB::ResultOk);
    QVERIFY2(DB::rowsLabColumns(ownUuid).data() != before.data(), "kept over a new start of the engine");
}

void TestRowLabCache::unreadableCollectionsGiveEmptyColumns()
{
    const QString path = writeRandomCollection();
    QVERIFY(!path.isEmpty());
    const QUuid unknown(QStringLiteral("{00000000-1111-2222-3333-444444444444}"));
    // An unknown collection gets a non-null, empty columns object rather than a null pointer.
    QVERIFY(DB::rowsLabColumns(unknown));
    QCOMPARE(DB::rowsLabColumns(unknown)->size(), 0);
    // With nothing kept the answer stays open.
    QVERIFY(DB::mayHaveRowByRgbNear(unknown, QColor(1, 2, 3)));

    // With the L column renamed, the store's read fails. The own collection then gets empty
    // columns, and "maybe" is the only answer left.
    QCOMPARE(execOnFile(path, {QStringLiteral("ALTER TABLE \"ROW\" RENAME COLUMN L TO LIGHTNESS")}), QString());
    QCOMPARE(DB::rowsLabColumns(ownUuid)->size(), 0);
    QVERIFY(DB::mayHaveRowByRgbNear(ownUuid, QColor(1, 2, 3)));
}

void TestRowLabCache::rgbAnswerAgreesWithTheQuery_data()
{
    QTest::addColumn<QStringList>("changes");
    // certain false lets the kept colours answer "maybe" where the store finds nothing; a "none"
    // where the store finds a row fails in every case.
    QTest::addColumn<bool>("certain");

    QTest::newRow("whole numbers") << QStringList() << true;
    QTest::newRow("a real red")
        << QStringList{QStringLiteral("UPDATE \"ROW\" SET RED = 101.5 WHERE CODE = 'A'")} << true;
    QTest::newRow("a green given as text")
        << QStringList{QStringLiteral("UPDATE \"ROW\" SET GREEN = '61' WHERE CODE = 'B'")} << true;
    QTest::newRow("a text that is no number")
        << QStringList{QStringLiteral("UPDATE \"ROW\" SET BLUE = 'dark' WHERE CODE = 'B'")} << true;
    QTest::newRow("a NULL blue") << QStringList{QStringLiteral("UPDATE \"ROW\" SET BLUE = NULL WHERE CODE = 'C'")}
                                 << true;
    // 9007199254740993 is 2^53 + 1, which has no exact double.
    QTest::newRow("a channel past 2^53")
        << QStringList{QStringLiteral("UPDATE \"ROW\" SET RED = 9007199254740993 WHERE CODE = 'C'")} << true;
    // A value SQLite hands back in a form the kept colours do not take.
    QTest::newRow("a blob red") << QStringList{QStringLiteral("UPDATE \"ROW\" SET RED = x'3130' WHERE CODE = 'A'")}
                                << false;
}

// Around every row, each channel off by up to 3: "no row" only where the
// store's own query finds none, and never "maybe" where it is certain none.
void TestRowLabCache::rgbAnswerAgreesWithTheQuery()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, certain);

    const QString path = m_folder->filePath(QStringLiteral("rgb.db"));
    {
        CollectionFileBuilder file(path);
        file.addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
        file.enableCollection(ownId);
        const qint64 pageId = file.addPage(ownId, makePage(1, 1));
        const struct { const char *code; int red, green, blue; } rows[] = {
            {"A", 100, 150, 200}, {"B", 50, 60, 0}, {"C", 200, 200, 200}, {"D", 0, 255, 3}};
        int index = 0;
        for (const auto &r : rows) {
            Row row;
            row.pageId = pageId;
            row.rowIndex = ++index;
            row.code = QString::fromLatin1(r.code);
            row.red = r.red;
            row.green = r.green;
            row.blue = r.blue;
            // L 10, 20, 30, 40, only so that each row has Lab values.
            row.L = 10.0 * index;
            file.addRow(row);
        }
        QVERIFY(finishFixture(file));
    }
    QCOMPARE(execOnFile(path, changes), QString());

    // The four stored colours, plus a fifth centre near the changed values of the first two rows:
    // red 101.5 and green 61.
    const int centres[][3] = {{100, 150, 200}, {50, 60, 0}, {200, 200, 200}, {0, 255, 3}, {102, 61, 1}};
    int found = 0;
    for (const auto &centre : centres) {
        for (int dr = -3; dr <= 3; ++dr) {
            for (int dg = -3; dg <= 3; ++dg) {
                for (int db = -3; db <= 3; ++db) {
                    // qBound keeps the channels within 0 to 255 at the edges. A clamped duplicate
                    // only repeats a check.
                    const QColor colour(qBound(0, centre[0] + dr, 255), qBound(0, centre[1] + dg, 255),
                                        qBound(0, centre[2] + db, 255));
                    DB::ColorEntry entry;
                    const bool inStore = DB::findRowByRgbNear(ownUuid, colour, entry) == DB::ResultOk;
                    const bool maybe = DB::mayHaveRowByRgbNear(ownUuid, colour);
                    found += inStore;
                    // Example: maybe true with inStore false fails only when certain is set; maybe
                    // false with inStore true always fails.
                    if (maybe != inStore && (inStore || certain))
                        QFAIL(qPrintable(QStringLiteral("%1: the store %2 a row, the kept colours say %3")
                                             .arg(colour.name(), inStore ? QStringLiteral("finds")
                                                                         : QStringLiteral("finds no"),
                                                  maybe ? QStringLiteral("maybe") : QStringLiteral("none"))));
                }
            }
        }
    }
    // At least one hit, so the agreement was not only over empty results.
    QVERIFY2(found > 0, "no colour near any row");
}

QTEST_MAIN(TestRowLabCache)
#include "tst_rowlabcache.moc"
