#pragma once

#include <QByteArray>

// Whether a display server is there and talks, asked on a socket of our own
// with every wait bounded. Xlib, xcb and Qt's Wayland plug-in wait without a
// limit for a server that accepts the connection and never answers, and the
// Wayland plug-in ends the process when the connection breaks, so they are
// only let near a server that has answered here.
namespace Velmar {
namespace Platform {
namespace DisplayProbe {

// How long connecting (name look-up included) may take, and then how long
// the server may take to answer, in milliseconds.
constexpr int defaultTimeoutMs = 2000;

// True when the X server that Xlib would reach for the display name sends
// its whole reply to the connection set-up (failed, success or
// authenticate), within the bound. The name
// takes Xlib's form "[protocol/][host]:display[.screen]" with the protocols
// "unix", "tcp", "inet" and "inet6"; an empty host or "unix" is the local
// socket, and a plain ":display" falls back to TCP on localhost.
// The set-up is sent without authorisation: whether ours is accepted is left
// to Xlib. With connection given, an answered connection is left open in it
// for the caller to close (else it is -1). A host name is looked up with
// one look-up at a time: while one given up on is still with the resolver,
// other names count as not answering.
bool x11ServerAnswers(const QByteArray &displayName, int timeoutMs = defaultTimeoutMs, int *connection = nullptr);

// True when the Wayland compositor on the socket at socketPath completes one
// round trip: a wl_display.sync answered by its callback's done event.
bool waylandCompositorAnswers(const QByteArray &socketPath, int timeoutMs = defaultTimeoutMs);

// The same round trip on a connection a compositor handed over (its
// descriptor as WAYLAND_SOCKET holds it), made so that the Wayland client
// library can take it over as it was: the callback is object 2, the first
// id the library gives out, which the compositor frees again with
// delete_id; exactly those two replies are read, and the descriptor's
// flags stay as they are. False at once for anything but a connected Unix
// stream socket whose peer end is open and held by another process only
// (not by this one, whoever made the pair), or when the kernel does not
// tell where that end is; and for good for a connection whose round trip
// was left unfinished: replies still on their way would reach the client
// library.
bool handedOverWaylandConnectionAnswers(const QByteArray &descriptor, int timeoutMs = defaultTimeoutMs);

} // namespace DisplayProbe
} // namespace Platform
} // namespace Velmar
