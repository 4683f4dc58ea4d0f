// CIEDE2000 and the nearest-colour search, timed against Little CMS and a
// plain transcription of the formula on the same fixed-seed random colours.
// Before timing anything the program checks the engine's results against the
// transcription (random and edge-case pairs, to 1e-9) and the column path
// against the one-pair path (bit for bit), and exits with 1 when they differ;
// the distance to Little CMS is only reported.

#include "db/RowLab.h"
#include "util/ColorLab.h"
#include "util/LabColumns.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

// Random pairs compared once per timed iteration of the pair benchmarks, and checked before any
// timing.
constexpr int kPairCount = 4096;
// Candidates get row ids 1 to 20000, so a row id minus one indexes them and the reference
// distances in verify.
constexpr int kCandidateCount = 20000;
constexpr int kNearestCount = 6;
constexpr double kReferenceTolerance = 1e-9;
// Looser, and only counted: a difference to Little CMS never makes the check fail.
constexpr double kLcmsTolerance = 1e-6;

// The formula step by step, hue angles in radians, no shortcut taken: what
// the engine's faster form must reproduce to 1e-9.
double referenceDeltaE2000(const Velmar::ColorLab &c1, const Velmar::ColorLab &c2)
{
    const double pi = 3.141592653589793;
    const double twoPi = 2.0 * pi;
    // 25 to the seventh power, the constant of the formula's chroma terms.
    const double pow25_7 = 6103515625.0;
    auto hue = [twoPi](double b, double aPrime) {
        // -0.0 compares equal to 0.0, so a grey with a negative-zero a' gets hue 0 rather than the
        // π that atan2(0, -0.0) returns.
        if (aPrime == 0.0 && b == 0.0)
            return 0.0;
        const double h = std::atan2(b, aPrime);
        // atan2 gives (-π, π]; adding 2π puts every hue in [0, 2π).
        return h < 0.0 ? h + twoPi : h;
    };

    const double C1 = std::sqrt(c1.a * c1.a + c1.b * c1.b);
    const double C2 = std::sqrt(c2.a * c2.a + c2.b * c2.b);
    const double meanC = (C1 + C2) / 2.0;
    // G scales a* up for low mean chroma: at meanC 25 the ratio is 0.5, its root 0.7071 and G
    // 0.1464; at large chroma G tends to 0.
    const double G = 0.5 * (1.0 - std::sqrt(std::pow(meanC, 7.0) / (std::pow(meanC, 7.0) + pow25_7)));
    const double a1p = (1.0 + G) * c1.a;
    const double a2p = (1.0 + G) * c2.a;
    const double C1p = std::sqrt(a1p * a1p + c1.b * c1.b);
    const double C2p = std::sqrt(a2p * a2p + c2.b * c2.b);
    const double h1p = hue(c1.b, a1p);
    const double h2p = hue(c2.b, a2p);
    const double dLp = c2.L - c1.L;
    const double dCp = C2p - C1p;
    double dhp = h2p - h1p;
    // The hue difference is wrapped into [-π, π]: hues 0.1 and 6.2 give 6.1, then 6.1 - 2π ≈
    // -0.183.
    if (dhp > pi)
        dhp -= twoPi;
    if (dhp < -pi)
        dhp += twoPi;
    // Zero when either chroma is zero, whatever the hues.
    const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(dhp / 2.0);
    const double meanLp = (c1.L + c2.L) / 2.0;
    const double meanCp = (C1p + C2p) / 2.0;
    double meanHp;
    // Hues more than π apart are averaged through 0: 0.1 and 6.2 sum to 6.3, which is not below
    // 2π, so the mean is (6.3 - 2π) / 2 ≈ 0.0084.
    if (std::fabs(h1p - h2p) <= pi)
        meanHp = (h1p + h2p) / 2.0;
    else if (h1p + h2p < twoPi)
        meanHp = (h1p + h2p + twoPi) / 2.0;
    else
        meanHp = (h1p + h2p - twoPi) / 2.0;
    // The formula's angles, written in radians to match the hues.
    const double T = 1.0 - 0.17 * std::cos(meanHp - 0.5235987755982988)
        + 0.24 * std::cos(2.0 * meanHp) + 0.32 * std::cos(3.0 * meanHp + 0.10471975511965978)
        - 0.20 * std::cos(4.0 * meanHp - 1.0995574287564276);
    // Largest when the mean hue equals the constant it is centred on, near zero far from it.
    const double dTheta = 0.5235987755982988
        * std::exp(-std::pow((meanHp - 4.799655442984406) / 0.4363323129985824, 2.0));
    const double RC = 2.0 * std::sqrt(std::pow(meanCp, 7.0) / (std::pow(meanCp, 7.0) + pow25_7));
    const double RT = -std::sin(2.0 * dTheta) * RC;
    // At meanLp 50 the fraction is 0 and SL is 1; SL grows away from 50, so the same lightness
    // step counts for less there.
    const double SL = 1.0 + 0.015 * std::pow(meanLp - 50.0, 2.0) / std::sqrt(20.0 + std::pow(meanLp - 50.0, 2.0));
    const double SC = 1.0 + 0.045 * meanCp;
    const double SH = 1.0 + 0.015 * meanCp * T;
    return std::sqrt(std::pow(dLp / SL, 2.0) + std::pow(dCp / SC, 2.0) + std::pow(dHp / SH, 2.0)
                     + RT * (dCp / SC) * (dHp / SH));
}

