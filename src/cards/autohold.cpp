#include "cards/autohold.h"

#include "cards/score.h"
#include "cards/tally.h"

namespace vp {

namespace {

// Every position whose card matches another one by `key` (rank or suit).
template <typename Key>
int sharedMask(const Hand& hand, Key key) {
    int mask = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (key(hand[i]) == key(hand[j])) mask |= holdBitOf(i) | holdBitOf(j);
    return mask;
}

}  // namespace

int sharedRankMask(const Hand& hand) { return sharedMask(hand, rankOf); }

int sameSuitMarkerMask(const Hand& hand) { return sharedMask(hand, suitOf); }

AutoHold autoHoldMadeHand(const Hand& dealt) {
    // The made-hand tests are those of the final-hand scoring, in the same order.
    const HandCategory category = classify(dealt);
    AutoHold hold;
    hold.strategyRow = countRowOf(category);
    switch (category) {
        case HandCategory::RoyalFlush:
        case HandCategory::StraightFlush:
        case HandCategory::Flush:
        case HandCategory::Straight: hold.holdMask = 31; break;
        case HandCategory::FourOfAKind:
        case HandCategory::FullHouse:
        case HandCategory::ThreeOfAKind:
        case HandCategory::TwoPair:
        case HandCategory::JacksOrBetter: hold.holdMask = sharedRankMask(dealt); break;
        case HandCategory::Nothing: break;
    }
    return hold;
}

}  // namespace vp
