#include "Platform.h"

#include "PlatformX11.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace Velmar {
namespace Platform {

namespace {

bool hasPlugin(const QString &pluginFolder, const QString &name)
{
    const QDir folder(pluginFolder);
    if (folder.exists(QStringLiteral("libq%1.so").arg(name)))
        return true;
    // Both Wayland plug-ins answer to the plain name.
    return name == QLatin1String("wayland")
        && (folder.exists(QStringLiteral("libqwayland-egl.so")) || folder.exists(QStringLiteral("libqwayland-generic.so")));
}

// The compositor's socket as the Wayland client library finds it.
QString waylandSocketPath()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (name.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(name))
        return name;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + name;
}

// A stale socket file of a compositor that is gone refuses the connection.
bool canConnectWayland()
{
    const QByteArray path = QFile::encodeName(waylandSocketPath());
    sockaddr_un address {};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool platformUsable(const QString &pluginFolder, const QString &name)
{
    if (!hasPlugin(pluginFolder, name))
        return false;
    if (name == QLatin1String("offscreen") || name == QLatin1String("minimal"))
        return true;
    if (name == QLatin1String("xcb"))
        return X11::canOpenDisplay(qgetenv("DISPLAY").constData());
    if (name.startsWith(QLatin1String("wayland")))
        return canConnectWayland();
    // Others need devices (DRM, EGL, a frame buffer) that Qt aborts without.
    return false;
}

// The platform names Qt tries in order, each until one starts.
QStringList candidatePlatforms()
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (requested.isEmpty()) {
        QStringList names;
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
            || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            names << QStringLiteral("wayland");
        names << QStringLiteral("xcb");
        return names;
    }
    QStringList names;
    for (const QString &entry : requested.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "name:argument=value,..."; Qt matches names regardless of case.
        const QString name = entry.section(QLatin1Char(':'), 0, 0).toLower();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace

bool guiPlatformUsable(const QString &pluginFolder)
{
    const QStringList names = candidatePlatforms();
    for (const QString &name : names) {
        if (platformUsable(pluginFolder, name))
            return true;
    }
    return false;
}

} // namespace Platform
} // namespace Velmar
