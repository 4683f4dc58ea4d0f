// Which GUI platforms Qt is told to start: the Wayland rules, with a plug-in
// folder of empty files and a socket of our own standing in for a
// compositor; the order beside a live virtual X server; and the X11 server
// check on the wire, with sockets of our own standing in for X servers. The
// real plug-in folder is covered by the start-up cases of the bridge suites.

#include "FakeDisplayServer.h"
#include "VirtualXServer.h"
#include "Platform.h"
#include "platform/DisplayProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

using Velmar::Testing::FakeDisplayServer;
using Velmar::Testing::VirtualXServer;

namespace {

enum class Compositor { None, Gone, Answers, Silent, Closes, ReportsError, AnswersOtherCallback };
enum class XServer {
    None,
    Silent,
    Closes,
    Full,
    Failed,
    Success,
    Authenticate,
    NotX,
    WholeReply,
    OneByteThenStalls,
    HeaderThenStalls,
    PartOfReplyThenStalls,
    PartOfReplyThenCloses,
};
enum class Transport { None, Local, Tcp, Tcp6 };
// What WAYLAND_SOCKET holds: a descriptor and what is behind it.
enum class Handed {
    NoSuchDescriptor,
    NotANumber,
    Empty,
    DevNull,
    DatagramPair,
    Unconnected,
    PeerClosed,
    PeerSilent,
    PeerAnswers,
    PeerAnswersAfterAFailedCheck,
    PeerAnswersThenSendsMore,
    PeerAnswersLate,
    PeerReportsError,
    PeerSendsDoneOnly,
    PeerDeletesAnotherId,
    TrailingLetter,
    TrailingSpace,
    OwnPairPeerAnswers,
    BothEndsHerePeerAnswers,
};

const QString unset = QStringLiteral("<unset>");
const QString absolute = QStringLiteral("<absolute>");

// A socket file left behind by a compositor that is gone: bound, then
// closed.
bool leaveStaleSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

// One Wayland message: object, size << 16 | opcode, then the arguments.
QByteArray waylandMessage(quint32 object, quint32 opcode, const QList<quint32> &arguments)
{
    QList<quint32> words {object, quint32(8 + 4 * arguments.size()) << 16 | opcode};
    words += arguments;
    return QByteArray(reinterpret_cast<const char *>(words.constData()), int(words.size() * 4));
}

// A compositor that reads the client's first request: it must be
// wl_display.sync (object 1, opcode 0) with the new callback's id.
FakeDisplayServer::Responder compositorAnswer(Compositor kind)
{
    return [kind](const QByteArray &received) {
        if (received.size() < 12)
            return QByteArray();
        quint32 request[3];
        std::memcpy(request, received.constData(), sizeof request);
        // wl_display.error: object, code, message ("bad" and its zero).
        const QByteArray error = waylandMessage(1, 0, {request[0], 1, 4, 0x00646162});
        if (request[0] != 1 || request[1] != (12u << 16 | 0))
            return error;
        const quint32 callback = request[2];
        switch (kind) {
        case Compositor::Answers:
            // done with a serial, then delete_id of the spent callback
            return waylandMessage(callback, 0, {41}) + waylandMessage(1, 1, {callback});
        case Compositor::AnswersOtherCallback:
            return waylandMessage(callback + 1, 0, {41});
        default:
            return error;
        }
    };
}

// The header of a set-up reply: the status, and the length of the rest in
// 4-byte units.
QByteArray replyHeader(char status, quint16 units)
{
    return QByteArray(1, status) + QByteArray("\0\x0b\0\0\0", 5) + char(units & 0xff) + char(units >> 8);
}

// An X server that reads the connection set-up request and answers with its
// reply, or a part of it.
FakeDisplayServer::Responder xServer(XServer kind)
{
    return [kind](const QByteArray &received) {
        if (received.size() < 12)
            return QByteArray();
        // Byte order, unused, protocol version 11.0, no authorisation.
        if (received.left(12) != QByteArray("l\0\x0b\0\0\0\0\0\0\0\0\0", 12))
            return QByteArray("\xff", 1);
        switch (kind) {
        case XServer::Failed:
            return QByteArray("\0\0\x0b\0\0\0\0\0", 8);
        case XServer::Success:
            return QByteArray("\x01\0\x0b\0\0\0\0\0", 8);
        case XServer::Authenticate:
            return QByteArray("\x02\0\0\0\0\0\0\0", 8);
        case XServer::WholeReply:
            return replyHeader(1, 300) + QByteArray(1200, 'x');
        case XServer::OneByteThenStalls:
            return QByteArray("\x01", 1);
        case XServer::HeaderThenStalls:
            return replyHeader(1, 2);
        case XServer::PartOfReplyThenStalls:
        case XServer::PartOfReplyThenCloses:
            return replyHeader(1, 300) + QByteArray(1196, 'x');
        default:
            return QByteArrayLiteral("HTTP/1.0 400 Bad Request\r\n\r\n");
        }
    };
}

FakeDisplayServer::Manner mannerOf(XServer kind)
{
    switch (kind) {
    case XServer::Silent:
        return FakeDisplayServer::Manner::Silent;
    case XServer::Closes:
        return FakeDisplayServer::Manner::Closes;
    case XServer::Full:
        return FakeDisplayServer::Manner::Full;
    case XServer::OneByteThenStalls:
    case XServer::HeaderThenStalls:
    case XServer::PartOfReplyThenStalls:
        return FakeDisplayServer::Manner::Stalls;
    default:
        return FakeDisplayServer::Manner::Responds;
    }
}

// The server listening as a display of its own on the transport, or no
// server at a display number nobody uses.
int listenAsDisplay(FakeDisplayServer &server, Transport transport)
{
    switch (transport) {
    case Transport::None:
        return FakeDisplayServer::unusedX11Display();
    case Transport::Local:
        return server.listenAsX11Display(FakeDisplayServer::X11Socket::Local);
    case Transport::Tcp:
        return server.listenAsX11Display(FakeDisplayServer::X11Socket::Tcp);
    case Transport::Tcp6:
        return server.listenAsX11Display(FakeDisplayServer::X11Socket::Tcp6);
    }
    return -1;
}

// Runs work on a thread of its own in a new network namespace whose only
// device, loopback, is up: 127.0.0.1 and ::1 are the only addresses there,
// as on a machine without a network. Elsewhere another address of a family
// can hide a fault with its loopback one. False when this process may not
// make a namespace (work then has not run).
bool runInLoopbackOnlyNetwork(const std::function<void()> &work)
{
    bool entered = false;
    std::thread thread([&] {
        // A new network namespace is the calling thread's alone.
        if (::unshare(CLONE_NEWNET) != 0)
            return;
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq request {};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0
            && (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
        if (fd >= 0)
            ::close(fd);
        if (!up)
            return;
        entered = true;
        work();
    });
    thread.join();
    return entered;
}

// One byte's message with room for two descriptors.
struct DescriptorMessage
{
    DescriptorMessage()
    {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage &) = delete;
    DescriptorMessage &operator=(const DescriptorMessage &) = delete;

    char byte = 0;
    iovec data {&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr message {};
};

// Sends up to two descriptors; safe after a fork.
bool sendDescriptors(int channel, const int *fds, int count)
{
    DescriptorMessage sent;
    sent.message.msg_controllen = CMSG_SPACE(count * sizeof(int));
    cmsghdr *header = CMSG_FIRSTHDR(&sent.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(count * sizeof(int));
    std::memcpy(CMSG_DATA(header), fds, count * sizeof(int));
    return ::sendmsg(channel, &sent.message, 0) == 1;
}

// Receives exactly count descriptors (at most two) sent as above.
bool receiveDescriptors(int channel, int *fds, int count)
{
    DescriptorMessage received;
    const cmsghdr *header = ::recvmsg(channel, &received.message, MSG_CMSG_CLOEXEC) == 1
        ? CMSG_FIRSTHDR(&received.message)
        : nullptr;
    if (!header || header->cmsg_type != SCM_RIGHTS || header->cmsg_len != CMSG_LEN(count * sizeof(int)))
        return false;
    std::memcpy(fds, CMSG_DATA(header), count * sizeof(int));
    return true;
}

// A connected pair made by another process, as a compositor hands one
// over: the peer each end reports is that process, not this one. 0 on
// success, else the error.
int socketPairOfAnotherProcess(int type, int pair[2])
{
    int channel[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return errno;
    const pid_t maker = ::fork();
    if (maker == 0) {
        // Only what is safe after a fork in a process with threads.
        int made[2];
        if (::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, made) != 0)
            ::_exit(1);
        ::_exit(sendDescriptors(channel[1], made, 2) ? 0 : 1);
    }
    ::close(channel[1]);
    int error = maker < 0 ? errno : 0;
    if (maker > 0) {
        if (!receiveDescriptors(channel[0], pair, 2))
            error = EPROTO;
        int status = 0;
        ::waitpid(maker, &status, 0);
    }
    ::close(channel[0]);
    return error;
}

// Keeps a descriptor in a process of its own until taken back, as a
// compositor keeps its end of the connection it handed over: meanwhile
// this process does not hold it.
class HeldElsewhere
{
public:
    // Hands fd over and closes it here; fd is -1 afterwards.
    explicit HeldElsewhere(int &fd)
    {
        int channel[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
            return;
        m_holder = ::fork();
        if (m_holder == 0) {
            // Only what is safe after a fork in a process with threads.
            char byte = 0;
            if (::read(channel[1], &byte, 1) != 1)
                ::_exit(0);
            ::_exit(sendDescriptors(channel[1], &fd, 1) ? 0 : 1);
        }
        ::close(channel[1]);
        if (m_holder < 0) {
            ::close(channel[0]);
            return;
        }
        m_channel = channel[0];
        ::close(std::exchange(fd, -1));
    }
    ~HeldElsewhere()
    {
        if (m_channel >= 0)
            ::close(m_channel);
        if (m_holder > 0)
            ::waitpid(m_holder, nullptr, 0);
    }
    HeldElsewhere(const HeldElsewhere &) = delete;
    HeldElsewhere &operator=(const HeldElsewhere &) = delete;

    bool isHeld() const { return m_channel >= 0; }

    // The descriptor, back here under a new number; -1 on failure.
    int takeBack()
    {
        int fd = -1;
        char byte = 0;
        if (m_channel >= 0 && ::write(m_channel, &byte, 1) == 1 && !receiveDescriptors(m_channel, &fd, 1))
            fd = -1;
        ::close(std::exchange(m_channel, -1));
        ::waitpid(std::exchange(m_holder, -1), nullptr, 0);
        return fd;
    }

private:
    pid_t m_holder = -1;
    int m_channel = -1;
};

void setVariable(const char *name, const QString &value)
{
    if (value == unset)
        qunsetenv(name);
    else
        qputenv(name, QFile::encodeName(value));
}

} // namespace

class tst_GuiPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wayland_data();
    void wayland();
    void platformOrder_data();
    void platformOrder();
    void handedOverConnection_data();
    void handedOverConnection();
    void handedOverConnectionUntouchedBehindX11();
    void x11Server_data();
    void x11Server();

private:
    std::unique_ptr<VirtualXServer> m_xServer;
};

void tst_GuiPlatform::initTestCase()
{
    // A connection handed to this suite would decide every Wayland row.
    qunsetenv("WAYLAND_SOCKET");
    m_xServer = std::make_unique<VirtualXServer>();
}

void tst_GuiPlatform::cleanupTestCase()
{
    m_xServer.reset();
}

void tst_GuiPlatform::wayland_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("socketName");
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<bool>("runtimeFolder");
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<QString>("chosen");

    const QStringList egl {QStringLiteral("libqwayland-egl.so")};
    const QStringList both {QStringLiteral("libqwayland-egl.so"), QStringLiteral("libqxcb.so")};
    const QStringList eglAndOffscreen {QStringLiteral("libqwayland-egl.so"), QStringLiteral("libqoffscreen.so")};
    const QString wayland = QStringLiteral("wayland");
    const QString socket = QStringLiteral("wl-test");
    const QString defaultSocket = QStringLiteral("wayland-0");
    const QString none;

    QTest::newRow("compositor answering") << wayland << unset << socket << socket << Compositor::Answers << true << egl
                                          << wayland;
    QTest::newRow("generic plug-in answers to the plain name")
        << wayland << unset << socket << socket << Compositor::Answers << true
        << QStringList {QStringLiteral("libqwayland-generic.so")} << wayland;
    QTest::newRow("socket of a compositor that is gone")
        << wayland << unset << socket << socket << Compositor::Gone << true << egl << none;
    QTest::newRow("no socket") << wayland << unset << socket << socket << Compositor::None << true << egl << none;
    QTest::newRow("compositor that accepts and stays silent")
        << wayland << unset << socket << socket << Compositor::Silent << true << egl << none;
    QTest::newRow("compositor that accepts and closes")
        << wayland << unset << socket << socket << Compositor::Closes << true << egl << none;
    QTest::newRow("compositor that reports an error")
        << wayland << unset << socket << socket << Compositor::ReportsError << true << egl << none;
    QTest::newRow("done for another object")
        << wayland << unset << socket << socket << Compositor::AnswersOtherCallback << true << egl << none;
    QTest::newRow("no Wayland plug-in") << wayland << unset << socket << socket << Compositor::Answers << true
                                        << QStringList {QStringLiteral("libqxcb.so")} << none;
    QTest::newRow("default socket name") << wayland << unset << unset << defaultSocket << Compositor::Answers
                                         << true << egl << wayland;
    QTest::newRow("absolute socket path") << wayland << unset << absolute << socket << Compositor::Answers << true
                                          << egl << wayland;
    QTest::newRow("empty WAYLAND_DISPLAY") << wayland << unset << QString() << socket << Compositor::Answers << true
                                           << egl << none;
    QTest::newRow("no runtime folder") << wayland << unset << socket << socket << Compositor::Answers << false
                                       << egl << none;
    QTest::newRow("variant with its plug-in") << QStringLiteral("wayland-egl") << unset << socket << socket
                                              << Compositor::Answers << true << egl << QStringLiteral("wayland-egl");
    QTest::newRow("variant without its plug-in")
        << QStringLiteral("wayland-generic") << unset << socket << socket << Compositor::Answers << true << egl
        << none;
    QTest::newRow("tried when WAYLAND_DISPLAY is set")
        << unset << unset << socket << socket << Compositor::Answers << true << both << wayland;
    QTest::newRow("tried in a Wayland session")
        << unset << wayland << unset << defaultSocket << Compositor::Answers << true << both << wayland;
    QTest::newRow("not tried without a Wayland hint")
        << unset << QStringLiteral("x11") << unset << defaultSocket << Compositor::Answers << true << both << none;
    QTest::newRow("the first usable entry alone, with its arguments")
        << QStringLiteral("Wayland:a=1;offscreen") << unset << socket << socket << Compositor::Answers << true
        << eglAndOffscreen << QStringLiteral("Wayland:a=1");
    QTest::newRow("next entry after a silent compositor")
        << QStringLiteral("wayland;offscreen") << unset << socket << socket << Compositor::Silent << true
        << eglAndOffscreen << QStringLiteral("offscreen");
    QTest::newRow("next entry after a compositor that closes")
        << QStringLiteral("wayland:a=1;offscreen:b=2") << unset << socket << socket << Compositor::Closes << true
        << eglAndOffscreen << QStringLiteral("offscreen:b=2");
    QTest::newRow("offscreen without its plug-in")
        << QStringLiteral("offscreen") << unset << unset << socket << Compositor::None << true << egl << none;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << unset << unset << socket << Compositor::None << true
                               << QStringList {QStringLiteral("libqoffscreen.so")} << QStringLiteral("offscreen");
    QTest::newRow("platform that needs a graphics device")
        << QStringLiteral("eglfs") << unset << unset << socket << Compositor::None << true
        << QStringList {QStringLiteral("libqeglfs.so")} << none;
}

void tst_GuiPlatform::wayland()
{
    QFETCH(QString, platform);
    QFETCH(QString, session);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, socketName);
    QFETCH(Compositor, compositor);
    QFETCH(bool, runtimeFolder);
    QFETCH(QStringList, plugins);
    QFETCH(QString, chosen);

    QTemporaryDir runtime;
    QTemporaryDir pluginFolder;
    QVERIFY(runtime.isValid() && pluginFolder.isValid());
    for (const QString &plugin : plugins) {
        QFile file(pluginFolder.filePath(plugin));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString socketPath = runtime.filePath(socketName);
    FakeDisplayServer server(compositor == Compositor::Silent   ? FakeDisplayServer::Manner::Silent
                             : compositor == Compositor::Closes ? FakeDisplayServer::Manner::Closes
                                                                : FakeDisplayServer::Manner::Responds,
                             compositorAnswer(compositor));
    if (compositor == Compositor::Gone)
        QVERIFY(leaveStaleSocket(socketPath));
    else if (compositor != Compositor::None)
        QVERIFY(server.listenOnFile(socketPath));

    qunsetenv("DISPLAY");
    setVariable("QT_QPA_PLATFORM", platform);
    setVariable("XDG_SESSION_TYPE", session);
    setVariable("WAYLAND_DISPLAY", waylandDisplay == absolute ? socketPath : waylandDisplay);
    setVariable("XDG_RUNTIME_DIR", runtimeFolder ? runtime.path() : unset);

    QCOMPARE(Velmar::Platform::usableGuiPlatform(pluginFolder.path()).name, chosen);
}

void tst_GuiPlatform::platformOrder_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<bool>("x11"); // a live X server on DISPLAY, else nothing there
    QTest::addColumn<QString>("chosen");

    const QString socket = QStringLiteral("wl-test");
    const auto answers = Compositor::Answers;
    const auto silent = Compositor::Silent;

    QTest::newRow("X11 before an answering compositor")
        << unset << unset << socket << answers << true << QStringLiteral("xcb");
    QTest::newRow("X11 before the compositor of a Wayland session")
        << unset << QStringLiteral("wayland") << unset << answers << true << QStringLiteral("xcb");
    QTest::newRow("Wayland only without an X server")
        << unset << unset << socket << answers << false << QStringLiteral("wayland");
    QTest::newRow("X11 alone beside a silent compositor")
        << unset << unset << socket << silent << true << QStringLiteral("xcb");
    QTest::newRow("X11 alone without a Wayland hint")
        << unset << QStringLiteral("x11") << unset << answers << true << QStringLiteral("xcb");
    QTest::newRow("the host's order") << QStringLiteral("wayland;xcb") << unset << socket << answers << true
                                      << QStringLiteral("wayland");
    QTest::newRow("the host's entries with their arguments")
        << QStringLiteral("Wayland:b=2:c=3;xcb:a=1;nosuch;offscreen") << unset << socket << answers << true
        << QStringLiteral("Wayland:b=2:c=3");
    QTest::newRow("the host's entry with its arguments after one that fails")
        << QStringLiteral("nosuch;xcb:a=1;Wayland:b=2:c=3;offscreen") << unset << socket << answers << true
        << QStringLiteral("xcb:a=1");
    QTest::newRow("the host's list without its silent entry")
        << QStringLiteral("wayland;xcb") << unset << socket << silent << true << QStringLiteral("xcb");
}

void tst_GuiPlatform::platformOrder()
{
    QFETCH(QString, platform);
    QFETCH(QString, session);
    QFETCH(QString, waylandDisplay);
    QFETCH(Compositor, compositor);
    QFETCH(bool, x11);
    QFETCH(QString, chosen);

    // GIVEN every plug-in, a compositor's socket, and a live X server or a
    // display number nothing listens on
    if (x11 && m_xServer->display().isEmpty())
        QSKIP("Xvfb did not start");
    QTemporaryDir runtime;
    QTemporaryDir pluginFolder;
    QVERIFY(runtime.isValid() && pluginFolder.isValid());
    for (const char *plugin : {"libqxcb.so", "libqwayland-egl.so", "libqoffscreen.so"}) {
        QFile file(pluginFolder.filePath(QString::fromLatin1(plugin)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FakeDisplayServer server(compositor == Compositor::Silent ? FakeDisplayServer::Manner::Silent
                                                              : FakeDisplayServer::Manner::Responds,
                             compositorAnswer(compositor));
    QVERIFY(server.listenOnFile(runtime.filePath(waylandDisplay == unset ? QStringLiteral("wayland-0")
                                                                         : waylandDisplay)));
    const int deadDisplay = FakeDisplayServer::unusedX11Display();
    QVERIFY(deadDisplay >= 0);

    setVariable("DISPLAY", x11 ? m_xServer->display() : QStringLiteral(":%1").arg(deadDisplay));
    setVariable("QT_QPA_PLATFORM", platform);
    setVariable("XDG_SESSION_TYPE", session);
    setVariable("WAYLAND_DISPLAY", waylandDisplay);
    setVariable("XDG_RUNTIME_DIR", runtime.path());

    // WHEN the platforms are checked THEN Qt is handed the first usable one,
    // in the host's order or with X11 first
    const Velmar::Platform::GuiPlatform found = Velmar::Platform::usableGuiPlatform(pluginFolder.path());
    QCOMPARE(found.name, chosen);
    // The check's X connection stays for the application object.
    QCOMPARE(found.connection != nullptr, chosen.contains(QLatin1String("xcb")));
}

void tst_GuiPlatform::handedOverConnection_data()
{
    QTest::addColumn<Handed>("handed");
    QTest::addColumn<bool>("compositorOnDisplay"); // an answering one on WAYLAND_DISPLAY
    QTest::addColumn<QString>("chosen");

    const QString wayland = QStringLiteral("wayland");
    const QString none;

    QTest::newRow("no such descriptor") << Handed::NoSuchDescriptor << true << none;
    QTest::newRow("not a number") << Handed::NotANumber << true << none;
    QTest::newRow("empty") << Handed::Empty << true << none;
    QTest::newRow("descriptor on /dev/null") << Handed::DevNull << true << none;
    QTest::newRow("datagram socket") << Handed::DatagramPair << true << none;
    QTest::newRow("socket not connected") << Handed::Unconnected << true << none;
    QTest::newRow("peer closed") << Handed::PeerClosed << true << none;
    QTest::newRow("peer never answers") << Handed::PeerSilent << true << none;
    QTest::newRow("peer answers") << Handed::PeerAnswers << false << wayland;
    QTest::newRow("peer answers, a failed check just before")
        << Handed::PeerAnswersAfterAFailedCheck << false << wayland;
    QTest::newRow("peer answers, then sends more") << Handed::PeerAnswersThenSendsMore << false << wayland;
    QTest::newRow("peer answers after the check gave up") << Handed::PeerAnswersLate << true << none;
    QTest::newRow("peer reports an error") << Handed::PeerReportsError << true << none;
    QTest::newRow("peer keeps the callback's id") << Handed::PeerSendsDoneOnly << true << none;
    QTest::newRow("peer deletes another id") << Handed::PeerDeletesAnotherId << true << none;
    // The client library reads the number with strtol and takes nothing
    // after it.
    QTest::newRow("number with a letter after it, peer answers") << Handed::TrailingLetter << false << none;
    QTest::newRow("number with a space after it, peer answers") << Handed::TrailingSpace << false << none;
    // The host's own socket on a number once handed over: not a
    // compositor's, whatever it holds. The pair made here, its other end
    // given to another process (a child of the host's) ...
    QTest::newRow("socket pair of this process, peer answers") << Handed::OwnPairPeerAnswers << false << none;
    // ... or made by another process, with both ends held here (made before
    // a fork, by the parent of a child or a daemon).
    QTest::newRow("socket pair of another process, both ends here, peer answers")
        << Handed::BothEndsHerePeerAnswers << false << none;
}

void tst_GuiPlatform::handedOverConnection()
{
    QFETCH(Handed, handed);
    QFETCH(bool, compositorOnDisplay);
    QFETCH(QString, chosen);

    // GIVEN the Wayland plug-in, maybe a compositor answering on
    // WAYLAND_DISPLAY, and a descriptor in WAYLAND_SOCKET
    QTemporaryDir runtime;
    QTemporaryDir pluginFolder;
    QVERIFY(runtime.isValid() && pluginFolder.isValid());
    QFile plugin(pluginFolder.filePath(QStringLiteral("libqwayland-egl.so")));
    QVERIFY(plugin.open(QIODevice::WriteOnly));
    FakeDisplayServer compositor(FakeDisplayServer::Manner::Responds, compositorAnswer(Compositor::Answers));
    if (compositorOnDisplay)
        QVERIFY(compositor.listenOnFile(runtime.filePath(QStringLiteral("wl-test"))));

    int pair[2] = {-1, -1}; // ours, the peer's
    const auto closePair = qScopeGuard([&] {
        for (int fd : pair) {
            if (fd >= 0)
                ::close(fd);
        }
    });
    QByteArray descriptor;
    switch (handed) {
    case Handed::NoSuchDescriptor:
        pair[0] = ::dup(0);
        QVERIFY(pair[0] >= 0);
        descriptor = QByteArray::number(pair[0]);
        ::close(std::exchange(pair[0], -1));
        break;
    case Handed::NotANumber:
        descriptor = "0x5";
        break;
    case Handed::Empty:
        break;
    case Handed::DevNull:
        pair[0] = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        break;
    case Handed::DatagramPair:
        QCOMPARE(socketPairOfAnotherProcess(SOCK_DGRAM, pair), 0);
        break;
    case Handed::Unconnected:
        pair[0] = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        break;
    case Handed::OwnPairPeerAnswers:
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        break;
    default:
        QCOMPARE(socketPairOfAnotherProcess(SOCK_STREAM, pair), 0);
    }
    if (pair[0] >= 0)
        descriptor = QByteArray::number(pair[0]);
    if (handed == Handed::TrailingLetter)
        descriptor += 'x';
    else if (handed == Handed::TrailingSpace)
        descriptor += ' ';

    // The compositor's replies to a sync with callback 2, as they come:
    // done with a serial, then delete_id of the spent callback.
    const QByteArray done = waylandMessage(2, 0, {41});
    const QByteArray deleted = waylandMessage(1, 1, {2});
    const QByteArray more = waylandMessage(1, 1, {7});
    QByteArray answer;
    switch (handed) {
    case Handed::PeerClosed:
        ::close(std::exchange(pair[1], -1));
        break;
    case Handed::PeerAnswers:
    case Handed::PeerAnswersAfterAFailedCheck:
    case Handed::TrailingLetter:
    case Handed::TrailingSpace:
    case Handed::OwnPairPeerAnswers:
    case Handed::BothEndsHerePeerAnswers:
        answer = done + deleted;
        break;
    case Handed::PeerAnswersThenSendsMore:
        answer = done + deleted + more;
        break;
    case Handed::PeerReportsError:
        answer = waylandMessage(1, 0, {1, 1, 4, 0x00646162});
        break;
    case Handed::PeerSendsDoneOnly:
        answer = done;
        break;
    case Handed::PeerDeletesAnotherId:
        answer = done + waylandMessage(1, 1, {3});
        break;
    default:
        break;
    }
    if (!answer.isEmpty())
        QCOMPARE(::write(pair[1], answer.constData(), size_t(answer.size())), ssize_t(answer.size()));
    const int flags = pair[0] >= 0 ? ::fcntl(pair[0], F_GETFL) : -1;
    // The peer's end, as a compositor's, in another process while checked.
    std::unique_ptr<HeldElsewhere> peer;
    if (pair[1] >= 0 && handed != Handed::BothEndsHerePeerAnswers) {
        peer = std::make_unique<HeldElsewhere>(pair[1]);
        QVERIFY(peer->isHeld());
    }

    qunsetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("WAYLAND_DISPLAY", "wl-test");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("WAYLAND_SOCKET", descriptor);
    const auto unsetSocket = qScopeGuard([] { qunsetenv("WAYLAND_SOCKET"); });

    // (the failed check of a moment ago, on another connection, does not
    // stand for this one)
    if (handed == Handed::PeerAnswersAfterAFailedCheck) {
        qputenv("WAYLAND_SOCKET", "not a descriptor");
        QCOMPARE(Velmar::Platform::usableGuiPlatform(pluginFolder.path()).name, QString());
        qputenv("WAYLAND_SOCKET", descriptor);
    }

    // WHEN the platforms are checked
    QElapsedTimer clock;
    clock.start();
    QString found = Velmar::Platform::usableGuiPlatform(pluginFolder.path()).name;
    if (handed == Handed::PeerAnswersLate) {
        // ... and again, with the answer to the first check come meanwhile
        // (in another plug-in folder, lest the first answer stand)
        const QByteArray late = done + deleted;
        pair[1] = peer->takeBack();
        QVERIFY(pair[1] >= 0);
        QCOMPARE(::write(pair[1], late.constData(), size_t(late.size())), ssize_t(late.size()));
        peer = std::make_unique<HeldElsewhere>(pair[1]);
        QVERIFY(peer->isHeld());
        QTemporaryDir otherFolder;
        QFile otherPlugin(otherFolder.filePath(QStringLiteral("libqwayland-egl.so")));
        QVERIFY(otherPlugin.open(QIODevice::WriteOnly));
        found = Velmar::Platform::usableGuiPlatform(otherFolder.path()).name;
    }
    const qint64 took = clock.elapsed();
    if (peer) {
        pair[1] = peer->takeBack();
        QVERIFY(pair[1] >= 0);
    }

    // THEN the handed-over connection alone decides, within the bound, and
    // it is left as the client library takes it: open, its flags kept, the
    // peer sent one sync for callback 2 at most, and nothing after our
    // replies read; one refused before the round trip is not touched
    QCOMPARE(found, chosen);
    QVERIFY2(took < 10000, qPrintable(QStringLiteral("took %1 ms").arg(took)));
    if (pair[0] < 0)
        return;
    QCOMPARE(::fcntl(pair[0], F_GETFL), flags);
    const bool untouched = handed == Handed::DatagramPair || handed == Handed::TrailingLetter
        || handed == Handed::TrailingSpace || handed == Handed::OwnPairPeerAnswers
        || handed == Handed::BothEndsHerePeerAnswers;
    if (pair[1] >= 0) {
        char sent[64];
        const ssize_t count = ::recv(pair[1], sent, sizeof sent, MSG_DONTWAIT);
        QCOMPARE(count > 0 ? QByteArray(sent, int(count)) : QByteArray(),
                 untouched ? QByteArray() : waylandMessage(1, 0, {2}));
    }
    char left[64];
    const ssize_t count = ::recv(pair[0], left, sizeof left, MSG_DONTWAIT);
    if (handed == Handed::PeerAnswersThenSendsMore)
        QCOMPARE(count > 0 ? QByteArray(left, int(count)) : QByteArray(), more);
    else if (handed == Handed::PeerAnswers || handed == Handed::PeerAnswersAfterAFailedCheck)
        QCOMPARE(count, ssize_t(-1));
    else if (untouched && !answer.isEmpty())
        QCOMPARE(count > 0 ? QByteArray(left, int(count)) : QByteArray(), answer);
}

void tst_GuiPlatform::handedOverConnectionUntouchedBehindX11()
{
    // GIVEN a live X server, a Wayland session, and in WAYLAND_SOCKET a
    // stale number the host has since given to a socket of its own (made
    // by another process, as a compositor's would be), with the host's data
    // waiting in it
    if (m_xServer->display().isEmpty())
        QSKIP("Xvfb did not start");
    QTemporaryDir pluginFolder;
    QVERIFY(pluginFolder.isValid());
    for (const char *plugin : {"libqxcb.so", "libqwayland-egl.so"}) {
        QFile file(pluginFolder.filePath(QString::fromLatin1(plugin)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    int pair[2] = {-1, -1}; // the host's, its peer's
    QCOMPARE(socketPairOfAnotherProcess(SOCK_STREAM, pair), 0);
    const auto closePair = qScopeGuard([&] {
        ::close(pair[0]);
        ::close(pair[1]);
    });
    const QByteArray hostData("the host's own 23 bytes");
    QCOMPARE(::write(pair[1], hostData.constData(), size_t(hostData.size())), ssize_t(hostData.size()));

    setVariable("DISPLAY", m_xServer->display());
    qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("WAYLAND_SOCKET", QByteArray::number(pair[0]));
    const auto unsetSocket = qScopeGuard([] { qunsetenv("WAYLAND_SOCKET"); });

    // WHEN the platforms are checked
    const QString found = Velmar::Platform::usableGuiPlatform(pluginFolder.path()).name;

    // THEN X11 alone is chosen, and the socket is as the host left it:
    // nothing written to its peer, nothing read of its data
    QCOMPARE(found, QStringLiteral("xcb"));
    char buffer[64];
    const ssize_t sent = ::recv(pair[1], buffer, sizeof buffer, MSG_DONTWAIT);
    QCOMPARE(sent > 0 ? QByteArray(buffer, int(sent)) : QByteArray(), QByteArray());
    const ssize_t waiting = ::recv(pair[0], buffer, sizeof buffer, MSG_DONTWAIT);
    QCOMPARE(waiting > 0 ? QByteArray(buffer, int(waiting)) : QByteArray(), hostData);
}

void tst_GuiPlatform::x11Server_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<XServer>("server");
    QTest::addColumn<QString>("displayName"); // %1 is the display number
    QTest::addColumn<bool>("answers");

    const QString local = QStringLiteral(":%1");
    const QString loopback = QStringLiteral("127.0.0.1:%1");

    QTest::newRow("refuses us") << Transport::Local << XServer::Failed << local << true;
    QTest::newRow("accepts us") << Transport::Local << XServer::Success << local << true;
    QTest::newRow("asks us to authenticate") << Transport::Local << XServer::Authenticate << local << true;
    QTest::newRow("accepts and stays silent") << Transport::Local << XServer::Silent << local << false;
    QTest::newRow("accepts and closes") << Transport::Local << XServer::Closes << local << false;
    QTest::newRow("whole reply with the rest it announces")
        << Transport::Local << XServer::WholeReply << local << true;
    QTest::newRow("one byte, then silent") << Transport::Local << XServer::OneByteThenStalls << local << false;
    QTest::newRow("header, then silent") << Transport::Local << XServer::HeaderThenStalls << local << false;
    QTest::newRow("part of the rest, then silent")
        << Transport::Local << XServer::PartOfReplyThenStalls << local << false;
    QTest::newRow("part of the rest, then closes")
        << Transport::Local << XServer::PartOfReplyThenCloses << local << false;
    QTest::newRow("connect stays pending") << Transport::Tcp << XServer::Full << loopback << false;
    QTest::newRow("local queue full") << Transport::Local << XServer::Full << local << false;
    QTest::newRow("not an X server") << Transport::Tcp << XServer::NotX << loopback << false;
    QTest::newRow("nothing there") << Transport::None << XServer::None << local << false;
    QTest::newRow("nothing there over TCP") << Transport::None << XServer::None << loopback << false;

    QTest::newRow("screen number") << Transport::Local << XServer::Success << QStringLiteral(":%1.0") << true;
    QTest::newRow("host unix") << Transport::Local << XServer::Success << QStringLiteral("unix:%1") << true;
    QTest::newRow("protocol unix") << Transport::Local << XServer::Success << QStringLiteral("unix/:%1") << true;
    QTest::newRow("TCP") << Transport::Tcp << XServer::Success << loopback << true;
    QTest::newRow("TCP silent") << Transport::Tcp << XServer::Silent << loopback << false;
    QTest::newRow("TCP closes") << Transport::Tcp << XServer::Closes << QStringLiteral("127.0.0.1:%1.0") << false;
    QTest::newRow("protocol tcp") << Transport::Tcp << XServer::Success << QStringLiteral("tcp/127.0.0.1:%1") << true;
    QTest::newRow("IPv6 loopback")
        << Transport::Tcp6 << XServer::Success << QStringLiteral("[::1]:%1") << true;
    QTest::newRow("host name")
        << Transport::Tcp << XServer::Success << QStringLiteral("localhost:%1") << true;
    QTest::newRow("plain display over TCP without a local socket")
        << Transport::Tcp << XServer::Success << local << true;
    QTest::newRow("unix host never over TCP")
        << Transport::Tcp << XServer::Success << QStringLiteral("unix:%1") << false;
    QTest::newRow("unknown protocol")
        << Transport::Tcp << XServer::Success << QStringLiteral("decnet/127.0.0.1:%1") << false;

    QTest::newRow("empty") << Transport::Local << XServer::Success << QString() << false;
    QTest::newRow("no display number") << Transport::Local << XServer::Success << QStringLiteral(":") << false;
    QTest::newRow("no colon") << Transport::Tcp << XServer::Success << QStringLiteral("127.0.0.1") << false;
    QTest::newRow("letters for a number") << Transport::Local << XServer::Success << QStringLiteral(":%1x")
                                          << false;
    QTest::newRow("empty screen number") << Transport::Local << XServer::Success << QStringLiteral(":%1.")
                                         << false;
    QTest::newRow("socket path") << Transport::Local << XServer::Success
                                 << QStringLiteral("/tmp/.X11-unix/X%1") << false;
}

void tst_GuiPlatform::x11Server()
{
    QFETCH(Transport, transport);
    QFETCH(XServer, server);
    QFETCH(QString, displayName);
    QFETCH(bool, answers);

    // A short bound keeps the silent rows quick; a row that must answer
    // gets one a loaded machine under the sanitizers keeps, since its
    // server only has to be scheduled. The bridge suite checks the export's
    // own bound.
    int display = -1;
    bool answered = false;
    qint64 took = 0;
    const auto check = [&] {
        FakeDisplayServer fake(mannerOf(server), xServer(server));
        display = listenAsDisplay(fake, transport);
        if (display < 0)
            return;
        const QByteArray name = displayName.arg(display).toLatin1();
        QElapsedTimer clock;
        clock.start();
        answered = Velmar::Platform::DisplayProbe::x11ServerAnswers(name, answers ? 10000 : 500);
        took = clock.elapsed();
    };
    // IPv6 over loopback where ::1 is the only IPv6 address: a look-up that
    // asks for configured address families finds nothing there.
    if (transport != Transport::Tcp6 || !runInLoopbackOnlyNetwork(check)) {
        if (transport == Transport::Tcp6)
            qInfo("no network namespace of our own: IPv6 checked beside this machine's other addresses");
        check();
    }
    QVERIFY2(display >= 0, "no free display number");
    QCOMPARE(answered, answers);
    // A silent row gets 500 ms to connect and 500 ms for the answer; far
    // more means a wait without the bound.
    if (!answers)
        QVERIFY2(took < 10000, qPrintable(QStringLiteral("took %1 ms").arg(took)));
}

QTEST_GUILESS_MAIN(tst_GuiPlatform)
#include "tst_guiplatform.moc"
