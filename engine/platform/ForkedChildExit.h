#pragma once

// A child forked without exec from a process whose Qt runs its session-bus
// thread (the accessibility bridge starts it at the first window shown)
// has a copy of that thread's object but not the thread: Qt's D-Bus exit
// handler then waits for it for ever when the child calls exit().
namespace Velmar {
namespace Platform {
namespace ForkedChildExit {

// From now on, a child forked while that thread runs, once a picker has
// begun (or from such a child), ends when it calls exit() or returns from
// main: its exit handlers registered after the fork and its thread's
// thread_local destructors run
// as usual, then every stdio stream is flushed and the process ends with
// the status given, skipping every exit handler registered before the fork
// (Qt's among them). exec drops all of this; vfork, posix_spawn and
// system() do not run fork handlers at all. Nothing changes in the calling
// process. Safe to call more than once: registers only the first time.
void endChildrenAtExit();

// Called before a picker shows its first window: from then on each fork
// looks for that thread, which it may start. Before, a fork opens nothing.
void pickerBegins();

// Called once a window of ours has shown: from then on Qt's D-Bus library,
// where it is loaded, has started that thread, which may not carry its
// name yet when the host forks, so the children are ended as above.
void windowShown();

} // namespace ForkedChildExit
} // namespace Platform
} // namespace Velmar
