#include "ForkedChildExit.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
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

// The fork handlers may run in a signal handler (a crash reporter's fork):
// what they call must be safe there, so no allocation, no stdio, no
// thread-local storage of a loaded library (made on first use).

// The thread was seen running in this process, or this process is a child
// forked while it ran, which has its object without the thread. Once set
// it stays: the thread runs to the end of the process.
std::atomic<bool> sessionBusStarted {false};
// Copied into children, whose exit handler list holds ours already.
std::atomic<bool> endRegistered {false};
// Only a picker of ours starts that thread: before one, a fork looks for
// nothing (a host forks often, and has hundreds of threads to look at).
std::atomic<bool> pickerBegun {false};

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

// "/proc/self/task/<id>/comm" for a thread id of at most 20 digits.
bool isSessionBusThread(const char *id)
{
    static constexpr char prefix[] = "/proc/self/task/";
    static constexpr char suffix[] = "/comm";
    char path[sizeof prefix + 20 + sizeof suffix] = {};
    const size_t length = std::strlen(id);
    if (length == 0 || length > 20)
        return false;
    std::memcpy(path, prefix, sizeof prefix - 1);
    std::memcpy(path + sizeof prefix - 1, id, length);
    std::memcpy(path + sizeof prefix - 1 + length, suffix, sizeof suffix);
    return readsAs(path, sessionBusThreadName);
}

bool sessionBusThreadRuns()
{
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0)
        return false;
    bool found = false;
    alignas(8) char entries[4096];
    long count = 0;
    while (!found && (count = ::syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0) {
        for (long offset = 0; offset < count && !found;) {
            // struct linux_dirent64: inode, offset, record length, type, name.
            unsigned short size = 0;
            std::memcpy(&size, entries + offset + 16, sizeof size);
            const char *name = entries + offset + 19;
            found = name[0] >= '0' && name[0] <= '9' && isSessionBusThread(name);
            offset += size;
        }
    }
    ::close(tasks);
    return found;
}

// First in the child's exit, before every handler registered before the
// fork: what the child wrote still goes out, and its status stands.
void endWithStatus(int status, void *)
{
    std::fflush(nullptr);
    ::_exit(status);
}

// Every thread that forks finds the same answer: the thread runs or not.
void beforeFork()
{
    if (!sessionBusStarted.load() && pickerBegun.load() && sessionBusThreadRuns())
        sessionBusStarted = true;
}

void inChild()
{
    if (sessionBusStarted.load() && !endRegistered.load())
        endRegistered = ::on_exit(endWithStatus, nullptr) == 0;
}

} // namespace

void pickerBegins()
{
    pickerBegun = true;
}

void windowShown()
{
    if (sessionBusStarted.load())
        return;
    if (void *dbus = ::dlopen("libQt6DBus.so.6", RTLD_NOW | RTLD_NOLOAD)) {
        sessionBusStarted = true;
        ::dlclose(dbus);
    }
}

void endChildrenAtExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(beforeFork, nullptr, inChild); });
}

} // namespace ForkedChildExit
} // namespace Platform
} // namespace Velmar
