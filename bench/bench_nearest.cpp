// The nearest-colour action of the picker on the generated 20,000-colour
// collection: from a colour that matches no row closely to the six candidate
// rows the dialog would offer (MainWidget::matchNearestColor), with the
// picker open. Warm: the collection's colours were read by an earlier
// action. Cold: they are forgotten before each action, so it reads them from
// the store again, as every action did before they were kept.

#include "Engine.h"
#include "LargeSamples.h"
#include "Platform.h"
#include "SampleCollections.h"
#include "db/RowLabCache.h"
#include "settings/Settings.h"
#include "widgets/MainWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kTargetCount = 16;

struct Picker
{
    std::unique_ptr<Velmar::MainWidget> widget;
    QVector<QColor> targets;
};

Picker *picker = nullptr;

void nearestAction(benchmark::State &state, bool cold)
{
    QVector<Velmar::DB::ColorEntry> rows;
    int next = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            Velmar::DB::dropRowsLabColumns();
            state.ResumeTiming();
        }
        picker->widget->matchNearestColor(picker->targets.at(next), rows);
        benchmark::DoNotOptimize(rows.constData());
        next = (next + 1) % picker->targets.size();
    }
}

void BM_NearestColorAction_20000(benchmark::State &state)
{
    nearestAction(state, false);
}
BENCHMARK(BM_NearestColorAction_20000)->Unit(benchmark::kMillisecond);

void BM_NearestColorActionCold_20000(benchmark::State &state)
{
    nearestAction(state, true);
}
BENCHMARK(BM_NearestColorActionCold_20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Velmar::Bench::LargeSamples samples;
    if (!samples.start())
        return 1;

    Velmar::Settings::setLastUsedCollection(Velmar::Samples::uuidOf(Velmar::Samples::spectrum));
    Picker open;
    open.widget.reset(Velmar::createMainWidget(nullptr));
    open.widget->show();
    QApplication::processEvents();

    // Colours that the dialog would be asked about: no row within 2 on each
    // channel, and no row nearer than the direct-take limit.
    QRandomGenerator random(19);
    QVector<Velmar::DB::ColorEntry> rows;
    for (int tries = 0; open.targets.size() < kTargetCount && tries < 10000; ++tries) {
        const QColor color(random.bounded(256), random.bounded(256), random.bounded(256));
        if (open.widget->matchNearestColor(color, rows) == Velmar::MainWidget::NearestOffered && rows.size() == 6)
            open.targets.append(color);
    }
    if (open.targets.size() < kTargetCount) {
        std::fprintf(stderr, "only %d colours lead to six candidates\n", int(open.targets.size()));
        return 1;
    }
    picker = &open;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    picker = nullptr;
    return 0;
}
