// The computation run ("Tipps berechnen") from start to the final evaluation.

#include "GenerationTestSupport.h"
#include "TestSupport.h"

#include "generation/ComputationRun.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "sheet/Evaluation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// A function-local static loads the bundled history once per test process and shares it across
// every test that calls this; callers get a reference and copy it into their own input.
const QVector<DrawRecord> &history()
{
    static const QVector<DrawRecord> records = test::bundledHistory();
    return records;
}

// The default setup: the whole bundled history, a window from 2005-04-02 to 2025-12-31 and a
// seeded generator, with all other parameters at their defaults. SameSeedSameSheet shows what
// those defaults give: five tips and a run limit of 50000.
ComputationInput designInput(quint32 seed)
{
    ComputationInput in;
    in.records = history();
    in.endDate = QDate(2025, 12, 31);
    in.startDate = QDate(2005, 4, 2);
    in.random.setSeed(seed);
    return in;
}

Tip rowNumbers(const TipSheet &sheet, int row)
{
    // Rows are counted from 1 but stored from index 0. An empty or non-numeric field reads as 0,
    // so an empty row comes back as six zeros.
    Tip t{};
    for (size_t f = 0; f < 6; ++f)
        t[f] = sheet.fields[static_cast<size_t>(row - 1)][f].toInt();
    return t;
}

bool rowEmpty(const TipSheet &sheet, int row)
{
    // True only when all six fields hold an empty string; a row with a single filled field counts
    // as not empty.
    for (const QString &f : sheet.fields[static_cast<size_t>(row - 1)])
        if (!f.isEmpty())
            return false;
    return true;
}

void setRow(TipSheet &sheet, int row, std::initializer_list<int> numbers, bool locked = true)
{
    // Numbers go into the fields in the order given, so locked rows can be typed unsorted. A 0
    // leaves that field empty, which builds a locked row with a gap. Fields past the end of the
    // list are left as they were.
    size_t f = 0;
    for (int n : numbers)
        sheet.fields[static_cast<size_t>(row - 1)][f++] = n ? QString::number(n) : QString();
    sheet.locked[static_cast<size_t>(row - 1)] = locked;
}

int common(const Tip &a, const Tip &b)
{
    // Counts the numbers of a that also appear in b. Zeros are skipped, so an empty row shares
    // nothing with any tip. The break stops one number of a from matching twice against a repeated
    // number in b. For example, {1,2,3,4,5,6} against {5,6,7,8,9,10} gives 2.
    int c = 0;
    for (int x : a)
        for (int y : b)
            if (x != 0 && x == y) {
                ++c;
                break;
            }
    return c;
}

