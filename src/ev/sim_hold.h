// The expected-value mode of the expected-value simulation: the hold of
// highest expected value of a dealt hand.
//
//   SimHoldChoice c = chooseBestEvHold(dealt, pays, stake);
//   c.holdMask        card 1 = 16 ... card 5 = 1 (isHeld(c.holdMask, p))
//   c.expectedValue   its expected value in money
//
// Holds are compared by their expected values in double precision. Holds
// whose values lie within kEvTieTolerance x stake of the best count as equal,
// and among them the lowest HoldMask wins (holding nothing wins every tie it
// is part of; of four of a kind and its kicker, holding the four wins).
//
// The simulation's hand tallies are those of cards/tally.h (tallyDeal,
// tallyHold); the counts come from the one engine (ev/engine.h).
#pragma once

#include <array>

#include "cards/card.h"
#include "cards/money.h"
#include "cards/stake.h"
#include "ev/engine.h"
#include "ev/pays.h"

namespace vp {

inline constexpr double kEvTieTolerance = 1e-9;

struct SimHoldChoice {
    int holdMask = 0;
    double expectedValue = 0.0;
};

// From the counts of the 32 holds (indexed by HoldMask).
SimHoldChoice chooseBestEvHold(const std::array<OutcomeCounts, 32>& counts, const PayTable& pays, double stake);
// For a dealt hand, pays in money for the stake.
SimHoldChoice chooseBestEvHold(const Hand& dealt, const PayTable& pays, double stake);
SimHoldChoice chooseBestEvHold(const Hand& dealt, const MoneyPayTable& pays, Money stake);

}  // namespace vp
