#pragma once

#include "AbstractBase.h"

#include <QColor>
#include <QString>

namespace Velmar {
namespace DB {

// One chip of a colour-trend group: a TRENDSET_ENTRY row.
class ColorTrendsetEntry : public AbstractBase
{
public:
    ColorTrendsetEntry();
    explicit ColorTrendsetEntry(const QSqlRecord &record);
    explicit ColorTrendsetEntry(const Record::Source &source);
    ColorTrendsetEntry(const ColorTrendsetEntry &) = default;
    ColorTrendsetEntry &operator=(const ColorTrendsetEntry &) = default;
    ~ColorTrendsetEntry() override;

    bool isValid() const override;
    QString name1() const { return m_name1; }
    QString name2() const { return m_name2; }

    qint64 rowId = -1; // the ROW this chip stands for
    QColor color;      // invalid until a channel is read
    int order = 0;

private:
    QString m_name1;
    QString m_name2;
};

} // namespace DB
} // namespace Velmar
