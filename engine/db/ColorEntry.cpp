#include "ColorEntry.h"

#include "RecordReading.h"

#include <QDebug>

namespace Velmar {
namespace DB {

ColorEntry::ColorEntry()
{
    ColorEntry::reset();
}

ColorEntry::ColorEntry(const QSqlRecord &record)
    : ColorEntry()
{
    ColorEntry::fromRecord(record);
}

ColorEntry::~ColorEntry() = default;

bool ColorEntry::isValid() const
{
    return true;
}

void ColorEntry::reset()
{
    AbstractBase::reset();
    collectionId = -1;
    pageId = -1;
    rowIndex = -1;
    pageOrder = -1;
    segment = -1;
    red = green = blue = -1;
    L = a = b = 0.0;
    isMto = false;
    neutral = false;
    white = false;
    mood = 0;
    schemePos = -1;
    nschemePos = -1;
    names.clear();
    extras.clear();
}

int ColorEntry::fromRecord(const QSqlRecord &record)
{
    reset();
    AbstractBase::fromRecord(record);
    if (!Record::read(record, QStringLiteral("COLLECTION_ID"), collectionId))
        qDebug() << "Oops.";
    Record::read(record, QStringLiteral("PAGE_ID"), pageId);
    Record::read(record, QStringLiteral("CODE"), m_code);
    for (int n = 0; n < 10; ++n) {
        Record::appendText(record, Record::nameColumn(n), names);
        Record::appendText(record, Record::extraColumn(n), extras);
    }
    Record::read(record, QStringLiteral("SEGMENT"), segment);
    Record::read(record, QStringLiteral("ROW_INDEX"), rowIndex);
    Record::read(record, QStringLiteral("PAGE_ORDER"), pageOrder);
    Record::read(record, QStringLiteral("RED"), red);
    Record::read(record, QStringLiteral("GREEN"), green);
    Record::read(record, QStringLiteral("BLUE"), blue);
    Record::read(record, QStringLiteral("L"), L);
    Record::read(record, QStringLiteral("A"), a);
    Record::read(record, QStringLiteral("B"), b);
    Record::readFlag(record, QStringLiteral("IS_MTO"), isMto);
    Record::readFlag(record, QStringLiteral("NEUTRAL"), neutral);
    Record::readFlag(record, QStringLiteral("WHITE"), white);
    Record::readMood(record, QStringLiteral("MOOD"), mood);
    Record::read(record, QStringLiteral("SCHEME_POS"), schemePos);
    Record::read(record, QStringLiteral("NSCHEME_POS"), nschemePos);
    return 0;
}

QString ColorEntry::name(int column) const
{
    return names.value(column);
}

QString ColorEntry::extra(int column) const
{
    return extras.value(column);
}

} // namespace DB
} // namespace Velmar
