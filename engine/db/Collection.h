/*
 * Declares the Collection read from a COLLECTION row; copying is deleted, so it is shared only by
 * pointer, and its name can be read but not set from outside.
 */
#pragma once

#include "AbstractBase.h"

#include <QString>
#include <QUuid>

namespace Velmar {
namespace DB {

// One COLLECTION row. Handed out only as QSharedPointer<Collection>.
class Collection : public AbstractBase
{
public:
    explicit Collection(const QSqlRecord &record);
    explicit Collection(const Record::Source &source);
    Collection(const Collection &) = delete;
    Collection &operator=(const Collection &) = delete;
    ~Collection() override;

    bool isValid() const override;
    QString name() const { return m_name; }

    QString systemId;
    qint64 version = 0;
    // Null when the row's UUID is missing or unparseable.
    QUuid uuid;
    int order = 0;

private:
    QString m_name;
};

} // namespace DB
} // namespace Velmar
