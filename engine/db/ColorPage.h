#pragma once

#include "AbstractBase.h"
#include "ColorEntry.h"

#include <QStringList>
#include <QVector>

namespace Velmar {
namespace DB {

// One PAGE row (a card) and, once the store has filled them, its colours.
class ColorPage : public AbstractBase
{
public:
    ColorPage();
    explicit ColorPage(const QSqlRecord &record);
    explicit ColorPage(const Record::Source &source);
    ColorPage(const ColorPage &) = default;
    ColorPage &operator=(const ColorPage &) = default;
    ~ColorPage() override;

    // A page needs a place in its collection and a wheel segment.
    bool isValid() const override;
    // Entry of names, empty for a column outside the list.
    QString name(int column) const;

    int pageIndex = -1;
    int segment = -1;
    bool exterior = false;
    int mood = 0;
    QStringList names;
    QStringList extras;
    QVector<ColorEntry> rows; // ascending row index
};

} // namespace DB
} // namespace Velmar

Q_DECLARE_METATYPE(Velmar::DB::ColorPage)