// Every rule of the acceptance checks, worked out afresh from the draws, for a tip that filled
// row `row`. Returns the rules it breaks.
QStringList brokenRules(const Tip &tip, int row, const std::vector<Tip> &earlier, const RecentDraws &recent,
                        const GenerationParameters &p, bool pairStillForced, const ComputationInput &in,
                        const QDate &end)
{
    // Each check runs on its own, so one tip can report several names; an empty list means the tip
    // passes.
    QStringList broken;
    // Putting the tip in a set collapses repeats, so a size below six flags a repeated number. A
    // zero from an empty field fails the lower bound.
    std::set<int> distinct(tip.begin(), tip.end());
    if (distinct.size() != 6 || *distinct.begin() < 1 || *distinct.rbegin() > 45)
        broken << QStringLiteral("six different numbers 1..45");
    // The overlap rules need earlier rows, so row 1 skips them. The earlier list holds every row
    // above this one, and empty rows appear as all-zero tips that share nothing.
    if (row >= 2) {
        // Starting at 0 and 6, the extremes a six-number overlap can reach, lets the first earlier
        // row set both values.
        int largest = 0, smallest = 6;
        for (const Tip &e : earlier) {
            const int o = common(tip, e);
            largest = std::max(largest, o);
            smallest = std::min(smallest, o);
            if (p.commonBoundsPerTip && row >= 3 && (o > p.commonWithTipsMax || o < p.commonWithTipsMin))
                broken << QStringLiteral("pairwise overlap");
        }
        // Broken only when even the least overlapping earlier row shares more than the maximum.
        // With a maximum of 2 and overlaps of 3 and 4, the smallest overlap is 3, so the rule is
        // broken.
        if (p.limitCommonWithTips && smallest > p.commonWithTipsMax)
            broken << QStringLiteral("upper overlap");
        // From row 3 on, at least one earlier row must share the minimum or more.
        if (p.requireCommonWithTips && row >= 3 && largest < p.commonWithTipsMin)
            broken << QStringLiteral("lower overlap");
    }
    // A pair counts each n whose successor is also in the tip, and a run counts each n followed by
    // n+1 and n+2. For {4,5,6,20,30,40} that gives 2 pairs and 1 run.
    int pairs = 0, runs = 0;
    for (int n : tip) {
        pairs += distinct.count(n + 1) ? 1 : 0;
        runs += distinct.count(n + 1) && distinct.count(n + 2) ? 1 : 0;
    }
    // The pair rule applies only while the caller says it is still forced. The caller bases this
    // on the run count at which the row finished (see the forced flag in
    // EveryTipPassesEveryActiveRule).
    if (p.forcePair && pairStillForced && pairs == 0)
        broken << QStringLiteral("forced pair");
    if (p.noRunOfThree && runs > 0)
        broken << QStringLiteral("run of three");
    const int sum = std::accumulate(tip.begin(), tip.end(), 0);
    if (sum < p.sumMin || sum > p.sumMax)
        broken << QStringLiteral("sum");
    // Index 0 is the last draw, 1 the second-last and 2 the third-last, each with its own
    // on-switch and maximum.
    const std::pair<bool, int> limits[] = {{p.limitLastDraw, p.lastDrawMax}, {p.limitSecondLastDraw, p.secondLastDrawMax}, {p.limitThirdLastDraw, p.thirdLastDrawMax}};
    for (int d = 0; d < 3; ++d) {
        const auto [on, limit] = limits[d];
        // A limit of 0 is checked only for rows 4 to 6; on any other row that draw is skipped.
        if (!on || (limit == 0 && (row < 4 || row > 6)))
            continue;
        // Row 1 compares against the first eight numbers of the draw and every later row against
        // the first seven.
        std::set<int> drawn(recent.draws[d].begin(), recent.draws[d].begin() + (row == 1 ? 8 : 7));
        int shared = 0;
        for (int n : tip)
            shared += drawn.count(n) ? 1 : 0;
        if (shared > limit)
            broken << QStringLiteral("recent draw %1").arg(d + 1);
    }
    // The list holds every prime up to 45.
    int even = 0, primes = 0;
    for (int n : tip) {
        even += n % 2 == 0;
        primes += QList<int>({2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43}).contains(n);
    }
    if (p.requireEven && even < p.evenMin)
        broken << QStringLiteral("even");
    // All six numbers are distinct, so the odd count is six minus the even count.
    if (p.requireOdd && 6 - even < p.oddMin)
        broken << QStringLiteral("odd");
    if (p.requirePrimes && primes < p.primesMin)
        broken << QStringLiteral("primes");
    // Both window ends are converted to the numeric draw-date scale, so dates are compared as
    // numbers below.
    const double from = drawdate::fromDate(in.startDate), to = drawdate::fromDate(end);
    for (const DrawRecord &r : in.records) {
        // Draws on unselected weekdays or after the end date play no part in either history check.
        if (!in.days.includesInScan(r.date) || r.date > to)
            continue;
        const Comparison c = zettelcheck(tip, r.zahl());
        // A hit counts main, Zusatz and Super matches together.
        const int hits = c.gewinn + c.zusatz + c.super;
        // The window check covers only draws strictly after the start date.
        if (p.noHitInWindow && r.date > from && hits >= p.hitsInWindow)
            broken << QStringLiteral("hit in the window on %1").arg(drawdate::toDate(r.date).toString());
        // The recent span reaches back 3.5 units of the draw-date scale per counted draw from the
        // end, so recentDraws = 40 covers 140 units.
        if (p.noHitInRecent && r.date > to - 3.5 * p.recentDraws && hits >= p.hitsInRecent)
            broken << QStringLiteral("hit in the last draws on %1").arg(drawdate::toDate(r.date).toString());
    }
    return broken;
}

} // namespace

TEST(Computation, SameSeedSameSheet)
{
    // Two runs from the same seed must agree on the sheet, the run count and the generator state
    // they hand back.
    const ComputationResult a = runComputation(designInput(4711));
    const ComputationResult b = runComputation(designInput(4711));
    ASSERT_EQ(a.outcome, ComputationResult::Outcome::Finished) << a.error.toStdString();
    EXPECT_EQ(a.sheet, b.sheet);
    EXPECT_EQ(a.runs, b.runs);
    EXPECT_EQ(a.random, b.random);
    EXPECT_EQ(a.status, computation::finishedStatus());
    EXPECT_EQ(a.laufMax, 50000);
    // The design parameters fill rows 1 to 5 and leave rows 6 to 12 empty.
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(rowEmpty(a.sheet, r), r > 5) << "design: five tips, row " << r;
    // The result carries the advanced generator, not the one passed in, so a later computation
    // goes on from there.
    EXPECT_NE(a.random, designInput(4711).random) << "the generator moved on";

    // Because of the short-circuit, seeds after the first differing one are never run. Trying
    // three seeds makes an accidental match with seed 4711 unlikely.
    bool differs = false;
    for (quint32 seed : {1u, 2u, 3u})
        differs = differs || runComputation(designInput(seed)).sheet != a.sheet;
    EXPECT_TRUE(differs);
}

