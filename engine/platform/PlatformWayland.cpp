/*
 * Checks whether Qt's Wayland connection to its compositor still works, calling libwayland-client
 * through function pointers looked up in the copy Qt already loaded. client() resolves every
 * pointer once per process and yields an all-null table unless all of them are found.
 * connectionWorks first checks the display's error state and the socket for a hang-up, then, for a
 * positive timeout, has roundTrip send a sync on a private event queue and wait for its done
 * event. When Qt is not on Wayland or the library cannot be found, the answer is true.
 */
#include "PlatformWayland.h"

#include <QByteArray>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <chrono>
#include <cstdint>

#include <dlfcn.h>
#include <poll.h>

namespace Velmar {
namespace Platform {
namespace Wayland {

namespace {

// Opaque types, only passed through to the library and never dereferenced here.
struct wl_display;
struct wl_proxy;
struct wl_event_queue;
struct wl_interface;

// The client library Qt's plug-in has loaded: never loaded by us, and the
// handle is kept for as long as the process lives, as Qt keeps it.
struct Client
{
    int (*getError)(wl_display *) = nullptr;
    int (*getFd)(wl_display *) = nullptr;
    wl_event_queue *(*createQueue)(wl_display *) = nullptr;
    void (*destroyQueue)(wl_event_queue *) = nullptr;
    void *(*createWrapper)(void *) = nullptr;
    void (*destroyWrapper)(void *) = nullptr;
    void (*setQueue)(wl_proxy *, wl_event_queue *) = nullptr;
    wl_proxy *(*marshalConstructor)(wl_proxy *, uint32_t, const wl_interface *, ...) = nullptr;
    int (*addListener)(wl_proxy *, void (**)(void), void *) = nullptr;
    void (*destroyProxy)(wl_proxy *) = nullptr;
    int (*flush)(wl_display *) = nullptr;
    int (*prepareReadQueue)(wl_display *, wl_event_queue *) = nullptr;
    int (*readEvents)(wl_display *) = nullptr;
    void (*cancelRead)(wl_display *) = nullptr;
    int (*dispatchQueuePending)(wl_display *, wl_event_queue *) = nullptr;
    // A data symbol, not a function: the description marshalConstructor needs to create the
    // wl_callback proxy that answers the sync.
    const wl_interface *callbackInterface = nullptr;

