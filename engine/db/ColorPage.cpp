/*
 * Reads one PAGE record into a ColorPage: the base reads the ID, then the page index, segment, up
 * to ten name and extra columns, the exterior flag and the mood. The rows list is left empty here.
 */
#include "ColorPage.h"

#include "RecordReading.h"

namespace Velmar {
namespace DB {

ColorPage::ColorPage() = default;

ColorPage::ColorPage(const QSqlRecord &record)
    : ColorPage(Record::Source(record, Record::Layout(record)))
{
}

ColorPage::ColorPage(const Record::Source &source)
    : AbstractBase(source)
{
    Record::read(source, Record::PAGE_INDEX, pageIndex);
    Record::read(source, Record::SEGMENT, segment);
    for (int n = 0; n < 10; ++n) {
        Record::appendText(source, Record::nameColumn(n), names);
        Record::appendText(source, Record::extraColumn(n), extras);
    }
    Record::readFlag(source, Record::EXTERIOR, exterior);
    Record::readMood(source, Record::MOOD, mood);
}

ColorPage::~ColorPage() = default;

bool ColorPage::isValid() const
{
    // A missing PAGE_INDEX or SEGMENT stays at -1, and 0 is rejected as well; both must be above
    // 0.
    return pageIndex > 0 && segment > 0;
}

QString ColorPage::name(int column) const
{
    return names.value(column);
}

} // namespace DB
} // namespace Velmar
