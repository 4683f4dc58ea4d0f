/*
 * Fills one texture map entry from a single query record, reading each of its columns through a
 * layout and source built from that record.
 */
#include "TextureMapEntry.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

TextureMapEntry::TextureMapEntry(const QSqlRecord &record)
{
    const Record::Layout layout(record);
    const Record::Source source(record, layout);
    Record::read(source, Record::TEXTURE_ID, textureId);
    Record::read(source, Record::PAGE_ID, pageId);
    Record::read(source, Record::ALPHA, alpha);
    Record::read(source, Record::NAME, m_name);
}

} // namespace DB
} // namespace Velmar
