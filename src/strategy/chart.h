// The 22-row strategy chart of 9/6 Jacks or Better: the rows are tested in
// order on the freshly dealt hand and the first that matches decides which
// cards are kept. One cascade serves every screen; the screens differ only in
// what they do with its answer (see strategy/chart_uses.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cards/card.h"
#include "cards/decode.h"
#include "cards/score.h"

namespace vp {

// The chart's rows in the order they are tested.
enum class StrategyCategory : std::uint8_t {
    RoyalFlush,            //  0
    StraightFlush,         //  1
    FourOfAKind,           //  2
    FullHouse,             //  3
    FourToRoyal,           //  4
    Flush,                 //  5
    Straight,              //  6
    ThreeOfAKind,          //  7
    FourToStraightFlush,   //  8
    TwoPair,               //  9
    HighPair,              // 10
    ThreeToRoyal,          // 11
    FourToFlush,           // 12
    LowPair,               // 13
    OpenFourStraight,      // 14
    SuitedHighCards,       // 15
    ThreeToStraightFlush,  // 16
    SpecialStraightDraw,   // 17
    UnsuitedHighCards,     // 18
    SuitedTenAndFace,      // 19
    OneHighCard,           // 20
    NoneOfTheAbove,        // 21
};
static_assert(static_cast<int>(StrategyCategory::NoneOfTheAbove) + 1 == kStrategyRowCount);

constexpr int rowOf(StrategyCategory c) { return static_cast<int>(c); }

// The row's caption on the screens that show the chart (UTF-8).
std::string_view strategyCaption(StrategyCategory c);

// Hands per chart row, as the screens' row counters keep them.
using StrategyCategoryCounts = std::array<std::int64_t, kStrategyRowCount>;

// Bit of display position 1..5 in a HoldMask (position 1 is 16, position 5 is 1).
constexpr int positionBit(int position) { return 1 << (5 - position); }

// The chart's answer for one dealt hand.
struct StrategyChartMatch {
    StrategyCategory category = StrategyCategory::NoneOfTheAbove;
    // The cards the chart keeps, as a HoldMask by display position.
    int holdMask = 0;
    // FourToRoyal only: the other card of the four-royal suit when the hand is
    // a made flush (A K Q J 9 all of one suit lets the 9 go). The holding chart
    // takes it into its hold and lets it go again, so a hold set on it before
    // the chart ran is released too. Never part of holdMask.
    int releaseMask = 0;
};

// Runs the chart on a dealt hand (display order) and its stable rank sort
// (sortHandRanks of the same hand). The hand must be five distinct cards.
//
// Three cards to a royal flush (row ThreeToRoyal) are found whatever order the
// cards were dealt in: with a pair of tens, the ten of the other two royal
// cards' suit is taken even when the other ten was dealt first.
StrategyChartMatch matchStrategyChart(const Hand& hand, const SortedHand& sorted);

// The same, sorting the hand itself.
StrategyChartMatch matchStrategyChart(const Hand& hand);

}  // namespace vp
