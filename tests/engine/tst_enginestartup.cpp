/*
 * Checks the engine's start-up path against real collection files written to temporary folders.
 * Before each case, init resets the host name, gives the settings a fresh sandbox and clears the
 * five global name-order lists. After each case, cleanup drops the sandbox and restores
 * XDG_DATA_DIRS as initTestCase found it. This keeps one case's state from reaching the next. The
 * start-up cases go through initializeEngine, which, as these cases expect, scans the folder,
 * picks a start collection from the stored host pid and last-used uuid, and loads that
 * collection's name orders. The loadNameOrders cases call the loader directly on a chosen uuid.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "SettingsSandbox.h"

#include "Engine.h"
#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QtTest>

#include <memory>

using Velmar::DB::collectionRegistry;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::execOnFile;
using Velmar::Testing::SettingsSandbox;
using Velmar::Testing::writeEnabledCollection;
using OrderList = QVector<qint64>;

// The host process id stored in the settings before start-up.
enum class StoredPid { None, OtherProcess, ThisProcess };
// Registering the enum lets QFETCH carry it as a data column in initializeEngine_startCollection.
Q_DECLARE_METATYPE(StoredPid)

namespace {

// Three fixed uuids: alpha and beta are written as enabled collections, while gamma is never an
// enabled collection in any file, so it stands for a collection that start-up or the loader cannot
// load.
const QUuid alphaUuid(QStringLiteral("{a1a1a1a1-0000-4000-8000-000000000001}"));
const QUuid betaUuid(QStringLiteral("{b2b2b2b2-0000-4000-8000-000000000002}"));
const QUuid gammaUuid(QStringLiteral("{c3c3c3c3-0000-4000-8000-000000000003}"));

// Passed as the module path to every initializeEngine call; storesPaths checks that modulePath()
// returns it unchanged.
const QString modulePathOfHost = QStringLiteral("/opt/host/plugins/libchromary.so");

// Setting keys of the five name-order lists; loadNameOrders_eachKeyFillsItsList writes different
// values under each key to show which global list each one fills.
const QString pageSearchKey = QStringLiteral("page.name.search.order");
const QString pageDisplayKey = QStringLiteral("page.name.display.order");
const QString rowSearchKey = QStringLiteral("row.name.search.order");
const QString rowDisplayKey = QStringLiteral("row.name.display.order");
const QString rowExtraKey = QStringLiteral("row.extra.display.order");

// Alpha comes first in ORDER although Beta is stored first; each has its own
// page display order, so the loaded lists tell which one start-up chose.
QString writeTwoCollections(const QString &path)
{
    // Beta is added before Alpha, so a start-up that chose by file order instead of ORDER would
    // pick Beta; Beta's page display order {3} and Alpha's {1, 2} tell the two apart.
    CollectionFileBuilder file(path);
    file.addGlobalCollection();
    file.addCollection(9, betaUuid, QStringLiteral("Beta"), 2);
    file.enableCollection(9);
    file.addSettingList(9, pageDisplayKey, {3});
    file.addCollection(4, alphaUuid, QStringLiteral("Alpha"), 1);
    file.enableCollection(4);
    file.addSettingList(4, pageDisplayKey, {1, 2});
    // An empty string means success, so callers can QCOMPARE against QString() and see the
    // builder's error in the failure message.
    return file.finish() ? QString() : file.lastError();
}

// Sets all five global name-order lists at once; init clears them with {}, and cases seed a marker
// such as {99} or {1} to catch a list that a load left untouched.
void fillNameOrders(const OrderList &values)
{
    Velmar::DB::pageNameSearchOrderList = values;
    Velmar::DB::pageNameDisplayOrderList = values;
    Velmar::DB::rowNameSearchOrderList = values;
    Velmar::DB::rowNameDisplayOrderList = values;
    Velmar::DB::rowExtraDisplayOrderList = values;
}

} // namespace

class tst_EngineStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void setHostApplicationName_data();
    void setHostApplicationName();
    void defaultDatabaseFolder_data();
    void defaultDatabaseFolder();
    void platformKeySuffix();

    void initializeEngine_storesPaths_data();
    void initializeEngine_storesPaths();
    void initializeEngine_startCollection_data();
    void initializeEngine_startCollection();
    void initializeEngine_laterChoiceStaysInProcess();
    void initializeEngine_noCollectionToOffer_data();
    void initializeEngine_noCollectionToOffer();

    void loadNameOrders_values_data();
    void loadNameOrders_values();
    void loadNameOrders_eachKeyFillsItsList();
    void loadNameOrders_failures_data();
    void loadNameOrders_failures();

private:
    QString storedLastUsedCollection() const;

    // A fresh settings sandbox per case, made in init and dropped in cleanup;
    // storedLastUsedCollection reads its ini file.
    std::unique_ptr<SettingsSandbox> m_settings;
    // Whether XDG_DATA_DIRS was set at start is kept apart from its value, because an empty value
    // and an unset variable are different rows of defaultDatabaseFolder, and cleanup must restore
    // the same one.
    bool m_xdgWasSet = false;
    QByteArray m_xdg;
};

void tst_EngineStartup::initTestCase()
{
    // Values at load, before anything has run.
    QCOMPARE(Velmar::settingsApplicationName, QStringLiteral("Chromary"));
    // These checks run before any case touches the globals, so they only hold while nothing in the
    // process has called the engine yet.
    QVERIFY2(Velmar::modulePath().isEmpty(), "the module path is set at load");
    QVERIFY2(Velmar::databaseFolder.isEmpty(), "the database folder is set at load");
    QVERIFY2(Velmar::DB::pageNameDisplayOrder().isEmpty(), "a name order is filled at load");

    m_xdgWasSet = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
    m_xdg = qgetenv("XDG_DATA_DIRS");
}

void tst_EngineStartup::init()
{
    // An empty host name puts settingsApplicationName back to the bare name, as the "empty after a
    // host" row shows, so a host set in one case does not leak into the next.
    Velmar::setHostApplicationName(QString());
    // Made before anything writes settings, so each case starts with no stored pid and no
    // last-used collection.
    m_settings = std::make_unique<SettingsSandbox>();
    fillNameOrders({});
}

void tst_EngineStartup::cleanup()
{
    m_settings.reset();
    if (m_xdgWasSet)
        qputenv("XDG_DATA_DIRS", m_xdg);
    else
        qunsetenv("XDG_DATA_DIRS");
}

// Reads the ini file directly instead of going through the Settings API, to show that the value
// reached the file and not only memory.
QString tst_EngineStartup::storedLastUsedCollection() const
{
    QSettings ini(m_settings->iniFilePath(), QSettings::IniFormat);
    // The uuid is stored as text; the caller compares it with the braced form of the expected
    // uuid.
    return ini.value(QStringLiteral("UuidOfLastUsedCollection")).toString();
}

void tst_EngineStartup::setHostApplicationName_data()
{
    QTest::addColumn<QStringList>("hosts"); // passed one after the other
    QTest::addColumn<QString>("expected");

    // Each row starts from the empty host set in init. The last host passed decides the suffix, a
    // repeated host does not add the suffix twice, and an empty host removes the suffix again.
    QTest::newRow("empty host") << QStringList {QString()} << QStringLiteral("Chromary");
    QTest::newRow("Revit") << QStringList {"Revit"} << QStringLiteral("Chromary.Revit");
    QTest::newRow("Revit twice") << QStringList {"Revit", "Revit"} << QStringLiteral("Chromary.Revit");
    QTest::newRow("another host replaces") << QStringList {"Revit", "Rhino"}
                                           << QStringLiteral("Chromary.Rhino");
    QTest::newRow("empty after a host") << QStringList {"Revit", QString()}
                                        << QStringLiteral("Chromary");
}

void tst_EngineStartup::setHostApplicationName()
{
    QFETCH(QStringList, hosts);
    QFETCH(QString, expected);

    // Hosts are applied in order, so the result shows how each call treats the name left by the
    // one before.
    for (const QString &host : hosts)
        Velmar::setHostApplicationName(host);
    QCOMPARE(Velmar::settingsApplicationName, expected);
}

void tst_EngineStartup::defaultDatabaseFolder_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("xdgDataDirs");
    QTest::addColumn<QString>("commonFolder");

    // The expected folder is the first entry of the colon-separated XDG_DATA_DIRS, e.g.
    // "/opt/vendor/share:/usr/share" gives /opt/vendor/share. When the variable is empty or unset,
    // /usr/local/share is used.
    QTest::newRow("first of several") << true << QByteArray("/opt/vendor/share:/usr/share")
                                      << QStringLiteral("/opt/vendor/share");
    QTest::newRow("single folder") << true << QByteArray("/srv/data")
                                   << QStringLiteral("/srv/data");
    QTest::newRow("empty") << true << QByteArray() << QStringLiteral("/usr/local/share");
    QTest::newRow("unset") << false << QByteArray() << QStringLiteral("/usr/local/share");
}

void tst_EngineStartup::defaultDatabaseFolder()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, xdgDataDirs);
    QFETCH(QString, commonFolder);

    if (set)
        qputenv("XDG_DATA_DIRS", xdgDataDirs);
    else
        qunsetenv("XDG_DATA_DIRS");

    QCOMPARE(Velmar::commonAppDataFolder(), commonFolder);
    // The default database folder appends a fixed three-level path to the common folder, so it
    // follows whichever common folder was chosen above.
    QCOMPARE(Velmar::defaultDatabaseFolder(), commonFolder + QStringLiteral("/Delvo Prane/Chromary/SQLite"));
}

void tst_EngineStartup::platformKeySuffix()
{
    QCOMPARE(Velmar::platformKeySuffix(), QStringLiteral(".windows"));
}

void tst_EngineStartup::initializeEngine_storesPaths_data()
{
    QTest::addColumn<bool>("withCollection");
    QTest::addColumn<int>("result");

    // Without a collection file start-up reports ResultNoCollections, yet both rows still expect
    // the paths stored and the icons registered.
    QTest::newRow("start-up succeeds") << true << int(Velmar::DB::ResultOk);
    QTest::newRow("start-up fails") << false << int(Velmar::DB::ResultNoCollections);
}

void tst_EngineStartup::initializeEngine_storesPaths()
{
    QFETCH(bool, withCollection);
    QFETCH(int, result);

    DatabaseFolder folder;
    if (withCollection) {
        QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("c.db")), 1, alphaUuid,
                                        QStringLiteral("Collection 1")),
                 QString());
    }
    // Preset to another folder, so the check after start-up proves initializeEngine overwrote it
    // even when start-up fails.
    Velmar::databaseFolder = QStringLiteral("/nowhere");

    QCOMPARE(int(Velmar::initializeEngine(modulePathOfHost, folder.path())), result);
    QCOMPARE(Velmar::modulePath(), modulePathOfHost);
    QCOMPARE(Velmar::databaseFolder, folder.path());
    // Start-up registers the compiled-in icons, whatever it finds.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // A missing resource gives a null QImage of size 0×0, so this compare fails for any size
        // the start-up did not register.
        const QImage icon(QStringLiteral(":/icons/chromary-%1.png").arg(size));
        QCOMPARE(icon.size(), QSize(size, size));
    }
    // The same images under the names that the about box asks for.
    for (int size : {16, 32, 48, 64}) {
        const QImage icon(QStringLiteral(":/image/ui/icon_%1.png").arg(size));
        // Compared pixel for pixel with the icon of the same size, so both resource names must
        // hold the same image.
        QCOMPARE(icon, QImage(QStringLiteral(":/icons/chromary-%1.png").arg(size)));
    }
}

void tst_EngineStartup::initializeEngine_startCollection_data()
{
    QTest::addColumn<StoredPid>("storedPid");
    QTest::addColumn<QUuid>("lastUsed");
    QTest::addColumn<QUuid>("startsWith");
    QTest::addColumn<OrderList>("pageDisplayOrder");

    // Start-up keeps the stored last-used collection only when the stored pid equals this
    // process's pid. With another pid or none it takes Alpha, first in ORDER, and the page display
    // order {1, 2} shows that Alpha's settings were loaded.
    QTest::newRow("new host process: first in ORDER")
        << StoredPid::OtherProcess << betaUuid << alphaUuid << OrderList {1, 2};
    QTest::newRow("no process stored: first in ORDER")
        << StoredPid::None << betaUuid << alphaUuid << OrderList {1, 2};
    QTest::newRow("same host process: last choice kept")
        << StoredPid::ThisProcess << betaUuid << betaUuid << OrderList {3};
    // A kept uuid that no scanned file holds stays as the last-used collection, but nothing loads
    // for it, so the lists end empty instead of keeping the seeded {99}.
    QTest::newRow("same host process, last used unknown: lists empty")
        << StoredPid::ThisProcess << gammaUuid << gammaUuid << OrderList {};
}

void tst_EngineStartup::initializeEngine_startCollection()
{
    QFETCH(StoredPid, storedPid);
    QFETCH(QUuid, lastUsed);
    QFETCH(QUuid, startsWith);
    QFETCH(OrderList, pageDisplayOrder);

    DatabaseFolder folder;
    QCOMPARE(writeTwoCollections(folder.filePath(QStringLiteral("c.db"))), QString());
    // OtherProcess stores pid + 1, which cannot equal this process; None writes no pid at all into
    // the fresh sandbox.
    const qint64 pid = QCoreApplication::applicationPid();
    if (storedPid == StoredPid::OtherProcess)
        Velmar::Settings::setHostApplicationPid(pid + 1);
    else if (storedPid == StoredPid::ThisProcess)
        Velmar::Settings::setHostApplicationPid(pid);
    Velmar::Settings::setLastUsedCollection(lastUsed);
    // Seeds every list with 99, so a list still holding it after start-up was never reloaded.
    fillNameOrders({99});

    QCOMPARE(Velmar::initializeEngine(modulePathOfHost, folder.path()), Velmar::DB::ResultOk);

    // Start-up writes the chosen uuid back both to the settings and to the ini file, and records
    // this process's pid, which is what lets a second start-up in the same process keep the
    // choice.
    QCOMPARE(Velmar::Settings::lastUsedCollection(), startsWith);
    QCOMPARE(storedLastUsedCollection(), startsWith.toString(QUuid::WithBraces));
    QCOMPARE(Velmar::Settings::hostApplicationPid(), pid);
    QCOMPARE(Velmar::DB::pageNameDisplayOrder(), pageDisplayOrder);
    // Both collections carry only a page display order, so the row search list must be cleared
    // from {99} rather than left alone.
    QVERIFY2(Velmar::DB::rowNameSearchOrderList.isEmpty(), "a list kept an earlier value");
}

void tst_EngineStartup::initializeEngine_laterChoiceStaysInProcess()
{
    DatabaseFolder folder;
    QCOMPARE(writeTwoCollections(folder.filePath(QStringLiteral("c.db"))), QString());
    // The stored pid belongs to another process, so the first start-up ignores Beta, picks Alpha
    // by ORDER and records this pid.
    Velmar::Settings::setHostApplicationPid(QCoreApplication::applicationPid() + 1);
    Velmar::Settings::setLastUsedCollection(betaUuid);
    QCOMPARE(Velmar::initializeEngine(modulePathOfHost, folder.path()), Velmar::DB::ResultOk);
    QCOMPARE(Velmar::Settings::lastUsedCollection(), alphaUuid);

    // The user picks Beta; a start-up that runs again in this process keeps it.
    Velmar::Settings::setLastUsedCollection(betaUuid);
    // Now the stored pid is this process's, so the choice of Beta survives the second start-up and
    // Beta's page display order {3} is loaded.
    QCOMPARE(Velmar::initializeEngine(modulePathOfHost, folder.path()), Velmar::DB::ResultOk);
    QCOMPARE(Velmar::Settings::lastUsedCollection(), betaUuid);
    QCOMPARE(Velmar::DB::pageNameDisplayOrder(), OrderList {3});
}

void tst_EngineStartup::initializeEngine_noCollectionToOffer_data()
{
    QTest::addColumn<bool>("withGlobal");
    QTest::addColumn<bool>("withDisabled");
    QTest::addColumn<bool>("scansAgain"); // the next start-up finds a new file

    // Start-up fails in every row. Without a global collection, the next call scans the folder
    // again and finds the new file. Once the global collection has been registered, the next call
    // does not pick up the new file.
    QTest::newRow("no collection files") << false << false << true;
    QTest::newRow("only a disabled collection") << false << true << true;
    QTest::newRow("only the global collection") << true << false << false;
    QTest::newRow("global and a disabled collection") << true << true << false;
}

void tst_EngineStartup::initializeEngine_noCollectionToOffer()
{
    QFETCH(bool, withGlobal);
    QFETCH(bool, withDisabled);
    QFETCH(bool, scansAgain);

    DatabaseFolder folder;
    if (withGlobal || withDisabled) {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("base.db")));
        if (withGlobal)
            file.addGlobalCollection();
        if (withDisabled) {
            file.addCollection(1, gammaUuid, QStringLiteral("Gamma"), 1);
            // The extra 0 writes the collection as not enabled, which is why it alone cannot make
            // start-up succeed.
            file.enableCollection(1, 0);
        }
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    // Only the global collection enters the registry, and a failed start-up stores no pid.
    QCOMPARE(Velmar::initializeEngine(modulePathOfHost, folder.path()),
             Velmar::DB::ResultNoCollections);
    QCOMPARE(collectionRegistry.size(), withGlobal ? 1 : 0);
    QCOMPARE(Velmar::Settings::hostApplicationPid(), qint64(0));

    // A collection file appears before the bridge tries again.
    QCOMPARE(writeEnabledCollection(folder.filePath(QStringLiteral("later.db")), 2, alphaUuid,
                                    QStringLiteral("Collection 2")),
             QString());
    // The second start-up succeeds only where the folder is scanned again; it then chooses Alpha
    // and records this process's pid.
    QCOMPARE(Velmar::initializeEngine(modulePathOfHost, folder.path()),
             scansAgain ? Velmar::DB::ResultOk : Velmar::DB::ResultNoCollections);
    QCOMPARE(collectionRegistry.contains(alphaUuid), scansAgain);
    if (scansAgain) {
        QCOMPARE(Velmar::Settings::lastUsedCollection(), alphaUuid);
        QCOMPARE(Velmar::Settings::hostApplicationPid(), QCoreApplication::applicationPid());
    }
}

void tst_EngineStartup::loadNameOrders_values_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QList<int>>("valueIndexes"); // VALUE_INDEX of each value
    QTest::addColumn<OrderList>("expected");

    // Values are ordered by VALUE_INDEX, not by insertion: values {7, 3, 5} at indexes {2, 0, 1}
    // give {3, 5, 7}. Values outside 0..9 are kept. Numeric text is converted, while other text
    // and NULL both become 0. The key matches in upper case, and no setting gives an empty list.
    QTest::newRow("in index order") << rowSearchKey << QVariantList {3, 5, 7}
                                    << QList<int> {0, 1, 2} << OrderList {3, 5, 7};
    QTest::newRow("stored as 2, 0, 1") << rowSearchKey << QVariantList {7, 3, 5}
                                       << QList<int> {2, 0, 1} << OrderList {3, 5, 7};
    QTest::newRow("value outside 0..9 kept") << rowSearchKey << QVariantList {0, 12, 2}
                                             << QList<int> {0, 1, 2} << OrderList {0, 12, 2};
    QTest::newRow("numbers as text") << rowSearchKey << QVariantList {"4", "1"}
                                     << QList<int> {0, 1} << OrderList {4, 1};
    QTest::newRow("not a number") << rowSearchKey << QVariantList {"name", 3}
                                  << QList<int> {0, 1} << OrderList {0, 3};
    QTest::newRow("NULL value") << rowSearchKey << QVariantList {QVariant(QMetaType::fromType<int>()), 6}
                                << QList<int> {0, 1} << OrderList {0, 6};
    QTest::newRow("key in upper case") << rowSearchKey.toUpper() << QVariantList {2, 1}
                                       << QList<int> {0, 1} << OrderList {2, 1};
    QTest::newRow("no setting") << rowSearchKey << QVariantList {} << QList<int> {}
                                << OrderList {};
}

void tst_EngineStartup::loadNameOrders_values()
{
    QFETCH(QString, key);
    QFETCH(QVariantList, values);
    QFETCH(QList<int>, valueIndexes);
    QFETCH(OrderList, expected);

    DatabaseFolder folder;
    {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        file.addCollection(3, alphaUuid, QStringLiteral("Alpha"), 1);
        file.enableCollection(3);
        for (int i = 0; i < values.size(); ++i)
            file.addSetting(3, key, values.at(i), valueIndexes.at(i));
        // Another collection of the same file, whose list must not leak in.
        file.addCollection(4, betaUuid, QStringLiteral("Beta"), 2);
        file.enableCollection(4);
        // Beta stores {8, 8} under the same key, so an 8 in the result would mean rows of the
        // wrong collection were read.
        file.addSettingList(4, rowSearchKey, {8, 8});
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }
    // A 99 left in any list after the load shows that the list was not replaced.
    fillNameOrders({99});

    QCOMPARE(Velmar::DB::loadNameOrders(alphaUuid), Velmar::DB::ResultOk);
    QCOMPARE(Velmar::DB::rowNameSearchOrderList, expected);
    // Alpha has no page search setting, so this list must be emptied from {99} rather than filled
    // with the row search values.
    QVERIFY2(Velmar::DB::pageNameSearchOrderList.isEmpty(), "another list took the values");
}

void tst_EngineStartup::loadNameOrders_eachKeyFillsItsList()
{
    DatabaseFolder folder;
    {
        CollectionFileBuilder file(folder.filePath(QStringLiteral("c.db")));
        file.addCollection(1, alphaUuid, QStringLiteral("Alpha"), 1);
        file.enableCollection(1);
        // Each key gets its own distinct values, so a list filled from the wrong key would show up
        // in the compares below.
        file.addSettingList(1, pageSearchKey, {0, 1});
        file.addSettingList(1, pageDisplayKey, {2});
        file.addSettingList(1, rowSearchKey, {3, 4, 5});
        file.addSettingList(1, rowDisplayKey, {6});
        file.addSettingList(1, rowExtraKey, {7, 8});
        file.addCollection(2, betaUuid, QStringLiteral("Beta"), 2);
        file.enableCollection(2);
        file.addSettingList(2, pageDisplayKey, {9, 0});
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }

    QCOMPARE(Velmar::DB::loadNameOrders(alphaUuid), Velmar::DB::ResultOk);
    QCOMPARE(Velmar::DB::pageNameSearchOrderList, OrderList({0, 1}));
    QCOMPARE(Velmar::DB::pageNameDisplayOrderList, OrderList({2}));
    QCOMPARE(Velmar::DB::rowNameSearchOrderList, OrderList({3, 4, 5}));
    QCOMPARE(Velmar::DB::rowNameDisplayOrderList, OrderList({6}));
    QCOMPARE(Velmar::DB::rowExtraDisplayOrderList, OrderList({7, 8}));
    // The accessor returns the same values as the page display list it reads.
    QCOMPARE(Velmar::DB::pageNameDisplayOrder(), OrderList({2}));

    // The lists always hold the collection loaded last: Beta's missing
    // settings leave them empty rather than keeping Alpha's.
    QCOMPARE(Velmar::DB::loadNameOrders(betaUuid), Velmar::DB::ResultOk);
    QCOMPARE(Velmar::DB::pageNameDisplayOrder(), OrderList({9, 0}));
    QVERIFY(Velmar::DB::pageNameSearchOrderList.isEmpty());
    QVERIFY(Velmar::DB::rowNameSearchOrderList.isEmpty());
    QVERIFY(Velmar::DB::rowNameDisplayOrderList.isEmpty());
    QVERIFY(Velmar::DB::rowExtraDisplayOrderList.isEmpty());
}

void tst_EngineStartup::loadNameOrders_failures_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("change"); // what happens to the file after the scan
    QTest::addColumn<int>("result");

    // An unregistered uuid, a null uuid and a removed file each fail with their own result, while
    // a dropped SETTING table still reports ResultOk. Every row expects all five lists emptied,
    // failures included.
    QTest::newRow("not registered") << gammaUuid << QString()
                                    << int(Velmar::DB::ResultCollectionNotRegistered);
    QTest::newRow("null uuid") << QUuid() << QString() << int(Velmar::DB::ResultNullCollection);
    QTest::newRow("file gone") << alphaUuid << QStringLiteral("remove file")
                               << int(Velmar::DB::ResultDatabaseUnavailable);
    QTest::newRow("queries fail") << alphaUuid << QStringLiteral("drop SETTING")
                                  << int(Velmar::DB::ResultOk);
}

void tst_EngineStartup::loadNameOrders_failures()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, change);
    QFETCH(int, result);

    DatabaseFolder folder;
    const QString path = folder.filePath(QStringLiteral("c.db"));
    {
        CollectionFileBuilder file(path);
        file.addCollection(1, alphaUuid, QStringLiteral("Alpha"), 1);
        file.enableCollection(1);
        file.addSettingList(1, pageDisplayKey, {4, 5});
        QVERIFY2(file.finish(), qPrintable(file.lastError()));
    }
    // The scan registers Alpha while its file is intact; the changes below come after it, so the
    // loader meets a registered collection whose file is gone or lacks its settings table.
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
    if (change == QLatin1String("remove file"))
        QVERIFY(QFile::remove(path));
    else if (change == QLatin1String("drop SETTING"))
        QCOMPARE(execOnFile(path, {QStringLiteral("DROP TABLE SETTING")}), QString());
    // Seeding {1} into every list shows that even a failed load clears them.
    fillNameOrders({1});

    QCOMPARE(int(Velmar::DB::loadNameOrders(collection)), result);
    QVERIFY2(Velmar::DB::pageNameSearchOrderList.isEmpty()
                 && Velmar::DB::pageNameDisplayOrderList.isEmpty()
                 && Velmar::DB::rowNameSearchOrderList.isEmpty()
                 && Velmar::DB::rowNameDisplayOrderList.isEmpty()
                 && Velmar::DB::rowExtraDisplayOrderList.isEmpty(),
             "a name-order list kept its earlier value");
}

QTEST_GUILESS_MAIN(tst_EngineStartup)
#include "tst_enginestartup.moc"
