#include "CollectionRegistry.h"

#include "Collection.h"
#include "ConnectionLimits.h"
#include "Platform.h"
#include "util/LogCategories.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

namespace Velmar {

QString databaseFolder;

namespace DB {

QHash<QUuid, CollectionInfo> collectionRegistry;
const QUuid globalCollectionUuid(QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"));

namespace {

const QString sqliteDriver = QStringLiteral("QSQLITE");
const QString enumeratorConnection = QStringLiteral("collectionEnumerator");
const QString probeConnection = QStringLiteral("tmpCheckAvailability");

// Collection files are only ever read: opening read-only also keeps SQLite
// from creating an empty file where a collection file has vanished.
const QString readOnlyOption = QStringLiteral("QSQLITE_OPEN_READONLY");

// Connection names decided so far, by database path.
QHash<QString, QString> &connectionNames()
{
    static QHash<QString, QString> names;
    return names;
}

// Each connected file as it was when its connection was opened, and which
// opening that was: every connection opened gets a number of its own.
struct Opened
{
    Platform::FileStamp stamp;
    quint64 opening = 0;
};

QHash<QString, Opened> &openedIdentities()
{
    static QHash<QString, Opened> identities;
    return identities;
}

quint64 generation = 0;
quint64 openings = 0;

QSqlDatabase addConnection(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(sqliteDriver, name);
    db.setDatabaseName(path);
    db.setConnectOptions(readOnlyOption);
    return db;
}

bool hasCollectionTable(const QSqlDatabase &db)
{
    const QStringList tables = db.tables();
    for (const QString &table : tables) {
        if (table.compare(QLatin1String("COLLECTION"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// replace: entries of the file take what the file holds now.
void registerCollectionsOfFile(QHash<QUuid, CollectionInfo> &registry, const QString &path, bool replace = false)
{
    {
        QSqlDatabase db = addConnection(enumeratorConnection, path);
        const bool opened = db.open();
        ConnectionLimits::apply(db);
        if (opened && hasCollectionTable(db)) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral(
                "SELECT DISTINCT C.* FROM COLLECTION AS C"
                " WHERE C.UUID = ? COLLATE NOCASE"
                " OR EXISTS (SELECT 1 FROM SETTING AS S WHERE S.COLLECTION_ID = C.ID"
                " AND S.NAME = ? COLLATE NOCASE AND S.VALUE IN (1, '1'))"));
            query.addBindValue(globalCollectionUuid.toString(QUuid::WithBraces).toUpper());
            query.addBindValue(QStringLiteral("collection.enabled"));
            if (query.exec()) {
                while (query.next()) {
                    const QSqlRecord record = query.record();
                    const QUuid uuid(record.value(QStringLiteral("UUID")).toString());
                    if (uuid.isNull())
                        continue;
                    const auto known = registry.constFind(uuid);
                    if (known != registry.constEnd() && !(replace && known->databasePath == path))
                        continue;
                    CollectionInfo info;
                    info.uuid = uuid;
                    info.dbId = record.value(QStringLiteral("ID")).toLongLong();
                    info.order = record.value(QStringLiteral("ORDER")).toInt();
                    info.databasePath = path;
                    info.systemId = record.value(QStringLiteral("SYSTEMID")).toString();
                    registry.insert(uuid, info);
                }
            }
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(enumeratorConnection);
}

} // namespace

int enumerateCollections(QHash<QUuid, CollectionInfo> &registry, bool clearFirst)
{
    if (clearFirst)
        registry.clear();

    QString folder = QDir::toNativeSeparators(databaseFolder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    folder = QDir::toNativeSeparators(folder + QStringLiteral("Contents/Resources"));
    const QDir resources(folder);
    if (!resources.exists())
        return 0;

    // Hidden files too: a name that starts with a dot hides nothing on
    // Windows, where the folder is scanned the same way.
    const QFileInfoList files = resources.entryInfoList({QStringLiteral("*.db")},
                                                        QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &file : files)
        registerCollectionsOfFile(registry, file.absoluteFilePath());
    return 0;
}

QString connectionName(const QString &databasePath)
{
    QHash<QString, QString> &names = connectionNames();
    const auto known = names.constFind(databasePath);
    if (known != names.constEnd())
        return known.value();

    // The lower-cased path serves every spelling of one file; a different
    // file whose path differs only in letter case gets a name of its own.
    const QString lower = databasePath.toLower();
    if (!QSqlDatabase::contains(lower))
        return lower;
    const QString existing = QSqlDatabase::database(lower, false).databaseName();
    const QString name = existing == databasePath || Platform::isSameFile(existing, databasePath)
        ? lower
        : QStringLiteral("exact:") + databasePath;
    names.insert(databasePath, name);
    return name;
}

StoreResult openCollection(const QUuid &collection)
{
    if (collection.isNull())
        return ResultNullCollection;
    if (!collectionRegistry.contains(collection)) {
        enumerateCollections(collectionRegistry, false);
        if (!collectionRegistry.contains(collection))
            return ResultCollectionNotRegistered;
    }
    const QString path = collectionRegistry.value(collection).databasePath;
    const QString name = connectionName(path);
    if (QSqlDatabase::contains(name))
        return ResultOk;

    {
        QSqlDatabase probe = addConnection(probeConnection, path);
        const bool available = probe.open();
        probe.close();
        probe = QSqlDatabase();
        QSqlDatabase::removeDatabase(probeConnection);
        if (!available)
            return ResultDatabaseUnavailable;
    }

    // Taken before the open, so a file replaced during it reads as changed.
    openedIdentities().insert(path, Opened {Platform::fileStamp(path), ++openings});
    QSqlDatabase db = addConnection(name, path);
    db.open();
    ConnectionLimits::apply(db);
    connectionNames().insert(path, name);
    return ResultOk;
}

int reopenChangedDatabaseFiles()
{
    QHash<QString, Opened> &identities = openedIdentities();
    const QStringList paths = identities.keys();
    int reopened = 0;
    for (const QString &path : paths) {
        const Platform::FileStamp now = Platform::fileStamp(path);
        if (now == Platform::FileStamp() || now == identities.value(path).stamp)
            continue;
        // Unreadable for now (its permissions changed): passed over like a
        // file that is gone, rather than registered from nothing. Made
        // readable again, it differs from its stamp once more.
        if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) != 0)
            continue;
        const QString name = connectionName(path);
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        identities.remove(path);
        // A collection the new file no longer holds keeps its entry but
        // reads nothing, rather than rows of another collection with its id.
        for (auto it = collectionRegistry.begin(); it != collectionRegistry.end(); ++it) {
            if (it->databasePath == path)
                it->dbId = -1;
        }
        registerCollectionsOfFile(collectionRegistry, path, true);
        ++reopened;
    }
    if (reopened > 0)
        ++generation;
    return reopened;
}

FileVersion fileVersionOf(const QUuid &collection)
{
    FileVersion version;
    version.path = collectionRegistry.value(collection).databasePath;
    const Platform::FileStamp now = Platform::fileStamp(version.path);
    const auto opened = openedIdentities().constFind(version.path);
    if (opened == openedIdentities().constEnd()) {
        version.stamp = now;
        return version;
    }
    version.opening = opened->opening;
    // The open connection reads the file it opened: changes written into
    // that file show through it, while a file renamed over the path (or its
    // removal) shows only once the connection is opened again.
    const bool sameFile = now.device == opened->stamp.device && now.inode == opened->stamp.inode;
    version.stamp = sameFile ? now : opened->stamp;
    return version;
}

quint64 storeGeneration()
{
    return generation;
}

int ensureCollectionsEnumerated()
{
    if (collectionRegistry.isEmpty())
        enumerateCollections(collectionRegistry, true);
    return collectionRegistry.isEmpty() ? 2 : 1;
}

QList<QUuid> listCollections()
{
    if (collectionRegistry.isEmpty())
        enumerateCollections(collectionRegistry, true);
    QMap<int, QUuid> byOrder;
    for (auto it = collectionRegistry.cbegin(); it != collectionRegistry.cend(); ++it) {
        if (it.key() != globalCollectionUuid)
            byOrder.insert(it.value().order, it.key());
    }
    return byOrder.values();
}

qint64 collectionDbId(const QUuid &collection)
{
    const auto it = collectionRegistry.constFind(collection);
    return it == collectionRegistry.constEnd() ? -1 : it.value().dbId;
}

QUuid collectionUuidByDbId(const qint64 &dbId)
{
    for (auto it = collectionRegistry.cbegin(); it != collectionRegistry.cend(); ++it) {
        if (it.value().dbId == dbId)
            return it.key();
    }
    return QUuid();
}

int collectionUuidBySystemId(const QString &systemId, QUuid &out)
{
    for (auto it = collectionRegistry.cbegin(); it != collectionRegistry.cend(); ++it) {
        if (it.value().systemId.compare(systemId, Qt::CaseInsensitive) == 0) {
            out = it.key();
            return 0;
        }
    }
    return -1;
}

StoreResult getCollection(const QUuid &collection, QSharedPointer<Collection> &out)
{
    out.reset();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;

    // The row as read, kept while its file stays the same: every opening of
    // the picker asks for the row of each collection.
    struct KeptRow
    {
        FileVersion version;
        QSqlRecord record;
    };
    static QHash<QUuid, KeptRow> kept;
    const FileVersion version = fileVersionOf(collection);
    auto found = kept.constFind(collection);
    if (found == kept.constEnd() || found->version != version) {
        QSqlQuery query(collectionDatabase(collection));
        query.prepare(QStringLiteral("SELECT * FROM COLLECTION WHERE UUID = ? COLLATE NOCASE"));
        query.addBindValue(collection.toString(QUuid::WithBraces));
        if (!query.exec() || !query.next()) {
            kept.remove(collection);
            return ResultQueryFailed;
        }
        found = kept.insert(collection, KeptRow {version, query.record()});
    }

    QSharedPointer<Collection> read(new Collection(found->record));
    if (read->isValid())
        out = read;
    return ResultOk;
}

QString debugSql(QString sql)
{
    qCDebug(lcSql).noquote() << sql;
    return sql;
}

QSqlDatabase collectionDatabase(const QUuid &collection)
{
    const auto it = collectionRegistry.constFind(collection);
    if (it == collectionRegistry.constEnd())
        return QSqlDatabase();
    // Qt opens a closed connection again here, without the bounds.
    const QSqlDatabase db = QSqlDatabase::database(connectionName(it.value().databasePath));
    ConnectionLimits::apply(db);
    return db;
}

} // namespace DB
} // namespace Velmar
