#pragma once

#include <QtGlobal>

#include <vector>

// The loops over long bit strings that the filter cost spends its time in. Each comes in up to
// three builds: a portable one (compiled for every x86-64, with versions for the popcount
// instruction and for 256-bit vectors that the loader picks), one for processors with 256-bit
// vectors (AVX2), and one for processors that count the bits of eight words in one instruction
// (AVX-512 with VPOPCNTDQ). `best()` is the fastest the processor runs; all give the same results.
//
// The strings are stretches of `words` words whose last word is masked with `lastMask` (a
// stretch can end inside its last word); the other words are taken whole.
namespace zahlora::analysis::words {

// A run of windows over two lists of strings, each window the union of a suffix of the front
// list and a prefix of the back list. Empty strings are left out of the lists: `fronts` holds
// the front's strings from its last one down, and query k takes the first suffix[k] of them and
// the first joins[k] of `backs`.
struct Windows
{
    const quint64 *const *fronts = nullptr;
    int frontCount = 0;
    const quint64 *const *backs = nullptr;
    const int *suffix = nullptr; // per query, 0 .. frontCount
    const int *joins = nullptr;  // per query, never decreasing
    int queries = 0;
};

// The words of scratch space countWindows needs: the running counts of the queries and the
// unions of the front's suffixes (any number of fronts).
qint64 scratchWords(int queries, int fronts);

struct Kernels
{
    // dst |= src; returns how many of the bits were not set in dst before.
    qint64 (*orAndCountAdded)(quint64 *dst, const quint64 *src, qint64 words, quint64 lastMask);
    // The set bits of a.
    qint64 (*count)(const quint64 *a, qint64 words);
    // Adds the set bits of each window over `words` words to sums[k]. `scratch` holds
    // scratchWords(queries, frontCount) words.
    void (*countWindows)(const Windows &windows, qint64 words, quint64 lastMask, qint64 *sums, quint64 *scratch);
};

// The windows of a run of queries over lists that may hold empty strings (nullptr): query k
// takes front[frontFrom[k]] .. front[fronts - 1] and back[0] .. back[backTo[k] - 1]; backTo never
// decreases. The queries stay; the strings change from stretch to stretch.
class WindowLists
{
  public:
    WindowLists(int fronts, int backs, const int *frontFrom, const int *backTo, int queries);
    // The windows over these strings, valid until the next call. When none is empty the queries'
    // counts of strings are those worked out once.
    const Windows &over(const quint64 *const *front, const quint64 *const *back);

  private:
    int m_fronts;
    int m_backs;
    const int *m_frontFrom;
    const int *m_backTo;
    std::vector<int> m_wholeSuffix;
    std::vector<int> m_wholeJoins;
    std::vector<const quint64 *> m_front;
    std::vector<const quint64 *> m_back;
    std::vector<int> m_suffix;
    std::vector<int> m_joins;
    std::vector<int> m_suffixAt;
    Windows m_windows;
};

const Kernels &portable();
// nullptr when the processor lacks the instructions.
const Kernels *avx2();
const Kernels *vectorPopcount();
const Kernels &best();

} // namespace zahlora::analysis::words
