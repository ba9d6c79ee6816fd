/*
 * The dealt-hand overloads reduce to the first: one turns money pays into doubles, the next counts
 * the outcomes of the 32 holds. The first then values the holds in one pass and picks among them
 * in a second.
 */
#include "ev/sim_hold.h"

#include <cmath>

#include "ev/pays.h"

namespace vp {

SimHoldChoice chooseBestEvHold(const std::array<OutcomeCounts, 32>& counts, const PayTable& pays, double stake) {
    std::array<double, 32> values{};
    double best = expectedValue(counts[0], pays);
    values[0] = best;
    for (std::size_t mask = 1; mask < values.size(); ++mask) {
        values[mask] = expectedValue(counts[mask], pays);
        if (values[mask] > best) best = values[mask];
    }
    // The lowest HoldMask within the tolerance of the best value.
    const double floor = best - kEvTieTolerance * std::fabs(stake);
    // The margin needs the final best, hence a second pass. With a stake of 100 it is 1e-7, so
    // rounding differences between equal holds cannot decide; the value returned is the chosen
    // hold's own.
    for (std::size_t mask = 0; mask < values.size(); ++mask)
        if (values[mask] >= floor) return SimHoldChoice{static_cast<int>(mask), values[mask]};
    return SimHoldChoice{0, values[0]};  // not reached: the best value itself passes
}

SimHoldChoice chooseBestEvHold(const Hand& dealt, const PayTable& pays, double stake) {
    return chooseBestEvHold(countHoldOutcomes(dealt), pays, stake);
}

SimHoldChoice chooseBestEvHold(const Hand& dealt, const MoneyPayTable& pays, Money stake) {
    return chooseBestEvHold(dealt, payTableInMoney(pays), stake.toDouble());
}

}  // namespace vp
