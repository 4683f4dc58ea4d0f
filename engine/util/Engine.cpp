#include "Engine.h"

#include "Platform.h"
#include "db/NameOrders.h"
#include "db/RowLabCache.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>

#include <libxml/xmlversion.h>

// Qt's resource macro cannot be used inside a namespace.
static void registerIcons()
{
    Q_INIT_RESOURCE(velmar_icons);
}

namespace Velmar {

QString settingsApplicationName = QStringLiteral("Chromary");

namespace {

QString storedModulePath;

} // namespace

void setHostApplicationName(const QString &host)
{
    settingsApplicationName = QStringLiteral("Chromary");
    if (!host.isEmpty())
        settingsApplicationName += QLatin1Char('.') + host;
}

QString commonAppDataFolder()
{
    return Platform::allUsersDataFolder();
}

QString defaultDatabaseFolder()
{
    return QStringLiteral("%1%2Delvo Prane%2Chromary%2SQLite")
        .arg(commonAppDataFolder(), QString(QDir::separator()));
}

QString platformKeySuffix()
{
    // Collection files carry their platform keys for this suffix.
    return QStringLiteral(".windows");
}

DB::StoreResult initializeEngine(const QString &modulePath, const QString &folder)
{
    // The icons are linked in from a static library: register them by hand.
    registerIcons();
    storedModulePath = modulePath;
    databaseFolder = folder;
    // Colours kept from a previous start may come from other files.
    DB::dropRowsLabColumns();

    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return DB::ResultQueryFailed;

    const int enumerated = DB::ensureCollectionsEnumerated();
    if (enumerated < 0)
        return static_cast<DB::StoreResult>(enumerated);
    if (enumerated == 2)
        return DB::ResultNoCollections;

    const QList<QUuid> collections = DB::listCollections();
    if (collections.isEmpty())
        return DB::ResultNoCollections;

    const qint64 pid = QCoreApplication::applicationPid();
    if (pid != Settings::hostApplicationPid()) {
        Settings::setLastUsedCollection(collections.first());
        Settings::setHostApplicationPid(pid);
    }

    DB::loadNameOrders(Settings::lastUsedCollection());

    xmlCheckVersion(20900);
    return DB::ResultOk;
}

QString modulePath()
{
    return storedModulePath;
}

} // namespace Velmar
