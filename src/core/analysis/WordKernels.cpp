/*
 * Three builds of the same bit-map kernels: a portable one, an AVX-512 one that counts bits with
 * VPOPCNTQ, and an AVX2 one that counts bits with a nibble table. Each build is bundled as a
 * Kernels value with three operations: OR one bit string into another while counting the bits it
 * adds, count the bits of a string, and count many windows at once. A window is the union of a
 * suffix of "front" strings and a prefix of "back" strings. WindowLists turns arrays of front and
 * back string pointers, where null marks an absent string, into the compact Windows that the
 * window counter reads. best() picks the widest build the processor runs, and callers size the
 * scratch space with scratchWords(); every kernel adds to `sums` rather than resetting it.
 */
#include "analysis/WordKernels.h"

#include "generation/HitPlanes.h"

#include <QVarLengthArray>
#include <algorithm>

#include <bit>

#if defined(ZAHLORA_X86_64) && !defined(ZAHLORA_NO_CLONES)
// The vector builds exist only on x86-64 with clones enabled; without this macro vectorPopcount()
// and avx2() return nullptr.
#define ZAHLORA_VECTOR_POPCOUNT 1
#include <immintrin.h>
#endif

namespace zahlora::analysis::words {

namespace {

// The unions of the front's suffixes follow the queries' counts in the scratch space, on a
// 64-byte boundary: four stretches of up to eight words for every suffix.
constexpr qint64 suffixWords = 32;

// Example: scratch at 0x1008 with 3 queries gives 0x1008 + 3 * 64 bytes = 0x10c8, which rounds up
// to 0x1100.
quint64 *suffixSpace(quint64 *scratch, int queries)
{
    // The 8 spare words that scratchWords() adds cover the up to 56 bytes lost to this rounding.
    const auto at = reinterpret_cast<quintptr>(scratch + 8 * static_cast<qint64>(queries));
    return reinterpret_cast<quint64 *>((at + 63) & ~quintptr(63));
}

// ---------------------------------------------------------------------------------------------
// Portable

ZAHLORA_POPCOUNT_CLONES
qint64 orAndCountAddedPortable(quint64 *__restrict dst, const quint64 *__restrict src, qint64 words, quint64 lastMask)
{
    qint64 added = 0;
    // Every word but the last is merged whole.
    for (qint64 i = 0; i + 1 < words; ++i) {
        // The bits set in src but not yet in dst are counted before the OR, so the result is only
        // the newly marked combinations.
        added += std::popcount(src[i] & ~dst[i]);
        dst[i] |= src[i];
    }
    // Only the last word passes through lastMask, so bits past the map's end never get set; with
    // words <= 0 nothing is touched and 0 is returned.
    if (words > 0) {
        const quint64 v = src[words - 1] & lastMask;
        added += std::popcount(v & ~dst[words - 1]);
        dst[words - 1] |= v;
    }
    return added;
}

ZAHLORA_POPCOUNT_CLONES
qint64 countPortable(const quint64 *a, qint64 words)
{
    qint64 n = 0;
    for (qint64 i = 0; i < words; ++i)
        n += std::popcount(a[i]);
    return n;
}

ZAHLORA_POPCOUNT_CLONES
void countWindowsPortable(const Windows &q, qint64 words, quint64 lastMask, qint64 *sums, quint64 *scratch)
{
    // For the current word, suffix[j] is the union of the first j strings of q.fronts, which needs
    // frontCount + 1 words of scratch.
    quint64 *suffix = scratch;
    suffix[0] = 0;
    for (qint64 w = 0; w < words; ++w) {
        const quint64 mask = w + 1 < words ? ~quint64(0) : lastMask;
        for (int i = 0; i < q.frontCount; ++i)
            suffix[i + 1] = suffix[i] | q.fronts[i][w];
        quint64 back = 0;
        int joined = 0;
        // `back` only grows, so q.joins must not decrease from query to query. Example: with
        // fronts A and B, a query with suffix 2 and joins 1 counts popcount(A | B | backs[0]).
        for (int k = 0; k < q.queries; ++k) {
            for (; joined < q.joins[k]; ++joined)
                back |= q.backs[joined][w];
            sums[k] += std::popcount((suffix[q.suffix[k]] | back) & mask);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Eight words at a time, the bits counted by VPOPCNTQ (the logic with the compiler's vector
// operators: GCC 12's intrinsics for it draw false warnings). The words short of a whole eight
// are loaded and stored under a mask, which never touches memory beyond them.

#ifdef ZAHLORA_VECTOR_POPCOUNT
#define ZAHLORA_VECTOR_TARGET __attribute__((target("avx512f,avx512vpopcntdq,popcnt")))

ZAHLORA_VECTOR_TARGET inline __mmask8 firstLanes(qint64 n)
{
    // n runs from 1 to 8: n = 3 gives 0b111, and n = 8 gives 0xff.
    return static_cast<__mmask8>((1u << n) - 1);
}

// The sum of the eight lanes (not _mm512_reduce_add_epi64, for the same reason).
ZAHLORA_VECTOR_TARGET inline qint64 sumOf(__m512i v)
{
    alignas(64) qint64 lanes[8];
    _mm512_store_si512(lanes, v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] + lanes[4] + lanes[5] + lanes[6] + lanes[7];
}

ZAHLORA_VECTOR_TARGET
qint64 orAndCountAddedVector(quint64 *dst, const quint64 *src, qint64 words, quint64 lastMask)
{
    if (words <= 0)
        return 0;
    // The last word goes scalar under lastMask, and the words before it go eight at a time with a
    // masked remainder. Example: with words = 20, groups start at 0 and 8, lanes 16..18 are
    // masked, and word 19 is scalar.
    const qint64 full = words - 1;
    __m512i sum = _mm512_setzero_si512();
    qint64 i = 0;
    for (; i + 8 <= full; i += 8) {
        const __m512i d = _mm512_loadu_si512(dst + i);
        const __m512i s = _mm512_loadu_si512(src + i);
        sum += _mm512_popcnt_epi64(~d & s);
        _mm512_storeu_si512(dst + i, d | s);
    }
    if (i < full) {
        const __mmask8 k = firstLanes(full - i);
        const __m512i d = _mm512_maskz_loadu_epi64(k, dst + i);
        const __m512i s = _mm512_maskz_loadu_epi64(k, src + i);
        sum += _mm512_popcnt_epi64(~d & s);
        _mm512_mask_storeu_epi64(dst + i, k, d | s);
    }
    // The scalar step also covers words == 1, where no vector load happens.
    const quint64 v = src[full] & lastMask;
    const qint64 added = std::popcount(v & ~dst[full]);
    dst[full] |= v;
    return sumOf(sum) + added;
}

ZAHLORA_VECTOR_TARGET
qint64 countVector(const quint64 *a, qint64 words)
{
    __m512i sum = _mm512_setzero_si512();
    qint64 i = 0;
    for (; i + 8 <= words; i += 8)
        sum += _mm512_popcnt_epi64(_mm512_loadu_si512(a + i));
    if (i < words)
        sum += _mm512_popcnt_epi64(_mm512_maskz_loadu_epi64(firstLanes(words - i), a + i));
    return sumOf(sum);
}

// The windows eight words at a time, four such stretches at once: the front's suffixes kept on
// the stack, the back's prefix grown query by query, each query's count summed in its lanes of
// `scratch`.
template <bool Masked> ZAHLORA_VECTOR_TARGET inline __m512i load(const quint64 *p, __mmask8 lanes)
{
    return Masked ? _mm512_maskz_loadu_epi64(lanes, p) : _mm512_loadu_si512(p);
}

// Handles Stretches groups of eight words from word w. The front's suffix unions are rebuilt from
// the fronts on every call, and each query's count stays spread over the eight lanes at scratch +
// 8 * k.
template <int Stretches, bool Masked>
ZAHLORA_VECTOR_TARGET inline void
countWindowStretches(const quint64 *const *__restrict fronts, int frontCount, const quint64 *const *__restrict backs,
                     const int *__restrict fromIndex, const int *__restrict joins, int queries, qint64 w, __m512i mask,
                     __mmask8 lanes, quint64 *__restrict scratch, __m512i (*__restrict suffix)[4])
{
#pragma GCC unroll 8
    for (int s = 0; s < Stretches; ++s)
        suffix[0][s] = _mm512_setzero_si512();
    for (int i = 0; i < frontCount; ++i) {
#pragma GCC unroll 8
        for (int s = 0; s < Stretches; ++s)
            suffix[i + 1][s] = suffix[i][s] | load<Masked>(fronts[i] + w + 8 * s, lanes);
    }
    __m512i back[Stretches];
#pragma GCC unroll 8
    for (int s = 0; s < Stretches; ++s)
        back[s] = _mm512_setzero_si512();
    int joined = 0;
    for (int k = 0; k < queries; ++k) {
        for (; joined < joins[k]; ++joined) {
#pragma GCC unroll 8
            for (int s = 0; s < Stretches; ++s)
                back[s] |= load<Masked>(backs[joined] + w + 8 * s, lanes);
        }
        const __m512i *from = suffix[fromIndex[k]];
        // The lane counts are carried across calls and are reduced to one number only at the end
        // of countWindowsVector.
        __m512i n = _mm512_loadu_si512(scratch + 8 * k);
#pragma GCC unroll 8
        for (int s = 0; s < Stretches; ++s)
            n += _mm512_popcnt_epi64(Masked ? (from[s] | back[s]) & mask : from[s] | back[s]);
        _mm512_storeu_si512(scratch + 8 * k, n);
    }
}

ZAHLORA_VECTOR_TARGET
void countWindowsVector(const Windows &q, qint64 words, quint64 lastMask, qint64 *sums, quint64 *scratch)
{
    // Zeroes the eight 64-bit lane counts of each query.
    for (int k = 0; k < q.queries; ++k)
        _mm512_storeu_si512(scratch + 8 * k, _mm512_setzero_si512());
    // The suffix table holds frontCount + 1 entries of four 512-bit vectors, which are the 32
    // words per suffix that scratchWords() allots.
    auto *suffix = reinterpret_cast<__m512i(*)[4]>(suffixSpace(scratch, q.queries));

    constexpr int stretches = 4;
    qint64 w = 0;
    // Whole stretches up to the last word, which is masked.
    for (; w + 8 * stretches < words; w += 8 * stretches)
        countWindowStretches<stretches, false>(q.fronts, q.frontCount, q.backs, q.suffix, q.joins, q.queries, w,
                                               __m512i(), 0xff, scratch, suffix);
    // The tail covers up to 32 words in masked groups of eight. Example: with words = 70,
    // stretches run at 0 and 32, then w = 64 with n = 6 gives lanes 0x3f and lane 5 takes
    // lastMask. With words = 64 the strict test stops the stretches at 32.
    for (; w < words; w += 8) {
        const qint64 n = std::min<qint64>(8, words - w);
        const __mmask8 lanes = firstLanes(n);
        // All bits in the used lanes and none in the others.
        __m512i mask = _mm512_maskz_set1_epi64(lanes, -1);
        // Only the group that reaches the end has its lane n - 1 narrowed by lastMask.
        if (w + n == words)
            mask = _mm512_mask_set1_epi64(mask, static_cast<__mmask8>(1u << (n - 1)), static_cast<long long>(lastMask));
        countWindowStretches<1, true>(q.fronts, q.frontCount, q.backs, q.suffix, q.joins, q.queries, w, mask, lanes,
                                      scratch, suffix);
    }
    for (int k = 0; k < q.queries; ++k)
        sums[k] += sumOf(_mm512_loadu_si512(scratch + 8 * k));
}

bool processorCountsVectors()
{
    // Fills the feature data that __builtin_cpu_supports reads. _mm512_popcnt_epi64 needs both
    // AVX-512F and VPOPCNTDQ.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq");
}
#endif

// ---------------------------------------------------------------------------------------------
// Four words at a time with 256-bit vectors (AVX2), the bits counted by a table of the sixteen
// values of four bits.

#ifdef ZAHLORA_VECTOR_POPCOUNT
#define ZAHLORA_AVX2_TARGET __attribute__((target("avx2,popcnt")))

// The set bits of every byte.
ZAHLORA_AVX2_TARGET inline __m256i byteCounts(__m256i v)
{
    // Each entry is the bit count of a 4-bit value, repeated for both 128-bit halves because
    // _mm256_shuffle_epi8 looks up within each half.
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1, 2,
                                           2, 3, 2, 3, 3, 4);
    const __m256i low = _mm256_set1_epi8(0x0f);
    // Low nibble plus high nibble. The 16-bit shift pulls neighbouring bits in, and `& low` drops
    // them again.
    return _mm256_add_epi8(_mm256_shuffle_epi8(table, v & low),
                           _mm256_shuffle_epi8(table, _mm256_srli_epi16(v, 4) & low));
}

template <bool Masked> ZAHLORA_AVX2_TARGET inline __m256i load(const quint64 *p, __m256i lanes)
{
    // The masked load reads only lanes whose top bit is set; the lanes built by cmpgt are either
    // all ones or zero.
    return Masked ? _mm256_maskload_epi64(reinterpret_cast<const long long *>(p), lanes)
                  : _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

template <int Stretches, bool Masked>
ZAHLORA_AVX2_TARGET inline void
countWindowStretches2(const quint64 *const *__restrict fronts, int frontCount, const quint64 *const *__restrict backs,
                      const int *__restrict fromIndex, const int *__restrict joins, int queries, qint64 w,
                      __m256i lanes, __m256i mask, quint64 *__restrict scratch, __m256i (*__restrict suffix)[4])
{
#pragma GCC unroll 8
    for (int s = 0; s < Stretches; ++s)
        suffix[0][s] = _mm256_setzero_si256();
    for (int i = 0; i < frontCount; ++i) {
#pragma GCC unroll 8
        for (int s = 0; s < Stretches; ++s)
            suffix[i + 1][s] = suffix[i][s] | load<Masked>(fronts[i] + w + 4 * s, lanes);
    }
    __m256i back[Stretches];
#pragma GCC unroll 8
    for (int s = 0; s < Stretches; ++s)
        back[s] = _mm256_setzero_si256();
    int joined = 0;
    for (int k = 0; k < queries; ++k) {
        for (; joined < joins[k]; ++joined) {
#pragma GCC unroll 8
            for (int s = 0; s < Stretches; ++s)
                back[s] |= load<Masked>(backs[joined] + w + 4 * s, lanes);
        }
        const __m256i *from = suffix[fromIndex[k]];
        // At most 8 * Stretches per byte: no byte overflows before the sums of its eight.
        __m256i bytes = _mm256_setzero_si256();
#pragma GCC unroll 8
        for (int s = 0; s < Stretches; ++s)
            bytes = _mm256_add_epi8(bytes, byteCounts(Masked ? (from[s] | back[s]) & mask : from[s] | back[s]));
        // Each query uses four words of scratch here, within the eight that scratchWords() allots.
        quint64 *sum = scratch + 4 * k;
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sum));
        // SAD against zero adds each lane's eight byte counts into its 64-bit lane.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(sum),
                            _mm256_add_epi64(n, _mm256_sad_epu8(bytes, _mm256_setzero_si256())));
    }
}

// Same split as countWindowsVector, but with 16-word stretches and 4-word masked tail groups.
ZAHLORA_AVX2_TARGET
void countWindowsAvx2(const Windows &q, qint64 words, quint64 lastMask, qint64 *sums, quint64 *scratch)
{
    for (int k = 0; k < q.queries; ++k)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(scratch + 4 * k), _mm256_setzero_si256());
    auto *suffix = reinterpret_cast<__m256i(*)[4]>(suffixSpace(scratch, q.queries));
    constexpr int stretches = 4;
    const __m256i all = _mm256_set1_epi64x(-1);
    qint64 w = 0;
    // Whole stretches up to the last word, which is masked.
    for (; w + 4 * stretches < words; w += 4 * stretches)
        countWindowStretches2<stretches, false>(q.fronts, q.frontCount, q.backs, q.suffix, q.joins, q.queries, w, all,
                                                all, scratch, suffix);
    for (; w < words; w += 4) {
        const qint64 n = std::min<qint64>(4, words - w);
        const __m256i index = _mm256_setr_epi64x(0, 1, 2, 3);
        // Lanes with index < n become all ones: n = 3 selects lanes 0..2.
        const __m256i lanes = _mm256_cmpgt_epi64(_mm256_set1_epi64x(n), index);
        // Every bit of the lanes, the last word of the stretch masked.
        __m256i mask = lanes;
        if (w + n == words)
            mask = _mm256_blendv_epi8(mask, _mm256_set1_epi64x(static_cast<long long>(lastMask)),
                                      _mm256_cmpeq_epi64(index, _mm256_set1_epi64x(n - 1)));
        countWindowStretches2<1, true>(q.fronts, q.frontCount, q.backs, q.suffix, q.joins, q.queries, w, lanes, mask,
                                       scratch, suffix);
    }
    // The lane counts are stored to an aligned array and summed in scalar code.
    for (int k = 0; k < q.queries; ++k) {
        alignas(32) qint64 lanes[4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(lanes),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i *>(scratch + 4 * k)));
        sums[k] += lanes[0] + lanes[1] + lanes[2] + lanes[3];
    }
}

bool processorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
#endif

} // namespace

