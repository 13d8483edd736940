#pragma once

#include "analysis/AnalysisSupport.h"
#include "analysis/ChanceBaseline.h"
#include "generation/AcceptanceChecks.h"
#include "i18n/MessageTable.h"

#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The counting behind "Filterwirkung" and the live shares of the parameter page: how many of the
// 8,145,060 combinations of six numbers from 1..45 each acceptance check rejects, how many pass
// all of them together, and what share of all combinations a history check rejected at each
// past draw. Every count is exact, and each is reached the fastest way its check allows:
//
//  - the checks on a tip alone (sum bounds, runs, pairs, parity, primes, the numbers 1..12, the
//    numbers of a recent draw) by counting: a table of sums, binomial coefficients;
//  - the history checks by marking the neighbours of each draw (every combination with at least
//    x history hits on it) in a bit map of all combinations: for large neighbourhoods (x <= 4)
//    whole stretches of the map at once from a few bit strings per draw, for small ones
//    (x >= 5) one combination at a time;
//  - all checks together by walking the combinations that the counted checks leave, with the
//    history checks' bit map at hand;
//  - a history check over the past by one sweep in date order: a growing window adds its new
//    draws to one map; a sliding one (the last N draws) is taken in segments in which every
//    window is a suffix of the draws it started with plus a prefix of those that joined since,
//    and one pass over the draws' strings counts all windows of a segment.
//
// The combinations are numbered in co-lexicographic order of their sorted numbers:
// rank(c1 < .. < c6) = C(c1-1, 1) + C(c2-1, 2) + .. + C(c6-1, 6).
//
// The plain enumeration of every combination (the earlier way, one combination at a time with the
// history checks' bit-sliced counters) and a brute force stay as the measure of these counts.
namespace zahlora::analysis::filtercost {

inline constexpr qint64 combinations = chance::combinations;

// The co-lexicographic number of a combination (sorted, six different numbers 1..45).
qint64 rankOf(const Tip &sorted);
// The combination of a number 0 .. combinations - 1.
Tip combinationOf(qint64 rank);

// The checks of the filter cost: every acceptance check that looks at a tip alone.
enum class CheckKind { Sum, RunOfThree, ForcedPair, RecentDraw, Even, Odd, RecentHistory, WindowHistory, Primes, AvoidLow };

struct Check
{
    CheckKind kind = CheckKind::Sum;
    int a = 0;          // Sum: least sum; RecentDraw: which (0..2); Primes/Even/Odd: least count; histories: X
    int b = 0;          // Sum: greatest sum; RecentDraw: limit; RecentHistory: N
    QString name;       // as the report names it
    QString control;    // the check box that switches it on ("UpDown1" for the sum, which is always on)
};

// The active checks of a parameter set, in the order the acceptance checks run them.
QVector<Check> activeChecks(const GenerationParameters &p, const MessageTable &messages);

// The state a computation starts from: the three recent draws and the draws of the two history
// windows. The checks are judged as a candidate of row 2 meets them: the recent draws compare
// six main numbers and the first supplementary number, and a limit of 0 stands for the pool's
// exclusion of all eight numbers of that draw.
struct Moment
{
    std::array<NumberMask, 3> recent7{};
    std::array<NumberMask, 3> recent8{};
    QVector<DrawRecord> windowDraws;          // statistics window (start strictly before, weekdays)
    QVector<DrawRecord> recentWindowDraws;    // the last N / 2 weeks
};

// The moment with records[newest] as the newest draw (newest must be a valid index).
Moment momentAt(const QVector<DrawRecord> &records, int newest, double windowStart, const WeekdaySelection &days,
                int recentN);

// History hits of a tip (as a mask) against a draw: main numbers held, plus each supplementary.
int historyHitsOf(NumberMask tip, const DrawRecord &draw);

// Whether one check rejects a tip (its mask and its sorted numbers) at a moment.
bool rejects(const Check &check, NumberMask tip, const Tip &sorted, const Moment &moment);

// The combinations a set of draws rejects for one history threshold x: those with x or more
// history hits on at least one of the draws. Kept as a bit map in rank order.
class HistoryUnion
{
public:
    HistoryUnion();
    ~HistoryUnion();
    HistoryUnion(HistoryUnion &&) noexcept;
    HistoryUnion &operator=(HistoryUnion &&) noexcept;

    // Marks the neighbours of `draws` (both cores where the work divides).
    static HistoryUnion of(const QVector<DrawRecord> &draws, int x, int threads = 2);

    qint64 count() const { return m_count; }
    bool contains(qint64 rank) const;
    // Adds the combinations of another union.
    void unite(const HistoryUnion &other);

private:
    struct Bits;
    std::unique_ptr<Bits> m_bits;
    qint64 m_count = 0;
};

// The exact number of combinations a check rejects at a moment. `history`, when given, is the
// union of the check's own history window (from HistoryUnion::of) and saves marking it again.
qint64 rejectedCombinations(const Check &check, const Moment &moment, const HistoryUnion *history = nullptr,
                            int threads = 2);

// The number of combinations no check rejects. `history` is the union of the history checks'
// windows among `checks` (nullptr when there is none).
qint64 survivingCombinations(const QVector<Check> &checks, const Moment &moment, const HistoryUnion *history,
                             int threads = 2);

// The union of the history checks among `checks` at a moment (empty when there is none), and
// each history check's own count in `counts` (by index into checks, -1 for the others).
HistoryUnion historyUnionOf(const QVector<Check> &checks, const Moment &moment, QVector<qint64> &counts, int threads = 2);

// A history check over the past: at each moment the window holds the draws with
// after < date <= end. Moments come sorted by end, and their `after` never decreases.
struct WindowAt
{
    double after = 0.0;
    double end = 0.0;
    NumberMask tip = 0;      // the draw judged at this moment (0: none)
};
struct SweepResult
{
    QVector<qint64> rejected;       // combinations rejected at each moment
    QVector<bool> tipRejected;      // whether the moment's tip was rejected
    bool stopped = false;
};
// `draws` are the draws that can enter the window, in date order.
SweepResult sweepHistory(const QVector<DrawRecord> &draws, int x, const QVector<WindowAt> &moments,
                         const Hooks &hooks = {}, int threads = 2);

// The central 95 % range of the number of rejected draws when each draw i is rejected with the
// chance rejectedAt[i] / combinations, independently (exact; as chance::binomialRange when all
// chances are equal).
chance::Range rejectionRange(const QVector<qint64> &rejectedAt);

// The measures: every combination enumerated, the history checks with the bit-sliced counters
// (the earlier way), and every combination against every draw (brute force). Both give each
// check's count and the number that passes all checks.
struct EnumeratedCounts
{
    QVector<qint64> rejected;
    qint64 surviving = 0;
    bool stopped = false;
};
EnumeratedCounts enumerateSliced(const QVector<Check> &checks, const Moment &moment, const Hooks &hooks = {});
EnumeratedCounts enumerateBruteForce(const QVector<Check> &checks, const Moment &moment, const Hooks &hooks = {});

// Runs the tasks on up to `threads` threads (the calling one included) and returns when all
// have ended.
void runTasks(const std::vector<std::function<void()>> &tasks, int threads);

} // namespace zahlora::analysis::filtercost
