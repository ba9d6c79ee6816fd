// The pay table of a stake as the engine takes it.
#pragma once

#include "cards/stake.h"
#include "ev/engine.h"

namespace vp {

// Stake x pay per coin in money, slot by slot, not rounded to whole units.
PayTable payTableInMoney(const MoneyPayTable& pays);

}  // namespace vp
