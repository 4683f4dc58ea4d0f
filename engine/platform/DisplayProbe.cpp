#include "DisplayProbe.h"

#include <QDeadlineTimer>

#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

namespace Velmar {
namespace Platform {
namespace DisplayProbe {

namespace {

// A socket descriptor, closed when it goes.
class Socket
{
public:
    Socket() = default;
    explicit Socket(int fd)
        : m_fd(fd)
    {
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    Socket &operator=(Socket &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    int fd() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

// Frees what getaddrinfo gave.
struct AddressList
{
    explicit AddressList(addrinfo *list)
        : first(list)
    {
    }
    ~AddressList()
    {
        if (first)
            ::freeaddrinfo(first);
    }
    AddressList(const AddressList &) = delete;
    AddressList &operator=(const AddressList &) = delete;

    addrinfo *first = nullptr;
};

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::min<qint64>(deadline.remainingTime(), 60000));
}

// False when the deadline passes before the socket is ready.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd entry {fd, events, 0};
    for (;;) {
        const int result = ::poll(&entry, 1, remainingMs(deadline));
        if (result >= 0)
            return result > 0;
        if (errno != EINTR)
            return false;
    }
}

// 0 once connected, else the error; ETIMEDOUT where a blocking connect, as
// the client libraries make it, would still be waiting.
int connectWithin(Socket &socket, const sockaddr *address, socklen_t length, const QDeadlineTimer &deadline)
{
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    socket = Socket(fd);
    if (::connect(socket.fd(), address, length) == 0)
        return 0;
    // A Unix socket whose queue of connections is full.
    if (errno == EAGAIN)
        return ETIMEDOUT;
    if (errno != EINPROGRESS && errno != EINTR)
        return errno;
    if (!waitFor(socket.fd(), POLLOUT, deadline))
        return ETIMEDOUT;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return errno;
    return error;
}

// A socket file, or with abstract a name in Linux's abstract namespace.
int connectUnix(Socket &socket, const QByteArray &path, bool abstract, const QDeadlineTimer &deadline)
{
    sockaddr_un address {};
    const size_t offset = abstract ? 1 : 0;
    if (path.isEmpty() || offset + size_t(path.size()) >= sizeof address.sun_path)
        return ENAMETOOLONG;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    // An abstract name is as long as given, without a closing zero.
    const socklen_t length = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(path.size()))
                                      : socklen_t(sizeof address);
    return connectWithin(socket, reinterpret_cast<const sockaddr *>(&address), length, deadline);
}

// A name look-up given up on while the resolver still works on it: its
// request must live on until the resolver is done with it.
struct Lookup
{
    QByteArray host;
    QByteArray service;
    addrinfo hints;
    gaicb request;
};

// Each one given up on keeps a resolver thread; a name server that never
// answers must not gather them call after call.
std::mutex abandonedLookupMutex;
Lookup *abandonedLookup = nullptr;

void deleteLookup(Lookup *lookup)
{
    if (lookup->request.ar_result)
        ::freeaddrinfo(lookup->request.ar_result);
    delete lookup;
}

// getaddrinfo, giving up at the deadline on a name server that is slow to
// answer; the caller frees the list.
addrinfo *lookUp(const QByteArray &host, const QByteArray &service, const addrinfo &hints,
                 const QDeadlineTimer &deadline)
{
    addrinfo numeric = hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    addrinfo *result = nullptr;
    const int status = ::getaddrinfo(host.constData(), service.constData(), &numeric, &result);
    if (status == 0)
        return result;
    if (status != EAI_NONAME || (hints.ai_flags & AI_NUMERICHOST))
        return nullptr;

    // A name: asked in the background so that the wait can end, and not at
    // all while the last one given up on is still outstanding.
    const std::lock_guard<std::mutex> lock(abandonedLookupMutex);
    if (abandonedLookup) {
        if (::gai_error(&abandonedLookup->request) == EAI_INPROGRESS)
            return nullptr;
        deleteLookup(std::exchange(abandonedLookup, nullptr));
    }
    auto *lookup = new Lookup {host, service, hints, {}};
    lookup->request.ar_name = lookup->host.constData();
    lookup->request.ar_service = lookup->service.constData();
    lookup->request.ar_request = &lookup->hints;
    gaicb *requests[] = {&lookup->request};
    if (::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
        delete lookup;
        return nullptr;
    }
    while (::gai_error(&lookup->request) == EAI_INPROGRESS && !deadline.hasExpired()) {
        const int ms = remainingMs(deadline);
        const timespec wait {ms / 1000, long(ms % 1000) * 1000000L};
        ::gai_suspend(requests, 1, &wait);
    }
    if (::gai_error(&lookup->request) == EAI_INPROGRESS && ::gai_cancel(&lookup->request) == EAI_NOTCANCELED) {
        abandonedLookup = lookup;
        return nullptr;
    }
    if (::gai_error(&lookup->request) == 0)
        result = std::exchange(lookup->request.ar_result, nullptr);
    deleteLookup(lookup);
    return result;
}

int connectTcp(Socket &socket, QByteArray host, const QByteArray &protocol, quint16 port,
               const QDeadlineTimer &deadline)
{
    if (!protocol.isEmpty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
        return EPROTONOSUPPORT;
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    // No AI_ADDRCONFIG: on a machine without another address of their
    // family it drops loopback ones ("[::1]", localhost's), which Xlib
    // reaches.
    hints.ai_flags = AI_NUMERICSERV;
    if (host.isEmpty()) {
        host = QByteArrayLiteral("localhost");
    } else if (host.size() > 2 && host.startsWith('[') && host.endsWith(']')) {
        host = host.mid(1, host.size() - 2);
        hints.ai_flags |= AI_NUMERICHOST;
        hints.ai_family = AF_INET6;
    }
    const AddressList addresses(lookUp(host, QByteArray::number(port), hints, deadline));
    int error = EHOSTUNREACH;
    // Xlib takes the first address that connects, waiting on each in turn.
    for (const addrinfo *entry = addresses.first; entry; entry = entry->ai_next) {
        error = connectWithin(socket, entry->ai_addr, entry->ai_addrlen, deadline);
        if (error == 0 || error == ETIMEDOUT)
            break;
    }
    return error;
}

bool sendWithin(int fd, const void *data, size_t size, const QDeadlineTimer &deadline)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        // No SIGPIPE for the host when the server has gone, and no wait
        // on a connection that is not ours to make non-blocking.
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            size -= size_t(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// What arrives first, up to size bytes; 0 when the server closed the
// connection, -1 on an error or when nothing came before the deadline.
ssize_t receiveWithin(int fd, void *buffer, size_t size, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline))
            return -1;
        const ssize_t count = ::recv(fd, buffer, size, MSG_DONTWAIT);
        if (count >= 0)
            return count;
        if (errno != EINTR && errno != EAGAIN)
            return -1;
    }
}

// All size bytes; false when the server closed the connection, an error
// came or they did not all arrive before the deadline.
bool receiveAllWithin(int fd, void *buffer, size_t size, const QDeadlineTimer &deadline)
{
    char *bytes = static_cast<char *>(buffer);
    while (size > 0) {
        const ssize_t count = receiveWithin(fd, bytes, size, deadline);
        if (count > 0) {
            bytes += count;
            size -= size_t(count);
        } else {
            return false;
        }
    }
    return true;
}

// Where an X display name leads.
struct X11Address
{
    QByteArray protocol;
    QByteArray host;
    int display = 0;
};

bool isDigits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "[protocol/][host]:display[.screen]".
bool parseDisplayName(const QByteArray &name, X11Address *address)
{
    QByteArray rest = name;
    const int slash = rest.lastIndexOf('/');
    if (slash >= 0) {
        address->protocol = rest.left(slash);
        rest = rest.mid(slash + 1);
    }
    const int colon = rest.lastIndexOf(':');
    if (colon < 0)
        return false;
    address->host = rest.left(colon);
    const QByteArray tail = rest.mid(colon + 1);
    const int dot = tail.indexOf('.');
    const QByteArray display = dot < 0 ? tail : tail.left(dot);
    if (!isDigits(display) || (dot >= 0 && !isDigits(tail.mid(dot + 1))))
        return false;
    bool ok = false;
    address->display = display.toInt(&ok);
    return ok;
}

int connectX11(Socket &socket, const X11Address &address, const QDeadlineTimer &deadline)
{
    const quint16 port = quint16(6000 + address.display);
    if (address.protocol != "unix" && !address.host.isEmpty() && address.host != "unix")
        return connectTcp(socket, address.host, address.protocol, port, deadline);
    if (!address.protocol.isEmpty() && address.protocol != "unix")
        return EPROTONOSUPPORT;
    // The local server: its abstract socket, its socket file, and for a
    // plain ":N" at last TCP on localhost.
    const QByteArray file = QByteArrayLiteral("/tmp/.X11-unix/X") + QByteArray::number(address.display);
    int error = connectUnix(socket, file, true, deadline);
    if (error == 0 || (error != ENOENT && error != ECONNREFUSED))
        return error;
    error = connectUnix(socket, file, false, deadline);
    if (error != 0 && error != ETIMEDOUT && address.protocol.isEmpty() && address.host.isEmpty())
        error = connectTcp(socket, QByteArray(), QByteArray(), port, deadline);
    return error;
}

// Wayland's wire: the display is object 1; its sync request (opcode 0)
// creates the callback given as its argument, which sends done (opcode 0).
// The display's error event is its opcode 0 too.
constexpr quint32 waylandDisplayObject = 1;
constexpr quint32 waylandCallbackObject = 2;
constexpr quint32 waylandSyncRequest = 0;
constexpr quint32 waylandDoneEvent = 0;
constexpr quint32 waylandErrorEvent = 0;
constexpr quint32 waylandDeleteIdEvent = 1;
constexpr int waylandHeaderSize = 8;
// The client library's bound on one message.
constexpr quint32 waylandMaxMessageSize = 4096;

// The descriptor as the Wayland client library reads WAYLAND_SOCKET (a
// whole decimal number, strtol's way); -1 for what it would not take, or
// what does not fit.
int parseDescriptor(const QByteArray &text)
{
    const char *start = text.constData();
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (errno != 0 || end == start || *end != '\0' || value < 0 || value > INT_MAX)
        return -1;
    return int(value);
}

// The inode of the socket at the other end of the Unix socket with this
// inode, as the kernel's socket diagnostics give it: 0 when that end is
// closed, -1 when the kernel does not tell.
long long peerSocketInode(ino_t inode)
{
    const Socket diagnostics(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (diagnostics.fd() < 0 || inode > 0xffffffffu)
        return -1;
    struct
    {
        nlmsghdr header;
        unix_diag_req body;
    } request {};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.body.sdiag_family = AF_UNIX;
    request.body.udiag_states = ~0u;
    request.body.udiag_ino = quint32(inode);
    request.body.udiag_show = UDIAG_SHOW_PEER;
    request.body.udiag_cookie[0] = request.body.udiag_cookie[1] = ~0u; // any socket of that inode
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(diagnostics.fd(), &request, sizeof request, 0, reinterpret_cast<const sockaddr *>(&kernel),
                 sizeof kernel)
        != ssize_t(sizeof request))
        return -1;
    // The kernel answers within the request; nothing to wait for.
    alignas(nlmsghdr) char reply[1024];
    const ssize_t count = ::recv(diagnostics.fd(), reply, sizeof reply, MSG_DONTWAIT);
    const auto *header = reinterpret_cast<const nlmsghdr *>(reply);
    if (count < ssize_t(NLMSG_LENGTH(sizeof(unix_diag_msg))) || !NLMSG_OK(header, quint32(count))
        || header->nlmsg_type != SOCK_DIAG_BY_FAMILY)
        return -1;
    const auto *message = static_cast<const unix_diag_msg *>(NLMSG_DATA(header));
    if (message->udiag_ino != inode)
        return -1;
    int left = int(header->nlmsg_len - NLMSG_LENGTH(sizeof *message));
    for (auto *attribute = reinterpret_cast<const rtattr *>(message + 1); RTA_OK(attribute, left);
         attribute = RTA_NEXT(attribute, left)) {
        if (attribute->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(attribute) >= sizeof(quint32)) {
            quint32 peer = 0;
            std::memcpy(&peer, RTA_DATA(attribute), sizeof peer);
            return peer;
        }
    }
    return 0;
}

// Whether a descriptor of this process is the socket with this inode.
// True also when the descriptors cannot be listed.
bool socketOpenHere(dev_t device, ino_t inode)
{
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return true;
    bool found = false;
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat status {};
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(folder) && ::fstat(int(fd), &status) == 0
            && S_ISSOCK(status.st_mode) && status.st_dev == device && status.st_ino == inode) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

// A connected Unix stream socket whose peer is another process, as a
// compositor hands over.
bool isConnectedUnixStream(int fd, struct stat *status)
{
    if (::fstat(fd, status) != 0 || !S_ISSOCK(status->st_mode))
        return false;
    int value = 0;
    socklen_t size = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &value, &size) != 0 || value != SOCK_STREAM)
        return false;
    size = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &value, &size) != 0 || value != AF_UNIX)
        return false;
    sockaddr_un peer {};
    socklen_t peerSize = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
        return false;
    // A compositor's end is another process's; one of this process's own
    // (a socket pair the host made on a number once handed over) is the
    // host's.
    ucred credentials {};
    size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.pid == ::getpid())
        return false;
    // Those credentials name the process that made the pair, not the one
    // holding its ends: a pair made before a fork, with both ends held
    // here, is no compositor's either.
    const long long peerInode = peerSocketInode(status->st_ino);
    return peerInode > 0 && !socketOpenHere(status->st_dev, ino_t(peerInode));
}

