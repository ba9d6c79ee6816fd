// Live odds of the hold on the table (total training): how the draws of that
// hold end by category, each as a share of all draws, the expected value in
// money for the bet and the completion rate, as the odds table shows them.
//
//   LiveOdds odds = countHoldOutcomesLive(dealt, holdMask, payTableFor(stake, tax));
//   odds.countTexts[k]  count column, k = 0 royal flush .. 8 jacks or better,
//                       9 NOT, 10 the draw total ("47")
//   odds.shareTexts[k]  "##0.####0%" of count / total; [10] is "100%"
//   odds.expectedValueText   "$#####0.###0" ("$7.9787")
//   odds.completionRateText  "##0.###0%"    ("51.0638%")
//
// Before the first deal the screen shows fullDeckOdds(pays): the categories
// of all 2,598,960 five-card hands of the deck.
#pragma once

#include <array>
#include <string>

#include "cards/card.h"
#include "cards/stake.h"
#include "ev/engine.h"
#include "ev/pays.h"

namespace vp {

inline constexpr const char* kLiveSharePattern = "##0.####0%";
inline constexpr const char* kLiveValuePattern = "$#####0.###0";
inline constexpr const char* kLiveRatePattern = "##0.###0%";

// The five-card hands of the whole deck by category (slot 9 those that pay
// nothing, slot 10 all C(52, 5)).
inline constexpr OutcomeCounts kFullDeckCounts{
    {4, 36, 624, 3744, 5108, 10200, 54912, 123552, 337920, 2062860, 2598960}};

struct LiveOdds {
    OutcomeCounts counts;
    std::array<std::string, 11> countTexts;
    std::array<std::string, 11> shareTexts;
    double expectedValue = 0.0;  // money for the bet
    std::string expectedValueText;
    double completionRate = 0.0;  // 0..1
    std::string completionRateText;
};

// The odds table for given counts and pays.
LiveOdds liveOddsOf(const OutcomeCounts& counts, const MoneyPayTable& pays);
// The hold with HoldMask holdMask of the dealt hand (card 1 = 16 ... card 5 = 1).
LiveOdds countHoldOutcomesLive(const Hand& dealt, int holdMask, const MoneyPayTable& pays);
// The table shown before the first deal.
LiveOdds fullDeckOdds(const MoneyPayTable& pays);

}  // namespace vp
