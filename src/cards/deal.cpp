/*
 * Deals distinct cards and builds the final hand from a hold mask. A deal is made by rejection,
 * restarting when a card repeats. The two ten-card draws use no random numbers, since their
 * replacements are already dealt; drawFromUnseen() takes its own from the random source as it
 * goes.
 */
#include "cards/deal.h"

#include <algorithm>

#include "cards/tally.h"

namespace vp {

namespace {
// Distinct cards by position; a repeat restarts the whole pass.
template <std::size_t N>
std::array<CardNumber, N> dealDistinct(RandomSource& random) {
    std::array<CardNumber, N> cards{};
    std::size_t k = 0;
    while (k < cards.size()) {
        const CardNumber card = random.uniform(1, kDeckSize);
        // Searches only the first k places: after a restart the rest still hold cards of the
        // abandoned pass, which must not count as repeats.
        if (std::find(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(k), card) !=
            cards.begin() + static_cast<std::ptrdiff_t>(k)) {
            k = 0;  // the whole pass again
            continue;
        }
        cards[k++] = card;
    }
    return cards;
}
}  // namespace

TenCards dealTenCards(RandomSource& random) { return dealDistinct<10>(random); }

Hand dealFiveCards(RandomSource& random) { return dealDistinct<5>(random); }

Hand drawInOrder(const TenCards& cards, int holdMask) {
    Hand hand{};
    // Mask 17 holds cards 1 and 5, so positions 2, 3 and 4 take cards 6, 7 and 8; drawByPosition()
    // would give them 7, 8 and 9.
    std::size_t next = 5;
    for (std::size_t i = 0; i < 5; ++i) hand[i] = isHeld(holdMask, static_cast<int>(i)) ? cards[i] : cards[next++];
    return hand;
}

Hand drawByPosition(const TenCards& cards, int holdMask) {
    Hand hand{};
    for (std::size_t i = 0; i < 5; ++i) hand[i] = isHeld(holdMask, static_cast<int>(i)) ? cards[i] : cards[i + 5];
    return hand;
}

Hand drawFromUnseen(const Hand& dealt, int holdMask, RandomSource& random) {
    Hand hand{};
    for (std::size_t i = 0; i < 5; ++i) {
        if (isHeld(holdMask, static_cast<int>(i))) {
            hand[i] = dealt[i];
            continue;
        }
        for (;;) {
            const CardNumber c = random.uniform(1, kDeckSize);
            // Searching all of dealt keeps discards from coming back and covers held cards further
            // right, which are not yet in hand. Places of hand from i on are still zero and are
            // left out.
            const bool seen = std::find(dealt.begin(), dealt.end(), c) != dealt.end() ||
                              std::find(hand.begin(), hand.begin() + static_cast<std::ptrdiff_t>(i), c) !=
                                  hand.begin() + static_cast<std::ptrdiff_t>(i);
            if (!seen) {
                hand[i] = c;
                break;
            }
        }
    }
    return hand;
}

}  // namespace vp
