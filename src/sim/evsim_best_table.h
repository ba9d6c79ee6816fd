// The hold of best expected value of every one of the 2,598,960 deals, built
// once per pay table, for runs over many hands.
//
// A deal is kept by its five cards in ascending card order, with every hold
// that ties for the best value (a set of HoldMasks in that order). A dealt
// hand looks up its deal and takes, among the tied holds, the lowest HoldMask
// in dealt order, so the answer is exactly bestEvHold's.
#pragma once

#include <cstdint>
#include <vector>

#include "cards/card.h"
#include "sim/evsim_pays.h"

namespace vp {

class BestHoldTable {
public:
    static constexpr std::size_t kDeals = 2'598'960;

    // Values every deal under the pays, over `threads` threads (0: all).
    void build(const EvSimPays& pays, unsigned threads = 0);
    bool built() const { return !tied_.empty(); }
    const EvSimPays& pays() const { return pays_; }

    int bestHold(const Hand& dealt) const;
    // Asks for a hand's entry ahead of its lookup (the table is larger than
    // the caches; a run looks a few hands ahead).
    void prefetch(const Hand& dealt) const;

private:
    std::vector<std::uint32_t> tied_;  // by deal index: bit m set when HoldMask m (ascending cards) ties for best
    EvSimPays pays_;
};

}  // namespace vp
