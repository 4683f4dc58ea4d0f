#include "RowLabCache.h"

#include "CollectionRegistry.h"
#include "PageQueries.h"
#include "StoreSql.h"
#include "util/LabColumns.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>
#include <vector>

namespace Velmar {
namespace DB {

namespace {

struct Kept
{
    FileVersion version;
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
// never matches; reals compare the same in double as in SQLite, and so do
// whole numbers (those that double rounds lie far from 0..255 either way);
// anything else leaves the answer open.
bool readRgb(const QUuid &collection, std::vector<double> &rgb)
{
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT R.RED - 0, R.GREEN - 0, R.BLUE - 0")
                    + StoreSql::collectionRows(collectionDbId(collection))))
        return false;
    while (query.next()) {
        double channels[3];
        bool never = false;
        for (int i = 0; i < 3; ++i) {
            const QVariant value = query.value(i);
            if (value.isNull()) {
                never = true;
                continue;
            }
            if (value.typeId() == QMetaType::LongLong)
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
    // Registers the collection, so that its file is known.
    if (openCollection(collection) != ResultOk) {
        kept().remove(collection);
        return nullptr;
    }
    FileVersion version = fileVersionOf(collection);
    const auto found = kept().constFind(collection);
    if (found != kept().constEnd() && found->version == version)
        return &*found;

    // Opening a file may itself touch it (a journal rolled back, say): what
    // was read belongs to the stamp after the read; a file that changed
    // during the read is read once more.
    Kept entry;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVector<RowLab> rows;
        getAllRowsLab(collection, rows);
        if (rows.isEmpty()) {
            kept().remove(collection);
            return nullptr;
        }
        entry.columns = QSharedPointer<const LabColumns>::create(rows);
        entry.rgb.clear();
        entry.rgbCertain = readRgb(collection, entry.rgb);
        const FileVersion after = fileVersionOf(collection);
        const bool steady = after == version;
        entry.version = after;
        version = after;
        if (steady)
            break;
    }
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
