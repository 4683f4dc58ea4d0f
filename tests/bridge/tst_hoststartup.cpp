// The start-up inside a host process whose environment gives Qt nothing to
// show windows on, or a display that never answers. Each case runs a small C host in a child process, since
// Qt ends the whole process when it cannot start: the child's exit status
// is part of every check. Display servers that accept and never answer are
// sockets of this process; a live X server is a virtual one started here.

#include "CollectionFileBuilder.h"
#include "FakeDisplayServer.h"
#include "VirtualXServer.h"
#include "HostCallLimits.h"
#include "HostProcess.h"
#include "WatchedExport.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <dlfcn.h>
#include <memory>

using Velmar::Testing::FakeDisplayServer;
using Velmar::Testing::VirtualXServer;

namespace {

const QUuid collectionUuid(QStringLiteral("{3b8e1f4a-6c2d-4e9f-a1b7-c5d9e2f40a63}"));
const QString key = QStringLiteral("revit.selectcolor.button");
const QString text = QStringLiteral("Use this colour");

// What the probe prints when both exports failed without touching their
// records and a retry with a usable platform started the library.
const QStringList failedThenRetried {QStringLiteral("ShowPickerDialog: 0"),
                                     QStringLiteral("picker record: unchanged"),
                                     QStringLiteral("GetLocalizedString: 0"),
                                     QStringLiteral("GetLocalizedString record: unchanged"),
                                     QStringLiteral("retry: 1"),
                                     QStringLiteral("retry text: ") + text};

// In a case's variables: an X server of the case's own that lets in only
// clients with its cookie, the authority file that holds the cookie, and
// the home folder that holds that file as ".Xauthority".
const QString cookieDisplay = QStringLiteral("{cookie display}");
const QString cookieFile = QStringLiteral("{cookie file}");
const QString cookieHome = QStringLiteral("{cookie home}");

// An authority file with one MIT-MAGIC-COOKIE-1 for every display: each
// field is a big-endian 16-bit length and its bytes.
bool writeCookie(const QString &path)
{
    const auto field = [](const QByteArray &bytes) {
        return QByteArray(1, char(bytes.size() >> 8)) + char(bytes.size() & 0xff) + bytes;
    };
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(QByteArray("\xff\xff", 2) + field(QByteArray()) + field(QByteArray())
                      + field("MIT-MAGIC-COOKIE-1") + field(QByteArray(16, '\x5a')))
        > 0;
}

// A display number no X server of this machine listens on.
const QString deadDisplay = QStringLiteral(":187");

// What each export may take at most, in milliseconds, for the probe's
// --within.
const QString callBound = QString::number(Velmar::Testing::HostCallLimits::returnsAtOnceMs);

// Where a stand-in display server listens.
enum class Listener { None, X11Tcp, X11Local, Wayland };

// In a case's variables: the stand-in X server's display number, and the
// live X server's display name.
const QString fakeDisplayNumber = QStringLiteral("{display}");
const QString liveDisplay = QStringLiteral("{live}");

// An X server that reads the connection set-up request and sends these
// bytes of its reply.
FakeDisplayServer::Responder xReply(const QByteArray &reply)
{
    return [reply](const QByteArray &received) { return received.size() < 12 ? QByteArray() : reply; };
}

// A compositor that answers the first wl_display.sync, the round trip the
// check makes; anything else gets wl_display.error.
FakeDisplayServer::Responder waylandRoundTrip()
{
    return [](const QByteArray &received) {
        if (received.size() < 12)
            return QByteArray();
        quint32 request[3];
        std::memcpy(request, received.constData(), sizeof request);
        const bool sync = request[0] == 1 && request[1] == (12u << 16 | 0);
        // done(serial) for the new callback, or error(object, code, "")
        const quint32 answer[] = {sync ? request[2] : 1u, sync ? 12u << 16 : 20u << 16, 7, 1, 0};
        return QByteArray(reinterpret_cast<const char *>(answer), sync ? 12 : 20);
    };
}

} // namespace

