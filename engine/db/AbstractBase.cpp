#include "AbstractBase.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

AbstractBase::AbstractBase(const QSqlRecord &record)
    : AbstractBase(Record::Source(record, Record::Layout(record)))
{
}

AbstractBase::AbstractBase(const Record::Source &source)
{
    // Still only the base here, so the base's own reset and reading run.
    AbstractBase::fromSource(source);
}

AbstractBase::~AbstractBase() = default;

void AbstractBase::reset()
{
    id = -1;
}

int AbstractBase::fromRecord(const QSqlRecord &record)
{
    const Record::Layout layout(record);
    return fromSource(Record::Source(record, layout));
}

int AbstractBase::fromSource(const Record::Source &source)
{
    reset();
    Record::read(source, Record::ID, id);
    return 0;
}

} // namespace DB
} // namespace Velmar
