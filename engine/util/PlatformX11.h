#pragma once

// Xlib look-ups of the host's windows, kept apart because Xlib's macros
// clash with Qt's names. Each call opens its own display connection.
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

// A connection to the named display (an Xlib Display), or null when no X
// server lets us in; closed with closeDisplay.
void *openDisplay(const char *name);
void closeDisplay(void *display);

} // namespace X11
} // namespace Platform
} // namespace Velmar