class tst_HostStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unusableDisplayFailsThenRetries_data();
    void unusableDisplayFailsThenRetries();
    void usablePlatformStarts_data();
    void usablePlatformStarts();
    void hostWithoutWidgetsGetsNoPicker();
    void unansweringDisplayFailsWithinBound_data();
    void unansweringDisplayFailsWithinBound();
    void handedOverWaylandConnectionUnusable_data();
    void handedOverWaylandConnectionUnusable();
    void failedCheckStands_data();
    void failedCheckStands();
    void answeringPlatformChosen_data();
    void answeringPlatformChosen();
    void xServerEndingWithItsLastClient();
    void cleanupTestCase();

private:
    struct Run
    {
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QStringList output;
        QByteArray errors;
        QString failure; // a watchdog stopped the host
        QString slow;    // the calls that did not return at once
    };
    Run runHost(const QStringList &variables, const QStringList &options);
    bool listen(FakeDisplayServer &server, Listener listener, const QString &socketName, QString *displayNumber);

    QTemporaryDir m_share;
    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
    std::unique_ptr<VirtualXServer> m_liveXServer;
    QString m_liveDisplay; // empty when no virtual X server could start
};

void tst_HostStartup::initTestCase()
{
    QVERIFY(m_share.isValid() && m_config.isValid() && m_runtime.isValid());
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + deadDisplay.mid(1)));
    const QString file = m_share.path() + QStringLiteral("/Delvo Prane/Chromary/SQLite/Contents/Resources/host.db");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    Velmar::Fixtures::CollectionFileBuilder builder(file);
    QVERIFY(builder.isOk());
    builder.addCollection(1, collectionUuid, QStringLiteral("Host"), 1);
    builder.enableCollection(1);
    builder.addLocale(1, key, text);
    QVERIFY(builder.finish());

    m_liveXServer = std::make_unique<VirtualXServer>();
    m_liveDisplay = m_liveXServer->display();
}

void tst_HostStartup::cleanupTestCase()
{
    m_liveXServer.reset();
}

// Starts the server as the listener says: an X display (its number into
// displayNumber) or a compositor's socket in the runtime folder.
bool tst_HostStartup::listen(FakeDisplayServer &server, Listener listener, const QString &socketName,
                             QString *displayNumber)
{
    switch (listener) {
    case Listener::None:
        return true;
    case Listener::Wayland:
        QFile::remove(m_runtime.filePath(socketName));
        return server.listenOnFile(m_runtime.filePath(socketName));
    default:
        const int display = server.listenAsX11Display(
            listener == Listener::X11Tcp ? FakeDisplayServer::X11Socket::Tcp : FakeDisplayServer::X11Socket::Local);
        *displayNumber = QString::number(display);
        return display >= 0;
    }
}

tst_HostStartup::Run tst_HostStartup::runHost(const QStringList &variables, const QStringList &options)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE",
                             "QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_share.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // The host keeps Qt and the engine to its end on purpose.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    for (const QString &variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));

    Velmar::Testing::HostProcess host(environment);
    host.run(QStringLiteral(HOST_PROBE), QStringList {QStringLiteral(CHROMARY_LIBRARY), key} + options);
    Run run;
    run.failure = host.failure();
    run.slow = host.callsOver(Velmar::Testing::HostCallLimits::returnsAtOnceMs);
    run.status = host.exitStatus();
    run.code = host.exitCode();
    run.output = host.output();
    run.errors = host.errors();
    return run;
}