struct Data
{
    Data()
    {
        // The fixed seeds make every run build, check and time the same colours.
        std::mt19937_64 random(20050131);
        std::uniform_real_distribution<double> lightness(0.0, 100.0);
        std::uniform_real_distribution<double> opponent(-128.0, 128.0);
        // Each colour draws L, a and b in this order; changing the order or the number of draws
        // changes every colour after it.
        auto next = [&] { return Velmar::ColorLab{lightness(random), opponent(random), opponent(random)}; };
        for (int i = 0; i < kPairCount; ++i) {
            first.push_back(next());
            second.push_back(next());
        }
        // The target is drawn after all pairs, so it changes with kPairCount too.
        target = next();
        for (int i = 0; i < kCandidateCount; ++i)
            candidates.append(Velmar::DB::RowLab{next(), i + 1});
        // Little CMS copies are made once here, so its benchmarks time only the difference and not
        // the conversion.
        for (const Velmar::ColorLab &lab : first)
            firstLcms.push_back(cmsCIELab{lab.L, lab.a, lab.b});
        for (const Velmar::ColorLab &lab : second)
            secondLcms.push_back(cmsCIELab{lab.L, lab.a, lab.b});
        targetLcms = cmsCIELab{target.L, target.a, target.b};
        for (const Velmar::DB::RowLab &candidate : std::as_const(candidates))
            candidatesLcms.push_back(cmsCIELab{candidate.lab.L, candidate.lab.a, candidate.lab.b});
        // Built from the same candidates, so the column path can be compared with the row path
        // value for value.
        columns = Velmar::LabColumns(candidates);
    }

    std::vector<Velmar::ColorLab> first;
    std::vector<Velmar::ColorLab> second;
    std::vector<cmsCIELab> firstLcms;
    std::vector<cmsCIELab> secondLcms;
    Velmar::ColorLab target;
    QVector<Velmar::DB::RowLab> candidates;
    cmsCIELab targetLcms;
    std::vector<cmsCIELab> candidatesLcms;
    Velmar::LabColumns columns;
};

const Data &data()
{
    // Built on the first call, which is verify's from main, and shared by every benchmark after
    // it.
    static const Data d;
    return d;
}