TEST(Computation, EveryTipPassesEveryActiveRule)
{
    using P = GenerationParameters;
    // A name for the failure messages and a change applied on top of the design parameters.
    struct Set
    {
        const char *name;
        std::function<void(P &)> set;
    };
    const Set sets[] = {
        {"design", [](P &) {}},
        {"pairwise overlap 0..1", [](P &p) { p.commonBoundsPerTip = true; p.commonWithTipsMax = 1; p.commonWithTipsMin = 0; }},
        {"at least one common number", [](P &p) { p.requireCommonWithTips = true; p.commonWithTipsMin = 1; p.commonWithTipsMax = 3; }},
        {"forced pair, primes, even", [](P &p) { p.forcePair = p.requirePrimes = p.requireEven = true; p.primesMin = 3; p.evenMin = 3; }},
        {"odd and a narrow sum", [](P &p) { p.requireOdd = true; p.oddMin = 4; p.sumMin = 120; p.sumMax = 160; }},
        {"strict recent draws", [](P &p) { p.lastDrawMax = 1; p.secondLastDrawMax = 0; p.thirdLastDrawMax = 0; p.noHitInRecent = true; p.hitsInRecent = 2; p.recentDraws = 40; }},
        {"strict history", [](P &p) { p.hitsInWindow = 4; }},
        {"group and number preferences",
         [](P &p) { p.frequentPairs = p.rarestTriples = p.frequentQuads = p.frequentNumbers = p.neighboursOfLastDraw = p.avoidMonthNumbers = p.fewerDayNumbers = true; }},
        {"only preferred numbers", [](P &p) { p.onlyPreferredNumbers = p.rarestPairs = p.rarestQuads = true; }},
    };
    // Nine sets with two seeds each give 18 sheets of 12 rows, 216 rows in all.
    int filled = 0;
    for (const Set &s : sets) {
        for (quint32 seed : {7u, 4242u}) {
            ComputationInput in = designInput(seed);
            in.parameters.tips = 12;
            in.parameters.runLimitThousands = 5; // 5000 runs: no relaxation step fires
            s.set(in.parameters);
            // The second seed also narrows the weekday selection to the first flag only, which
            // exercises the weekday filter in the history checks.
            if (seed == 4242u)
                in.days = WeekdaySelection{true, false, false};
            // Indexed by row 1 to 12 (index 0 stays unused), this holds the run count at which
            // each row finished.
            std::array<int, 13> finishedAt{};
            ComputationHooks hooks;
            hooks.progress = [&](const ComputationProgress &pr) {
                if (pr.kind == ComputationProgress::Kind::RowFinished)
                    finishedAt[static_cast<size_t>(pr.row)] = pr.runs;
            };
            const ComputationResult res = runComputation(in, hooks);
            ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished) << s.name;
            // Any relaxation applied during the run must be undone in the parameters that come
            // back.
            EXPECT_EQ(res.parameters, in.parameters) << s.name << ": parameters as they were";
            // Weights are indexed by the number itself, so a number in a tip needs a positive
            // weight in the pool.
            const auto weights = res.pool.weights();
            std::vector<Tip> earlier;
            for (int r = 1; r <= 12; ++r) {
                const Tip tip = rowNumbers(res.sheet, r);
                if (!rowEmpty(res.sheet, r)) {
                    ++filled;
                    // The pair rule is taken as still forced while the row finished before half
                    // the run limit. With laufMax 5000, a row finished at run 2400 gives 4800 <
                    // 5000, so a pair is required; at run 2500 it gives 5000, so it is not.
                    const bool forced = 2 * finishedAt[static_cast<size_t>(r)] < res.laufMax;
                    const QStringList broken
                        = brokenRules(tip, r, earlier, res.recent, in.parameters, forced, in, res.endDate);
                    EXPECT_TRUE(broken.isEmpty()) << s.name << " seed " << seed << " row " << r << ": "
                                                  << broken.join(QStringLiteral(", ")).toStdString();
                    for (int n : tip)
                        EXPECT_GT(weights[static_cast<size_t>(n)], 0) << s.name << ": " << n << " is not in the pool";
                }
                // Every row is appended, empty ones included, so that earlier always holds all
                // rows above the next one.
                earlier.push_back(tip);
            }
        }
    }
    // At least 151 of the 216 rows must be filled.
    EXPECT_GT(filled, 150) << "most rows of the eighteen sheets are filled";
}

