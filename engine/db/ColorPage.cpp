#include "ColorPage.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

ColorPage::ColorPage() = default;

ColorPage::ColorPage(const QSqlRecord &record)
    : AbstractBase(record)
{
    Record::read(record, QStringLiteral("PAGE_INDEX"), pageIndex);
    Record::read(record, QStringLiteral("SEGMENT"), segment);
    for (int n = 0; n < 10; ++n) {
        Record::appendText(record, Record::nameColumn(n), names);
        Record::appendText(record, Record::extraColumn(n), extras);
    }
    Record::readFlag(record, QStringLiteral("EXTERIOR"), exterior);
    Record::readMood(record, QStringLiteral("MOOD"), mood);
}

ColorPage::~ColorPage() = default;

bool ColorPage::isValid() const
{
    return pageIndex > 0 && segment > 0;
}

QString ColorPage::name(int column) const
{
    return names.value(column);
}

} // namespace DB
} // namespace Velmar
