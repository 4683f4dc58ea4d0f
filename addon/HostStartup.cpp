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

} // namespace

bool ensureInitialized()
{
    if (started)
        return true;

    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    // No plug-ins from the host's folders, but Qt's own must stay reachable:
    // without its platform plug-in the application object cannot start.
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    QCoreApplication::setLibraryPaths({plugins});

    const QString module = Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&ensureInitialized));
    if (!QCoreApplication::instance()) {
        // Qt aborts when no platform can start; the host must live on.
        if (!Velmar::Platform::guiPlatformUsable(plugins + QStringLiteral("/platforms")))
            return false;
        new QApplication(applicationArgc, applicationArgv);
        // The host may unload us between calls; Qt's objects must not go.
        Velmar::Platform::keepModuleLoaded(module);
    } else if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // A host of its own Qt without widgets: Qt aborts on the first
        // widget made under a QCoreApplication or QGuiApplication.
        return false;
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
