#include "RowLabCache.h"

#include "CollectionRegistry.h"
#include "PageQueries.h"
#include "StoreSql.h"
#include "util/LabColumns.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include <cmath>
#include <vector>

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
    // Red, green and blue of every row, as SQLite reads them in arithmetic.
    std::vector<double> rgb;
    bool rgbCertain = false;
};

QHash<QUuid, Kept> &kept()
{
    static QHash<QUuid, Kept> collections;
    return collections;
}

// "R.RED - 0" converts as "ABS(R.RED - x)" does in findRowByRgbNear. NULL
// never matches; whole numbers up to 2^53 and reals compare the same in
// double as in SQLite; anything else leaves the answer open.
bool readRgb(const QUuid &collection, std::vector<double> &rgb)
{
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT R.RED - 0, R.GREEN - 0, R.BLUE - 0")
                    + StoreSql::collectionRows(collectionDbId(collection))))
        return false;
    constexpr qint64 kExact = qint64(1) << 53;
    while (query.next()) {
        double channels[3];
        bool never = false;
        for (int i = 0; i < 3; ++i) {
            const QVariant value = query.value(i);
            if (value.isNull()) {
                never = true;
                continue;
            }
            if (value.typeId() == QMetaType::LongLong && std::llabs(value.toLongLong()) <= kExact)
                channels[i] = double(value.toLongLong());
            else if (value.typeId() == QMetaType::Double)
                channels[i] = value.toDouble();
            else
                return false;
        }
        if (!never)
            rgb.insert(rgb.end(), channels, channels + 3);
    }
    return true;
}

// The kept entry, read again when the file changed; null when the
// collection's rows cannot be read.
const Kept *keptFor(const QUuid &collection)
{
    const FileStamp stamp = FileStamp::of(collectionRegistry.value(collection).databasePath);
    const auto found = kept().constFind(collection);
    if (found != kept().constEnd() && found->stamp == stamp)
        return &*found;

    QVector<RowLab> rows;
    getAllRowsLab(collection, rows);
    if (rows.isEmpty()) {
        kept().remove(collection);
        return nullptr;
    }
    Kept entry{stamp, QSharedPointer<const LabColumns>::create(rows), {}, false};
    entry.rgbCertain = readRgb(collection, entry.rgb);
    return &*kept().insert(collection, std::move(entry));
}

} // namespace

QSharedPointer<const LabColumns> rowsLabColumns(const QUuid &collection)
{
    const Kept *entry = keptFor(collection);
    return entry ? entry->columns : QSharedPointer<const LabColumns>::create();
}

bool mayHaveRowByRgbNear(const QUuid &collection, const QColor &color)
{
    const Kept *entry = keptFor(collection);
    if (!entry || !entry->rgbCertain)
        return true;
    const double red = color.red();
    const double green = color.green();
    const double blue = color.blue();
    const std::vector<double> &rgb = entry->rgb;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        if (std::fabs(rgb[i] - red) <= 2.0 && std::fabs(rgb[i + 1] - green) <= 2.0
            && std::fabs(rgb[i + 2] - blue) <= 2.0)
            return true;
    }
    return false;
}

void dropRowsLabColumns()
{
    kept().clear();
}

} // namespace DB
} // namespace Velmar
