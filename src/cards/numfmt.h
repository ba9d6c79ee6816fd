// Number texts of the screens: the fixed format patterns, the plain text of a
// number written straight into a caption, and rounding to whole numbers.
// The decimal point is always "." whatever the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vp {

// Nearest whole number, an exact half going to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). A value beyond the 64-bit
// range gives the nearest end of that range; one that is not a number, 0.
std::int64_t roundHalfEven(double value);

// Plain text of a number: the shortest decimal that reads back as the same
// value, with at most maxSignificant significant digits (15 for double
// values, 7 for single-precision ones), no grouping, no trailing zeros, a
// zero before the point and a minus sign when negative: 0.45, 5, -1.25.
std::string numberText(double value, int maxSignificant = 15);

// Formats a value with a pattern such as "###0.0000", "##0.##0%", "##,##0",
// "$#####0.###0" or "###0.0" followed by a unit:
//   "0"  a digit always shown; "#" a digit shown only where significant;
//   ","  anywhere before the point groups the whole part by thousands;
//   "."  the decimal point; every place after it up to the last "0" is
//        always shown, the "#" places after that only when not zero;
//   "%"  multiplies by 100 and is shown where it stands;
//   any other character before or after the digits is shown as it is.
// The value is rounded to the last place of the pattern, halves away from
// zero. A double is first taken as its 15-significant-digit decimal, so
// binary noise never shows (2.675 formats as 2.68 with "0.00").
std::string formatNumber(double value, std::string_view pattern);

// The same for the exact value scaled / 10^decimals (counts: decimals 0).
std::string formatScaled(std::int64_t scaled, int decimals, std::string_view pattern);

// Plain text of the exact value scaled / 10^decimals (no trailing zeros).
std::string scaledText(std::int64_t scaled, int decimals);

// A number as a Japanese keyboard types it, in the half-width form the
// parsers read: the full-width digits "０".."９" (UTF-8) become "0".."9" and
// the full-width full stop "．" becomes "."; every other byte is kept, so
// text that is no number stays no number ("４７" -> "47", "１．５" -> "1.5").
std::string halfWidthDigits(std::string_view text);

}  // namespace vp
