#include "RowLabCache.h"

#include "CollectionRegistry.h"
#include "PageQueries.h"
#include "util/LabColumns.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace Velmar {
namespace DB {

namespace {

// What tells a changed collection file apart: a file replaced by another
// gets a new status-change time even when size and modification time match.
struct FileStamp
{
    qint64 size = -1;
    QDateTime modified;
    QDateTime statusChanged;

    static FileStamp of(const QString &path)
    {
        const QFileInfo info(path);
        if (!info.exists())
            return {};
        return {info.size(), info.fileTime(QFileDevice::FileModificationTime),
                info.fileTime(QFileDevice::FileMetadataChangeTime)};
    }

    bool operator==(const FileStamp &other) const
    {
        return size == other.size && modified == other.modified && statusChanged == other.statusChanged;
    }
};

struct Kept
{
    FileStamp stamp;
    QSharedPointer<const LabColumns> columns;
};

QHash<QUuid, Kept> &kept()
{
    static QHash<QUuid, Kept> collections;
    return collections;
}

} // namespace

QSharedPointer<const LabColumns> rowsLabColumns(const QUuid &collection)
{
    const FileStamp stamp = FileStamp::of(collectionRegistry.value(collection).databasePath);
    const auto found = kept().constFind(collection);
    if (found != kept().constEnd() && found->stamp == stamp)
        return found->columns;

    QVector<RowLab> rows;
    getAllRowsLab(collection, rows);
    auto columns = QSharedPointer<const LabColumns>::create(rows);
    if (rows.isEmpty())
        kept().remove(collection);
    else
        kept().insert(collection, Kept{stamp, columns});
    return columns;
}

void dropRowsLabColumns()
{
    kept().clear();
}

} // namespace DB
} // namespace Velmar
