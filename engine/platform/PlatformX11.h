#pragma once

// Look-ups and requests on the host's X11 windows. Everything but
// openDisplay goes through the connection Qt's X11 plug-in already has
// (none is opened here), each request with its own error reply, so that
// neither a process-wide error handler nor Qt's event queue sees an error
// of ours (a window may vanish while we look at it). All of it answers
// "none" or false when Qt is not on X11.
namespace Velmar {
namespace Platform {
namespace X11 {

// The first viewable top-level window (or client window of a window
// manager's frame), in stacking order from the bottom, whose _NET_WM_PID is
// pid and which has no WM_TRANSIENT_FOR; 0 when there is none or no display.
unsigned long findProcessTopLevelWindow(long long pid);

// The window's inner rectangle in root coordinates; false when it cannot be
// queried.
bool windowGeometry(unsigned long window, int *x, int *y, int *width, int *height);

// The window's inner rectangle and the outer rectangle of its window
// manager's frame, in root coordinates: the frame is its ancestor just
// below the root, grown to the window's _NET_FRAME_EXTENTS where the manager
// sets them; the inner rectangle itself without a manager. false when the
// window cannot be queried.
struct Rectangle
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
bool frameGeometry(unsigned long window, Rectangle *inner, Rectangle *frame);

// Asks for the window to be moved by dx, dy with its frame, in the terms of
// the window gravity it announced (the frame's corner, or the window's own
// for static gravity). false when the window cannot be queried.
bool moveWithFrame(unsigned long window, int dx, int dy);

// True when Qt's connection still works: it has not broken, the server
// has not hung up on it, and, for a timeoutMs over 0, the server answers a
// round trip within that many milliseconds. True when Qt is not on X11.
// The hang-up is seen without a byte read or written: a write to a socket
// whose server has gone would raise SIGPIPE in the host.
bool connectionWorks(int timeoutMs);

// A connection of our own to the named display (an xcb connection), or
// null when no X server lets us in; closed with closeDisplay. Only for the
// start-up check, before Qt has its own.
void *openDisplay(const char *name);
void closeDisplay(void *display);

// A cover over a host window.
struct InputCover;

// Lays an input-only child over the whole window: pointer input over the
// window then goes nowhere, as over a disabled window. Notes which window has
// the keyboard focus. nullptr when there is no display or the window is gone.
InputCover *coverWindowInput(unsigned long window);

// Removes the cover. Gives the keyboard focus back to the window that had
// it when the focus has not gone on to another client's window meanwhile:
// it is on none, the root or ownWindow (the window that has just closed). A
// window that vanished meanwhile is no error.
void uncoverWindowInput(InputCover *cover, unsigned long ownWindow);

} // namespace X11
} // namespace Platform
} // namespace Velmar
