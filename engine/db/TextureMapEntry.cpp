#include "TextureMapEntry.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

TextureMapEntry::TextureMapEntry(const QSqlRecord &record)
{
    Record::read(record, QStringLiteral("TEXTURE_ID"), textureId);
    Record::read(record, QStringLiteral("PAGE_ID"), pageId);
    Record::read(record, QStringLiteral("ALPHA"), alpha);
    Record::read(record, QStringLiteral("NAME"), m_name);
}

} // namespace DB
} // namespace Velmar
