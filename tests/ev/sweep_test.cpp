// The whole game: the best hold of every deal, averaged over all deals, gives
// the published return of 9/6 Jacks or Better with perfect play.
#include <gtest/gtest.h>

#include "ev/sweep.h"

namespace vp {
namespace {

PayTable perCoinPays(double royal) { return {royal, 50, 25, 9, 0, 6, 4, 3, 0, 2, 1}; }

TEST(WholeGame, ReturnWithMaximumBetRoyalOnAnyThreadCount) {
    const PayTable pays = perCoinPays(800);
    const double threeThreads = averageBestExpectedValue(pays, 3);
    EXPECT_NEAR(threeThreads, 0.9954390, 5e-8);
    EXPECT_EQ(averageBestExpectedValue(pays, 8), threeThreads);  // bit for bit
}

TEST(WholeGame, ReturnWithOrdinaryRoyal) {
    EXPECT_NEAR(averageBestExpectedValue(perCoinPays(250)), 0.983735, 5e-7);
}

}  // namespace
}  // namespace vp
