/*
 * Keeps money as a whole number of ten-millionths and pay per coin as a whole number of
 * ten-thousandths, so amounts add and compare exactly. Typed text is read digit by digit into
 * these integers, and fromDouble() goes through the same parser by way of decimal text. exactPay()
 * multiplies the two kinds in 128 bits and scales back to money. Input that is refused, or a
 * result that cannot be held exactly, comes back as an empty optional, which callers must test
 * for.
 */
#include "cards/money.h"

#include <cmath>

#include "cards/numfmt.h"

namespace vp {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<Money> Money::fromDouble(double value) {
    // Within the range, one ten-millionth short of 2^63 / kScale at most: the
    // scaled value below converts to a whole number without overflow.
    constexpr double kLimit = 9223372036854775807.0 / kScale;
    if (!std::isfinite(value) || value >= kLimit || value <= -kLimit) return std::nullopt;
    // Through the 15-digit decimal, so 0.1 is exactly 0.1, not 0.1000000000000000055.
    if (const std::optional<Money> m = parse(numberText(value))) return m;
    // Reached when parse() refuses the decimal text, for instance one written with an exponent.
    return Money{roundHalfEven(value * kScale)};
}

std::optional<Money> Money::parse(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t whole = 0;
    std::int64_t fraction = 0;  // the first kDecimals places
    int places = 0;
    int roundDigit = 0;  // the place after them
    bool sticky = false;  // any non-zero digit beyond that
    bool anyDigit = false, afterPoint = false;
    for (char c : text) {
        // Commas before the point are skipped wherever they stand, so "1,234" and "12,34" both
        // read as 1234; after the point a comma is refused.
        if (c == ',' && !afterPoint) continue;
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        anyDigit = true;
        const int digit = c - '0';
        if (!afterPoint) {
            // Tested before the multiplication: the largest whole part that can pass is
            // 922337203679, which still leaves room for the scaling, the fraction and a rounding
            // step below.
            if (whole > (INT64_MAX / kScale - 9) / 10) return std::nullopt;
            whole = whole * 10 + digit;
        } else if (places < kDecimals) {
            fraction = fraction * 10 + digit;
            ++places;
        } else if (places == kDecimals) {
            roundDigit = digit;
            ++places;
        } else if (digit != 0) {
            sticky = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    // Pads a short fraction to full length: "1.5" has fraction 5 after one place and becomes
    // 5000000, so s is 15000000.
    for (int p = places; p < kDecimals; ++p) fraction *= 10;
    std::int64_t s = whole * kScale + fraction;
    const bool above = roundDigit > 5 || (roundDigit == 5 && sticky);
    const bool half = roundDigit == 5 && !sticky;
    // Exact halves go to the even neighbour: 0.00000005 gives 0 and 0.00000015 gives 2, while
    // 0.000000051 is above half and gives 1. The sign is put on afterwards, so negative amounts
    // round as mirror images.
    if (above || (half && (s % 2 != 0))) ++s;
    return Money{negative ? -s : s};
}

std::int64_t Money::roundedUnits() const {
    std::int64_t q = scaled / kScale;
    std::int64_t r = scaled % kScale;  // same sign as scaled
    // Division truncates toward zero, so a negative remainder is moved to the unit below. For
    // -2.5, q goes from -2 to -3 with half a unit left; -3 is odd, so the result is -2.
    if (r < 0) {
        --q;
        r += kScale;
    }
    if (r > kScale / 2 || (r == kScale / 2 && q % 2 != 0)) ++q;
    return q;
}

std::string Money::text() const { return scaledText(scaled, kDecimals); }

std::string Money::format(std::string_view pattern) const { return formatScaled(scaled, kDecimals, pattern); }

std::optional<Money> Money::dividedExactly(std::int64_t k) const {
    // Testing k first also keeps a zero away from the remainder operation.
    if (k <= 0 || scaled % k != 0) return std::nullopt;
    return Money{scaled / k};
}

std::optional<PayPerCoin> PayPerCoin::parse(std::string_view typed) {
    // Kept in a named string because text is only a view into it.
    const std::string halfWidth = halfWidthDigits(typed);
    std::string_view text = trimmed(halfWidth);
    std::int64_t value = 0;
    int places = 0;
    bool anyDigit = false, afterPoint = false;
    for (char c : text) {
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        anyDigit = true;
        const int digit = c - '0';
        if (!afterPoint) {
            value = value * 10 + digit;
            if (value > kMaxWhole) return std::nullopt;  // also keeps the product in range
        } else if (places < 4) {
            value = value * 10 + digit;
            ++places;
        } else if (digit != 0) {
            // A non-zero fifth decimal is refused, not rounded: "1.25000" passes, "1.00001" does
            // not.
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    for (int p = places; p < 4; ++p) value *= 10;
    const PayPerCoin pay{value};
    // The check in the loop sees whole digits only; this one catches the top whole value followed
    // by a non-zero fraction.
    if (pay.tenThousandths > kMaxWhole * kScale) return std::nullopt;
    return pay;
}

std::string PayPerCoin::text() const { return scaledText(tenThousandths, 4); }

std::optional<Money> exactPay(Money stake, PayPerCoin pay, bool taxed) {
    // scaled x ten-thousandths is in units of 10^-11; back to 10^-7 divides
    // by 10^4, and the tax multiplies by 7 and divides by 10 more.
    __int128 product = static_cast<__int128>(stake.scaled) * pay.tenThousandths;
    __int128 divisor = PayPerCoin::kScale;
    if (taxed) {
        product *= 7;
        divisor *= 10;
    }
    // A stake of 1 at pay 0.5, taxed, is 10000000 x 5000 x 7 / 100000 = 3500000, or 0.35. A stake
    // of one ten-millionth at 0.5 leaves a remainder and gives nothing.
    if (product % divisor != 0) return std::nullopt;
    const __int128 s = product / divisor;
    if (s > INT64_MAX || s < INT64_MIN) return std::nullopt;
    return Money::fromScaled(static_cast<std::int64_t>(s));
}

}  // namespace vp
