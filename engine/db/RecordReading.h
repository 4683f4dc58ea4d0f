#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>

// Reading one column of a query record into a field. A column that is
// missing, invalid or not convertible leaves the field as it was, so each
// object keeps its start values for whatever a query did not select.
namespace Velmar {
namespace DB {
namespace Record {

bool read(const QSqlRecord &record, const QString &column, int &field);
bool read(const QSqlRecord &record, const QString &column, qint64 &field);
bool read(const QSqlRecord &record, const QString &column, double &field);
bool read(const QSqlRecord &record, const QString &column, QString &field);

// Read as an int; true when not 0.
bool readFlag(const QSqlRecord &record, const QString &column, bool &field);

// Read as an int and taken only when it is one of the moods 1..6.
bool readMood(const QSqlRecord &record, const QString &column, int &field);

// Appends the text of the column, or an empty text when the column is
// missing or not convertible, so that lists keep one entry per column.
void appendText(const QSqlRecord &record, const QString &column, QStringList &list);

// The column names NAME0..NAME9 and EXTRA0..EXTRA9, built once.
const QString &nameColumn(int n);
const QString &extraColumn(int n);

} // namespace Record
} // namespace DB
} // namespace Velmar