void tst_HostStartup::unusableDisplayFailsThenRetries_data()
{
    QTest::addColumn<QStringList>("variables");

    QTest::newRow("no display variables") << QStringList();
    QTest::newRow("DISPLAY without an X server") << QStringList {QStringLiteral("DISPLAY=") + deadDisplay};
    QTest::newRow("DISPLAY empty") << QStringList {QStringLiteral("DISPLAY=")};
    QTest::newRow("WAYLAND_DISPLAY without its socket") << QStringList {QStringLiteral("WAYLAND_DISPLAY=wayland-9")};
    QTest::newRow("absolute WAYLAND_DISPLAY without its socket")
        << QStringList {QStringLiteral("WAYLAND_DISPLAY=/nonexistent/wayland-0")};
    QTest::newRow("Wayland session without a compositor") << QStringList {QStringLiteral("XDG_SESSION_TYPE=wayland")};
    QTest::newRow("platform plug-in that does not exist")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=nosuchplatform")};
    QTest::newRow("list of plug-ins that do not exist")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=nosuch;neither:arg=1")};
    QTest::newRow("list without a name") << QStringList {QStringLiteral("QT_QPA_PLATFORM=;")};
    QTest::newRow("xcb without DISPLAY") << QStringList {QStringLiteral("QT_QPA_PLATFORM=xcb")};
    QTest::newRow("xcb with DISPLAY without an X server")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + deadDisplay};
    QTest::newRow("wayland without a compositor") << QStringList {QStringLiteral("QT_QPA_PLATFORM=wayland")};
    QTest::newRow("plug-in that needs a graphics device") << QStringList {QStringLiteral("QT_QPA_PLATFORM=eglfs")};
}

void tst_HostStartup::unusableDisplayFailsThenRetries()
{
    QFETCH(QStringList, variables);

    // WHEN the host calls both exports, then again once a usable platform
    // is named
    const Run run = runHost(variables, {QStringLiteral("--picker"), QStringLiteral("--retry-with-platform"),
                                        QStringLiteral("offscreen")});

    // THEN it lives on: both failed without touching a byte, and the later
    // call started the library
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.output, failedThenRetried);
    QCOMPARE(run.errors, QByteArray());
    QVERIFY2(run.slow.isEmpty(), qPrintable(run.slow));
}

void tst_HostStartup::usablePlatformStarts_data()
{
    QTest::addColumn<QString>("platform");

    QTest::newRow("offscreen") << QStringLiteral("offscreen");
    QTest::newRow("minimal") << QStringLiteral("minimal");
    QTest::newRow("name in any case") << QStringLiteral("OffScreen");
    QTest::newRow("name with arguments") << QStringLiteral("minimal:enable_fonts");
    QTest::newRow("usable entry after missing ones") << QStringLiteral("nosuch;xcb;offscreen");
}

void tst_HostStartup::usablePlatformStarts()
{
    QFETCH(QString, platform);

    const Run run = runHost({QStringLiteral("QT_QPA_PLATFORM=") + platform}, {});

    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    const QStringList expected {QStringLiteral("GetLocalizedString: 1"), QStringLiteral("GetLocalizedString text: ") + text};
    QCOMPARE(run.output, expected);
    QVERIFY2(run.slow.isEmpty(), qPrintable(run.slow));
}

