/*
 * Charges stakes and settles payouts, recomputing the wallet each time as won less staked.
 */
#include "cards/player_stats.h"

namespace vp {

void PlayerStats::charge(Money stake) {
    staked += stake;
    wallet = won - staked;
}

void PlayerStats::settle(Money payout) {
    handWin = payout;
    won += payout;
    if (payout > Money{}) {
        ++wins;
    } else {
        ++losses;
    }
    wallet = won - staked;
    const Money kept = extremes == Extremes::Exact ? wallet : Money::units(wallet.roundedUnits());
    // Rounding keeps order, so a wallet of 2.5 against a highest of 2 stores 2, never less.
    if (wallet >= highest) highest = kept;
    if (wallet <= lowest) lowest = kept;
}

}  // namespace vp
