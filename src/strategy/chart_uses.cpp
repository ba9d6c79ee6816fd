/*
 * Each function runs the chart cascade once and copies out the fields its screen applies; only the
 * holding chart's answer carries releaseMask on.
 */
#include "strategy/chart_uses.h"

namespace vp {

StrategyChartHold chooseStrategyHold(const Hand& hand, const SortedHand& sorted) {
    const StrategyChartMatch m = matchStrategyChart(hand, sorted);
    return {m.category, m.holdMask, m.releaseMask};
}

// The count comes in by value, so it advances only if the caller stores the returned one.
StrategyModeHold chooseStrategyHoldEvSim(const Hand& hand, const SortedHand& sorted,
                                         std::int32_t runHandCount) {
    return {matchStrategyChart(hand, sorted).holdMask, runHandCount + 1};
}

StrategyTeacherHold chooseStrategyHoldMatch(const Hand& hand, const SortedHand& sorted) {
    return {matchStrategyChart(hand, sorted).holdMask};
}

StrategyAdvice chooseStrategyHoldTotal(const Hand& hand, const SortedHand& sorted) {
    const StrategyChartMatch m = matchStrategyChart(hand, sorted);
    return {m.category, m.holdMask};
}

}  // namespace vp
