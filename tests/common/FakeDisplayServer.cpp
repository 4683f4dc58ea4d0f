/*
 * Binds a listening socket (a file or abstract Unix socket, or TCP on loopback) and, in every
 * manner but Full, serves it on a thread that polls a wake pipe, the listener and each client. The
 * destructor writes to that pipe to end the thread, then closes the queued connections, the
 * listener and the pipe. In Full no thread runs: the listener gets a backlog of zero and is filled
 * with the server's own non-blocking connects. The X11 helpers pick display numbers from a window
 * offset by the process id and test each by binding both its abstract socket and its TCP port.
 */
#include "FakeDisplayServer.h"

#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Velmar {
namespace Testing {

namespace {

int bindUnix(const QByteArray &name, bool abstract)
{
    sockaddr_un address {};
    // An abstract name starts with a NUL byte in sun_path, left zero by the initializer; offset
    // moves the name past it.
    const size_t offset = abstract ? 1 : 0;
    // The name plus the leading NUL must stay below the size of sun_path, so a file path keeps its
    // terminating NUL: with 108 bytes, as on Linux, a file name may have 107 bytes and an abstract
    // one 106.
    if (name.isEmpty() || offset + size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + offset, name.constData(), size_t(name.size()));
    // Abstract names are not NUL-terminated, so the length counts only the bytes used; trailing
    // zeros would otherwise become part of the name.
    const socklen_t length = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(name.size()))
                                      : socklen_t(sizeof address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Display numbers for tests, far above real ones; each process starts its
// search at a place of its own, so that suites running side by side do not
// take the same one between looking and listening.
constexpr int firstTestDisplay = 420;
constexpr int testDisplayCount = 580;

int testDisplay(int attempt)
{
    // Numbers run from 420 to 999: with pid 1000, attempt 0 gives 420 + 1000 % 580 = 840, and
    // attempt 160 wraps to 420 + 1160 % 580 = 420.
    return firstTestDisplay + (int(::getpid()) + attempt) % testDisplayCount;
}

QByteArray localX11Socket(int display)
{
    return QByteArrayLiteral("/tmp/.X11-unix/X") + QByteArray::number(display);
}

quint16 x11Port(int display)
{
    // Display N listens on TCP port 6000 + N, so the test range maps to ports 6420 to 6999.
    return quint16(6000 + display);
}

bool isUnusedX11Display(int display)
{
    if (QFile::exists(QString::fromLatin1(localX11Socket(display))))
        return false;
    // A display counts as unused only when both its abstract socket and its IPv4 port can be
    // bound; the TCP bind is tried only after the local one succeeds, and both probe servers
    // release their addresses when this returns.
    FakeDisplayServer local(FakeDisplayServer::Manner::Closes);
    FakeDisplayServer tcp(FakeDisplayServer::Manner::Closes);
    return local.listenAbstract(localX11Socket(display)) && tcp.listenTcp(x11Port(display));
}

struct Client
{
    int fd = -1;
    QByteArray received;
    bool answered = false;
};

} // namespace

FakeDisplayServer::FakeDisplayServer(Manner manner, Responder responder)
    : m_manner(manner)
    , m_responder(std::move(responder))
{
}

FakeDisplayServer::~FakeDisplayServer()
{
    // Only a thread started by start() needs waking; one byte on the pipe ends its poll, and a
    // write cut short by a signal is retried so the join does not wait forever.
    if (m_thread.joinable()) {
        const char stop = 0;
        while (::write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    for (int fd : m_queued)
        ::close(fd);
    for (int fd : {m_listener, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool FakeDisplayServer::listenOnFile(const QString &path)
{
    return start(bindUnix(QFile::encodeName(path), false));
}

bool FakeDisplayServer::listenAbstract(const QByteArray &name)
{
    return start(bindUnix(name, true));
}

bool FakeDisplayServer::listenTcp(quint16 port, bool ipv6)
{
    // Both address structures are filled, and only the one matching the socket's family is bound.
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 address6 {};
    address6.sin6_family = AF_INET6;
    address6.sin6_port = htons(port);
    address6.sin6_addr = in6addr_loopback;
    const bool bound = fd >= 0
        && (ipv6 ? ::bind(fd, reinterpret_cast<const sockaddr *>(&address6), sizeof address6)
                 : ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address))
            == 0;
    if (bound)
        return start(fd);
    if (fd >= 0)
        ::close(fd);
    return false;
}

int FakeDisplayServer::listenAsX11Display(X11Socket socket)
{
    for (int attempt = 0; attempt < testDisplayCount; ++attempt) {
        const int display = testDisplay(attempt);
        if (!isUnusedX11Display(display))
            continue;
        // Another process may take the number between the probe and this bind; the attempt then
        // fails and the loop moves on.
        if (socket == X11Socket::Local ? listenAbstract(localX11Socket(display))
                                       : listenTcp(x11Port(display), socket == X11Socket::Tcp6))
            return display;
    }
    return -1;
}

int FakeDisplayServer::unusedX11Display()
{
    for (int attempt = 0; attempt < testDisplayCount; ++attempt) {
        if (isUnusedX11Display(testDisplay(attempt)))
            return testDisplay(attempt);
    }
    return -1;
}

bool FakeDisplayServer::start(int listener)
{
    // A server listens once: a second call, or the -1 of a failed bind, is refused here.
    if (listener < 0 || m_thread.joinable() || m_listener >= 0)
        return false;
    // Full uses a backlog of zero so that its queue fills after few connects. On failure the
    // listener is closed here, because the caller has handed it over.
    if (::listen(listener, m_manner == Manner::Full ? 0 : 16) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(listener);
        return false;
    }
    m_listener = listener;
    // No thread is started, so nothing ever accepts and the queue stays full.
    if (m_manner == Manner::Full)
        return fillQueue();
    m_thread = std::thread(&FakeDisplayServer::run, this);
    return true;
}

// Connects to the listener, which accepts nothing, until a connection no
// longer gets in: on a Unix socket connect then fails at once, over TCP it
// stays pending while the SYN is dropped.
bool FakeDisplayServer::fillQueue()
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    // getsockname returns the address actually bound, abstract names and ports included, for the
    // connects below.
    if (::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    // At most 64 connects; when the queue has still not filled after them, the server reports
    // failure.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // Kept before connecting, so the destructor closes it even when its connect fails.
        m_queued.push_back(fd);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0)
            continue;
        // A non-blocking connect to a Unix socket whose queue is full fails at once with EAGAIN.
        if (errno == EAGAIN)
            return true;
        if (errno != EINPROGRESS)
            return false;
        pollfd entry {fd, POLLOUT, 0};
        // A TCP connect still pending after 200 ms is taken as dropped, so the queue is full; one
        // that completes or fails within that time leads to the next attempt.
        if (::poll(&entry, 1, 200) == 0)
            return true;
    }
    return false;
}

void FakeDisplayServer::run()
{
    std::vector<Client> clients;
    for (;;) {
        // Rebuilt on each pass: entry 0 is the wake pipe, 1 the listener, and i + 2 belongs to
        // clients[i].
        std::vector<pollfd> entries {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Client &client : clients)
            entries.push_back({client.fd, POLLIN, 0});
        if (::poll(entries.data(), entries.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event on the wake pipe ends the loop, whatever else is ready.
        if (entries[0].revents)
            break;

        // Clients first: the indices of entries follow clients until then.
        std::vector<Client> remaining;
        for (size_t i = 0; i < clients.size(); ++i) {
            Client &client = clients[i];
            if (entries[i + 2].revents == 0) {
                remaining.push_back(client);
                continue;
            }
            char buffer[512];
            const ssize_t count = ::recv(client.fd, buffer, sizeof buffer, 0);
            // Zero means the peer closed and a negative count an error; either way the client is
            // closed and dropped.
            if (count <= 0) {
                ::close(client.fd);
                continue;
            }
            client.received.append(buffer, int(count));
            // The responder sees everything received so far, so a request split over several reads
            // is answered once it is complete; Stalls answers once only.
            const bool responds = (m_manner == Manner::Responds || m_manner == Manner::Stalls) && !client.answered;
            const QByteArray answer = responds ? m_responder(client.received) : QByteArray();
            if (answer.isEmpty()) {
                remaining.push_back(client);
                continue;
            }
            ::send(client.fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            // Stalls keeps the connection open after its single answer; later data is read and
            // kept but never answered. Responds closes right after sending.
            if (m_manner == Manner::Stalls) {
                client.answered = true;
                remaining.push_back(client);
                continue;
            }
            ::close(client.fd);
        }
        // New connections are accepted only after this swap, so the indices used above still
        // matched clients.
        clients.swap(remaining);

        if (entries[1].revents) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // Atomic because acceptedCount reads it from the test's thread.
                ++m_accepted;
                // Closes drops each connection at once; Silent keeps it, and since responds stays
                // false for Silent it is never answered.
                if (m_manner == Manner::Closes)
                    ::close(fd);
                else
                    clients.push_back({fd, QByteArray(), false});
            }
        }
    }
    // On stop the clients still open are closed here.
    for (const Client &client : clients)
        ::close(client.fd);
}

} // namespace Testing
} // namespace Velmar
