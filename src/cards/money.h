// Money, exact: a whole number of thousandths of the money unit ("mills"),
// so 0.05 x 0.7 = 0.035 is exact and no binary noise reaches a caption.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vp {

struct Money {
    std::int64_t mills = 0;

    static constexpr std::int64_t kMillsPerUnit = 1000;
    static constexpr Money fromMills(std::int64_t m) { return Money{m}; }
    static constexpr Money units(std::int64_t whole) { return Money{whole * kMillsPerUnit}; }
    // Nearest mill, halves to even.
    static Money fromDouble(double value);
    // Reads a plain decimal such as "0.05", "-1.25", "12" or "2,800";
    // places beyond the third decimal are rounded half to even.
    // Empty or malformed text gives nothing.
    static std::optional<Money> parse(std::string_view text);

    double toDouble() const { return static_cast<double>(mills) / kMillsPerUnit; }
    // Whole money units, an exact half to the even neighbour.
    std::int64_t roundedUnits() const;
    // Plain text: 0.035, 5, -1.25, 12.5.
    std::string text() const;
    // Through a format pattern (see numfmt.h): "$####0.00", "##,##0", ...
    std::string format(std::string_view pattern) const;

    constexpr auto operator<=>(const Money&) const = default;
    constexpr Money operator-() const { return Money{-mills}; }
    constexpr Money& operator+=(Money o) { mills += o.mills; return *this; }
    constexpr Money& operator-=(Money o) { mills -= o.mills; return *this; }
    constexpr Money& operator*=(std::int64_t k) { mills *= k; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, std::int64_t k) { return a *= k; }
    friend constexpr Money operator*(std::int64_t k, Money a) { return a *= k; }
};

}  // namespace vp
