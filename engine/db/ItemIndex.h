#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

namespace Velmar {
namespace DB {

// The place of one colour, kept in the settings file for My palette.
class ItemIndex
{
public:
    // "ItemIndex({uuid},pageId,rowId)"
    QString toString() const;
    // The empty form for any text not of the form above.
    static ItemIndex fromString(const QString &text);

    bool isFilled() const { return rowId > 0; }

    QUuid collection;
    qint64 pageId = -1;
    qint64 rowId = -1;
};

} // namespace DB
} // namespace Velmar

Q_DECLARE_METATYPE(Velmar::DB::ItemIndex)
