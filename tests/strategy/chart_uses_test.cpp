// What each screen's use of the chart writes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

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

Uses runAll(const char* text) {
    const Hand hand = test::hand(text);
    const SortedHand sorted = sortHandRanks(hand);
    return {chooseStrategyHold(hand, sorted), chooseStrategyHoldEvSim(hand, sorted, 0),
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

// The simulation's strategy mode and the teacher hold the chart's cards of
// each deal, a made flush's four to a royal included.
TEST(StrategyChartUses, StrategyModeAndTeacherHoldTheRowsCards) {
    const struct {
        const char *hand, *held;
    } cases[] = {{"As Ks Qs Js 9s", "1234"}, {"2c 4d 7h 8s 9c", ""}, {"Kc 5d 9h Ks 5s", "1245"}, {"2c 4d 7h 8s Tc", ""}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.hand);
        const Uses u = runAll(k.hand);
        EXPECT_EQ(test::maskPositions(u.evSim.holdMask), k.held);
        EXPECT_EQ(test::maskPositions(u.teacher.holdMask), k.held);
    }
}

// Each row's caption on the screens that show the chart.
TEST(StrategyChartUses, RowCaptions) {
    const std::array<std::pair<C, std::string_view>, kStrategyRowCount> captions = {{
        {C::RoyalFlush, "ロイヤルフラッシュ"},
        {C::StraightFlush, "ストレートフラッシュ"},
        {C::FourOfAKind, "フォーカード"},
        {C::FullHouse, "フルハウス"},
        {C::FourToRoyal, "後1枚でRF"},
        {C::Flush, "フラッシュ"},
        {C::Straight, "ストレート"},
        {C::ThreeOfAKind, "スリーカード"},
        {C::FourToStraightFlush, "後1枚でSF"},
        {C::TwoPair, "ツーペア"},
        {C::HighPair, "ハイペア"},
        {C::ThreeToRoyal, "後2枚でRF"},
        {C::FourToFlush, "後1枚でフラッシュ"},
        {C::LowPair, "ローペア"},
        {C::OpenFourStraight, "後1枚でST(両面）"},
        {C::SuitedHighCards, "同じ柄のハイカード"},
        {C::ThreeToStraightFlush, "後2枚でSF"},
        {C::SpecialStraightDraw, "特殊なST"},
        {C::UnsuitedHighCards, "違う柄のハイカード"},
        {C::SuitedTenAndFace, "同じ柄の10とJQK"},
        {C::OneHighCard, "1枚のハイカード"},
        {C::NoneOfTheAbove, "上記以外"},
    }};
    for (int row = 0; row < kStrategyRowCount; ++row) {
        const auto& [category, caption] = captions[static_cast<std::size_t>(row)];
        EXPECT_EQ(rowOf(category), row) << caption;
        EXPECT_EQ(strategyCaption(category), caption) << "row " << row;
    }
}

}  // namespace
}  // namespace vp
