/*
 * Reads one TRENDSET_GROUP record (ID through the base, name, default-open flag, order) and finds
 * its chips by id. The entries list is not read here and starts empty.
 */
#include "ColorTrendsetGroup.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

ColorTrendsetGroup::ColorTrendsetGroup() = default;

ColorTrendsetGroup::ColorTrendsetGroup(const QSqlRecord &record)
    : ColorTrendsetGroup(Record::Source(record, Record::Layout(record)))
{
}

ColorTrendsetGroup::ColorTrendsetGroup(const Record::Source &source)
    : AbstractBase(source)
{
    Record::read(source, Record::NAME, m_name);
    Record::readFlag(source, Record::DEFAULT_OPEN, defaultOpen);
    Record::read(source, Record::ORDER, order);
}

ColorTrendsetGroup::~ColorTrendsetGroup() = default;

bool ColorTrendsetGroup::isValid() const
{
    // Valid only when the record carried an ID; the base starts id at -1 before reading it.
    return id != -1;
}

const ColorTrendsetEntry &ColorTrendsetGroup::entryById(qint64 entryId) const
{
    // Linear search in list order, so when two chips share an id, the earlier one is returned.
    for (const ColorTrendsetEntry &entry : entries) {
        if (entry.id == entryId)
            return entry;
    }
    // A function-local static, so the reference returned for a miss stays valid after the group is
    // gone; its rowId is -1 and its colour invalid.
    static const ColorTrendsetEntry emptyEntry;
    return emptyEntry;
}

} // namespace DB
} // namespace Velmar
