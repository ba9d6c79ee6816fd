// The hold a play screen puts on a made hand when it is dealt, and the
// same-suit advice markers.
#pragma once

#include "cards/card.h"

namespace vp {

struct AutoHold {
    // HoldMask of the cards held: all five for a royal flush, straight
    // flush, flush or straight; every card whose rank occurs twice or more
    // for four of a kind, full house, three of a kind, two pair and a pair
    // of jacks or better; nothing for a pair of 2 to 10 or no pair.
    int holdMask = 0;
    // Strategy-chart row the total training counts the hand in:
    // 0 royal flush, 1 straight flush, 2 four of a kind, 3 full house,
    // 5 flush, 6 straight, 7 three of a kind, 9 two pair, 10 high pair,
    // 21 anything else.
    int strategyRow = 21;
};
// The screen sets these holds (and HOLD markers) on top of its cleared
// holds; it never clears a hold here.
AutoHold autoHoldMadeHand(const Hand& dealt);

// HoldMask-style set of the positions whose card shares its rank with
// another card of the hand (the cards of pairs, trips and quads).
int sharedRankMask(const Hand& hand);

// HoldMask-style set of the positions whose card shares its suit with
// another card of the hand (the advice markers; nothing is held).
int sameSuitMarkerMask(const Hand& hand);

}  // namespace vp
