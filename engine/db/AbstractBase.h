#pragma once

#include <QtGlobal>

class QSqlRecord;

namespace Velmar {
namespace DB {

namespace Record {
class Source;
}

// Base of every object read from a collection database.
class AbstractBase
{
public:
    AbstractBase() = default;
    // Reads the ID column; -1 when the record has none.
    explicit AbstractBase(const QSqlRecord &record);
    explicit AbstractBase(const Record::Source &source);
    AbstractBase(const AbstractBase &) = default;
    AbstractBase &operator=(const AbstractBase &) = default;
    virtual ~AbstractBase();

    virtual bool isValid() const = 0;
    // Sets the id to -1.
    virtual void reset();
    // Resets (virtually), then reads the ID column; always returns 0.
    virtual int fromRecord(const QSqlRecord &record);
    // The same from a result row already laid out by the store.
    virtual int fromSource(const Record::Source &source);

    qint64 id = 0;
};

} // namespace DB
} // namespace Velmar
