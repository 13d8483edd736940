// The counting behind the filter cost: the history checks' kernel, the exact counts of every
// check over all combinations against the plain enumerations, the history checks over the past
// against unions built from scratch, the exact range of rejected draws, and the report and the
// live shares built on them.

#include "GenerationTestSupport.h"
#include "TestSupport.h"

#include "analysis/Backtest.h"
#include "analysis/FilterCost.h"
#include "analysis/FilterCostCounts.h"
#include "analysis/WordKernels.h"
#include "generation/HitPlanes.h"
#include "history/DrawDate.h"
#include "i18n/LanguageFiles.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <random>

using namespace zahlora;
using namespace zahlora::analysis;
using namespace zahlora::analysis::filtercost;

namespace {

const MessageTable &germanMessages()
{
    static const MessageTable table
        = language::loadMessages(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/meldungen.txt.de")).value_or(MessageTable());
    return table;
}

const QVector<DrawRecord> &history()
{
    static const QVector<DrawRecord> records = test::bundledHistory();
    return records;
}

// A history of random draws, one every 1..4 days (some on the same day) from 1 March 2020 on;
// every ninth draw repeats a main number as its supplementary number, or has no second one.
QVector<DrawRecord> randomHistory(unsigned seed, int count)
{
    std::mt19937 random(seed);
    QVector<DrawRecord> out;
    QDate date(2020, 3, 1);
    for (int i = 0; i < count; ++i) {
        date = date.addDays(static_cast<int>(random() % 5));
        DrawRecord r;
        r.date = drawdate::fromDate(date);
        NumberMask used = 0;
        for (int k = 0; k < 8; ++k) {
            int n = 0;
            do
                n = static_cast<int>(random() % 45) + 1;
            while (used & numberBit(n));
            used |= numberBit(n);
            r.numbers[static_cast<size_t>(k)] = static_cast<quint8>(n);
        }
        if (i % 9 == 4)
            r.numbers[6] = r.numbers[2];
        else if (i % 9 == 7)
            r.numbers[7] = 0;
        out.append(r);
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The kernel: three bit planes count, for 64 draws at once, how many of a tip's numbers each holds.

struct KernelCase
{
    const char *name;
    int numbers;      // words added (numbers of a tip)
    unsigned seed;
};

class HitPlanesKernel : public testing::TestWithParam<KernelCase>
{
};

TEST_P(HitPlanesKernel, AgreesWithAPlainCountOfEveryDraw)
{
    const KernelCase c = GetParam();
    std::mt19937_64 random(c.seed);
    std::vector<quint64> words;
    hitplanes::Planes planes;
    for (int i = 0; i < c.numbers; ++i) {
        // Sparse and dense words alike.
        const quint64 w = i % 2 ? random() : random() & random() & random();
        words.push_back(w);
        planes = hitplanes::add(planes, w);
    }
    for (int x = -1; x <= 8; ++x) {
        quint64 expected = 0;
        for (int draw = 0; draw < 64; ++draw) {
            int count = 0;
            for (quint64 w : words)
                count += (w >> draw) & 1 ? 1 : 0;
            if (count >= x)
                expected |= quint64(1) << draw;
        }
        EXPECT_EQ(hitplanes::atLeast(planes, x), expected) << "x = " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HitPlanesKernel,
                         testing::Values(KernelCase{"none", 0, 1}, KernelCase{"one", 1, 2}, KernelCase{"three", 3, 3},
                                         KernelCase{"six", 6, 4}, KernelCase{"six_again", 6, 5},
                                         KernelCase{"seven", 7, 6}),
                         [](const testing::TestParamInfo<KernelCase> &info) { return std::string(info.param.name); });

TEST(BitCount, CountsLikeThePlainCount)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 1000; ++i) {
        const quint64 w = random();
        ASSERT_EQ(bitCount(w), std::popcount(w));
    }
    EXPECT_EQ(bitCount(0), 0);
    EXPECT_EQ(bitCount(~quint64(0)), 64);
    static_assert(bitCount(0xF0) == 4);
}

// ---------------------------------------------------------------------------------------------
// The loops over bit strings: the portable build and, where the processor has them, the AVX2
// and the AVX-512 builds, each against a plain count. The lengths end inside an eight-word group and inside a
// run of four groups, the last word cut short.

namespace {

std::vector<const words::Kernels *> kernelBuilds()
{
    std::vector<const words::Kernels *> builds{&words::portable()};
    if (words::avx2())
        builds.push_back(words::avx2());
    if (words::vectorPopcount())
        builds.push_back(words::vectorPopcount());
    return builds;
}

constexpr qint64 stretchLengths[] = {1, 7, 8, 9, 31, 32, 33, 63, 200};

// Most stretches end inside their last word.
quint64 lastMaskOf(qint64 length)
{
    return length % 3 == 0 ? ~quint64(0) : (quint64(1) << (length % 61 + 1)) - 1;
}

} // namespace

TEST(WordKernels, CountsAsThePlainCount)
{
    std::mt19937_64 random(11);
    for (const words::Kernels *kernels : kernelBuilds())
        for (qint64 length : stretchLengths) {
            const quint64 lastMask = lastMaskOf(length);
            std::vector<quint64> dst(static_cast<size_t>(length)), src(static_cast<size_t>(length));
            for (size_t i = 0; i < dst.size(); ++i) {
                dst[i] = random() & random();
                src[i] = random() & random();
            }
            qint64 added = 0;
            qint64 all = 0;
            std::vector<quint64> expected = dst;
            for (size_t i = 0; i < dst.size(); ++i) {
                const quint64 v = i + 1 < dst.size() ? src[i] : src[i] & lastMask;
                added += std::popcount(v & ~expected[i]);
                expected[i] |= v;
                all += std::popcount(expected[i]);
            }
            EXPECT_EQ(kernels->orAndCountAdded(dst.data(), src.data(), length, lastMask), added) << length;
            EXPECT_EQ(dst, expected) << length;
            EXPECT_EQ(kernels->count(dst.data(), length), all) << length;
        }
}

// Windows sliding over a front and a back list as the history sweep asks them: the start moves
// on, the end takes in the back's strings, some strings are empty, some windows are empty.
TEST(WordKernels, EveryWindowAsThePlainUnion)
{
    std::mt19937_64 random(12);
    for (const words::Kernels *kernels : kernelBuilds())
        for (qint64 length : stretchLengths)
            for (const int fronts : {0, 1, 5, 32, 33, 64, 200}) {
                const int backs = fronts + 3;
                const quint64 lastMask = lastMaskOf(length);
                std::vector<std::vector<quint64>> strings(static_cast<size_t>(fronts + backs));
                std::vector<const quint64 *> pointers;
                for (size_t d = 0; d < strings.size(); ++d) {
                    strings[d].resize(static_cast<size_t>(length));
                    for (quint64 &w : strings[d])
                        w = d % 2 ? random() & random() & random() : random() & random();
                    // Every fifth string is empty, as a block the draw does not reach.
                    pointers.push_back(d % 5 == 3 ? nullptr : strings[d].data());
                }
                // First an empty window, then the start and the end moving on together, the end
                // alone, and both again.
                std::vector<int> frontFrom{fronts}, backTo{0};
                for (int k = 0; k <= backs; ++k) {
                    frontFrom.push_back(std::min(k / 2 + k % 2, fronts));
                    backTo.push_back(k);
                }
                words::WindowLists lists(fronts, backs, frontFrom.data(), backTo.data(), static_cast<int>(frontFrom.size()));
                std::vector<qint64> sums(frontFrom.size(), 5);
                std::vector<quint64> scratch(
                    static_cast<size_t>(words::scratchWords(static_cast<int>(frontFrom.size()), fronts)));
                kernels->countWindows(lists.over(pointers.data(), pointers.data() + fronts), length, lastMask, sums.data(),
                                      scratch.data());
                for (size_t k = 0; k < frontFrom.size(); ++k) {
                    qint64 expected = 5;
                    for (qint64 w = 0; w < length; ++w) {
                        quint64 u = 0;
                        for (int i = frontFrom[k]; i < fronts; ++i)
                            u |= pointers[static_cast<size_t>(i)] ? pointers[static_cast<size_t>(i)][w] : 0;
                        for (int j = 0; j < backTo[k]; ++j)
                            u |= pointers[static_cast<size_t>(fronts + j)] ? pointers[static_cast<size_t>(fronts + j)][w] : 0;
                        expected += std::popcount(w + 1 < length ? u : u & lastMask);
                    }
                    ASSERT_EQ(sums[k], expected) << "length " << length << ", fronts " << fronts << ", window " << k;
                }
            }
}

// ---------------------------------------------------------------------------------------------
// Numbering

TEST(CombinationNumbers, CoLexicographicFromFirstToLast)
{
    EXPECT_EQ(rankOf({1, 2, 3, 4, 5, 6}), 0);
    EXPECT_EQ(rankOf({1, 2, 3, 4, 5, 7}), 1);
    EXPECT_EQ(rankOf({40, 41, 42, 43, 44, 45}), combinations - 1);
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        const qint64 rank = static_cast<qint64>(random() % combinations);
        const Tip t = combinationOf(rank);
        ASSERT_TRUE(std::is_sorted(t.begin(), t.end()));
        ASSERT_EQ(std::adjacent_find(t.begin(), t.end()), t.end());
        ASSERT_EQ(rankOf(t), rank);
    }
}

// ---------------------------------------------------------------------------------------------
// Every check's count over all combinations, against the brute force and the sliced enumeration

TEST(FilterCostCounts, ChecksOnATipAloneAsTheBruteForceCounts)
{
    Moment moment;
    moment.recent7 = {maskOf(std::array<int, 7>{3, 9, 17, 25, 33, 41, 44}, 7),
                      maskOf(std::array<int, 7>{1, 2, 3, 4, 5, 6, 7}, 7), maskOf(std::array<int, 7>{10, 20, 30, 40, 45, 0, 0}, 7)};
    moment.recent8 = {maskOf(std::array<int, 8>{3, 9, 17, 25, 33, 41, 44, 12}, 8),
                      maskOf(std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 8}, 8), maskOf(std::array<int, 8>{10, 20, 30, 40, 45, 0, 0, 0}, 8)};
    // One check of every kind and the limits that matter, with the numbers that border them.
    QVector<Check> checks{
        {CheckKind::Sum, 50, 250, {}, {}},       {CheckKind::Sum, 130, 130, {}, {}},   {CheckKind::Sum, 21, 279, {}, {}},
        {CheckKind::Sum, 200, 100, {}, {}},      {CheckKind::RunOfThree, 0, 0, {}, {}}, {CheckKind::ForcedPair, 0, 0, {}, {}},
        {CheckKind::RecentDraw, 0, 0, {}, {}},   {CheckKind::RecentDraw, 0, 1, {}, {}}, {CheckKind::RecentDraw, 1, 2, {}, {}},
        {CheckKind::RecentDraw, 2, 0, {}, {}},   {CheckKind::RecentDraw, 2, 5, {}, {}}, {CheckKind::Even, 0, 0, {}, {}},
        {CheckKind::Even, 3, 0, {}, {}},         {CheckKind::Even, 6, 0, {}, {}},       {CheckKind::Odd, 2, 0, {}, {}},
        {CheckKind::Odd, 7, 0, {}, {}},          {CheckKind::Primes, 1, 0, {}, {}},     {CheckKind::Primes, 4, 0, {}, {}},
        {CheckKind::AvoidLow, 0, 0, {}, {}},
    };
    const EnumeratedCounts plain = enumerateBruteForce(checks, moment);
    for (qsizetype i = 0; i < checks.size(); ++i)
        EXPECT_EQ(rejectedCombinations(checks[i], moment), plain.rejected[i]) << "check " << i;
    EXPECT_EQ(survivingCombinations(checks, moment, nullptr), plain.surviving);
}

struct RandomCase
{
    const char *name;
    unsigned seed;
    int windowHits;     // UpDown6
    int recentHits;     // UpDown17
    int recentDraws;    // UpDown18
};

class FilterCostRandom : public testing::TestWithParam<RandomCase>
{
};

// Random parameter sets and windows on a random history: every count equals the sliced
// enumeration's (the earlier way), the history checks' unions included.
TEST_P(FilterCostRandom, CountsEqualTheSlicedEnumeration)
{
    const RandomCase c = GetParam();
    std::mt19937 random(c.seed);
    const QVector<DrawRecord> records = randomHistory(c.seed, 120);
    GenerationParameters p;
    for (const char *box : {"CheckBox8", "CheckBox18", "CheckBox4", "CheckBox5", "CheckBox23", "CheckBox25", "CheckBox26",
                            "CheckBox22", "CheckBox29"})
        parameters::set(p, QLatin1String(box), static_cast<int>(random() % 2));
    for (const char *spin : {"UpDown4", "UpDown5", "UpDown11"})
        parameters::set(p, QLatin1String(spin), static_cast<int>(random() % 4));
    for (const char *spin : {"UpDown15", "UpDown16", "UpDown10"})
        parameters::set(p, QLatin1String(spin), static_cast<int>(random() % 4));
    parameters::set(p, QStringLiteral("UpDown1"), 60 + static_cast<int>(random() % 60));
    parameters::set(p, QStringLiteral("UpDown2"), 160 + static_cast<int>(random() % 80));
    parameters::set(p, QStringLiteral("UpDown6"), c.windowHits);
    parameters::set(p, QStringLiteral("UpDown17"), c.recentHits);
    parameters::set(p, QStringLiteral("UpDown18"), c.recentDraws);
    const int newest = 40 + static_cast<int>(random() % 80);
    const double start = records[static_cast<int>(random() % 30)].date;
    WeekdaySelection days;
    days.monday = random() % 2;
    const Moment moment = momentAt(records, newest, start, days, c.recentDraws);
    const QVector<Check> checks = activeChecks(p, germanMessages());

    const EnumeratedCounts sliced = enumerateSliced(checks, moment);
    QVector<qint64> historyCounts;
    const HistoryUnion history = historyUnionOf(checks, moment, historyCounts);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(rejectedCombinations(checks[i], moment), sliced.rejected[i]) << checks[i].name.toStdString();
        if (historyCounts[i] >= 0) {
            EXPECT_EQ(historyCounts[i], sliced.rejected[i]) << checks[i].name.toStdString();
        }
    }
    EXPECT_EQ(survivingCombinations(checks, moment, &history), sliced.surviving);
}

