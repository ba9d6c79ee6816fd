/*
 * Formats one set of outcome counts as count, share, value and rate texts; the dealt-hand and
 * full-deck entry points differ only in the counts they pass in.
 */
#include "ev/live_odds.h"

#include "cards/numfmt.h"
#include "ev/pays.h"

namespace vp {

LiveOdds liveOddsOf(const OutcomeCounts& counts, const MoneyPayTable& pays) {
    LiveOdds odds;
    odds.counts = counts;
    // Held as a double so that the shares below are not cut to zero by integer division.
    const double total = counts.slot[OutcomeCounts::kTotal];
    for (std::size_t k = 0; k < counts.slot.size(); ++k) {
        odds.countTexts[k] = std::to_string(counts.slot[k]);
        odds.shareTexts[k] = formatNumber(counts.slot[k] / total, kLiveSharePattern);
    }
    odds.shareTexts[OutcomeCounts::kTotal] = "100%";
    odds.expectedValue = expectedValue(counts, payTableInMoney(pays));
    odds.expectedValueText = formatNumber(odds.expectedValue, kLiveValuePattern);
    odds.completionRate = completionRate(counts);
    odds.completionRateText = formatNumber(odds.completionRate, kLiveRatePattern);
    return odds;
}

LiveOdds countHoldOutcomesLive(const Hand& dealt, int holdMask, const MoneyPayTable& pays) {
    // All 32 holds are counted and one is picked; the mask keeps the index within 0..31.
    return liveOddsOf(countHoldOutcomes(dealt)[static_cast<std::size_t>(holdMask & 31)], pays);
}

LiveOdds fullDeckOdds(const MoneyPayTable& pays) { return liveOddsOf(kFullDeckCounts, pays); }

}  // namespace vp
