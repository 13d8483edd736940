// The historical analyses on the bundled history (2053 Saturday draws, 1986..2025) and on
// histories of 1, 10 and 30 times as many draws with a draw on every draw day, where the replay
// and the whole-file backtest should take about 10 and 30 times as long as at 1 (linear in the
// history). The filter cost has a benchmark of its own (filtercost_bench.cpp).

#include "BenchHistory.h"

#include "analysis/Backtest.h"
#include "analysis/Replay.h"
#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zahlora;
using namespace zahlora::analysis;

namespace {

const QVector<DrawRecord> &history()
{
    static const QVector<DrawRecord> records = [] {
        QFile file(QStringLiteral(ZAHLORA_HISTORY_CSV));
        return file.open(QIODevice::ReadOnly) ? drawcsv::parse(file.readAll()).records : QVector<DrawRecord>();
    }();
    return records;
}

// The bundled history as a draw file, for the reference history checks.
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

class Seed final : public Questions
{
public:
    std::optional<QString> askSeed(const TextQuestion &) override { return QStringLiteral("4711"); }
    std::optional<QString> askThreshold(const TextQuestion &) override { return QStringLiteral("7"); }
    bool confirmHit(const HitQuestion &) override { return true; }
};

BacktestInput backtestInput(const QDate &from)
{
    BacktestInput in;
    in.records = history();
    in.chosenDate = from;
    in.windowStart = designWindowStart();
    in.today = QDate(2026, 6, 1);
    return in;
}

void runBacktestBench(benchmark::State &state, const BacktestInput &in)
{
    Seed seed;
    Hooks hooks;
    hooks.questions = &seed;
    BacktestResult r;
    for (auto _ : state) {
        r = runBacktest(in, hooks);
        benchmark::DoNotOptimize(r.rounds);
    }
    state.counters["rounds"] = r.rounds;
}

} // namespace

// The whole bundled history from 8 November 1986 with the design parameters.
static void BM_Backtest_WholeHistory(benchmark::State &state)
{
    runBacktestBench(state, backtestInput(QDate(1986, 11, 8)));
}
BENCHMARK(BM_Backtest_WholeHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rounds on a shorter window (2025), with the history checks in memory and with the
// reference checks that read the draw file for every check.
static void BM_Backtest2025_Fast(benchmark::State &state)
{
    runBacktestBench(state, backtestInput(QDate(2025, 1, 1)));
}
static void BM_Backtest2025_Reference(benchmark::State &state)
{
    BacktestInput in = backtestInput(QDate(2025, 1, 1));
    in.referenceDrawFile = drawFilePath();
    runBacktestBench(state, in);
}
BENCHMARK(BM_Backtest2025_Fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest2025_Reference)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same side by side with a statistics window over the whole history and no 4-hit allowed
// in it: most candidates end in a history check, as with strict parameters.
static void historyBound(benchmark::State &state, bool reference)
{
    BacktestInput in = backtestInput(QDate(2025, 1, 1));
    in.windowStart = QDate(1986, 11, 8);
    parameters::set(in.parameters, QStringLiteral("UpDown6"), 4);
    if (reference)
        in.referenceDrawFile = drawFilePath();
    runBacktestBench(state, in);
}
static void BM_Backtest2025HistoryBound_Fast(benchmark::State &state) { historyBound(state, false); }
static void BM_Backtest2025HistoryBound_Reference(benchmark::State &state) { historyBound(state, true); }
BENCHMARK(BM_Backtest2025HistoryBound_Fast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest2025HistoryBound_Reference)->Unit(benchmark::kMillisecond)->Iterations(1);

// The replay over the whole history without questions (threshold 7).
static void BM_Replay_WholeHistory(benchmark::State &state)
{
    ReplayInput in;
    in.records = history();
    in.chosenDate = QDate(1986, 11, 8);
    in.windowStart = QDate(1986, 11, 8);
    Seed answers;
    Hooks hooks;
    hooks.questions = &answers;
    ReplayResult r;
    for (auto _ : state) {
        r = runReplay(in, hooks);
        benchmark::DoNotOptimize(r.rounds);
    }
    state.counters["rounds"] = r.rounds;
}
BENCHMARK(BM_Replay_WholeHistory)->Unit(benchmark::kMillisecond);

// The replay over a history with a draw on every draw day, 1, 10 and 30 times the bundled draws,
// from its first draw on: threshold 6, every hit answered "Yes" (the sixth pass of the longer
// histories repeats the first, so they meet hits).
static void BM_Replay_EveryDrawDay(benchmark::State &state)
{
    class Yes final : public Questions
    {
    public:
        std::optional<QString> askSeed(const TextQuestion &) override { return std::nullopt; }
        std::optional<QString> askThreshold(const TextQuestion &) override { return QStringLiteral("6"); }
        bool confirmHit(const HitQuestion &) override { return true; }
    } yes;
    ReplayInput in;
    in.records = bench::everyDrawDay(static_cast<int>(state.range(0)));
    in.chosenDate = drawdate::toDate(in.records.first().date);
    in.windowStart = in.chosenDate;
    Hooks hooks;
    hooks.questions = &yes;
    ReplayResult r;
    for (auto _ : state) {
        r = runReplay(in, hooks);
        benchmark::DoNotOptimize(r.rounds);
    }
    state.counters["rounds"] = r.rounds;
    state.counters["hits"] = static_cast<double>(r.hits.size());
}
BENCHMARK(BM_Replay_EveryDrawDay)->ArgName("times")->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole-file backtest (from the first draw, the design parameters, seed 4711, every weekday
// box: a round every 3 days) over the same histories. With the statistics window from the first
// draw, "no 5-hit in the window" rejects a share of all combinations that grows with the history
// (40 % at 1 times, over 99 % at 10 times), so each computation draws ever more candidates: that
// is the check, not the machinery. Without it, the time per round stays the same.
static void backtestEveryDrawDay(benchmark::State &state, bool windowCheck)
{
    BacktestInput in;
    in.records = bench::everyDrawDay(static_cast<int>(state.range(0)));
    in.chosenDate = drawdate::toDate(in.records.first().date);
    in.windowStart = in.chosenDate;
    in.today = QDate(2026, 6, 1);
    parameters::set(in.parameters, QStringLiteral("CheckBox9"), windowCheck ? 1 : 0);
    runBacktestBench(state, in);
}
static void BM_Backtest_EveryDrawDay(benchmark::State &state) { backtestEveryDrawDay(state, true); }
static void BM_Backtest_EveryDrawDayNoWindowCheck(benchmark::State &state) { backtestEveryDrawDay(state, false); }
BENCHMARK(BM_Backtest_EveryDrawDay)->ArgName("times")->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Backtest_EveryDrawDayNoWindowCheck)->ArgName("times")->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);