// Handed-over connections whose round trip was left unfinished, by device
// and inode: their late replies would be taken for the client library's.
std::mutex unfinishedMutex;
std::vector<std::pair<dev_t, ino_t>> unfinishedConnections;

// Reads the replies to our sync and nothing more: the callback's done and
// the display's delete_id of it, in either order.
bool receiveSyncReplies(int fd, const QDeadlineTimer &deadline)
{
    bool done = false;
    bool deleted = false;
    while (!done || !deleted) {
        quint32 header[2];
        if (!receiveAllWithin(fd, header, sizeof header, deadline))
            return false;
        const quint32 size = header[1] >> 16;
        const quint32 opcode = header[1] & 0xffff;
        if (size < quint32(waylandHeaderSize) || size % 4 != 0 || size > waylandMaxMessageSize)
            return false;
        char body[waylandMaxMessageSize];
        if (!receiveAllWithin(fd, body, size - waylandHeaderSize, deadline))
            return false;
        quint32 argument = 0;
        if (size == 12)
            std::memcpy(&argument, body, sizeof argument);
        if (!done && header[0] == waylandCallbackObject && opcode == waylandDoneEvent && size == 12)
            done = true;
        else if (!deleted && header[0] == waylandDisplayObject && opcode == waylandDeleteIdEvent && size == 12
                 && argument == waylandCallbackObject)
            deleted = true;
        else
            return false; // an error, or what was not ours to read
    }
    return true;
}

} // namespace