void tst_HostStartup::hostWithoutWidgetsGetsNoPicker()
{
    // GIVEN this process as the host: Qt without widgets (a QCoreApplication)
    // and a collection to start on
    QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_share.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    void *library = dlopen(CHROMARY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    const Velmar::Testing::WatchedExport showPicker(
        reinterpret_cast<Velmar::Testing::WatchedExport::Function>(dlsym(library, "ShowPickerDialog")),
        "ShowPickerDialog");
    QVERIFY(showPicker);

    // WHEN it asks for the picker
    unsigned char record[524];
    std::memset(record, 0xCD, sizeof record);
    unsigned char before[sizeof record];
    std::memcpy(before, record, sizeof record);

    // THEN it gets 0 and its record back untouched, instead of Qt's abort
    // on a widget without a QApplication
    QCOMPARE(showPicker(record), 0);
    QCOMPARE(std::memcmp(record, before, sizeof record), 0);
}

void tst_HostStartup::unansweringDisplayFailsWithinBound_data()
{
    QTest::addColumn<Listener>("listener");
    QTest::addColumn<FakeDisplayServer::Manner>("manner");
    QTest::addColumn<QByteArray>("reply"); // what a server that stalls sends first
    QTest::addColumn<QString>("socketName");
    QTest::addColumn<QStringList>("variables");

    const auto silent = FakeDisplayServer::Manner::Silent;
    const auto closes = FakeDisplayServer::Manner::Closes;
    const auto stalls = FakeDisplayServer::Manner::Stalls;
    const auto full = FakeDisplayServer::Manner::Full;
    const QString tcpDisplay = QStringLiteral("DISPLAY=127.0.0.1:") + fakeDisplayNumber;
    const QString localDisplay = QStringLiteral("DISPLAY=:") + fakeDisplayNumber;
    // A set-up reply's header: success, protocol 11.0, 2 units to follow.
    const QByteArray header("\x01\0\x0b\0\0\0\x02\0", 8);
    const QByteArray none;

    QTest::newRow("X server over TCP that stays silent") << Listener::X11Tcp << silent << none << QString()
                                                         << QStringList {tcpDisplay};
    QTest::newRow("X server over TCP that closes") << Listener::X11Tcp << closes << none << QString()
                                                   << QStringList {tcpDisplay};
    QTest::newRow("local X server that stays silent")
        << Listener::X11Local << silent << none << QString() << QStringList {QStringLiteral("DISPLAY=:") + fakeDisplayNumber};
    QTest::newRow("xcb named, X server stays silent")
        << Listener::X11Tcp << silent << none << QString() << QStringList {QStringLiteral("QT_QPA_PLATFORM=xcb"), tcpDisplay};
    QTest::newRow("Wayland compositor that closes")
        << Listener::Wayland << closes << none << QStringLiteral("wl-closes")
        << QStringList {QStringLiteral("WAYLAND_DISPLAY=wl-closes")};
    QTest::newRow("Wayland compositor that stays silent")
        << Listener::Wayland << silent << none << QStringLiteral("wl-silent")
        << QStringList {QStringLiteral("WAYLAND_DISPLAY=wl-silent")};
    QTest::newRow("wayland named, compositor closes")
        << Listener::Wayland << closes << none << QStringLiteral("wl-closes")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=wayland"), QStringLiteral("WAYLAND_DISPLAY=wl-closes")};
    QTest::newRow("Wayland session, compositor at the default socket stays silent")
        << Listener::Wayland << silent << none << QStringLiteral("wayland-0")
        << QStringList {QStringLiteral("XDG_SESSION_TYPE=wayland")};
    QTest::newRow("X server that sends one byte and stalls")
        << Listener::X11Local << stalls << header.left(1) << QString() << QStringList {localDisplay};
    QTest::newRow("X server that sends its reply's header and stalls")
        << Listener::X11Local << stalls << header << QString() << QStringList {localDisplay};
    QTest::newRow("X server over TCP whose connect stays pending")
        << Listener::X11Tcp << full << none << QString() << QStringList {tcpDisplay};
}

void tst_HostStartup::unansweringDisplayFailsWithinBound()
{
    QFETCH(Listener, listener);
    QFETCH(FakeDisplayServer::Manner, manner);
    QFETCH(QByteArray, reply);
    QFETCH(QString, socketName);
    QFETCH(QStringList, variables);

    // GIVEN a display server that accepts connections and never answers
    // (in full), or takes no connection
    FakeDisplayServer server(manner, xReply(reply));
    QString displayNumber;
    QVERIFY(listen(server, listener, socketName, &displayNumber));
    variables.replaceInStrings(fakeDisplayNumber, displayNumber);

    // WHEN the host calls both exports, then again once a usable platform
    // is named
    const Run run = runHost(variables, {QStringLiteral("--picker"), QStringLiteral("--retry-with-platform"),
                                        QStringLiteral("offscreen"), QStringLiteral("--within"), callBound});
    if (listener == Listener::Wayland)
        QFile::remove(m_runtime.filePath(socketName));

    // THEN each call gave up in time without a word, the host lives on, and
    // the later call started the library
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.output, failedThenRetried);
    QCOMPARE(run.errors, QByteArray());
    QVERIFY2(run.slow.isEmpty(), qPrintable(run.slow));
    // The second failed call took the first one's answer.
    QCOMPARE(server.acceptedCount(), manner == FakeDisplayServer::Manner::Full ? 0 : 1);
}

