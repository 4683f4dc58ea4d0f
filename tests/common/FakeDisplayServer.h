#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace Velmar {
namespace Testing {

// A listening socket standing in for a display server (an X server, a
// Wayland compositor): it accepts every connection on a thread of its own
// and then stays silent, closes the connection, or answers what the client
// sent; or it accepts none and its queue of connections is full. Stops,
// closing every connection, when it goes.
class FakeDisplayServer
{
public:
    // The bytes to send back for all that one connection has sent so far;
    // empty while more is needed. Called on the server's thread.
    using Responder = std::function<QByteArray(const QByteArray &received)>;

    enum class Manner {
        Silent,
        Closes,
        Responds, // then closes the connection
        Stalls, // responds, then stays silent with the connection open
        Full, // accepts nothing: a client's connect stays pending or is refused at once
    };
    enum class X11Socket { Local, Tcp, Tcp6 };

    explicit FakeDisplayServer(Manner manner, Responder responder = Responder());
    ~FakeDisplayServer();
    FakeDisplayServer(const FakeDisplayServer &) = delete;
    FakeDisplayServer &operator=(const FakeDisplayServer &) = delete;

    // Each starts the server; false when the address is taken or cannot be
    // bound. Call one of them once.
    bool listenOnFile(const QString &path);
    bool listenAbstract(const QByteArray &name);
    bool listenTcp(quint16 port, bool ipv6 = false); // on 127.0.0.1 or ::1 only

    // Listens as an X display whose number nothing on this machine uses
    // (no local socket, abstract or file, and no TCP port): on the
    // display's abstract local socket or on its TCP port on 127.0.0.1 or
    // ::1.
    // The display number, or -1 when none is found.
    int listenAsX11Display(X11Socket socket);

    // A display number nothing on this machine listens on; -1 when none is
    // found.
    static int unusedX11Display();

    // Connections accepted so far.
    int acceptedCount() const { return m_accepted; }

private:
    bool start(int listener);
    bool fillQueue();
    void run();

    Manner m_manner;
    Responder m_responder;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<int> m_accepted {0};
    std::vector<int> m_queued; // our own connections that fill a full queue
};

} // namespace Testing
} // namespace Velmar