TEST(Computation, ParametersThatRejectEverythingEndAtTheRunLimit)
{
    // sumMin above sumMax means no candidate can pass the sum rule.
    ComputationInput in = designInput(11);
    in.parameters.sumMin = 200;
    in.parameters.sumMax = 100;
    in.parameters.runLimitThousands = 3;
    // The locked row breaks the sum rule too (its sum is 21) but stays, because locked rows are
    // not checked against the rules.
    setRow(in.sheet, 4, {1, 2, 3, 4, 5, 6});
    const ComputationResult res = runComputation(in);
    ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished);
    // Runs stop at exactly 3 × 1000.
    EXPECT_EQ(res.runs, 3000);
    EXPECT_EQ(res.status, computation::runLimitStatus());
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(rowEmpty(res.sheet, r), r != 4) << r;
}

TEST(Computation, LockedRowsStayAndCountForTheOverlap)
{
    // Rows 2 and 5 are locked; only row 2 sits inside the three tips.
    ComputationInput in = designInput(5);
    in.parameters.tips = 3;
    in.parameters.commonBoundsPerTip = true;
    in.parameters.commonWithTipsMax = 0;   // from row 3 on: no common number with any earlier row
    in.parameters.commonWithTipsMin = 0;
    setRow(in.sheet, 2, {40, 3, 17, 9, 25, 1});
    setRow(in.sheet, 5, {45, 44, 43, 12, 11, 10});
    setRow(in.sheet, 7, {5, 6, 7, 8, 9, 10}, false);   // unlocked: cleared
    std::vector<int> rowOrder;
    Tip lockedAsRead{};
    ComputationHooks hooks;
    // Keeps the order in which rows report finishing and the numbers of row 2 as the computation
    // read them.
    hooks.progress = [&](const ComputationProgress &p) {
        if (p.kind != ComputationProgress::Kind::RowFinished)
            return;
        rowOrder.push_back(p.row);
        if (p.row == 2) {
            EXPECT_TRUE(p.locked);
            lockedAsRead = p.numbers;
        }
    };
    const ComputationResult res = runComputation(in, hooks);
    ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished);
    // Every row reports, including locked and empty ones, in sheet order.
    EXPECT_EQ(rowOrder, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The progress report gives the locked numbers as typed, while the sheet below is sorted
    // afterwards.
    EXPECT_EQ(lockedAsRead, Tip({40, 3, 17, 9, 25, 1})) << "read back in field order";
    EXPECT_EQ(rowNumbers(res.sheet, 2), Tip({1, 3, 9, 17, 25, 40})) << "sorted by the final evaluation";
    EXPECT_EQ(rowNumbers(res.sheet, 5), Tip({10, 11, 12, 43, 44, 45}));
    // The locked flags are indexed from 0, so indices 1 and 4 are rows 2 and 5.
    EXPECT_TRUE(res.sheet.locked[1] && res.sheet.locked[4]);
    EXPECT_FALSE(rowEmpty(res.sheet, 1));
    // Rows 1, 2 and 3 make up the three tips, so row 4 stays empty while row 5 keeps its locked
    // numbers.
    EXPECT_FALSE(rowEmpty(res.sheet, 3)) << "the locked row 2 counts among the three tips";
    EXPECT_TRUE(rowEmpty(res.sheet, 4));
    EXPECT_TRUE(rowEmpty(res.sheet, 7));
    // With a maximum of 0, row 3 may share no number with either row above it.
    EXPECT_EQ(common(rowNumbers(res.sheet, 3), rowNumbers(res.sheet, 2)), 0) << "row 3 saw the locked row 2";
    EXPECT_EQ(common(rowNumbers(res.sheet, 3), rowNumbers(res.sheet, 1)), 0);
    EXPECT_TRUE(res.evaluation.rows[1].evaluated && res.evaluation.rows[4].evaluated);
}

// A locked row that holds a number twice is no tip: the computation keeps it as typed, unsorted
// and unevaluated, and fills the other rows (found by the computation's fuzz harness, which
// expected every locked row sorted).
TEST(Computation, LockedRowHoldingANumberTwiceStaysAsTyped)
{
    ComputationInput in = designInput(5);
    in.parameters.tips = 3;
    // The number 20 appears twice, so the row holds only five distinct numbers.
    setRow(in.sheet, 6, {14, 4, 41, 10, 20, 20});
    const ComputationResult res = runComputation(in, {});
    ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished);
    EXPECT_EQ(rowNumbers(res.sheet, 6), Tip({14, 4, 41, 10, 20, 20}));
    EXPECT_TRUE(res.sheet.locked[5]);
    // Index 5 is row 6.
    EXPECT_FALSE(res.evaluation.rows[5].evaluated);
    EXPECT_FALSE(rowEmpty(res.sheet, 1));
}

