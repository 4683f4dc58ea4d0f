#include "HostStartup.h"

#include "Engine.h"
#include "Platform.h"

#include <QApplication>
#include <QLibraryInfo>

namespace HostStartup {

namespace {

bool started = false;

// QApplication keeps references to both for its whole life.
int applicationArgc = 1;
char applicationName[] = "chromary";
char *applicationArgv[] = {applicationName, nullptr};

// Qt ends the process when no platform plug-in can start; without any
// display to talk to, fail the start-up instead of taking the host down.
bool displayAvailable()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

bool ensureInitialized()
{
    if (started)
        return true;

    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    // No plug-ins from the host's folders, but Qt's own must stay reachable:
    // without its platform plug-in the application object cannot start.
    QCoreApplication::setLibraryPaths({QLibraryInfo::path(QLibraryInfo::PluginsPath)});

    const QString module = Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&ensureInitialized));
    if (!QCoreApplication::instance()) {
        if (!displayAvailable())
            return false;
        new QApplication(applicationArgc, applicationArgv);
        // The host may unload us between calls; Qt's objects must not go.
        Velmar::Platform::keepModuleLoaded(module);
    }

    if (Velmar::initializeEngine(module, Velmar::defaultDatabaseFolder()) < 0)
        return false;
    started = true;
    return true;
}

void deliverPostedEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents();
}

} // namespace HostStartup
