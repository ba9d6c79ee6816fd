// What the chart's play returns over the whole deck, valued by the exact
// hold engine, against the best hold of every hand.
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

    double chartSum = 0, bestSum = 0;
    std::int64_t hands = 0, chartAboveBest = 0;
    forEachDeal([&](const Hand& h) {
        const auto holds = countHoldOutcomes(h);
        double best = 0;
        for (const auto& counts : holds) {
            const double ev = expectedValue(counts, pays);
            if (ev > best) best = ev;
        }
        const int chartHold = matchStrategyChart(h, sortHandRanks(h)).holdMask;
        const double chart = expectedValue(holds[chartHold], pays);
        if (chart > best) ++chartAboveBest;
        chartSum += chart;
        bestSum += best;
        ++hands;
    });
    ASSERT_EQ(hands, 2598960);
    const double bestReturn = bestSum / static_cast<double>(hands);
    const double chartReturn = chartSum / static_cast<double>(hands);

    EXPECT_EQ(chartAboveBest, 0);
    EXPECT_NEAR(bestReturn, 0.9954390, 5e-8);
    // Measured: 0.9948332 (best play 0.9954390).
    EXPECT_LT(chartReturn, bestReturn);
    EXPECT_GT(chartReturn, bestReturn - 0.001);

    std::ostringstream figures;
    figures.precision(10);
    figures << "chart " << chartReturn << ", best " << bestReturn;
    RecordProperty("returns", figures.str());
}

}  // namespace
}  // namespace vp
