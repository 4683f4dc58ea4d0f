/*
 * Implements the Xlib look-ups. Each public query opens a private Connection whose error handler
 * swallows X errors, so a window that vanishes mid-query only fails that request; the destructor
 * syncs before restoring the previous handler and closing. findProcessTopLevelWindow walks the
 * root's children bottom first, also looking one level inside each, and returns the first
 * viewable, non-transient window whose _NET_WM_PID matches. openDisplay and closeDisplay hand out
 * a raw connection that keeps Xlib's own error handling.
 */
#include "PlatformX11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Velmar {
namespace Platform {
namespace X11 {

namespace {

// Windows may vanish while we look at them; Xlib's default handler would
// end the host process on the resulting BadWindow.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// An open display with our error handler for the duration of one look-up.
class Connection
{
public:
    Connection()
        : m_display(XOpenDisplay(nullptr))
    {
        if (m_display)
            m_previous = XSetErrorHandler(ignoreErrors);
    }
    ~Connection()
    {
        if (!m_display)
            return;
        // Waits for pending requests so their errors arrive while ignoreErrors is still installed,
        // not under the restored handler.
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
        XCloseDisplay(m_display);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Display *display() const { return m_display; }

private:
    Display *m_display = nullptr;
    XErrorHandler m_previous = nullptr;
};

bool hasPid(Display *display, Window window, Atom pidAtom, long long pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    // Asks for one item; a property of another type, format or length counts as no match.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success)
        return false;
    bool same = false;
    if (data && type == XA_CARDINAL && format == 32 && count == 1)
        same = static_cast<long long>(*reinterpret_cast<unsigned long *>(data)) == pid;
    if (data)
        XFree(data);
    return same;
}

bool isCandidate(Display *display, Window window, Atom pidAtom, long long pid)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    if (!hasPid(display, window, pidAtom, pid))
        return false;
    Window owner = None;
    // Nonzero means WM_TRANSIENT_FOR is set, so dialogs belonging to another window are skipped.
    return !XGetTransientForHint(display, window, &owner);
}

// The children of a window, bottom first; the caller frees them with XFree.
Window *childrenOf(Display *display, Window window, unsigned int *count)
{
    Window root = None;
    Window parent = None;
    Window *children = nullptr;
    *count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, count))
        return nullptr;
    return children;
}

} // namespace

unsigned long findProcessTopLevelWindow(long long pid)
{
    Connection connection;
    Display *display = connection.display();
    if (!display)
        return 0;
    // With only_if_exists True, an atom that no client has interned gives None: no window can
    // carry it, and nothing is created on the server.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;

    unsigned int count = 0;
    Window *topLevels = childrenOf(display, DefaultRootWindow(display), &count);
    Window found = None;
    // The found test ends the outer loop after an inner match, since the inner break leaves only
    // the inner loop.
    for (unsigned int i = 0; i < count && found == None; ++i) {
        if (isCandidate(display, topLevels[i], pidAtom, pid)) {
            found = topLevels[i];
            break;
        }
        // Under a reparenting window manager the client sits inside a frame.
        unsigned int innerCount = 0;
        Window *inner = childrenOf(display, topLevels[i], &innerCount);
        for (unsigned int j = 0; j < innerCount; ++j) {
            if (isCandidate(display, inner[j], pidAtom, pid)) {
                found = inner[j];
                break;
            }
        }
        if (inner)
            XFree(inner);
    }
    if (topLevels)
        XFree(topLevels);
    return found;
}

bool windowGeometry(unsigned long window, int *x, int *y, int *width, int *height)
{
    Connection connection;
    Display *display = connection.display();
    if (!display || window == None)
        return false;
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    Window child = None;
    // Translating the window's origin to the root writes its position straight into x and y.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

void *openDisplay(const char *name)
{
    // A null or empty name returns null instead of letting XOpenDisplay fall back to DISPLAY.
    if (!name || !*name)
        return nullptr;
    return XOpenDisplay(name);
}

void closeDisplay(void *display)
{
    if (display)
        XCloseDisplay(static_cast<Display *>(display));
}

} // namespace X11
} // namespace Platform
} // namespace Velmar