    // Callers test only getError, which suffices because client() returns either every member set
    // or none.
    bool complete() const
    {
        return getError && getFd && createQueue && destroyQueue && createWrapper && destroyWrapper && setQueue
            && marshalConstructor && addListener && destroyProxy && flush && prepareReadQueue && readEvents
            && cancelRead && dispatchQueuePending && callbackInterface;
    }
};

template<typename Function>
void resolve(void *library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
}

const Client &client()
{
    // A function-local static, so the lookup runs once, thread-safely; a library mapped only later
    // is never seen.
    static const Client found = [] {
        Client symbols;
        // RTLD_NOLOAD finds the library only when it is already mapped, so nothing is loaded here
        // off Wayland.
        void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return symbols;
        resolve(library, "wl_display_get_error", &symbols.getError);
        resolve(library, "wl_display_get_fd", &symbols.getFd);
        resolve(library, "wl_display_create_queue", &symbols.createQueue);
        resolve(library, "wl_event_queue_destroy", &symbols.destroyQueue);
        resolve(library, "wl_proxy_create_wrapper", &symbols.createWrapper);
        resolve(library, "wl_proxy_wrapper_destroy", &symbols.destroyWrapper);
        resolve(library, "wl_proxy_set_queue", &symbols.setQueue);
        resolve(library, "wl_proxy_marshal_constructor", &symbols.marshalConstructor);
        resolve(library, "wl_proxy_add_listener", &symbols.addListener);
        resolve(library, "wl_proxy_destroy", &symbols.destroyProxy);
        resolve(library, "wl_display_flush", &symbols.flush);
        resolve(library, "wl_display_prepare_read_queue", &symbols.prepareReadQueue);
        resolve(library, "wl_display_read_events", &symbols.readEvents);
        resolve(library, "wl_display_cancel_read", &symbols.cancelRead);
        resolve(library, "wl_display_dispatch_queue_pending", &symbols.dispatchQueuePending);
        symbols.callbackInterface = static_cast<const wl_interface *>(dlsym(library, "wl_callback_interface"));
        // Partial tables are dropped, keeping the all-or-nothing rule complete() checks.
        return symbols.complete() ? symbols : Client();
    }();
    return found;
}

// wl_display.sync, and wl_callback's one event, done.
const uint32_t syncRequest = 0;

// data is roundTrip's local done flag; the event's uint32 argument is ignored.
void callbackDone(void *data, wl_proxy *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}

// Waits for the compositor's answer to a sync on a queue of our own: read
// only when the socket has something (Qt's event threads, which read under
// the same protocol, then wake as well), and never for longer than the
// deadline.
bool roundTrip(const Client &wl, wl_display *display, int fd, int timeoutMs)
{
    wl_event_queue *queue = wl.createQueue(display);
    // A wrapper of the display lets the sync's callback be created on our queue without moving the
    // display proxy Qt dispatches from.
    auto *wrapper = static_cast<wl_proxy *>(queue ? wl.createWrapper(display) : nullptr);
    if (!wrapper) {
        if (queue)
            wl.destroyQueue(queue);
        return false;
    }
    wl.setQueue(wrapper, queue);
    // The trailing nullptr fills the new_id argument of the constructor request.
    wl_proxy *callback = wl.marshalConstructor(wrapper, syncRequest, wl.callbackInterface, nullptr);
    wl.destroyWrapper(wrapper);
    bool done = false;
    bool broken = !callback;
    // Static so the table outlives this call while the proxy may still use it; one entry because
    // wl_callback has one event.
    static void (*const listener[])(void) = {reinterpret_cast<void (*)(void)>(&callbackDone)};
    if (callback)
        wl.addListener(callback, const_cast<void (**)(void)>(listener), &done);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done && !broken) {
        // Nonzero means events already wait on our queue: they are dispatched instead of read,
        // which may set done.
        if (wl.prepareReadQueue(display, queue) != 0) {
            broken = wl.dispatchQueuePending(display, queue) < 0;
            continue;
        }
        // Never blocks: what does not fit now goes with Qt's next flush.
        wl.flush(display);
        // For example, timeoutMs 100 with 40 ms spent leaves 60 ms for poll; zero or less cancels
        // at once.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd socket {fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&socket, 1, int(left.count())) <= 0
            || (socket.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            // A prepared read must be either read or cancelled, or other readers of the display
            // would stay blocked.
            wl.cancelRead(display);
            break;
        }
        broken = wl.readEvents(display) < 0 || wl.dispatchQueuePending(display, queue) < 0;
    }
    // Its late answer finds no listener: the proxy is gone, and the queue
    // with it.
    if (callback)
        wl.destroyProxy(callback);
    // Destroyed only after the callback proxy that was assigned to it.
    wl.destroyQueue(queue);
    return done && !broken;
}

} // namespace

bool connectionWorks(int timeoutMs)
{
    // Without a GUI application or off Wayland there is nothing to check, so the connection counts
    // as working.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *display = static_cast<wl_display *>(
        native ? native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")) : nullptr);
    const Client &wl = client();
    // A null getError means the whole client table is empty.
    if (!display || !wl.getError)
        return true;
    if (wl.getError(display) != 0)
        return false;
    const int fd = wl.getFd(display);
    // Events 0 with timeout 0: poll still reports a hang-up or error at once, and nothing is read.
    pollfd socket {fd, 0, 0};
    if (::poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return false;
    // A timeoutMs of 0 or less skips the round trip and trusts the cheap checks alone.
    return timeoutMs <= 0 || roundTrip(wl, display, fd, timeoutMs);
}

} // namespace Wayland
} // namespace Platform
} // namespace Velmar
