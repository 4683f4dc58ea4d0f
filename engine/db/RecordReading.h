#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// Reading the columns of a query result into object fields, by column name.
// A column that is missing, invalid or not convertible leaves the field as
// it was, so each object keeps its start values for whatever a query did
// not select. Names are matched ignoring case; the first column of a name
// counts.
namespace Velmar {
namespace DB {
namespace Record {

// Every column that an object of the store reads.
enum Column {
    ID, COLLECTION_ID, PAGE_ID, CODE,
    NAME0, NAME1, NAME2, NAME3, NAME4, NAME5, NAME6, NAME7, NAME8, NAME9,
    EXTRA0, EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, EXTRA7, EXTRA8, EXTRA9,
    SEGMENT, ROW_INDEX, PAGE_ORDER, RED, GREEN, BLUE, L, A, B, IS_MTO, NEUTRAL, WHITE, MOOD,
    SCHEME_POS, NSCHEME_POS, PAGE_INDEX, EXTERIOR, UUID, SYSTEMID, VERSION, NAME, ORDER,
    IMAGE, BASE_ALPHA, ROW_ID, NAME_1, NAME_2, DEFAULT_OPEN, TEXTURE_ID, ALPHA,
    ColumnCount
};

// Where each column lies in a result (-1 when absent). Worked out once per
// query, so that reading many rows does not search names again.
class Layout
{
public:
    explicit Layout(const QSqlRecord &record);
    int index(Column column) const { return m_indexes[column]; }

private:
    std::array<int, ColumnCount> m_indexes;
};

// The values of one result row: a record, or the current row of a query.
class Source
{
public:
    Source(const QSqlRecord &record, const Layout &layout);
    Source(const QSqlQuery &query, const Layout &layout);

    // Invalid when the column is absent.
    QVariant value(Column column) const;

private:
    const QSqlRecord *m_record = nullptr;
    const QSqlQuery *m_query = nullptr;
    const Layout &m_layout;
};

bool read(const Source &source, Column column, int &field);
bool read(const Source &source, Column column, qint64 &field);
bool read(const Source &source, Column column, double &field);
bool read(const Source &source, Column column, QString &field);

// Read as an int; true when not 0.
bool readFlag(const Source &source, Column column, bool &field);

// Read as an int and taken only when it is one of the moods 1..6.
bool readMood(const Source &source, Column column, int &field);

// Appends the text of the column, or an empty text when the column is
// missing or not convertible, so that lists keep one entry per column.
void appendText(const Source &source, Column column, QStringList &list);

inline Column nameColumn(int n) { return static_cast<Column>(NAME0 + n); }
inline Column extraColumn(int n) { return static_cast<Column>(EXTRA0 + n); }

} // namespace Record
} // namespace DB
} // namespace Velmar
