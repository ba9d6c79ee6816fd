/*
 * Splits a dealt hand by a hold mask into held and drawn cards and derives the counts, rank limits
 * and pattern codes of a HoldTally. One pass over the five positions fills the records and counts;
 * all later steps read those results. tallyDeal reuses that work and replaces one code.
 */
#include "cards/tally.h"

#include <algorithm>

#include "cards/decode.h"

namespace vp {

RankPattern rankPatternOf(const std::array<int, 14>& counts) {
    int pairs = 0, trips = 0, quads = 0, pairRank = 0;
    for (int r = 1; r <= 13; ++r) {
        if (counts[r] == 2) {
            ++pairs;
            // Two pairs overwrite this, which does no harm: the rank is read only when exactly one
            // pair was found.
            pairRank = r;
        } else if (counts[r] == 3) {
            ++trips;
        } else if (counts[r] == 4) {
            ++quads;
        }
    }
    if (quads) return RankPattern::Quads;
    // Must come before the plain trips test, which would also match a full house.
    if (trips && pairs) return RankPattern::FullHouse;
    if (trips) return RankPattern::Trips;
    if (pairs >= 2) return RankPattern::TwoPair;
    if (pairs == 1)
        return pairRank == 1 || pairRank >= 11 ? RankPattern::HighPair : RankPattern::LowPair;
    return RankPattern::None;
}

HoldTally tallyHold(const Hand& hand, int holdMask) {
    HoldTally t;
    int nHeld = 0, nDrawn = 0;
    for (int i = 0; i < 5; ++i) {
        const CardRecord rec{rankOf(hand[i]), suitCodeOf(hand[i]), i + 1};
        const int suit = suitOf(hand[i]) + 1;
        ++t.dealtRankCounts[rec.rank];
        ++t.dealtSuitCounts[suit];
        if (holdMask & holdBitOf(i)) {
            t.held[nHeld++] = rec;
            ++t.heldRankCounts[rec.rank];
            ++t.heldSuitCounts[suit];
        } else {
            t.discarded[nDrawn++] = rec;
        }
    }
    t.heldCount = nHeld;
    t.drawCount = nDrawn;
    // Discards count as dealt, so the remaining counts do not depend on the hold: three dealt
    // hearts leave 10.
    for (int r = 1; r <= 13; ++r) t.remainingRankCounts[r] = 4 - t.dealtRankCounts[r];
    for (int s = 1; s <= 4; ++s) t.remainingSuitCounts[s] = 13 - t.dealtSuitCounts[s];

    // Records were taken in position order; a stable sort by rank keeps
    // equal ranks in that order.
    auto byRank = [](const CardRecord& a, const CardRecord& b) { return a.rank < b.rank; };
    // Only the filled prefix is sorted; the empty records have rank 0 and would otherwise move to
    // the front.
    std::stable_sort(t.held.begin(), t.held.begin() + nHeld, byRank);
    std::stable_sort(t.discarded.begin(), t.discarded.begin() + nDrawn, byRank);

    if (nHeld > 0) {
        t.lowestHeldRank = t.held[0].rank;
        t.highestHeldRank = t.held[nHeld - 1].rank;
    }
    // With nothing held both ends are 0 and so is the span; ace and king give 13 - 1 = 12.
    t.heldRankSpan = t.highestHeldRank - t.lowestHeldRank;
    const int suitsHeld = static_cast<int>(
        std::count_if(t.heldSuitCounts.begin() + 1, t.heldSuitCounts.end(), [](int n) { return n > 0; }));
    t.heldMixedSuits = suitsHeld > 1;
    t.heldRankPattern = rankPatternOf(t.heldRankCounts);
    t.dealtRankPattern = rankPatternOf(t.dealtRankCounts);
    return t;
}

HoldTally tallyDeal(const Hand& hand, int holdMask) {
    HoldTally t = tallyHold(hand, holdMask);
    t.heldRankPattern = t.dealtRankPattern;
    return t;
}

}  // namespace vp
