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

FinalScore settleHand(const Hand& finalHand, const Stake& dealStake, PlayerStats& player, RowTally* tally) {
    const FinalScore score = scoreFinalHand(finalHand, dealStake);
    player.settle(score.payout);
    if (tally) tally->add(score);
    return score;
}

}  // namespace vp
