#include "screens/ev/khyou_pay.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "cards/numfmt.h"

namespace screens {

std::optional<double> readPay(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Digits or a point must lead: no "inf", "nan" or a second sign.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    // A pay must stay a pay once multiplied by five: the largest single-
    // precision number is the bound, as the boxes have always been read.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return negative ? -v : v;
}

PayEntry::PayEntry() {
    for (int j = 0; j < kPayBoxCount; ++j) values_[static_cast<std::size_t>(j)] = *readPay(kDefaultPayTexts[static_cast<std::size_t>(j)]);
}

void PayEntry::setText(int box, std::string_view text) {
    if (box < 0 || box >= kPayBoxCount) return;
    if (const auto v = readPay(text)) values_[static_cast<std::size_t>(box)] = *v;
}

double PayEntry::categoryPay(int k) const {
    if (!fiveCoins) return value(k);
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