TEST(Computation, LockedRowWithAnEmptyFieldIsRefusedBeforeAnythingChanges)
{
    ComputationInput in = designInput(5);
    setRow(in.sheet, 1, {1, 2, 3, 4, 5, 6}, false);
    // The 0 leaves the third field of this locked row empty.
    setRow(in.sheet, 9, {4, 17, 0, 31, 38, 44});
    int reports = 0;
    ComputationHooks hooks;
    hooks.progress = [&](const ComputationProgress &) { ++reports; };
    const ComputationResult res = runComputation(in, hooks);
    EXPECT_EQ(res.outcome, ComputationResult::Outcome::Refused);
    EXPECT_TRUE(res.error.contains(QStringLiteral("Row 9"))) << res.error.toStdString();
    EXPECT_TRUE(res.error.contains(QStringLiteral("Edit58"))) << "the third field of row 9";
    // The check runs before unlocked rows are cleared, before any run and before the first
    // progress report, so the whole input comes back untouched.
    EXPECT_EQ(res.sheet, in.sheet) << "the unlocked row 1 was not cleared";
    EXPECT_EQ(res.random, in.random);
    EXPECT_EQ(res.parameters, in.parameters);
    EXPECT_EQ(res.runs, 0);
    EXPECT_EQ(reports, 0);
}

// An empty draw file does not stop the computation: the statistics window holds nothing, so
// both history checks pass, no draw becomes current and the tips are computed.
TEST(Computation, EmptyHistoryComputes)
{
    // The empty draw file is only needed for the variant that reads history from a file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emptyFile = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    ASSERT_TRUE(DrawFile(emptyFile).createEmpty());
    // The empty history is tried both in memory and through the reference file, and each path must
    // finish the same way.
    for (const bool reference : {false, true}) {
        SCOPED_TRACE(reference ? "history checks reading the file" : "history checks in memory");
        ComputationInput in = designInput(5);
        in.records.clear();
        if (reference)
            in.referenceDrawFile = emptyFile;
        setRow(in.sheet, 2, {4, 17, 23, 31, 38, 44});
        const ComputationResult res = runComputation(in);
        ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished) << res.error.toStdString();
        EXPECT_EQ(res.status, computation::finishedStatus());
        EXPECT_EQ(rowNumbers(res.sheet, 2), Tip({4, 17, 23, 31, 38, 44}));
        // Every row up to the tip count is filled, the locked row 2 included, and the row after it
        // stays empty.
        for (int row = 1; row <= in.parameters.tips; ++row)
            EXPECT_FALSE(rowEmpty(res.sheet, row)) << "row " << row;
        EXPECT_TRUE(rowEmpty(res.sheet, in.parameters.tips + 1));
        EXPECT_EQ(res.current, CurrentDraw()) << "no draw became current";
        // With no draw to make current, the end date stays as given, unlike
        // RecentDrawsFollowTheNavigation, where it moves.
        EXPECT_EQ(res.endDate, in.endDate);
        EXPECT_GT(res.runs, 0);
    }
}

TEST(Computation, FastAndReferenceHistoryChecksGiveTheSameSheets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    // The file holds the same records as the in-memory input, so both history paths see identical
    // draws.
    ASSERT_TRUE(DrawFile(path).rewrite(history()));
    struct Variant
    {
        quint32 seed;
        int hitsInWindow;
        WeekdaySelection days;
        QDate start;
    };
    const Variant variants[] = {
        {4711, 4, {}, QDate(2005, 4, 2)},
        {1, 3, {}, QDate(1986, 1, 1)},
        {99, 4, {true, false, false}, QDate(1995, 1, 1)},
    };
    // Each variant runs twice: first with the in-memory checks, then with the file-based checks on
    // the same input and seed.
    for (const Variant &v : variants) {
        ComputationInput in = designInput(v.seed);
        in.parameters.hitsInWindow = v.hitsInWindow;
        in.parameters.runLimitThousands = 2;
        in.parameters.tips = 12;
        in.days = v.days;
        in.startDate = v.start;
        const ComputationResult fast = runComputation(in);
        in.referenceDrawFile = path;
        const ComputationResult reference = runComputation(in);
        ASSERT_EQ(reference.outcome, ComputationResult::Outcome::Finished) << reference.error.toStdString();
        EXPECT_EQ(fast.sheet, reference.sheet) << "seed " << v.seed;
        EXPECT_EQ(fast.runs, reference.runs);
        EXPECT_EQ(fast.random, reference.random);
        EXPECT_EQ(fast.status, reference.status);
        EXPECT_EQ(fast.historyChecks, reference.historyChecks);
        // More than 100 checks ensure the comparison is not between two runs that skipped the
        // history checks.
        EXPECT_GT(fast.historyChecks, 100) << "the history checks had work to do";
    }

    // A reference file that does not exist makes the run fail, and the error names the file.
    ComputationInput broken = designInput(3);
    broken.referenceDrawFile = dir.filePath(QStringLiteral("gone.dat"));
    const ComputationResult failed = runComputation(broken);
    EXPECT_EQ(failed.outcome, ComputationResult::Outcome::Failed);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("gone.dat"))) << failed.error.toStdString();
}

