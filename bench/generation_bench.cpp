// The tip computation on the bundled history (2053 draws): the history checks held in memory
// against the reference that reads the draw file for every check, and whole computations.

#include "generation/AcceptanceChecks.h"
#include "generation/ComputationRun.h"
#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zahlora;

namespace {

const QVector<DrawRecord> &history()
{
    static const QVector<DrawRecord> records = [] {
        QFile file(QStringLiteral(ZAHLORA_HISTORY_CSV));
        return file.open(QIODevice::ReadOnly) ? drawcsv::parse(file.readAll()).records : QVector<DrawRecord>();
    }();
    return records;
}

// The bundled history as a draw file, for the reference checks.
const QString &drawFilePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("ZahlenAU.dat"));
        DrawFile(p).rewrite(history());
        return p;
    }();
    return path;
}

ComputationInput designInput()
{
    ComputationInput in;
    in.records = history();
    in.endDate = QDate(2025, 12, 31);
    in.startDate = QDate(2005, 4, 2);
    in.random.setSeed(4711);
    return in;
}

// The whole history as the statistics window, history hits of 3 rejected: nearly every candidate
// passes the cheap tests and then fails a history check.
ComputationInput historyBoundInput()
{
    ComputationInput in = designInput();
    in.startDate = QDate(1986, 1, 1);
    in.parameters.hitsInWindow = 3;
    return in;
}

std::vector<Tip> randomTips(int count)
{
    Random random(1);
    std::vector<Tip> tips;
    for (int i = 0; i < count; ++i) {
        Tip t{};
        int fill = 0;
        while (fill < 6) {
            const int n = static_cast<int>(random.below(45)) + 1;
            if (std::find(t.begin(), t.begin() + fill, n) == t.begin() + fill)
                t[static_cast<size_t>(fill++)] = n;
        }
        std::sort(t.begin(), t.end());
        tips.push_back(t);
    }
    return tips;
}

void report(benchmark::State &state, const ComputationResult &r)
{
    state.counters["runs"] = r.runs;
    state.counters["history_checks"] = static_cast<double>(r.historyChecks);
    state.counters["filled_rows"] = [&] {
        int n = 0;
        for (const auto &row : r.sheet.fields)
            n += row[0].isEmpty() ? 0 : 1;
        return n;
    }();
}

} // namespace

// (a) 50000 runs, nearly all of them ending in a history check.
static void BM_Computation_HistoryBound(benchmark::State &state)
{
    const ComputationInput in = historyBoundInput();
    ComputationResult r;
    for (auto _ : state) {
        r = runComputation(in);
        benchmark::DoNotOptimize(r.runs);
    }
    report(state, r);
}
BENCHMARK(BM_Computation_HistoryBound)->Unit(benchmark::kMillisecond);

// (b) One history check over the statistics window (all 2053 draws), held in memory against the
// draw file read for the check. Arg 0 = Secheroderfuenfer with X = 5 (a full pass for almost
// every tip), arg 1 = X = 3 (stops early for most tips).
static void historyCheck(benchmark::State &state, bool reference)
{
    const HistoryWindow window{drawdate::fromDate(QDate(1986, 1, 1)), drawdate::fromDate(QDate(2025, 12, 31)), {}};
    std::unique_ptr<HistoryChecks> checks;
    if (reference)
        checks = std::make_unique<ReferenceHistoryChecks>(drawFilePath(), window);
    else
        checks = std::make_unique<FastHistoryChecks>(history(), window);
    const int x = state.range(0) == 0 ? 5 : 3;
    const std::vector<Tip> tips = randomTips(1024);
    size_t i = 0;
    int passed = 0;
    for (auto _ : state) {
        passed += checks->secheroderfuenfer(tips[i++ & 1023], x) ? 1 : 0;
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations());
}
static void BM_HistoryCheck_Fast(benchmark::State &state) { historyCheck(state, false); }
static void BM_HistoryCheck_Reference(benchmark::State &state) { historyCheck(state, true); }
BENCHMARK(BM_HistoryCheck_Fast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryCheck_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// (b) The same computation (a) with 2000 runs, both ways: the whole run's speed-up.
static void computationBothWays(benchmark::State &state, bool reference)
{
    ComputationInput in = historyBoundInput();
    in.parameters.runLimitThousands = 2;
    if (reference)
        in.referenceDrawFile = drawFilePath();
    ComputationResult r;
    for (auto _ : state) {
        r = runComputation(in);
        benchmark::DoNotOptimize(r.runs);
    }
    report(state, r);
}
static void BM_Computation2000Runs_Fast(benchmark::State &state) { computationBothWays(state, false); }
static void BM_Computation2000Runs_Reference(benchmark::State &state) { computationBothWays(state, true); }
BENCHMARK(BM_Computation2000Runs_Fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Computation2000Runs_Reference)->Unit(benchmark::kMillisecond);

// (c) A sheet of twelve tips with the design parameters.
static void BM_TwelveTips_Design(benchmark::State &state)
{
    ComputationInput in = designInput();
    in.parameters.tips = 12;
    ComputationResult r;
    quint32 seed = 1;
    for (auto _ : state) {
        in.random.setSeed(seed++);
        r = runComputation(in);
        benchmark::DoNotOptimize(r.runs);
    }
    report(state, r);
}
BENCHMARK(BM_TwelveTips_Design)->Unit(benchmark::kMillisecond);
