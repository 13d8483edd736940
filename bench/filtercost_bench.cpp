// What each filter costs, on the bundled history (2053 Saturday draws) with the design
// parameters and the statistics window from 2 April 2005: each check's count over all
// combinations, all checks together, beside the plain enumeration with the bit-sliced counters
// and the brute force; the history checks over the past draws; then the whole report
// "Filterwirkung" on one core and on two, for the design window, the whole history and ten
// times as many draws; the report for every length of the recent-draws window around 32 draws
// and up to 128, and on histories with a draw on every draw day (three a week) 1, 10 and 30
// times as long as the bundled one, where a window of N recent draws holds 1.5 N draws.
//
// Run it on an idle machine: `build/bin/filtercost_bench`; one core: the */threads:1 rows.

#include "BenchHistory.h"

#include "analysis/Backtest.h"
#include "analysis/FilterCost.h"
#include "analysis/FilterCostCounts.h"
#include "analysis/WordKernels.h"
#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "i18n/LanguageFiles.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace zahlora;
using namespace zahlora::analysis;
using namespace zahlora::analysis::filtercost;

namespace {

const QVector<DrawRecord> &history()
{
    static const QVector<DrawRecord> records = [] {
        QFile file(QStringLiteral(ZAHLORA_HISTORY_CSV));
        return file.open(QIODevice::ReadOnly) ? drawcsv::parse(file.readAll()).records : QVector<DrawRecord>();
    }();
    return records;
}

// The bundled history ten times over, one Saturday after the other: 20,530 draws.
const QVector<DrawRecord> &tenTimesHistory()
{
    static const QVector<DrawRecord> records = [] {
        QVector<DrawRecord> out;
        double date = history().first().date;
        for (int round = 0; round < 10; ++round)
            for (DrawRecord r : history()) {
                r.date = date;
                date += 7;
                out.append(r);
            }
        return out;
    }();
    return records;
}

const MessageTable &messages()
{
    static const MessageTable table
        = language::loadMessages(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/meldungen.txt.de")).value_or(MessageTable());
    return table;
}

struct Design
{
    Moment now;
    QVector<Check> checks;
    Design()
    {
        const QVector<DrawRecord> &records = history();
        now = momentAt(records, static_cast<int>(records.size()) - 1, drawdate::fromDate(designWindowStart()), WeekdaySelection{}, 20);
        checks = activeChecks(GenerationParameters(), messages());
    }
};

const Design &design()
{
    static const Design d;
    return d;
}

const Check &designCheck(CheckKind kind)
{
    for (const Check &c : design().checks)
        if (c.kind == kind)
            return c;
    return design().checks.first();
}

} // namespace

// Each check's count of rejected combinations, one core.
static void BM_CheckCount(benchmark::State &state, CheckKind kind, int x)
{
    Check check = designCheck(kind);
    if (x > 0)
        check.a = x;
    qint64 n = 0;
    for (auto _ : state) {
        n = rejectedCombinations(check, design().now, nullptr, 1);
        benchmark::DoNotOptimize(n);
    }
    state.counters["rejected"] = static_cast<double>(n);
}
BENCHMARK_CAPTURE(BM_CheckCount, Sum, CheckKind::Sum, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckCount, RunOfThree, CheckKind::RunOfThree, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckCount, LastDraw, CheckKind::RecentDraw, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckCount, Recent3er20Draws, CheckKind::RecentHistory, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckCount, Window5er, CheckKind::WindowHistory, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckCount, Window4er, CheckKind::WindowHistory, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckCount, Window3er, CheckKind::WindowHistory, 3)->Unit(benchmark::kMillisecond);

// All checks together: the combinations no check rejects, the history checks' unions included.
static void BM_AllChecks(benchmark::State &state)
{
    const int threads = static_cast<int>(state.range(0));
    qint64 n = 0;
    for (auto _ : state) {
        QVector<qint64> counts;
        const HistoryUnion history = historyUnionOf(design().checks, design().now, counts, threads);
        n = survivingCombinations(design().checks, design().now, &history, threads);
        benchmark::DoNotOptimize(n);
    }
    state.counters["surviving"] = static_cast<double>(n);
}
BENCHMARK(BM_AllChecks)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same counts the earlier way: every combination enumerated, the history checks with the
// bit-sliced counters; and every combination against every draw.
static void BM_SlicedEnumeration(benchmark::State &state)
{
    EnumeratedCounts counts;
    for (auto _ : state) {
        counts = enumerateSliced(design().checks, design().now);
        benchmark::DoNotOptimize(counts.surviving);
    }
    state.counters["surviving"] = static_cast<double>(counts.surviving);
}
BENCHMARK(BM_SlicedEnumeration)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_BruteForce(benchmark::State &state)
{
    EnumeratedCounts counts;
    for (auto _ : state) {
        counts = enumerateBruteForce(design().checks, design().now);
        benchmark::DoNotOptimize(counts.surviving);
    }
    state.counters["surviving"] = static_cast<double>(counts.surviving);
}
BENCHMARK(BM_BruteForce)->Unit(benchmark::kMillisecond)->Iterations(1);

// The part of the report that takes the longest: a history check's count at each past draw of
// the design window (1,083 moments), its window ending with the draw before.
static void BM_PastSweep(benchmark::State &state, CheckKind kind)
{
    const Check &check = designCheck(kind);
    const QVector<DrawRecord> &records = history();
    const double from = drawdate::fromDate(designWindowStart());
    QVector<WindowAt> moments;
    for (qsizetype i = 1; i < records.size(); ++i) {
        if (records[i].date <= from)
            continue;
        const double end = records[i - 1].date;
        moments.append({kind == CheckKind::WindowHistory ? from : end - 3.5 * check.b, end, maskOf(records[i].numbers, 6)});
    }
    SweepResult swept;
    for (auto _ : state) {
        swept = sweepHistory(records, check.a, moments, {}, 1);
        benchmark::DoNotOptimize(swept.rejected.data());
    }
    state.counters["moments"] = static_cast<double>(moments.size());
}
BENCHMARK_CAPTURE(BM_PastSweep, Recent3er20Draws, CheckKind::RecentHistory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PastSweep, Window5er, CheckKind::WindowHistory)->Unit(benchmark::kMillisecond);

// The whole report: every check's count now and its exact share at every past draw.
static void report(benchmark::State &state, const QVector<DrawRecord> &records, const QDate &from)
{
    FilterCostInput in;
    in.records = records;
    in.windowStart = from;
    in.windowEnd = drawdate::toDate(records.last().date);
    in.messages = messages();
    in.threads = static_cast<int>(state.range(0));
    FilterCostResult r;
    for (auto _ : state) {
        r = runFilterCost(in);
        benchmark::DoNotOptimize(r.draws);
    }
    state.counters["draws"] = r.draws;
}
static void BM_Report_Design(benchmark::State &state) { report(state, history(), designWindowStart()); }
static void BM_Report_WholeHistory(benchmark::State &state) { report(state, history(), QDate(1986, 11, 8)); }
static void BM_Report_TenTimesHistory(benchmark::State &state) { report(state, tenTimesHistory(), QDate(1986, 11, 8)); }
BENCHMARK(BM_Report_Design)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report_WholeHistory)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report_TenTimesHistory)->ArgName("threads")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every check on, the whole history as the statistics window and no 4-hit allowed in it.
static void BM_Report_EveryCheckWholeHistory(benchmark::State &state)
{
    FilterCostInput in;
    in.records = history();
    in.windowStart = QDate(1986, 11, 8);
    in.windowEnd = QDate(2025, 12, 31);
    in.messages = messages();
    in.threads = static_cast<int>(state.range(0));
    for (const char *box : {"CheckBox8", "CheckBox22", "CheckBox25", "CheckBox26", "CheckBox29"})
        parameters::set(in.parameters, QLatin1String(box), 1);
    parameters::set(in.parameters, QStringLiteral("UpDown6"), 4);
    FilterCostResult r;
    for (auto _ : state) {
        r = runFilterCost(in);
        benchmark::DoNotOptimize(r.draws);
    }
    state.counters["checks"] = static_cast<double>(r.checks.size());
}
BENCHMARK(BM_Report_EveryCheckWholeHistory)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the parameter page counts after a change: each check and all of them together.
static void BM_Live_Design(benchmark::State &state)
{
    FilterCostInput in;
    in.records = history();
    in.windowStart = designWindowStart();
    in.windowEnd = QDate(2025, 12, 31);
    in.messages = messages();
    in.threads = static_cast<int>(state.range(0));
    LiveFilterCost live;
    for (auto _ : state) {
        live = runLiveFilterCost(in);
        benchmark::DoNotOptimize(live.surviving);
    }
    state.counters["surviving"] = static_cast<double>(live.surviving);
}
BENCHMARK(BM_Live_Design)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The report with the recent-draws box (UpDown18) at N, on the bundled history (N / 2 draws in
// the window) and on one with a draw on every draw day (1.5 N draws): each should cost about
// what the design report (N = 20) costs.
static void reportWithRecentDraws(benchmark::State &state, const QVector<DrawRecord> &records, const QDate &from)
{
    FilterCostInput in;
    in.records = records;
    in.windowStart = from;
    in.windowEnd = drawdate::toDate(records.last().date);
    in.messages = messages();
    in.threads = 2;
    parameters::set(in.parameters, QStringLiteral("UpDown18"), static_cast<int>(state.range(0)));
    FilterCostResult r;
    for (auto _ : state) {
        r = runFilterCost(in);
        benchmark::DoNotOptimize(r.draws);
    }
    state.counters["draws"] = r.draws;
}
static void BM_Report_RecentDraws(benchmark::State &state) { reportWithRecentDraws(state, history(), designWindowStart()); }
// The window over the second half of that history (it ends in 1999).
static void BM_Report_RecentDrawsEveryDrawDay(benchmark::State &state)
{
    const QVector<DrawRecord> &records = bench::everyDrawDay(1);
    reportWithRecentDraws(state, records, drawdate::toDate(records[records.size() / 2].date));
}
BENCHMARK(BM_Report_RecentDraws)->ArgName("recent")->Arg(20)->Arg(31)->Arg(32)->Arg(33)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report_RecentDrawsEveryDrawDay)->ArgName("recent")->Arg(20)->Arg(32)->Arg(33)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

