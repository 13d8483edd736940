#include "analysis/FilterCostCounts.h"

#include "analysis/MessageIndex.h"
#include "analysis/WordKernels.h"
#include "generation/HitPlanes.h"
#include "history/CurrentDraw.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace zahlora::analysis::filtercost {

namespace {

// ---------------------------------------------------------------------------------------------
// Numbering

struct Binomials
{
    qint64 c[47][7]{};
    constexpr Binomials()
    {
        for (int n = 0; n < 47; ++n) {
            c[n][0] = 1;
            for (int k = 1; k < 7; ++k)
                c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
        }
    }
};
constexpr Binomials binomials;

// C(n, k) for 0 <= k <= 6; 0 outside the table.
inline qint64 choose(int n, int k)
{
    return n < 0 || n > 46 || k < 0 || k > 6 ? 0 : binomials.c[n][k];
}

static_assert(Binomials().c[45][6] == combinations);

// The combinations whose two largest numbers are c6 > c5 form one stretch of the numbering:
// from blockStart(c6, c5) on, C(c5 - 1, 4) of them, the four smaller numbers in co-lexicographic
// order.
inline qint64 blockStart(int c6, int c5)
{
    return choose(c6 - 1, 6) + choose(c5 - 1, 5);
}

// The largest of the four smaller numbers is at most 43; the strings below cover 1..43.
constexpr int lowTop = 43;

// ---------------------------------------------------------------------------------------------
// Bit strings

constexpr int wordsFor(qint64 bits)
{
    return static_cast<int>((bits + 63) / 64);
}

inline quint64 lowMask(int bits)
{
    return bits >= 64 ? ~quint64(0) : (quint64(1) << bits) - 1;
}

// ORs n bits of src (from its first bit) into dst from bit dstBit on. dst holds one word
// beyond the last one written.
void orBits(quint64 *dst, qint64 dstBit, const quint64 *src, qint64 n)
{
    quint64 *d = dst + (dstBit >> 6);
    const int off = static_cast<int>(dstBit & 63);
    const qint64 full = n >> 6;
    const int rest = static_cast<int>(n & 63);
    if (off == 0) {
        for (qint64 i = 0; i < full; ++i)
            d[i] |= src[i];
        if (rest != 0)
            d[full] |= src[full] & lowMask(rest);
        return;
    }
    for (qint64 i = 0; i < full; ++i) {
        d[i] |= src[i] << off;
        d[i + 1] |= src[i] >> (64 - off);
    }
    if (rest != 0) {
        const quint64 v = src[full] & lowMask(rest);
        d[full] |= v << off;
        d[full + 1] |= v >> (64 - off);
    }
}

// Sets n bits of dst from bit `bit` on.
void fillBits(quint64 *dst, qint64 bit, qint64 n)
{
    while (n > 0) {
        const int off = static_cast<int>(bit & 63);
        const int take = static_cast<int>(std::min<qint64>(64 - off, n));
        dst[bit >> 6] |= lowMask(take) << off;
        bit += take;
        n -= take;
    }
}

// One bit per combination, by rank. The words reach one beyond the last rank so that strings
// can be ORed in without a bound check.
class RankBits
{
public:
    RankBits()
        : m_words(static_cast<size_t>(wordsFor(combinations) + 1), 0)
    {
    }

    bool test(qint64 rank) const { return (m_words[static_cast<size_t>(rank >> 6)] >> (rank & 63)) & 1; }
    // Sets a rank; true when it was not set.
    bool set(qint64 rank)
    {
        quint64 &w = m_words[static_cast<size_t>(rank >> 6)];
        const quint64 bit = quint64(1) << (rank & 63);
        const bool added = !(w & bit);
        w |= bit;
        return added;
    }
    // ORs n bits of src in from rank `at` on.
    void orString(qint64 at, const quint64 *src, qint64 n) { orBits(m_words.data(), at, src, n); }
    void fillAll() { fillBits(m_words.data(), 0, combinations); }
    qint64 count() const { return words::best().count(m_words.data(), static_cast<qint64>(m_words.size())); }
    void unite(const RankBits &other)
    {
        for (size_t i = 0; i < m_words.size(); ++i)
            m_words[i] |= other.m_words[i];
    }

private:
    std::vector<quint64> m_words;
};

// ---------------------------------------------------------------------------------------------
// A draw as its history hits see it: the weight of every number (main number, plus one for each
// supplementary number equal to it). A tip's history hits on the draw are the sum of the weights
// of its numbers.

struct Weights
{
    std::array<quint8, 46> w{};
    NumberMask support = 0;
    bool regular = true;     // no weight above 1

    explicit Weights(const DrawRecord &r)
    {
        const NumberMask main = maskOf(r.numbers, 6);
        for (int n = 1; n <= 45; ++n) {
            const int weight = ((main & numberBit(n)) ? 1 : 0) + (r.numbers[6] == n ? 1 : 0) + (r.numbers[7] == n ? 1 : 0);
            w[static_cast<size_t>(n)] = static_cast<quint8>(weight);
            if (weight > 0)
                support |= numberBit(n);
            regular = regular && weight <= 1;
        }
    }

    int hits(NumberMask tip) const
    {
        if (regular)
            return std::popcount(tip & support);
        int h = 0;
        for (NumberMask m = tip & support; m; m &= m - 1)
            h += w[static_cast<size_t>(std::countr_zero(m))];
        return h;
    }

