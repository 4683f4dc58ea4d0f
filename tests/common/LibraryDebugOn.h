#pragma once

#include <QLoggingCategory>

namespace Velmar {
namespace Testing {

// Turns the debug lines of the library's logging categories ("chromary.*")
// on while alive, as QT_LOGGING_RULES="chromary.*.debug=true" would; the
// filter before comes back on destruction. By default they are off, so a
// case that expects or counts the library's debug lines needs one.
// Instances nest; each must go before the one made before it.
class LibraryDebugOn
{
public:
    LibraryDebugOn();
    ~LibraryDebugOn();
    LibraryDebugOn(const LibraryDebugOn &) = delete;
    LibraryDebugOn &operator=(const LibraryDebugOn &) = delete;

private:
    static void filter(QLoggingCategory *category);

    QLoggingCategory::CategoryFilter m_previous = nullptr;
    LibraryDebugOn *m_outer = nullptr;
};

} // namespace Testing
} // namespace Velmar
