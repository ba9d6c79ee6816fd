// The computer players of the match and speed trainings, and one hand that
// four players play from the same ten cards.
//
//   戦略先生   (StrategyTeacher) holds what the strategy chart holds;
//   期待値先生 (EvTeacher)       the hold of highest expected value;
//   成約率小僧 (CompletionKid)   the hold of highest completion sort key
//                                (completion rate in percent + value / 100);
//   the fourth seat is the person on the match screen, and タダHOLD君 on the
//   speed screen (the auto-hold of made hands, changed by the mouse).
//
// Both value holds come from row 1 of the match grid's two sorts, the grid
// valued on the exact pays of the stake (with the tax box's royal), as on
// every play screen.
//
// A hand:
//   MatchTable table;
//   table.deal(tenCards, stake);                 // every seat charged
//   ComputerHolds c = chooseComputerHolds(dealtHand(tenCards), payTableFor(stake, tax));
//   table.setComputerHolds(c);  table.setHold(Seat::Fourth, mask);
//   auto results = table.settle(kMatchSettleOrder);   // in that order
// Each seat's final hand takes, at a position it does not hold, the
// replacement of that position (card k + 5), and is paid at the deal's stake.
// The order decides only the order of the results (so the coin sound heard
// last); no seat's result depends on another's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cards/deal.h"
#include "cards/player_stats.h"
#include "cards/score.h"
#include "cards/stake.h"

namespace vp {

enum class Seat { StrategyTeacher, EvTeacher, CompletionKid, Fourth };
constexpr int kSeatCount = 4;
constexpr std::size_t seatIndex(Seat seat) { return static_cast<std::size_t>(seat); }

using SeatOrder = std::array<Seat, kSeatCount>;
// 対戦トレーニング: 期待値先生, 成約率小僧, 戦略先生, the person last.
inline constexpr SeatOrder kMatchSettleOrder = {Seat::EvTeacher, Seat::CompletionKid, Seat::StrategyTeacher,
                                                Seat::Fourth};
// スピードトレーニング: 戦略先生, 期待値先生, 成約率小僧, タダHOLD君 last.
inline constexpr SeatOrder kSpeedSettleOrder = {Seat::StrategyTeacher, Seat::EvTeacher, Seat::CompletionKid,
                                                Seat::Fourth};

// The three computer players' holds (HoldMasks) for a dealt hand.
struct ComputerHolds {
    int strategyTeacher = 0;
    int evTeacher = 0;
    int completionKid = 0;
};
ComputerHolds chooseComputerHolds(const Hand& dealt, const MoneyPayTable& pays);

// One player's hand from a ten-card deal: each position the hold does not
// keep takes the replacement of that position (card k + 5); the final hand
// is scored at the deal's stake and credited to the player.
struct PlayedHand {
    int holdMask = 0;
    Hand finalHand{};
    FinalScore score;
};
PlayedHand playHand(const TenCards& cards, int holdMask, const Stake& dealStake, PlayerStats& player);

struct SeatResult : PlayedHand {
    Seat seat = Seat::Fourth;
};
using HandResults = std::array<SeatResult, kSeatCount>;

class MatchTable {
public:
    // A new hand dealt at a stake: every seat is charged that stake, and the
    // holds start empty.
    void deal(const TenCards& cards, const Stake& stake);

    void setHold(Seat seat, int holdMask) { holds_[seatIndex(seat)] = holdMask; }
    void setComputerHolds(const ComputerHolds& holds);
    int hold(Seat seat) const { return holds_[seatIndex(seat)]; }

    // Settles every seat of the open hand, in the order given, and returns
    // the results in that order. Afterwards every hold is empty and no hand
    // is open; settling again without a deal throws std::logic_error, an
    // order that names a seat twice std::invalid_argument.
    HandResults settle(const SeatOrder& order);

    bool handOpen() const { return open_; }
    std::int64_t handsDealt() const { return handsDealt_; }
    const TenCards& cards() const { return cards_; }
    const Stake& dealStake() const { return stake_; }
    const PlayerStats& stats(Seat seat) const { return stats_[seatIndex(seat)]; }

private:
    std::array<PlayerStats, kSeatCount> stats_{};
    std::array<int, kSeatCount> holds_{};
    TenCards cards_{};
    Stake stake_;
    std::int64_t handsDealt_ = 0;
    bool open_ = false;
};

}  // namespace vp
