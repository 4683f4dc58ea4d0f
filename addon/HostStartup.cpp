#include "HostStartup.h"

#include "DisplayProbe.h"
#include "Engine.h"
#include "ForkedChildExit.h"
#include "Platform.h"
#include "XlibHandlers.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QThread>

#include <atomic>
#include <clocale>

#include <unistd.h>

namespace HostStartup {

namespace {

bool started = false;
bool displayLost = false;

// Whose the library is. Read from any thread before anything else, so it
// is the only state here that is not the library thread's own. Ended: the
// thread that held the library is gone, and Qt's objects with it for all
// purposes; nobody may take them over.
enum ThreadState { Unclaimed, Starting, Claimed, Ended };
std::atomic<int> threadState {Unclaimed};

// Set only on the thread that holds the library. A thread id would not do:
// the C library hands an ended thread's id to the next thread it makes.
thread_local bool holdsLibrary = false;

// The process that loaded the library. A child forked from it without exec
// gets a copy of all of the above, the forking thread's flag included, and
// of Qt's objects, whose display connection it shares with the parent: a
// request of the child's there would break the parent's connection. Nothing
// here is the child's.
const pid_t loadingProcess = ::getpid();

// Made on the holding thread only, so that other threads register nothing
// to run at their end; its destructor runs when that thread ends.
struct HoldingThreadEnd
{
    bool armed = false;
    ~HoldingThreadEnd()
    {
        if (armed)
            threadState = Ended;
    }
};
thread_local HoldingThreadEnd holdingThreadEnd;

void holdOnThisThread(ThreadState state)
{
    holdsLibrary = true;
    holdingThreadEnd.armed = true;
    threadState = state;
}

void releaseOnThisThread()
{
    holdingThreadEnd.armed = false;
    holdsLibrary = false;
    threadState = Unclaimed;
}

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
    // Qt adopts the environment's locale for the whole process; the host's
    // C library (its number formats, say) keeps the one the host chose.
    const QByteArray hostLocale = std::setlocale(LC_ALL, nullptr);
    {
        // Nor do Xlib's handlers of the whole process change: the X11
        // plug-in sets its own, and the host's errors would go to them.
        Velmar::Platform::XlibHandlers hostHandlers;
        if (platform.startsWith(QLatin1String("xcb")))
            hostHandlers.restoreAsSoonAsQtSetsItsOwn();
        new QApplication(applicationArgc, applicationArgv);
    }
    std::setlocale(LC_ALL, hostLocale.constData());
}

} // namespace

bool enterFromThisThread()
{
    if (::getpid() != loadingProcess)
        return false;
    if (holdsLibrary)
        return true;
    if (threadState.load() != Unclaimed)
        return false;
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // A host's own application object: its thread is ours. Asked only
        // until that thread has called once.
        if (application->thread() != QThread::currentThread())
            return false;
        int expected = Unclaimed;
        if (!threadState.compare_exchange_strong(expected, Claimed))
            return false;
        holdOnThisThread(Claimed);
        return true;
    }
    // No Qt yet: this thread may start it, unless another one is already
    // doing so.
    int expected = Unclaimed;
    if (!threadState.compare_exchange_strong(expected, Starting))
        return false;
    holdOnThisThread(Starting);
    return true;
}

void leaveFromThisThread()
{
    if (!holdsLibrary || threadState.load() != Starting)
        return;
    // The thread that made the application object keeps the library; one
    // that made none (no display, say) leaves it to whoever calls next.
    if (QCoreApplication::instance())
        threadState = Claimed;
    else
        releaseOnThisThread();
}

bool ensureInitialized()
{
    if (started)
        return true;

    Velmar::setHostApplicationName(QStringLiteral("Revit"));

    const QString module = Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&ensureInitialized));
    if (!QCoreApplication::instance()) {
        // No plug-ins from the host's folders, but Qt's own must stay
        // reachable: without its platform plug-in the application object
        // cannot start. A host's own application keeps its paths.
        const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
        // Qt aborts when no platform can start; the host must live on.
        // The check's display connection goes only once Qt has its own.
        const Velmar::Platform::GuiPlatform platform =
            Velmar::Platform::usableGuiPlatform(plugins + QStringLiteral("/platforms"));
        if (platform.name.isEmpty())
            return false;
        // Set only now: paths set before an application object exists
        // would also be those of one the host makes later.
        QCoreApplication::setLibraryPaths({plugins});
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
    // The first picker starts Qt's session-bus thread; a child the host
    // forks afterwards must still end when it calls exit().
    Velmar::Platform::ForkedChildExit::endChildrenAtExit();
    started = true;
    return true;
}

bool platformShowsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool displayWorks(bool roundTrip)
{
    if (!displayLost) {
        const int timeoutMs = roundTrip ? Velmar::Platform::DisplayProbe::defaultTimeoutMs : 0;
        displayLost = !Velmar::Platform::displayConnectionWorks(timeoutMs);
    }
    return !displayLost;
}

void deliverPostedEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents();
}

} // namespace HostStartup
