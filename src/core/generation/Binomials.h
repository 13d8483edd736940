#pragma once

namespace zahlora {

// The binomial coefficients C(n, k) for n up to 45 and k up to 6: how many sets of k numbers the
// numbers 1..n hold. The co-lexicographic numbering of the sets of numbers rests on them.
struct Binomials
{
    int c[46][7]{};
    constexpr Binomials()
    {
        for (int n = 0; n < 46; ++n) {
            c[n][0] = 1;
            for (int k = 1; k < 7; ++k)
                c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
        }
    }
};
inline constexpr Binomials binomials;

} // namespace zahlora
