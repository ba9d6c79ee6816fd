// The exact hold engine: for a dealt hand, how each of the 32 holds ends
// over every possible draw. This is the only place draws are counted.
#pragma once

#include <array>
#include <cstdint>

#include "cards/card.h"
#include "cards/tally.h"

namespace vp {

// Outcome slots of one hold: 0 royal flush, 1 straight flush, 2 four of a
// kind, 3 full house, 4 flush, 5 straight, 6 three of a kind, 7 two pair,
// 8 jacks or better, 9 not paying, 10 total draws C(47, k).
struct OutcomeCounts {
    std::array<std::uint32_t, 11> slot{};
    static constexpr int kNot = 9;
    static constexpr int kTotal = 10;
};

// The pay table by pay slot: 0 royal, 1 straight flush, 2 four of a kind,
// 3 full house, 5 flush, 6 straight, 7 three of a kind, 9 two pair,
// 10 jacks or better; slots 4 and 8 are never set.
using PayTable = std::array<double, 11>;

// Outcome slot 0..8 -> pay slot.
constexpr std::array<int, 9> kOutcomePaySlot = {0, 1, 2, 3, 5, 6, 7, 9, 10};

// Counts for all 32 holds, indexed by HoldMask. The hand must be valid.
std::array<OutcomeCounts, 32> countHoldOutcomes(const Hand& hand);

// The value of a hold: the pays weighed by their counts, then one division
// by the draw total. With pays that are whole numbers (or halves, quarters
// ...) the sum is exact, so the value is the correctly rounded quotient:
// equal values are equal doubles, whatever the number of cards drawn.
// Inline: a hand's 32 values cost about as much as its counting.
inline double expectedValue(const OutcomeCounts& counts, const PayTable& pays) {
    const auto term = [&](std::size_t k) {
        return pays[static_cast<std::size_t>(kOutcomePaySlot[k])] * static_cast<double>(counts.slot[k]);
    };
    // Two running sums, so the additions need not wait for one another.
    const double even = term(0) + term(2) + term(4) + term(6) + term(8);
    const double odd = term(1) + term(3) + term(5) + term(7);
    return (even + odd) / static_cast<double>(counts.slot[OutcomeCounts::kTotal]);
}
double completionRate(const OutcomeCounts& counts);

}  // namespace vp