INSTANTIATE_TEST_SUITE_P(Table, FilterCostRandom,
                         testing::Values(RandomCase{"design_limits", 101, 5, 3, 20}, RandomCase{"strict", 202, 3, 2, 8},
                                         RandomCase{"loose", 303, 6, 5, 128}, RandomCase{"four_four", 404, 4, 4, 40}),
                         [](const testing::TestParamInfo<RandomCase> &info) { return std::string(info.param.name); });

// A few draws, every combination against every draw: the history checks' unions as the brute
// force counts them, with a repeated draw and one whose supplementary number repeats a main one.
TEST(FilterCostCounts, HistoryUnionsAsTheBruteForceCounts)
{
    QVector<DrawRecord> draws = randomHistory(77, 4);
    draws.append(draws.first());
    draws[1].numbers[6] = draws[1].numbers[0];
    Moment moment;
    moment.windowDraws = draws;
    moment.recentWindowDraws = draws.mid(2);
    QVector<Check> checks;
    for (int x : {2, 3, 4, 5, 6, 7})
        checks.append({x % 2 ? CheckKind::WindowHistory : CheckKind::RecentHistory, x, 0, {}, {}});
    const EnumeratedCounts plain = enumerateBruteForce(checks, moment);
    QVector<qint64> counts;
    const HistoryUnion all = historyUnionOf(checks, moment, counts, 1);
    for (qsizetype i = 0; i < checks.size(); ++i)
        EXPECT_EQ(counts[i], plain.rejected[i]) << "x = " << checks[i].a;
    EXPECT_EQ(survivingCombinations(checks, moment, &all), plain.surviving);
}

