#include "ForkedChildExit.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Velmar {
namespace Platform {
namespace ForkedChildExit {

namespace {

// Qt names the thread after its object, "QDBusConnection".
constexpr char sessionBusThreadName[] = "QDBusConnection\n";

// Decided before each fork, on the forking thread, read in the child on
// that same thread: another thread forking meanwhile decides for itself.
thread_local bool childMustEnd = false;

// This process is a child forked while the thread ran: it has the stale
// object without the thread, and so will a child of its own.
std::atomic<bool> threadObjectStale {false};
// Copied into children, whose exit handler list holds ours already.
std::atomic<bool> endRegistered {false};

bool readsAs(const char *path, const char *expected)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[32] = {};
    const ssize_t count = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return count > 0 && std::strcmp(text, expected) == 0;
}

bool sessionBusThreadRuns()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return false;
    bool found = false;
    while (dirent *entry = ::readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        char path[sizeof "/proc/self/task//comm" + sizeof entry->d_name];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
        if (readsAs(path, sessionBusThreadName)) {
            found = true;
            break;
        }
    }
    ::closedir(tasks);
    return found;
}

// First in the child's exit, before every handler registered before the
// fork: what the child wrote still goes out, and its status stands.
void endWithStatus(int status, void *)
{
    std::fflush(nullptr);
    ::_exit(status);
}

void beforeFork()
{
    childMustEnd = threadObjectStale.load() || sessionBusThreadRuns();
}

void inChild()
{
    if (!childMustEnd)
        return;
    threadObjectStale = true;
    if (!endRegistered.load())
        endRegistered = ::on_exit(endWithStatus, nullptr) == 0;
}

} // namespace

void endChildrenAtExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(beforeFork, nullptr, inChild); });
}

} // namespace ForkedChildExit
} // namespace Platform
} // namespace Velmar
