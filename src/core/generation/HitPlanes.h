#pragma once

#include <QtGlobal>

#include <bit>
#include <type_traits>

// The kernel of the history checks over draws held as bit sets (DrawBitsets): for every number a
// word of 64 draws with a bit for each draw that holds the number among its eight. The history
// hits of a tip on all 64 draws at once are the bitwise sum of the words of its numbers, counted
// in three bit planes: plane 0 holds bit 0 of each draw's count, plane 1 bit 1, plane 2 bit 2.
// A tip of six different numbers scores at most 6 on a draw of eight different numbers, so three
// planes never overflow.
//
// The acceptance checks, the backtest's carried history (both through DrawBitsets) and the
// filter cost's enumeration of all combinations use this one kernel. Below it: counting bits with
// the processor's instruction where it has one.
namespace zahlora::hitplanes {

struct Planes
{
    quint64 c0 = 0;
    quint64 c1 = 0;
    quint64 c2 = 0;
};

// Adds one number's word to the counts (carry-save: each draw's count grows by its bit).
constexpr Planes add(Planes p, quint64 word)
{
    const quint64 carry0 = p.c0 & word;
    const quint64 carry1 = p.c1 & carry0;
    return {p.c0 ^ word, p.c1 ^ carry0, p.c2 | carry1};
}

// The draws of the word whose count is at least x: every draw for x <= 0, none above 7.
constexpr quint64 atLeast(const Planes &p, int x)
{
    switch (x) {
    case 1: return p.c2 | p.c1 | p.c0;
    case 2: return p.c2 | p.c1;
    case 3: return p.c2 | (p.c1 & p.c0);
    case 4: return p.c2;
    case 5: return p.c2 & (p.c1 | p.c0);
    case 6: return p.c2 & p.c1;
    case 7: return p.c2 & p.c1 & p.c0;
    default: return x <= 0 ? ~quint64(0) : 0;
    }
}

} // namespace zahlora::hitplanes

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZAHLORA_X86_64 1
#endif

namespace zahlora {

namespace detail {
inline bool processorHasPopcount()
{
#ifdef ZAHLORA_X86_64
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}
// Read before main() has started (by another static initializer) it is false, and the bits are
// counted without the instruction: slower, never wrong.
inline const bool hasPopcount = processorHasPopcount();
} // namespace detail

// The number of set bits. The package runs on every x86-64, so it is built without the popcount
// instruction; this uses it where the processor has it.
constexpr int bitCount(quint64 x)
{
    if (std::is_constant_evaluated())
        return std::popcount(x);
#ifdef ZAHLORA_X86_64
    if (detail::hasPopcount) {
        quint64 n;
        __asm__("popcntq %1, %0" : "=r"(n) : "r"(x) : "cc");
        return static_cast<int>(n);
    }
#endif
    return std::popcount(x);
}

} // namespace zahlora

// Hot loops that count bits are compiled twice: once for processors with the popcount
// instruction and once for every x86-64; the loader picks the one the processor runs. Loops over
// long runs of words get a third version for processors with 256-bit vectors (x86-64-v3).
// Elsewhere the attributes are empty.
#if defined(ZAHLORA_X86_64) && !defined(ZAHLORA_NO_CLONES)
#define ZAHLORA_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#define ZAHLORA_WIDE_CLONES __attribute__((target_clones("arch=x86-64-v3", "popcnt", "default")))
#else
#define ZAHLORA_POPCOUNT_CLONES
#define ZAHLORA_WIDE_CLONES
#endif
