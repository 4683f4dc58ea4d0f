#pragma once

// The one-time start-up inside the host process, shared by both exports.
namespace HostStartup {

// Every export call starts with enterFromThisThread and, when that said
// yes, ends with leaveFromThisThread. Yes only on the library's own thread:
// the one that runs the Qt application object (the host's, or ours, made by
// the thread that first started the library); while there is none, the
// first thread that calls may try to start it. Qt's objects, the store's
// connections and the settings belong to that thread, so a call from any
// other one must not touch them; once that thread has ended, no thread
// gets yes again. Nor does any thread of a child forked from the process
// that loaded the library: what it has is a copy.
bool enterFromThisThread();
void leaveFromThisThread();

// Prepares Qt in the host process and starts the engine. True once this has
// succeeded in the process; a failure leaves everything to be tried again on
// the next call.
bool ensureInitialized();

// True when the running GUI platform shows windows to a person: offscreen
// and minimal do not, and a modal picker there would wait for ever.
bool platformShowsWindows();

// False once the display connection of Qt's application object has been
// found broken (its server ended, or dropped it) or silent. On X11 Qt ends
// the process on the first event it reads from a broken connection, and
// Xlib on the first request, so from then on nothing may drive Qt's windows
// or its event handling. (Qt's Wayland plug-in ends it from its own event
// thread as soon as the compositor hangs up: there only a silent
// compositor is left to be found.) With roundTrip the server is also asked, within a bounded
// wait; without it only what is known at once counts. Stays false for the
// rest of the process: Qt does not connect again.
bool displayWorks(bool roundTrip);

// Lets Qt deliver the events posted since the last call: the host's own
// message loop does not.
void deliverPostedEvents();

} // namespace HostStartup
