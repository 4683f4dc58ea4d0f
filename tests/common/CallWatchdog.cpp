#include "CallWatchdog.h"

#include <QtTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Velmar {
namespace Testing {

CallWatchdog::CallWatchdog(const char *call, int limitMs)
{
    // The case is named now: the watchdog's thread is no test thread.
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    QByteArray suite = QTest::currentAppName();
    suite = suite.mid(suite.lastIndexOf('/') + 1);
    m_failure = QByteArray("FAIL!  : ") + suite + "::" + (function ? function : "(no case)")
        + '(' + (tag ? tag : "") + ") " + call + " did not return within " + QByteArray::number(limitMs / 1000)
        + " s\n";
    m_thread = std::thread([this, limitMs] { watch(limitMs); });
}

CallWatchdog::~CallWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_returned.notify_all();
    m_thread.join();
}

void CallWatchdog::watch(int limitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_returned.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_done; }))
        return;
    // Also on standard output, where QtTest writes: a case may have its
    // standard error in a pipe of its own just now.
    std::fputs(m_failure.constData(), stdout);
    std::fflush(stdout);
    std::fputs(m_failure.constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace Testing
} // namespace Velmar
