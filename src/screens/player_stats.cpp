#include "screens/player_stats.h"

namespace screens {

void PlayerStats::charge(vp::Money stake) {
    staked += stake;
    wallet = won - staked;
}

void PlayerStats::settle(vp::Money payout) {
    handWin = payout;
    won += payout;
    if (payout > vp::Money{}) {
        ++wins;
    } else {
        ++losses;
    }
    wallet = won - staked;
    if (wallet >= highest) highest = vp::Money::units(wallet.roundedUnits());
    if (wallet <= lowest) lowest = vp::Money::units(wallet.roundedUnits());
}

}  // namespace screens
