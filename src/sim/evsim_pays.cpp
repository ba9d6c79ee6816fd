/*
 * Turns the pay boxes into a table by pay slot and picks a hold from it in whole numbers. The
 * table made by evSimPays feeds both the money pays and the hold values. A hold's outcome counts
 * are weighted by the scaled pays and brought to one common draw total, so no rounding can sway
 * the choice.
 */
#include "sim/evsim_pays.h"

namespace vp::sim {
namespace {

// The draw totals C(47, k) all divide 7,669,695; a hold's count-weighted pay
// sum times the quotient is its expected value over that common total. A pay
// of at most 10^11 (hundred-thousandths) keeps every value below 7.7 x 10^17.
constexpr std::int64_t kCommonTotal = 7'669'695;
// Two held cards leave 16,215 draws, so their sums are multiplied by 473; four held leave 47,
// giving 163,185.
constexpr std::array<std::int64_t, 6> kToCommonByHeld = {kCommonTotal / 1533939, kCommonTotal / 178365,
                                                         kCommonTotal / 16215,   kCommonTotal / 1081,
                                                         kCommonTotal / 47,      kCommonTotal / 1};
static_assert(kToCommonByHeld[0] * 1533939 == kCommonTotal && kToCommonByHeld[1] * 178365 == kCommonTotal &&
              kToCommonByHeld[2] * 16215 == kCommonTotal && kToCommonByHeld[3] * 1081 == kCommonTotal &&
              kToCommonByHeld[4] * 47 == kCommonTotal);

// The draw totals differ for each hold size, so the total alone tells how many cards were held; a
// total not listed counts as five held.
int heldCountOfTotal(std::uint32_t total) {
    switch (total) {
        case 1533939: return 0;
        case 178365: return 1;
        case 16215: return 2;
        case 1081: return 3;
        case 47: return 4;
        default: return 5;
    }
}

}  // namespace

EvSimPayBoxes defaultEvSimPayBoxes() {
    EvSimPayBoxes boxes{};
    for (std::size_t k = 0; k < 9; ++k) boxes[k] = PayPerCoin::whole(kPayPerCoin[k]);
    boxes[kEvSimRoyalFiveCoinBox] = PayPerCoin::whole(kRoyalPayFiveCoins);
    return boxes;
}

EvSimPays evSimPays(const EvSimPayBoxes& boxes, bool fiveCoins, bool taxTicked) {
    EvSimPays pays;
    // Starts at 1 because the royal's pay comes from box 0 or box 9, depending on the coins.
    for (std::size_t k = 1; k < 9; ++k) pays.perCoin[static_cast<std::size_t>(kOutcomePaySlot[k])] = boxes[k];
    pays.perCoin[0] = fiveCoins ? boxes[kEvSimRoyalFiveCoinBox] : boxes[0];
    pays.royalTaxed = fiveCoins && taxTicked;
    return pays;
}

MoneyPayTable evSimMoneyPays(const EvSimPays& pays, Money stake) {
    MoneyPayTable table{};
    for (std::size_t s = 0; s < table.size(); ++s) {
        // No box feeds these two slots, so they stay zero; bestEvHold passes over them too.
        if (s == 4 || s == 8) continue;
        table[s] = exactPay(stake, pays.perCoin[s], s == 0 && pays.royalTaxed).value_or(Money{});
    }
    return table;
}

// Nine of 47 draws paying 6 per coin give 9 x 600,000 x 163,185 = 881,199,000,000.
std::int64_t evSimHoldValue(const OutcomeCounts& counts, const EvSimPays& pays) {
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < 9; ++k)
        sum += static_cast<std::int64_t>(counts.slot[k]) * pays.scaled(static_cast<std::size_t>(kOutcomePaySlot[k]));
    return sum * kToCommonByHeld[static_cast<std::size_t>(heldCountOfTotal(counts.slot[OutcomeCounts::kTotal]))];
}

int bestEvHold(const std::array<OutcomeCounts, 32>& counts, const EvSimPays& pays) {
    // HoldMask order: a mask has as many held cards as bits, so the common
    // total's factor follows from the mask.
    static constexpr std::array<std::int64_t, 32> kFactorByMask = [] {
        std::array<std::int64_t, 32> f{};
        for (int m = 0; m < 32; ++m) f[static_cast<std::size_t>(m)] = kToCommonByHeld[static_cast<std::size_t>(__builtin_popcount(m))];
        return f;
    }();
    // In the order of the outcome counts, with gaps at slots 4 and 8; it must match
    // kOutcomePaySlot, or this choice and evSimHoldValue would disagree.
    const std::int64_t p[9] = {pays.scaled(0), pays.scaled(1), pays.scaled(2), pays.scaled(3), pays.scaled(5),
                               pays.scaled(6), pays.scaled(7), pays.scaled(9), pays.scaled(10)};
    int best = 0;
    // Below a value of zero, so holding nothing is taken first even when it pays nothing.
    std::int64_t bestValue = -1;
    for (int mask = 0; mask < 32; ++mask) {
        const auto& c = counts[static_cast<std::size_t>(mask)].slot;
        std::int64_t sum = 0;
        for (int k = 0; k < 9; ++k) sum += static_cast<std::int64_t>(c[static_cast<std::size_t>(k)]) * p[k];
        const std::int64_t value = sum * kFactorByMask[static_cast<std::size_t>(mask)];
        // Strictly greater, so a later mask of equal value does not replace an earlier one: if 3
        // and 12 tie for best, 3 stays.
        if (value > bestValue) {
            bestValue = value;
            best = mask;
        }
    }
    return best;
}

int bestEvHold(const Hand& dealt, const EvSimPays& pays) { return bestEvHold(countHoldOutcomes(dealt), pays); }

}  // namespace vp::sim
