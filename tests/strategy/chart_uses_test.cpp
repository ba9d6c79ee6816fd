// What each screen's use of the chart writes.
#include <gtest/gtest.h>

#include <cstdint>

#include "cards/decode.h"
#include "hand_text.h"
#include "strategy/chart_uses.h"

namespace vp {
namespace {

using C = StrategyCategory;

struct Uses {
    StrategyChartHold chart;
    StrategyModeHold evSim;
    StrategyTeacherHold teacher;
    StrategyAdvice advice;
};

Uses runAll(const char* text, std::int32_t runHandCount = 0) {
    const Hand hand = test::parseHand(text);
    const SortedHand sorted = sortHandRanks(hand);
    return {chooseStrategyHold(hand, sorted), chooseStrategyHoldEvSim(hand, sorted, runHandCount),
            chooseStrategyHoldMatch(hand, sorted), chooseStrategyHoldTotal(hand, sorted)};
}

// A made flush with four to a royal: the holding chart lets the nine go even
// when the made-hand hold had taken all five; the other uses never keep or
// mark it.
TEST(StrategyChartUses, MadeFlushWithFourToARoyal) {
    const Uses u = runAll("As Ks Qs Js 9s");
    const int fourRoyals = test::positionsMask("1234");
    const int madeHandHold = test::positionsMask("12345");

    EXPECT_EQ(u.chart.category, C::FourToRoyal);
    EXPECT_EQ(u.chart.applyTo(0), fourRoyals);
    EXPECT_EQ(u.chart.applyTo(madeHandHold), fourRoyals);

    EXPECT_EQ(u.evSim.holdMask, fourRoyals);
    EXPECT_EQ(u.teacher.holdMask, fourRoyals);
    EXPECT_EQ(u.advice.category, C::FourToRoyal);
    EXPECT_EQ(u.advice.markerMask, fourRoyals);
}

// The holding chart adds its cards to the holds already on the table and
// takes none away outside the row-4 release.
TEST(StrategyChartUses, HoldingChartAddsToEarlierHolds) {
    struct Case {
        const char* hand;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"Th Jh 2s 5d 7c", "", "12"},        // suited ten and face
        {"Th Jh 2s 5d 7c", "35", "1235"},    // player's or made-hand holds stay
        {"2c 4d 7h 8s 9c", "4", "4"},        // none of the above holds nothing more
        {"Jc Jd 2h 7s 9c", "12", "12"},      // made-hand pair held again
        {"5s 6s 7s 8s 8d", "45", "12345"},   // made pair plus four to a straight flush
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        const Uses u = runAll(c.hand);
        EXPECT_EQ(test::maskPositions(u.chart.applyTo(test::positionsMask(c.before))), c.after);
    }
}

// The simulation's strategy mode counts one hand per call, and neither it nor
// the teacher carries a hold from one deal into the next.
TEST(StrategyChartUses, StrategyModeAndTeacherStartEachDealAfresh) {
    const char* deals[] = {"As Ks Qs Js 9s", "2c 4d 7h 8s 9c", "Kc 5d 9h Ks 5s", "2c 4d 7h 8s Tc"};
    const char* evHolds[] = {"1234", "", "1245", ""};
    std::int32_t runHandCount = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(deals[i]);
        const Uses u = runAll(deals[i], runHandCount);
        EXPECT_EQ(u.evSim.runHandCount, runHandCount + 1);
        runHandCount = u.evSim.runHandCount;
        EXPECT_EQ(test::maskPositions(u.evSim.holdMask), evHolds[i]);
        EXPECT_EQ(test::maskPositions(u.teacher.holdMask), evHolds[i]);
    }
    EXPECT_EQ(runHandCount, 4);
}

}  // namespace
}  // namespace vp