qint64 scratchWords(int queries, int fronts)
{
    // Lays out 8 words of lane counts per query, 8 spare words for the 64-byte rounding, and 32
    // words per suffix for fronts + 1 suffixes, including the empty one. Example: 2 queries and 3
    // fronts give 16 + 8 + 128 = 152 words.
    return 8 * static_cast<qint64>(queries) + 8 + suffixWords * (static_cast<qint64>(fronts) + 1);
}

// frontFrom[k] is the first front string query k uses, and backTo[k] is how many back strings it
// joins. Only the pointers are stored, so both arrays must outlive this object.
WindowLists::WindowLists(int fronts, int backs, const int *frontFrom, const int *backTo, int queries)
    : m_fronts(fronts), m_backs(backs), m_frontFrom(frontFrom), m_backTo(backTo),
      m_wholeSuffix(static_cast<size_t>(queries)), m_wholeJoins(static_cast<size_t>(queries)),
      m_suffix(static_cast<size_t>(queries)), m_joins(static_cast<size_t>(queries))
{
    for (int k = 0; k < queries; ++k) {
        // When every string is present, the suffix from frontFrom[k] holds fronts - frontFrom[k]
        // strings. Example: 5 fronts with frontFrom 2 gives suffix 3, which is strings 2, 3 and 4.
        m_wholeSuffix[static_cast<size_t>(k)] = fronts - frontFrom[k];
        // Capped at the number of back strings.
        m_wholeJoins[static_cast<size_t>(k)] = std::min(backTo[k], backs);
    }
    m_front.reserve(static_cast<size_t>(fronts));
    m_back.reserve(static_cast<size_t>(backs));
    m_windows.queries = queries;
}

