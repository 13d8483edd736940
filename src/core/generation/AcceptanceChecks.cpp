/*
 * Decides whether a generated candidate tip may stand in a sheet row. testCandidate() runs the
 * rules in a fixed order and returns the first one that fails; the costly history checks run near
 * the end and go through a HistoryChecks object. FastHistoryChecks answers them from DrawBitsets,
 * which hold one bit per draw for each number and add up a tip's six bit sets word by word,
 * optionally backed by a table of every number subset some draw holds. ReferenceHistoryChecks
 * rereads the draw file for every question.
 */
#include "generation/AcceptanceChecks.h"

#include "generation/Binomials.h"
#include "generation/HitPlanes.h"

#include "history/DrawFile.h"
#include "sheet/Evaluation.h"
#include "statistics/Statistics.h"

#include <algorithm>
#include <bit>

namespace zahlora {

void SheetMemory::store(int row, const Tip &numbers)
{
    // Rows outside 1..12 are ignored; the mask drops 0 fields, so an empty field never counts as
    // shared.
    if (row < 1 || row > 12)
        return;
    rows[static_cast<size_t>(row - 1)] = numbers;
    masks[static_cast<size_t>(row - 1)] = maskOf(numbers, 6);
}

int historyHits(const Tip &tip, const DrawRecord &record)
{
    const Comparison c = zettelcheck(tip, record.zahl());
    // Each flag adds one to the gewinn count: gewinn 3 with zusatz set and super unset gives 4.
    return c.gewinn + (c.zusatz ? 1 : 0) + (c.super ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------


// Every set of 1..6 numbers some draw holds (all its numbers counted once), one bit per set by
// its co-lexicographic number among the sets of its size: 9.5 million bits.
struct DrawBitsets::Subsets
{
    static int choose(int n, int k) { return binomials.c[n][k]; }

    // held[k] has one bit per k-subset of 1..45, indexed by rank; held[0] is never sized, because
    // subsets and queries start at size 1.
    std::array<std::vector<quint64>, 7> held;

    Subsets()
    {
        for (int k = 1; k <= 6; ++k)
            held[size_t(k)].assign(size_t(choose(45, k) + 63) / 64, 0);
    }

    // Every subset of up to six of the (at most eight) numbers of `mask`, with its size and
    // number.
    template<typename Visit>
    static void forEachSubset(NumberMask mask, Visit &&visit)
    {
        int numbers[8];
        int m = 0;
        // Collects the members in ascending order, at most eight, which keeps every subset mask
        // below 256.
        for (NumberMask s = mask; s && m < 8; s &= s - 1)
            numbers[m++] = std::countr_zero(s);
        int rank[256] = {};
        for (unsigned subset = 1; subset < (1u << m); ++subset) {
            const int size = std::popcount(subset);
            if (size > 6)
                continue;
            const int top = 31 - std::countl_zero(subset);
            // Ranks each subset from the same subset without its largest member, adding C(largest
            // - 1, size). Masks are visited in increasing order, so that smaller subset is already
            // ranked. Example with members 3 and 7: {3} ranks C(2,1) = 2, and {3,7} ranks 2 +
            // C(6,2) = 17.
            rank[subset] = rank[subset & ~(1u << top)] + choose(numbers[top] - 1, size);
            visit(size, rank[subset]);
        }
    }

    void add(NumberMask numbers)
    {
        forEachSubset(numbers, [this](int size, int rank) { held[size_t(size)][size_t(rank) / 64] |= quint64(1) << (rank % 64); });
    }

    // Some draw holds x of the tip's six numbers (1 <= x <= 6): one of the tip's x-subsets.
    bool anyHolds(NumberMask tip, int x) const
    {
        int numbers[6];
        int m = 0;
        for (NumberMask s = tip; s && m < 6; s &= s - 1)
            numbers[m++] = std::countr_zero(s);
        const std::vector<quint64> &bits = held[size_t(x)];
        // The x positions of each subset, the lowest first.
        int pos[6];
        // pos walks through all x-combinations of the six positions in lexicographic order,
        // starting at 0..x-1.
        for (int i = 0; i < x; ++i)
            pos[i] = i;
        for (;;) {
            int rank = 0;
            for (int i = 0; i < x; ++i)
                rank += choose(numbers[pos[i]] - 1, i + 1);
            if ((bits[size_t(rank) / 64] >> (rank % 64)) & 1)
                return true;
            int i = x - 1;
            // Finds the rightmost position that can still move; when none can, all C(6, x) subsets
            // have been tried.
            while (i >= 0 && pos[i] == 6 - x + i)
                --i;
            if (i < 0)
                return false;
            ++pos[i];
            for (int j = i + 1; j < x; ++j)
                pos[j] = pos[j - 1] + 1;
        }
    }
};

void DrawBitsets::keepSubsets()
{
    // A second call keeps the table that already exists.
    if (m_subsets)
        return;
    m_subsets = std::make_shared<Subsets>();
    // The draws taken in so far, from the bit sets.
    for (int d = 0; d < m_regular; ++d) {
        NumberMask numbers = 0;
        for (int n = 1; n <= 45; ++n)
            if ((m_bits[n * m_stride + d / 64] >> (d % 64)) & 1)
                numbers |= numberBit(n);
        m_subsets->add(numbers);
    }
}

void DrawBitsets::build(const std::vector<const DrawRecord *> &draws)
{
    // One word holds 64 draws, so 130 draws need 3 words per number.
    reserveWords(static_cast<int>((draws.size() + 63) / 64));
    for (const DrawRecord *r : draws)
        append(*r);
}

DrawBitsets DrawBitsets::withCapacity(qsizetype capacity)
{
    DrawBitsets sets;
    sets.reserveWords(static_cast<int>((std::max<qsizetype>(capacity, 0) + 63) / 64));
    return sets;
}

// Makes room for `words` words per number, keeping the bits held.
void DrawBitsets::reserveWords(int words)
{
    if (words <= m_stride)
        return;
    // Number 0 gets a row too, left at zero, so that an out-of-range tip number can point at it.
    QVector<quint64> bits(46 * words, 0);
    for (int n = 0; n < 46; ++n)
        std::copy_n(m_bits.constData() + n * m_stride, m_words, bits.data() + n * words);
    m_bits = std::move(bits);
    m_stride = words;
}

void DrawBitsets::append(const DrawRecord &r)
{
    ++m_drawCount;
    const NumberMask main = maskOf(r.numbers, 6);
    const NumberMask s1 = numberBit(r.numbers[6]);
    const NumberMask s2 = numberBit(r.numbers[7]);
    // The bit sets count a number once per draw; that is the history hit count only when
    // neither supplementary number repeats a main number or the other supplementary number.
    if ((main & s1) || (main & s2) || (s1 && s1 == s2)) {
        m_irregular.append(r);
        return;
    }
    if (m_subsets) {
        // A table still shared with a copy is duplicated before the draw is added, so the copy
        // keeps answering for its own draws.
        if (m_subsets.use_count() > 1)
            m_subsets = std::make_shared<Subsets>(*m_subsets);
        m_subsets->add(maskOf(r.numbers, 8));
    }
    const int d = m_regular++;
    const int word = d / 64;
    // The row length doubles when it is full (1, 2, 4, ...), so adding draws one at a time copies
    // the bits only rarely.
    if (word >= m_stride)
        reserveWords(std::max(2 * m_stride, word + 1));
    m_words = word + 1;
    const quint64 bit = quint64(1) << (d % 64);
    quint64 *bits = m_bits.data();
    // All eight numbers are set, the supplementary ones included; out-of-range values set nothing.
    for (quint8 n : r.numbers)
        if (n >= 1 && n <= 45)
            bits[size_t(n) * size_t(m_stride) + size_t(word)] |= bit;
}

bool DrawBitsets::anyReaches(const Tip &tip, int x) const
{
    // With no draws, even x <= 0 gives false.
    if (m_drawCount == 0)
        return false;
    if (x <= 0)
        return true; // every draw gives at least no hit
    const NumberMask mask = maskOf(tip, 6);
    // The subset table serves only a tip of six distinct valid numbers; a tip with 0 fields or
    // repeats takes the word-by-word path.
    if (m_subsets && std::popcount(mask) == 6) {
        // A regular draw gives the tip as many hits as it holds of the tip's numbers.
        if (x <= 6 && m_subsets->anyHolds(mask, x))
            return true;
        for (const DrawRecord &r : m_irregular)
            if (historyHits(tip, r) >= x)
                return true;
        return false;
    }
    std::array<const quint64 *, 6> sets{};
    for (size_t i = 0; i < 6; ++i) {
        // An out-of-range tip number reads row 0, which append() never sets, so it adds no hit.
        const int n = tip[i] >= 1 && tip[i] <= 45 ? tip[i] : 0;
        sets[i] = m_bits.constData() + n * m_stride;
    }
    // Each word covers 64 draws: the six words are added column by column into three bit planes,
    // and atLeast() tells whether any column reached x. Bits past the last draw are zero and never
    // count.
    for (int w = 0; w < m_words; ++w) {
        hitplanes::Planes planes;
        for (const quint64 *set : sets)
            planes = hitplanes::add(planes, set[w]);
        if (hitplanes::atLeast(planes, x))
            return true;
    }
    for (const DrawRecord &r : m_irregular)
        if (historyHits(tip, r) >= x)
            return true;
    return false;
}

FastHistoryChecks::FastHistoryChecks(const QVector<DrawRecord> &records, const HistoryWindow &window)
    : m_records(records)
    , m_window(window)
    , m_statistics(records, [&window](const DrawRecord &r) { return window.inStatisticsWindow(r.date); })
{
}

FastHistoryChecks::FastHistoryChecks(const QVector<DrawRecord> &records, const HistoryWindow &window,
                                     DrawBitsets statistics, bool inDateOrder)
    : m_records(records)
    , m_window(window)
    , m_statistics(std::move(statistics))
    , m_inDateOrder(inDateOrder)
{
}

bool FastHistoryChecks::secheroderfuenfer(const Tip &tip, int x)
{
    return !m_statistics.anyReaches(tip, x);
}

bool FastHistoryChecks::dreierodervierer(const Tip &tip, int x, int n)
{
    // The bit sets for a recent window are built on the first question for each n and reused after
    // that.
    auto it = m_recent.find(n);
    if (it == m_recent.end()) {
        const HistoryWindow &window = m_window;
        auto inWindow = [&window, n](const DrawRecord &r) { return window.inRecentWindow(r.date, n); };
        if (m_inDateOrder) {
            // Only the records from a day before the window's start to a day after its end.
            const auto byDate = [](const DrawRecord &r, double date) { return r.date < date; };
            // This slice runs from the first record dated on or after end - 3.5n - 1 up to, but
            // not including, the first record dated on or after end + 1; inWindow then keeps the
            // exact window. Example: n = 4 and end 1000.0 take records dated from 985.0 up to
            // below 1001.0.
            const auto from = std::lower_bound(m_records.cbegin(), m_records.cend(), window.end - 3.5 * n - 1.0, byDate);
            const auto to = std::lower_bound(from, m_records.cend(), window.end + 1.0, byDate);
            it = m_recent.emplace(n, DrawBitsets(m_records.mid(from - m_records.cbegin(), to - from), inWindow)).first;
        } else {
            it = m_recent.emplace(n, DrawBitsets(m_records, inWindow)).first;
        }
    }
    return !it->second.anyReaches(tip, x);
}

// ---------------------------------------------------------------------------------------------

ReferenceHistoryChecks::ReferenceHistoryChecks(QString drawFilePath, const HistoryWindow &window)
    : m_path(std::move(drawFilePath))
    , m_window(window)
{
}

template<typename InWindow>
bool ReferenceHistoryChecks::scan(const Tip &tip, int x, InWindow inWindow)
{
    DrawFile file(m_path);
    const auto records = file.readAll();
    // A read failure makes the candidate fail and leaves the text in m_error, which
    // testCandidate() reports as ReadError.
    if (!records) {
        m_error = file.errorString();
        return false;
    }
    // Stops at the first draw in the window that reaches x hits.
    for (const DrawRecord &r : *records) {
        if (!inWindow(r.date))
            continue;
        if (historyHits(tip, r) >= x)
            return false;
    }
    return true;
}

bool ReferenceHistoryChecks::secheroderfuenfer(const Tip &tip, int x)
{
    return scan(tip, x, [this](double date) { return m_window.inStatisticsWindow(date); });
}

bool ReferenceHistoryChecks::dreierodervierer(const Tip &tip, int x, int n)
{
    return scan(tip, x, [this, n](double date) { return m_window.inRecentWindow(date, n); });
}

// ---------------------------------------------------------------------------------------------

QString rejectionName(Rejection r)
{
    switch (r) {
    case Rejection::None: return QStringLiteral("none");
    case Rejection::Overlap: return QStringLiteral("overlap with other tips");
    case Rejection::ForcedPair: return QStringLiteral("no pair");
    case Rejection::RunOfThree: return QStringLiteral("run of three");
    case Rejection::Sum: return QStringLiteral("sum");
    case Rejection::LastDraw: return QStringLiteral("last draw");
    case Rejection::SecondLastDraw: return QStringLiteral("second-last draw");
    case Rejection::ThirdLastDraw: return QStringLiteral("third-last draw");
    case Rejection::Even: return QStringLiteral("even numbers");
    case Rejection::Odd: return QStringLiteral("odd numbers");
    case Rejection::RecentHistory: return QStringLiteral("hit in the last draws");
    case Rejection::WindowHistory: return QStringLiteral("hit in the statistics window");
    case Rejection::Primes: return QStringLiteral("primes");
    case Rejection::ReadError: return QStringLiteral("draw file not readable");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

Rejection testCandidate(const Tip &c, int row, const SheetMemory &memory, const RecentDraws &recent,
                        const GenerationParameters &p, HistoryChecks &history)
{
    const NumberMask mask = maskOf(c, 6);

    // 1. Overlap with the rows before this one.
    if (row >= 2) {
        // A row of all 0 fields has an empty mask and shares nothing with the candidate.
        const int earlier = std::min(row - 1, 12);
        int largest = 0;
        int smallest = 6;
        bool outsidePairwise = false;
        for (int i = 0; i < earlier; ++i) {
            const int o = shared(mask, memory.masks[static_cast<size_t>(i)]);
            largest = std::max(largest, o);
            smallest = std::min(smallest, o);
            outsidePairwise = outsidePairwise || o > p.commonWithTipsMax || o < p.commonWithTipsMin;
        }
        // Per-row bounds apply from the third row on: every earlier row must share between min and
        // max numbers.
        if (p.commonBoundsPerTip && earlier >= 2 && outsidePairwise)
            return Rejection::Overlap;
        // This rejects only when even the earlier row with the least overlap shares more than max.
        // Example with max 2: overlaps 3 and 1 pass, overlaps 3 and 4 are rejected.
        if (p.limitCommonWithTips && p.commonWithTipsMax < smallest)
            return Rejection::Overlap;
        // From the third row on, at least one earlier row must share min or more numbers.
        if (p.requireCommonWithTips && earlier >= 2 && largest < p.commonWithTipsMin)
            return Rejection::Overlap;
    }

    // 2. and 3. Neighbours in the sorted candidate.
    bool pair = false;
    bool runOfThree = false;
    for (size_t i = 0; i + 1 < 6; ++i) {
        // The candidate is sorted, so consecutive numbers sit side by side; 4, 5, 6 sets both pair
        // and runOfThree.
        if (c[i + 1] == c[i] + 1) {
            pair = true;
            if (i + 2 < 6 && c[i + 2] == c[i + 1] + 1)
                runOfThree = true;
        }
    }
    if (p.forcePair && !pair)
        return Rejection::ForcedPair;
    if (p.noRunOfThree && runOfThree)
        return Rejection::RunOfThree;

    // 4. Sum, always on.
    const int sum = c[0] + c[1] + c[2] + c[3] + c[4] + c[5];
    // Example: 1, 2, 3, 4, 5, 6 sums to 21 and fails any sumMin above 21.
    if (sum < p.sumMin || sum > p.sumMax)
        return Rejection::Sum;

    // 5. to 7. Numbers of the recent draws. A limit of 0 is left to the pool exclusion, except
    // in rows 4 to 6.
    const bool zeroCompared = row >= 4 && row <= 6;
    auto tooMany = [&](bool on, int limit, int which) {
        if (!on || (limit == 0 && !zeroCompared))
            return false;
        return shared(mask, recent.mask(which, row)) > limit;
    };
    if (tooMany(p.limitLastDraw, p.lastDrawMax, 0))
        return Rejection::LastDraw;
    if (tooMany(p.limitSecondLastDraw, p.secondLastDrawMax, 1))
        return Rejection::SecondLastDraw;
    if (tooMany(p.limitThirdLastDraw, p.thirdLastDrawMax, 2))
        return Rejection::ThirdLastDraw;

    // 8. and 9. Even and odd counts.
    int even = 0;
    for (int n : c)
        even += (n % 2 == 0) ? 1 : 0;
    if (p.requireEven && even < p.evenMin)
        return Rejection::Even;
    // The odd count is 6 minus the even count, because a candidate holds six numbers.
    if (p.requireOdd && 6 - even < p.oddMin)
        return Rejection::Odd;

    // 10. The history checks, the costly ones, last but one. Row 1 asks the statistics window
    // first; the outcome is the same either way.
    auto recentOk = [&] { return !p.noHitInRecent || history.dreierodervierer(c, p.hitsInRecent, p.recentDraws); };
    auto windowOk = [&] { return !p.noHitInWindow || history.secheroderfuenfer(c, p.hitsInWindow); };
    // A check that failed because the draw file could not be read is reported as ReadError, not as
    // the rule it was testing.
    auto failed = [&](Rejection r) { return history.error().isEmpty() ? r : Rejection::ReadError; };
    if (row == 1) {
        if (!windowOk())
            return failed(Rejection::WindowHistory);
        if (!recentOk())
            return failed(Rejection::RecentHistory);
    } else {
        if (!recentOk())
            return failed(Rejection::RecentHistory);
        if (!windowOk())
            return failed(Rejection::WindowHistory);
    }

    // 11. Primes.
    if (p.requirePrimes && statistics::primzahlen(c) < p.primesMin)
        return Rejection::Primes;
    return Rejection::None;
}

} // namespace zahlora
