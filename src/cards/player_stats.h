// Bankroll statistics of one player: what the player has staked and won, the
// wallet and its extremes, and the hands won and lost. Exact money.
#pragma once

#include <cstdint>

#include "cards/money.h"

namespace vp {

struct PlayerStats {
    // How the highest and lowest wallet are kept: in whole money units (the
    // wallet taken to the nearest whole unit, an exact half to the even
    // neighbour: 2.5 keeps 2, 3.5 keeps 4), or exactly, fractions and all.
    enum class Extremes { WholeUnits, Exact };

    Money staked;   // the stakes of every hand dealt, each at the stake it was dealt with
    Money won;      // the sum of the payouts
    Money wallet;   // won - staked
    // Highest and lowest wallet after a settle, with no 16-bit limit. Both
    // start at 0, so the highest never falls below 0 and the lowest never
    // rises above it.
    Money highest;
    Money lowest;
    std::int64_t wins = 0;
    std::int64_t losses = 0;
    Money handWin;  // payout of the hand settled last
    Extremes extremes = Extremes::WholeUnits;

    // A hand is dealt: its stake is charged at once. The extremes wait for
    // the hand's settle.
    void charge(Money stake);
    // The hand is paid: a paying hand counts as won, any other as lost. A
    // wallet at or beyond an extreme rewrites it.
    void settle(Money payout);

    std::int64_t handsSettled() const { return wins + losses; }
};

}  // namespace vp
