#include "AbstractBase.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

AbstractBase::AbstractBase(const QSqlRecord &record)
{
    // Still only the base here, so the base's own reset and reading run.
    AbstractBase::fromRecord(record);
}

AbstractBase::~AbstractBase() = default;

void AbstractBase::reset()
{
    id = -1;
}

int AbstractBase::fromRecord(const QSqlRecord &record)
{
    reset();
    static const QString idColumn = QStringLiteral("ID");
    Record::read(record, idColumn, id);
    return 0;
}

} // namespace DB
} // namespace Velmar
