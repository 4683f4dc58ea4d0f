#include "Platform.h"

#include "DisplayProbe.h"
#include "PlatformX11.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <unistd.h>

#include <mutex>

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

// An xcb connection to DISPLAY once both our own check and xcb got in;
// null otherwise.
std::shared_ptr<void> openX11Display()
{
    // xcb would wait for ever on a server that never answers. Our check's
    // connection stays open until xcb has its own, lest the server reset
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
    // would end or hang the process inside Qt's Wayland plug-in. The client
    // library takes a connection handed over in WAYLAND_SOCKET before
    // WAYLAND_DISPLAY, and nothing else once it is set.
    if (name.startsWith(QLatin1String("wayland"))) {
        if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
            return DisplayProbe::handedOverWaylandConnectionAnswers(qgetenv("WAYLAND_SOCKET"));
        return DisplayProbe::waylandCompositorAnswers(QFile::encodeName(waylandSocketPath()));
    }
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

// The platforms to check in order: the host's list in QT_QPA_PLATFORM,
// else X11 first. An X server on DISPLAY is Xwayland on a Wayland desktop,
// where the picker can be modal to an X11 host's window and placed over it;
// Wayland lets no client do that to another one's window, so a native
// Wayland host loses nothing by it.
QList<Candidate> candidatePlatforms()
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    QList<Candidate> candidates;
    if (requested.isEmpty()) {
        candidates.append({QStringLiteral("xcb"), QStringLiteral("xcb")});
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
            || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            candidates.append({QStringLiteral("wayland"), QStringLiteral("wayland")});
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

// A host asks for a text per label of its own, each call checking anew,
// and a silent display costs every check its bound: a failed check stands
// for a while for the same settings, which are all the check reads.
constexpr qint64 failedCheckStandsMs = 10000;

QByteArrayList checkedSettings(const QString &pluginFolder)
{
    QByteArrayList settings {QFile::encodeName(pluginFolder)};
    // Xlib also reads the authority file: XAUTHORITY, else ~/.Xauthority.
    for (const char *name : {"DISPLAY", "XAUTHORITY", "HOME", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                             "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        settings.append(qEnvironmentVariableIsSet(name) ? '=' + qgetenv(name) : QByteArray());
    return settings;
}

struct FailedCheck
{
    QByteArrayList settings;
    QDeadlineTimer stands;
};

std::mutex failedCheckMutex;
FailedCheck failedCheck;

} // namespace

GuiPlatform usableGuiPlatform(const QString &pluginFolder)
{
    const QByteArrayList settings = checkedSettings(pluginFolder);
    const std::lock_guard<std::mutex> lock(failedCheckMutex);
    if (!failedCheck.stands.hasExpired() && failedCheck.settings == settings)
        return GuiPlatform();

    // The first candidate that answers, and only that one: those after it
    // are not even checked. Qt would start the first anyway, and a check of
    // a display it never uses may touch what is not ours, such as a stale
    // WAYLAND_SOCKET whose number the host has since given to a socket of
    // its own.
    for (const Candidate &candidate : candidatePlatforms()) {
        GuiPlatform platform;
        if (platformUsable(pluginFolder, candidate.name, &platform.connection)) {
            platform.name = candidate.entry;
            return platform;
        }
    }
    failedCheck = {settings, QDeadlineTimer(failedCheckStandsMs)};
    return GuiPlatform();
}

} // namespace Platform
} // namespace Velmar
