#pragma once

#include <QByteArray>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Velmar {
namespace Testing {

// Watches one call made inside the test process: when it has not returned
// within the limit, prints a failure naming the case and the call and ends
// the process. A hung call cannot be given up on from the side, and CTest's
// own limit would only say that the suite took too long.
class CallWatchdog
{
public:
    // Starts watching; the call is over when the watchdog goes.
    explicit CallWatchdog(const char *call, int limitMs);
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog &) = delete;
    CallWatchdog &operator=(const CallWatchdog &) = delete;

private:
    void watch(int limitMs);

    QByteArray m_failure;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace Testing
} // namespace Velmar
