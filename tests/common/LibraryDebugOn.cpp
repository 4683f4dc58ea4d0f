#include "LibraryDebugOn.h"

#include <QLatin1String>

namespace Velmar {
namespace Testing {

namespace {

// A filter is a plain function: it finds the filter before through this.
LibraryDebugOn *innermost = nullptr;

} // namespace

LibraryDebugOn::LibraryDebugOn()
    : m_outer(innermost)
{
    innermost = this;
    // Installing runs the filter over every category made so far.
    m_previous = QLoggingCategory::installFilter(&LibraryDebugOn::filter);
}

LibraryDebugOn::~LibraryDebugOn()
{
    innermost = m_outer;
    // The filter before decides again for every category.
    QLoggingCategory::installFilter(m_previous);
}

void LibraryDebugOn::filter(QLoggingCategory *category)
{
    // Nested instances: the filter before the outermost one decides first.
    for (LibraryDebugOn *on = innermost; on; on = on->m_outer) {
        if (on->m_previous != &LibraryDebugOn::filter) {
            if (on->m_previous)
                on->m_previous(category);
            break;
        }
    }
    if (QLatin1String(category->categoryName()).startsWith(QLatin1String("chromary.")))
        category->setEnabled(QtDebugMsg, true);
}

} // namespace Testing
} // namespace Velmar
