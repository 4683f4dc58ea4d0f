// Opening the whole picker, rolling one page and switching collection, over
// the sample collections and over a generated 20,000-colour collection. Qt's
// own colour dialog, opened the same way in the same run, is the yardstick
// for opening. The engine is started once before timing; every timed open
// builds the widget, shows it and waits for its first paint.
//
// With --peak-memory FOLDER the program opens the picker on the large
// collection of that database folder, prints the process's peak resident
// size and exits; BM_PeakResident_20000 runs it so, in a process that did
// not write the collection.

#include "Engine.h"
#include "LargeSamples.h"
#include "PaintWatch.h"
#include "Platform.h"
#include "SampleCollections.h"
#include "db/CollectionRegistry.h"
#include "settings/Settings.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/MainWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using Velmar::Bench::PaintWatch;
using Velmar::Bench::showAndPaint;

using Velmar::Direction;

QUuid interiors()
{
    return Velmar::Samples::uuidOf(Velmar::Samples::interiors);
}

QUuid spectrum()
{
    return Velmar::Samples::uuidOf(Velmar::Samples::spectrum);
}

void openPicker(benchmark::State &state, const QUuid &collection)
{
    Velmar::Settings::setLastUsedCollection(collection);
    for (auto _ : state) {
        std::unique_ptr<Velmar::MainWidget> widget(Velmar::createMainWidget(nullptr));
        showAndPaint(widget.get());
        benchmark::DoNotOptimize(widget.get());
        widget.reset();
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenQColorDialog(benchmark::State &state)
{
    for (auto _ : state) {
        auto dialog = std::make_unique<QColorDialog>(QColor(200, 120, 40));
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        showAndPaint(dialog.get());
        dialog.reset();
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenQColorDialog)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OpenPicker_Samples(benchmark::State &state)
{
    openPicker(state, interiors());
}
BENCHMARK(BM_OpenPicker_Samples)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OpenPicker_20000(benchmark::State &state)
{
    openPicker(state, spectrum());
}
BENCHMARK(BM_OpenPicker_20000)->UseRealTime()->Unit(benchmark::kMillisecond);

// There and back between the samples and the large collection, each switch
// with its repaint.
void BM_SwitchCollection_20000(benchmark::State &state)
{
    Velmar::Settings::setLastUsedCollection(interiors());
    std::unique_ptr<Velmar::MainWidget> widget(Velmar::createMainWidget(nullptr));
    showAndPaint(widget.get());
    PaintWatch watch;
    widget->installEventFilter(&watch);
    bool toLarge = true;
    for (auto _ : state) {
        const int before = watch.paints;
        QMetaObject::invokeMethod(widget.get(), "collectionChangedInteractively",
                                  Q_ARG(QUuid, toLarge ? spectrum() : interiors()));
        while (watch.paints == before)
            QApplication::processEvents(QEventLoop::AllEvents);
        toLarge = !toLarge;
    }
}
BENCHMARK(BM_SwitchCollection_20000)->UseRealTime()->Unit(benchmark::kMillisecond);

QString samplesFolder;

// Peak resident memory is reported as the iteration time, 1 KiB for 1 µs,
// so that the ratio of the two lines below compares it with its budget.
void BM_PeakResident_20000(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-memory"), samplesFolder});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the picker did not open in a process of its own");
            return;
        }
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("with it open: (\\d+) KiB")).match(QString::fromUtf8(child.readAllStandardOutput()));
        if (!match.hasMatch()) {
            state.SkipWithError("no peak resident size reported");
            return;
        }
        const double kib = match.captured(1).toDouble();
        state.SetIterationTime(kib * 1e-6);
        state.counters["peak_KiB"] = kib;
    }
}
BENCHMARK(BM_PeakResident_20000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

void BM_PeakResidentBudget(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(64 * 1024 * 1e-6);
}
BENCHMARK(BM_PeakResidentBudget)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Opens the picker on the large collection of an existing database folder
// and prints the peak resident size before and with it.
int reportPeakMemory(const QString &folder)
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    const QString module = Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&Velmar::initializeEngine));
    if (Velmar::initializeEngine(module, folder) != Velmar::DB::ResultOk) {
        std::fprintf(stderr, "no collection in %s\n", qPrintable(folder));
        return 1;
    }
    const long before = peakResidentKiB();
    Velmar::Settings::setLastUsedCollection(spectrum());
    std::unique_ptr<Velmar::MainWidget> widget(Velmar::createMainWidget(nullptr));
    showAndPaint(widget.get());
    std::printf("peak resident: %ld KiB before the picker, with it open: %ld KiB\n", before, peakResidentKiB());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--peak-memory") == 0)
            return reportPeakMemory(QString::fromLocal8Bit(argv[i + 1]));
    }
    benchmark::Initialize(&argc, argv);

    Velmar::Bench::LargeSamples samples;
    if (!samples.start())
        return 1;
    samplesFolder = samples.samplesPath();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
