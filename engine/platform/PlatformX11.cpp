#include "PlatformX11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>

namespace Velmar {
namespace Platform {
namespace X11 {

namespace {

// Windows may vanish while we look at them; Xlib's default handler would
// end the host process on the resulting BadWindow. Only our own requests are
// answered while it is in place, so the errors seen are ours.
bool errorSeen = false;

int ignoreErrors(Display *, XErrorEvent *)
{
    errorSeen = true;
    return 0;
}

// Our error handler for the requests made while it lives: they are answered
// before the previous handler is back.
class ErrorScope
{
public:
    explicit ErrorScope(Display *display)
        : m_display(display)
    {
        errorSeen = false;
        if (m_display)
            m_previous = XSetErrorHandler(ignoreErrors);
    }
    ~ErrorScope()
    {
        if (!m_display)
            return;
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorScope(const ErrorScope &) = delete;
    ErrorScope &operator=(const ErrorScope &) = delete;

    // True when a request made so far in this scope failed.
    bool failed() const
    {
        if (m_display)
            XSync(m_display, False);
        return errorSeen;
    }

private:
    Display *m_display = nullptr;
    XErrorHandler m_previous = nullptr;
};

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};

// An open display with our error handler for the duration of one look-up.
class Connection
{
public:
    Connection()
        : m_display(XOpenDisplay(nullptr))
        , m_errors(m_display.get())
    {
    }

    Display *display() const { return m_display.get(); }

private:
    // Declared first, closed last: the error scope syncs before.
    std::unique_ptr<Display, DisplayCloser> m_display;
    ErrorScope m_errors;
};

bool hasPid(Display *display, Window window, Atom pidAtom, long long pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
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

// Under a reparenting window manager the client sits inside a frame, and
// under some (KWin) inside a wrapper inside the frame.
const int frameDepth = 2;

// The first candidate among the window's children, bottom first, or in a
// child's own children down to the frame depth.
Window findCandidate(Display *display, Window window, Atom pidAtom, long long pid, int depth)
{
    unsigned int count = 0;
    Window *children = childrenOf(display, window, &count);
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        if (isCandidate(display, children[i], pidAtom, pid))
            found = children[i];
        else if (depth < frameDepth)
            found = findCandidate(display, children[i], pidAtom, pid, depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

unsigned long findProcessTopLevelWindow(long long pid)
{
    Connection connection;
    Display *display = connection.display();
    if (!display)
        return 0;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;

    return findCandidate(display, DefaultRootWindow(display), pidAtom, pid, 0);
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
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool frameGeometry(unsigned long window, Rectangle *inner, Rectangle *frame)
{
    Connection connection;
    Display *display = connection.display();
    if (!display || window == None)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    Window child = None;
    int x = 0;
    int y = 0;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return false;
    *inner = Rectangle {x, y, attributes.width, attributes.height};
    *frame = *inner;

    // The ancestor just below the root: a reparenting manager's frame.
    Window current = window;
    for (int depth = 0; depth < 16; ++depth) {
        Window rootReturn = None;
        Window parent = None;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == None || parent == root)
            break;
        current = parent;
    }
    if (current != window) {
        XWindowAttributes outer {};
        int outerX = 0;
        int outerY = 0;
        if (XGetWindowAttributes(display, current, &outer)
            && XTranslateCoordinates(display, current, root, 0, 0, &outerX, &outerY, &child)) {
            const int border = outer.border_width;
            *frame = Rectangle {outerX - border, outerY - border, outer.width + 2 * border, outer.height + 2 * border};
        }
    }

    // left, right, top, bottom, for managers that draw beyond the frame
    // window or have none.
    const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (extentsAtom != None
        && XGetWindowProperty(display, window, extentsAtom, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                              &data)
            == Success
        && data && type == XA_CARDINAL && format == 32 && count == 4) {
        const unsigned long *extents = reinterpret_cast<unsigned long *>(data);
        const int left = inner->x - static_cast<int>(extents[0] & 0xffff);
        const int top = inner->y - static_cast<int>(extents[2] & 0xffff);
        const int right = inner->x + inner->width + static_cast<int>(extents[1] & 0xffff);
        const int bottom = inner->y + inner->height + static_cast<int>(extents[3] & 0xffff);
        const int frameRight = std::max(frame->x + frame->width, right);
        const int frameBottom = std::max(frame->y + frame->height, bottom);
        frame->x = std::min(frame->x, left);
        frame->y = std::min(frame->y, top);
        frame->width = frameRight - frame->x;
        frame->height = frameBottom - frame->y;
    }
    if (data)
        XFree(data);
    return true;
}

bool moveWithFrame(unsigned long window, int dx, int dy)
{
    Rectangle inner;
    Rectangle frame;
    if (!frameGeometry(window, &inner, &frame))
        return false;
    Connection connection;
    Display *display = connection.display();
    if (!display)
        return false;
    XSizeHints hints {};
    long supplied = 0;
    const bool staticGravity = XGetWMNormalHints(display, window, &hints, &supplied) && (hints.flags & PWinGravity)
        && hints.win_gravity == StaticGravity;
    const Rectangle &reference = staticGravity ? inner : frame;
    XMoveWindow(display, window, reference.x + dx, reference.y + dy);
    XFlush(display);
    return true;
}

void *openDisplay(const char *name)
{
    if (!name || !*name)
        return nullptr;
    return XOpenDisplay(name);
}

void closeDisplay(void *display)
{
    if (display)
        XCloseDisplay(static_cast<Display *>(display));
}

struct InputCover
{
    Display *display = nullptr;
    Window cover = None;
    Window focus = None;
    int focusRevert = RevertToParent;
};

InputCover *coverWindowInput(unsigned long window)
{
    if (window == None)
        return nullptr;
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return nullptr;
    Window cover = None;
    Window focus = None;
    int focusRevert = RevertToParent;
    {
        ErrorScope errors(display.get());
        XGetInputFocus(display.get(), &focus, &focusRevert);
        // No client selects the pointer events of the cover, and they are
        // not passed on to the window below: they go nowhere. Larger than
        // any window, so that the cover stays whole when the host resizes.
        XSetWindowAttributes attributes {};
        attributes.do_not_propagate_mask =
            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask;
        const unsigned int coverSize = 0x7FFF;
        cover = XCreateWindow(display.get(), window, 0, 0, coverSize, coverSize, 0, 0, InputOnly,
                              CopyFromParent, CWDontPropagate, &attributes);
        XMapRaised(display.get(), cover);
        if (errors.failed())
            return nullptr;
    }
    return new InputCover {display.release(), cover, focus, focusRevert};
}

void uncoverWindowInput(InputCover *cover, unsigned long ownWindow)
{
    if (!cover)
        return;
    Display *display = cover->display;
    {
        ErrorScope errors(display);
        // Gone already when the host destroyed its window.
        XDestroyWindow(display, cover->cover);
        Window now = None;
        int revert = RevertToNone;
        XGetInputFocus(display, &now, &revert);
        const bool focusLeftWithUs = now == None || now == PointerRoot || now == DefaultRootWindow(display)
            || (ownWindow != None && now == ownWindow);
        // An unviewable or vanished window refuses the focus with an error
        // that the scope swallows.
        if (focusLeftWithUs && cover->focus != None)
            XSetInputFocus(display, cover->focus, cover->focusRevert, CurrentTime);
    }
    // Whatever is left of the cover goes with the connection.
    XCloseDisplay(display);
    delete cover;
}

} // namespace X11
} // namespace Platform
} // namespace Velmar
