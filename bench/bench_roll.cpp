// One roll through the cards of a generated 20,000-colour collection, as the
// user feels it: the main widget's roll slot and every repaint it causes,
// until the event queue is empty. Timed by the wall clock, since painting
// hands work to Qt's drawing threads and the settings file is synced.
//
// The settings writes a roll makes are timed on their own as well, so that
// the roll's time can be read with and without them.

#include "Engine.h"
#include "LargeSamples.h"
#include "PaintWatch.h"
#include "Platform.h"
#include "SampleCollections.h"
#include "settings/Settings.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/MainWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using Velmar::Bench::PaintWatch;
using Velmar::Bench::showAndPaint;

using Velmar::Direction;

// Where the settings file lives while the benchmarks run.
QString settingsPath;

QUuid spectrum()
{
    return Velmar::Samples::uuidOf(Velmar::Samples::spectrum);
}

// Delivers events until a pass finds none left.
void drainEvents()
{
    QEventLoop loop;
    do {
        QCoreApplication::sendPostedEvents();
    } while (loop.processEvents(QEventLoop::AllEvents));
}

std::unique_ptr<Velmar::MainWidget> shownPicker()
{
    Velmar::Settings::setLastUsedCollection(spectrum());
    std::unique_ptr<Velmar::MainWidget> widget(Velmar::createMainWidget(nullptr));
    showAndPaint(widget.get());
    drainEvents();
    return widget;
}

void roll(benchmark::State &state, Direction direction)
{
    auto widget = shownPicker();
    PaintWatch watch;
    widget->cardRollerWidget()->installEventFilter(&watch);
    for (auto _ : state) {
        const int before = watch.paints;
        QMetaObject::invokeMethod(widget.get(), "rollCards", Q_ARG(Direction, direction));
        drainEvents();
        if (watch.paints == before) {
            state.SkipWithError("the roll painted nothing");
            break;
        }
    }
}

void BM_Roll_20000(benchmark::State &state)
{
    roll(state, Velmar::Forward);
}
BENCHMARK(BM_Roll_20000)->Unit(benchmark::kMillisecond);

void BM_RollBack_20000(benchmark::State &state)
{
    roll(state, Velmar::Backward);
}
BENCHMARK(BM_RollBack_20000)->Unit(benchmark::kMillisecond);

// The same with the settings file in memory, where syncing it costs
// nothing: the roll without the wait for the disk.
void BM_Roll_20000_SettingsInMemory(benchmark::State &state)
{
    QTemporaryDir memoryDir(QStringLiteral("/dev/shm/velmar-bench-XXXXXX"));
    if (!memoryDir.isValid()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, memoryDir.path());
    roll(state, Velmar::Forward);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsPath);
}
BENCHMARK(BM_Roll_20000_SettingsInMemory)->Unit(benchmark::kMillisecond);

// What a roll writes to the settings file: the page index, and the
// segment when the new page lies in another one.
void BM_RollSettingsWrites(benchmark::State &state)
{
    const QUuid collection = spectrum();
    int page = 1;
    for (auto _ : state) {
        page = page % 2000 + 1;
        Velmar::Settings::setSegmentIndex(collection, page % 24 + 1);
        Velmar::Settings::setPageIndex(collection, page);
    }
}
BENCHMARK(BM_RollSettingsWrites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    Velmar::Bench::LargeSamples samples;
    if (!samples.start())
        return 1;
    settingsPath = samples.settingsPath();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