void tst_HostStartup::handedOverWaylandConnectionUnusable_data()
{
    QTest::addColumn<QString>("handed"); // for the probe's --wayland-socket
    QTest::addColumn<QStringList>("variables");

    const QString onDisplay = QStringLiteral("WAYLAND_DISPLAY=wl-answers");
    const QString given = QStringLiteral("given");

    QTest::newRow("no such descriptor") << given << QStringList {onDisplay, QStringLiteral("WAYLAND_SOCKET=77")};
    QTest::newRow("not a number") << given << QStringList {onDisplay, QStringLiteral("WAYLAND_SOCKET=wayland-0")};
    QTest::newRow("descriptor on /dev/null") << QStringLiteral("devnull") << QStringList {onDisplay};
    QTest::newRow("socket pair whose peer is closed") << QStringLiteral("closed-peer") << QStringList {onDisplay};
    QTest::newRow("socket pair whose peer never answers") << QStringLiteral("silent-peer") << QStringList {onDisplay};
    QTest::newRow("wayland named, peer never answers")
        << QStringLiteral("silent-peer") << QStringList {onDisplay, QStringLiteral("QT_QPA_PLATFORM=wayland")};
    // A socket of the host's own with the host's data waiting in it.
    QTest::newRow("socket pair of the host's own") << QStringLiteral("host-data") << QStringList {onDisplay};
    // Its credentials name the parent that made it before the fork; the
    // host, its child, holds both ends.
    QTest::newRow("socket pair made before a fork, both ends in the host")
        << QStringLiteral("forked-host-data") << QStringList {onDisplay};
}

void tst_HostStartup::handedOverWaylandConnectionUnusable()
{
    QFETCH(QString, handed);
    QFETCH(QStringList, variables);

    // GIVEN no X server, a compositor answering on WAYLAND_DISPLAY, and a
    // connection in WAYLAND_SOCKET that no compositor is behind, which the
    // Wayland client library would take first
    FakeDisplayServer compositor(FakeDisplayServer::Manner::Responds, waylandRoundTrip());
    QString unused;
    QVERIFY(listen(compositor, Listener::Wayland, QStringLiteral("wl-answers"), &unused));

    // WHEN the host calls both exports, then again once a usable platform
    // is named
    const Run run = runHost(variables, {QStringLiteral("--picker"), QStringLiteral("--retry-with-platform"),
                                        QStringLiteral("offscreen"), QStringLiteral("--within"), callBound,
                                        QStringLiteral("--wayland-socket"), handed});
    QFile::remove(m_runtime.filePath(QStringLiteral("wl-answers")));

    // THEN each call gave up in time without a word, records untouched, the
    // host lives on with its WAYLAND_SOCKET, and the later call started the
    // library; the connection decided, the compositor on WAYLAND_DISPLAY
    // was never asked; a socket of the host's is as the host left it
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QStringList expected = failedThenRetried;
    if (handed.endsWith(QLatin1String("host-data")))
        expected << QStringLiteral("host socket: 23 bytes waiting, its peer got 0 bytes");
    expected << QStringLiteral("WAYLAND_SOCKET after: set");
    QCOMPARE(run.output, expected);
    QCOMPARE(run.errors, QByteArray());
    QVERIFY2(run.slow.isEmpty(), qPrintable(run.slow));
    QCOMPARE(compositor.acceptedCount(), 0);
}

