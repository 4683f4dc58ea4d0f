#include "PlatformX11.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <poll.h>

namespace Velmar {
namespace Platform {
namespace X11 {

namespace {

// xcb hands out replies and errors with malloc.
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template<typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// The reply to a request, or null when it failed. An error is taken here
// and dropped: passed no place for it, xcb would queue it as an event for
// Qt, which reports it.
template<typename Reply, typename Cookie>
Owned<Reply> replyTo(Reply *(*get)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                     xcb_connection_t *connection, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    Owned<Reply> reply(get(connection, cookie, &error));
    std::free(error);
    return reply;
}

// True when a request made with its _checked variant succeeded; waits for
// the server's answer.
bool succeeded(xcb_connection_t *connection, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t *error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

// Qt's own connection, broken or not; null off X11.
xcb_connection_t *qtConnectionAsIs()
{
    // A host may have a core application only: qGuiApp would be a wrong cast.
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *application = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return application ? application->connection() : nullptr;
}

// Qt's own connection; null off X11 or once broken.
xcb_connection_t *qtConnection()
{
    xcb_connection_t *connection = qtConnectionAsIs();
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

xcb_atom_t existingAtom(xcb_connection_t *connection, const char *name)
{
    const auto reply = replyTo(xcb_intern_atom_reply, connection,
                                        xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Up to count 32-bit values of the property when it has the type given.
std::vector<uint32_t> cardinals(xcb_connection_t *connection, xcb_get_property_cookie_t cookie, xcb_atom_t type)
{
    const auto reply = replyTo(xcb_get_property_reply, connection, cookie);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_get_property_cookie_t askProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, uint32_t count)
{
    return xcb_get_property(connection, 0, window, property, type, 0, count);
}

// The children of a window, bottom first.
std::vector<xcb_window_t> childrenOf(xcb_connection_t *connection, xcb_window_t window)
{
    const auto reply = replyTo(xcb_query_tree_reply, connection, xcb_query_tree(connection, window));
    if (!reply)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(reply.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(reply.get()));
}

// The windows among those given that qualify, in order; the requests for
// all of them go out before the first answer is awaited.
std::vector<xcb_window_t> candidates(xcb_connection_t *connection, const std::vector<xcb_window_t> &windows,
                                     xcb_atom_t pidAtom, long long pid)
{
    struct Asked
    {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t pid;
        xcb_get_property_cookie_t transientFor;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (xcb_window_t window : windows)
        asked.push_back({xcb_get_window_attributes(connection, window),
                         askProperty(connection, window, pidAtom, XCB_ATOM_CARDINAL, 1),
                         askProperty(connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1)});
    std::vector<xcb_window_t> found;
    for (size_t i = 0; i < windows.size(); ++i) {
        const auto attributes = replyTo(xcb_get_window_attributes_reply, connection, asked[i].attributes);
        const std::vector<uint32_t> pids = cardinals(connection, asked[i].pid, XCB_ATOM_CARDINAL);
        const bool transient = !cardinals(connection, asked[i].transientFor, XCB_ATOM_WINDOW).empty();
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && pids.size() == 1
            && static_cast<long long>(pids.front()) == pid && !transient)
            found.push_back(windows[i]);
    }
    return found;
}

// Under a reparenting window manager the client sits inside a frame, and
// under some (KWin) inside a wrapper inside the frame.
const int frameDepth = 2;

// The first candidate among the window's children, bottom first, or in a
// child's own children down to the frame depth; 0 for none.
xcb_window_t firstCandidate(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom, long long pid,
                            int depth)
{
    const std::vector<xcb_window_t> children = childrenOf(connection, window);
    const std::vector<xcb_window_t> direct = candidates(connection, children, pidAtom, pid);
    for (xcb_window_t child : children) {
        if (std::find(direct.begin(), direct.end(), child) != direct.end())
            return child;
        if (depth < frameDepth) {
            if (const xcb_window_t found = firstCandidate(connection, child, pidAtom, pid, depth + 1))
                return found;
        }
    }
    return 0;
}

// The window's position on its root and its size; false when it is gone.
bool rootGeometry(xcb_connection_t *connection, xcb_window_t window, Rectangle *rectangle, int *border = nullptr,
                  xcb_window_t *root = nullptr)
{
    const auto geometry = replyTo(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, window));
    if (!geometry)
        return false;
    const auto position = replyTo(xcb_translate_coordinates_reply, connection,
                                           xcb_translate_coordinates(connection, window, geometry->root, 0, 0));
    if (!position)
        return false;
    *rectangle = Rectangle {position->dst_x, position->dst_y, geometry->width, geometry->height};
    if (border)
        *border = geometry->border_width;
    if (root)
        *root = geometry->root;
    return true;
}

} // namespace

unsigned long findProcessTopLevelWindow(long long pid)
{
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        return 0;
    const xcb_atom_t pidAtom = existingAtom(connection, "_NET_WM_PID");
    if (pidAtom == XCB_ATOM_NONE)
        return 0;
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen)) {
        if (const xcb_window_t found = firstCandidate(connection, screen.data->root, pidAtom, pid, 0))
            return found;
    }
    return 0;
}

bool windowGeometry(unsigned long window, int *x, int *y, int *width, int *height)
{
    xcb_connection_t *connection = qtConnection();
    Rectangle rectangle;
    if (!connection || window == XCB_WINDOW_NONE || !rootGeometry(connection, xcb_window_t(window), &rectangle))
        return false;
    *x = rectangle.x;
    *y = rectangle.y;
    *width = rectangle.width;
    *height = rectangle.height;
    return true;
}

bool frameGeometry(unsigned long window, Rectangle *inner, Rectangle *frame)
{
    xcb_connection_t *connection = qtConnection();
    xcb_window_t root = XCB_WINDOW_NONE;
    if (!connection || window == XCB_WINDOW_NONE
        || !rootGeometry(connection, xcb_window_t(window), inner, nullptr, &root))
        return false;
    *frame = *inner;
    const xcb_atom_t extentsAtom = existingAtom(connection, "_NET_FRAME_EXTENTS");
    // Asked now, answered while the tree is walked.
    const xcb_get_property_cookie_t extentsCookie =
        extentsAtom != XCB_ATOM_NONE ? askProperty(connection, xcb_window_t(window), extentsAtom, XCB_ATOM_CARDINAL, 4)
                                     : xcb_get_property_cookie_t {0};

    // The ancestor just below the root: a reparenting manager's frame.
    xcb_window_t current = xcb_window_t(window);
    for (int depth = 0; depth < 16; ++depth) {
        const auto tree = replyTo(xcb_query_tree_reply, connection, xcb_query_tree(connection, current));
        if (!tree) {
            if (extentsAtom != XCB_ATOM_NONE)
                xcb_discard_reply(connection, extentsCookie.sequence);
            return false;
        }
        if (tree->parent == XCB_WINDOW_NONE || tree->parent == root)
            break;
        current = tree->parent;
    }
    Rectangle outer;
    int border = 0;
    if (current != window && rootGeometry(connection, current, &outer, &border))
        *frame = Rectangle {outer.x - border, outer.y - border, outer.width + 2 * border, outer.height + 2 * border};

    // left, right, top, bottom, for managers that draw beyond the frame
    // window or have none.
    const std::vector<uint32_t> extents = extentsAtom != XCB_ATOM_NONE
        ? cardinals(connection, extentsCookie, XCB_ATOM_CARDINAL)
        : std::vector<uint32_t>();
    if (extents.size() == 4) {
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
    return true;
}

bool moveWithFrame(unsigned long window, int dx, int dy)
{
    Rectangle inner;
    Rectangle frame;
    if (!frameGeometry(window, &inner, &frame))
        return false;
    xcb_connection_t *connection = qtConnection();
    // WM_NORMAL_HINTS: flags first, the window gravity last of 18 values.
    constexpr uint32_t windowGravityFlag = 1u << 9;
    constexpr uint32_t staticGravity = 10;
    const std::vector<uint32_t> hints = cardinals(
        connection, askProperty(connection, xcb_window_t(window), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18),
        XCB_ATOM_WM_SIZE_HINTS);
    const bool isStatic = hints.size() == 18 && (hints[0] & windowGravityFlag) && hints[17] == staticGravity;
    const Rectangle &reference = isStatic ? inner : frame;
    const uint32_t position[] = {uint32_t(reference.x + dx), uint32_t(reference.y + dy)};
    return succeeded(connection, xcb_configure_window_checked(connection, xcb_window_t(window),
                                                              XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position));
}

bool connectionWorks(int timeoutMs)
{
    xcb_connection_t *connection = qtConnectionAsIs();
    if (!connection)
        return true;
    if (xcb_connection_has_error(connection))
        return false;
    pollfd socket {xcb_get_file_descriptor(connection), 0, 0};
    if (::poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return false;
    if (timeoutMs <= 0)
        return true;
    // Qt's event thread may be the one that reads the answer: it is
    // awaited in xcb's queue, never on the socket.
    const unsigned int sequence = xcb_get_input_focus(connection).sequence;
    xcb_flush(connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!xcb_connection_has_error(connection)) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &reply, &error)) {
            const bool answered = reply || error;
            std::free(reply);
            std::free(error);
            return answered && !xcb_connection_has_error(connection);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            xcb_discard_reply(connection, sequence);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void *openDisplay(const char *name)
{
    if (!name || !*name)
        return nullptr;
    xcb_connection_t *connection = xcb_connect(name, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

void closeDisplay(void *display)
{
    if (display)
        xcb_disconnect(static_cast<xcb_connection_t *>(display));
}

struct InputCover
{
    xcb_window_t cover = XCB_WINDOW_NONE;
    xcb_window_t focus = XCB_WINDOW_NONE;
    uint8_t focusRevert = XCB_INPUT_FOCUS_PARENT;
};

InputCover *coverWindowInput(unsigned long window)
{
    xcb_connection_t *connection = qtConnection();
    if (!connection || window == XCB_WINDOW_NONE)
        return nullptr;
    const xcb_get_input_focus_cookie_t focusCookie = xcb_get_input_focus(connection);
    // No client selects the pointer events of the cover, and they are not
    // passed on to the window below: they go nowhere. Larger than any
    // window, so that the cover stays whole when the host resizes.
    const xcb_window_t cover = xcb_generate_id(connection);
    const uint32_t dontPropagate[] = {XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                      | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_MOTION};
    const uint16_t coverSize = 0x7FFF;
    const xcb_void_cookie_t created = xcb_create_window_checked(
        connection, 0, cover, xcb_window_t(window), 0, 0, coverSize, coverSize, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_DONT_PROPAGATE, dontPropagate);
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    const xcb_void_cookie_t raised =
        xcb_configure_window_checked(connection, cover, XCB_CONFIG_WINDOW_STACK_MODE, above);
    const xcb_void_cookie_t mapped = xcb_map_window_checked(connection, cover);
    const auto focus = replyTo(xcb_get_input_focus_reply, connection, focusCookie);
    const bool made = succeeded(connection, created);
    // Both checked, whatever the first said: an unchecked error would reach
    // Qt's event queue.
    const bool shown = succeeded(connection, raised) & succeeded(connection, mapped);
    if (!made || !shown) {
        if (made)
            succeeded(connection, xcb_destroy_window_checked(connection, cover));
        return nullptr;
    }
    return new InputCover {cover, focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE),
                           focus ? focus->revert_to : uint8_t(XCB_INPUT_FOCUS_PARENT)};
}

void uncoverWindowInput(InputCover *cover, unsigned long ownWindow)
{
    if (!cover)
        return;
    const std::unique_ptr<InputCover> owned(cover);
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        return;
    // Gone already when the host destroyed its window.
    succeeded(connection, xcb_destroy_window_checked(connection, cover->cover));
    const auto now = replyTo(xcb_get_input_focus_reply, connection, xcb_get_input_focus(connection));
    if (!now)
        return;
    bool onRoot = false;
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen))
        onRoot = onRoot || now->focus == screen.data->root;
    const bool focusLeftWithUs = now->focus == XCB_WINDOW_NONE || now->focus == XCB_INPUT_FOCUS_POINTER_ROOT
        || onRoot || (ownWindow != XCB_WINDOW_NONE && now->focus == ownWindow);
    // An unviewable or vanished window refuses the focus with an error that
    // is dropped here.
    if (focusLeftWithUs && cover->focus != XCB_WINDOW_NONE)
        succeeded(connection,
                  xcb_set_input_focus_checked(connection, cover->focusRevert, cover->focus, XCB_CURRENT_TIME));
}

} // namespace X11
} // namespace Platform
} // namespace Velmar
