#pragma once

#include "generation/GenerationParameters.h"
#include "generation/HitPlanes.h"
#include "history/DrawRecord.h"
#include "history/DrawWindow.h"

#include <QString>
#include <QVector>

#include <array>
#include <bit>
#include <map>
#include <memory>
#include <vector>

namespace zahlora {

// Six numbers of a tip. A candidate is sorted ascending and holds six different numbers 1..45;
// a row of the sheet memory may hold 0 for an empty field.
using Tip = std::array<int, 6>;

// A set of numbers 1..45 as bits (bit n stands for number n). 0 and numbers above 45 (a damaged
// record) are never members, so they never equal a tip number.
using NumberMask = quint64;

constexpr NumberMask numberBit(int n)
{
    return n >= 1 && n <= 45 ? NumberMask(1) << n : NumberMask(0);
}

template<typename Numbers>
constexpr NumberMask maskOf(const Numbers &numbers, int count)
{
    NumberMask m = 0;
    for (int i = 0; i < count; ++i)
        m |= numberBit(static_cast<int>(numbers[static_cast<size_t>(i)]));
    return m;
}

constexpr int shared(NumberMask a, NumberMask b)
{
    return bitCount(a & b);
}

// The rows already handled in this computation, as written back (0 for an empty field, locked
// rows included), with their number masks for the overlap rules.
struct SheetMemory
{
    std::array<Tip, 12> rows{};
    std::array<NumberMask, 12> masks{};

    void store(int row, const Tip &numbers);   // row 1..12
    void clear() { *this = SheetMemory(); }
};

// The last, second-last and third-last draw as the computation captured them: six main numbers,
// then the two supplementary numbers, in record order.
struct RecentDraws
{
    std::array<std::array<int, 8>, 3> draws{};

    // The numbers row 1 compares (all eight) and rows 2..12 compare (the first seven).
    NumberMask mask(int which, int row) const { return maskOf(draws[static_cast<size_t>(which)], row == 1 ? 8 : 7); }
};

// History hits of a tip against a draw: its main numbers in the tip, plus one for each of the
// two supplementary numbers the tip holds.
int historyHits(const Tip &tip, const DrawRecord &record);

// The two windows of the history checks. The statistics window runs from after the start date
// (strictly) to the end date; the recent window from after end - 3.5 * N days to the end date.
// Both take only draws that pass the weekday boxes.
struct HistoryWindow
{
    double start = 0.0;       // DateTimePicker2
    double end = 0.0;         // DateTimePicker1
    WeekdaySelection days;

    bool inStatisticsWindow(double date) const { return start < date && date <= end && days.includesInScan(date); }
    bool inRecentWindow(double date, int n) const
    {
        return end - 3.5 * n < date && date <= end && days.includesInScan(date);
    }
};

// The history checks of a candidate. Both return true when the candidate is acceptable.
class HistoryChecks
{
public:
    virtual ~HistoryChecks() = default;

    // "Secheroderfuenfer": false when some draw of the statistics window gave the tip x or
    // more history hits.
    virtual bool secheroderfuenfer(const Tip &tip, int x) = 0;
    // "dreierodervierer": the same over the draws of the last n / 2 weeks before the end date.
    virtual bool dreierodervierer(const Tip &tip, int x, int n) = 0;

    // A failure to read the draw file; empty while none happened. The computation ends on it.
    virtual QString error() const { return {}; }
};

// The draws of one window, kept for the whole computation so that a check costs no file access:
// for every number a bit set over the draws that hold it among their eight numbers. The history
// hits of a tip on all draws at once are then the bitwise sum of its six bit sets, counted in
// three bit planes (a tip of six different numbers scores at most 6 on such a draw). A draw whose
// supplementary number repeats one of its own numbers would score differently; the few such
// (damaged) records are checked one by one instead.
class DrawBitsets
{
public:
    DrawBitsets() = default;
    explicit DrawBitsets(const QVector<DrawRecord> &draws) : DrawBitsets(draws, [](const DrawRecord &) { return true; }) {}
    // The draws of `records` that `keep` accepts, without copying them.
    template<typename Keep>
    DrawBitsets(const QVector<DrawRecord> &records, Keep keep)
    {
        std::vector<const DrawRecord *> kept;
        kept.reserve(size_t(records.size()));
        for (const DrawRecord &r : records)
            if (keep(r))
                kept.push_back(&r);
        build(kept);
    }
    // Room for `capacity` draws added one at a time (append); more are added as well, slower.
    static DrawBitsets withCapacity(qsizetype capacity);
    void append(const DrawRecord &draw);
    // From now on also keeps every set of up to six numbers that some draw holds, so that
    // anyReaches() answers from the tip's subsets instead of reading every draw: for a set that
    // keeps growing over a long history (the statistics window of a backtest's rounds).
    void keepSubsets();

