/*
 * Plays one ten-card deal for four seats. The deal charges every seat and clears the holds, so
 * holds are set after it; settling then draws, scores and credits each seat from the same cards
 * and stake, and closes the hand.
 */
#include "strategy/match_table.h"

#include <stdexcept>

#include "cards/decode.h"
#include "cards/settle.h"
#include "ev/play_grid.h"
#include "strategy/chart_uses.h"

namespace vp {

ComputerHolds chooseComputerHolds(const Hand& dealt, const MoneyPayTable& pays) {
    ComputerHolds holds;
    holds.strategyTeacher = chooseStrategyHoldMatch(dealt, sortHandRanks(dealt)).holdMask;
    PlayEvGrid grid(PlayGridScale::Match, AceChar::One);
    grid.evaluateHoldRows(dealt, pays);
    const PlayGridChoices choices = grid.chooseHolds();
    holds.evTeacher = choices.evTeacherMask;
    holds.completionKid = choices.completionKidMask;
    return holds;
}

PlayedHand playHand(const TenCards& cards, int holdMask, const Stake& dealStake, PlayerStats& player) {
    PlayedHand played;
    played.holdMask = holdMask;
    // With holdMask 17 (16 + 1), positions 1 and 5 stay and positions 2 to 4 take cards 7 to 9.
    played.finalHand = drawByPosition(cards, holdMask);
    played.score = settleHand(played.finalHand, dealStake, player);
    return played;
}

void MatchTable::deal(const TenCards& cards, const Stake& stake) {
    cards_ = cards;
    stake_ = stake;
    ++handsDealt_;
    for (PlayerStats& s : stats_) s.charge(stake.amount());
    holds_ = {};
    open_ = true;
}

void MatchTable::setComputerHolds(const ComputerHolds& holds) {
    setHold(Seat::StrategyTeacher, holds.strategyTeacher);
    setHold(Seat::EvTeacher, holds.evTeacher);
    setHold(Seat::CompletionKid, holds.completionKid);
}

HandResults MatchTable::settle(const SeatOrder& order) {
    if (!open_) throw std::logic_error("a match hand settled without a deal");
    // The whole order is checked before any seat is paid, so a throw leaves stats, holds and the
    // open hand as they were. Four places without a repeat name all four seats.
    std::array<bool, kSeatCount> seen{};
    for (Seat seat : order) {
        if (seen[seatIndex(seat)]) throw std::invalid_argument("a settle order names a seat twice");
        seen[seatIndex(seat)] = true;
    }
    HandResults results;
    for (std::size_t i = 0; i < order.size(); ++i) {
        SeatResult& r = results[i];
        r.seat = order[i];
        // Assigning through the base part leaves the seat set just above intact.
        static_cast<PlayedHand&>(r) = playHand(cards_, hold(r.seat), stake_, stats_[seatIndex(r.seat)]);
    }
    holds_ = {};
    open_ = false;
    return results;
}

}  // namespace vp
