#pragma once

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>

namespace Velmar {

// The database folder given to the engine at start-up; empty until then.
extern QString databaseFolder;

namespace DB {

class Collection;

// Result codes of the store's queries and of engine start-up.
enum StoreResult {
    ResultOk = 0,
    ResultQueryFailed = -1,
    ResultNullCollection = -2,
    ResultNoCollections = -3,
    ResultCollectionNotRegistered = -4,
    ResultDatabaseUnavailable = -5,
    ResultNotFound = -6,
    ResultRowIndexOutOfRange = -10
};

// The registry's record of one collection.
struct CollectionInfo
{
    QUuid uuid;
    qint64 dbId = -1;   // COLLECTION.ID within its file
    int order = 0;
    QString databasePath; // absolute path of the file
    QString systemId;
};

// Every collection found so far, the global one included. Entries are
// never changed or removed once made.
extern QHash<QUuid, CollectionInfo> collectionRegistry;

// The pseudo-collection that holds what all collections share.
extern const QUuid globalCollectionUuid;

// Scans "Contents/Resources" of the database folder; always returns 0.
int enumerateCollections(QHash<QUuid, CollectionInfo> &registry, bool clearFirst);

// Makes sure the collection's file has its connection: 0, -2, -4 or -5.
StoreResult openCollection(const QUuid &collection);

// 1 when at least one collection is registered, 2 when none.
int ensureCollectionsEnumerated();

// The collections to offer (never the global one), by ascending order.
QList<QUuid> listCollections();

qint64 collectionDbId(const QUuid &collection);
QUuid collectionUuidByDbId(const qint64 &dbId);
int collectionUuidBySystemId(const QString &systemId, QUuid &out);

StoreResult getCollection(const QUuid &collection, QSharedPointer<Collection> &out);

// Writes the SQL to the debug output and hands it back.
QString debugSql(QString sql);

// The connection that serves the collection's file. Invalid (and so
// failing every query) until openCollection has added it.
QSqlDatabase collectionDatabase(const QUuid &collection);

// Name of the connection for a database file.
QString connectionName(const QString &databasePath);

} // namespace DB
} // namespace Velmar