// Pairs where a faster form could part from the plain formula: hues nearly
// opposite, mean hues near 0 / 2π and near 120°, tiny differences, greys,
// very small and very large chroma.
std::vector<std::pair<Velmar::ColorLab, Velmar::ColorLab>> edgePairs()
{
    const double pi = 3.141592653589793;
    std::mt19937_64 random(1976);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto polar = [](double L, double chroma, double hue) {
        return Velmar::ColorLab{L, chroma * std::cos(hue), chroma * std::sin(hue)};
    };
    std::vector<std::pair<Velmar::ColorLab, Velmar::ColorLab>> pairs;
    // Offsets from 1e-1 down to 1e-14, their sign alternating with i; 14 × 200 × 4 gives 11200
    // pairs.
    for (int exponent = 1; exponent <= 14; ++exponent) {
        for (int i = 0; i < 200; ++i) {
            const double offset = std::pow(10.0, -exponent) * (i % 2 ? 1.0 : -1.0);
            // Chroma spread evenly on a log scale from 0.01 to 100.
            const double C1 = std::pow(10.0, unit(random) * 4.0 - 2.0);
            const double C2 = std::pow(10.0, unit(random) * 4.0 - 2.0);
            const double h = unit(random) * 2.0 * pi;
            const double spread = unit(random) * 0.5;
            // Hues nearly opposite: the second is h + π plus the offset.
            pairs.push_back({polar(unit(random) * 100.0, C1, h), polar(unit(random) * 100.0, C2, h + pi + offset)});
            // Hues either side of 0, so the mean hue lies near 0 or 2π.
            pairs.push_back({polar(50.0, C1, -spread), polar(60.0, C2, spread + offset)});
            // The same around 2π / 3, that is 120°.
            pairs.push_back({polar(50.0, C1, 2.0 * pi / 3.0 - spread), polar(60.0, C2, 2.0 * pi / 3.0 + spread + offset)});
            const Velmar::ColorLab near = polar(unit(random) * 100.0, C1, h);
            // A second colour a tiny offset away in all three coordinates.
            pairs.push_back({near, Velmar::ColorLab{near.L + offset, near.a - offset, near.b + offset}});
        }
    }
    // Signed zeros, a value whose square underflows to 0 and chroma far past the Lab range; 11
    // values in four slots give 14641 combinations, two pairs each.
    const double values[] = {0.0, -0.0, 1e-300, 1e-9, 1e-6, 1.5e-6, 1e-3, 7.0, 1e5, 1e6, 2e6};
    for (double a1 : values)
        for (double b1 : values)
            for (double a2 : values)
                for (double b2 : values) {
                    // Negating a component turns 0.0 into -0.0, so signed zeros reach the hue
                    // function in every combination of slots.
                    pairs.push_back({Velmar::ColorLab{50.0, a1, -b1}, Velmar::ColorLab{60.0, -a2, b2}});
                    pairs.push_back({Velmar::ColorLab{40.0, a1, b1}, Velmar::ColorLab{40.0, a2, b2 * 0.5}});
                }
    // 11200 and 29282 pairs, 40482 in all, each checked both ways round in verify.
    return pairs;
}

