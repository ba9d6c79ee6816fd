// Money, exact: a whole number of ten-millionths of the money unit. The
// finest amount the program forms is a pay per coin with four decimals
// times a 5-cent stake times 0.7 (0.0001 x 0.05 x 0.7 = 0.0000035), so
// every stake, payout, multi-hand credit and pay-box pay is exact and no
// binary noise reaches a caption. The range is about +-9.2 x 10^11 units
// (200 million hands at a stake of 25 is 5 x 10^9); arithmetic past it is
// not checked, the exact products below are.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vp {

struct PayPerCoin;

struct Money {
    std::int64_t scaled = 0;  // ten-millionths of a unit

    static constexpr int kDecimals = 7;
    static constexpr std::int64_t kScale = 10'000'000;  // scaled per unit
    static constexpr std::int64_t kMillsPerUnit = 1000;
    static constexpr Money fromScaled(std::int64_t s) { return Money{s}; }
    // Thousandths of a unit: fromMills(50) is 0.05.
    static constexpr Money fromMills(std::int64_t m) { return Money{m * (kScale / kMillsPerUnit)}; }
    static constexpr Money units(std::int64_t whole) { return Money{whole * kScale}; }
    // Nearest ten-millionth of the value's 15-digit decimal, halves to even.
    // Nothing for a value that is not finite or lies outside Money's range.
    static std::optional<Money> fromDouble(double value);
    // Reads a plain decimal such as "0.05", "-1.25", "12" or "2,800";
    // places beyond the seventh decimal are rounded half to even.
    // Empty or malformed text, or a value out of range, gives nothing.
    static std::optional<Money> parse(std::string_view text);

    double toDouble() const { return static_cast<double>(scaled) / kScale; }
    // Whole money units, an exact half to the even neighbour.
    std::int64_t roundedUnits() const;
    // Plain text, the shortest exact decimal: 0.035, 5, -1.25, 12.5.
    std::string text() const;
    // Through a format pattern (see numfmt.h): "$####0.00", "##,##0", ...
    std::string format(std::string_view pattern) const;

    // This amount divided by k when that is exact (the multi-hand credit:
    // one tenth of a payout against the ten-hand stake); nothing when it
    // leaves a remainder or k is not positive.
    std::optional<Money> dividedExactly(std::int64_t k) const;

    constexpr auto operator<=>(const Money&) const = default;
    constexpr Money operator-() const { return Money{-scaled}; }
    constexpr Money& operator+=(Money o) { scaled += o.scaled; return *this; }
    constexpr Money& operator-=(Money o) { scaled -= o.scaled; return *this; }
    constexpr Money& operator*=(std::int64_t k) { scaled *= k; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, std::int64_t k) { return a *= k; }
    friend constexpr Money operator*(std::int64_t k, Money a) { return a *= k; }
};

// A pay per coin as the user types it in a pay box: a finite decimal from 0
// to 1,000,000 with at most four decimals, held exactly in ten-thousandths.
struct PayPerCoin {
    std::int64_t tenThousandths = 0;

    static constexpr std::int64_t kScale = 10'000;
    static constexpr std::int64_t kMaxWhole = 1'000'000;
    static constexpr PayPerCoin whole(std::int64_t pay) { return PayPerCoin{pay * kScale}; }
    // Accepts digits with at most one decimal point ("9", "8.5", ".25",
    // "3.", "0.0001", "1000000"), full-width digits and full stop as the
    // half-width ones ("４７", "１．５"), spaces around them allowed, and digits
    // beyond the fourth decimal only when they are zeros. Refuses (gives
    // nothing) an empty text, a sign, an exponent ("1e3"), grouping commas,
    // "inf"/"nan", any other character, a fifth non-zero decimal and a
    // value above 1,000,000.
    static std::optional<PayPerCoin> parse(std::string_view text);

    double toDouble() const { return static_cast<double>(tenThousandths) / kScale; }
    // Shortest exact decimal: "9", "8.5", "0.0001".
    std::string text() const;

    constexpr auto operator<=>(const PayPerCoin&) const = default;
};

// stake x pay, and x 0.7 more when taxed, exactly. Nothing when the result
// is not a whole number of ten-millionths or is out of range: a stake with
// at most three decimals (every coin value x coins of the screens, 0.05 to
// 25) always gives a value.
std::optional<Money> exactPay(Money stake, PayPerCoin pay, bool taxed = false);

}  // namespace vp
