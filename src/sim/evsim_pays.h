// Pays of the expected-value simulation and its choice of the hold of best
// expected value.
//
// The pay boxes hold pays per coin with at most four decimals. Holds are
// valued per coin in hundred-thousandths, so that the 30% tax on the
// five-coin royal (x 7/10) is exact too; the stake multiplies every pay alike,
// so holds are compared on these per-coin figures without it, exactly, in
// whole numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cards/card.h"
#include "cards/money.h"
#include "cards/stake.h"
#include "ev/engine.h"

namespace vp::sim {

// Box 0..8: the pay per coin of royal flush .. jacks or better (box k feeds
// the pay slot kOutcomePaySlot[k]); box 9: the royal flush at five coins.
constexpr int kEvSimPayBoxes = 10;
constexpr int kEvSimRoyalFiveCoinBox = 9;

// The pay boxes' pays per coin (vp::PayPerCoin: at most four decimals).
using EvSimPayBoxes = std::array<PayPerCoin, kEvSimPayBoxes>;
// The 9/6 pays: 250, 50, 25, 9, 6, 4, 3, 2, 1 and 800.
EvSimPayBoxes defaultEvSimPayBoxes();

// The pay table of the hold choice, per coin by pay slot: box 0 for the royal
// flush below five coins, box 9 at five coins (times 7/10 when the tax box is
// ticked).
struct EvSimPays {
    std::array<PayPerCoin, kPaySlotCount> perCoin{};
    bool royalTaxed = false;
    // Per coin in hundred-thousandths, exact (the tax included).
    std::int64_t scaled(std::size_t slot) const {
        return perCoin[slot].tenThousandths * (slot == 0 && royalTaxed ? 7 : 10);
    }
    friend bool operator==(const EvSimPays&, const EvSimPays&) = default;
};
EvSimPays evSimPays(const EvSimPayBoxes& boxes, bool fiveCoins, bool taxTicked);

// The same pays in money for a stake, exactly: stake x pay per coin.
MoneyPayTable evSimMoneyPays(const EvSimPays& pays, Money stake);

// The hold of best expected value, as a HoldMask in dealt order: the expected
// values are compared exactly, and among equal best values the lowest HoldMask
// wins (holding nothing wins every tie it is part of).
int bestEvHold(const std::array<OutcomeCounts, 32>& counts, const EvSimPays& pays);
int bestEvHold(const Hand& dealt, const EvSimPays& pays);

// A hold's expected value per coin scaled to a common denominator: the values
// of two holds of any sizes compare as these whole numbers do.
std::int64_t evSimHoldValue(const OutcomeCounts& counts, const EvSimPays& pays);

}  // namespace vp::sim
