#include "HostStartup.h"

#include "Engine.h"
#include "Platform.h"

#include <QApplication>
#include <QLibraryInfo>

namespace HostStartup {

namespace {

bool started = false;

// QApplication keeps references to all of these for its whole life, which
// lasts to the process's end.
int applicationArgc = 0;
char applicationName[] = "chromary";
char platformOption[] = "-platform";
char *applicationArgv[4] = {};

// The platform goes in as an argument: the host's environment stays as it
// is, and Qt does not try a silent display before the one that answered.
void createApplication(const QString &platform)
{
    applicationArgv[0] = applicationName;
    applicationArgv[1] = platformOption;
    applicationArgv[2] = qstrdup(platform.toLocal8Bit().constData());
    applicationArgv[3] = nullptr;
    applicationArgc = 3;
    new QApplication(applicationArgc, applicationArgv);
}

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
        // The check's display connection goes only once Qt has its own.
        const Velmar::Platform::GuiPlatform platform =
            Velmar::Platform::usableGuiPlatform(plugins + QStringLiteral("/platforms"));
        if (platform.name.isEmpty())
            return false;
        createApplication(platform.name);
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
