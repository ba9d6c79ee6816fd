// Settling a final hand: score it for the stake of its deal, credit the
// player's statistics, and count it in the per-row tallies that the total
// training and the simulations show (rows of the 22-row strategy table:
// the made hand's row, 21 for nothing).
#pragma once

#include <array>
#include <cstdint>

#include "cards/money.h"
#include "cards/player_stats.h"
#include "cards/score.h"
#include "cards/stake.h"

namespace vp {

constexpr int kStrategyRows = 22;

// Final hands counted by row, and the money actually credited to each row
// (the sum of the payouts, each at the stake of its own deal).
struct RowTally {
    std::array<std::int64_t, kStrategyRows> count{};
    std::array<Money, kStrategyRows> won{};

    void add(const FinalScore& score) {
        const auto row = static_cast<std::size_t>(score.countRow());
        ++count[row];
        won[row] += score.payout;
    }
    void clear() { *this = RowTally{}; }
    std::int64_t hands() const;
    Money totalWon() const;
};

// Scores the final hand at the stake of its deal, settles the player with
// the payout and, when given, counts the hand in the tally.
FinalScore settleHand(const Hand& finalHand, const Stake& dealStake, PlayerStats& player,
                      RowTally* tally = nullptr);

}  // namespace vp
