/*
 * Turns list texts into a stake, and a stake into its pay table in money. An unknown text raises
 * no error: it makes the coin value or coin count zero, and with it the amount and every pay.
 */
#include "cards/stake.h"

namespace vp {

Money denominationOf(std::string_view text) {
    // Thousandths of a unit, matched by index to kDenominationTexts, so both lists must change
    // together.
    static constexpr std::array<std::int64_t, 8> kMills = {50, 100, 200, 250, 500, 1000, 2000, 5000};
    for (std::size_t i = 0; i < kDenominationTexts.size(); ++i)
        if (text == kDenominationTexts[i]) return Money::fromMills(kMills[i]);
    return {};
}

int coinsOf(std::string_view text) {
    for (std::size_t i = 0; i < kCoinsTexts.size(); ++i)
        if (text == kCoinsTexts[i]) return static_cast<int>(i) + 1;
    return 0;
}

Stake stakeFromTexts(std::string_view denominationText, std::string_view coinsText, int hands) {
    return Stake{denominationOf(denominationText), coinsOf(coinsText), hands};
}

MoneyPayTable payTableFor(const Stake& stake, bool taxTicked) {
    const Money amount = stake.amount();
    MoneyPayTable table{};
    for (int slot = 0; slot < kPaySlotCount; ++slot) table[slot] = amount * payPerCoin(slot, stake.isMaxBet(), taxTicked);
    return table;
}

}  // namespace vp
