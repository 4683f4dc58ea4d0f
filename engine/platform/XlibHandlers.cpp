#include "XlibHandlers.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstring>

#include <dlfcn.h>

namespace Velmar {
namespace Platform {

namespace {

// Where ours hand the errors on. Set once the displaced handler is known,
// a moment after ours is in place: an error in that moment waits for it.
// Never cleared, as Xlib may still call ours for an error it took a moment
// before ours was replaced.
std::atomic<XErrorHandler> errorsTo {nullptr};
std::atomic<XIOErrorHandler> ioErrorsTo {nullptr};

int handOnError(Display *display, XErrorEvent *event)
{
    XErrorHandler to;
    while (!(to = errorsTo.load()))
        std::this_thread::yield();
    return to(display, event);
}

int handOnIOError(Display *display)
{
    XIOErrorHandler to;
    while (!(to = ioErrorsTo.load()))
        std::this_thread::yield();
    return to(display);
}

// Qt's handlers live in its X11 plug-in's library.
bool isQts(void *function)
{
    Dl_info info {};
    return function && dladdr(function, &info) != 0 && info.dli_fname
        && std::strstr(info.dli_fname, "XcbQpa") != nullptr;
}

} // namespace

XlibHandlers::XlibHandlers()
{
    const XErrorHandler error = XSetErrorHandler(handOnError);
    errorsTo = error;
    XSetErrorHandler(error);
    const XIOErrorHandler ioError = XSetIOErrorHandler(handOnIOError);
    ioErrorsTo = ioError;
    XSetIOErrorHandler(ioError);
    m_error = reinterpret_cast<void *>(error);
    m_ioError = reinterpret_cast<void *>(ioError);
}

XlibHandlers::~XlibHandlers()
{
    if (m_watcher.joinable()) {
        m_stop = true;
        m_watcher.join();
    }
    // A handler a host thread has set since is left in place.
    if (m_restored)
        return;
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_error));
    XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(m_ioError));
}

void XlibHandlers::restoreAsSoonAsQtSetsItsOwn()
{
    if (!m_watcher.joinable())
        m_watcher = std::thread([this] { watch(); });
}

// Ours stand in meanwhile, handing on to the noted ones; whatever else is
// set in between is seen at the next turn. There is no other way to see it.
void XlibHandlers::watch()
{
    bool qtErrorSeen = false;
    bool qtIOErrorSeen = false;
    while (!m_stop && !(qtErrorSeen && qtIOErrorSeen)) {
        const XErrorHandler error = XSetErrorHandler(handOnError);
        if (error != handOnError) {
            if (isQts(reinterpret_cast<void *>(error))) {
                qtErrorSeen = true;
            } else {
                m_error = reinterpret_cast<void *>(error);
                errorsTo = error;
            }
        }
        const XIOErrorHandler ioError = XSetIOErrorHandler(handOnIOError);
        if (ioError != handOnIOError) {
            if (isQts(reinterpret_cast<void *>(ioError))) {
                qtIOErrorSeen = true;
            } else {
                m_ioError = reinterpret_cast<void *>(ioError);
                ioErrorsTo = ioError;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_error));
    XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(m_ioError));
    m_restored = qtErrorSeen && qtIOErrorSeen;
}

} // namespace Platform
} // namespace Velmar
