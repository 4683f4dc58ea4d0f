#pragma once

#include <QSize>

class QWindow;

namespace Velmar {

// Size limits told to a Wayland compositor on a window's xdg_toplevel, apart
// from the limits of Qt's own window: Qt's plug-in bounds every size the
// compositor configures by those, and a compositor that enlarges a window
// whatever its limits say (weston) ends a client that answers with another
// size. Qt sends its own limits again whenever they change: call this after
// each change, before the window's next frame. The sizes are the window's
// own; the frame Qt draws around it is added.
// Returns false (and sends nothing) when the window is no xdg toplevel of
// Qt's Wayland plug-in, or not yet shown.
bool sendWaylandSizeLimits(QWindow *window, QSize minimum, QSize maximum);

} // namespace Velmar
