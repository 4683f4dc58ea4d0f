// The host's view of the picker's speed: ShowPickerDialog from the call
// until the picker's first paint, for the first call of a process (engine
// start-up, Qt application object, picker) and for a later call. Every
// measurement runs in a child process of its own, so that each first call
// really is the first; the add-on library is loaded with dlopen as the host
// loads it, over the sample collections.

#include "SampleCollections.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Export = int (*)(void *);

QElapsedTimer clock;
qint64 firstPaintNs = -1;

// Notes the picker's first paint and closes it from the event loop.
class FirstPaintFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstPaintNs < 0) {
            auto *widget = qobject_cast<QWidget *>(watched);
            QWidget *window = widget ? widget->window() : nullptr;
            if (window && window->inherits("QDialog")) {
                firstPaintNs = clock.nsecsElapsed();
                QMetaObject::invokeMethod(window, "reject", Qt::QueuedConnection);
            }
        }
        return false;
    }
};

FirstPaintFilter *filter = nullptr;

// Runs when the library creates the application object inside the call.
void installFilter()
{
    filter = new FirstPaintFilter;
    qApp->installEventFilter(filter);
}

struct Folders
{
    QTemporaryDir share;
    QTemporaryDir config;
};

Folders &folders()
{
    static Folders folders;
    return folders;
}

void setEnvironment()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_DATA_DIRS", QFile::encodeName(folders().share.path()).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(folders().config.path()).constData(), 1);
}

// Writes the sample collections once, in a child so that this process
// stays free of Qt's application object.
bool prepareSamples()
{
    static int ready = -1;
    if (ready >= 0)
        return ready == 1;
    // Made here so that every child inherits the same folders.
    if (!folders().share.isValid() || !folders().config.isValid())
        return false;
    const pid_t child = fork();
    if (child == 0) {
        setEnvironment();
        int argc = 1;
        char name[] = "samples";
        char *argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        QString error;
        const QString folder = folders().share.path() + QStringLiteral("/Delvo Prane/Chromary/SQLite");
        _exit(Velmar::Samples::writeSampleCollections(folder, Velmar::Samples::Options(), &error) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ready = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
    return ready == 1;
}

// Nanoseconds from the start of call number `measured` (1-based) of `calls`
// calls to the picker's first paint in it; -1 on failure.
double timeCall(int calls, int measured)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        setEnvironment();
        double result = -1;
        void *library = dlopen(CHROMARY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto showPicker = library ? reinterpret_cast<Export>(dlsym(library, "ShowPickerDialog")) : nullptr;
        if (showPicker) {
            qAddPreRoutine(installFilter);
            clock.start();
            for (int call = 1; call <= calls; ++call) {
                unsigned char record[524] = {};
                firstPaintNs = -1;
                const qint64 start = clock.nsecsElapsed();
                if (showPicker(record) != 1 || firstPaintNs < 0)
                    break;
                if (call == measured)
                    result = double(firstPaintNs - start);
            }
        }
        if (write(channel[1], &result, sizeof result) != sizeof result)
            _exit(1);
        _exit(0);
    }
    close(channel[1]);
    double result = -1;
    if (read(channel[0], &result, sizeof result) != sizeof result)
        result = -1;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

void runCalls(benchmark::State &state, int calls, int measured)
{
    if (!prepareSamples()) {
        state.SkipWithError("sample collections could not be written");
        return;
    }
    for (auto _ : state) {
        const double ns = timeCall(calls, measured);
        if (ns < 0) {
            state.SkipWithError("the picker did not open and paint");
            return;
        }
        state.SetIterationTime(ns / 1e9);
    }
}

void BM_ShowPickerDialog_FirstCall(benchmark::State &state)
{
    runCalls(state, 1, 1);
}

void BM_ShowPickerDialog_SecondCall(benchmark::State &state)
{
    runCalls(state, 2, 2);
}

} // namespace

BENCHMARK(BM_ShowPickerDialog_FirstCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShowPickerDialog_SecondCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
