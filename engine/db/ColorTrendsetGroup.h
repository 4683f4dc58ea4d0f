#pragma once

#include "AbstractBase.h"
#include "ColorTrendsetEntry.h"

#include <QList>
#include <QString>

namespace Velmar {
namespace DB {

// One colour-trend group (a TRENDSET_GROUP row) with its chips.
class ColorTrendsetGroup : public AbstractBase
{
public:
    ColorTrendsetGroup();
    explicit ColorTrendsetGroup(const QSqlRecord &record);
    explicit ColorTrendsetGroup(const Record::Source &source);
    ColorTrendsetGroup(const ColorTrendsetGroup &) = default;
    ColorTrendsetGroup &operator=(const ColorTrendsetGroup &) = default;
    ~ColorTrendsetGroup() override;

    bool isValid() const override;
    QString name() const { return m_name; }

    // The first chip with that id, or one shared empty chip (row id -1).
    const ColorTrendsetEntry &entryById(qint64 entryId) const;

    bool defaultOpen = false;
    int order = 0;
    QList<ColorTrendsetEntry> entries; // ascending order

private:
    QString m_name;
};

} // namespace DB
} // namespace Velmar