namespace {

// Draws on Wednesday, Saturday and Monday. R0 is the draw the history checks find; the last,
// second-last and third-last draws up to 22.06.2024 are R3, R2 and R1.
QVector<DrawRecord> smallHistory()
{
    return {
        draw(2024, 6, 1, {5, 10, 15, 20, 25, 30, 40, 41}),    // R0, Saturday
        draw(2024, 6, 8, {1, 2, 3, 4, 6, 7, 8, 9}),           // R1, Saturday
        draw(2024, 6, 15, {5, 10, 15, 22, 27, 32, 33, 34}),   // R2, Saturday
        draw(2024, 6, 22, {1, 2, 3, 4, 6, 7, 8, 9}),          // R3, Saturday
    };
}

// A pool of exactly the six numbers 5 10 15 20 35 44, through the dialog: every candidate is
// that tip. It has 4 history hits on R0 and 3 numbers of R2.
ComputationInput sixNumberInput()
{
    // All rules are off, and showPool makes the computation ask the pool dialog hook.
    ComputationInput in;
    in.records = smallHistory();
    in.startDate = QDate(2024, 1, 1);
    in.endDate = QDate(2024, 6, 22);
    in.parameters = test::allRulesOff();
    in.parameters.showPool = true;
    return in;
}

PoolDialog sixNumbers()
{
    // Ignores the proposed list and answers Compute with exactly six numbers checked, so the pool
    // holds only those six.
    return [](const NumberList &) {
        NumberList list;
        for (int n : {5, 10, 15, 20, 35, 44})
            list.set(n, true, QStringLiteral("1"));
        return PoolDialogAnswer{PoolDialogChoice::Compute, list};
    };
}

// Locks rows 1 to row-1 with the runs r..r+5 and sets the tip count to row, so the given row is
// the only one drawn. For row 3, rows 1 and 2 hold 1–6 and 2–7.
void lockRowsBefore(ComputationInput &in, int row)
{
    for (int r = 1; r < row; ++r)
        setRow(in.sheet, r, {r, r + 1, r + 2, r + 3, r + 4, r + 5});
    in.parameters.tips = row;
}

} // namespace

