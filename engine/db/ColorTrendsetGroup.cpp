#include "ColorTrendsetGroup.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

ColorTrendsetGroup::ColorTrendsetGroup() = default;

ColorTrendsetGroup::ColorTrendsetGroup(const QSqlRecord &record)
    : AbstractBase(record)
{
    Record::read(record, QStringLiteral("NAME"), m_name);
    Record::readFlag(record, QStringLiteral("DEFAULT_OPEN"), defaultOpen);
    Record::read(record, QStringLiteral("ORDER"), order);
}

ColorTrendsetGroup::~ColorTrendsetGroup() = default;

bool ColorTrendsetGroup::isValid() const
{
    return id != -1;
}

const ColorTrendsetEntry &ColorTrendsetGroup::entryById(qint64 entryId) const
{
    for (const ColorTrendsetEntry &entry : entries) {
        if (entry.id == entryId)
            return entry;
    }
    static const ColorTrendsetEntry emptyEntry;
    return emptyEntry;
}

} // namespace DB
} // namespace Velmar
