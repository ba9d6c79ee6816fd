// A long seeded run of the machine against the exact figures of the chart's
// play over every deal: a broken deal, draw or scorer moves the shares of the
// final categories or the return far outside their bands.
#include <gtest/gtest.h>

#include <cmath>

#include "cards/deck.h"
#include "cards/decode.h"
#include "ev/engine.h"
#include "sim/machine.h"

namespace vp::sim {
namespace {

TEST(LongRun, MillionChartHandsMatchTheExactShares) {
    // Exact: the share of each final category when every deal is held by the
    // chart and every draw is equally likely.
    std::array<double, 10> exact{};
    forEachDeal([&](const Hand& h) {
        const auto holds = countHoldOutcomes(h);
        const OutcomeCounts& c = holds[static_cast<std::size_t>(matchStrategyChart(h, sortHandRanks(h)).holdMask)];
        const double total = c.slot[OutcomeCounts::kTotal];
        for (std::size_t k = 0; k < 10; ++k) exact[k] += c.slot[k] / total;
    });
    double exactReturn = 0, secondMoment = 0;
    for (std::size_t k = 0; k < 10; ++k) {
        exact[k] /= kDealCount;
        exactReturn += exact[k] * kPayPerCoin[k];
        secondMoment += exact[k] * kPayPerCoin[k] * kPayPerCoin[k];
    }

    constexpr std::int64_t kHands = 1000000;
    SimMachine m(SimKind::Strategy);
    SeededRandom random(20261217);
    std::array<std::int64_t, 10> seen{};
    for (std::int64_t i = 0; i < kHands; ++i)
        ++seen[static_cast<std::size_t>(m.playHand(random).score.category)];
    EXPECT_EQ(m.counters().money.staked, Money::units(kHands));

    for (std::size_t k = 0; k < 10; ++k) {
        const double expected = exact[k] * kHands;
        const double sigma = std::sqrt(expected * (1 - exact[k]));
        EXPECT_NEAR(static_cast<double>(seen[k]), expected, 6 * sigma + 3) << "category " << k;
    }
    const double perCoin = m.counters().money.won.toDouble() / kHands;
    const double sigma = std::sqrt((secondMoment - exactReturn * exactReturn) / kHands);
    EXPECT_NEAR(perCoin, exactReturn, 6 * sigma);
    // The chart's play at one coin returns a little under 98%.
    EXPECT_GT(exactReturn, 0.97);
    EXPECT_LT(exactReturn, 0.99);
    RecordProperty("return", std::to_string(perCoin) + " vs exact " + std::to_string(exactReturn));
}

}  // namespace
}  // namespace vp::sim
