#pragma once

#include <atomic>
#include <thread>

// Xlib's error and I/O error handlers are the whole process's. Qt's X11
// plug-in sets its own when it connects, which in a host's process would
// take the host's errors from the host's handlers.
namespace Velmar {
namespace Platform {

// Notes both handlers when made and puts them back when it goes. Xlib lets
// a handler be read only by setting another one: ours, which hands each
// error on to the handler it displaced, so that no error of a host thread
// misses the host's handler, and none meets Xlib's default one, which ends
// the process.
class XlibHandlers
{
public:
    XlibHandlers();
    ~XlibHandlers();
    XlibHandlers(const XlibHandlers &) = delete;
    XlibHandlers &operator=(const XlibHandlers &) = delete;

    // From now on until this goes, puts the noted handlers back within a
    // fraction of a millisecond after Qt's X11 plug-in has set its own,
    // rather than once Qt has started: the plug-in sets them as it opens
    // its connection, in the midst of a start-up that lasts hundreds of
    // milliseconds. A host thread that sets a handler of its own meanwhile
    // keeps it.
    void restoreAsSoonAsQtSetsItsOwn();

private:
    void watch();

    void *m_error = nullptr;
    void *m_ioError = nullptr;
    std::atomic<bool> m_stop {false};
    // Set by the watcher once it has put the noted handlers back.
    bool m_restored = false;
    std::thread m_watcher;
};

} // namespace Platform
} // namespace Velmar
