// The numbering of the 2,598,960 deals that the tables of deals and the runs
// on them share: a deal is numbered by its five cards in ascending card
// order, and a dealt hand finds its deal's number and the order its cards
// were dealt in (DealKey), which turns a hold over the ascending cards back
// into dealt order. The keys of many stored hands are found eight at a time
// in the processor's wide registers where it has them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cards/card.h"
#include "sim/instruction_set.h"

namespace vp::sim {

inline constexpr std::size_t kDealCount = 2'598'960;

// C(n, k) for n < 52, k <= 5: the combinatorial number system that numbers
// the deals 0 .. 2,598,959 by their cards (0..51) in ascending order.
struct DealBinomials {
    std::uint32_t c[52][6] = {};
    constexpr DealBinomials() {
        for (int n = 0; n < 52; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= 5; ++k) c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
        }
    }
};
inline constexpr DealBinomials kDealBinomials;

// The number of a deal from its cards (0..51) in ascending order.
inline std::uint32_t indexOfAscending(const int* card) {
    return kDealBinomials.c[card[0]][1] + kDealBinomials.c[card[1]][2] + kDealBinomials.c[card[2]][3] +
           kDealBinomials.c[card[3]][4] + kDealBinomials.c[card[4]][5];
}

struct DealKey {
    std::uint32_t index = 0;
    // The order the ascending cards were dealt in, 0..119: for each dealt
    // position but the last, how many cards dealt after it lie below it
    // (digits 5, 4, 3 and 2 wide, the first highest).
    std::uint32_t order = 0;
};

// By the order of a deal (DealKey::order), each HoldMask over the ascending
// cards as a HoldMask over the dealt positions.
struct DealtOrderMasks {
    std::uint8_t mask[120][32] = {};
    constexpr DealtOrderMasks() {
        for (int order = 0; order < 120; ++order) {
            // Each dealt position takes the digit-th lowest place still free.
            const int digit[5] = {order / 24, order / 6 % 4, order / 2 % 3, order % 2, 0};
            bool taken[5] = {};
            int place[5] = {};
            for (int p = 0; p < 5; ++p) {
                int q = 0;
                for (int below = digit[p];; ++q)
                    if (!taken[q] && below-- == 0) break;
                taken[q] = true;
                place[p] = q;
            }
            for (int m = 0; m < 32; ++m) {
                int dealt = 0;
                for (int p = 0; p < 5; ++p) dealt |= ((m >> (4 - place[p])) & 1) << (4 - p);
                mask[order][m] = static_cast<std::uint8_t>(dealt);
            }
        }
    }
};
inline constexpr DealtOrderMasks kDealtOrderMasks;

inline DealKey dealKey(const Hand& dealt) {
    const int c0 = dealt[0], c1 = dealt[1], c2 = dealt[2], c3 = dealt[3], c4 = dealt[4];
    // lpq: card q lies below card p; b: the place of each card.
    const int l01 = c1 < c0, l02 = c2 < c0, l03 = c3 < c0, l04 = c4 < c0, l12 = c2 < c1, l13 = c3 < c1,
              l14 = c4 < c1, l23 = c3 < c2, l24 = c4 < c2, l34 = c4 < c3;
    const int b0 = l01 + l02 + l03 + l04;
    const int b1 = 1 - l01 + l12 + l13 + l14;
    const int b2 = 2 - l02 - l12 + l23 + l24;
    const int b3 = 3 - l03 - l13 - l23 + l34;
    const int b4 = 4 - l04 - l14 - l24 - l34;
    const auto& c = kDealBinomials.c;
    DealKey key;
    key.index = c[c0 - 1][b0 + 1] + c[c1 - 1][b1 + 1] + c[c2 - 1][b2 + 1] + c[c3 - 1][b3 + 1] + c[c4 - 1][b4 + 1];
    key.order = static_cast<std::uint32_t>(b0 * 24 + (l12 + l13 + l14) * 6 + (l23 + l24) * 2 + l34);
    return key;
}

// The keys of n stored hands at once (HandStore's packed hands: the five
// dealt cards are bits 0..29): keys[i] is dealKey of hand i's dealt cards.
// Eight hands a step in the wide registers where the instructions allow.
void dealKeys(const std::uint64_t* packedHands, std::size_t n, DealKey* keys, InstructionSet instructions);

// A HoldMask over the ascending cards, in dealt order.
inline int dealtOrderMask(int ascendingMask, const DealKey& key) {
    return kDealtOrderMasks.mask[key.order][ascendingMask];
}

}  // namespace vp::sim
