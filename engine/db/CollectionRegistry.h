#pragma once

#include "Platform.h"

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
// never removed; they change only when their file was replaced.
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

// Looks at every database file that has a connection: a file replaced or
// rewritten since its connection was opened gets a new connection and its
// collections are registered again from it, so an update installed while
// the host runs shows at the next opening of the picker. A file that is gone
// keeps the connection it had. Returns how many files were reopened.
int reopenChangedDatabaseFiles();

// Grows whenever a database file was reopened; caches of what was read from
// the files compare it with the value they were filled at.
quint64 storeGeneration();

// The file that serves a collection as its connection reads it: what is
// read through the connection and kept for later holds while this stays
// the same. A file changed in place changes the stamp at once; a file
// replaced by a rename (or removed) keeps the stamp the connection was
// opened with until the connection is opened again, which changes the
// opening. One stat() of the path, no query.
struct FileVersion
{
    QString path;
    quint64 opening = 0; // which connection; 0 while none was opened
    Platform::FileStamp stamp;

    bool operator==(const FileVersion &other) const
    {
        return path == other.path && opening == other.opening && stamp == other.stamp;
    }
    bool operator!=(const FileVersion &other) const { return !(*this == other); }
};
FileVersion fileVersionOf(const QUuid &collection);

// Name of the connection for a database file.
QString connectionName(const QString &databasePath);

} // namespace DB
} // namespace Velmar
