#pragma once

#include "AbstractBase.h"

#include <QImage>
#include <QString>

namespace Velmar {
namespace DB {

// One TEXTURE row; collection id 0 means shared by every collection of the file.
class Texture : public AbstractBase
{
public:
    Texture();
    explicit Texture(const QSqlRecord &record);
    explicit Texture(const Record::Source &source);
    Texture(const Texture &) = default;
    Texture &operator=(const Texture &) = default;
    ~Texture() override;

    bool isValid() const override;
    QString name() const { return m_name; }

    // -1 until read, so that a record without the column is never taken as shared.
    qint64 collectionId = -1;
    double baseAlpha = 1.0;
    QImage image;

private:
    QString m_name;
};

} // namespace DB
} // namespace Velmar
