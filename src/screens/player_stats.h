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
    vp::Money highest;  // highest wallet after a settle; starts at 0, so never below 0
    vp::Money lowest;   // lowest wallet after a settle; starts at 0, so never above 0
    std::int64_t wins = 0;
    std::int64_t losses = 0;
    vp::Money handWin;  // payout of the hand settled last

    // A hand is dealt: its stake is charged at once. The extremes wait for
    // the hand's settle.
    void charge(vp::Money stake);
    // The hand is paid: a paying hand counts as won, any other as lost; an
    // equal wallet also rewrites an extreme.
    void settle(vp::Money payout);

    std::int64_t handsSettled() const { return wins + losses; }
};

}  // namespace screens
