/*
 * Implements the draw indexes. A running maximum of dates answers first-on-or-after queries by
 * binary search. SharedNumberCounts tallies every subset of each added draw's main numbers, so a
 * tip's overlap distribution follows by inclusion and exclusion. SharedNumberLists keeps, for each
 * subset of one fixed size, the records holding it. Both subset classes enumerate through
 * forEachSubset, which ranks each subset from the smaller one before it. Only draws added before a
 * query are seen by it.
 */
#include "analysis/DrawIndex.h"

#include "generation/Binomials.h"
#include "history/DrawDate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace zahlora::analysis {

namespace {

// Every non-empty subset of the numbers of `mask` (at most six of 1..45) with its size, its bits
// and its co-lexicographic number among the sets of that size.
template<typename Visit>
void forEachSubset(NumberMask mask, Visit &&visit)
{
    // Only the lowest six set bits are taken; any further bits are ignored.
    int numbers[6];
    int m = 0;
    for (NumberMask s = mask; s && m < 6; s &= s - 1)
        numbers[m++] = std::countr_zero(s);
    int rank[64] = {};
    NumberMask bits[64] = {};
    // Subsets come in increasing order, so `rest` (the subset without its top bit) is already
    // built. Its rank gains C(top number - 1, size): for numbers {3,7}, {3} ranks C(2,1) = 2 and
    // {3,7} ranks 2 + C(6,2) = 17.
    for (unsigned subset = 1; subset < (1u << m); ++subset) {
        const int top = 31 - std::countl_zero(subset);
        const unsigned rest = subset & ~(1u << top);
        const int size = std::popcount(subset);
        rank[subset] = rank[rest] + binomials.c[numbers[top] - 1][size];
        bits[subset] = bits[rest] | numberBit(numbers[top]);
        visit(size, rank[subset], bits[subset]);
    }
}

} // namespace

// The running maximum never decreases, which is what makes the binary search below valid.
FirstOnOrAfter::FirstOnOrAfter(const QVector<DrawRecord> &records)
{
    m_runningMax.reserve(static_cast<size_t>(records.size()));
    double greatest = -std::numeric_limits<double>::infinity();
    for (const DrawRecord &r : records) {
        if (r.date > greatest) // a date that is no number never reaches a day
            greatest = r.date;
        m_runningMax.push_back(greatest);
    }
}

int FirstOnOrAfter::operator()(const QDate &date) const
{
    if (m_runningMax.empty())
        return -1;
    const double day = drawdate::fromDate(date);
    const int last = static_cast<int>(m_runningMax.size()) - 1;
    // A date that converts to no number gets the last record, the same as when no record reaches
    // the date.
    if (std::isnan(day))
        return last;
    // Finds the first position whose running maximum is at least the day. For dates 5, 3, 9 the
    // maxima are 5, 5, 9, so day 6 gives index 2.
    const auto it = std::partition_point(m_runningMax.begin(), m_runningMax.end(), [day](double d) { return !(d >= day); });
    return it == m_runningMax.end() ? last : static_cast<int>(it - m_runningMax.begin());
}

SharedNumberCounts::SharedNumberCounts()
{
    // One counter per k-subset of 1..45 for k up to 5, addressed by co-lex rank; six-sets go to a
    // hash instead.
    for (int k = 1; k <= 5; ++k)
        m_counts[static_cast<size_t>(k)].assign(static_cast<size_t>(binomials.c[45][k]), 0);
}

void SharedNumberCounts::add(NumberMask main)
{
    ++m_size;
    forEachSubset(main, [this](int size, int rank, NumberMask bits) {
        if (size <= 5)
            ++m_counts[static_cast<size_t>(size)][static_cast<size_t>(rank)];
        else
            ++m_six[bits];
    });
}

// holding[k] sums C(m,k) over the draws, where m is the number each draw shares. It is inverted as
// exactly[j] = Σ (-1)^(k-j) C(k,j) holding[k]. With one draw sharing 2, holding is 1,2,1, so
// exactly[2] = 1, exactly[1] = 2 - 2 = 0 and exactly[0] = 1 - 2 + 1 = 0.
std::array<int, 7> SharedNumberCounts::sharedWith(NumberMask tip) const
{
    // holding[k]: the pairs of a draw and a k-subset of the tip that the draw holds.
    std::array<qint64, 7> holding{};
    // Every draw holds the empty subset.
    holding[0] = m_size;
    forEachSubset(tip, [&](int size, int rank, NumberMask bits) {
        holding[static_cast<size_t>(size)]
            += size <= 5 ? m_counts[static_cast<size_t>(size)][static_cast<size_t>(rank)] : m_six.value(bits, 0);
    });
    // A draw sharing exactly m numbers holds C(m, k) of the k-subsets.
    std::array<int, 7> exactly{};
    for (int j = 0; j <= 6; ++j) {
        qint64 n = 0;
        for (int k = j; k <= 6; ++k)
            n += ((k - j) % 2 ? -1 : 1) * static_cast<qint64>(binomials.c[k][j]) * holding[static_cast<size_t>(k)];
        exactly[static_cast<size_t>(j)] = static_cast<int>(n);
    }
    return exactly;
}

SharedNumberLists::SharedNumberLists(int size)
    : m_size(size)
{
}

void SharedNumberLists::add(NumberMask main, int recordIndex)
{
    // Only subsets of exactly m_size are stored, so a draw with fewer main numbers than that is
    // stored nowhere.
    forEachSubset(main, [&](int size, int, NumberMask bits) {
        if (size == m_size)
            m_lists[bits].append(recordIndex);
    });
}

QVector<int> SharedNumberLists::reaching(NumberMask tip) const
{
    QVector<int> out;
    forEachSubset(tip, [&](int size, int, NumberMask bits) {
        if (size != m_size)
            return;
        const auto it = m_lists.constFind(bits);
        if (it != m_lists.constEnd())
            out += *it;
    });
    // A record sharing more than m_size numbers appears under several subsets, so the merged list
    // is sorted and deduplicated.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace zahlora::analysis