void tst_HostStartup::failedCheckStands_data()
{
    QTest::addColumn<Listener>("listener");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<bool>("started"); // by the call after the change
    QTest::addColumn<int>("checks"); // connections the server saw

    const QString silentDisplay = QStringLiteral("DISPLAY=:") + fakeDisplayNumber;
    const QString silentSocket = QStringLiteral("WAYLAND_DISPLAY=wl-silent");

    QTest::newRow("silent X server, then DISPLAY changed")
        << Listener::X11Local << QStringList {silentDisplay} << QStringLiteral("DISPLAY=") + liveDisplay << true << 1;
    QTest::newRow("silent X server, then QT_QPA_PLATFORM changed")
        << Listener::X11Local << QStringList {silentDisplay} << QStringLiteral("QT_QPA_PLATFORM=offscreen") << true
        << 1;
    QTest::newRow("silent X server, then DISPLAY changed to another name of it")
        << Listener::X11Local << QStringList {silentDisplay} << QStringLiteral("DISPLAY=unix:") + fakeDisplayNumber
        << false << 2;
    QTest::newRow("silent compositor, then WAYLAND_DISPLAY changed to its path")
        << Listener::Wayland << QStringList {silentSocket} << QStringLiteral("WAYLAND_DISPLAY={runtime}/wl-silent")
        << false << 2;
    // Xlib reads the authority file that XAUTHORITY names, else HOME's.
    QTest::newRow("silent X server, then XAUTHORITY changed")
        << Listener::X11Local << QStringList {silentDisplay, QStringLiteral("XAUTHORITY=/nonexistent/a")}
        << QStringLiteral("XAUTHORITY=/nonexistent/b") << false << 2;
    QTest::newRow("silent X server, then HOME changed")
        << Listener::X11Local << QStringList {silentDisplay, QStringLiteral("HOME=/nonexistent/a")}
        << QStringLiteral("HOME=/nonexistent/b") << false << 2;
    QTest::newRow("X server that wants a cookie, then XAUTHORITY with it")
        << Listener::None
        << QStringList {QStringLiteral("DISPLAY=") + cookieDisplay, QStringLiteral("XAUTHORITY=/nonexistent/a")}
        << QStringLiteral("XAUTHORITY=") + cookieFile << true << 0;
    QTest::newRow("X server that wants a cookie, then HOME with it")
        << Listener::None
        << QStringList {QStringLiteral("DISPLAY=") + cookieDisplay, QStringLiteral("HOME=/nonexistent/a")}
        << QStringLiteral("HOME=") + cookieHome << true << 0;
}

