#include "WaylandToplevel.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMargins>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <cstdint>
#include <cstring>
#include <dlfcn.h>

namespace Velmar {

namespace {

// The requests' numbers in xdg_toplevel (xdg-shell, since version 1).
const uint32_t setMaxSizeRequest = 7;
const uint32_t setMinSizeRequest = 8;

struct WaylandClient
{
    using Marshal = void (*)(void *proxy, uint32_t opcode, ...);
    using ProxyClass = const char *(*)(void *proxy);
    Marshal marshal = nullptr;
    ProxyClass proxyClass = nullptr;
};

// The client library Qt's plug-in has loaded already: never loaded by us,
// and the handle is kept for as long as the process lives, as Qt keeps it.
const WaylandClient &waylandClient()
{
    static const WaylandClient client = [] {
        WaylandClient found;
        void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return found;
        auto marshal = reinterpret_cast<WaylandClient::Marshal>(dlsym(library, "wl_proxy_marshal"));
        auto proxyClass = reinterpret_cast<WaylandClient::ProxyClass>(dlsym(library, "wl_proxy_get_class"));
        if (marshal && proxyClass) {
            found.marshal = marshal;
            found.proxyClass = proxyClass;
        }
        return found;
    }();
    return client;
}

int32_t limit(int value, int frame)
{
    // 0 is "no limit" in the protocol; Qt's open maximum is far beyond any
    // output.
    return value <= 0 || value >= QWIDGETSIZE_MAX ? 0 : int32_t(value + frame);
}

} // namespace

bool sendWaylandSizeLimits(QWindow *window, QSize minimum, QSize maximum)
{
    if (!window || !window->handle() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return false;
    void *toplevel = native->nativeResourceForWindow(QByteArrayLiteral("xdg_toplevel"), window);
    if (!toplevel)
        return false;
    const WaylandClient &client = waylandClient();
    if (!client.marshal)
        return false;
    // Whatever the plug-in hands out, only an xdg_toplevel takes these.
    const char *name = client.proxyClass(toplevel);
    if (!name || std::strcmp(name, "xdg_toplevel") != 0)
        return false;
    // The compositor reads the limits in window-geometry units, which take
    // in the frame Qt draws where the compositor draws none (mutter,
    // weston): limits of the content alone make it configure a smaller
    // window at every frame.
    const QMargins frame = window->frameMargins();
    const QSize grow(frame.left() + frame.right(), frame.top() + frame.bottom());
    client.marshal(toplevel, setMinSizeRequest, limit(minimum.width(), grow.width()), limit(minimum.height(), grow.height()));
    client.marshal(toplevel, setMaxSizeRequest, limit(maximum.width(), grow.width()), limit(maximum.height(), grow.height()));
    return true;
}

} // namespace Velmar
