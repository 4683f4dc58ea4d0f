/*
 * Reads one ROW record into a ColorEntry. Each constructor first resets every field, so a column
 * the record lacks keeps its start value. fromSource resets again, reads the ID through the base,
 * then reads the other columns, including up to ten name and ten extra columns.
 */
#include "ColorEntry.h"

#include "RecordReading.h"
#include "util/LogCategories.h"

#include <QDebug>

namespace Velmar {
namespace DB {

ColorEntry::ColorEntry()
{
    // Called by its qualified name so that this class's reset runs, not a later override.
    ColorEntry::reset();
}

ColorEntry::ColorEntry(const QSqlRecord &record)
    : ColorEntry()
{
    ColorEntry::fromRecord(record);
}

ColorEntry::ColorEntry(const Record::Source &source)
    : ColorEntry()
{
    ColorEntry::fromSource(source);
}

ColorEntry::~ColorEntry() = default;

bool ColorEntry::isValid() const
{
    // Every entry counts as valid, whatever columns it lacked.
    return true;
}

void ColorEntry::reset()
{
    AbstractBase::reset();
    collectionId = -1;
    pageId = -1;
    rowIndex = -1;
    pageOrder = -1;
    segment = -1;
    red = green = blue = -1;
    L = a = b = 0.0;
    isMto = false;
    neutral = false;
    white = false;
    mood = 0;
    schemePos = -1;
    nschemePos = -1;
    names.clear();
    extras.clear();
}

int ColorEntry::fromSource(const Record::Source &source)
{
    using namespace Record;
    reset();
    // The base's fromSource calls reset virtually, so this entry is reset a second time before the
    // ID is read.
    AbstractBase::fromSource(source);
    // When the read fails, collectionId keeps -1 from reset; only a debug line is logged and the
    // entry is still returned.
    if (!read(source, COLLECTION_ID, collectionId))
        qCDebug(lcDb) << "Oops.";
    read(source, PAGE_ID, pageId);
    // reset leaves m_code alone, so a reused entry whose record lacks CODE keeps its earlier code.
    read(source, CODE, m_code);
    names.reserve(10);
    extras.reserve(10);
    // Ten name and ten extra columns, matching the 0 to 9 range that spokenColorName accepts.
    for (int n = 0; n < 10; ++n) {
        appendText(source, nameColumn(n), names);
        appendText(source, extraColumn(n), extras);
    }
    read(source, SEGMENT, segment);
    read(source, ROW_INDEX, rowIndex);
    read(source, PAGE_ORDER, pageOrder);
    read(source, RED, red);
    read(source, GREEN, green);
    read(source, BLUE, blue);
    read(source, Record::L, this->L);
    read(source, Record::A, a);
    read(source, Record::B, b);
    readFlag(source, IS_MTO, isMto);
    readFlag(source, NEUTRAL, neutral);
    readFlag(source, WHITE, white);
    readMood(source, MOOD, mood);
    read(source, SCHEME_POS, schemePos);
    read(source, NSCHEME_POS, nschemePos);
    return 0;
}

QString ColorEntry::name(int column) const
{
    // QStringList::value gives an empty string for any index outside the list, so name(-1) or
    // name(12) returns "".
    return names.value(column);
}

QString ColorEntry::extra(int column) const
{
    return extras.value(column);
}

} // namespace DB
} // namespace Velmar
