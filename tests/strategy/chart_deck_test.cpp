// The chart over every five-card hand of the deck.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "cards/deck.h"
#include "cards/decode.h"
#include "strategy/chart.h"

namespace vp {
namespace {

// Cards of the hand a hold keeps, as a set of card numbers (bit c).
std::uint64_t heldCards(const Hand& hand, int holdMask) {
    std::uint64_t cards = 0;
    for (int p = 1; p <= 5; ++p)
        if (holdMask & positionBit(p)) cards |= std::uint64_t{1} << hand[p - 1];
    return cards;
}

TEST(StrategyChartDeck, EveryHandEndsOnOneRowWithAFixedHoldSize) {
    StrategyCategoryCounts counts{};
    std::array<int, kStrategyRowCount> holdSize;
    holdSize.fill(-1);
    std::int64_t unevenHold = 0, releases = 0, badRelease = 0;
    forEachDeal([&](const Hand& hand) {
        const StrategyChartMatch m = matchStrategyChart(hand, sortHandRanks(hand));
        const int row = rowOf(m.category);
        ++counts[row];
        const int held = std::popcount(static_cast<unsigned>(m.holdMask));
        if (holdSize[row] < 0) holdSize[row] = held;
        if (holdSize[row] != held) ++unevenHold;
        if (m.releaseMask != 0) {
            ++releases;
            // Only the fifth card of a made flush that holds four to a royal.
            const bool ok = m.category == StrategyCategory::FourToRoyal &&
                            std::popcount(static_cast<unsigned>(m.releaseMask)) == 1 &&
                            (m.holdMask & m.releaseMask) == 0 &&
                            classify(hand) == HandCategory::Flush;
            if (!ok) ++badRelease;
        }
    });
    const std::array<std::int64_t, 9> madeAndFourCardRows = {4, 36, 624, 3744, 936, 4952, 10128, 54912, 5088};
    for (int row = 0; row < 9; ++row) EXPECT_EQ(counts[row], madeAndFourCardRows[row]) << "row " << row;
    // No two pair hand has four cards of one suit, so every two pair reaches its row.
    EXPECT_EQ(counts[rowOf(StrategyCategory::TwoPair)], 123552);
    // Of the 5,108 flushes, 156 hold four to a royal and let their fifth card go.
    EXPECT_EQ(releases, 156);
    EXPECT_EQ(badRelease, 0);

    EXPECT_EQ(unevenHold, 0);
    const std::array<int, kStrategyRowCount> expectedHoldSize = {5, 5, 4, 5, 4, 5, 5, 3, 4, 4, 2,
                                                                 3, 4, 2, 4, 2, 3, 4, 2, 2, 1, 0};
    for (int row = 0; row < kStrategyRowCount; ++row) {
        EXPECT_GT(counts[row], 0) << "row " << row;
        EXPECT_EQ(holdSize[row], expectedHoldSize[row]) << "row " << row;
    }
    for (int row = 0; row < kStrategyRowCount; ++row)
        RecordProperty("row" + std::to_string(row), std::to_string(counts[row]));
}

// The chart keeps the same cards whatever order they were dealt in. Reversing
// the order swaps every pair of equal ranks (a pair of tens beside a jack and
// queen of one suit included); the rotation moves every card.
TEST(StrategyChartDeck, DealtOrderDoesNotChangeRowOrHeldCards) {
    const std::array<std::array<int, 5>, 2> orders = {{{4, 3, 2, 1, 0}, {2, 4, 0, 3, 1}}};
    StrategyCategoryCounts ascending{};
    std::vector<StrategyCategoryCounts> permuted(orders.size(), StrategyCategoryCounts{});
    std::int64_t differentRow = 0, differentCards = 0;
    forEachDeal([&](const Hand& hand) {
        const StrategyChartMatch base = matchStrategyChart(hand, sortHandRanks(hand));
        ++ascending[rowOf(base.category)];
        for (std::size_t o = 0; o < orders.size(); ++o) {
            Hand dealt{};
            for (int i = 0; i < 5; ++i) dealt[i] = hand[orders[o][i]];
            const StrategyChartMatch m = matchStrategyChart(dealt, sortHandRanks(dealt));
            ++permuted[o][rowOf(m.category)];
            if (m.category != base.category) ++differentRow;
            if (heldCards(dealt, m.holdMask) != heldCards(hand, base.holdMask) ||
                heldCards(dealt, m.releaseMask) != heldCards(hand, base.releaseMask))
                ++differentCards;
        }
    });
    EXPECT_EQ(differentRow, 0);
    EXPECT_EQ(differentCards, 0);
    for (const auto& counts : permuted) EXPECT_EQ(counts, ascending);
}

}  // namespace
}  // namespace vp
