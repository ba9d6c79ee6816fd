// The hand that an opener hands to an expected-value peek screen: the five
// dealt cards by position and the opener's pay table in money for its stake,
// by pay slot. The opener fills both before it shows the peek screen; the
// peek screen copies them when it loads.
#pragma once

#include "cards/card.h"
#include "cards/stake.h"

namespace screens {

extern vp::Hand HandOverCards;
extern vp::MoneyPayTable HandOverPayTable;

}  // namespace screens
