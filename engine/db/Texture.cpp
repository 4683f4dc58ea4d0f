#include "Texture.h"

#include "RecordReading.h"

#include <QByteArray>
#include <QDebug>
#include <QVariant>

namespace Velmar {
namespace DB {

Texture::Texture() = default;

Texture::Texture(const QSqlRecord &record)
    : AbstractBase(record)
{
    if (!Record::read(record, QStringLiteral("COLLECTION_ID"), collectionId))
        qDebug() << "Oops.";
    Record::read(record, QStringLiteral("NAME"), m_name);
    Record::read(record, QStringLiteral("BASE_ALPHA"), baseAlpha);
    const int imageIndex = record.indexOf(QStringLiteral("IMAGE"));
    if (imageIndex >= 0) {
        const QVariant data = record.value(imageIndex);
        if (data.isValid() && data.canConvert<QByteArray>())
            image = QImage::fromData(data.toByteArray());
    }
}

Texture::~Texture() = default;

bool Texture::isValid() const
{
    return id != -1;
}

} // namespace DB
} // namespace Velmar