TEST(Computation, RelaxationStepsFireAtFixedRunsAndAreRestored)
{
    const Tip six = {5, 10, 15, 20, 35, 44};
    struct Case
    {
        const char *name;
        int row;                                // the first row that is drawn
        std::function<void(GenerationParameters &)> set;
        int runLimitThousands;
        int expectedRuns;                       // the run the row passed in; 0: never
    };
    // The expected runs follow from the limits: 21000 − 20000 gives run 1000; 11000 − 5000 gives
    // 6000; half of 1000 gives 500; half of 12000 gives 6000.
    const Case cases[] = {
        // UpDown6 3 -> 6 at run limit - 20000: 4 hits on R0 no longer count.
        {"history X raised in row 3", 3, [](GenerationParameters &p) { p.noHitInWindow = true; p.hitsInWindow = 3; }, 21, 1000},
        {"no relaxation in row 1", 1, [](GenerationParameters &p) { p.noHitInWindow = true; p.hitsInWindow = 3; }, 21, 0},
        {"no relaxation in row 2", 2, [](GenerationParameters &p) { p.noHitInWindow = true; p.hitsInWindow = 3; }, 21, 0},
        // UpDown5 1 -> 2 at limit - 10000 (3 shared numbers still too many), -> 3 at limit - 5000.
        {"second-last draw limit raised twice", 3, [](GenerationParameters &p) { p.limitSecondLastDraw = true; p.secondLastDrawMax = 1; }, 11, 6000},
        // Row 8 raises UpDown5 to 2 only, so the candidate never passes.
        {"row 8 raises the second-last limit once", 8, [](GenerationParameters &p) { p.limitSecondLastDraw = true; p.secondLastDrawMax = 1; }, 11, 0},
        // CheckBox8 off at half the run limit: the six numbers hold no pair.
        {"forced pair dropped at half the limit", 1, [](GenerationParameters &p) { p.forcePair = true; }, 1, 500},
        // A step never tightens: UpDown5 at 3 lets the 3 numbers of R2 pass once CheckBox8 is off
        // at run 6000; lowering it to 2 at run 2000 (limit - 10000) would hold the row until 7000.
        {"a looser second-last limit is kept", 3,
         [](GenerationParameters &p) { p.forcePair = true; p.limitSecondLastDraw = true; p.secondLastDrawMax = 3; }, 12, 6000},
    };
    // Each case starts from a fresh input, so relaxed values cannot carry over from one case to
    // the next.
    for (const Case &c : cases) {
        ComputationInput in = sixNumberInput();
        c.set(in.parameters);
        in.parameters.runLimitThousands = c.runLimitThousands;
        lockRowsBefore(in, c.row);
        ComputationHooks hooks;
        hooks.poolDialog = sixNumbers();
        int passedAt = 0;
        // Stays 0 unless the target row finishes holding the six pool numbers.
        hooks.progress = [&](const ComputationProgress &p) {
            if (p.kind == ComputationProgress::Kind::RowFinished && p.row == c.row && p.numbers == six)
                passedAt = p.runs;
        };
        const ComputationResult res = runComputation(in, hooks);
        ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished) << c.name;
        EXPECT_EQ(passedAt, c.expectedRuns) << c.name;
        EXPECT_EQ(res.parameters, in.parameters) << c.name << ": the relaxed values are restored";
        if (c.expectedRuns) {
            EXPECT_EQ(rowNumbers(res.sheet, c.row), six) << c.name;
            EXPECT_EQ(res.status, computation::finishedStatus()) << c.name;
        } else {
            EXPECT_TRUE(rowEmpty(res.sheet, c.row)) << c.name;
            // A row that never passes runs up to laufMax, which here equals the limit in thousands
            // times 1000.
            EXPECT_EQ(res.runs, res.laufMax) << c.name;
            EXPECT_EQ(res.status, computation::runLimitStatus()) << c.name;
        }
    }
}

TEST(Computation, RecentDrawsFollowTheNavigation)
{
    // Five draws on Wednesday, Saturday, Monday, Wednesday and Saturday, with nothing after 8
    // June.
    ComputationInput in;
    in.records = {
        draw(2024, 5, 29, {1, 2, 3, 4, 5, 6, 7, 8}),          // Wednesday
        draw(2024, 6, 1, {11, 12, 13, 14, 15, 16, 17, 18}),   // Saturday
        draw(2024, 6, 3, {21, 22, 23, 24, 25, 26, 27, 28}),   // Monday
        draw(2024, 6, 5, {31, 32, 33, 34, 35, 36, 37, 38}),   // Wednesday
        draw(2024, 6, 8, {41, 42, 43, 44, 45, 1, 2, 3}),      // Saturday
    };
    in.startDate = QDate(2024, 1, 1);
    in.endDate = QDate(2024, 6, 6);   // between two draws: the later one is the last draw
    in.parameters = test::allRulesOff();
    in.parameters.runLimitThousands = 1;
    ComputationResult res = runComputation(in);
    ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished);
    // The draw on 8 June is last, followed by 5 June and 3 June.
    EXPECT_EQ(res.recent.draws[0], in.records[4].zahl());
    EXPECT_EQ(res.recent.draws[1], in.records[3].zahl());
    EXPECT_EQ(res.recent.draws[2], in.records[2].zahl());
    EXPECT_EQ(res.endDate, QDate(2024, 6, 8)) << "the end date moves to the draw made current";
    // The position is the draw's index in records.
    EXPECT_EQ(res.current.position, 4);

    // With only the first weekday flag set, stepping back skips the draws that do not match it.
    in.days = WeekdaySelection{true, false, false};
    res = runComputation(in);
    EXPECT_EQ(res.recent.draws[1], in.records[1].zahl()) << "stepping back passes over Wednesday and Monday";
    // Record 0 falls on a Wednesday, so the third step finds nothing earlier and repeats record 1.
    EXPECT_EQ(res.recent.draws[2], in.records[1].zahl()) << "no earlier Saturday: the step stays";
}

