/*
 * Reads one COLLECTION record into a Collection: the base reads the ID, then each remaining column
 * goes into its field through Record::read.
 */
#include "Collection.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

Collection::Collection(const QSqlRecord &record)
    : Collection(Record::Source(record, Record::Layout(record)))
{
}

Collection::Collection(const Record::Source &source)
    : AbstractBase(source)
{
    QString uuidText;
    // A missing UUID column, or text that does not parse, leaves uuid null as constructed.
    if (Record::read(source, Record::UUID, uuidText)) {
        const QUuid parsed(uuidText);
        if (!parsed.isNull())
            uuid = parsed;
    }
    Record::read(source, Record::SYSTEMID, systemId);
    Record::read(source, Record::VERSION, version);
    Record::read(source, Record::NAME, m_name);
    Record::read(source, Record::ORDER, order);
}

Collection::~Collection() = default;

bool Collection::isValid() const
{
    // Every row counts as valid, so getCollection hands out whatever row its query found.
    return true;
}

} // namespace DB
} // namespace Velmar
