#include "cards/money.h"

#include <cmath>

#include "cards/numfmt.h"

namespace vp {

Money Money::fromDouble(double value) {
    // Through the 15-digit decimal, so 0.1 is 100 mills, not 100.0000000000000055.
    const std::optional<Money> m = parse(numberText(value));
    if (m) return *m;
    return Money{roundHalfEven(value * kMillsPerUnit)};
}

std::optional<Money> Money::parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t whole = 0;
    int fraction[4] = {0, 0, 0, 0};  // three places and the fourth for rounding
    bool sticky = false;             // any non-zero digit beyond the fourth place
    int places = 0;
    bool anyDigit = false, afterPoint = false;
    for (char c : text) {
        if (c == ',' && !afterPoint) continue;
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        anyDigit = true;
        const int digit = c - '0';
        if (!afterPoint) {
            if (whole > (INT64_MAX / kMillsPerUnit - 9) / 10) return std::nullopt;
            whole = whole * 10 + digit;
        } else if (places < 4) {
            fraction[places++] = digit;
        } else if (digit != 0) {
            sticky = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    std::int64_t m = whole * kMillsPerUnit + fraction[0] * 100 + fraction[1] * 10 + fraction[2];
    const bool above = fraction[3] > 5 || (fraction[3] == 5 && sticky);
    const bool half = fraction[3] == 5 && !sticky;
    if (above || (half && (m % 2 != 0))) ++m;
    return Money{negative ? -m : m};
}

std::int64_t Money::roundedUnits() const {
    std::int64_t q = mills / kMillsPerUnit;
    std::int64_t r = mills % kMillsPerUnit;  // same sign as mills
    if (r < 0) {
        --q;
        r += kMillsPerUnit;
    }
    if (r > kMillsPerUnit / 2 || (r == kMillsPerUnit / 2 && q % 2 != 0)) ++q;
    return q;
}

std::string Money::text() const { return scaledText(mills, 3); }

std::string Money::format(std::string_view pattern) const { return formatScaled(mills, 3, pattern); }

}  // namespace vp