    int drawCount() const { return m_drawCount; }
    // Some draw gave the tip at least x history hits.
    bool anyReaches(const Tip &tip, int x) const;

    // The bit sets as the kernel (generation/HitPlanes.h) reads them: words() words of 64 draws
    // for each number 1..45, and the draws kept apart, to be compared one by one.
    int words() const { return m_words; }
    const quint64 *numberWords(int n) const { return m_bits.constData() + n * m_stride; }
    const QVector<DrawRecord> &irregular() const { return m_irregular; }

private:
    void build(const std::vector<const DrawRecord *> &draws);
    void reserveWords(int words);

    int m_drawCount = 0;
    int m_regular = 0;                    // draws in the bit sets
    int m_words = 0;                      // words in use per number
    int m_stride = 0;                     // words held per number
    QVector<quint64> m_bits;              // [number * m_stride + word], numbers 0..45
    QVector<DrawRecord> m_irregular;
    struct Subsets;
    std::shared_ptr<Subsets> m_subsets;   // shared by copies until one of them takes in a draw
};

// The history checks on the draws held in memory: the statistics window is taken once, the
// recent window once per N (N does not change during a computation, but the check reads it anew).
class FastHistoryChecks final : public HistoryChecks
{
public:
    FastHistoryChecks(const QVector<DrawRecord> &records, const HistoryWindow &window);
    // With the bit sets of the statistics window built already (GrowingHistory). Records in
    // date order let the recent window be found without reading every record.
    FastHistoryChecks(const QVector<DrawRecord> &records, const HistoryWindow &window, DrawBitsets statistics,
                      bool inDateOrder = false);

    bool secheroderfuenfer(const Tip &tip, int x) override;
    bool dreierodervierer(const Tip &tip, int x, int n) override;

private:
    QVector<DrawRecord> m_records;      // shared, not copied (implicit sharing)
    HistoryWindow m_window;
    DrawBitsets m_statistics;
    std::map<int, DrawBitsets> m_recent;
    bool m_inDateOrder = false;
};

// The history checks as the draw file is read for each of them: open the file, read every
// record, skip those outside the window, compare the rest with the tip. Slow; kept as the
// measure of the fast checks.
class ReferenceHistoryChecks final : public HistoryChecks
{
public:
    ReferenceHistoryChecks(QString drawFilePath, const HistoryWindow &window);

    bool secheroderfuenfer(const Tip &tip, int x) override;
    bool dreierodervierer(const Tip &tip, int x, int n) override;
    QString error() const override { return m_error; }

private:
    template<typename InWindow>
    bool scan(const Tip &tip, int x, InWindow inWindow);

    QString m_path;
    HistoryWindow m_window;
    QString m_error;
};

// Why a candidate was rejected: the first test that failed, in the order the tests run.
enum class Rejection {
    None,
    Overlap,          // shares too many or too few numbers with the earlier rows
    ForcedPair,       // CheckBox8: no two consecutive numbers
    RunOfThree,       // CheckBox18: three consecutive numbers
    Sum,              // outside UpDown1 .. UpDown2
    LastDraw,         // CheckBox4 / UpDown4
    SecondLastDraw,   // CheckBox5 / UpDown5
    ThirdLastDraw,    // CheckBox23 / UpDown11
    Even,             // CheckBox25 / UpDown15
    Odd,              // CheckBox26 / UpDown16
    RecentHistory,    // CheckBox28: dreierodervierer
    WindowHistory,    // CheckBox9: Secheroderfuenfer
    Primes,           // CheckBox22 / UpDown10: fewer primes than asked (statistics::primzahlen)
    ReadError,        // the draw file could not be read for a history check
};

QString rejectionName(Rejection r);

// Tests a complete candidate for row `row` (1..12) against every active rule, in order, and
// stops at the first failure. The memory holds the rows before it; nothing is changed.
Rejection testCandidate(const Tip &candidate, int row, const SheetMemory &memory, const RecentDraws &recent,
                        const GenerationParameters &p, HistoryChecks &history);

} // namespace zahlora