// The design report (statistics window from its first draw) on histories with a draw on every
// draw day, 1, 10 and 30 times the bundled draws, on two cores.
static void BM_Report_EveryDrawDay(benchmark::State &state)
{
    const QVector<DrawRecord> &records = bench::everyDrawDay(static_cast<int>(state.range(0)));
    FilterCostInput in;
    in.records = records;
    in.windowStart = drawdate::toDate(records.first().date);
    in.windowEnd = drawdate::toDate(records.last().date);
    in.messages = messages();
    in.threads = 2;
    FilterCostResult r;
    for (auto _ : state) {
        r = runFilterCost(in);
        benchmark::DoNotOptimize(r.draws);
    }
    state.counters["draws"] = r.draws;
}
BENCHMARK(BM_Report_EveryDrawDay)->ArgName("times")->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

// The loop that counts a sliding window's unions, in each build the processor runs (portable,
// AVX2, AVX-512 with VPOPCNTDQ): 30 windows over 30 + 30 strings of 1,929 words (the longest
// stretch of the map), as one segment of a recent window of 20 draws on every draw day.
static void BM_CountWindows(benchmark::State &state, const words::Kernels *(*build)())
{
    const words::Kernels *kernels = build();
    if (!kernels) {
        state.SkipWithError("this processor lacks the instructions of this build");
        return;
    }
    constexpr int fronts = 30;
    constexpr int backs = 30;
    constexpr qint64 length = 1929;
    std::vector<std::vector<quint64>> strings(fronts + backs, std::vector<quint64>(length));
    quint64 x = 88172645463325252ull;
    for (auto &string : strings)
        for (quint64 &w : string) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w = x & (x >> 3);
        }
    std::vector<const quint64 *> pointers;
    for (const auto &string : strings)
        pointers.push_back(string.data());
    std::vector<int> frontFrom, backTo;
    for (int k = 0; k < backs; ++k) {
        frontFrom.push_back(k + 1 > fronts ? fronts : k + 1);
        backTo.push_back(k + 1);
    }
    words::WindowLists lists(fronts, backs, frontFrom.data(), backTo.data(), backs);
    std::vector<qint64> sums(backs, 0);
    std::vector<quint64> scratch(static_cast<size_t>(words::scratchWords(backs, fronts)));
    for (auto _ : state) {
        kernels->countWindows(lists.over(pointers.data(), pointers.data() + fronts), length, ~quint64(0), sums.data(),
                              scratch.data());
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetBytesProcessed(state.iterations() * (fronts + backs) * length * 8);
}
BENCHMARK_CAPTURE(BM_CountWindows, portable, [] { return &words::portable(); });
BENCHMARK_CAPTURE(BM_CountWindows, avx2, [] { return words::avx2(); });
BENCHMARK_CAPTURE(BM_CountWindows, avx512, [] { return words::vectorPopcount(); });
