/*
 * Builds a Texture from one TEXTURE row through the shared record reader.
 */
#include "Texture.h"

#include "RecordReading.h"
#include "util/LogCategories.h"
#include "util/ThemeLookups.h"

#include <QByteArray>
#include <QDebug>
#include <QVariant>

namespace Velmar {
namespace DB {

Texture::Texture() = default;

Texture::Texture(const QSqlRecord &record)
    : Texture(Record::Source(record, Record::Layout(record)))
{
}

Texture::Texture(const Record::Source &source)
    : AbstractBase(source)
{
    // When COLLECTION_ID cannot be read, collectionId keeps -1 and a debug line is written.
    if (!Record::read(source, Record::COLLECTION_ID, collectionId))
        qCDebug(lcDb) << "Oops.";
    Record::read(source, Record::NAME, m_name);
    Record::read(source, Record::BASE_ALPHA, baseAlpha);
    const QVariant data = source.value(Record::IMAGE);
    // The image is decoded only when IMAGE holds a value convertible to bytes; otherwise it stays
    // a null QImage.
    if (data.isValid() && data.canConvert<QByteArray>())
        image = decodedImage(data.toByteArray());
}

Texture::~Texture() = default;

bool Texture::isValid() const
{
    return id != -1;
}

} // namespace DB
} // namespace Velmar
