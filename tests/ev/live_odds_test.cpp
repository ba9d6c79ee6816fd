/*
 * Runs known hands through the live odds calculation and compares the results as raw numbers and
 * as display text. A hand and a hold mask give the draw counts; the counts give the shares, and
 * together with a money pay table they give the expected value. The text arrays have eleven
 * entries: nine paying outcomes from the royal flush down to jacks or better, then the draws that
 * pay nothing, then the total.
 */
#include "cards/deck.h"
#include "ev/live_odds.h"

#include <gtest/gtest.h>

#include "hand_text.h"

namespace vp {
namespace {

using test::hand;
using test::holdMask;

const MoneyPayTable kOneUnit = payTableFor(Stake{Money::units(1), 1}, false);
const MoneyPayTable kQuarter = payTableFor(Stake{Money::fromMills(250), 1}, false);

// One card is drawn from the 47 left. The ace of spades makes the royal and the nine of spades the
// straight flush, seven other spades make a flush, three aces and three nines a straight, and nine
// cards pair a jack, queen or king.
TEST(LiveOdds, FourToTheRoyalFlush) {
    const Hand h = hand("Ts Js Qs Ks 2h");
    const LiveOdds odds = countHoldOutcomesLive(h, holdMask(h, "Ts Js Qs Ks"), kOneUnit);
    const std::array<std::string, 11> counts = {"1", "1", "0", "0", "7", "6", "0", "0", "9", "23", "47"};
    EXPECT_EQ(odds.countTexts, counts);
    const std::array<std::string, 11> shares = {"2.12766%", "2.12766%", "0.00000%", "0.00000%",
                                                "14.89362%", "12.76596%", "0.00000%", "0.00000%",
                                                "19.14894%", "48.93617%", "100%"};
    EXPECT_EQ(odds.shareTexts, shares);
    // 250 + 50 + 7 x 6 + 6 x 4 + 9 x 1 = 375, spread over 47 draws.
    EXPECT_DOUBLE_EQ(odds.expectedValue, 375.0 / 47.0);
    EXPECT_EQ(odds.expectedValueText, "$7.9787");
    EXPECT_EQ(odds.completionRateText, "51.0638%");
    // The quarter stake pays exactly a quarter of every pay.
    EXPECT_EQ(countHoldOutcomesLive(h, holdMask(h, "Ts Js Qs Ks"), kQuarter).expectedValueText, "$1.9947");
}

TEST(LiveOdds, MadeHandsHeldWhole) {
    // Mask 31 sets all five hold bits, so the dealt hand is the only outcome and the total is 1.
    const LiveOdds flush = countHoldOutcomesLive(hand("2h 5h 9h Jh Kh"), 31, kOneUnit);
    EXPECT_EQ(flush.countTexts[4], "1");
    EXPECT_EQ(flush.countTexts[9], "0");
    EXPECT_EQ(flush.countTexts[10], "1");
    EXPECT_EQ(flush.shareTexts[4], "100.00000%");
    EXPECT_EQ(flush.shareTexts[0], "0.00000%");
    EXPECT_EQ(flush.expectedValueText, "$6.0000");
    EXPECT_EQ(flush.completionRateText, "100.0000%");

    const LiveOdds nothing = countHoldOutcomesLive(hand("2h 5c 9h Jd Kh"), 31, kOneUnit);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(nothing.countTexts[static_cast<std::size_t>(k)], "0");
    EXPECT_EQ(nothing.countTexts[9], "1");
    EXPECT_EQ(nothing.shareTexts[9], "100.00000%");
    EXPECT_EQ(nothing.expectedValueText, "$0.0000");
    EXPECT_EQ(nothing.completionRateText, "0.0000%");
}

TEST(LiveOdds, HoldingNothingCountsEveryFiveCardDraw) {
    const LiveOdds odds = countHoldOutcomesLive(hand("2h 5c 9h Jd Kh"), 0, kOneUnit);
    // Five cards out of the 47 not dealt: C(47, 5) = 1533939.
    EXPECT_EQ(odds.counts.slot[OutcomeCounts::kTotal], 1533939u);
    std::uint64_t paying = 0;
    for (int k = 0; k < 9; ++k) paying += odds.counts.slot[static_cast<std::size_t>(k)];
    EXPECT_EQ(odds.counts.slot[OutcomeCounts::kNot], 1533939u - paying);
    EXPECT_EQ(odds.countTexts[10], "1533939");
}

// The table before the first deal: the deck's five-card hands.
TEST(LiveOdds, FullDeckTable) {
    const LiveOdds odds = fullDeckOdds(kOneUnit);
    const std::array<std::string, 11> counts = {"4",      "36",     "624",    "3744",    "5108",   "10200",
                                                "54912",  "123552", "337920", "2062860", "2598960"};
    EXPECT_EQ(odds.countTexts, counts);
    const std::array<std::string, 11> shares = {"0.00015%", "0.00139%", "0.02401%", "0.14406%",
                                                "0.19654%", "0.39246%", "2.11285%", "4.75390%",
                                                "13.00212%", "79.37252%", "100%"};
    EXPECT_EQ(odds.shareTexts, shares);
    EXPECT_EQ(odds.expectedValueText, "$0.3360");  // 873304 / 2598960
    EXPECT_EQ(odds.completionRateText, "20.6275%");
    // Five coins of 5 units stake 25 units. The royal then pays 800 per coin instead of 250, so
    // the value rises to more than 25 times the one-unit figure.
    EXPECT_EQ(fullDeckOdds(payTableFor(Stake{Money::units(5), 5}, false)).expectedValueText, "$8.4217");
}

}  // namespace
}  // namespace vp
