#include "RecordReading.h"

#include <QVariant>

namespace Velmar {
namespace DB {
namespace Record {

namespace {

template<typename T>
bool readValue(const QSqlRecord &record, const QString &column, T &field)
{
    const int index = record.indexOf(column);
    if (index < 0)
        return false;
    const QVariant value = record.value(index);
    if (!value.isValid() || !value.canConvert<T>())
        return false;
    field = value.value<T>();
    return true;
}

QStringList numberedColumns(const QString &prefix)
{
    QStringList columns;
    for (int n = 0; n < 10; ++n)
        columns << prefix + QString::number(n);
    return columns;
}

} // namespace

bool read(const QSqlRecord &record, const QString &column, int &field)
{
    return readValue(record, column, field);
}

bool read(const QSqlRecord &record, const QString &column, qint64 &field)
{
    return readValue(record, column, field);
}

bool read(const QSqlRecord &record, const QString &column, double &field)
{
    return readValue(record, column, field);
}

bool read(const QSqlRecord &record, const QString &column, QString &field)
{
    return readValue(record, column, field);
}

bool readFlag(const QSqlRecord &record, const QString &column, bool &field)
{
    int value = 0;
    if (!readValue(record, column, value))
        return false;
    field = value != 0;
    return true;
}

bool readMood(const QSqlRecord &record, const QString &column, int &field)
{
    const int index = record.indexOf(column);
    if (index < 0)
        return false;
    const QVariant value = record.value(index);
    if (!value.isValid() || !value.canConvert<int>())
        return false;
    bool ok = false;
    const int mood = value.toInt(&ok);
    if (!ok || mood < 1 || mood > 6)
        return false;
    field = mood;
    return true;
}

void appendText(const QSqlRecord &record, const QString &column, QStringList &list)
{
    QString text;
    read(record, column, text);
    list.append(text);
}

const QString &nameColumn(int n)
{
    static const QStringList columns = numberedColumns(QStringLiteral("NAME"));
    return columns.at(n);
}

const QString &extraColumn(int n)
{
    static const QStringList columns = numberedColumns(QStringLiteral("EXTRA"));
    return columns.at(n);
}

} // namespace Record
} // namespace DB
} // namespace Velmar
