/*
 * Turns typed pay texts into per-coin values and derives from them the pays of nine outcome
 * categories, adjusted for the coin count and the tax.
 */
#include "screens/ev/ev_pay_boxes.h"

#include "cards/numfmt.h"

namespace screens {

std::optional<double> readPay(std::string_view text) {
    if (const auto pay = vp::PayPerCoin::parse(text)) return pay->toDouble();
    return std::nullopt;
}

std::string defaultPayText(int box) { return std::to_string(defaultPay(box)); }

PayEntry::PayEntry() {
    for (int j = 0; j < kPayBoxCount; ++j)
        values_[static_cast<std::size_t>(j)] = vp::PayPerCoin::whole(defaultPay(j));
}

bool PayEntry::setText(int box, std::string_view text) {
    if (box < 0 || box >= kPayBoxCount) return false;
    const auto pay = vp::PayPerCoin::parse(text);
    // Text that does not parse leaves the box's previous value in force.
    if (pay) values_[static_cast<std::size_t>(box)] = *pay;
    return pay.has_value();
}

void PayEntry::setPay(int box, vp::PayPerCoin pay) {
    if (box >= 0 && box < kPayBoxCount) values_[static_cast<std::size_t>(box)] = pay;
}

double PayEntry::categoryPay(int k) const {
    if (!fiveCoins) return value(k);
    // With five coins, category 0 reads its own box, and only it is taxed: 800 there gives 4000,
    // or 2800 taxed. With one coin the tax flag has no effect.
    if (k == 0) return taxed ? value(kRoyalMaxBetBox) * 5 * 0.7 : value(kRoyalMaxBetBox) * 5;
    return value(k) * 5;
}

vp::PayTable PayEntry::payTable() const {
    vp::PayTable table{};
    for (int k = 0; k < 9; ++k) table[static_cast<std::size_t>(vp::kOutcomePaySlot[static_cast<std::size_t>(k)])] = categoryPay(k);
    return table;
}

std::string PayEntry::caption(int k) const { return vp::numberText(categoryPay(k), 15); }

}  // namespace screens
