// Bankroll statistics of one player of a play screen: what the player has
// staked and won, the wallet and its extremes, and the hands won and lost.
// Plain C++ on exact money; the screens show it through a StatsRow.
#pragma once

#include <cstdint>

#include "cards/money.h"

namespace screens {

struct PlayerStats {
    vp::Money staked;   // the stakes of every hand dealt, each at the stake it was dealt with
    vp::Money won;      // the sum of the payouts
    vp::Money wallet;   // won - staked
    // Highest and lowest wallet after a settle, in whole money units (the
    // wallet taken to the nearest whole unit, an exact half to the even
    // neighbour: 2.5 keeps 2, 3.5 keeps 4), with no 16-bit limit. Both start
    // at 0, so the highest never falls below 0 and the lowest never rises
    // above it.
    vp::Money highest;
    vp::Money lowest;
    std::int64_t wins = 0;
    std::int64_t losses = 0;
    vp::Money handWin;  // payout of the hand settled last

    // A hand is dealt: its stake is charged at once. The extremes wait for
    // the hand's settle.
    void charge(vp::Money stake);
    // The hand is paid: a paying hand counts as won, any other as lost. A
    // wallet at or beyond an extreme rewrites it with its whole units.
    void settle(vp::Money payout);

    std::int64_t handsSettled() const { return wins + losses; }
};

}  // namespace screens
