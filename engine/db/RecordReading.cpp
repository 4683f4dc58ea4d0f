/*
 * Maps the named columns of a query result onto the Column enum and reads them into typed fields.
 * A Layout turns field names into result positions once. A Source pairs a record, or the current
 * row of a query, with that layout. The read functions each convert one column and change the
 * field only when they succeed.
 */
#include "RecordReading.h"

#include <QHash>

namespace Velmar {
namespace DB {
namespace Record {

namespace {

// Indexed by Column, so the names must follow the enum's order, one per column.
const char *const columnNames[ColumnCount] = {
    "ID", "COLLECTION_ID", "PAGE_ID", "CODE",
    "NAME0", "NAME1", "NAME2", "NAME3", "NAME4", "NAME5", "NAME6", "NAME7", "NAME8", "NAME9",
    "EXTRA0", "EXTRA1", "EXTRA2", "EXTRA3", "EXTRA4", "EXTRA5", "EXTRA6", "EXTRA7", "EXTRA8", "EXTRA9",
    "SEGMENT", "ROW_INDEX", "PAGE_ORDER", "RED", "GREEN", "BLUE", "L", "A", "B", "IS_MTO", "NEUTRAL",
    "WHITE", "MOOD", "SCHEME_POS", "NSCHEME_POS", "PAGE_INDEX", "EXTERIOR", "UUID", "SYSTEMID", "VERSION",
    "NAME", "ORDER", "IMAGE", "BASE_ALPHA", "ROW_ID", "NAME_1", "NAME_2", "DEFAULT_OPEN", "TEXTURE_ID",
    "ALPHA",
};

const QHash<QString, int> &columnsByName()
{
    // Built on the first call and shared by every Layout afterwards.
    static const QHash<QString, int> columns = [] {
        QHash<QString, int> hash;
        for (int column = 0; column < ColumnCount; ++column)
            hash.insert(QString::fromLatin1(columnNames[column]), column);
        return hash;
    }();
    return columns;
}

template<typename T>
bool readValue(const Source &source, Column column, T &field)
{
    const QVariant value = source.value(column);
    if (!value.isValid() || !value.canConvert<T>())
        return false;
    field = value.value<T>();
    return true;
}

} // namespace

Layout::Layout(const QSqlRecord &record)
{
    // Every column starts at -1, marking it absent until a result field claims it.
    m_indexes.fill(-1);
    const QHash<QString, int> &columns = columnsByName();
    for (int i = 0; i < record.count(); ++i) {
        const auto it = columns.constFind(record.fieldName(i).toUpper());
        // Only the first field with a name is kept; a later field of the same name, as a join can
        // give, does not replace it.
        if (it != columns.constEnd() && m_indexes[it.value()] < 0)
            m_indexes[it.value()] = i;
    }
}

// A Source keeps a pointer to the record or query and a reference to the layout, so all of them
// must outlive it. A query's values are read from whatever row is current when value() is called.
Source::Source(const QSqlRecord &record, const Layout &layout)
    : m_record(&record)
    , m_layout(layout)
{
}

Source::Source(const QSqlQuery &query, const Layout &layout)
    : m_query(&query)
    , m_layout(layout)
{
}

QVariant Source::value(Column column) const
{
    const int index = m_layout.index(column);
    if (index < 0)
        return QVariant();
    return m_record ? m_record->value(index) : m_query->value(index);
}

bool read(const Source &source, Column column, int &field)
{
    return readValue(source, column, field);
}

bool read(const Source &source, Column column, qint64 &field)
{
    return readValue(source, column, field);
}

bool read(const Source &source, Column column, double &field)
{
    return readValue(source, column, field);
}

bool read(const Source &source, Column column, QString &field)
{
    return readValue(source, column, field);
}

bool readFlag(const Source &source, Column column, bool &field)
{
    int value = 0;
    if (!readValue(source, column, value))
        return false;
    field = value != 0;
    return true;
}

bool readMood(const Source &source, Column column, int &field)
{
    const QVariant value = source.value(column);
    if (!value.isValid() || !value.canConvert<int>())
        return false;
    bool ok = false;
    const int mood = value.toInt(&ok);
    // A value outside 1 to 6, or one that does not convert to a number, leaves the field
    // unchanged.
    if (!ok || mood < 1 || mood > 6)
        return false;
    field = mood;
    return true;
}

void appendText(const Source &source, Column column, QStringList &list)
{
    QString text;
    // A failed read leaves the text empty, and it is still appended.
    read(source, column, text);
    list.append(text);
}

} // namespace Record
} // namespace DB
} // namespace Velmar