TEST(FilterCostCounts, NoDrawsRejectNothingAndXAtMostZeroRejectsAll)
{
    const QVector<DrawRecord> draws = randomHistory(5, 3);
    EXPECT_EQ(HistoryUnion::of({}, 3).count(), 0);
    EXPECT_EQ(HistoryUnion::of(draws, 0).count(), combinations);
    EXPECT_EQ(HistoryUnion::of(draws, 19).count(), 0);
}

// ---------------------------------------------------------------------------------------------
// The history checks over the past

struct SweepCase
{
    const char *name;
    int x;
    int recentDraws;     // 0: the growing statistics window
};

class HistorySweep : public testing::TestWithParam<SweepCase>
{
};

// At every moment the sweep's count equals the union of that moment's window built from scratch,
// and the moment's tip is rejected exactly when some draw of the window gives it x hits.
TEST_P(HistorySweep, EveryMomentAsItsWindowFromScratch)
{
    const SweepCase c = GetParam();
    const QVector<DrawRecord> draws = randomHistory(900 + static_cast<unsigned>(c.x), 70);
    const double start = draws[5].date;
    QVector<WindowAt> moments;
    for (qsizetype i = 1; i < draws.size(); i += 2) {
        const double end = draws[i].date;
        moments.append({c.recentDraws ? end - 3.5 * c.recentDraws : start, end, maskOf(draws[i].numbers, 6)});
    }
    const SweepResult swept = sweepHistory(draws, c.x, moments);
    ASSERT_FALSE(swept.stopped);
    for (qsizetype m = 0; m < moments.size(); ++m) {
        QVector<DrawRecord> window;
        bool tip = false;
        for (const DrawRecord &r : draws)
            if (moments[m].after < r.date && r.date <= moments[m].end) {
                window.append(r);
                tip = tip || historyHitsOf(moments[m].tip, r) >= c.x;
            }
        ASSERT_EQ(swept.rejected[m], HistoryUnion::of(window, c.x, 1).count()) << "moment " << m;
        ASSERT_EQ(swept.tipRejected[m], tip) << "moment " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HistorySweep,
                         testing::Values(SweepCase{"growing_x2", 2, 0}, SweepCase{"growing_x3", 3, 0},
                                         SweepCase{"growing_x4", 4, 0}, SweepCase{"growing_x5", 5, 0},
                                         SweepCase{"sliding_few_x3", 3, 4}, SweepCase{"sliding_few_x4", 4, 6},
                                         SweepCase{"sliding_many_x3", 3, 20}, SweepCase{"sliding_x5", 5, 10},
                                         SweepCase{"sliding_x6", 6, 128}),
                         [](const testing::TestParamInfo<SweepCase> &info) { return std::string(info.param.name); });

// Sliding windows of every length the recent-draws box allows, across 32 draws (where the sweep
// once fell back to a counter per combination): on a history with a draw on every draw day and
// one on New Year's Day 2021, a Friday, which makes the windows that hold it one draw longer.
// Every moment's count equals its window's union built from scratch, and the largest window's
// the enumeration's.

namespace {

QVector<DrawRecord> everyDrawDayWithNewYear()
{
    QVector<DrawRecord> draws = randomHistory(3737, 240);
    QDate date(2020, 6, 1); // a Monday
    const int steps[] = {2, 3, 2};
    for (qsizetype i = 0; i < draws.size(); ++i) {
        draws[i].date = drawdate::fromDate(date);
        date = date.addDays(steps[i % 3]);
    }
    DrawRecord newYear = randomHistory(4242, 1).first();
    newYear.date = drawdate::fromDate(QDate(2021, 1, 1));
    const auto at = std::find_if(draws.begin(), draws.end(), [&](const DrawRecord &r) { return r.date > newYear.date; });
    draws.insert(at, newYear);
    return draws;
}

} // namespace

struct CrossingCase
{
    const char *name;
    int x;
    int draws;          // the window's draws at every moment; 0: the days of recentDraws
    int recentDraws;
};

class SlidingWindowLengths : public testing::TestWithParam<CrossingCase>
{
};

TEST_P(SlidingWindowLengths, EveryMomentAsItsWindowFromScratch)
{
    const CrossingCase c = GetParam();
    const QVector<DrawRecord> draws = everyDrawDayWithNewYear();
    const double newYear = drawdate::fromDate(QDate(2021, 1, 1));
    // A few moments, and those at which the New Year's draw joins the window or leaves it.
    QVector<WindowAt> moments;
    for (qsizetype i = 0; i < draws.size(); ++i) {
        const double end = draws[i].date;
        const double after = c.draws > 0 ? (i >= c.draws ? draws[i - c.draws].date : -1.0) : end - 3.5 * c.recentDraws;
        if (after <= draws.first().date)
            continue; // the history would cut the window short
        const bool edge = std::abs(end - newYear) <= 3 || std::abs(after - newYear) <= 3;
        if (edge || i % 23 == 0)
            moments.append({after, end, maskOf(draws[i].numbers, 6)});
    }
    ASSERT_GE(moments.size(), 4);
    const SweepResult swept = sweepHistory(draws, c.x, moments);
    ASSERT_FALSE(swept.stopped);
    qsizetype largest = 0;
    QVector<DrawRecord> largestWindow;
    QSet<qsizetype> lengths;
    for (qsizetype m = 0; m < moments.size(); ++m) {
        QVector<DrawRecord> window;
        bool tip = false;
        for (const DrawRecord &r : draws)
            if (moments[m].after < r.date && r.date <= moments[m].end) {
                window.append(r);
                tip = tip || historyHitsOf(moments[m].tip, r) >= c.x;
            }
        lengths.insert(window.size());
        ASSERT_EQ(swept.rejected[m], HistoryUnion::of(window, c.x, 1).count())
            << "moment " << m << ", " << window.size() << " draws";
        ASSERT_EQ(swept.tipRejected[m], tip) << "moment " << m;
        if (window.size() > largest) {
            largest = window.size();
            largestWindow = window;
        }
    }
    if (c.draws > 0) {
        EXPECT_EQ(lengths, QSet<qsizetype>{c.draws});
    } else {
        // Whole weeks of draws, and one more while the New Year's draw is in the window.
        EXPECT_EQ(lengths, (QSet<qsizetype>{c.recentDraws / 2 * 3, c.recentDraws / 2 * 3 + 1}));
    }
    // The largest window as the enumeration counts it.
    Moment moment;
    moment.recentWindowDraws = largestWindow;
    const QVector<Check> check{{CheckKind::RecentHistory, c.x, 0, {}, {}}};
    EXPECT_EQ(HistoryUnion::of(largestWindow, c.x, 1).count(), enumerateSliced(check, moment).rejected.first());
}

INSTANTIATE_TEST_SUITE_P(Table, SlidingWindowLengths,
                         testing::Values(CrossingCase{"draws31_x3", 3, 31, 0}, CrossingCase{"draws32_x3", 3, 32, 0},
                                         CrossingCase{"draws33_x3", 3, 33, 0}, CrossingCase{"draws64_x4", 4, 64, 0},
                                         CrossingCase{"draws128_x3", 3, 128, 0},
                                         CrossingCase{"new_years_friday_22_x3", 3, 0, 22},
                                         CrossingCase{"new_years_friday_86_x2", 2, 0, 86}),
                         [](const testing::TestParamInfo<CrossingCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The range of rejected draws

TEST(RejectionRange, EqualChancesAreTheBinomialRange)
{
    const QVector<qint64> same(500, 1234567);
    const chance::Range a = rejectionRange(same);
    const chance::Range b = chance::binomialRange(500, 1234567.0 / combinations);
    EXPECT_EQ(a.low, b.low);
    EXPECT_EQ(a.high, b.high);
}

// Twelve draws with different chances: the range from every one of the 4096 outcomes.
TEST(RejectionRange, DifferentChancesAsEveryOutcomeCounts)
{
    QVector<qint64> rejected;
    for (int i = 0; i < 12; ++i)
        rejected.append(combinations / 20 * (i + 1));
    std::vector<double> p(13, 0.0);
    for (unsigned outcome = 0; outcome < (1u << 12); ++outcome) {
        double chance = 1.0;
        for (int i = 0; i < 12; ++i) {
            const double q = static_cast<double>(rejected[i]) / combinations;
            chance *= (outcome >> i) & 1 ? q : 1.0 - q;
        }
        p[static_cast<size_t>(std::popcount(outcome))] += chance;
    }
    qint64 low = -1;
    qint64 high = -1;
    double cumulative = 0.0;
    for (size_t k = 0; k < p.size() && high < 0; ++k) {
        cumulative += p[k];
        if (low < 0 && cumulative >= 0.025)
            low = static_cast<qint64>(k);
        if (cumulative >= 0.975)
            high = static_cast<qint64>(k);
    }
    const chance::Range r = rejectionRange(rejected);
    EXPECT_EQ(r.low, low);
    EXPECT_EQ(r.high, high);
}

// ---------------------------------------------------------------------------------------------
// The report and the live shares

FilterCostInput bundledInput(const QDate &from)
{
    FilterCostInput in;
    in.records = history();
    in.windowStart = from;
    in.windowEnd = QDate(2025, 12, 31);
    in.messages = germanMessages();
    return in;
}

const QString &lineOf(const QStringList &report, const QString &name)
{
    static const QString none;
    for (const QString &line : report)
        if (line.startsWith(name))
            return line;
    return none;
}

// The statistics window from 8 November 1986: "no 5-hit in the window" rejected 440 of 2043
// draws. The range was taken from 256 sample combinations (455-527, an "edge" that is not
// there); taken exactly, draw by draw, it is 420-490 and there is no verdict.
TEST(FilterCostReport, TheRangeOfTheWindowCheckIsExact)
{
    const FilterCostResult r = runFilterCost(bundledInput(QDate(1986, 11, 8)));
    ASSERT_EQ(r.outcome, FilterCostResult::Outcome::Finished);
    const QString line = lineOf(r.report, QStringLiteral("kein 5er im Statistikfenster\t"));
    EXPECT_TRUE(line.contains(QStringLiteral("(440/2043, 420-490)"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("\tim 95-%-Bereich des Zufalls: kein Urteil"))) << line.toStdString();
    // Like with like: today's share beside the share at the draws, which is lower (the window
    // was shorter then).
    const QStringList columns = line.split(QLatin1Char('\t'));
    ASSERT_EQ(columns.size(), 5);
    EXPECT_EQ(columns[1], QStringLiteral("40,96 %"));
    EXPECT_EQ(columns[2], QStringLiteral("22,26 %"));
}

TEST(FilterCostReport, LinesAndCountsOfTheDesignParameters)
{
    const FilterCostInput in = bundledInput(designWindowStart());
    const FilterCostResult r = runFilterCost(in);
    ASSERT_EQ(r.outcome, FilterCostResult::Outcome::Finished);
    ASSERT_EQ(r.checks.size(), 7);
    // Heading, window, empty line, columns, one line per check, empty line, reproducing line.
    ASSERT_EQ(r.report.size(), 4 + 7 + 2);
    EXPECT_EQ(r.report[3].count(QLatin1Char('\t')), 4);
    for (const FilterCheckCost &c : r.checks) {
        EXPECT_FALSE(c.control.isEmpty());
        EXPECT_LE(c.range.low, c.range.high);
        // The verdict stands only outside the range.
        EXPECT_EQ(c.verdict == chance::Position::Inside, c.range.contains(c.rejectedDraws));
    }
    // The live counts are the report's.
    const LiveFilterCost live = runLiveFilterCost(in);
    ASSERT_EQ(live.outcome, FilterCostResult::Outcome::Finished);
    ASSERT_EQ(live.checks.size(), r.checks.size());
    for (qsizetype i = 0; i < live.checks.size(); ++i) {
        EXPECT_EQ(live.checks[i].rejected, r.checks[i].rejectedCombinations);
        EXPECT_EQ(live.checks[i].control, r.checks[i].control);
    }
    EXPECT_GT(live.surviving, 0);
    EXPECT_LT(live.surviving, combinations - r.checks[2].rejectedCombinations);
}

TEST(FilterCostLive, TextsInTheChosenLanguage)
{
    LiveFilterCost live;
    live.checks.append({QStringLiteral("CheckBox18"), QStringLiteral("keine drei aufeinanderfolgenden Zahlen"), 458420});
    live.surviving = 1234567;
    const QStringList lines = liveLines(live, germanMessages(), QStringLiteral("de"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("keine drei aufeinanderfolgenden Zahlen\t458420\tverwirft 5,6 % aller Kombinationen"));
    EXPECT_EQ(lines[1], QStringLiteral("Ihre Filter lassen 1.234.567 von 8.145.060 Kombinationen übrig"));
    const MessageTable english
        = language::loadMessages(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/meldungen.txt.en")).value_or(MessageTable());
    EXPECT_EQ(liveSurvivorsText(1234567, english, QStringLiteral("en")),
              QStringLiteral("Your filters leave 1,234,567 of 8,145,060 combinations"));
    EXPECT_EQ(liveShareText(0, english, QStringLiteral("en")), QStringLiteral("rejects 0.0% of all combinations"));
    EXPECT_EQ(liveShareText(1995540, english, QStringLiteral("en")), QStringLiteral("rejects 24.5% of all combinations"));
    EXPECT_EQ(liveShareBrief(1995540, QStringLiteral("en")), QStringLiteral("24.5%"));
    EXPECT_EQ(liveShareBrief(1995540, QStringLiteral("fr")), QStringLiteral("24,5\u00A0%"));
}

TEST(FilterCostLive, RefusesWithoutDrawsOrWindow)
{
    FilterCostInput in = bundledInput(designWindowStart());
    in.windowStart = QDate();
    EXPECT_EQ(runLiveFilterCost(in).outcome, FilterCostResult::Outcome::Refused);
    in = bundledInput(designWindowStart());
    in.records.clear();
    const LiveFilterCost none = runLiveFilterCost(in);
    EXPECT_EQ(none.outcome, FilterCostResult::Outcome::Refused);
    EXPECT_FALSE(none.error.isEmpty());
}