TEST(Computation, CancelledDialogEndsWithoutDrawing)
{
    ComputationInput in = designInput(8);
    in.parameters.showPool = true;
    setRow(in.sheet, 1, {1, 2, 3, 4, 5, 6}, false);
    setRow(in.sheet, 2, {7, 8, 9, 10, 11, 12});
    ComputationHooks hooks;
    NumberList shown;
    // Stores what the dialog received and cancels.
    hooks.poolDialog = [&](const NumberList &list) {
        shown = list;
        return PoolDialogAnswer{PoolDialogChoice::Cancel, {}};
    };
    const ComputationResult res = runComputation(in, hooks);
    EXPECT_EQ(res.outcome, ComputationResult::Outcome::Cancelled);
    // Unlocked rows are cleared before the dialog is shown, so cancelling does not bring them
    // back, while the locked row 2 keeps its numbers.
    EXPECT_TRUE(rowEmpty(res.sheet, 1)) << "unlocked rows stay as cleared";
    EXPECT_EQ(rowNumbers(res.sheet, 2), Tip({7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(res.runs, 0);
    EXPECT_EQ(res.random, in.random);
    EXPECT_EQ(res.parameters, in.parameters);
    EXPECT_TRUE(shown.isChecked(1)) << "the dialog was shown the pool";
}

TEST(Computation, PoolOfFewerThanSixNumbersEndsLikeTheRunLimit)
{
    ComputationInput in = designInput(8);
    in.parameters.rareNumbers = in.parameters.overdueNumbers = false;
    in.parameters.onlyPreferredNumbers = true;   // only preferred numbers, and none is preferred
    const ComputationResult res = runComputation(in);
    ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished);
    // With no source of preferred numbers and only preferred numbers allowed, the pool is empty.
    // No run starts and the generator is not advanced.
    EXPECT_EQ(res.pool.count(), 0);
    EXPECT_EQ(res.runs, 0);
    EXPECT_EQ(res.random, in.random);
    EXPECT_EQ(res.status, computation::runLimitStatus());

    // With all twelve rows locked, no row needs drawing, so the empty pool does not matter and the
    // run finishes normally.
    for (int r = 1; r <= 12; ++r)
        setRow(in.sheet, r, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(runComputation(in).status, computation::finishedStatus()) << "no row needed the pool";
}

TEST(Computation, StopLeavesTheRemainingRowsEmpty)
{
    ComputationInput in = designInput(21);
    in.parameters.tips = 12;
    setRow(in.sheet, 6, {1, 2, 3, 4, 5, 6});
    std::atomic_bool stop = false;
    int candidates = 0;
    int lastCandidateRuns = 0;
    ComputationHooks hooks;
    // The flag is read during the run, so setting it from the progress hook takes effect while
    // rows are still being computed.
    hooks.stop = &stop;
    hooks.progress = [&](const ComputationProgress &p) {
        if (p.kind == ComputationProgress::Kind::Candidate) {
            ++candidates;
            lastCandidateRuns = p.runs;
            // The prefix "N.Tipp:  " is 9 characters for rows 1 to 9 and 10 for rows 10 to 12.
            EXPECT_EQ(candidateStatusText(p.row, p.numbers, p.sum).left(p.row < 10 ? 9 : 10),
                      QString::number(p.row) + QStringLiteral(".Tipp:  "));
        }
        // Stopping right after row 1 leaves rows 2 to 12 empty, except the locked row 6.
        if (p.kind == ComputationProgress::Kind::RowFinished && p.row == 1)
            stop = true;
    };
    const ComputationResult res = runComputation(in, hooks);
    ASSERT_EQ(res.outcome, ComputationResult::Outcome::Finished);
    EXPECT_FALSE(rowEmpty(res.sheet, 1));
    for (int r = 2; r <= 12; ++r)
        EXPECT_EQ(rowEmpty(res.sheet, r), r != 6) << r;
    EXPECT_EQ(res.status, computation::finishedStatus());
    // Exactly one Candidate report per run, and the last one carries the final run count.
    EXPECT_EQ(candidates, res.runs) << "one report per run";
    EXPECT_EQ(lastCandidateRuns, res.runs);
}

TEST(Computation, CandidateStatusText)
{
    // The sum 113 is 3+7+12+20+31+40. The expected strings fix the exact spacing, including the
    // gap before "QS:", which changes with the row number.
    EXPECT_EQ(candidateStatusText(1, {3, 7, 12, 20, 31, 40}, 113), QStringLiteral("1.Tipp:  3 7  12  20  31  40  QS: 113"));
    EXPECT_EQ(candidateStatusText(2, {3, 7, 12, 20, 31, 40}, 113), QStringLiteral("2.Tipp:  3 7  12  20  31  40   QS: 113"));
    EXPECT_EQ(candidateStatusText(3, {3, 7, 12, 20, 31, 40}, 113), QStringLiteral("3.Tipp:  3 7  12  20  31  40    QS: 113"));
    EXPECT_EQ(candidateStatusText(12, {3, 7, 12, 20, 31, 40}, 113), QStringLiteral("12.Tipp:  3 7  12  20  31  40  QS: 113"));
}
