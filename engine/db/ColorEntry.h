#pragma once

#include "AbstractBase.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace Velmar {
namespace DB {

// One colour: a ROW row, with the collection id that the query supplies.
class ColorEntry : public AbstractBase
{
public:
    ColorEntry();
    explicit ColorEntry(const QSqlRecord &record);
    explicit ColorEntry(const Record::Source &source);
    ColorEntry(const ColorEntry &) = default;
    ColorEntry &operator=(const ColorEntry &) = default;
    ~ColorEntry() override;

    bool isValid() const override;
    // Every field back to its start value; the code is kept.
    void reset() override;
    int fromSource(const Record::Source &source) override;

    QString code() const { return m_code; }
    // Entry of names / extras, empty for a column outside the list.
    QString name(int column) const;
    QString extra(int column) const;

    qint64 collectionId = -1;
    qint64 pageId = -1;
    int rowIndex = -1;
    int pageOrder = -1;
    int segment = -1;
    int red = -1;
    int green = -1;
    int blue = -1;
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
    bool isMto = false;
    bool neutral = false;
    bool white = false;
    int mood = 0;
    int schemePos = -1;
    int nschemePos = -1;
    QStringList names;
    QStringList extras;

private:
    QString m_code;
};

} // namespace DB
} // namespace Velmar

Q_DECLARE_METATYPE(Velmar::DB::ColorEntry)