    // The combinations with at least x hits on this draw.
    qint64 neighbourCount(int x) const
    {
        int numbers[8];
        int m = 0;
        for (NumberMask s = support; s; s &= s - 1)
            numbers[m++] = std::countr_zero(s);
        qint64 n = 0;
        if (regular) {
            for (int a = std::max(x, 0); a <= std::min(m, 6); ++a)
                n += choose(m, a) * choose(45 - m, 6 - a);
            return n;
        }
        int size[256] = {};
        int weight[256] = {};
        for (unsigned subset = 0; subset < (1u << m); ++subset) {
            if (subset) {
                size[subset] = size[subset & (subset - 1)] + 1;
                weight[subset] = weight[subset & (subset - 1)] + w[static_cast<size_t>(numbers[std::countr_zero(subset)])];
            }
            if (size[subset] <= 6 && weight[subset] >= x)
                n += choose(45 - m, 6 - size[subset]);
        }
        return n;
    }
};

// ---------------------------------------------------------------------------------------------
// The neighbours of a draw one at a time: every combination with at least x history hits, by its
// rank. The combination is split into S, its numbers of the draw, and T, the others; for a fixed
// S the rank is a sum of one table entry per number of T.

// Visits base + v[level][i_level] + .. + v[1][i_1] for every limit > i_level > .. > i_1 >= 0.
template<typename Visit>
void visitNested(const qint64 (*v)[45], int level, int limit, qint64 base, Visit &visit)
{
    if (level == 0) {
        visit(base);
        return;
    }
    for (int i = level - 1; i < limit; ++i)
        visitNested(v, level - 1, i, base + v[level][i], visit);
}

template<typename Visit>
void forEachNeighbour(const Weights &d, int x, Visit &&visit)
{
    const auto &c = binomials.c;   // every index below stays within the table: n <= 44, k <= 6
    int support[8];
    int m = 0;
    for (NumberMask s = d.support; s; s &= s - 1)
        support[m++] = std::countr_zero(s);
    int others[45];
    int o = 0;
    for (int n = 1; n <= 45; ++n)
        if (!(d.support & numberBit(n)))
            others[o++] = n;
    // The size and weight of every subset of the support, from the subset without its lowest member.
    int size[256] = {};
    int weight[256] = {};
    for (unsigned subset = 1; subset < (1u << m); ++subset) {
        const int low = std::countr_zero(subset);
        size[subset] = size[subset & (subset - 1)] + 1;
        weight[subset] = weight[subset & (subset - 1)] + d.w[static_cast<size_t>(support[low])];
    }

    qint64 v[7][45];
    for (unsigned subset = 0; subset < (1u << m); ++subset) {
        const int a = size[subset];
        if (a > 6 || 6 - a > o || weight[subset] < x)
            continue;
        int s[6];
        int ns = 0;
        for (unsigned rest = subset; rest; rest &= rest - 1)
            s[ns++] = support[std::countr_zero(rest)];
        const int k = 6 - a;
        // q[j]: the part of the numbers of S below the current number t, each at its position
        // in S plus j (the numbers of T below it).
        qint64 q[7] = {};
        int next = 0;
        for (int i = 0; i < o && k > 0; ++i) {
            const int t = others[i];
            while (next < ns && s[next] < t) {
                for (int j = 0; j <= k; ++j)
                    q[j] += c[s[next] - 1][next + 1 + j];
                ++next;
            }
            for (int j = 1; j <= k; ++j)
                v[j][i] = c[t - 1][j + next] - q[j] + q[j - 1];
        }
        qint64 base = 0;
        for (int i = 0; i < ns; ++i)
            base += c[s[i] - 1][i + 1 + k];
        switch (k) {
        case 0: visit(base); break;
        case 1:
            for (int i1 = 0; i1 < o; ++i1)
                visit(base + v[1][i1]);
            break;
        case 2:
            for (int i2 = 1; i2 < o; ++i2) {
                const qint64 b2 = base + v[2][i2];
                for (int i1 = 0; i1 < i2; ++i1)
                    visit(b2 + v[1][i1]);
            }
            break;
        case 3:
            for (int i3 = 2; i3 < o; ++i3)
                for (int i2 = 1; i2 < i3; ++i2) {
                    const qint64 b2 = base + v[3][i3] + v[2][i2];
                    for (int i1 = 0; i1 < i2; ++i1)
                        visit(b2 + v[1][i1]);
                }
            break;
        default: visitNested(v, k, o, base, visit); break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The neighbours of a draw by whole stretches. In co-lexicographic order the subsets of 1..u of
// size k come before those of 1..u+1 that hold u+1, so one string over 1..43 holds the subsets
// of every 1..u as its prefix. For each k = 1..4 and each needed weight r the draw gets one
// string: bit i is set when the i-th k-subset of 1..43 has weight r or more. The neighbours of the
// draw in the stretch of (c6, c5) are then the first C(c5 - 1, 4) bits of the string for
// r = x - w(c6) - w(c5), all of them when r <= 0.

class NeighbourStrings
{
public:
    // The strings of a draw for the neighbours with x or more hits, for the blocks whose second
    // largest number is at most top + 1.
    NeighbourStrings(const Weights &d, int x, int top = lowTop)
        : m_d(d)
        , m_threshold(x)
    {
        // Level 0: the empty subset.
        std::array<Level, 5> levels;
        for (int k = 1; k <= 4; ++k) {
            Level &level = levels[static_cast<size_t>(k)];
            const Level &lower = levels[static_cast<size_t>(k - 1)];
            const int last = k == 4 ? std::clamp(top, 4, lowTop) : lowTop;
            level.length = choose(last, k);
            // The greatest weight of k numbers.
            int weights[45];
            int n = 0;
            for (int u = 1; u <= lowTop; ++u)
                weights[n++] = d.w[static_cast<size_t>(u)];
            std::sort(weights, weights + n, std::greater<>());
            level.max = 0;
            for (int i = 0; i < k && i < n; ++i)
                level.max += weights[i];
            // No block asks for more than x.
            level.max = std::min(level.max, std::max(x, 0));
            level.strings.resize(static_cast<size_t>(level.max + 1));
            for (int r = 1; r <= level.max; ++r) {
                std::vector<quint64> &out = level.strings[static_cast<size_t>(r)];
                out.assign(static_cast<size_t>(wordsFor(level.length) + 1), 0);
                qint64 at = 0;
                for (int u = k; u <= last; ++u) {
                    const qint64 piece = choose(u - 1, k - 1);
                    const int need = r - d.w[static_cast<size_t>(u)];
                    if (need <= 0)
                        fillBits(out.data(), at, piece);
                    else if (k > 1 && need <= lower.max)
                        orBits(out.data(), at, lower.strings[static_cast<size_t>(need)].data(), piece);
                    at += piece;
                }
            }
        }
        m_top = std::move(levels[4]);
        m_firstSet.assign(m_top.strings.size(), 0);
        for (size_t r = 1; r < m_top.strings.size(); ++r) {
            const std::vector<quint64> &bits = m_top.strings[r];
            qint64 first = m_top.length;
            for (size_t i = 0; i < bits.size(); ++i)
                if (bits[i]) {
                    first = std::min<qint64>(m_top.length, static_cast<qint64>(i) * 64 + std::countr_zero(bits[i]));
                    break;
                }
            m_firstSet[r] = first;
        }
    }

    // The neighbours' stretch of the block (c6, c5): its first `length` bits of `*bits`, or all
    // or none of them.
    enum class Part { None, All, Bits };
    Part part(int c6, int c5, qint64 length, const quint64 *&bits) const
    {
        const int r = m_threshold - m_d.w[static_cast<size_t>(c6)] - m_d.w[static_cast<size_t>(c5)];
        if (r <= 0)
            return Part::All;
        if (r > m_top.max || length <= m_firstSet[static_cast<size_t>(r)])
            return Part::None;
        bits = m_top.strings[static_cast<size_t>(r)].data();
        return Part::Bits;
    }

private:
    struct Level
    {
        qint64 length = 1;
        int max = 0;                                   // greatest weight; strings 1..max
        std::vector<std::vector<quint64>> strings;     // [r], r = 1..max
    };

    const Weights &m_d;
    int m_threshold;
    Level m_top;
    std::vector<qint64> m_firstSet;
};

// The combinations as bits, stretch by stretch: the stretch of the two largest numbers (c6, c5)
// starts on a word of its own, so that the neighbours' strings are ORed in word by word.
struct Block
{
    int c6 = 0;
    int c5 = 0;
    qint64 rank = 0;       // the rank of its first combination
    qint64 length = 0;     // C(c5 - 1, 4)
    qint64 word = 0;       // its first word
    qint64 words = 0;
};

class BlockLayout
{
public:
    static const BlockLayout &get()
    {
        static const BlockLayout layout;
        return layout;
    }
    const std::vector<Block> &blocks() const { return m_blocks; }
    qint64 words() const { return m_words; }
    const Block &block(int c6, int c5) const { return m_blocks[static_cast<size_t>(m_index[static_cast<size_t>(c6)][static_cast<size_t>(c5)])]; }
    // The blocks split in `parts` runs of about equal words.
    std::vector<std::pair<size_t, size_t>> runs(int parts) const
    {
        parts = std::max(parts, 1);
        std::vector<std::pair<size_t, size_t>> out;
        size_t from = 0;
        for (int p = 1; p <= parts; ++p) {
            size_t to = from;
            const qint64 limit = m_words * p / parts;
            while (to < m_blocks.size() && (p == parts || m_blocks[to].word < limit))
                ++to;
            out.emplace_back(from, to);
            from = to;
        }
        return out;
    }

private:
    // Ordered by c5: the blocks of a run then need the draws' strings only up to its largest c5.
    BlockLayout()
    {
        for (int c5 = 5; c5 <= 44; ++c5)
            for (int c6 = c5 + 1; c6 <= 45; ++c6) {
                Block b;
                b.c6 = c6;
                b.c5 = c5;
                b.rank = blockStart(c6, c5);
                b.length = choose(c5 - 1, 4);
                b.word = m_words;
                b.words = wordsFor(b.length);
                m_words += b.words;
                m_index[static_cast<size_t>(c6)][static_cast<size_t>(c5)] = static_cast<int>(m_blocks.size());
                m_blocks.push_back(b);
            }
    }
    std::vector<Block> m_blocks;
    std::array<std::array<int, 46>, 46> m_index{};
    qint64 m_words = 0;
};

// ORs words in without counting.
ZAHLORA_WIDE_CLONES
void orWordsOnly(quint64 *__restrict dst, const quint64 *__restrict src, qint64 words, quint64 lastMask)
{
    qint64 i = 0;
    for (; i + 4 < words; i += 4) {
        dst[i] |= src[i];
        dst[i + 1] |= src[i + 1];
        dst[i + 2] |= src[i + 2];
        dst[i + 3] |= src[i + 3];
    }
    for (; i + 1 < words; ++i)
        dst[i] |= src[i];
    if (words > 0)
        dst[words - 1] |= src[words - 1] & lastMask;
}

ZAHLORA_POPCOUNT_CLONES
qint64 fillWords(quint64 *dst, qint64 words, quint64 lastMask)
{
    qint64 added = 0;
    for (qint64 i = 0; i < words; ++i) {
        const quint64 v = i + 1 < words ? ~quint64(0) : lastMask;
        added += std::popcount(v & ~dst[i]);
        dst[i] |= v;
    }
    return added;
}

// Bits in the block layout for a run of blocks [from, to).
class BlockBits
{
public:
    BlockBits(size_t from, size_t to)
        : m_from(from)
        , m_to(to)
    {
        const std::vector<Block> &blocks = BlockLayout::get().blocks();
        if (from < to) {
            m_base = blocks[from].word;
            m_words.assign(static_cast<size_t>(blocks[to - 1].word + blocks[to - 1].words - m_base), 0);
        }
    }
    // The largest number the four smaller numbers of the run reach.
    int top() const
    {
        int top = 4;
        const std::vector<Block> &blocks = BlockLayout::get().blocks();
        for (size_t i = m_from; i < m_to; ++i)
            top = std::max(top, blocks[i].c5 - 1);
        return top;
    }
    bool contains(size_t block) const { return block >= m_from && block < m_to; }
    bool test(const Block &b, qint64 local) const
    {
        return (m_words[static_cast<size_t>(b.word - m_base + (local >> 6))] >> (local & 63)) & 1;
    }
    // ORs the neighbours of a draw in. With `perBlock` (the set bits of each block, by block
    // index) it counts them, returns how many were not set, and skips the full blocks.
    qint64 orDraw(const NeighbourStrings &draw, std::vector<qint64> *perBlock = nullptr)
    {
        const std::vector<Block> &blocks = BlockLayout::get().blocks();
        qint64 added = 0;
        for (size_t i = m_from; i < m_to; ++i) {
            const Block &b = blocks[i];
            if (perBlock && (*perBlock)[i] == b.length)
                continue;
            const quint64 last = lowMask(static_cast<int>(b.length - 64 * (b.words - 1)));
            quint64 *dst = m_words.data() + (b.word - m_base);
            const quint64 *bits = nullptr;
            qint64 a = 0;
            switch (draw.part(b.c6, b.c5, b.length, bits)) {
            case NeighbourStrings::Part::None: break;
            case NeighbourStrings::Part::All:
                if (perBlock) {
                    a = fillWords(dst, b.words, last);
                } else {
                    std::fill(dst, dst + b.words - 1, ~quint64(0));
                    dst[b.words - 1] |= last;
                }
                break;
            case NeighbourStrings::Part::Bits:
                if (perBlock)
                    a = words::best().orAndCountAdded(dst, bits, b.words, last);
                else
                    orWordsOnly(dst, bits, b.words, last);
                break;
            }
            added += a;
            if (perBlock)
                (*perBlock)[i] += a;
        }
        return added;
    }
    qint64 count() const { return words::best().count(m_words.data(), static_cast<qint64>(m_words.size())); }
    // Copies the run into bits in rank order.
    void copyTo(RankBits &bits) const
    {
        const std::vector<Block> &blocks = BlockLayout::get().blocks();
        for (size_t i = m_from; i < m_to; ++i)
            bits.orString(blocks[i].rank, m_words.data() + (blocks[i].word - m_base), blocks[i].length);
    }

private:
    size_t m_from;
    size_t m_to;
    qint64 m_base = 0;
    std::vector<quint64> m_words;
};

// The runs of blocks the work is cut into: one per thread, more when the maps a run keeps
// (`maps` of them) would not fit in the processor's last cache. Smaller runs than that do not pay:
// every run builds the draws' strings again.
std::vector<std::pair<size_t, size_t>> workRuns(int threads, int maps)
{
    constexpr qint64 cacheWords = 2 * 1024 * 1024;     // 16 MiB
    const qint64 words = BlockLayout::get().words() * std::max(maps, 1);
    const int parts = static_cast<int>(std::max<qint64>(threads, (words + cacheWords - 1) / cacheWords));
    return BlockLayout::get().runs(parts);
}

// Whether marking whole stretches pays: the neighbourhoods are large (x <= 4 on a full draw).
bool markByStretches(const QVector<Weights> &draws, int x)
{
    if (draws.isEmpty())
        return false;
    qint64 total = 0;
    for (const Weights &d : draws)
        total += d.neighbourCount(x);
    return total / draws.size() >= 16384;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void runTasks(const std::vector<std::function<void()>> &tasks, int threads)
{
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        for (size_t i = next++; i < tasks.size(); i = next++) {
            try {
                tasks[i]();
            } catch (...) {
                const std::lock_guard lock(failureLock);
                failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    const int extra = std::min<int>(std::max(threads, 1), static_cast<int>(tasks.size())) - 1;
    for (int i = 0; i < extra; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &t : helpers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

qint64 rankOf(const Tip &sorted)
{
    qint64 r = 0;
    for (size_t i = 0; i < 6; ++i)
        r += choose(sorted[i] - 1, static_cast<int>(i) + 1);
    return r;
}

Tip combinationOf(qint64 rank)
{
    Tip t{};
    int top = 46;
    for (int i = 6; i >= 1; --i) {
        int c = i;
        while (c + 1 < top && choose(c, i) <= rank)
            ++c;
        t[static_cast<size_t>(i - 1)] = c;
        rank -= choose(c - 1, i);
        top = c;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// The checks

QVector<Check> activeChecks(const GenerationParameters &p, const MessageTable &m)
{
    auto v = [&](const char *name) { return parameters::value(p, QLatin1String(name)).value_or(0); };
    auto text = [&](int index, const QStringList &values) { return fillIn(m.message(index), values); };
    auto n = [](int x) { return QString::number(x); };
    QVector<Check> checks;
    if (v("CheckBox8"))
        checks.append({CheckKind::ForcedPair, 0, 0, text(message::checkForcedPair, {}), QStringLiteral("CheckBox8")});
    if (v("CheckBox18"))
        checks.append({CheckKind::RunOfThree, 0, 0, text(message::checkRunOfThree, {}), QStringLiteral("CheckBox18")});
    checks.append({CheckKind::Sum, v("UpDown1"), v("UpDown2"), text(message::checkSum, {n(v("UpDown1")), n(v("UpDown2"))}),
                   QStringLiteral("UpDown1")});
    const struct
    {
        const char *box;
        const char *limit;
        int which;
        int message;
    } recent[] = {
        {"CheckBox4", "UpDown4", 0, message::checkLastDraw},
        {"CheckBox5", "UpDown5", 1, message::checkSecondLastDraw},
        {"CheckBox23", "UpDown11", 2, message::checkThirdLastDraw},
    };
    for (const auto &r : recent)
        if (v(r.box))
            checks.append({CheckKind::RecentDraw, r.which, v(r.limit), text(r.message, {n(v(r.limit))}), QLatin1String(r.box)});
    if (v("CheckBox25"))
        checks.append({CheckKind::Even, v("UpDown15"), 0, text(message::checkEven, {n(v("UpDown15"))}), QStringLiteral("CheckBox25")});
    if (v("CheckBox26"))
        checks.append({CheckKind::Odd, v("UpDown16"), 0, text(message::checkOdd, {n(v("UpDown16"))}), QStringLiteral("CheckBox26")});
    if (v("CheckBox28"))
        checks.append({CheckKind::RecentHistory, v("UpDown17"), v("UpDown18"),
                       text(message::checkRecentHistory, {n(v("UpDown17")), n(v("UpDown18"))}), QStringLiteral("CheckBox28")});
    if (v("CheckBox9"))
        checks.append({CheckKind::WindowHistory, v("UpDown6"), 0, text(message::checkWindowHistory, {n(v("UpDown6"))}),
                       QStringLiteral("CheckBox9")});
    if (v("CheckBox22"))
        checks.append({CheckKind::Primes, v("UpDown10"), 0, text(message::checkPrimes, {n(v("UpDown10"))}), QStringLiteral("CheckBox22")});
    if (v("CheckBox29"))
        checks.append({CheckKind::AvoidLow, 0, 0, text(message::checkAvoidLow, {}), QStringLiteral("CheckBox29")});
    return checks;
}

namespace {

constexpr NumberMask primeMask = numberBit(2) | numberBit(3) | numberBit(5) | numberBit(7) | numberBit(11) | numberBit(13)
                                 | numberBit(17) | numberBit(19) | numberBit(23) | numberBit(29) | numberBit(31)
                                 | numberBit(37) | numberBit(41) | numberBit(43);
constexpr NumberMask evenMask = [] {
    NumberMask m = 0;
    for (int i = 2; i <= 45; i += 2)
        m |= numberBit(i);
    return m;
}();
constexpr NumberMask lowMaskOf12 = [] {
    NumberMask m = 0;
    for (int i = 1; i <= 12; ++i)
        m |= numberBit(i);
    return m;
}();

bool reachesDirect(NumberMask tip, const QVector<DrawRecord> &draws, int x)
{
    for (const DrawRecord &r : draws)
        if (historyHitsOf(tip, r) >= x)
            return true;
    return false;
}

// The combinations with k numbers of a set of s numbers and the rest outside it.
qint64 withExactly(int s, int k)
{
    return choose(s, k) * choose(45 - s, 6 - k);
}

// Combinations by the sum of their numbers: ways[k][sum] for k numbers.
struct SumTable
{
    std::array<std::array<qint64, 256>, 7> ways{};
    SumTable()
    {
        ways[0][0] = 1;
        for (int n = 1; n <= 45; ++n)
            for (int k = 6; k >= 1; --k)
                for (int s = 255; s >= n; --s)
                    ways[static_cast<size_t>(k)][static_cast<size_t>(s)] += ways[static_cast<size_t>(k - 1)][static_cast<size_t>(s - n)];
    }
};

// Combinations without three (run) or two (pair) consecutive numbers.
qint64 withoutRun(int run)
{
    // ways[k][r]: k numbers chosen, the last r numbers looked at all chosen.
    std::array<std::array<qint64, 3>, 7> ways{};
    ways[0][0] = 1;
    for (int n = 1; n <= 45; ++n) {
        std::array<std::array<qint64, 3>, 7> next{};
        for (int k = 0; k <= 6; ++k)
            for (int r = 0; r < run; ++r) {
                const qint64 w = ways[static_cast<size_t>(k)][static_cast<size_t>(r)];
                if (!w)
                    continue;
                next[static_cast<size_t>(k)][0] += w;                       // n left out
                if (k < 6 && r + 1 < run)
                    next[static_cast<size_t>(k + 1)][static_cast<size_t>(r + 1)] += w;   // n taken
            }
        ways = next;
    }
    qint64 total = 0;
    for (int r = 0; r < run; ++r)
        total += ways[6][static_cast<size_t>(r)];
    return total;
}

qint64 countedRejections(const Check &check, const Moment &c)
{
    switch (check.kind) {
    case CheckKind::Sum: {
        static const SumTable table;
        qint64 inside = 0;
        for (int s = std::max(check.a, 0); s <= std::min(check.b, 255); ++s)
            inside += table.ways[6][static_cast<size_t>(s)];
        return combinations - inside;
    }
    case CheckKind::RunOfThree: return combinations - withoutRun(3);
    case CheckKind::ForcedPair: return withoutRun(2);
    case CheckKind::RecentDraw: {
        const size_t which = static_cast<size_t>(std::clamp(check.a, 0, 2));
        if (check.b == 0)
            return combinations - choose(45 - std::popcount(c.recent8[which]), 6);
        const int s = std::popcount(c.recent7[which]);
        qint64 n = 0;
        for (int k = std::max(check.b + 1, 0); k <= 6; ++k)
            n += withExactly(s, k);
        return n;
    }
    case CheckKind::Even:
    case CheckKind::Odd: {
        qint64 n = 0;
        for (int even = 0; even <= 6; ++even) {
            const int counted = check.kind == CheckKind::Even ? even : 6 - even;
            if (counted < check.a)
                n += choose(22, even) * choose(23, 6 - even);
        }
        return n;
    }
    case CheckKind::Primes: {
        qint64 n = 0;
        for (int k = 0; k <= 6 && k < check.a; ++k)
            n += withExactly(14, k);
        return n;
    }
    case CheckKind::AvoidLow: return combinations - choose(33, 6);
    case CheckKind::RecentHistory:
    case CheckKind::WindowHistory: break;
    }
    return 0;
}

const QVector<DrawRecord> &historyDraws(const Check &check, const Moment &moment)
{
    return check.kind == CheckKind::WindowHistory ? moment.windowDraws : moment.recentWindowDraws;
}

bool isHistory(const Check &check)
{
    return check.kind == CheckKind::WindowHistory || check.kind == CheckKind::RecentHistory;
}

} // namespace

int historyHitsOf(NumberMask tip, const DrawRecord &r)
{
    return shared(tip, maskOf(r.numbers, 6)) + ((tip & numberBit(r.numbers[6])) ? 1 : 0)
           + ((tip & numberBit(r.numbers[7])) ? 1 : 0);
}

Moment momentAt(const QVector<DrawRecord> &records, int newest, double windowStart, const WeekdaySelection &days,
                int recentN)
{
    Moment c;
    const int i1 = navigation::previousIndex(records, newest, days);
    const int i2 = navigation::previousIndex(records, i1, days);
    const int idx[3] = {newest, i1, i2};
    for (size_t k = 0; k < 3; ++k) {
        c.recent7[k] = maskOf(records[idx[k]].numbers, 7);
        c.recent8[k] = maskOf(records[idx[k]].numbers, 8);
    }
    const HistoryWindow window{windowStart, records[newest].date, days};
    for (const DrawRecord &r : records) {
        if (window.inStatisticsWindow(r.date))
            c.windowDraws.append(r);
        if (window.inRecentWindow(r.date, recentN))
            c.recentWindowDraws.append(r);
    }
    return c;
}

bool rejects(const Check &check, NumberMask tip, const Tip &t, const Moment &c)
{
    switch (check.kind) {
    case CheckKind::Sum: {
        const int sum = t[0] + t[1] + t[2] + t[3] + t[4] + t[5];
        return sum < check.a || sum > check.b;
    }
    case CheckKind::RunOfThree: return (tip & (tip >> 1) & (tip >> 2)) != 0;
    case CheckKind::ForcedPair: return (tip & (tip >> 1)) == 0;
    case CheckKind::RecentDraw: {
        const size_t which = static_cast<size_t>(std::clamp(check.a, 0, 2));
        return check.b == 0 ? shared(tip, c.recent8[which]) > 0 : shared(tip, c.recent7[which]) > check.b;
    }
    case CheckKind::Even: return shared(tip, evenMask) < check.a;
    case CheckKind::Odd: return 6 - shared(tip, evenMask) < check.a;
    case CheckKind::RecentHistory: return reachesDirect(tip, c.recentWindowDraws, check.a);
    case CheckKind::WindowHistory: return reachesDirect(tip, c.windowDraws, check.a);
    case CheckKind::Primes: return shared(tip, primeMask) < check.a;
    case CheckKind::AvoidLow: return (tip & lowMaskOf12) != 0;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Unions of neighbourhoods

struct HistoryUnion::Bits
{
    RankBits bits;
};

HistoryUnion::HistoryUnion() = default;
HistoryUnion::~HistoryUnion() = default;
HistoryUnion::HistoryUnion(HistoryUnion &&) noexcept = default;
HistoryUnion &HistoryUnion::operator=(HistoryUnion &&) noexcept = default;

bool HistoryUnion::contains(qint64 rank) const
{
    return m_bits && rank >= 0 && rank < combinations && m_bits->bits.test(rank);
}

void HistoryUnion::unite(const HistoryUnion &other)
{
    if (!other.m_bits)
        return;
    if (!m_bits)
        m_bits = std::make_unique<Bits>();
    m_bits->bits.unite(other.m_bits->bits);
    m_count = m_bits->bits.count();
}

HistoryUnion HistoryUnion::of(const QVector<DrawRecord> &draws, int x, int threads)
{
    HistoryUnion u;
    u.m_bits = std::make_unique<Bits>();
    if (draws.isEmpty())
        return u;
    RankBits &bits = u.m_bits->bits;
    if (x <= 0) {
        bits.fillAll();
        u.m_count = combinations;
        return u;
    }
    QVector<Weights> weights;
    weights.reserve(draws.size());
    for (const DrawRecord &r : draws)
        weights.append(Weights(r));
    if (markByStretches(weights, x)) {
        // Each run of blocks is marked by one thread in a map of its own; a block all of whose
        // bits are set is left alone. The runs are put together in rank order at the end.
        const auto runs = workRuns(threads, 1);
        std::vector<std::unique_ptr<BlockBits>> maps(runs.size());
        std::vector<qint64> perBlock(BlockLayout::get().blocks().size(), 0);
        std::vector<std::function<void()>> tasks;
        for (size_t p = 0; p < runs.size(); ++p)
            tasks.emplace_back([&, p] {
                maps[p] = std::make_unique<BlockBits>(runs[p].first, runs[p].second);
                const int top = maps[p]->top();
                for (const Weights &d : weights)
                    maps[p]->orDraw(NeighbourStrings(d, x, top), &perBlock);
            });
        runTasks(tasks, threads);
        for (const auto &map : maps)
            map->copyTo(bits);
        u.m_count = bits.count();
    } else {
        qint64 count = 0;
        for (const Weights &d : weights)
            forEachNeighbour(d, x, [&](qint64 rank) { count += bits.set(rank) ? 1 : 0; });
        u.m_count = count;
    }
    return u;
}

HistoryUnion historyUnionOf(const QVector<Check> &checks, const Moment &moment, QVector<qint64> &counts, int threads)
{
    counts.fill(-1, checks.size());
    std::optional<HistoryUnion> all;
    for (qsizetype i = 0; i < checks.size(); ++i) {
        if (!isHistory(checks[i]))
            continue;
        HistoryUnion u = HistoryUnion::of(historyDraws(checks[i], moment), checks[i].a, threads);
        counts[i] = u.count();
        if (!all)
            all.emplace(std::move(u));
        else
            all->unite(u);
    }
    return all ? std::move(*all) : HistoryUnion();
}

qint64 rejectedCombinations(const Check &check, const Moment &moment, const HistoryUnion *history, int threads)
{
    if (!isHistory(check))
        return countedRejections(check, moment);
    if (history)
        return history->count();
    return HistoryUnion::of(historyDraws(check, moment), check.a, threads).count();
}

// ---------------------------------------------------------------------------------------------
// All checks together: the combinations walked from their largest number down, each stretch of
// numbers skipped as soon as the sum bounds, the excluded numbers or a limit of shared numbers
// rule it out.

namespace {

struct Walk
{
    NumberMask allowed = 0;        // numbers no check excludes outright
    int sumMin = 0;
    int sumMax = 1 << 20;
    bool forcedPair = false;
    bool noRunOfThree = false;
    int evenMin = 0;
    int oddMin = 0;
    int primesMin = 0;
    int limits = 0;                // at most limit[i] numbers of limitMask[i]
    std::array<NumberMask, 3> limitMask{};
    std::array<int, 3> limit{};
    const HistoryUnion *history = nullptr;

    struct State
    {
        NumberMask tip = 0;
        int sum = 0;
        qint64 rank = 0;
        int even = 0;
        int primes = 0;
        std::array<int, 3> shared{};
    };

    // The combinations that take k more numbers below `top` to the chosen ones and pass.
    qint64 count(int k, int top, const State &s) const
    {
        qint64 n = 0;
        for (int c = top - 1; c >= k; --c) {
            // The largest sum the other k - 1 numbers below c can add: smaller c add less.
            if (s.sum + c + (k - 1) * (2 * c - k) / 2 < sumMin)
                break;
            n += take(k, c, s);
        }
        return n;
    }

    // The same with c as the largest of the k numbers.
    qint64 take(int k, int c, const State &s) const
    {
        const NumberMask bit = numberBit(c);
        if (!(allowed & bit))
            return 0;
        const int sum = s.sum + c;
        if (sum + (k - 1) * k / 2 > sumMax || sum + (k - 1) * (2 * c - k) / 2 < sumMin)
            return 0;
        State t = s;
        t.tip |= bit;
        t.sum = sum;
        t.rank += choose(c - 1, k);
        t.even += (evenMask & bit) ? 1 : 0;
        t.primes += (primeMask & bit) ? 1 : 0;
        for (int i = 0; i < limits; ++i) {
            t.shared[static_cast<size_t>(i)] += (limitMask[static_cast<size_t>(i)] & bit) ? 1 : 0;
            if (t.shared[static_cast<size_t>(i)] > limit[static_cast<size_t>(i)])
                return 0;
        }
        if (noRunOfThree && (t.tip & (t.tip >> 1) & (t.tip >> 2)))
            return 0;
        const int chosen = 7 - k;     // numbers taken with c
        const int left = 6 - chosen;
        if (t.even + left < evenMin || (chosen - t.even) + left < oddMin || t.primes + left < primesMin)
            return 0;
        if (k > 1)
            return count(k - 1, c, t);
        if (forcedPair && (t.tip & (t.tip >> 1)) == 0)
            return 0;
        return history && history->contains(t.rank) ? 0 : 1;
    }
};

} // namespace

qint64 survivingCombinations(const QVector<Check> &checks, const Moment &moment, const HistoryUnion *history, int threads)
{
    Walk walk;
    walk.allowed = 0;
    for (int n = 1; n <= 45; ++n)
        walk.allowed |= numberBit(n);
    walk.history = history && history->count() > 0 ? history : nullptr;
    for (const Check &check : checks) {
        switch (check.kind) {
        case CheckKind::Sum:
            walk.sumMin = std::max(walk.sumMin, check.a);
            walk.sumMax = std::min(walk.sumMax, check.b);
            break;
        case CheckKind::RunOfThree: walk.noRunOfThree = true; break;
        case CheckKind::ForcedPair: walk.forcedPair = true; break;
        case CheckKind::RecentDraw: {
            const size_t which = static_cast<size_t>(std::clamp(check.a, 0, 2));
            if (check.b == 0) {
                walk.allowed &= ~moment.recent8[which];
            } else if (walk.limits < 3) {
                walk.limitMask[static_cast<size_t>(walk.limits)] = moment.recent7[which];
                walk.limit[static_cast<size_t>(walk.limits)] = check.b;
                ++walk.limits;
            }
            break;
        }
        case CheckKind::Even: walk.evenMin = std::max(walk.evenMin, check.a); break;
        case CheckKind::Odd: walk.oddMin = std::max(walk.oddMin, check.a); break;
        case CheckKind::Primes: walk.primesMin = std::max(walk.primesMin, check.a); break;
        case CheckKind::AvoidLow: walk.allowed &= ~lowMaskOf12; break;
        case CheckKind::RecentHistory:
        case CheckKind::WindowHistory: break;
        }
    }
    if (walk.sumMin > walk.sumMax)
        return 0;
    // The largest numbers carry the most combinations: hand them out first.
    std::vector<qint64> counts(46, 0);
    std::vector<std::function<void()>> tasks;
    for (int c6 = 45; c6 >= 6; --c6)
        tasks.emplace_back([&walk, &counts, c6] { counts[static_cast<size_t>(c6)] = walk.take(6, c6, Walk::State{}); });
    runTasks(tasks, threads);
    qint64 total = 0;
    for (qint64 n : counts)
        total += n;
    return total;
}

// ---------------------------------------------------------------------------------------------
// The history checks over the past

namespace {

// The sorted numbers of a tip.
Tip sortedOf(NumberMask tip)
{
    Tip t{};
    int k = 0;
    for (NumberMask s = tip; s && k < 6; s &= s - 1)
        t[static_cast<size_t>(k++)] = std::countr_zero(s);
    return t;
}

// A growing window (its start stays): the union only takes in draws.
void sweepGrowing(const QVector<Weights> &weights, const QVector<double> &dates, int x, const QVector<WindowAt> &moments,
                  const Hooks &hooks, int threads, SweepResult &result)
{
    if (!markByStretches(weights, x)) {
        RankBits bits;
        qint64 count = 0;
        qsizetype next = 0;
        for (qsizetype m = 0; m < moments.size(); ++m) {
            if (hooks.stopRequested()) {
                result.stopped = true;
                return;
            }
            const WindowAt &at = moments[m];
            for (; next < weights.size() && dates[next] <= at.end; ++next)
                if (dates[next] > at.after && count < combinations)
                    forEachNeighbour(weights[next], x, [&](qint64 rank) { count += bits.set(rank) ? 1 : 0; });
            result.rejected[m] = count;
            result.tipRejected[m] = at.tip && bits.test(rankOf(sortedOf(at.tip)));
        }
        return;
    }
    // By whole stretches, run by run of blocks.
    const std::vector<Block> &blocks = BlockLayout::get().blocks();
    const auto runs = workRuns(threads, 1);
    std::vector<QVector<qint64>> partial(runs.size(), QVector<qint64>(moments.size(), 0));
    std::vector<QVector<bool>> tips(runs.size(), QVector<bool>(moments.size(), false));
    std::vector<qint64> perBlock(blocks.size(), 0);
    std::atomic_bool stopped{false};
    std::vector<std::function<void()>> tasks;
    for (size_t p = 0; p < runs.size(); ++p)
        tasks.emplace_back([&, p] {
            BlockBits bits(runs[p].first, runs[p].second);
            const int top = bits.top();
            qint64 count = 0;
            qsizetype next = 0;
            for (qsizetype m = 0; m < moments.size(); ++m) {
                if (hooks.stopRequested()) {
                    stopped = true;
                    return;
                }
                const WindowAt &at = moments[m];
                for (; next < weights.size() && dates[next] <= at.end; ++next)
                    if (dates[next] > at.after)
                        count += bits.orDraw(NeighbourStrings(weights[next], x, top), &perBlock);
                partial[p][m] = count;
                if (at.tip) {
                    const Tip t = sortedOf(at.tip);
                    const Block &b = BlockLayout::get().block(t[5], t[4]);
                    if (bits.contains(static_cast<size_t>(&b - blocks.data())))
                        tips[p][m] = bits.test(b, rankOf(t) - b.rank);
                }
            }
        });
    runTasks(tasks, threads);
    result.stopped = stopped;
    for (size_t p = 0; p < runs.size(); ++p)
        for (qsizetype m = 0; m < moments.size(); ++m) {
            result.rejected[m] += partial[p][m];
            result.tipRejected[m] = result.tipRejected[m] || tips[p][m];
        }
}

// A sliding window by whole stretches. Between two moments at which the window's start passes
// all draws that were in it at the first of them, every window is the union of a suffix of
// those draws (the front) and a prefix of the draws that joined since (the back). So the moments
// are taken in such segments, and one pass over the blocks counts every window of a segment
// from the draws' strings, eight words at a time, without a map of the combinations.
void sweepSlidingByStretches(const QVector<Weights> &weights, const QVector<double> &dates, int x,
                             const QVector<WindowAt> &moments, const Hooks &hooks, int threads, SweepResult &result)
{
    // The window [lo, hi) of every moment, in draw indices, and where the segments start.
    struct Step
    {
        qsizetype lo = 0, hi = 0;
        bool starts = false;
    };
    std::vector<Step> steps(static_cast<size_t>(moments.size()));
    {
        qsizetype lo = 0, hi = 0, mid = 0;
        for (qsizetype m = 0; m < moments.size(); ++m) {
            Step &step = steps[static_cast<size_t>(m)];
            while (hi < weights.size() && dates[hi] <= moments[m].end)
                ++hi;
            while (lo < hi && dates[lo] <= moments[m].after)
                ++lo;
            // A draw that joins already out of the window is passed by the start at once, and a
            // new segment begins: the back never holds it.
            if (lo >= mid) {
                step.starts = true;
                mid = hi;
            }
            step.lo = lo;
            step.hi = hi;
        }
    }

    const std::vector<Block> &blocks = BlockLayout::get().blocks();
    const auto runs = BlockLayout::get().runs(threads);
    // A block that holds all its combinations for a draw reads this.
    static const std::vector<quint64> everything(static_cast<size_t>(wordsFor(choose(lowTop, 4))), ~quint64(0));

    // The draws' strings from `stringsFrom` on, kept while they may be in a window.
    std::deque<NeighbourStrings> strings;
    qsizetype stringsFrom = 0;
    qint64 *const rejected = result.rejected.data();
    for (qsizetype first = 0; first < moments.size();) {
        if (hooks.stopRequested()) {
            result.stopped = true;
            return;
        }
        qsizetype last = first + 1;
        while (last < moments.size() && !steps[static_cast<size_t>(last)].starts)
            ++last;
        const qsizetype frontStart = steps[static_cast<size_t>(first)].lo;
        const qsizetype mid = steps[static_cast<size_t>(first)].hi;
        const qsizetype end = steps[static_cast<size_t>(last - 1)].hi;
        const int queries = static_cast<int>(last - first);
        std::vector<int> frontFrom(static_cast<size_t>(queries));
        std::vector<int> backTo(static_cast<size_t>(queries));
        for (int k = 0; k < queries; ++k) {
            const Step &step = steps[static_cast<size_t>(first + k)];
            // An empty window takes nothing of either part.
            frontFrom[static_cast<size_t>(k)] = static_cast<int>(step.lo < step.hi ? step.lo - frontStart : mid - frontStart);
            backTo[static_cast<size_t>(k)] = static_cast<int>(step.lo < step.hi ? step.hi - mid : 0);
        }
        for (; stringsFrom < frontStart; ++stringsFrom)
            if (!strings.empty())
                strings.pop_front();
        while (stringsFrom + static_cast<qsizetype>(strings.size()) < end)
            strings.emplace_back(weights[stringsFrom + static_cast<qsizetype>(strings.size())], x);

        // The segment's draws.
        const int fronts = static_cast<int>(mid - frontStart);
        const int backs = static_cast<int>(end - mid);
        std::vector<const NeighbourStrings *> draws;
        for (qsizetype d = frontStart; d < end; ++d)
            draws.push_back(&strings[static_cast<size_t>(d - stringsFrom)]);

        std::vector<std::function<void()>> tasks;
        for (const auto &[from, to] : runs)
            tasks.emplace_back([&, from = from, to = to] {
                std::vector<const quint64 *> parts(draws.size());
                std::vector<qint64> sums(static_cast<size_t>(queries), 0);
                std::vector<quint64> scratch(static_cast<size_t>(words::scratchWords(queries, fronts)));
                words::WindowLists lists(fronts, backs, frontFrom.data(), backTo.data(), queries);
                for (size_t i = from; i < to; ++i) {
                    const Block &b = blocks[i];
                    bool any = false;
                    for (size_t d = 0; d < draws.size(); ++d) {
                        const quint64 *bits = nullptr;
                        switch (draws[d]->part(b.c6, b.c5, b.length, bits)) {
                        case NeighbourStrings::Part::None: bits = nullptr; break;
                        case NeighbourStrings::Part::All: bits = everything.data(); break;
                        case NeighbourStrings::Part::Bits: break;
                        }
                        parts[d] = bits;
                        any = any || bits;
                    }
                    if (any)
                        words::best().countWindows(lists.over(parts.data(), parts.data() + fronts), b.words,
                                                   lowMask(static_cast<int>(b.length - 64 * (b.words - 1))), sums.data(),
                                                   scratch.data());
                }
                for (int k = 0; k < queries; ++k)
                    std::atomic_ref<qint64>(rejected[first + k]).fetch_add(sums[static_cast<size_t>(k)], std::memory_order_relaxed);
            });
        runTasks(tasks, threads);
        first = last;
    }
}

// A sliding window one combination at a time: how many of the window's draws reject each
// combination.
template<typename Counter>
void sweepSlidingByCombinations(const QVector<Weights> &weights, const QVector<double> &dates, int x,
                                const QVector<WindowAt> &moments, const Hooks &hooks, SweepResult &result)
{
    std::vector<Counter> covering(static_cast<size_t>(combinations), 0);
    qint64 count = 0;
    qsizetype lo = 0;
    qsizetype hi = 0;
    for (qsizetype m = 0; m < moments.size(); ++m) {
        if (hooks.stopRequested()) {
            result.stopped = true;
            return;
        }
        const WindowAt &at = moments[m];
        // A draw out of the window already is added and taken out again right away.
        for (; hi < weights.size() && dates[hi] <= at.end; ++hi)
            forEachNeighbour(weights[hi], x, [&](qint64 rank) { count += covering[static_cast<size_t>(rank)]++ == 0 ? 1 : 0; });
        for (; lo < hi && dates[lo] <= at.after; ++lo)
            forEachNeighbour(weights[lo], x, [&](qint64 rank) { count -= --covering[static_cast<size_t>(rank)] == 0 ? 1 : 0; });
        result.rejected[m] = count;
    }
}

} // namespace

SweepResult sweepHistory(const QVector<DrawRecord> &draws, int x, const QVector<WindowAt> &moments, const Hooks &hooks,
                         int threads)
{
    SweepResult result;
    result.rejected.fill(0, moments.size());
    result.tipRejected.fill(false, moments.size());
    if (moments.isEmpty())
        return result;
    QVector<Weights> weights;
    QVector<double> dates;
    weights.reserve(draws.size());
    dates.reserve(draws.size());
    for (const DrawRecord &r : draws) {
        weights.append(Weights(r));
        dates.append(r.date);
    }

    // Whether the moment's own tip is rejected, and the largest window (direct, in date order).
    const bool growing = std::all_of(moments.begin(), moments.end(),
                                     [&](const WindowAt &m) { return m.after == moments.first().after; });
    qsizetype largest = 0;
    {
        qsizetype lo = 0;
        qsizetype hi = 0;
        for (qsizetype m = 0; m < moments.size(); ++m) {
            const WindowAt &at = moments[m];
            while (hi < dates.size() && dates[hi] <= at.end)
                ++hi;
            while (lo < hi && dates[lo] <= at.after)
                ++lo;
            largest = std::max(largest, hi - lo);
            if (!growing && at.tip)
                for (qsizetype i = lo; i < hi && !result.tipRejected[m]; ++i)
                    result.tipRejected[m] = weights[i].hits(at.tip) >= x;
            if (x <= 0) {
                result.rejected[m] = hi > lo ? combinations : 0;
                result.tipRejected[m] = hi > lo;
            }
        }
    }
    if (x <= 0)
        return result;

    if (growing)
        sweepGrowing(weights, dates, x, moments, hooks, threads, result);
    else if (markByStretches(weights, x))
        sweepSlidingByStretches(weights, dates, x, moments, hooks, threads, result);
    else if (largest < 65535)
        sweepSlidingByCombinations<quint16>(weights, dates, x, moments, hooks, result);
    else
        sweepSlidingByCombinations<quint32>(weights, dates, x, moments, hooks, result);
    return result;
}

// ---------------------------------------------------------------------------------------------

chance::Range rejectionRange(const QVector<qint64> &rejectedAt)
{
    if (rejectedAt.isEmpty())
        return {0, 0};
    const bool equal = std::all_of(rejectedAt.begin(), rejectedAt.end(), [&](qint64 r) { return r == rejectedAt.first(); });
    if (equal)
        return chance::binomialRange(rejectedAt.size(), static_cast<double>(rejectedAt.first()) / combinations);
    // The distribution of the number of rejected draws, draw by draw. Only the counts that hold
    // more than a negligible share are carried on (a few times 1e-34 dropped per draw, far below
    // the rounding of the sums themselves): that band grows with the square root of the draws,
    // so a long history costs far less than the square of its draws.
    constexpr double negligible = 1e-34;
    std::vector<double> p(static_cast<size_t>(rejectedAt.size()) + 2, 0.0);
    p[0] = 1.0;
    size_t lo = 0;
    size_t hi = 0; // p is 0 outside lo..hi
    for (qint64 r : rejectedAt) {
        const double q = static_cast<double>(r) / combinations;
        ++hi;
        for (size_t k = hi; k > lo; --k)
            p[k] = p[k] * (1.0 - q) + p[k - 1] * q;
        p[lo] *= 1.0 - q;
        while (lo < hi && p[lo] < negligible)
            p[lo++] = 0.0;
        while (hi > lo && p[hi] < negligible)
            p[hi--] = 0.0;
    }
    chance::Range range{-1, rejectedAt.size()};
    double cumulative = 0.0;
    for (size_t k = 0; k < p.size(); ++k) {
        cumulative += p[k];
        if (range.low < 0 && cumulative >= 0.025)
            range.low = static_cast<qint64>(k);
        if (cumulative >= 0.975) {
            range.high = static_cast<qint64>(k);
            break;
        }
    }
    if (range.low < 0)
        range.low = range.high;
    return range;
}

// ---------------------------------------------------------------------------------------------
// The measures

namespace {

// The history hits of every combination on all draws of a window at once, one level of counters
// per number added (the kernel of the acceptance checks over the window's bit sets).
class SlicedCounter
{
public:
    SlicedCounter(const QVector<DrawRecord> &draws, int x)
        : m_sets(draws)
        , m_x(x)
        , m_words(std::max(m_sets.words(), 1))
    {
        for (auto &level : m_levels)
            level.assign(static_cast<size_t>(m_words), hitplanes::Planes{});
    }
    // Level k+1 := level k plus the bit set of number n (k = 0..4).
    void push(int k, int n)
    {
        const quint64 *b = m_sets.numberWords(n);
        const hitplanes::Planes *from = m_levels[static_cast<size_t>(k)].data();
        hitplanes::Planes *to = m_levels[static_cast<size_t>(k + 1)].data();
        for (int w = 0; w < m_sets.words(); ++w)
            to[w] = hitplanes::add(from[w], b[w]);
    }
    // Some draw reaches x with the five numbers of level 5 and the sixth number n.
    bool reaches(int n, NumberMask tip) const
    {
        const quint64 *b = m_sets.numberWords(n);
        const hitplanes::Planes *from = m_levels[5].data();
        for (int w = 0; w < m_sets.words(); ++w)
            if (hitplanes::atLeast(hitplanes::add(from[w], b[w]), m_x))
                return true;
        return !m_sets.irregular().isEmpty() && reachesDirect(tip, m_sets.irregular(), m_x);
    }

private:
    DrawBitsets m_sets;
    int m_x;
    int m_words;
    std::array<std::vector<hitplanes::Planes>, 6> m_levels;
};

template<typename Rejects>
EnumeratedCounts enumerate(const QVector<Check> &checks, const Hooks &hooks, Rejects &&rejected, auto &&push)
{
    EnumeratedCounts out;
    out.rejected.fill(0, checks.size());
    Tip t{};
    for (t[0] = 1; t[0] <= 40; ++t[0]) {
        if (hooks.stopRequested()) {
            out.stopped = true;
            return out;
        }
        push(0, t[0]);
        for (t[1] = t[0] + 1; t[1] <= 41; ++t[1]) {
            push(1, t[1]);
            for (t[2] = t[1] + 1; t[2] <= 42; ++t[2]) {
                push(2, t[2]);
                for (t[3] = t[2] + 1; t[3] <= 43; ++t[3]) {
                    push(3, t[3]);
                    for (t[4] = t[3] + 1; t[4] <= 44; ++t[4]) {
                        push(4, t[4]);
                        const NumberMask five = numberBit(t[0]) | numberBit(t[1]) | numberBit(t[2]) | numberBit(t[3])
                                                | numberBit(t[4]);
                        for (t[5] = t[4] + 1; t[5] <= 45; ++t[5]) {
                            const NumberMask tip = five | numberBit(t[5]);
                            bool any = false;
                            for (qsizetype i = 0; i < checks.size(); ++i)
                                if (rejected(i, tip, t)) {
                                    ++out.rejected[i];
                                    any = true;
                                }
                            out.surviving += any ? 0 : 1;
                        }
                    }
                }
            }
        }
    }
    return out;
}

ZAHLORA_POPCOUNT_CLONES
EnumeratedCounts enumerateSlicedImpl(const QVector<Check> &checks, const Moment &c, const Hooks &hooks)
{
    std::vector<std::optional<SlicedCounter>> counters(static_cast<size_t>(checks.size()));
    for (qsizetype i = 0; i < checks.size(); ++i)
        if (isHistory(checks[i]))
            counters[static_cast<size_t>(i)].emplace(historyDraws(checks[i], c), checks[i].a);
    return enumerate(
        checks, hooks,
        [&](qsizetype i, NumberMask tip, const Tip &t) {
            const auto &counter = counters[static_cast<size_t>(i)];
            return counter ? counter->reaches(t[5], tip) : rejects(checks[i], tip, t, c);
        },
        [&](int level, int n) {
            for (auto &counter : counters)
                if (counter)
                    counter->push(level, n);
        });
}

ZAHLORA_POPCOUNT_CLONES
EnumeratedCounts enumerateBruteForceImpl(const QVector<Check> &checks, const Moment &c, const Hooks &hooks)
{
    return enumerate(
        checks, hooks, [&](qsizetype i, NumberMask tip, const Tip &t) { return rejects(checks[i], tip, t, c); },
        [](int, int) {});
}

} // namespace

EnumeratedCounts enumerateSliced(const QVector<Check> &checks, const Moment &moment, const Hooks &hooks)
{
    return enumerateSlicedImpl(checks, moment, hooks);
}

EnumeratedCounts enumerateBruteForce(const QVector<Check> &checks, const Moment &moment, const Hooks &hooks)
{
    return enumerateBruteForceImpl(checks, moment, hooks);
}

} // namespace zahlora::analysis::filtercost
