#include "Platform.h"

#include "DisplayProbe.h"
#include "PlatformX11.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <unistd.h>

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

// The Xlib connection to DISPLAY once both our own check and Xlib got in;
// null otherwise.
std::shared_ptr<void> openX11Display()
{
    // Xlib would wait for ever on a server that never answers. Our check's
    // connection stays open until Xlib has its own, lest the server reset
    // in between.
    const QByteArray display = qgetenv("DISPLAY");
    int checked = -1;
    if (!DisplayProbe::x11ServerAnswers(display, DisplayProbe::defaultTimeoutMs, &checked))
        return nullptr;
    std::shared_ptr<void> connection(X11::openDisplay(display.constData()), X11::closeDisplay);
    ::close(checked);
    return connection.get() ? connection : nullptr;
}

bool platformUsable(const QString &pluginFolder, const QString &name, std::shared_ptr<void> *connection)
{
    if (!hasPlugin(pluginFolder, name))
        return false;
    if (name == QLatin1String("offscreen") || name == QLatin1String("minimal"))
        return true;
    if (name == QLatin1String("xcb")) {
        *connection = openX11Display();
        return connection->get() != nullptr;
    }
    // A stale socket refuses; a compositor that closes or stays silent
    // would end or hang the process inside Qt's Wayland plug-in.
    if (name.startsWith(QLatin1String("wayland")))
        return DisplayProbe::waylandCompositorAnswers(QFile::encodeName(waylandSocketPath()));
    // Others need devices (DRM, EGL, a frame buffer) that Qt aborts without.
    return false;
}

// One platform Qt may try: its name, and the entry that names it with its
// arguments ("name:argument=value,...").
struct Candidate
{
    QString name;
    QString entry;
};

// The platforms Qt tries in order, each until one starts.
QList<Candidate> candidatePlatforms()
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    QList<Candidate> candidates;
    if (requested.isEmpty()) {
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
            || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            candidates.append({QStringLiteral("wayland"), QStringLiteral("wayland")});
        candidates.append({QStringLiteral("xcb"), QStringLiteral("xcb")});
        return candidates;
    }
    for (const QString &entry : requested.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Qt matches names regardless of case.
        const QString name = entry.section(QLatin1Char(':'), 0, 0).toLower();
        if (!name.isEmpty())
            candidates.append({name, entry});
    }
    return candidates;
}

} // namespace

GuiPlatform usableGuiPlatform(const QString &pluginFolder)
{
    const QList<Candidate> candidates = candidatePlatforms();
    for (const Candidate &candidate : candidates) {
        GuiPlatform platform;
        if (platformUsable(pluginFolder, candidate.name, &platform.connection)) {
            platform.name = candidate.entry;
            return platform;
        }
    }
    return GuiPlatform();
}

} // namespace Platform
} // namespace Velmar