// The random pairs, the candidates and the edge pairs against the
// transcription; Little CMS only reported, since it works in degrees and may
// differ in the last digits.
bool verify()
{
    const Data &d = data();
    double worstReference = 0.0;
    double worstLcms = 0.0;
    int lcmsOff = 0;
    int compared = 0;
    // Records the largest gap to the transcription and prints every pair outside the tolerance.
    auto check = [&](const Velmar::ColorLab &x, const Velmar::ColorLab &y) {
        const double mine = x.deltaE2000(y);
        const double reference = referenceDeltaE2000(x, y);
        ++compared;
        worstReference = std::fmax(worstReference, std::fabs(mine - reference));
        if (std::fabs(mine - reference) <= kReferenceTolerance)
            return true;
        std::fprintf(stderr, "deltaE2000 (%.17g, %.17g, %.17g) to (%.17g, %.17g, %.17g): %.17g, transcription %.17g\n",
                     x.L, x.a, x.b, y.L, y.a, y.b, mine, reference);
        return false;
    };
    auto compareLcms = [&](const Velmar::ColorLab &x, const Velmar::ColorLab &y) {
        cmsCIELab lx{x.L, x.a, x.b};
        cmsCIELab ly{y.L, y.a, y.b};
        const double difference = std::fabs(x.deltaE2000(y) - cmsCIE2000DeltaE(&lx, &ly, 1.0, 1.0, 1.0));
        worstLcms = std::fmax(worstLcms, difference);
        // Written negated so that a NaN difference is counted as off too.
        if (!(difference <= kLcmsTolerance))
            ++lcmsOff;
    };
    bool ok = true;
    for (int i = 0; i < kPairCount; ++i) {
        // check comes first so it runs for every pair even after a failure has set ok to false.
        ok = check(d.first[i], d.second[i]) && ok;
        compareLcms(d.first[i], d.second[i]);
    }
    for (const Velmar::DB::RowLab &candidate : d.candidates) {
        ok = check(d.target, candidate.lab) && ok;
        compareLcms(d.target, candidate.lab);
    }
    for (const auto &pair : edgePairs()) {
        ok = check(pair.first, pair.second) && ok;
        // Both orders, so a result that depends on the argument order is caught.
        ok = check(pair.second, pair.first) && ok;
    }

    QVector<Velmar::DB::RowDistance> nearest;
    d.target.findNearest(d.candidates, nearest, kNearestCount);
    std::vector<double> all;
    for (const Velmar::DB::RowLab &candidate : d.candidates)
        all.push_back(referenceDeltaE2000(d.target, candidate.lab));
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    if (nearest.size() != kNearestCount) {
        std::fprintf(stderr, "findNearest gave %d results, expected %d\n", int(nearest.size()), kNearestCount);
        ok = false;
    } else {
        for (int i = 0; i < kNearestCount; ++i) {
            const double expected = sorted[i];
            const double got = nearest[i].distance;
            // The distance the transcription gives for the row that was returned; row ids start at
            // 1.
            const double ofRow = all[nearest[i].rowId - 1];
            // Both must hold: the right value reported for the wrong row fails, and the negated
            // form fails on NaN.
            if (!(std::fabs(got - expected) <= kReferenceTolerance && std::fabs(got - ofRow) <= kReferenceTolerance)) {
                std::fprintf(stderr, "findNearest result %d: %.17g (row %lld), expected %.17g\n", i, got,
                             static_cast<long long>(nearest[i].rowId), expected);
                ok = false;
            }
        }
    }

    // The column path: the same bits as one pair at a time, and the same six.
    std::vector<double> batch(d.candidates.size());
    // The whole range in one call, so batch[i] is candidate i's distance.
    d.columns.deltaE2000(d.target, 0, d.columns.size(), batch.data());
    int batchOff = 0;
    for (int i = 0; i < d.candidates.size(); ++i) {
        const double single = d.target.deltaE2000(d.candidates[i].lab);
        // Compares bits, not values: 0.0 against -0.0 counts as a difference.
        if (std::memcmp(&batch[i], &single, sizeof single) != 0)
            ++batchOff;
    }
    QVector<Velmar::DB::RowDistance> nearestByColumns;
    d.target.findNearest(d.columns, nearestByColumns, kNearestCount);
    bool sameNearest = nearestByColumns.size() == nearest.size();
    for (int i = 0; sameNearest && i < nearest.size(); ++i)
        sameNearest = nearestByColumns[i].rowId == nearest[i].rowId && nearestByColumns[i].distance == nearest[i].distance;
    if (batchOff != 0 || !sameNearest) {
        std::fprintf(stderr, "column path: %d of %d differences not bit-equal, nearest six %s\n", batchOff,
                     int(d.candidates.size()), sameNearest ? "the same" : "differ");
        ok = false;
    }

    // With the shown counts the total is 4096 + 20000 + 80964 = 105060.
    std::fprintf(stderr, "%d differences checked; largest difference to the transcription %.3g (allowed %.0g)\n",
                 compared, worstReference, kReferenceTolerance);
    std::fprintf(stderr, "Largest difference to Little CMS on the random pairs %.3g; %d of %d differ by more than %.0g\n",
                 worstLcms, lcmsOff, kPairCount + kCandidateCount, kLcmsTolerance);
    return ok;
}

