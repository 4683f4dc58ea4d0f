#pragma once

#include "CallWatchdog.h"
#include "HostCallLimits.h"

namespace Velmar {
namespace Testing {

// One of the library's exports as a test calls it: a call that hangs fails
// the case with the export's name instead of hanging the suite.
class WatchedExport
{
public:
    using Function = int (*)(void *);

    WatchedExport() = default;
    WatchedExport(Function function, const char *name)
        : m_function(function)
        , m_name(name)
    {
    }

    explicit operator bool() const { return m_function != nullptr; }

    int operator()(void *record) const
    {
        const CallWatchdog watchdog(m_name, HostCallLimits::hungCallMs);
        return m_function(record);
    }

private:
    Function m_function = nullptr;
    const char *m_name = "";
};

} // namespace Testing
} // namespace Velmar