void tst_HostStartup::failedCheckStands()
{
    QFETCH(Listener, listener);
    QFETCH(QStringList, variables);
    QFETCH(QString, changed);
    QFETCH(bool, started);
    QFETCH(int, checks);
    if (changed.contains(liveDisplay) && m_liveDisplay.isEmpty())
        QSKIP("Xvfb did not start");

    // GIVEN a display server that never answers, or one that lets in only
    // clients with its cookie
    FakeDisplayServer server(FakeDisplayServer::Manner::Silent);
    QString displayNumber;
    QVERIFY(listen(server, listener, QStringLiteral("wl-silent"), &displayNumber));
    variables.replaceInStrings(fakeDisplayNumber, displayNumber);
    changed.replace(fakeDisplayNumber, displayNumber);
    QTemporaryDir home;
    std::unique_ptr<VirtualXServer> cookieServer;
    if (variables.filter(cookieDisplay).size() > 0) {
        QVERIFY(home.isValid());
        const QString authority = home.filePath(QStringLiteral(".Xauthority"));
        QVERIFY(writeCookie(authority));
        cookieServer = std::make_unique<VirtualXServer>(QStringList {QStringLiteral("-auth"), authority});
        if (cookieServer->display().isEmpty())
            QSKIP("Xvfb did not start");
        variables.replaceInStrings(cookieDisplay, cookieServer->display());
        changed.replace(cookieFile, authority);
        changed.replace(cookieHome, home.path());
    }
    changed.replace(liveDisplay, m_liveDisplay);
    changed.replace(QStringLiteral("{runtime}"), m_runtime.path());

    // WHEN the host asks for texts, one after another, then once more with
    // one setting changed
    const int repeats = 8;
    const Run run = runHost(variables, {QStringLiteral("--repeat"), QString::number(repeats),
                                        QStringLiteral("--retry-with"), changed, QStringLiteral("--within"),
                                        callBound});
    if (listener == Listener::Wayland)
        QFile::remove(m_runtime.filePath(QStringLiteral("wl-silent")));

    // THEN the first check's answer stood for the calls after it, and the
    // changed setting was checked at once
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QStringList expected {QStringLiteral("GetLocalizedString: 0"), QStringLiteral("GetLocalizedString record: unchanged")};
    for (int i = 0; i < repeats; ++i)
        expected << QStringLiteral("again: 0") << QStringLiteral("again record: unchanged");
    if (started)
        expected << QStringLiteral("retry: 1") << QStringLiteral("retry text: ") + text;
    else
        expected << QStringLiteral("retry: 0") << QStringLiteral("retry record: unchanged");
    QCOMPARE(run.output, expected);
    QByteArray errors = run.errors;
    // Xlib's own words when the server turns it away.
    if (cookieServer)
        errors.replace("Authorization required, but no authorization protocol specified\n\n", "");
    QCOMPARE(errors, QByteArray());
    QVERIFY2(run.slow.isEmpty(), qPrintable(run.slow));
    QCOMPARE(server.acceptedCount(), checks);
}

void tst_HostStartup::answeringPlatformChosen_data()
{
    QTest::addColumn<FakeDisplayServer::Manner>("compositor");
    QTest::addColumn<QString>("socketName"); // empty: no compositor
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("handed"); // the probe's --wayland-socket, if any

    const auto silent = FakeDisplayServer::Manner::Silent;
    const auto closes = FakeDisplayServer::Manner::Closes;
    const QString display = QStringLiteral("DISPLAY=") + liveDisplay;

    QTest::newRow("X server that answers") << silent << QString() << QStringList {display} << QString();
    QTest::newRow("xcb named, X server that answers")
        << silent << QString() << QStringList {QStringLiteral("QT_QPA_PLATFORM=xcb"), display} << QString();
    QTest::newRow("X11 after a Wayland compositor that closes")
        << closes << QStringLiteral("wl-closes") << QStringList {QStringLiteral("WAYLAND_DISPLAY=wl-closes"), display}
        << QString();
    QTest::newRow("X11 after a Wayland compositor that stays silent")
        << silent << QStringLiteral("wl-silent") << QStringList {QStringLiteral("WAYLAND_DISPLAY=wl-silent"), display}
        << QString();
    QTest::newRow("wayland;xcb named, compositor closes")
        << closes << QStringLiteral("wl-closes")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=wayland;xcb"), QStringLiteral("WAYLAND_DISPLAY=wl-closes"),
                        display} << QString();
    QTest::newRow("Wayland session, compositor at the default socket stays silent")
        << silent << QStringLiteral("wayland-0") << QStringList {QStringLiteral("XDG_SESSION_TYPE=wayland"), display}
        << QString();
    // Qt gets "xcb" alone; Qt's Wayland plug-in on this stand-in, which
    // answers one round trip only, would fail loudly.
    QTest::newRow("X11 before a Wayland compositor that answers")
        << FakeDisplayServer::Manner::Responds << QStringLiteral("wl-answers")
        << QStringList {QStringLiteral("WAYLAND_DISPLAY=wl-answers"), display} << QString();
    QTest::newRow("X11 before the compositor of a Wayland session that answers")
        << FakeDisplayServer::Manner::Responds << QStringLiteral("wayland-0")
        << QStringList {QStringLiteral("XDG_SESSION_TYPE=wayland"), display} << QString();
    // The Wayland client library takes WAYLAND_SOCKET before WAYLAND_DISPLAY.
    QTest::newRow("wayland;xcb named, handed-over connection on /dev/null")
        << FakeDisplayServer::Manner::Responds << QStringLiteral("wl-answers")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=wayland;xcb"), QStringLiteral("WAYLAND_DISPLAY=wl-answers"),
                        display}
        << QStringLiteral("devnull");
    QTest::newRow("wayland;xcb named, handed-over connection never answers")
        << FakeDisplayServer::Manner::Responds << QStringLiteral("wl-answers")
        << QStringList {QStringLiteral("QT_QPA_PLATFORM=wayland;xcb"), QStringLiteral("WAYLAND_DISPLAY=wl-answers"),
                        display}
        << QStringLiteral("silent-peer");
    // Qt will start on X11 and never touch WAYLAND_SOCKET; its stale number
    // now names a socket of the host's own, with the host's data in it.
    QTest::newRow("Wayland session, X server answers, WAYLAND_SOCKET names a socket of the host's")
        << silent << QString() << QStringList {QStringLiteral("XDG_SESSION_TYPE=wayland"), display}
        << QStringLiteral("host-data");
}

