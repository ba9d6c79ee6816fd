/*
 * Carries a finished hand from cards to bookkeeping. settleHand scores it, replaces the payout
 * with the per-hand credit, and only then passes it to the player and the tally, so both record
 * the same amount. Tally totals are summed from the rows on request, and the result line depends
 * only on category and label style.
 */
#include "cards/settle.h"

namespace vp {

std::int64_t RowTally::hands() const {
    std::int64_t n = 0;
    for (std::int64_t c : count) n += c;
    return n;
}

Money RowTally::totalWon() const {
    Money sum;
    for (Money m : won) sum += m;
    return sum;
}

Money creditPerHand(HandCategory category, const Stake& dealStake) {
    const Money payout = payoutFor(category, dealStake);
    if (dealStake.hands <= 1) return payout;
    // The deal's stake is coin value x coins x hands, so the share is exact.
    return payout.dividedExactly(dealStake.hands).value();
}

FinalScore settleHand(const Hand& finalHand, const Stake& dealStake, PlayerStats& player, RowTally* tally) {
    FinalScore score = scoreFinalHand(finalHand, dealStake);
    score.payout = creditPerHand(score.category, dealStake);
    player.settle(score.payout);
    if (tally) tally->add(score);
    return score;
}

Rgb rgbOf(ResultColour colour) {
    switch (colour) {
        case ResultColour::Yellow: return {255, 255, 0};
        case ResultColour::White: return {255, 255, 255};
        case ResultColour::Red: return {255, 0, 0};
        case ResultColour::Black: return {0, 0, 0};
    }
    return {};
}

ResultLine resultLineOf(HandCategory category, ResultStyle style) {
    const bool nothing = category == HandCategory::Nothing;
    ResultColour colour = ResultColour::Yellow;
    if (style == ResultStyle::NothingWhite && nothing) colour = ResultColour::White;
    if (style == ResultStyle::TeacherRedOrBlack) colour = nothing ? ResultColour::Black : ResultColour::Red;
    return ResultLine{resultText(category), colour};
}

}  // namespace vp
