#include "ColorTrendsetEntry.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

ColorTrendsetEntry::ColorTrendsetEntry() = default;

ColorTrendsetEntry::ColorTrendsetEntry(const QSqlRecord &record)
    : AbstractBase(record)
{
    Record::read(record, QStringLiteral("ROW_ID"), rowId);
    Record::read(record, QStringLiteral("NAME_1"), m_name1);
    Record::read(record, QStringLiteral("NAME_2"), m_name2);
    // The first channel set makes the colour valid, the others start at 0.
    int channel = 0;
    if (Record::read(record, QStringLiteral("RED"), channel))
        color.setRed(channel);
    if (Record::read(record, QStringLiteral("GREEN"), channel))
        color.setGreen(channel);
    if (Record::read(record, QStringLiteral("BLUE"), channel))
        color.setBlue(channel);
    Record::read(record, QStringLiteral("ORDER"), order);
}

ColorTrendsetEntry::~ColorTrendsetEntry() = default;

bool ColorTrendsetEntry::isValid() const
{
    return id != -1;
}

} // namespace DB
} // namespace Velmar