void BM_DeltaE2000_Velmar(benchmark::State &state)
{
    const Data &d = data();
    for (auto _ : state) {
        for (int i = 0; i < kPairCount; ++i)
            benchmark::DoNotOptimize(d.first[i].deltaE2000(d.second[i]));
    }
    // Items per pair, so the reported rate is pairs per second.
    state.SetItemsProcessed(state.iterations() * kPairCount);
}
BENCHMARK(BM_DeltaE2000_Velmar);

void BM_DeltaE2000_Lcms2(benchmark::State &state)
{
    const Data &d = data();
    for (auto _ : state) {
        for (int i = 0; i < kPairCount; ++i)
            benchmark::DoNotOptimize(cmsCIE2000DeltaE(&d.firstLcms[i], &d.secondLcms[i], 1.0, 1.0, 1.0));
    }
    state.SetItemsProcessed(state.iterations() * kPairCount);
}
BENCHMARK(BM_DeltaE2000_Lcms2);

void BM_DeltaE2000_Reference(benchmark::State &state)
{
    const Data &d = data();
    for (auto _ : state) {
        for (int i = 0; i < kPairCount; ++i)
            benchmark::DoNotOptimize(referenceDeltaE2000(d.first[i], d.second[i]));
    }
    state.SetItemsProcessed(state.iterations() * kPairCount);
}
BENCHMARK(BM_DeltaE2000_Reference);

void BM_FindNearest6_20000(benchmark::State &state)
{
    const Data &d = data();
    QVector<Velmar::DB::RowDistance> result;
    for (auto _ : state) {
        d.target.findNearest(d.candidates, result, kNearestCount);
        benchmark::DoNotOptimize(result.constData());
        // ClobberMemory makes the writes into result count as observed in each iteration.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCandidateCount);
}
BENCHMARK(BM_FindNearest6_20000);

// The same target and candidates as the search, one call each.
void BM_DeltaE2000_20000Calls(benchmark::State &state)
{
    const Data &d = data();
    for (auto _ : state) {
        for (const Velmar::DB::RowLab &candidate : d.candidates)
            benchmark::DoNotOptimize(d.target.deltaE2000(candidate.lab));
    }
    state.SetItemsProcessed(state.iterations() * kCandidateCount);
}
BENCHMARK(BM_DeltaE2000_20000Calls);

// The colour difference over candidates in columns, a block at a time as the
// search asks for it, against Little CMS over the same pairs.
void BM_DeltaE2000Columns_20000(benchmark::State &state)
{
    const Data &d = data();
    double distances[Velmar::LabColumns::blockSize];
    for (auto _ : state) {
        for (qsizetype first = 0; first < d.columns.size(); first += Velmar::LabColumns::blockSize) {
            d.columns.deltaE2000(d.target, first, Velmar::LabColumns::blockSize, distances);
            benchmark::DoNotOptimize(distances);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kCandidateCount);
}
BENCHMARK(BM_DeltaE2000Columns_20000);

void BM_DeltaE2000Lcms2_20000(benchmark::State &state)
{
    Data &d = const_cast<Data &>(data());
    for (auto _ : state) {
        for (cmsCIELab &candidate : d.candidatesLcms)
            benchmark::DoNotOptimize(cmsCIE2000DeltaE(&d.targetLcms, &candidate, 1.0, 1.0, 1.0));
    }
    state.SetItemsProcessed(state.iterations() * kCandidateCount);
}
BENCHMARK(BM_DeltaE2000Lcms2_20000);

void BM_FindNearest6Columns_20000(benchmark::State &state)
{
    const Data &d = data();
    QVector<Velmar::DB::RowDistance> result;
    for (auto _ : state) {
        d.target.findNearest(d.columns, result, kNearestCount);
        benchmark::DoNotOptimize(result.constData());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCandidateCount);
}
BENCHMARK(BM_FindNearest6Columns_20000);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Arguments Google Benchmark does not know end the program with 1 before any data is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the data on its first use and checks it; no benchmark runs after a failed check.
    if (!verify()) {
        std::fprintf(stderr, "deltaE2000 does not match the transcription; no timing done\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
