/*
 * Tests the engine's collection registry on real SQLite files: building and damaging collection
 * files, scanning a database folder's Contents/Resources for enabled collections, opening one
 * read-only connection per file, bounding runaway statements, looking collections up and following
 * files that change under an open connection. Each test writes files into a DatabaseFolder, calls
 * the Velmar::DB functions, then checks the global collectionRegistry, Qt SQL's list of
 * connections and the objects handed out. The anonymous-namespace helpers turn registry entries
 * into text so a mismatch shows every field, find the COLLECTION root page for aimed damage, and
 * read SQLite's step counter from a running query. The tests rely on the registry being empty when
 * each one begins, and a few of them set Velmar::databaseFolder themselves.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FileDamage.h"
#include "FixtureFiles.h"
#include "MessageLog.h"

#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/ConnectionLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QtTest>

#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

using Velmar::DB::CollectionInfo;
using Velmar::DB::collectionRegistry;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::execOnFile;
using Velmar::Testing::MessageLog;
using Velmar::Testing::replaceByRename;
using Velmar::Testing::rewriteInPlace;
using Velmar::Testing::writeEnabledCollection;

// Ways a "*.db" file can be unusable.
enum class BadFile {
    // The first four kinds are written whole, the truncated and damaged kinds start as
    // writeSoundFile's file and are then cut or overwritten, and NoTables to CollectionIsView are
    // built as SQLite files with an odd schema; writeBadFile makes each one.
    PlainText,
    RandomBytes,
    // Starts with the 16-byte SQLite header string, so only what follows the magic is unreadable.
    RandomAfterMagic,
    ZeroBytes,
    // Keeps the 100-byte file header and drops every page after it.
    TruncatedToHeader,
    TruncatedToHalf,
    DamagedMagic,
    // Overwrites the b-tree header of page 1, the page that holds sqlite_master, so the schema
    // itself cannot be read.
    DamagedSchemaPage,
    DamagedCollectionPageHeader,
    // Keeps the root page's header and spoils the second half of the page, where its cells lie.
    DamagedCollectionCells,
    // A valid SQLite file whose schema holds no table at all.
    NoTables,
    NoCollectionTable,
    // COLLECTION exists by name but as a view over the real rows; the scan must still leave it
    // out.
    CollectionIsView
};
// Lets BadFile be a QTest data column, as enumerate_badFiles_data needs.
Q_DECLARE_METATYPE(BadFile)

namespace {

// Fixed uuids keep registry keys and the sorted text of registeredUuids the same on every run;
// strayUuid plays the disabled collection, the sound file's collection and the preset out value
// that collectionUuidBySystemId must leave alone.
const QUuid alphaUuid(QStringLiteral("{a1a1a1a1-0000-4000-8000-000000000001}"));
const QUuid betaUuid(QStringLiteral("{b2b2b2b2-0000-4000-8000-000000000002}"));
const QUuid gammaUuid(QStringLiteral("{c3c3c3c3-0000-4000-8000-000000000003}"));
const QUuid strayUuid(QStringLiteral("{d4d4d4d4-0000-4000-8000-000000000004}"));

// The setting name that enables a collection; enumerate_enabledSetting shows that its upper-case
// spelling enables as well.
const QString enabledKey = QStringLiteral("collection.enabled");
// Names of the connections used by the scan and by the availability probe; tests check that
// neither stays registered with Qt SQL once the call returns.
const QString enumeratorConnection = QStringLiteral("collectionEnumerator");
const QString probeConnection = QStringLiteral("tmpCheckAvailability");

// How a change reaches a collection file: through SQLite on the file, as a
// new file renamed over it, or as a new file's bytes written over it.
enum Way { Direct, ByRename, InPlace };

// Registry entries hold absolute paths, so every expected path goes through this before it is
// compared.
QString absolutePath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// One registry entry as text, so that a mismatch shows every field.
QString describe(const CollectionInfo &info)
{
    // The last arg call fills two places at once: with systemId "ALP" and path "/x/c.db" it fills
    // %4 and %5, so the text ends "systemId=ALP path=/x/c.db".
    return QStringLiteral("%1 dbId=%2 order=%3 systemId=%4 path=%5")
        .arg(info.uuid.toString())
        .arg(info.dbId)
        .arg(info.order)
        .arg(info.systemId, info.databasePath);
}

// Builds the expected entry in the aggregate's field order (uuid, dbId, order, path, systemId),
// while the parameters take the path before the systemId; the path is made absolute to match what
// the scan stores.
QString describe(const QUuid &uuid, qint64 dbId, int order, const QString &path,
                 const QString &systemId)
{
    return describe(CollectionInfo {uuid, dbId, order, absolutePath(path), systemId});
}

// Page size and the COLLECTION table's root page of a file, for aimed damage.
bool collectionPage(const QString &path, qint64 &pageSize, qint64 &rootPage)
{
    // A connection name of its own, so this never reuses or closes a connection the engine holds.
    const QString connection = QStringLiteral("tst_collectionregistry.pages");
    bool ok = false;
    {
        // The QSqlDatabase lives in this inner block so that it is destroyed before
        // removeDatabase; a handle still alive then would make Qt warn that the connection is in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA page_size")) && query.next()) {
                pageSize = query.value(0).toLongLong();
                // With no sqlite_master row named COLLECTION, next() fails, ok stays false and
                // rootPage is set to 0.
                ok = query.exec(QStringLiteral(
                         "SELECT rootpage FROM sqlite_master WHERE name = 'COLLECTION'"))
                    && query.next();
                rootPage = ok ? query.value(0).toLongLong() : 0;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // Page 1 is always the schema page and a view's root page is 0, so only a page size above 0
    // and a root page above 1 name a COLLECTION table that can be damaged.
    return ok && pageSize > 0 && rootPage > 1;
}

// A sound file of several pages (global and one enabled collection), the
// raw material of the damaged ones.
QString writeSoundFile(const QString &path)
{
    // Writes the global collection plus collection 1, enabled, with one page of 200 rows, giving
    // the file bulk beyond its COLLECTION table for the truncation and damage cases.
    CollectionFileBuilder file(path);
    file.addGlobalCollection();
    file.addCollection(1, strayUuid, QStringLiteral("Stray"), 1, QStringLiteral("STR"));
    file.enableCollection(1);
    CollectionFileBuilder::Page page;
    page.names = QStringList {QStringLiteral("Page")};
    const qint64 pageId = file.addPage(1, page);
    // Codes run S1 to S200 and names Colour number 1 to 200; only their bulk matters to the damage
    // cases.
    for (int i = 1; i <= 200; ++i) {
        CollectionFileBuilder::Row row;
        row.pageId = pageId;
        row.rowIndex = i;
        row.code = QStringLiteral("S%1").arg(i);
        row.names = QStringList {QStringLiteral("Colour number %1").arg(i)};
        file.addRow(row);
    }
    // Empty on success, the builder's message otherwise, which callers pass straight into their
    // failure text.
    return file.finish() ? QString() : file.lastError();
}

// The virtual machine steps the query's statement has taken so far; -1
// when they cannot be told.
qint64 vmSteps(const QSqlQuery &query)
{
    // result() is null for a query that has no result yet; the invalid QVariant then leads to -1.
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    // With the QSQLITE driver the handle is a QVariant holding a sqlite3_stmt pointer; checking
    // the type name first keeps the cast below from reading any other kind of handle.
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return -1;
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    // The last argument 0 reads the counter without resetting it, so calls made while a query runs
    // see a growing total; a null statement gives -1.
    return statement ? sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0) : -1;
}

// Counts to the given number: about seventeen steps per number.
QString countingTo(int count)
{
    // With count 3 the recursion yields I = 1, 2 and 3, stops when I < 3 fails for 3, and the
    // single row holds 3.
    return QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)"
                          " SELECT COUNT(*) FROM N")
        .arg(count);
}

QByteArray randomBytes(int size, quint32 seed)
{
    // A fixed seed gives the same bytes on every run, so a failing row can be reproduced.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // bounded(256) yields 0 to 255, so every byte value can occur.
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QString writeBadFile(BadFile kind, const QString &path)
{
    using namespace Velmar::Fixtures;
    // Every direct write in this function reports this same message when it fails.
    const QString failed = QStringLiteral("could not write ") + path;

    // This first switch returns for the kinds written whole or built with an odd schema; every
    // other kind reaches default and is made from a sound file below.
    switch (kind) {
    case BadFile::PlainText:
        // Text that names COLLECTION but has no SQLite header.
        return writeFile(path, "CREATE TABLE COLLECTION (ID, UUID);\nnot a database at all\n")
            ? QString() : failed;
    case BadFile::RandomBytes:
        // 8192 seeded random bytes, the same total size as RandomAfterMagic.
        return writeFile(path, randomBytes(8192, 1103)) ? QString() : failed;
    case BadFile::RandomAfterMagic:
        // The explicit length 16 keeps the terminating zero of the 15-character string, giving the
        // 16-byte header string; 16 plus 8176 random bytes makes 8192.
        return writeFile(path, QByteArray("SQLite format 3", 16) + randomBytes(8176, 1102))
            ? QString() : failed;
    case BadFile::ZeroBytes:
        return writeFile(path, QByteArray()) ? QString() : failed;
    case BadFile::NoTables: {
        // Schema::Empty leaves a valid SQLite file with no table in it.
        CollectionFileBuilder file(path, CollectionFileBuilder::Schema::Empty);
        return file.finish() ? QString() : file.lastError();
    }
    case BadFile::NoCollectionTable: {
        CollectionFileBuilder file(path);
        // Collection 1 is enabled first, so SETTING still holds a row for a collection whose table
        // is dropped next.
        file.enableCollection(1);
        file.exec(QStringLiteral("DROP TABLE COLLECTION"));
        return file.finish() ? QString() : file.lastError();
    }
    case BadFile::CollectionIsView: {
        // Rows that would register, reachable only through a view.
        CollectionFileBuilder file(path);
        file.addGlobalCollection();
        file.addCollection(1, strayUuid, QStringLiteral("Stray"), 1);
        file.enableCollection(1);
        // The rows keep their data under another name, and the view created next takes the
        // COLLECTION name, so sqlite_master lists COLLECTION as a view.
        file.exec(QStringLiteral("ALTER TABLE COLLECTION RENAME TO COLLECTION_DATA"));
        file.exec(QStringLiteral("CREATE VIEW COLLECTION AS SELECT * FROM COLLECTION_DATA"));
        return file.finish() ? QString() : file.lastError();
    }
    default:
        break;
    }

    // The truncated and damaged kinds all start from this sound file.
    const QString sound = writeSoundFile(path);
    if (!sound.isEmpty())
        return sound;
    qint64 pageSize = 0;
    qint64 rootPage = 0;
    // Run for every damaged kind, so a file without a findable COLLECTION page fails here before
    // any damage is done.
    if (!collectionPage(path, pageSize, rootPage))
        return QStringLiteral("could not find the COLLECTION page of ") + path;
    // Pages count from 1, so with 4096-byte pages a root page of 3 starts at byte 8192.
    const qint64 rootOffset = (rootPage - 1) * pageSize;
    bool damaged = false;
    switch (kind) {
    case BadFile::TruncatedToHeader:
        // 100 bytes is exactly the SQLite file header; the schema page and every later page are
        // gone.
        damaged = truncateFile(path, 100);
        break;
    case BadFile::TruncatedToHalf:
        // Half the sound file's size, cutting off whatever pages lie in its second half.
        damaged = truncateFile(path, QFileInfo(path).size() / 2);
        break;
    case BadFile::DamagedMagic:
        // Overwrites the start of the header string, so the file no longer reads as SQLite.
        damaged = overwriteBytes(path, 0, "NOT SQLITE");
        break;
    case BadFile::DamagedSchemaPage:
        // Page 1's b-tree header follows the 100-byte file header.
        damaged = overwriteBytes(path, 100, QByteArray(8, '\xA5'));
        break;
    case BadFile::DamagedCollectionPageHeader:
        // The first bytes of a root page other than page 1 are its b-tree header.
        damaged = overwriteBytes(path, rootOffset, QByteArray(8, '\xA5'));
        break;
    // With 4096-byte pages the overwrite covers bytes 2048 to 4095 of the root page and keeps the
    // page's header at its start.
    case BadFile::DamagedCollectionCells:
        // Cells fill a page from its end.
        damaged = overwriteBytes(path, rootOffset + pageSize / 2,
                                 QByteArray(int(pageSize / 2), '\xA5'));
        break;
    default:
        break;
    }
    // A failed truncate or overwrite, or a kind that neither switch damages, leaves damaged false
    // and is reported.
    return damaged ? QString() : QStringLiteral("could not damage ") + path;
}

// Connections whose file is the given path, whatever their names.
QStringList connectionsTo(const QString &path)
{
    // Matches on the database name, not the connection name, so it finds a connection whatever the
    // engine called it; the comparison is exact, letter case included.
    QStringList names;
    const QStringList all = QSqlDatabase::connectionNames();
    for (const QString &name : all) {
        // The false argument looks the connection up without opening it, so the check opens
        // nothing itself.
        if (QSqlDatabase::database(name, false).databaseName() == path)
            names.append(name);
    }
    return names;
}

QString registeredUuids()
{
    // Hash order is unspecified, so the uuids are sorted before joining; the text also serves as a
    // failure message listing the whole registry.
    QStringList uuids;
    for (auto it = collectionRegistry.cbegin(); it != collectionRegistry.cend(); ++it)
        uuids.append(it.key().toString());
    uuids.sort();
    return uuids.join(QLatin1Char(' '));
}

} // namespace

// Each slot with a _data twin runs once per row that twin adds, and QFETCH in the slot reads that
// row's columns by name.
class tst_CollectionRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Scanning: which files and rows the scan registers, and which it passes over without writing
    // a message.
    void enumerate_enabledSetting_data();
    void enumerate_enabledSetting();
    void enumerate_globalCollection_data();
    void enumerate_globalCollection();
    void enumerate_severalCollectionsInOneFile();
    void enumerate_duplicateUuidKeepsFirstFile();
    void enumerate_ignoredFiles_data();
    void enumerate_ignoredFiles();
    void enumerate_hiddenFiles_data();
    void enumerate_hiddenFiles();
    void enumerate_databaseFolder_data();
    void enumerate_databaseFolder();
    void enumerate_clearFirst();
    void enumerate_badFiles_data();
    void enumerate_badFiles();
    void enumerate_reducedCollectionTable_data();
    void enumerate_reducedCollectionTable();

    // Opening: when a scan is set off, how connections are named and shared, and how the bound on
    // statement steps behaves.
    void openCollection_nullUuidDoesNotScan();
    void openCollection_unknownUuidScansThenFails();
    void openCollection_findsFileAddedLater();
    void openCollection_vanishedFile();
    void openCollection_connectionIsReadOnly();
    void openCollection_closedConnectionIsReopened();
    void runawayStatementsEnd_data();
    void runawayStatementsEnd();
    void runawayViewEndsInAFailedRead();
    void stepBound_normalStatementsStillRun_data();
    void stepBound_normalStatementsStillRun();
    void stepBound_innerStatementsDoNotRenewIt();
    void connection_caseVariantFilesAreSeparate_data();
    void connection_caseVariantFilesAreSeparate();
    void connection_sameFileSharesConnection_data();
    void connection_sameFileSharesConnection();

    // Lookups over a filled registry, and the file versions and store generation that follow
    // changes to the files.
    void listCollections_ascendingOrderWithoutGlobal();
    void listCollections_equalOrderGivesOneEntry();
    void collectionDbId();
    void collectionUuidByDbId_data();
    void collectionUuidByDbId();
    void collectionUuidBySystemId_data();
    void collectionUuidBySystemId();
    void getCollection_readsFields();
    void getCollection_failures_data();
    void getCollection_failures();
    void getCollection_followsItsFile_data();
    void getCollection_followsItsFile();
    void fileVersion_followsWhatTheConnectionReads_data();
    void fileVersion_followsWhatTheConnectionReads();
    void ensureCollectionsEnumerated_data();
    void ensureCollectionsEnumerated();
    void ensureCollectionsEnumerated_scansOnlyWhileEmpty();
    void debugSql_data();
    void debugSql();
};

void tst_CollectionRegistry::enumerate_enabledSetting_data()
{
    QTest::addColumn<QVariant>("value"); // invalid: no setting row at all
    QTest::addColumn<QString>("key");
    // The collection the setting row belongs to; 6 points at no collection in the file, so
    // collection 5 gets no setting.
    QTest::addColumn<qint64>("settingCollectionId");
    QTest::addColumn<bool>("registered");

    // Only a value equal to 1, as integer or as text, enables collection 5; the key matches
    // whatever its letter case.
    QTest::newRow("integer 1") << QVariant(1) << enabledKey << qint64(5) << true;
    QTest::newRow("text '1'") << QVariant(QStringLiteral("1")) << enabledKey << qint64(5) << true;
    QTest::newRow("key in upper case")
        << QVariant(1) << QStringLiteral("COLLECTION.ENABLED") << qint64(5) << true;
    QTest::newRow("0") << QVariant(0) << enabledKey << qint64(5) << false;
    QTest::newRow("2") << QVariant(2) << enabledKey << qint64(5) << false;
    QTest::newRow("text '2'") << QVariant(QStringLiteral("2")) << enabledKey << qint64(5) << false;
    // A QVariant typed int but holding no value, which binds as SQL NULL.
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<int>()) << enabledKey << qint64(5)
                          << false;
    QTest::newRow("no setting") << QVariant() << enabledKey << qint64(5) << false;
    QTest::newRow("another collection's setting")
        << QVariant(1) << enabledKey << qint64(6) << false;
}

void tst_CollectionRegistry::enumerate_enabledSetting()
{
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(qint64, settingCollectionId);
    QFETCH(bool, registered);

    // folder.filePath puts files into the folder's Contents/Resources, where the scan looks.
    DatabaseFolder folder;
    {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        // Collection 5 with order 3 and system id ALP: the fields that describe compares below.
        file.addCollection(5, alphaUuid, QStringLiteral("Alpha"), 3, QStringLiteral("ALP"));
        // An invalid value adds no setting row at all.
        if (value.isValid())
            file.addSetting(settingCollectionId, key, value);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    // The second argument true clears the registry first; the call returns 0 whether or not
    // anything was registered.
    QCOMPARE(Velmar::DB::enumerateCollections(collectionRegistry, true), 0);
    // A mismatch prints what the registry holds instead.
    QVERIFY2(collectionRegistry.contains(alphaUuid) == registered,
             qPrintable(QStringLiteral("registry holds: ") + registeredUuids()));
    // One entry or none: a disabled collection must not turn up under any other uuid either.
    QCOMPARE(collectionRegistry.size(), registered ? 1 : 0);
    if (registered) {
        QCOMPARE(describe(collectionRegistry.value(alphaUuid)),
                 describe(alphaUuid, 5, 3, folder.filePath(QStringLiteral("c.db")),
                          QStringLiteral("ALP")));
    }
}

void tst_CollectionRegistry::enumerate_globalCollection_data()
{
    // The global collection's uuid as text, so that letter-case variants can be written into the
    // file.
    QTest::addColumn<QString>("uuidText");
    QTest::addColumn<QVariant>("enabled"); // invalid: no setting row

    // The global collection registers with no enabling setting and with a setting of 0.
    QTest::newRow("no setting") << QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}")
                                << QVariant();
    QTest::newRow("disabled") << QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}")
                              << QVariant(0);
    QTest::newRow("uuid in lower case")
        << QStringLiteral("{ffffffff-ffff-ffff-ffff-ffffffffffff}") << QVariant();
}

void tst_CollectionRegistry::enumerate_globalCollection()
{
    QFETCH(QString, uuidText);
    QFETCH(QVariant, enabled);

    DatabaseFolder folder;
    const QString path = folder.filePath(QStringLiteral("global.db"));
    {
        CollectionFileBuilder file(path);
        // A raw insert rather than addGlobalCollection, so the uuid text in the file is exactly
        // this row's.
        file.exec(QStringLiteral("INSERT INTO COLLECTION (ID, UUID, SYSTEMID, VERSION, NAME, \"ORDER\")"
                                 " VALUES (0, ?, 'GLOBAL', 1, 'Global', 0)"),
                  {uuidText});
        if (enabled.isValid())
            file.enableCollection(0, enabled);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    // 1 because the registry is not empty after the call.
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    // The entry is keyed by globalCollectionUuid whatever letter case the file used.
    QCOMPARE(describe(collectionRegistry.value(Velmar::DB::globalCollectionUuid)),
             describe(Velmar::DB::globalCollectionUuid, 0, 0, path, QStringLiteral("GLOBAL")));
    // Registered, yet listCollections does not offer it.
    QVERIFY2(Velmar::DB::listCollections().isEmpty(), "the global collection was offered");
}

void tst_CollectionRegistry::enumerate_severalCollectionsInOneFile()
{
    DatabaseFolder folder;
    // Made absolute first, since connection names and connectionsTo compare path text.
    const QString path = absolutePath(folder.filePath(QStringLiteral("three.db")));
    {
        CollectionFileBuilder file(path);
        file.addCollection(1, alphaUuid, QStringLiteral("Alpha"), 1, QStringLiteral("ALP"));
        file.addCollection(2, betaUuid, QStringLiteral("Beta"), 2, QStringLiteral("BET"));
        file.addCollection(3, gammaUuid, QStringLiteral("Gamma"), 3, QStringLiteral("GAM"));
        // Collection 4 has a setting of 0, so only the first three are enabled.
        file.addCollection(4, strayUuid, QStringLiteral("Off"), 4, QStringLiteral("OFF"));
        file.enableCollection(1);
        file.enableCollection(2);
        file.enableCollection(3);
        file.enableCollection(4, 0);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    // One scan of one file registers three collections from it.
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    QCOMPARE(registeredUuids(),
             QStringList({alphaUuid.toString(), betaUuid.toString(), gammaUuid.toString()}).join(' '));
    QCOMPARE(describe(collectionRegistry.value(betaUuid)),
             describe(betaUuid, 2, 2, path, QStringLiteral("BET")));
    // After the scan its own connection is gone, and no collection has a valid database until
    // openCollection.
    QVERIFY2(!QSqlDatabase::contains(enumeratorConnection), "the scanner's connection stayed");
    QVERIFY2(connectionsTo(path).isEmpty(), "a connection was opened before first use");
    QVERIFY2(!Velmar::DB::collectionDatabase(alphaUuid).isValid(),
             "a collection had a usable connection before it was opened");

    // All three collections live in one file, so opening them must end with one shared connection.
    for (const QUuid &uuid : {alphaUuid, betaUuid, gammaUuid})
        QCOMPARE(Velmar::DB::openCollection(uuid), Velmar::DB::ResultOk);

    // The connection is named by the lower-cased absolute path, and connectionName gives that same
    // name for the path.
    QCOMPARE(connectionsTo(path), QStringList {path.toLower()});
    QCOMPARE(Velmar::DB::connectionName(path), path.toLower());
    for (const QUuid &uuid : {alphaUuid, betaUuid, gammaUuid})
        QCOMPARE(Velmar::DB::collectionDatabase(uuid).connectionName(), path.toLower());
    // The availability probe used while opening is removed again.
    QVERIFY2(!QSqlDatabase::contains(probeConnection), "the probe connection stayed");
}

void tst_CollectionRegistry::enumerate_duplicateUuidKeepsFirstFile()
{
    DatabaseFolder folder;
    {
        // Both files hold alphaUuid under different ids and names, so the winner shows both in
        // dbId and in the name getCollection reads.
        CollectionFileBuilder first(folder.filePath(QStringLiteral("first.db")));
        first.addCollection(1, alphaUuid, QStringLiteral("first.db"), 1);
        first.enableCollection(1);
        QVERIFY2(first.finish(), qPrintable(first.lastError()));
        CollectionFileBuilder second(folder.filePath(QStringLiteral("second.db")));
        second.addCollection(7, alphaUuid, QStringLiteral("second.db"), 1);
        second.enableCollection(7);
        second.addCollection(8, betaUuid, QStringLiteral("Beta"), 2);
        second.enableCollection(8);
        QVERIFY2(second.finish(), qPrintable(second.lastError()));
    }
    // The scan takes the files in the file system's order.
    const QFileInfoList listed = QDir(folder.resourcesPath())
                                     .entryInfoList({QStringLiteral("*.db")}, QDir::Files,
                                                    QDir::Unsorted);
    // Exactly two files; whichever is listed first is the one whose alpha entry must survive.
    QCOMPARE(listed.size(), 2);
    const QFileInfo firstListed = listed.first();

    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    QCOMPARE(collectionRegistry.size(), 2);
    QCOMPARE(collectionRegistry.value(alphaUuid).databasePath, firstListed.absoluteFilePath());
    // dbId 1 if first.db was listed first, 7 otherwise.
    QCOMPARE(collectionRegistry.value(alphaUuid).dbId,
             firstListed.fileName() == QLatin1String("first.db") ? 1 : 7);
    // Beta is only in second.db, so the file that lost alpha still registers its other
    // collections.
    QCOMPARE(collectionRegistry.value(betaUuid).databasePath,
             absolutePath(folder.filePath(QStringLiteral("second.db"))));

    QSharedPointer<Velmar::DB::Collection> collection;
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY(collection);
    // Each alpha collection is named after its file, so this shows which file getCollection read.
    QCOMPARE(collection->name(), firstListed.fileName());

    // A later scan keeps the first entry.
    Velmar::DB::enumerateCollections(collectionRegistry, false);
    // Without clearing, the rescan leaves alpha where the first scan put it.
    QCOMPARE(collectionRegistry.value(alphaUuid).databasePath, firstListed.absoluteFilePath());
}

void tst_CollectionRegistry::enumerate_ignoredFiles_data()
{
    QTest::addColumn<QString>("relativePath"); // below Contents/Resources

    // Only files named *.db directly in Contents/Resources count; every row here puts an enabled
    // collection somewhere else.
    QTest::newRow("file in a sub-folder") << QStringLiteral("More/inner.db");
    QTest::newRow("other extension") << QStringLiteral("collection.sqlite");
    QTest::newRow(".db not at the end") << QStringLiteral("collection.db.bak");
    QTest::newRow("no extension") << QStringLiteral("db");
    // A directory matching *.db must be neither taken as a collection file nor descended into.
    QTest::newRow("file in a sub-folder named *.db") << QStringLiteral("folder.db/inner.db");
}

void tst_CollectionRegistry::enumerate_ignoredFiles()
{
    QFETCH(QString, relativePath);

    DatabaseFolder folder;
    const QString path = folder.filePath(relativePath);
    // Creates whatever folders the row's path needs; for a plain file name that is Resources
    // itself.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Alpha sits at the ignored path, beta in good.db shows that the scan did run.
    QCOMPARE(writeEnabledCollection(path, 1, alphaUuid, QStringLiteral("Alpha")), QString());
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("good.db")), 1, betaUuid,
                                    QStringLiteral("Beta")),
             QString());

    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    // Only beta registered, so the ignored path was passed over.
    QCOMPARE(registeredUuids(), betaUuid.toString());
}

// A leading dot hides a file on Linux only; the scan must not depend on it.
void tst_CollectionRegistry::enumerate_hiddenFiles_data()
{
    QTest::addColumn<QString>("fileName");

    // .hidden.db has a name before the extension, .db is the extension alone; both must register.
    QTest::newRow("dot name") << QStringLiteral(".hidden.db");
    QTest::newRow("extension only") << QStringLiteral(".db");
}

void tst_CollectionRegistry::enumerate_hiddenFiles()
{
    QFETCH(QString, fileName);

    DatabaseFolder folder;
    QCOMPARE(writeEnabledCollection(folder.filePath(fileName), 1, alphaUuid, QStringLiteral("Alpha")),
             QString());
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("visible.db")), 1, betaUuid,
                                    QStringLiteral("Beta")),
             QString());

    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    QVERIFY2(collectionRegistry.contains(alphaUuid),
             qPrintable(QStringLiteral("%1 not scanned; registered: %2").arg(fileName, registeredUuids())));
    // The entry's path keeps the leading dot.
    QCOMPARE(collectionRegistry.value(alphaUuid).databasePath, absolutePath(folder.filePath(fileName)));
    QVERIFY(collectionRegistry.contains(betaUuid));
}

void tst_CollectionRegistry::enumerate_databaseFolder_data()
{
    QTest::addColumn<QString>("suffix"); // appended to the database folder's path
    QTest::addColumn<bool>("withResources");
    QTest::addColumn<bool>("registered");

    // The folder path, with or without a trailing slash, leads to Contents/Resources; with that
    // folder removed nothing is found.
    QTest::newRow("plain path") << QString() << true << true;
    QTest::newRow("trailing separator") << QStringLiteral("/") << true << true;
    QTest::newRow("no Contents/Resources") << QString() << false << false;
}

void tst_CollectionRegistry::enumerate_databaseFolder()
{
    QFETCH(QString, suffix);
    QFETCH(bool, withResources);
    QFETCH(bool, registered);

    DatabaseFolder folder;
    QString path = folder.filePath(QStringLiteral("c.db"));
    // Removing Resources and writing to Contents puts a well-formed collection file where the scan
    // does not look.
    if (!withResources) {
        QVERIFY(QDir(folder.resourcesPath()).removeRecursively());
        // The same file one level too high.
        path = folder.path() + QStringLiteral("/Contents/c.db");
    }
    QCOMPARE(writeEnabledCollection(path, 1, alphaUuid, QStringLiteral("Alpha")), QString());
    // Set here so that the suffix is tried; the scan reads its folder from this global.
    Velmar::databaseFolder = folder.path() + suffix;

    // Returns 0 even when Contents/Resources does not exist.
    QCOMPARE(Velmar::DB::enumerateCollections(collectionRegistry, true), 0);
    QCOMPARE(collectionRegistry.contains(alphaUuid), registered);
    if (registered)
        QCOMPARE(collectionRegistry.value(alphaUuid).databasePath, absolutePath(path));
}

void tst_CollectionRegistry::enumerate_clearFirst()
{
    DatabaseFolder folder;
    const QString path = folder.filePath(QStringLiteral("c.db"));
    {
        CollectionFileBuilder file(path);
        file.addCollection(1, alphaUuid, QStringLiteral("Alpha"), 1);
        file.addCollection(2, betaUuid, QStringLiteral("Beta"), 2);
        file.enableCollection(1);
        file.enableCollection(2);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }
    // Entries that the file contradicts (alpha) or no longer backs (gamma), in a registry local to
    // this test.
    const CollectionInfo earlier {alphaUuid, 99, 9, QStringLiteral("/nowhere/old.db"),
                                  QStringLiteral("OLD")};
    const CollectionInfo gone {gammaUuid, 3, 3, QStringLiteral("/nowhere/gone.db"), QString()};
    QHash<QUuid, CollectionInfo> registry {{alphaUuid, earlier}, {gammaUuid, gone}};

    // Without clearing, existing entries win: alpha keeps its old fields, gamma stays though its
    // file does not exist, and only beta is added.
    QCOMPARE(Velmar::DB::enumerateCollections(registry, false), 0);
    QCOMPARE(describe(registry.value(alphaUuid)), describe(earlier));
    QCOMPARE(describe(registry.value(gammaUuid)), describe(gone));
    // Beta's expected systemId is empty, as addCollection was given none here.
    QCOMPARE(describe(registry.value(betaUuid)), describe(betaUuid, 2, 2, path, QString()));

    // Clearing first leaves exactly what the file holds: both enabled collections with the file's
    // values, and gamma gone.
    QCOMPARE(Velmar::DB::enumerateCollections(registry, true), 0);
    QCOMPARE(registry.size(), 2);
    QCOMPARE(describe(registry.value(alphaUuid)), describe(alphaUuid, 1, 1, path, QString()));
    // The function fills the registry it is given and leaves the global one empty.
    QVERIFY2(collectionRegistry.isEmpty(), "the scan filled the engine's registry instead");
}

void tst_CollectionRegistry::enumerate_badFiles_data()
{
    QTest::addColumn<BadFile>("kind");

    QTest::newRow("text file") << BadFile::PlainText;
    QTest::newRow("random bytes") << BadFile::RandomBytes;
    QTest::newRow("random bytes after the SQLite magic") << BadFile::RandomAfterMagic;
    QTest::newRow("zero bytes") << BadFile::ZeroBytes;
    QTest::newRow("truncated to the header") << BadFile::TruncatedToHeader;
    QTest::newRow("truncated to half") << BadFile::TruncatedToHalf;
    QTest::newRow("damaged magic") << BadFile::DamagedMagic;
    QTest::newRow("damaged schema page") << BadFile::DamagedSchemaPage;
    QTest::newRow("damaged COLLECTION page header") << BadFile::DamagedCollectionPageHeader;
    QTest::newRow("damaged COLLECTION cells") << BadFile::DamagedCollectionCells;
    QTest::newRow("SQLite file without tables") << BadFile::NoTables;
    QTest::newRow("no COLLECTION table") << BadFile::NoCollectionTable;
    QTest::newRow("COLLECTION is a view") << BadFile::CollectionIsView;
}

void tst_CollectionRegistry::enumerate_badFiles()
{
    QFETCH(BadFile, kind);

    DatabaseFolder folder;
    const QString badPath = folder.filePath(QStringLiteral("bad.db"));
    const QString badError = writeBadFile(kind, badPath);
    QVERIFY2(badError.isEmpty(), qPrintable(badError));
    // The bad file's bytes before the scan, compared afterwards to show the scan wrote nothing to
    // it; a file that cannot be read compares as empty.
    const QByteArray badBytes = [&] {
        QFile file(badPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // A good file beside the bad one shows that one bad file does not end the scan.
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("good.db")), 1, alphaUuid,
                                    QStringLiteral("Alpha")),
             QString());

    {
        // Messages of every type: Qt SQL warns about misused connections.
        MessageLog capture;
        // 1 means something registered, and only the good file can provide it.
        QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
        QVERIFY2(capture.lines().isEmpty(),
                 qPrintable(QStringLiteral("the scan wrote: ")
                            + capture.lines().join(QStringLiteral(" | "))));
    }
    QCOMPARE(registeredUuids(), alphaUuid.toString());
    QVERIFY2(!QSqlDatabase::contains(enumeratorConnection), "the scanner's connection stayed");

    QFile after(badPath);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Opening a damaged or non-SQLite file must not rewrite, extend or fill it; a ZeroBytes file
    // must stay empty too.
    QVERIFY2(after.readAll() == badBytes, "the scan changed the bad file");
}

void tst_CollectionRegistry::enumerate_reducedCollectionTable_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("systemId");
    QTest::addColumn<int>("order");

    // A SETTING table written by hand, since these files start from an empty schema.
    const QString setting = QStringLiteral(
        "CREATE TABLE SETTING (COLLECTION_ID INTEGER, NAME TEXT, VALUE, VALUE_INDEX INTEGER DEFAULT 0)");
    const QString enable = QStringLiteral(
        "INSERT INTO SETTING (COLLECTION_ID, NAME, VALUE) VALUES (5, 'collection.enabled', 1)");
    // The alpha uuid as a quoted SQL literal.
    const QString uuid = QLatin1Char('\'') + alphaUuid.toString() + QLatin1Char('\'');

    // Missing columns that are not needed fall back: no SYSTEMID gives an empty systemId, and no
    // ORDER or an ORDER that is not a number gives 0.
    QTest::newRow("no SYSTEMID column")
        << QStringList {setting, enable,
                        "CREATE TABLE COLLECTION (ID INTEGER, UUID TEXT, VERSION INTEGER,"
                        " NAME TEXT, \"ORDER\" INTEGER)",
                        "INSERT INTO COLLECTION VALUES (5, " + uuid + ", 1, 'Alpha', 4)"}
        << true << QString() << 4;
    QTest::newRow("no ORDER column")
        << QStringList {setting, enable,
                        "CREATE TABLE COLLECTION (ID INTEGER, UUID TEXT, SYSTEMID TEXT,"
                        " VERSION INTEGER, NAME TEXT)",
                        "INSERT INTO COLLECTION VALUES (5, " + uuid + ", 'ALP', 1, 'Alpha')"}
        << true << QStringLiteral("ALP") << 0;
    QTest::newRow("ORDER not a number")
        << QStringList {setting, enable,
                        "CREATE TABLE COLLECTION (ID INTEGER, UUID TEXT, SYSTEMID TEXT,"
                        " VERSION INTEGER, NAME TEXT, \"ORDER\")",
                        "INSERT INTO COLLECTION VALUES (5, " + uuid + ", 'ALP', 1, 'Alpha', 'first')"}
        << true << QStringLiteral("ALP") << 0;
    // SQLite table names ignore letter case, so a table named collection serves as COLLECTION.
    QTest::newRow("table name in lower case")
        << QStringList {setting, enable,
                        "CREATE TABLE collection (ID INTEGER, UUID TEXT, SYSTEMID TEXT,"
                        " VERSION INTEGER, NAME TEXT, \"ORDER\" INTEGER)",
                        "INSERT INTO collection VALUES (5, " + uuid + ", 'ALP', 1, 'Alpha', 4)"}
        << true << QStringLiteral("ALP") << 4;
    // Without UUID or ID, or with a UUID that does not parse, the row is skipped and only good.db
    // registers.
    QTest::newRow("no UUID column")
        << QStringList {setting, enable,
                        "CREATE TABLE COLLECTION (ID INTEGER, SYSTEMID TEXT, VERSION INTEGER,"
                        " NAME TEXT, \"ORDER\" INTEGER)",
                        "INSERT INTO COLLECTION VALUES (5, 'ALP', 1, 'Alpha', 4)"}
        << false << QString() << 0;
    QTest::newRow("no ID column")
        << QStringList {setting, enable,
                        "CREATE TABLE COLLECTION (UUID TEXT, SYSTEMID TEXT, VERSION INTEGER,"
                        " NAME TEXT, \"ORDER\" INTEGER)",
                        "INSERT INTO COLLECTION VALUES (" + uuid + ", 'ALP', 1, 'Alpha', 4)"}
        << false << QString() << 0;
    QTest::newRow("UUID not a uuid")
        << QStringList {setting, enable,
                        "CREATE TABLE COLLECTION (ID INTEGER, UUID TEXT, SYSTEMID TEXT,"
                        " VERSION INTEGER, NAME TEXT, \"ORDER\" INTEGER)",
                        "INSERT INTO COLLECTION VALUES (5, 'not-a-uuid', 'ALP', 1, 'Alpha', 4)"}
        << false << QString() << 0;
    // Without SETTING the query fails, so not even the global collection is found.
    QTest::newRow("no SETTING table")
        << QStringList {"CREATE TABLE COLLECTION (ID INTEGER, UUID TEXT, SYSTEMID TEXT,"
                        " VERSION INTEGER, NAME TEXT, \"ORDER\" INTEGER)",
                        "INSERT INTO COLLECTION VALUES (0, '{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}',"
                        " 'GLOBAL', 1, 'Global', 0)",
                        "INSERT INTO COLLECTION VALUES (5, " + uuid + ", 'ALP', 1, 'Alpha', 4)"}
        << false << QString() << 0;
}

void tst_CollectionRegistry::enumerate_reducedCollectionTable()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, registered);
    QFETCH(QString, systemId);
    QFETCH(int, order);

    DatabaseFolder folder;
    const QString path = folder.filePath(QStringLiteral("reduced.db"));
    {
        // Starts from an empty schema, so the row's statements alone decide the tables.
        CollectionFileBuilder file(path, CollectionFileBuilder::Schema::Empty);
        for (const QString &sql : statements)
            file.exec(sql);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("good.db")), 1, betaUuid,
                                    QStringLiteral("Beta")),
             QString());

    {
        // Messages of every type: Qt SQL warns about misused connections.
        MessageLog capture;
        QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
        QVERIFY2(capture.lines().isEmpty(),
                 qPrintable(QStringLiteral("the scan wrote: ")
                            + capture.lines().join(QStringLiteral(" | "))));
    }
    QVERIFY2(collectionRegistry.contains(betaUuid), "the good file beside was not registered");
    // Two entries when the reduced file still registers alpha, only beta otherwise.
    QCOMPARE(collectionRegistry.size(), registered ? 2 : 1);
    if (registered)
        QCOMPARE(describe(collectionRegistry.value(alphaUuid)), describe(alphaUuid, 5, order, path, systemId));
}

void tst_CollectionRegistry::openCollection_nullUuidDoesNotScan()
{
    DatabaseFolder folder;
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("c.db")), 1, alphaUuid,
                                    QStringLiteral("Alpha")),
             QString());

    // A null uuid fails at once, before any scan, so the registry stays empty.
    QCOMPARE(Velmar::DB::openCollection(QUuid()), Velmar::DB::ResultNullCollection);
    QVERIFY2(collectionRegistry.isEmpty(), "a null uuid set off a scan");
}

void tst_CollectionRegistry::openCollection_unknownUuidScansThenFails()
{
    DatabaseFolder folder;
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("c.db")), 1, alphaUuid,
                                    QStringLiteral("Alpha")),
             QString());

    // An unknown uuid sets off a scan that registers alpha and still finds no gamma.
    QCOMPARE(Velmar::DB::openCollection(gammaUuid), Velmar::DB::ResultCollectionNotRegistered);
    QVERIFY2(collectionRegistry.contains(alphaUuid), "an unknown uuid did not set off a scan");
    QVERIFY(!collectionRegistry.contains(gammaUuid));
    // The scan left alpha registered, ready to open.
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
}

void tst_CollectionRegistry::openCollection_findsFileAddedLater()
{
    DatabaseFolder folder;
    const QString firstPath = folder.filePath(QStringLiteral("first.db"));
    // The trailing argument sets the collection's order: 1 here, 2 for beta below.
    QCOMPARE(writeEnabledCollection(firstPath, 1, alphaUuid, QStringLiteral("Alpha"), 1), QString());
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    const QString before = describe(collectionRegistry.value(alphaUuid));

    const QString laterPath = folder.filePath(QStringLiteral("later.db"));
    // Written after the registry is filled, so ensureCollectionsEnumerated would not look again;
    // only the scan set off by the unknown beta finds it.
    QCOMPARE(writeEnabledCollection(laterPath, 1, betaUuid, QStringLiteral("Beta"), 2), QString());

    QCOMPARE(Velmar::DB::openCollection(betaUuid), Velmar::DB::ResultOk);
    QCOMPARE(describe(collectionRegistry.value(betaUuid)), describe(betaUuid, 1, 2, laterPath, QString()));
    // The rescan leaves alpha's entry exactly as it was.
    QCOMPARE(describe(collectionRegistry.value(alphaUuid)), before);

    QSharedPointer<Velmar::DB::Collection> collection;
    QCOMPARE(Velmar::DB::getCollection(betaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY(collection);
    QCOMPARE(collection->name(), QStringLiteral("Beta"));
}

void tst_CollectionRegistry::openCollection_vanishedFile()
{
    DatabaseFolder folder;
    const QString path = absolutePath(folder.filePath(QStringLiteral("c.db")));
    QCOMPARE(writeEnabledCollection(path, 1, alphaUuid, QStringLiteral("Alpha")), QString());
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    // Removed after the scan registered it and before any connection was opened.
    QVERIFY(QFile::remove(path));

    // No connection remains, so every call probes the file again.
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultDatabaseUnavailable);
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultDatabaseUnavailable);
    // An open that may create files would leave an empty file here; the path must stay absent.
    QVERIFY2(!QFileInfo::exists(path), "opening the collection re-created its file");
    QVERIFY2(connectionsTo(path).isEmpty(), "a connection to the missing file remained");
    QVERIFY2(!QSqlDatabase::contains(probeConnection), "the probe connection stayed");

    QSharedPointer<Velmar::DB::Collection> collection;
    // getCollection fails the same way and leaves out null.
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, collection), Velmar::DB::ResultDatabaseUnavailable);
    QVERIFY(collection.isNull());
    QVERIFY2(!QFileInfo::exists(path), "reading the collection re-created its file");
}

void tst_CollectionRegistry::openCollection_connectionIsReadOnly()
{
    DatabaseFolder folder;
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("c.db")), 1, alphaUuid,
                                    QStringLiteral("Alpha")),
             QString());
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);

    // A query straight on the collection's connection, outside the engine's own reads.
    QSqlQuery query(Velmar::DB::collectionDatabase(alphaUuid));
    QVERIFY2(!query.exec(QStringLiteral("DELETE FROM COLLECTION")),
             "the collection's connection could write to its file");
    QSharedPointer<Velmar::DB::Collection> collection;
    // The delete failed, so the collection's row is still there to read.
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, collection), Velmar::DB::ResultOk);
}

void tst_CollectionRegistry::openCollection_closedConnectionIsReopened()
{
    DatabaseFolder folder;
    const QString path = absolutePath(folder.filePath(QStringLiteral("c.db")));
    QCOMPARE(writeEnabledCollection(path, 1, alphaUuid, QStringLiteral("Alpha")), QString());
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    // Closed from outside the engine, looked up with open false so the lookup does not open it
    // again.
    QSqlDatabase::database(Velmar::DB::connectionName(path), false).close();

    QSharedPointer<Velmar::DB::Collection> collection;
    // getCollection must open the connection again rather than fail on the closed one.
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY(collection);
    QCOMPARE(collection->name(), QStringLiteral("Alpha"));
}

void tst_CollectionRegistry::runawayStatementsEnd_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("reopened"); // closed first, as Qt then opens it itself

    // Without a WHERE the recursion never stops on its own: COUNT(*) needs every row, while
    // endlessRows hands them out one by one.
    const QString endless = QStringLiteral(
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N) SELECT COUNT(*) FROM N");
    const QString endlessRows = QStringLiteral(
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N) SELECT I FROM N");
    // 900000000 zero bytes in one value; HEX turns 400000000 bytes into 800000000 characters.
    const QString hugeBlob = QStringLiteral("SELECT ZEROBLOB(900000000)");
    const QString hugeText = QStringLiteral("SELECT HEX(ZEROBLOB(400000000))");
    QTest::newRow("endless recursion") << endless << false;
    QTest::newRow("endless rows") << endlessRows << false;
    QTest::newRow("huge blob") << hugeBlob << false;
    QTest::newRow("huge text") << hugeText << false;
    QTest::newRow("endless recursion, reopened") << endless << true;
    QTest::newRow("huge blob, reopened") << hugeBlob << true;
}

// What a collection file's views can make a read run: it ends, failed.
void tst_CollectionRegistry::runawayStatementsEnd()
{
    QFETCH(QString, sql);
    QFETCH(bool, reopened);

    DatabaseFolder folder;
    const QString path = absolutePath(folder.filePath(QStringLiteral("c.db")));
    QCOMPARE(writeEnabledCollection(path, 1, alphaUuid, QStringLiteral("Alpha")), QString());
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    if (reopened)
        QSqlDatabase::database(Velmar::DB::connectionName(path), false).close();

    QSqlQuery query(Velmar::DB::collectionDatabase(alphaUuid));
    // Forward only, so Qt does not keep the rows already fetched.
    query.setForwardOnly(true);
    // A failed exec ends at once; otherwise rows are fetched up to 100 million, far beyond what a
    // bounded statement may give.
    bool ended = !query.exec(sql);
    for (int rows = 0; !ended && rows < 100 * 1000 * 1000; ++rows)
        ended = !query.next();
    QVERIFY2(ended, "the statement ran on");
    // The end must come with an error, which tells a stopped statement from a finished one.
    QVERIFY2(query.lastError().isValid(), "a runaway statement ended as if it had finished");

    // The connection serves the next read as before.
    QSharedPointer<Velmar::DB::Collection> collection;
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY(collection);
}

void tst_CollectionRegistry::stepBound_normalStatementsStillRun_data()
{
    QTest::addColumn<QString>("before");

    QTest::newRow("after a statement stopped by the bound") << QStringLiteral("stopped");
    QTest::newRow("after statements past the bound together") << QStringLiteral("many");
}

// The bound holds for one statement: neither a statement it stopped nor
// many that together took more steps leave the connection unable to run a
// statement of more than one progress check's worth of steps.
void tst_CollectionRegistry::stepBound_normalStatementsStillRun()
{
    QFETCH(QString, before);
    // The per-statement step limit the connections keep.
    const qint64 bound = Velmar::DB::ConnectionLimits::maxStatementSteps;

    DatabaseFolder folder;
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("c.db")), 1, alphaUuid, QStringLiteral("Alpha")),
             QString());
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    const QSqlDatabase db = Velmar::DB::collectionDatabase(alphaUuid);

    // One endless statement stopped by the bound comes before the normal statement.
    if (before == QLatin1String("stopped")) {
        QSqlQuery endless(db);
        QVERIFY2(!endless.exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N)"
                                              " SELECT COUNT(*) FROM N")),
                 "the endless statement finished");
    } else {
        qint64 total = 0;
        // Runs countingTo(300000) until the steps add up past 1.5 bounds; since each must stay
        // under a quarter of the bound, six stay below 1.5 bounds and at least seven are needed,
        // while reaching 100 means each takes too few steps to prove anything.
        for (int statements = 0; total <= bound + bound / 2; ++statements) {
            QVERIFY2(statements < 100, "the statements take too few steps to pass the bound together");
            QSqlQuery query(db);
            query.setForwardOnly(true);
            QVERIFY2(query.exec(countingTo(300000)) && query.next(),
                     qPrintable(QStringLiteral("statement %1, after %2 steps in all: %3")
                                    .arg(statements + 1)
                                    .arg(total)
                                    .arg(query.lastError().text())));
            QCOMPARE(query.value(0).toInt(), 300000);
            // Read after next() while the statement is still open, so its counter can be read.
            const qint64 steps = vmSteps(query);
            // Each counting statement stays well inside the bound alone; only their sum passes it.
            QVERIFY2(steps > 0 && steps < bound / 4, qPrintable(QStringLiteral("%1 steps").arg(steps)));
            total += steps;
        }
    }

    QSqlQuery normal(db);
    normal.setForwardOnly(true);
    // A statement counting to 100000 still runs to its end after either history.
    QVERIFY2(normal.exec(countingTo(100000)) && normal.next(), qPrintable(normal.lastError().text()));
    QCOMPARE(normal.value(0).toInt(), 100000);
    // More than 100000 steps, so the statement run is a long one and not trivially short.
    QVERIFY2(vmSteps(normal) > 10 * 10000, qPrintable(QStringLiteral("only %1 steps").arg(vmSteps(normal))));
}

// A short statement run for each row of an endless one, on the same
// connection, counts against the endless one: it does not start the bound
// anew, so the endless statement still ends once it has taken its steps.
void tst_CollectionRegistry::stepBound_innerStatementsDoNotRenewIt()
{
    const qint64 bound = Velmar::DB::ConnectionLimits::maxStatementSteps;
    DatabaseFolder folder;
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("c.db")), 1, alphaUuid, QStringLiteral("Alpha")),
             QString());
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    const QSqlDatabase db = Velmar::DB::collectionDatabase(alphaUuid);

    // Some tens of thousands of steps per row.
    QSqlQuery outer(db);
    outer.setForwardOnly(true);
    // For each row of the endless outer sequence the subquery counts J from N.I to N.I + 2000,
    // 2001 values, so every outer row costs many steps.
    QVERIFY2(outer.exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N)"
                                       " SELECT I, (WITH RECURSIVE M(J) AS (SELECT N.I UNION ALL SELECT J + 1 FROM M"
                                       " WHERE J < N.I + 2000) SELECT COUNT(*) FROM M) FROM N")),
             qPrintable(outer.lastError().text()));
    int rows = 0;
    bool ended = false;
    while (!ended) {
        ended = !outer.next();
        if (ended)
            break;
        ++rows;
        // An inner statement on the same connection, run between two fetches of the outer one.
        QSqlQuery inner(db);
        QVERIFY2(inner.exec(QStringLiteral("SELECT NAME FROM COLLECTION WHERE ID = 1")) && inner.next(),
                 qPrintable(inner.lastError().text()));
        QCOMPARE(inner.value(0).toString(), QStringLiteral("Alpha"));
        // Stopped here, not by the bound, when the bound no longer holds.
        QVERIFY2(vmSteps(outer) <= 2 * bound,
                 qPrintable(QStringLiteral("%1 rows, %2 steps, and the statement runs on").arg(rows).arg(vmSteps(outer))));
    }
    // The outer statement ends with an error, not as if it had finished.
    QVERIFY2(outer.lastError().isValid(), "the endless statement ended as if it had finished");
    // More than ten rows came before the end, so it was the steps taken and not a failure on the
    // first rows that stopped it.
    QVERIFY2(rows > 10, qPrintable(QStringLiteral("ended after %1 rows").arg(rows)));
    const qint64 steps = vmSteps(outer);
    // Once stopped, the statement may have passed the bound by at most 20000 steps; -1 is accepted
    // when the counter can no longer be read.
    QVERIFY2(steps < 0 || steps <= bound + 2 * 10000, qPrintable(QStringLiteral("ended after %1 steps").arg(steps)));
}

// A file whose SETTING is an endless view: the scan ends, without the
// collection its settings would have enabled.
void tst_CollectionRegistry::runawayViewEndsInAFailedRead()
{
    DatabaseFolder folder;
    const QString path = absolutePath(folder.filePath(QStringLiteral("c.db")));
    QCOMPARE(writeEnabledCollection(path, 1, alphaUuid, QStringLiteral("Alpha")), QString());
    QCOMPARE(execOnFile(path, {QStringLiteral("ALTER TABLE SETTING RENAME TO STORED_SETTING"),
                               QStringLiteral("CREATE VIEW SETTING AS WITH RECURSIVE N(I) AS"
                                              " (SELECT 1 UNION ALL SELECT I + 1 FROM N)"
                                              " SELECT S.* FROM STORED_SETTING AS S, N"
                                              " WHERE N.I < 0")}),
             QString());

    // Timed, so that an unbounded read shows as a failed check rather than a hang.
    QElapsedTimer timer;
    timer.start();
    // The scan returns 0 and registers nothing: the file whose settings never finish reading
    // enables no collection.
    QCOMPARE(Velmar::DB::enumerateCollections(collectionRegistry, true), 0);
    QVERIFY(collectionRegistry.isEmpty());
    QVERIFY2(timer.elapsed() < 60 * 1000, "the scan took a minute");
}

void tst_CollectionRegistry::connection_caseVariantFilesAreSeparate_data()
{
    QTest::addColumn<QString>("openedFirst");
    QTest::addColumn<QString>("openedSecond");

    // Two files whose names differ only in letter case, opened in either order.
    QTest::newRow("Pal.db first") << QStringLiteral("Pal.db") << QStringLiteral("pal.db");
    QTest::newRow("pal.db first") << QStringLiteral("pal.db") << QStringLiteral("Pal.db");
}

void tst_CollectionRegistry::connection_caseVariantFilesAreSeparate()
{
    QFETCH(QString, openedFirst);
    QFETCH(QString, openedSecond);

    DatabaseFolder folder;
    const QString firstPath = absolutePath(folder.filePath(openedFirst));
    const QString secondPath = absolutePath(folder.filePath(openedSecond));
    QCOMPARE(writeEnabledCollection(firstPath, 1, alphaUuid, QStringLiteral("First"), 1), QString());
    QCOMPARE(writeEnabledCollection(secondPath, 1, betaUuid, QStringLiteral("Second"), 2), QString());
    // On a case-blind file system the second write lands in the first file and only one entry is
    // listed.
    if (QDir(folder.resourcesPath()).entryList(QDir::Files).size() != 2)
        QSKIP("the file system does not tell letter case apart");

    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    QCOMPARE(collectionRegistry.value(alphaUuid).databasePath, firstPath);
    QCOMPARE(collectionRegistry.value(betaUuid).databasePath, secondPath);

    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    QCOMPARE(Velmar::DB::openCollection(betaUuid), Velmar::DB::ResultOk);

    QSharedPointer<Velmar::DB::Collection> collection;
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY(collection);
    QCOMPARE(collection->name(), QStringLiteral("First"));
    QCOMPARE(Velmar::DB::getCollection(betaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY(collection);
    QCOMPARE(collection->name(), QStringLiteral("Second"));

    // The file opened first owns the lower-cased name.
    QCOMPARE(Velmar::DB::collectionDatabase(alphaUuid).connectionName(), firstPath.toLower());
    // The lower-cased name is already taken by another file, so the second connection is named
    // exact: followed by the path as written.
    QCOMPARE(Velmar::DB::collectionDatabase(betaUuid).connectionName(),
             QStringLiteral("exact:") + secondPath);
    QCOMPARE(Velmar::DB::connectionName(firstPath), firstPath.toLower());
    QCOMPARE(Velmar::DB::connectionName(secondPath), QStringLiteral("exact:") + secondPath);
    // Each path has exactly one connection, its own.
    QCOMPARE(connectionsTo(firstPath), QStringList {firstPath.toLower()});
    QCOMPARE(connectionsTo(secondPath), QStringList {QStringLiteral("exact:") + secondPath});
}

void tst_CollectionRegistry::connection_sameFileSharesConnection_data()
{
    QTest::addColumn<bool>("hardLink"); // else a symbolic link to the folder

    QTest::newRow("symbolic link to the folder") << false;
    QTest::newRow("hard link to the file") << true;
}

void tst_CollectionRegistry::connection_sameFileSharesConnection()
{
    QFETCH(bool, hardLink);

    // One file reached as ".../Real/..." and as ".../REAL/...".
    DatabaseFolder folder;
    // Real and REAL lower-case to the same text, so both paths map to one lower-cased connection
    // name.
    const QString realFolder = folder.path() + QStringLiteral("/Real");
    const QString otherFolder = folder.path() + QStringLiteral("/REAL");
    const QString resources = QStringLiteral("/Contents/Resources/shared.db");
    const QString realPath = absolutePath(realFolder + resources);
    const QString otherPath = absolutePath(otherFolder + resources);
    QVERIFY(QDir().mkpath(QFileInfo(realPath).path()));
    QCOMPARE(writeEnabledCollection(realPath, 1, alphaUuid, QStringLiteral("Alpha"), 1), QString());
    // A hard link gives the file a second directory entry; otherwise REAL is a symbolic link to
    // the Real folder.
    if (hardLink) {
        QVERIFY(QDir().mkpath(QFileInfo(otherPath).path()));
        // The POSIX call makes a hard link, whereas QFile::link makes a symbolic one.
        QVERIFY2(::link(QFile::encodeName(realPath).constData(),
                        QFile::encodeName(otherPath).constData()) == 0,
                 "could not make the hard link");
    } else {
        QVERIFY2(QFile::link(realFolder, otherFolder), "could not make the symbolic link");
    }
    // Where letter case does not count, REAL would resolve to Real itself, so both names are
    // listed only on a case-sensitive file system.
    const QStringList folders = QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (!folders.contains(QStringLiteral("Real")) || !folders.contains(QStringLiteral("REAL")))
        QSKIP("the file system does not tell letter case apart");

    // The scan set off by this open reads the Real folder.
    Velmar::databaseFolder = realFolder;
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    // A second collection appears in the file and is found through the other spelling.
    QCOMPARE(execOnFile(realPath,
                        {"INSERT INTO COLLECTION (ID, UUID, SYSTEMID, VERSION, NAME, \"ORDER\")"
                         " VALUES (2, '" + betaUuid.toString() + "', 'BET', 1, 'Beta', 2)",
                         "INSERT INTO SETTING (COLLECTION_ID, NAME, VALUE, VALUE_INDEX)"
                         " VALUES (2, 'collection.enabled', 1, 0)"}),
             QString());
    // Beta is unknown, so this open scans REAL; alpha found there again keeps its Real path, and
    // beta is registered under the REAL spelling.
    Velmar::databaseFolder = otherFolder;
    QCOMPARE(Velmar::DB::openCollection(betaUuid), Velmar::DB::ResultOk);

    QCOMPARE(collectionRegistry.value(alphaUuid).databasePath, realPath);
    QCOMPARE(collectionRegistry.value(betaUuid).databasePath, otherPath);
    QCOMPARE(Velmar::DB::collectionDatabase(alphaUuid).connectionName(), realPath.toLower());
    // Both collections read through one connection, since both paths lead to the same file.
    QCOMPARE(Velmar::DB::collectionDatabase(betaUuid).connectionName(), realPath.toLower());
    // Unlike the case-variant files, the lower-cased name is shared here instead of an exact: name
    // being made.
    QCOMPARE(Velmar::DB::connectionName(otherPath), realPath.toLower());
    QVERIFY2(connectionsTo(otherPath).isEmpty(), "the second spelling got a connection of its own");

    QSharedPointer<Velmar::DB::Collection> collection;
    QCOMPARE(Velmar::DB::getCollection(betaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY(collection);
    QCOMPARE(collection->name(), QStringLiteral("Beta"));
}

void tst_CollectionRegistry::listCollections_ascendingOrderWithoutGlobal()
{
    DatabaseFolder folder;
    {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        file.addGlobalCollection();
        file.addCollection(1, gammaUuid, QStringLiteral("Gamma"), 30);
        file.addCollection(2, alphaUuid, QStringLiteral("Alpha"), 10);
        file.addCollection(3, betaUuid, QStringLiteral("Beta"), 20);
        // Off has the lowest order but no enabling setting, so it must not lead the list.
        file.addCollection(4, strayUuid, QStringLiteral("Off"), 5);
        for (qint64 id : {1, 2, 3})
            file.enableCollection(id);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    // An empty registry is filled first.
    QCOMPARE(Velmar::DB::listCollections(), QList<QUuid>({alphaUuid, betaUuid, gammaUuid}));
    // The global collection is registered, though not listed.
    QVERIFY(collectionRegistry.contains(Velmar::DB::globalCollectionUuid));
}

void tst_CollectionRegistry::listCollections_equalOrderGivesOneEntry()
{
    DatabaseFolder folder;
    {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        file.addCollection(1, alphaUuid, QStringLiteral("Alpha"), 2);
        file.addCollection(2, betaUuid, QStringLiteral("Beta"), 2);
        file.addCollection(3, gammaUuid, QStringLiteral("Gamma"), 1);
        for (qint64 id : {1, 2, 3})
            file.enableCollection(id);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    // Alpha and beta share ORDER 2, so after gamma with 1 only one of them is offered, either
    // being accepted.
    const QList<QUuid> offered = Velmar::DB::listCollections();
    QCOMPARE(offered.size(), 2);
    QCOMPARE(offered.first(), gammaUuid);
    QVERIFY2(offered.last() == alphaUuid || offered.last() == betaUuid,
             qPrintable(QStringLiteral("ORDER 2 offered ") + offered.last().toString()));
    // The registry still holds all three; only the list collapses equal orders.
    QCOMPARE(collectionRegistry.size(), 3);
}

void tst_CollectionRegistry::collectionDbId()
{
    DatabaseFolder folder;
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("c.db")), 7, alphaUuid,
                                    QStringLiteral("Alpha")),
             QString());

    // Called before any scan: -1, and no scan is set off.
    QCOMPARE(Velmar::DB::collectionDbId(alphaUuid), qint64(-1));
    QVERIFY2(collectionRegistry.isEmpty(), "collectionDbId set off a scan");

    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    QCOMPARE(Velmar::DB::collectionDbId(alphaUuid), qint64(7));
    QCOMPARE(Velmar::DB::collectionDbId(betaUuid), qint64(-1));
    // A null uuid gives -1 as well.
    QCOMPARE(Velmar::DB::collectionDbId(QUuid()), qint64(-1));
}

void tst_CollectionRegistry::collectionUuidByDbId_data()
{
    QTest::addColumn<qint64>("dbId");
    QTest::addColumn<QUuid>("expected");

    // Ids map back to uuids only for registered collections: 9 is in the file but disabled, 99 is
    // nowhere.
    QTest::newRow("first collection") << qint64(7) << alphaUuid;
    QTest::newRow("second collection") << qint64(8) << betaUuid;
    // The global collection is found by its id 0 like any other.
    QTest::newRow("global collection") << qint64(0) << Velmar::DB::globalCollectionUuid;
    QTest::newRow("disabled collection") << qint64(9) << QUuid();
    QTest::newRow("no such id") << qint64(99) << QUuid();
}

void tst_CollectionRegistry::collectionUuidByDbId()
{
    QFETCH(qint64, dbId);
    QFETCH(QUuid, expected);

    DatabaseFolder folder;
    {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        file.addGlobalCollection();
        file.addCollection(7, alphaUuid, QStringLiteral("Alpha"), 1);
        file.addCollection(8, betaUuid, QStringLiteral("Beta"), 2);
        file.addCollection(9, gammaUuid, QStringLiteral("Gamma"), 3);
        file.enableCollection(7);
        file.enableCollection(8);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);

    QCOMPARE(Velmar::DB::collectionUuidByDbId(dbId), expected);
}

void tst_CollectionRegistry::collectionUuidBySystemId_data()
{
    QTest::addColumn<QString>("systemId");
    QTest::addColumn<int>("result");
    QTest::addColumn<QUuid>("expected"); // out afterwards

    // Matching ignores letter case but compares whole strings, so NCS alone matches nothing.
    QTest::newRow("same letter case") << QStringLiteral("NCS-Alpha") << 0 << alphaUuid;
    QTest::newRow("lower case") << QStringLiteral("ncs-alpha") << 0 << alphaUuid;
    QTest::newRow("upper case") << QStringLiteral("NCS-BETA") << 0 << betaUuid;
    // The global collection's system id matches global in lower case.
    QTest::newRow("global collection") << QStringLiteral("global") << 0
                                       << Velmar::DB::globalCollectionUuid;
    // On -1 out keeps the value it came in with, here strayUuid.
    QTest::newRow("unknown: out unchanged") << QStringLiteral("NCS-Gamma") << -1 << strayUuid;
    QTest::newRow("prefix only: out unchanged") << QStringLiteral("NCS") << -1 << strayUuid;
}

void tst_CollectionRegistry::collectionUuidBySystemId()
{
    QFETCH(QString, systemId);
    QFETCH(int, result);
    QFETCH(QUuid, expected);

    DatabaseFolder folder;
    {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        file.addGlobalCollection();
        file.addCollection(1, alphaUuid, QStringLiteral("Alpha"), 1, QStringLiteral("NCS-Alpha"));
        file.addCollection(2, betaUuid, QStringLiteral("Beta"), 2, QStringLiteral("ncs-beta"));
        file.addCollection(3, gammaUuid, QStringLiteral("Gamma"), 3, QStringLiteral("NCS-Gamma"));
        file.enableCollection(1);
        file.enableCollection(2);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);

    // Preset to a uuid that no match returns, so an untouched out can be told from a written one.
    QUuid out = strayUuid;
    QCOMPARE(Velmar::DB::collectionUuidBySystemId(systemId, out), result);
    QCOMPARE(out, expected);
}

void tst_CollectionRegistry::getCollection_readsFields()
{
    DatabaseFolder folder;
    {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        file.addCollection(1, betaUuid, QStringLiteral("Beta"), 1);
        // The trailing 3 is the version, read back below.
        file.addCollection(7, alphaUuid, QStringLiteral("Alpha Colours"), 4, QStringLiteral("ALP"), 3);
        file.enableCollection(1);
        file.enableCollection(7);
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    QSharedPointer<Velmar::DB::Collection> collection;
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY2(collection, "no collection handed out");
    QCOMPARE(collection->id, qint64(7));
    QCOMPARE(collection->uuid, alphaUuid);
    QCOMPARE(collection->name(), QStringLiteral("Alpha Colours"));
    QCOMPARE(collection->systemId, QStringLiteral("ALP"));
    QCOMPARE(collection->version, qint64(3));
    QCOMPARE(collection->order, 4);

    // out is replaced, not shared with the earlier result.
    const QSharedPointer<Velmar::DB::Collection> earlier = collection;
    QCOMPARE(Velmar::DB::getCollection(betaUuid, collection), Velmar::DB::ResultOk);
    QVERIFY(collection);
    QCOMPARE(collection->name(), QStringLiteral("Beta"));
    QCOMPARE(earlier->name(), QStringLiteral("Alpha Colours"));
}

void tst_CollectionRegistry::getCollection_failures_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("change"); // what happens to the file after the scan
    QTest::addColumn<int>("result");

    // Null and unregistered uuids fail before the file is read; a deleted row fails the query, a
    // removed file the open.
    QTest::newRow("null uuid") << QUuid() << QString() << int(Velmar::DB::ResultNullCollection);
    QTest::newRow("not registered") << gammaUuid << QString()
                                    << int(Velmar::DB::ResultCollectionNotRegistered);
    QTest::newRow("row gone from its file") << alphaUuid << QStringLiteral("delete row")
                                            << int(Velmar::DB::ResultQueryFailed);
    QTest::newRow("file gone") << alphaUuid << QStringLiteral("remove file")
                               << int(Velmar::DB::ResultDatabaseUnavailable);
}

void tst_CollectionRegistry::getCollection_failures()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, change);
    QFETCH(int, result);

    DatabaseFolder folder;
    const QString path = folder.filePath(QStringLiteral("c.db"));
    QCOMPARE(writeEnabledCollection(path, 7, alphaUuid, QStringLiteral("Alpha")), QString());
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    if (change == QLatin1String("delete row"))
        QCOMPARE(execOnFile(path, {QStringLiteral("DELETE FROM COLLECTION WHERE ID = 7")}), QString());
    else if (change == QLatin1String("remove file"))
        QVERIFY(QFile::remove(path));

    // out starts with an object built from an empty record, so each failure must actively set it
    // null.
    QSharedPointer<Velmar::DB::Collection> out(new Velmar::DB::Collection(QSqlRecord()));
    // Failures show in the return value alone, with nothing written to the log.
    MessageLog capture;
    QCOMPARE(int(Velmar::DB::getCollection(collection, out)), result);
    QVERIFY2(out.isNull(), "out still shares an object after a failure");
    QVERIFY2(capture.lines().isEmpty(),
             qPrintable(QStringLiteral("getCollection wrote: ")
                        + capture.lines().join(QStringLiteral(" | "))));
}

void tst_CollectionRegistry::getCollection_followsItsFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("way"); // how the change reaches the file
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name"); // after the change

    const QString rename = QStringLiteral("UPDATE COLLECTION SET NAME = 'Alpha Renamed' WHERE ID = 7");
    const QString remove = QStringLiteral("DELETE FROM COLLECTION WHERE ID = 7");
    // Direct: the change is run through SQLite on the file itself.
    QTest::newRow("renamed") << rename << int(Direct) << int(Velmar::DB::ResultOk) << QStringLiteral("Alpha Renamed");
    QTest::newRow("row deleted") << remove << int(Direct) << int(Velmar::DB::ResultQueryFailed) << QString();
    QTest::newRow("renamed, file replaced") << rename << int(ByRename) << int(Velmar::DB::ResultOk)
                                            << QStringLiteral("Alpha Renamed");
    QTest::newRow("row deleted, file replaced") << remove << int(ByRename) << int(Velmar::DB::ResultQueryFailed)
                                                << QString();
    // InPlace rows do a lookup between the write and the reopen whose result is not checked.
    QTest::newRow("renamed, written in place, looked up in between, reopened")
        << rename << int(InPlace) << int(Velmar::DB::ResultOk) << QStringLiteral("Alpha Renamed");
    QTest::newRow("row deleted, written in place, looked up in between, reopened")
        << remove << int(InPlace) << int(Velmar::DB::ResultQueryFailed) << QString();
}

// A row read once is not handed out again after its file changed, and what
// one caller does to its object stays with it. A file replaced by a rename
// is read through the old connection until the files are opened anew; what
// was read meanwhile is not handed out after that. A file written over in
// place may be read from the old connection's kept pages until then.
void tst_CollectionRegistry::getCollection_followsItsFile()
{
    QFETCH(QString, change);
    QFETCH(int, way);
    QFETCH(int, result);
    QFETCH(QString, name);

    DatabaseFolder folder;
    const QString path = folder.filePath(QStringLiteral("c.db"));
    QCOMPARE(writeEnabledCollection(path, 7, alphaUuid, QStringLiteral("Alpha")), QString());
    QSharedPointer<Velmar::DB::Collection> first;
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, first), Velmar::DB::ResultOk);
    QVERIFY(first);
    // A change the caller makes to its own object, which no later lookup may see.
    first->systemId = QStringLiteral("changed by its caller");
    QSharedPointer<Velmar::DB::Collection> again;
    // A second lookup hands out another object with the file's values, untouched by the first
    // caller's change.
    QCOMPARE(Velmar::DB::getCollection(alphaUuid, again), Velmar::DB::ResultOk);
    QVERIFY(again && again != first);
    QCOMPARE(again->name(), QStringLiteral("Alpha"));
    QVERIFY(again->systemId != first->systemId);

    QSharedPointer<Velmar::DB::Collection> after;
    switch (way) {
    case ByRename:
        // Until the reopen the old connection reads the replaced file and gives the old name; the
        // reopen then reports one file.
        QCOMPARE(replaceByRename(path, {change}), QString());
        QCOMPARE(Velmar::DB::getCollection(alphaUuid, after), Velmar::DB::ResultOk);
        QCOMPARE(after->name(), QStringLiteral("Alpha"));
        QCOMPARE(Velmar::DB::reopenChangedDatabaseFiles(), 1);
        break;
    case InPlace:
        QCOMPARE(rewriteInPlace(path, {change}), QString());
        // Its return value is ignored; only the lookup after the reopen is checked.
        Velmar::DB::getCollection(alphaUuid, after);
        QCOMPARE(Velmar::DB::reopenChangedDatabaseFiles(), 1);
        break;
    default:
        // Run through SQLite on the file, so the connection sees it without any reopen.
        QCOMPARE(execOnFile(path, {change}), QString());
    }
    // A deleted row gives ResultQueryFailed and leaves after null, which compares as an empty
    // name.
    QCOMPARE(int(Velmar::DB::getCollection(alphaUuid, after)), result);
    QCOMPARE(after ? after->name() : QString(), name);
}

void tst_CollectionRegistry::fileVersion_followsWhatTheConnectionReads_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changedAtOnce");  // before the files are opened anew
    QTest::addColumn<int>("reopened");        // files opened anew
    QTest::addColumn<bool>("changedAtReopen"); // against the version before the change

    // A removed file leaves the open connection reading it, so the version stays and nothing is
    // reopened.
    QTest::newRow("nothing") << QString() << false << 0 << false;
    QTest::newRow("written in place") << QStringLiteral("in place") << true << 1 << true;
    QTest::newRow("written in place, size and time set back")
        << QStringLiteral("in place, time kept") << true << 1 << true;
    // A rename leaves the connection's file as it was until the reopen; the new file then has
    // another version.
    QTest::newRow("replaced by a rename") << QStringLiteral("rename") << false << 1 << true;
    QTest::newRow("removed") << QStringLiteral("remove") << false << 0 << false;
}

// The version that the caches key on is that of the file the connection
// reads: a change written into that file shows at once, a file renamed over
// it only once the connection has been opened anew.
void tst_CollectionRegistry::fileVersion_followsWhatTheConnectionReads()
{
    QFETCH(QString, change);
    QFETCH(bool, changedAtOnce);
    QFETCH(int, reopened);
    QFETCH(bool, changedAtReopen);

    DatabaseFolder folder;
    const QString path = absolutePath(folder.filePath(QStringLiteral("c.db")));
    QCOMPARE(writeEnabledCollection(path, 7, alphaUuid, QStringLiteral("Alpha")), QString());
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    // The version records the path of the file the connection reads.
    const Velmar::DB::FileVersion before = Velmar::DB::fileVersionOf(alphaUuid);
    QCOMPARE(before.path, path);
    // Expected to rise by exactly one when any file is reopened, and not at all otherwise.
    const quint64 generation = Velmar::DB::storeGeneration();

    // Later than a fast machine's clock would make it on its own.
    const QString update = QStringLiteral("UPDATE COLLECTION SET NAME = 'Alpha 2'");
    if (change == QLatin1String("in place")) {
        QCOMPARE(execOnFile(path, {update}), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Moves the modification time 5 seconds on, so the write shows even where it left the time
        // within the same tick.
        QVERIFY(file.setFileTime(QFileInfo(path).lastModified().addSecs(5), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("in place, time kept")) {
        // As cp -p or touch -r leave it. File times move in the kernel's
        // clock ticks: a change within the tick of the file's writing
        // would leave every time as it was.
        struct stat was {};
        // Size and both file times are taken before the write.
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &was), 0);
        QTest::qSleep(50);
        QCOMPARE(execOnFile(path, {update}), QString());
        // The case holds only if the update leaves the file's size unchanged.
        QCOMPARE(QFileInfo(path).size(), qint64(was.st_size));
        // Access and modification times as they were, so neither size nor time shows the change;
        // the version must still differ at once.
        const struct timespec times[2] = {was.st_atim, was.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    } else if (change == QLatin1String("rename")) {
        QCOMPARE(replaceByRename(path, {update}), QString());
    } else if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(path));
    }
    // Opening again before any reopen: the version changes now only when the write reached the
    // connection's own file.
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    QCOMPARE(Velmar::DB::fileVersionOf(alphaUuid) != before, changedAtOnce);

    QCOMPARE(Velmar::DB::reopenChangedDatabaseFiles(), reopened);
    QCOMPARE(Velmar::DB::storeGeneration(), generation + (reopened > 0 ? 1 : 0));
    QCOMPARE(Velmar::DB::openCollection(alphaUuid), Velmar::DB::ResultOk);
    const Velmar::DB::FileVersion after = Velmar::DB::fileVersionOf(alphaUuid);
    QCOMPARE(after != before, changedAtReopen);
    // Stable while nothing changes.
    QVERIFY(Velmar::DB::fileVersionOf(alphaUuid) == after);
}

void tst_CollectionRegistry::ensureCollectionsEnumerated_data()
{
    QTest::addColumn<bool>("withGlobal");
    QTest::addColumn<QVariant>("enabled"); // of one ordinary collection; invalid: none
    QTest::addColumn<int>("result");

    // 1 when the registry ends non-empty, the global collection included; 2 when nothing was
    // registered.
    QTest::newRow("one collection") << false << QVariant(1) << 1;
    QTest::newRow("only the global collection") << true << QVariant() << 1;
    QTest::newRow("only a disabled collection") << false << QVariant(0) << 2;
    QTest::newRow("no collection files") << false << QVariant() << 2;
}

void tst_CollectionRegistry::ensureCollectionsEnumerated()
{
    QFETCH(bool, withGlobal);
    QFETCH(QVariant, enabled);
    QFETCH(int, result);

    DatabaseFolder folder;
    // The last row writes no file at all.
    if (withGlobal || enabled.isValid()) {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        if (withGlobal)
            file.addGlobalCollection();
        if (enabled.isValid()) {
            file.addCollection(1, alphaUuid, QStringLiteral("Alpha"), 1);
            file.enableCollection(1, enabled);
        }
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), result);
    QCOMPARE(collectionRegistry.isEmpty(), result == 2);
}

void tst_CollectionRegistry::ensureCollectionsEnumerated_scansOnlyWhileEmpty()
{
    DatabaseFolder folder;
    // An empty folder gives 2 and registers nothing.
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 2);

    // Still empty: the next call looks again.
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("first.db")), 1, alphaUuid,
                                    QStringLiteral("Alpha")),
             QString());
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    QCOMPARE(registeredUuids(), alphaUuid.toString());

    // Not empty: a new file waits for a scan set off by an unregistered uuid.
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("second.db")), 1, betaUuid,
                                    QStringLiteral("Beta")),
             QString());
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    // The second file stays unknown, since listCollections only fills a registry that is empty.
    QCOMPARE(Velmar::DB::listCollections(), QList<QUuid> {alphaUuid});
}

void tst_CollectionRegistry::debugSql_data()
{
    QTest::addColumn<QString>("sql");

    QTest::newRow("one line") << QStringLiteral("SELECT * FROM \"ROW\" WHERE ID = 5");
    QTest::newRow("several lines")
        << QStringLiteral("SELECT R.*\nFROM \"ROW\" AS R\nWHERE R.PAGE_ID = 3");
}

void tst_CollectionRegistry::debugSql()
{
    QFETCH(QString, sql);

    // The trace is off by default.
    Velmar::Testing::LibraryDebugOn debugOn;
    // ignoreMessage both swallows the debug line and fails the test if it never arrives, so the
    // trace must print exactly the given text.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(sql));
    // debugSql hands its argument back unchanged, line breaks included.
    QCOMPARE(Velmar::DB::debugSql(sql), sql);
}

// Runs the tests under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(tst_CollectionRegistry)
#include "tst_collectionregistry.moc"
