#include <gtest/gtest.h>

#include "cards/autohold.h"
#include "hand_text.h"

namespace vp {
namespace {

using test::hand;

TEST(AutoHold, MadeHandsAndTheirRows) {
    struct Case {
        const char* hand;
        int mask;
        int row;
    };
    const Case cases[] = {
        {"7c 7d 2h 9s Kc", 0, 21},           // a pair of sevens is not held
        {"Jc Jd 2h 9s Kc", 16 | 8, 10},      // the two jacks
        {"2c 9d Ah 9s Ac", 8 | 4 | 2 | 1, 9},  // two pair, nines and aces
        {"5c 5d 9h 9s Kc", 16 | 8 | 4 | 2, 9},
        {"Qc Qd Qh Qs 3c", 30, 2},
        {"3c Qd Qh Qs Qc", 15, 2},
        {"8c 8d 8h 4s 4c", 31, 3},
        {"8c 4d 8h 2s 8d", 16 | 4 | 1, 7},
        {"Ac 2d 3h 4s 5c", 31, 6},
        {"Ac 2c 3c 4c 5c", 31, 1},
        {"Tc Jc Qc Kc Ac", 31, 0},
        {"Tc Jd Qc Kc Ac", 31, 6},
        {"2h 9h Kh 4h 7h", 31, 5},
        {"2h 9h Kh 4h 7s", 0, 21},           // four to a flush is not held
        {"9h Th Jh Qh 2s", 0, 21},           // nor four to a straight flush
        {"Jc Qd Kh As 2c", 0, 21},           // no wrap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand);
        const AutoHold h = autoHoldMadeHand(hand(c.hand));
        EXPECT_EQ(h.holdMask, c.mask);
        EXPECT_EQ(h.strategyRow, c.row);
    }
}

TEST(AutoHold, SameSuitMarkers) {
    EXPECT_EQ(sameSuitMarkerMask(hand("2h 9h Kh 4h 7s")), 30);
    EXPECT_EQ(sameSuitMarkerMask(hand("2c 9d Kc 4d 7h")), 16 | 8 | 4 | 2);
    EXPECT_EQ(sameSuitMarkerMask(hand("2c 9d Kh 4s 7h")), 4 | 1);
    EXPECT_EQ(sameSuitMarkerMask(hand("2c 9d Kh 4s As")), 2 | 1);
    EXPECT_EQ(sameSuitMarkerMask(hand("2c 9d Kh 4s 7d")), 8 | 1);
    EXPECT_EQ(sameSuitMarkerMask(hand("2c 9d Kh 4s Ah")), 4 | 1);
}

}  // namespace
}  // namespace vp
