// What the chart's play returns over the whole deck, valued by the exact
// hold engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "cards/deck.h"
#include "cards/decode.h"
#include "ev/engine.h"
#include "strategy/chart.h"

namespace vp {
namespace {

TEST(StrategyChartReturn, SlightlyBelowBestPlayOverTheWholeDeck) {
    // Per coin at five coins: royal 800, then 50, 25, 9, 6, 4, 3, 2, 1.
    PayTable pays{};
    pays[0] = 800;
    pays[1] = 50;
    pays[2] = 25;
    pays[3] = 9;
    pays[5] = 6;
    pays[6] = 4;
    pays[7] = 3;
    pays[9] = 2;
    pays[10] = 1;

    double chartSum = 0;
    std::int64_t hands = 0;
    forEachDeal([&](const Hand& h) {
        const int chartHold = matchStrategyChart(h, sortHandRanks(h)).holdMask;
        chartSum += expectedValue(countHoldOutcomes(h)[static_cast<std::size_t>(chartHold)], pays);
        ++hands;
    });
    ASSERT_EQ(hands, 2598960);
    const double chartReturn = chartSum / static_cast<double>(hands);

    // Best play returns 0.9954390 (the whole-game sweep checks that figure);
    // the chart gives up about six ten-thousandths of it.
    EXPECT_NEAR(chartReturn, 0.9948332, 5e-8);
    EXPECT_LT(chartReturn, 0.9954390);

    std::ostringstream figures;
    figures.precision(10);
    figures << "chart " << chartReturn;
    RecordProperty("returns", figures.str());
}

}  // namespace
}  // namespace vp
