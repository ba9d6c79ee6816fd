// Whole-game figures: every one of the C(52, 5) = 2,598,960 deals valued by the
// exact engine, spread over threads.
#pragma once

#include <cstdint>

#include "cards/deck.h"
#include "ev/engine.h"

namespace vp {


// The expected value of the best hold of every deal, averaged over all deals,
// in the unit of the pays (per coin pays give the return per coin bet).
// threadCount 0 uses every hardware thread. The result does not depend on the
// number of threads. Only the tests and the benchmark call it: the known
// return of the whole game checks the engine end to end.
double averageBestExpectedValue(const PayTable& pays, unsigned threadCount = 0);

}  // namespace vp