// The returned Windows points into this object's members and stays valid until the next over()
// call.
const Windows &WindowLists::over(const quint64 *const *front, const quint64 *const *back)
{
    // The front's strings from its last one down, and how many of them each start leaves.
    std::vector<int> &suffixAt = m_suffixAt;
    suffixAt.resize(static_cast<size_t>(m_fronts) + 1);
    suffixAt[static_cast<size_t>(m_fronts)] = 0;
    m_front.clear();
    // Walking down from the last front makes the first j entries of m_front the last non-null
    // strings, as suffix[j] expects. Example: front = {A, null, C} gives m_front = {C, A} and
    // suffixAt = {2, 1, 1, 0}.
    for (int i = m_fronts - 1; i >= 0; --i) {
        if (front[i])
            m_front.push_back(front[i]);
        suffixAt[static_cast<size_t>(i)] = static_cast<int>(m_front.size());
    }
    m_windows.fronts = m_front.data();
    m_windows.frontCount = static_cast<int>(m_front.size());
    // With no null string anywhere, the precomputed indices serve and the back array is used as
    // given.
    const bool whole = m_windows.frontCount == m_fronts && std::find(back, back + m_backs, nullptr) == back + m_backs;
    if (whole) {
        m_windows.backs = back;
        m_windows.suffix = m_wholeSuffix.data();
        m_windows.joins = m_wholeJoins.data();
        return m_windows;
    }
    m_back.clear();
    int joined = 0;
    // `joined` carries over between queries, so backTo must not decrease. joins[k] counts the
    // non-null strings among back[0 .. min(backTo[k], backs)).
    for (int k = 0; k < m_windows.queries; ++k) {
        for (; joined < m_backTo[k] && joined < m_backs; ++joined)
            if (back[joined])
                m_back.push_back(back[joined]);
        m_joins[static_cast<size_t>(k)] = static_cast<int>(m_back.size());
        m_suffix[static_cast<size_t>(k)] = suffixAt[static_cast<size_t>(m_frontFrom[k])];
    }
    m_windows.backs = m_back.data();
    m_windows.suffix = m_suffix.data();
    m_windows.joins = m_joins.data();
    return m_windows;
}

const Kernels &portable()
{
    // The portable build runs on any processor.
    static const Kernels kernels{orAndCountAddedPortable, countPortable, countWindowsPortable};
    return kernels;
}

const Kernels *vectorPopcount()
{
#ifdef ZAHLORA_VECTOR_POPCOUNT
    static const Kernels kernels{orAndCountAddedVector, countVector, countWindowsVector};
    // Being static, the processor test runs once.
    static const bool available = processorCountsVectors();
    return available ? &kernels : nullptr;
#else
    return nullptr;
#endif
}

const Kernels *avx2()
{
#ifdef ZAHLORA_VECTOR_POPCOUNT
    // Only the window count is vectorized in this build; the OR-and-count and the plain count stay
    // portable.
    static const Kernels kernels{orAndCountAddedPortable, countPortable, countWindowsAvx2};
    static const bool available = processorHasAvx2();
    return available ? &kernels : nullptr;
#else
    return nullptr;
#endif
}

const Kernels &best()
{
    // Chosen on the first call and kept: AVX-512 first, then AVX2, then portable.
    static const Kernels &kernels = vectorPopcount() ? *vectorPopcount() : avx2() ? *avx2() : portable();
    return kernels;
}

} // namespace zahlora::analysis::words
