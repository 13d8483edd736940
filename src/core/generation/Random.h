#pragma once

#include <QtGlobal>

namespace zahlora {

// The one random generator of the program: a 32-bit linear congruential generator. Every draw
// first advances the seed (seed := seed * 134775813 + 1 mod 2^32) and then scales it: a draw
// below n is the upper half of the 64-bit product seed * n. Every consumer (the tip computation,
// the random pick of the single-tip editor, the preset of the lucky number) draws from the same
// object in its own fixed order, so one seed with the same parameters, sheet and draw file gives
// the same tips.
class Random
{
public:
    static constexpr quint32 Multiplier = 134775813u;

    constexpr Random() = default;
    constexpr explicit Random(quint32 seed)
        : m_seed(seed)
    {
    }

    constexpr quint32 seed() const { return m_seed; }
    constexpr void setSeed(quint32 seed) { m_seed = seed; }

    // A number 0 .. n-1 (0 for n = 0); advances the seed once.
    constexpr quint32 below(quint32 n)
    {
        m_seed = m_seed * Multiplier + 1u;
        return static_cast<quint32>((static_cast<quint64>(m_seed) * n) >> 32);
    }

    // A seed taken from the clock, as at start-up and for a lucky number that is no number.
    static quint32 clockSeed();
    void seedFromClock() { m_seed = clockSeed(); }

    friend constexpr bool operator==(const Random &, const Random &) = default;

private:
    quint32 m_seed = 0;
};

} // namespace zahlora
