#include "Collection.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

Collection::Collection(const QSqlRecord &record)
    : AbstractBase(record)
{
    QString uuidText;
    if (Record::read(record, QStringLiteral("UUID"), uuidText)) {
        const QUuid parsed(uuidText);
        if (!parsed.isNull())
            uuid = parsed;
    }
    Record::read(record, QStringLiteral("SYSTEMID"), systemId);
    Record::read(record, QStringLiteral("VERSION"), version);
    Record::read(record, QStringLiteral("NAME"), m_name);
    Record::read(record, QStringLiteral("ORDER"), order);
}

Collection::~Collection() = default;

bool Collection::isValid() const
{
    return true;
}

} // namespace DB
} // namespace Velmar
