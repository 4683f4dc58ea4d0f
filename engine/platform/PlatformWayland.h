#pragma once

// The connection Qt's Wayland plug-in has to its compositor. Nothing here
// connects on its own, and all of it answers "works" when Qt is not on
// Wayland.
namespace Velmar {
namespace Platform {
namespace Wayland {

// True when Qt's connection still works: it has no error, the compositor
// has not hung up on it and, for a timeoutMs over 0, the compositor answers
// a round trip within that many milliseconds. The hang-up is seen without
// a byte read or written. The round trip runs on an event queue of its own,
// read under libwayland's multi-reader protocol, so Qt's event threads and
// its queues go on as before.
bool connectionWorks(int timeoutMs);

} // namespace Wayland
} // namespace Platform
} // namespace Velmar
