// The per-user settings traffic of one roll through the cards: the reads and
// writes that the main widget and the widgets it repaints make. Measured
// with every call opening the file (no session, as outside the picker),
// inside a picker session, and, as the yardstick, as the same values and
// keys on one QSettings object held open, written only when it goes.

#include "Engine.h"
#include "settings/Settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

namespace {

namespace Settings = Velmar::Settings;

const QUuid collection(QStringLiteral("{6b1f6a52-1d36-4c37-9b0e-0c2a8f4d7e11}"));

// One roll: the main widget reads the current state and stores the new
// page (and segment); the card roller, colour wheel, mood filter and the
// schemer read the state back while they repaint.
void rollThroughEngine(int page)
{
    const QUuid current = Settings::lastUsedCollection();
    benchmark::DoNotOptimize(Settings::pageIndex(current));
    benchmark::DoNotOptimize(Settings::moodFilter(current));
    benchmark::DoNotOptimize(Settings::exteriorColors(current));
    benchmark::DoNotOptimize(Settings::segmentIndex(current));
    Settings::setSegmentIndex(current, page % 12 + 1);
    Settings::setPageIndex(current, page);
    for (int reader = 0; reader < 3; ++reader) {
        benchmark::DoNotOptimize(Settings::lastUsedCollection());
        benchmark::DoNotOptimize(Settings::pageIndex(current));
        benchmark::DoNotOptimize(Settings::rowIndex(current));
        benchmark::DoNotOptimize(Settings::moodFilter(current));
        benchmark::DoNotOptimize(Settings::exteriorColors(current));
        benchmark::DoNotOptimize(Settings::showMto(current));
        benchmark::DoNotOptimize(Settings::segmentIndex(current));
        benchmark::DoNotOptimize(Settings::schemeKind(current));
    }
}

void rollThroughQSettings(QSettings &settings, int page)
{
    const QString group = collection.toString(QUuid::WithBraces) + QLatin1Char('/');
    auto read = [&](const char *key) { benchmark::DoNotOptimize(settings.value(group + QLatin1String(key), 1).toInt()); };
    read("PageIndex");
    read("MoodFilter");
    benchmark::DoNotOptimize(settings.value(group + QLatin1String("ExteriorColors"), false).toBool());
    read("SegmentIndex");
    settings.setValue(group + QLatin1String("SegmentIndex"), page % 12 + 1);
    settings.setValue(group + QLatin1String("PageIndex"), page);
    for (int reader = 0; reader < 3; ++reader) {
        read("PageIndex");
        read("RowIndex");
        read("MoodFilter");
        benchmark::DoNotOptimize(settings.value(group + QLatin1String("ExteriorColors"), false).toBool());
        benchmark::DoNotOptimize(settings.value(group + QLatin1String("ShowMto"), false).toBool());
        read("SegmentIndex");
        read("SchemeKind");
    }
}

void BM_SettingsRoll_PerCall(benchmark::State &state)
{
    int page = 0;
    for (auto _ : state)
        rollThroughEngine(++page);
}
BENCHMARK(BM_SettingsRoll_PerCall)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SettingsRoll_Session(benchmark::State &state)
{
    Settings::openSession();
    int page = 0;
    for (auto _ : state)
        rollThroughEngine(++page);
    Settings::closeSession();
}
BENCHMARK(BM_SettingsRoll_Session)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SettingsRoll_QSettings(benchmark::State &state)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Delvo Prane"),
                       Velmar::settingsApplicationName);
    int page = 0;
    for (auto _ : state)
        rollThroughQSettings(settings, ++page);
}
BENCHMARK(BM_SettingsRoll_QSettings)->UseRealTime()->Unit(benchmark::kMicrosecond);

// What a pause in the navigation costs once: the batch written to disk.
void BM_SettingsBatchWrite(benchmark::State &state)
{
    Settings::openSession();
    int page = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rollThroughEngine(++page);
        state.ResumeTiming();
        Settings::flush();
    }
    Settings::closeSession();
}
BENCHMARK(BM_SettingsBatchWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    Settings::setLastUsedCollection(collection);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
