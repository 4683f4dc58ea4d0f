#pragma once

#include <QString>

class QSqlRecord;

namespace Velmar {
namespace DB {

// One TEXTURE_MAP row: a texture placed on a page.
class TextureMapEntry
{
public:
    explicit TextureMapEntry(const QSqlRecord &record);

    QString name() const { return m_name; }

    qint64 textureId = -1;
    qint64 pageId = -1;
    double alpha = 1.0;

private:
    QString m_name;
};

} // namespace DB
} // namespace Velmar
