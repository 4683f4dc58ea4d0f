/*
 * Reads one TRENDSET_ENTRY record: the base reads the ID, then the row it stands for, two names, a
 * colour built channel by channel, and the order.
 */
#include "ColorTrendsetEntry.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

ColorTrendsetEntry::ColorTrendsetEntry() = default;

ColorTrendsetEntry::ColorTrendsetEntry(const QSqlRecord &record)
    : ColorTrendsetEntry(Record::Source(record, Record::Layout(record)))
{
}

ColorTrendsetEntry::ColorTrendsetEntry(const Record::Source &source)
    : AbstractBase(source)
{
    Record::read(source, Record::ROW_ID, rowId);
    Record::read(source, Record::NAME_1, m_name1);
    Record::read(source, Record::NAME_2, m_name2);
    // The first channel set makes the colour valid, the others start at 0.
    int channel = 0;
    // Each channel is set only when its read succeeds. Example: a record with only GREEN 120 gives
    // the colour 0, 120, 0; with none of the three channels, color stays invalid.
    if (Record::read(source, Record::RED, channel))
        color.setRed(channel);
    if (Record::read(source, Record::GREEN, channel))
        color.setGreen(channel);
    if (Record::read(source, Record::BLUE, channel))
        color.setBlue(channel);
    Record::read(source, Record::ORDER, order);
}

ColorTrendsetEntry::~ColorTrendsetEntry() = default;

bool ColorTrendsetEntry::isValid() const
{
    // The base resets id to -1 before reading, so an entry is valid only when its record had an
    // ID.
    return id != -1;
}

} // namespace DB
} // namespace Velmar