void tst_HostStartup::answeringPlatformChosen()
{
    QFETCH(FakeDisplayServer::Manner, compositor);
    QFETCH(QString, socketName);
    QFETCH(QStringList, variables);
    QFETCH(QString, handed);
    if (m_liveDisplay.isEmpty())
        QSKIP("Xvfb did not start");

    // GIVEN a live X server, and maybe a Wayland compositor before it that
    // never answers, or a handed-over connection that is none
    FakeDisplayServer server(compositor, waylandRoundTrip());
    QString unused;
    QVERIFY(listen(server, socketName.isEmpty() ? Listener::None : Listener::Wayland, socketName, &unused));
    variables.replaceInStrings(liveDisplay, m_liveDisplay);

    // WHEN the host asks for a text
    QStringList options {QStringLiteral("--within"), callBound};
    if (!handed.isEmpty())
        options << QStringLiteral("--wayland-socket") << handed;
    const Run run = runHost(variables, options);
    if (!socketName.isEmpty())
        QFile::remove(m_runtime.filePath(socketName));

    // THEN the library started on X11 in time, and the host lives on
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    QStringList expected {QStringLiteral("GetLocalizedString: 1"), QStringLiteral("GetLocalizedString text: ") + text};
    // (a socket of the host's as the host left it: nothing read, nothing
    // written)
    if (handed == QLatin1String("host-data"))
        expected << QStringLiteral("host socket: 23 bytes waiting, its peer got 0 bytes");
    if (!handed.isEmpty())
        expected << QStringLiteral("WAYLAND_SOCKET after: set");
    QCOMPARE(run.output, expected);
    QCOMPARE(run.errors, QByteArray());
    QVERIFY2(run.slow.isEmpty(), qPrintable(run.slow));
}

void tst_HostStartup::xServerEndingWithItsLastClient()
{
    // GIVEN an X server that ends when its last client leaves: one that
    // drops in between the check's connection and Xlib's would be gone
    VirtualXServer server({QStringLiteral("-terminate")});
    if (server.display().isEmpty())
        QSKIP("Xvfb did not start");

    // WHEN the host asks for a text
    const Run run = runHost({QStringLiteral("DISPLAY=") + server.display()}, {QStringLiteral("--within"), callBound});

    // THEN the library started on it
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 0);
    const QStringList expected {QStringLiteral("GetLocalizedString: 1"), QStringLiteral("GetLocalizedString text: ") + text};
    QCOMPARE(run.output, expected);
    QCOMPARE(run.errors, QByteArray());
    // The server did end with its last client, as the case needs.
    QVERIFY(server.waitForEnd(10000));
}

QTEST_GUILESS_MAIN(tst_HostStartup)
#include "tst_hoststartup.moc"
