#include "cards/autohold.h"

#include "cards/score.h"
#include "cards/tally.h"

namespace vp {

namespace {

// Every position whose rank is shared with another position.
int matchingRanksMask(const Hand& hand) {
    int mask = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (rankOf(hand[i]) == rankOf(hand[j])) mask |= holdBitOf(i) | holdBitOf(j);
    return mask;
}

}  // namespace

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
        case HandCategory::JacksOrBetter: hold.holdMask = matchingRanksMask(dealt); break;
        case HandCategory::Nothing: break;
    }
    return hold;
}

int sameSuitMarkerMask(const Hand& hand) {
    int mask = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (suitOf(hand[i]) == suitOf(hand[j])) mask |= holdBitOf(i) | holdBitOf(j);
    return mask;
}

}  // namespace vp
