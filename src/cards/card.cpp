/*
 * Checks that five numbers form a real hand and finds the category of a final hand. Classification
 * sorts the ranks first, so equal ranks become neighbours and each pattern is a comparison of
 * fixed places. The tests run from the highest category down and the first match returns, which
 * lets later tests stay loose.
 */
#include "cards/card.h"

#include "cards/decode.h"

namespace vp {

bool isValidHand(const Hand& hand) {
    std::uint64_t seen = 0;
    for (CardNumber c : hand) {
        if (!isValidCard(c)) return false;
        // The range test must come first: the card number is the shift count, and only 1 to 52 is
        // sure to fit the 64 bits.
        const std::uint64_t bit = std::uint64_t{1} << c;
        if (seen & bit) return false;
        seen |= bit;
    }
    return true;
}

HandCategory classify(const Hand& hand) {
    const SortedHand s = sortHandRanks(hand);
    const int r1 = s.ranks[0], r2 = s.ranks[1], r3 = s.ranks[2], r4 = s.ranks[3], r5 = s.ranks[4];
    const int suit = suitOf(hand[0]);
    const bool flush = suitOf(hand[1]) == suit && suitOf(hand[2]) == suit &&
                       suitOf(hand[3]) == suit && suitOf(hand[4]) == suit;
    // The ace is low: A-2-3-4-5 is a run; 10-J-Q-K-A only through the broadway test.
    const bool run = r2 == r1 + 1 && r3 == r1 + 2 && r4 == r1 + 3 && r5 == r1 + 4;
    const bool broadway = r1 == 1 && r2 == 10 && r3 == 11 && r4 == 12 && r5 == 13;
    auto high = [](int r) { return r == 1 || r >= 11; };

    // The first test that holds decides.
    if (flush && broadway) return HandCategory::RoyalFlush;
    if (flush && run) return HandCategory::StraightFlush;
    if ((r1 == r2 && r2 == r3 && r3 == r4) || (r2 == r3 && r3 == r4 && r4 == r5))
        return HandCategory::FourOfAKind;
    if ((r1 == r2 && r2 == r3 && r4 == r5) || (r1 == r2 && r3 == r4 && r4 == r5))
        return HandCategory::FullHouse;
    if (flush) return HandCategory::Flush;
    if (run || broadway) return HandCategory::Straight;
    // Looks for three neighbours only; four of a kind and full houses would match too, but have
    // already returned.
    if ((r1 == r2 && r2 == r3) || (r2 == r3 && r3 == r4) || (r3 == r4 && r4 == r5))
        return HandCategory::ThreeOfAKind;
    // The odd card may be last, in the middle or first: 2-2-5-5-9, 2-2-4-5-5 or 2-5-5-9-9.
    if ((r1 == r2 && (r3 == r4 || r4 == r5)) || (r2 == r3 && r4 == r5)) return HandCategory::TwoPair;
    for (int i = 0; i < 4; ++i)
        if (s.ranks[i] == s.ranks[i + 1] && high(s.ranks[i])) return HandCategory::JacksOrBetter;
    return HandCategory::Nothing;
}

}  // namespace vp
