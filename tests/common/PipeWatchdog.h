#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace Velmar {
namespace Testing {

// Frees a call that waits on the named pipe at path. After the timeout it
// opens the pipe's ends, which ends a wait in open, and keeps doing so
// until stopped; its read end stays open so that a freed writer is not
// killed by SIGPIPE. A case that checks fired() fails naming what waited,
// instead of hanging until CTest's limit.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString &path, int timeoutMs = 5000)
        : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this, timeoutMs] { run(timeoutMs); });
    }
    ~PipeWatchdog() { stop(); }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // Whether a call had to be freed.
    bool fired() const { return m_fired; }
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_stopped; }))
            return;
        m_fired = true;
        int reader = -1;
        while (!m_stopped) {
            if (reader < 0)
                reader = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopped; });
        }
        if (reader >= 0)
            ::close(reader);
    }

    QByteArray m_path;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::atomic<bool> m_fired {false};
};

} // namespace Testing
} // namespace Velmar
