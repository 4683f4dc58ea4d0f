// The host's view of the picker's speed: ShowPickerDialog from the call
// until the picker's first paint, for the first call of a process (engine
// start-up, Qt application object, picker) and for a later call, over the
// sample collections and over 20,000 colours. Qt's own colour dialog opened
// first in a process (application object, dialog, exec, first paint) is the
// yardstick. Every measurement runs in a child process of its own, so that
// each first call really is the first; the add-on library is loaded with
// dlopen as the host loads it.

#include "SampleCollections.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <functional>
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

// The samples alone, or with the 20,000-colour collection.
enum class Data { Samples, Large };

struct Folders
{
    QTemporaryDir share;
    QTemporaryDir largeShare;
    QTemporaryDir config;
};

Folders &folders()
{
    static Folders folders;
    return folders;
}

const QTemporaryDir &shareOf(Data data)
{
    return data == Data::Large ? folders().largeShare : folders().share;
}

// The picker opens only where a person could see it: the children that
// open windows use the X display (scripts/bench gives them a virtual one);
// writing the samples needs none.
enum class Screen { None, Display };

void setEnvironment(Data data, Screen screen)
{
    if (screen == Screen::Display)
        unsetenv("QT_QPA_PLATFORM");
    else
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_DATA_DIRS", QFile::encodeName(shareOf(data).path()).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(folders().config.path()).constData(), 1);
}

// Names the collection to open, for this process, in the per-user settings
// the library reads, so that it keeps it rather than falling back to the
// first collection as it does for a new host process.
bool chooseCollection(Data data)
{
    const char *uuid = data == Data::Large ? Velmar::Samples::spectrum.uuid : Velmar::Samples::interiors.uuid;
    const QString folder = folders().config.path() + QStringLiteral("/Delvo Prane");
    QFile file(folder + QStringLiteral("/Chromary.Revit.ini"));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = QByteArrayLiteral("[General]\nUuidOfLastUsedCollection=") + uuid
        + QByteArrayLiteral("\nHostApplicationPID=") + QByteArray::number(qint64(getpid())) + '\n';
    return file.write(text) == text.size();
}

// Writes the sample collections once, in a child so that this process
// stays free of Qt's application object.
bool prepareSamples(Data data)
{
    static int ready[2] = {-1, -1};
    int &done = ready[data == Data::Large ? 1 : 0];
    if (done >= 0)
        return done == 1;
    // Made here so that every child inherits the same folders.
    if (!shareOf(data).isValid() || !folders().config.isValid())
        return false;
    const pid_t child = fork();
    if (child == 0) {
        setEnvironment(data, Screen::None);
        int argc = 1;
        char name[] = "samples";
        char *argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        QString error;
        const QString folder = shareOf(data).path() + QStringLiteral("/Delvo Prane/Chromary/SQLite");
        Velmar::Samples::Options options;
        if (data == Data::Large)
            options.largeRows = 20000;
        _exit(Velmar::Samples::writeSampleCollections(folder, options, &error) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    done = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
    return done == 1;
}

// Runs measure in a new process and hands back the number it gave; -1 when
// the child gave none.
double inChild(const std::function<double()> &measure)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const double result = measure();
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

// Nanoseconds from the start of call number `measured` (1-based) of `calls`
// calls to the picker's first paint in it; -1 on failure.
double timeCall(Data data, int calls, int measured)
{
    return inChild([=] {
        setEnvironment(data, Screen::Display);
        double result = -1;
        void *library = dlopen(CHROMARY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto showPicker = library ? reinterpret_cast<Export>(dlsym(library, "ShowPickerDialog")) : nullptr;
        if (showPicker && chooseCollection(data)) {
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
        return result;
    });
}

// Nanoseconds from the start of a new process's first QColorDialog (its
// application object included) to the dialog's first paint; -1 on failure.
double timeColorDialog()
{
    return inChild([] {
        setEnvironment(Data::Samples, Screen::Display);
        double result = -1;
        clock.start();
        {
            int argc = 1;
            char name[] = "host";
            char *argv[] = {name, nullptr};
            QApplication app(argc, argv);
            installFilter();
            QColorDialog dialog(QColor(200, 120, 40));
            dialog.setOption(QColorDialog::DontUseNativeDialog);
            dialog.exec();
            if (firstPaintNs >= 0)
                result = double(firstPaintNs);
        }
        return result;
    });
}

void runCalls(benchmark::State &state, Data data, int calls, int measured)
{
    if (!prepareSamples(data)) {
        state.SkipWithError("sample collections could not be written");
        return;
    }
    for (auto _ : state) {
        const double ns = timeCall(data, calls, measured);
        if (ns < 0) {
            state.SkipWithError("the picker did not open and paint");
            return;
        }
        state.SetIterationTime(ns / 1e9);
    }
}

void BM_ShowPickerDialog_FirstCall(benchmark::State &state)
{
    runCalls(state, Data::Samples, 1, 1);
}

void BM_ShowPickerDialog_FirstCall_20000(benchmark::State &state)
{
    runCalls(state, Data::Large, 1, 1);
}

void BM_ShowPickerDialog_SecondCall(benchmark::State &state)
{
    runCalls(state, Data::Samples, 2, 2);
}

void BM_QColorDialog_FirstOpen(benchmark::State &state)
{
    for (auto _ : state) {
        const double ns = timeColorDialog();
        if (ns < 0) {
            state.SkipWithError("the colour dialog did not open and paint");
            return;
        }
        state.SetIterationTime(ns / 1e9);
    }
}

} // namespace

BENCHMARK(BM_QColorDialog_FirstOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShowPickerDialog_FirstCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShowPickerDialog_FirstCall_20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShowPickerDialog_SecondCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