bool x11ServerAnswers(const QByteArray &displayName, int timeoutMs, int *connection)
{
    if (connection)
        *connection = -1;
    X11Address address;
    if (!parseDisplayName(displayName, &address))
        return false;
    Socket socket;
    if (connectX11(socket, address, QDeadlineTimer(timeoutMs)) != 0)
        return false;
    // The connection set-up: byte order 'l' (least significant byte first),
    // protocol 11.0, no authorisation name or data.
    static const char setUp[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const QDeadlineTimer answerDeadline(timeoutMs);
    if (!sendWithin(socket.fd(), setUp, sizeof setUp, answerDeadline))
        return false;
    // The whole reply, before Xlib, which would wait for ever on a server
    // that stalls half-way: an 8-byte header whose last two bytes give the
    // length of the rest in 4-byte units, in the byte order we asked for.
    unsigned char header[8];
    if (!receiveAllWithin(socket.fd(), header, sizeof header, answerDeadline))
        return false;
    // Failed (0), Success (1) or Authenticate (2): an X server.
    if (header[0] > 2)
        return false;
    size_t rest = size_t(header[6] | header[7] << 8) * 4;
    char discard[4096];
    while (rest > 0) {
        const size_t part = std::min(rest, sizeof discard);
        if (!receiveAllWithin(socket.fd(), discard, part, answerDeadline))
            return false;
        rest -= part;
    }
    if (connection)
        *connection = socket.release();
    return true;
}

bool waylandCompositorAnswers(const QByteArray &socketPath, int timeoutMs)
{
    Socket socket;
    if (connectUnix(socket, socketPath, false, QDeadlineTimer(timeoutMs)) != 0)
        return false;
    // The wire is in the machine's own byte order: sender or receiver,
    // size << 16 | opcode, then the arguments.
    const quint32 sync[3] = {waylandDisplayObject, quint32(sizeof sync) << 16 | waylandSyncRequest,
                             waylandCallbackObject};
    const QDeadlineTimer answerDeadline(timeoutMs);
    if (!sendWithin(socket.fd(), sync, sizeof sync, answerDeadline))
        return false;

    QByteArray received;
    char buffer[512];
    for (;;) {
        const ssize_t count = receiveWithin(socket.fd(), buffer, sizeof buffer, answerDeadline);
        if (count <= 0)
            return false;
        received.append(buffer, int(count));
        int offset = 0;
        while (received.size() - offset >= waylandHeaderSize) {
            quint32 header[2];
            std::memcpy(header, received.constData() + offset, sizeof header);
            const quint32 size = header[1] >> 16;
            const quint32 opcode = header[1] & 0xffff;
            if (size < quint32(waylandHeaderSize) || size % 4 != 0)
                return false;
            if (quint32(received.size() - offset) < size)
                break;
            if (header[0] == waylandCallbackObject && opcode == waylandDoneEvent)
                return true;
            if (header[0] == waylandDisplayObject && opcode == waylandErrorEvent)
                return false;
            offset += int(size);
        }
        received.remove(0, offset);
    }
}

bool handedOverWaylandConnectionAnswers(const QByteArray &descriptor, int timeoutMs)
{
    const int fd = parseDescriptor(descriptor);
    struct stat status {};
    if (fd < 0 || !isConnectedUnixStream(fd, &status))
        return false;
    const std::pair<dev_t, ino_t> identity {status.st_dev, status.st_ino};
    const std::lock_guard<std::mutex> lock(unfinishedMutex);
    if (std::find(unfinishedConnections.begin(), unfinishedConnections.end(), identity)
        != unfinishedConnections.end())
        return false;

    const quint32 sync[3] = {waylandDisplayObject, quint32(sizeof sync) << 16 | waylandSyncRequest,
                             waylandCallbackObject};
    const QDeadlineTimer deadline(timeoutMs);
    if (sendWithin(fd, sync, sizeof sync, deadline) && receiveSyncReplies(fd, deadline))
        return true;
    unfinishedConnections.push_back(identity);
    return false;
}

} // namespace DisplayProbe
} // namespace Platform
} // namespace Velmar
