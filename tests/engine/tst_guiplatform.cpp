// Whether Qt could start a GUI platform: the Wayland rules, with a plug-in
// folder of empty files and a socket of our own standing in for a
// compositor. X11 and the real plug-in folder are covered by the start-up
// cases of the bridge suites.

#include "Platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

enum class Compositor { None, Listening, Gone };

const QString unset = QStringLiteral("<unset>");
const QString absolute = QStringLiteral("<absolute>");

// A Unix socket at path: listening, or bound and closed again so that only
// its file stays behind.
int bindSocket(const QString &path, Compositor state)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
        return -1;
    if (state == Compositor::Gone) {
        ::close(fd);
        return -2;
    }
    return fd;
}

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
    void wayland_data();
    void wayland();
};

void tst_GuiPlatform::wayland_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("socketName");
    QTest::addColumn<Compositor>("compositor");
    QTest::addColumn<bool>("runtimeFolder");
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<bool>("usable");

    const QStringList egl {QStringLiteral("libqwayland-egl.so")};
    const QStringList both {QStringLiteral("libqwayland-egl.so"), QStringLiteral("libqxcb.so")};
    const QString wayland = QStringLiteral("wayland");
    const QString socket = QStringLiteral("wl-test");
    const QString defaultSocket = QStringLiteral("wayland-0");

    QTest::newRow("compositor listening") << wayland << unset << socket << socket << Compositor::Listening << true
                                          << egl << true;
    QTest::newRow("generic plug-in answers to the plain name")
        << wayland << unset << socket << socket << Compositor::Listening << true
        << QStringList {QStringLiteral("libqwayland-generic.so")} << true;
    QTest::newRow("socket of a compositor that is gone")
        << wayland << unset << socket << socket << Compositor::Gone << true << egl << false;
    QTest::newRow("no socket") << wayland << unset << socket << socket << Compositor::None << true << egl << false;
    QTest::newRow("no Wayland plug-in") << wayland << unset << socket << socket << Compositor::Listening << true
                                        << QStringList {QStringLiteral("libqxcb.so")} << false;
    QTest::newRow("default socket name") << wayland << unset << unset << defaultSocket << Compositor::Listening
                                         << true << egl << true;
    QTest::newRow("absolute socket path") << wayland << unset << absolute << socket << Compositor::Listening << true
                                          << egl << true;
    QTest::newRow("empty WAYLAND_DISPLAY") << wayland << unset << QString() << socket << Compositor::Listening << true
                                           << egl << false;
    QTest::newRow("no runtime folder") << wayland << unset << socket << socket << Compositor::Listening << false
                                       << egl << false;
    QTest::newRow("variant with its plug-in") << QStringLiteral("wayland-egl") << unset << socket << socket
                                              << Compositor::Listening << true << egl << true;
    QTest::newRow("variant without its plug-in")
        << QStringLiteral("wayland-generic") << unset << socket << socket << Compositor::Listening << true << egl
        << false;
    QTest::newRow("tried first when WAYLAND_DISPLAY is set")
        << unset << unset << socket << socket << Compositor::Listening << true << both << true;
    QTest::newRow("tried first in a Wayland session")
        << unset << wayland << unset << defaultSocket << Compositor::Listening << true << both << true;
    QTest::newRow("not tried without a Wayland hint")
        << unset << QStringLiteral("x11") << unset << defaultSocket << Compositor::Listening << true << both << false;
    QTest::newRow("offscreen without its plug-in")
        << QStringLiteral("offscreen") << unset << unset << socket << Compositor::None << true << egl << false;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << unset << unset << socket << Compositor::None << true
                               << QStringList {QStringLiteral("libqoffscreen.so")} << true;
    QTest::newRow("platform that needs a graphics device")
        << QStringLiteral("eglfs") << unset << unset << socket << Compositor::None << true
        << QStringList {QStringLiteral("libqeglfs.so")} << false;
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
    QFETCH(bool, usable);

    QTemporaryDir runtime;
    QTemporaryDir pluginFolder;
    QVERIFY(runtime.isValid() && pluginFolder.isValid());
    for (const QString &plugin : plugins) {
        QFile file(pluginFolder.filePath(plugin));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString socketPath = runtime.filePath(socketName);
    int fd = -1;
    if (compositor != Compositor::None) {
        fd = bindSocket(socketPath, compositor);
        QVERIFY(fd != -1);
    }

    qunsetenv("DISPLAY");
    setVariable("QT_QPA_PLATFORM", platform);
    setVariable("XDG_SESSION_TYPE", session);
    setVariable("WAYLAND_DISPLAY", waylandDisplay == absolute ? socketPath : waylandDisplay);
    setVariable("XDG_RUNTIME_DIR", runtimeFolder ? runtime.path() : unset);

    const bool result = Velmar::Platform::guiPlatformUsable(pluginFolder.path());
    if (fd >= 0)
        ::close(fd);
    QCOMPARE(result, usable);
}

QTEST_GUILESS_MAIN(tst_GuiPlatform)
#include "tst_guiplatform.moc"
