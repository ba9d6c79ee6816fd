// The four ways the screens use the strategy chart. Each is a thin layer over
// matchStrategyChart and returns plain data that the calling screen applies to
// its own flags, markers, counters and row colours; none keeps anything
// between calls.
//
// Markers by use (HOLD marker HoldB.GIF under a card, advice marker dosei.GIF
// above it):
//   holding chart   both markers on every card it holds; a released card
//                   loses both;
//   strategy mode   none;
//   teacher         none;
//   advice          the advice marker only, on the recommended cards.
#pragma once

#include <cstdint>

#include "cards/card.h"
#include "cards/decode.h"
#include "strategy/chart.h"

namespace vp {

// Background colours of the chart's row captions.
struct RowColour {
    std::uint8_t red, green, blue;
    friend constexpr bool operator==(const RowColour&, const RowColour&) = default;
};
inline constexpr RowColour kChartRowWhite{255, 255, 255};  // every row, at each deal
inline constexpr RowColour kChartRowGreen{0, 255, 0};      // the holding chart's row
inline constexpr RowColour kAdviceRowYellow{255, 255, 0};  // the advice's row
inline constexpr RowColour kFinalRowRed{255, 0, 0};       // the final hand's row (its result)

// The holding chart ("推薦をホールドする") of the strategy simulation, the
// limit simulation and the total training, run after the deal has cleared
// flags, markers and row colours (and, on the total training, after the
// made-hand hold and the advice have run). Its holds are added to the holds
// already on the table:
//   1. every card of holdMask: hold flag 1, HOLD marker and advice marker shown;
//   2. then every card of releaseMask: hold flag 0, both markers emptied;
//   3. the row's counter (StrategyCategoryCounts) + 1, its caption painted green.
struct StrategyChartHold {
    StrategyCategory category = StrategyCategory::NoneOfTheAbove;
    int holdMask = 0;
    int releaseMask = 0;
    static constexpr RowColour kRowColour = kChartRowGreen;

    // The hold flags (HoldMask) after the chart, from those before it. The
    // shown HOLD markers and advice markers follow the same rule.
    constexpr int applyTo(int before) const { return (before | holdMask) & ~releaseMask; }
};
StrategyChartHold chooseStrategyHold(const Hand& hand, const SortedHand& sorted);

// Strategy mode of the expected-value simulation: the hold of one stored hand
// and the run's hand count after it (one more than before). Nothing is shown
// or counted by row. The draw keeps exactly holdMask and then clears it.
struct StrategyModeHold {
    int holdMask = 0;
    std::int32_t runHandCount = 0;
};
StrategyModeHold chooseStrategyHoldEvSim(const Hand& hand, const SortedHand& sorted,
                                         std::int32_t runHandCount);

// The strategy teacher ("戦略先生") of the match and speed trainings: its
// holds (StrategyHolds) for the hand just dealt. The answer is the teacher's
// whole hold for this deal, not something to add to earlier flags: the screen
// replaces StrategyHolds with it at every deal, so a hand dealt and never
// drawn leaves nothing behind for the next one. The player's holds and
// markers are not the teacher's business.
struct StrategyTeacherHold {
    int holdMask = 0;
};
StrategyTeacherHold chooseStrategyHoldMatch(const Hand& hand, const SortedHand& sorted);

// The strategy advice of the total training ("推薦を行う", and the peek button
// "カンニング"): the advice marker is added on every card of markerMask, the
// row's advice counter + 1 and its caption painted yellow. No hold flag and no
// HOLD marker is touched.
struct StrategyAdvice {
    StrategyCategory category = StrategyCategory::NoneOfTheAbove;
    int markerMask = 0;
    static constexpr RowColour kRowColour = kAdviceRowYellow;
};
StrategyAdvice chooseStrategyHoldTotal(const Hand& hand, const SortedHand& sorted);

}  // namespace vp
