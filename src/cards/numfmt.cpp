/*
 * Turns doubles and scaled integers into decimal text through one shared form, a digit string with
 * a power of ten. Doubles enter through decimalOf, which rounds them to a digit count; scaled
 * integers enter through decimalOfScaled without rounding. From there plainText writes the value
 * as it is, while formatDecimal rounds the digit string to the pattern's last place, so that
 * rounding happens in decimal and not in binary. roundHalfEven and halfWidthDigits stand apart
 * from this path.
 */
#include "cards/numfmt.h"

#include <charconv>
#include <cmath>

namespace vp {

namespace {

// An exact decimal: (negative ? -1 : 1) x digits x 10^exponent, digits
// without leading zeros ("0" for zero).
struct Decimal {
    bool negative = false;
    std::string digits = "0";
    int exponent = 0;
};

// Drops leading zeros and moves trailing ones into the exponent: "2500" x 10^-7 becomes "25" x
// 10^-5. plainText relies on it, since it tests for exactly "0" and trims nothing itself. Any form
// of zero loses its sign and exponent here.
void normalise(Decimal& d) {
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d = Decimal{};
        return;
    }
    d.digits.erase(0, first);
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
}

// With 15 digits 2.675 prints as 2.67500000000000e+00, is gathered as 267500000000000 x 10^-14 and
// normalised to 2675 x 10^-3. NaN and infinities come back as zero, so callers must handle them
// first.
Decimal decimalOf(double value, int significant) {
    Decimal d;
    if (value == 0.0 || !std::isfinite(value)) return d;
    char buf[64];
    // "d.ddddde+XX", correctly rounded to the requested digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                   significant - 1);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = s.find('e');
    std::string_view mant = s.substr(0, e);
    if (!mant.empty() && mant.front() == '-') {
        d.negative = true;
        mant.remove_prefix(1);
    }
    d.digits.clear();
    int fractionDigits = 0;
    bool afterPoint = false;
    for (char c : mant) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        d.digits += c;
        if (afterPoint) ++fractionDigits;
    }
    std::string_view expText = s.substr(e + 1);
    // from_chars reads a leading minus but not a plus; with the plus left in, the exponent would
    // stay 0.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // The digits were collected without their point, so each one from behind it lowers the
    // exponent by one.
    d.exponent = exponent - fractionDigits;
    normalise(d);
    return d;
}

// 350000 with 7 decimals becomes 35 x 10^-3, which is 0.035.
Decimal decimalOfScaled(std::int64_t scaled, int decimals) {
    Decimal d;
    d.negative = scaled < 0;
    // Magnitude through unsigned arithmetic so INT64_MIN is safe.
    std::uint64_t mag = d.negative ? 0 - static_cast<std::uint64_t>(scaled)
                                   : static_cast<std::uint64_t>(scaled);
    d.digits = std::to_string(mag);
    d.exponent = -decimals;
    normalise(d);
    return d;
}

std::string plainText(const Decimal& d) {
    std::string out;
    if (d.digits == "0") return "0";
    if (d.negative) out += '-';
    if (d.exponent >= 0) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.exponent), '0');
        return out;
    }
    // Number of digits that belong behind the point.
    const std::size_t fraction = static_cast<std::size_t>(-d.exponent);
    if (d.digits.size() > fraction) {
        out += d.digits.substr(0, d.digits.size() - fraction);
        out += '.';
        out += d.digits.substr(d.digits.size() - fraction);
    } else {
        out += "0.";
        // Zeros between the point and the first digit: 35 x 10^-3 needs 3 - 2 = 1, giving 0.035.
        out.append(fraction - d.digits.size(), '0');
        out += d.digits;
    }
    return out;
}

// Adds one to a string of decimal digits.
void increment(std::string& s) {
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was a 9 and has turned to 0: "99" is "00" here and becomes
    // "100".
    s.insert(s.begin(), '1');
}

bool isPatternDigitChar(char c) { return c == '#' || c == '0' || c == ',' || c == '.'; }

struct Pattern {
    std::string prefix, suffix;
    int minIntegerDigits = 0;
    bool grouping = false;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool percent = false;
};

// Cuts the pattern into prefix, one run of digit characters and suffix. A later run, after some
// other character, lands in the suffix as plain text.
Pattern parsePattern(std::string_view p) {
    Pattern pat;
    std::size_t i = 0;
    for (; i < p.size() && !isPatternDigitChar(p[i]); ++i) {
        if (p[i] == '%') pat.percent = true;
        pat.prefix += p[i];
    }
    bool afterPoint = false;
    for (; i < p.size() && isPatternDigitChar(p[i]); ++i) {
        const char c = p[i];
        if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            if (!afterPoint) pat.grouping = true;
        } else if (afterPoint) {
            ++pat.maxDecimals;
            // The last "0" sets the minimum, so "#" places before it are shown too: ".##0" gives a
            // minimum of 3.
            if (c == '0') pat.minDecimals = pat.maxDecimals;
        } else if (c == '0') {
            ++pat.minIntegerDigits;
        }
    }
    for (; i < p.size(); ++i) {
        if (p[i] == '%') pat.percent = true;
        pat.suffix += p[i];
    }
    return pat;
}

std::string formatDecimal(Decimal d, std::string_view pattern) {
    const Pattern pat = parsePattern(pattern);
    // Multiplying by 100 only shifts the exponent, so it adds no rounding.
    if (pat.percent && d.digits != "0") d.exponent += 2;

    // Whole number of units of the last place shown, halves away from zero.
    std::string n;
    // 2.675 with "0.00" is 2675 x 10^-3, so e is -1: one digit is dropped, leaving 267, and the
    // dropped 5 raises it to 268, shown as 2.68.
    const int e = d.exponent + pat.maxDecimals;
    if (e >= 0) {
        n = d.digits;
        if (n != "0") n.append(static_cast<std::size_t>(e), '0');
    } else {
        const std::size_t drop = static_cast<std::size_t>(-e);
        char firstDropped = '0';
        // When more digits are dropped than exist, the value is below a tenth of the last place,
        // and firstDropped stays '0' so that it rounds to zero.
        if (drop <= d.digits.size()) {
            n = d.digits.substr(0, d.digits.size() - drop);
            firstDropped = d.digits[d.digits.size() - drop];
        }
        if (n.empty()) n.push_back('0');
        if (firstDropped >= '5') increment(n);
    }
    // Tested after rounding, so that -0.001 with "0.00" shows 0.00 without a minus sign.
    const bool zero = n.find_first_not_of('0') == std::string::npos;

    const std::size_t places = static_cast<std::size_t>(pat.maxDecimals);
    // Leaves at least one digit ahead of the decimals: "5" with two places becomes "005", split
    // into "0" and "05".
    if (n.size() <= places) n.insert(0, places + 1 - n.size(), '0');
    std::string whole = n.substr(0, n.size() - places);
    std::string fraction = n.substr(n.size() - places);
    while (fraction.size() > static_cast<std::size_t>(pat.minDecimals) && fraction.back() == '0')
        fraction.pop_back();
    const auto firstNonZero = whole.find_first_not_of('0');
    // The whole part may become empty here; only "0" places in the pattern bring zeros back, so
    // 0.05 with "#.00" gives ".05".
    whole.erase(0, firstNonZero == std::string::npos ? whole.size() : firstNonZero);
    if (whole.size() < static_cast<std::size_t>(pat.minIntegerDigits))
        whole.insert(0, static_cast<std::size_t>(pat.minIntegerDigits) - whole.size(), '0');
    // A pattern of "#" places alone would otherwise show nothing for zero.
    if (whole.empty() && fraction.empty()) whole.push_back('0');
    if (pat.grouping) {
        // Works from the right so that an inserted comma does not shift the positions still to
        // come: 1234567 gets commas at 4, then 1.
        for (int pos = static_cast<int>(whole.size()) - 3; pos > 0; pos -= 3)
            whole.insert(static_cast<std::size_t>(pos), 1, ',');
    }

    std::string out;
    // The sign goes ahead of the prefix, as in -$5.00.
    if (d.negative && !zero) out += '-';
    out += pat.prefix;
    out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    out += pat.suffix;
    return out;
}

}  // namespace

std::int64_t roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is a double; every double below it converts exactly.
    constexpr double kLimit = 9223372036854775808.0;
    // Casting a double outside the 64-bit range is undefined, so both ends are caught first; -2^63
    // itself fits and passes through.
    if (value >= kLimit) return INT64_MAX;
    if (value < -kLimit) return INT64_MIN;
    const double f = std::floor(value);
    const double diff = value - f;
    double r;
    // Ties compare the floor's parity: -2.5 has floor -3, which is odd, so the result is -2.
    if (diff > 0.5) r = f + 1.0;
    else if (diff < 0.5) r = f;
    else r = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
    return static_cast<std::int64_t>(r);
}

std::string numberText(double value, int maxSignificant) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    if (maxSignificant < 1) maxSignificant = 1;
    if (maxSignificant > 17) maxSignificant = 17;
    // The shortest decimal that reads back as the same value, if it has no
    // more than maxSignificant digits; else the value to maxSignificant digits.
    char buf[64];
    // 0.1 + 0.2 needs 17 digits in its shortest form, so the default limit of 15 applies and the
    // text is 0.3.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    int shortest = 0;
    for (const char* c = buf; c != res.ptr && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') ++shortest;
    return plainText(decimalOf(value, shortest < maxSignificant ? shortest : maxSignificant));
}

std::string formatNumber(double value, std::string_view pattern) {
    // These texts bypass the pattern and carry no prefix or suffix.
    if (!std::isfinite(value)) return numberText(value);
    return formatDecimal(decimalOf(value, 15), pattern);
}

std::string formatScaled(std::int64_t scaled, int decimals, std::string_view pattern) {
    return formatDecimal(decimalOfScaled(scaled, decimals), pattern);
}

std::string scaledText(std::int64_t scaled, int decimals) {
    return plainText(decimalOfScaled(scaled, decimals));
}

std::string halfWidthDigits(std::string_view text) {
    // U+FF10..U+FF19 are EF BC 90..99, U+FF0E is EF BC 8E.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound keeps a sequence cut short at the end of the text from being read past; its
        // bytes are copied as they are.
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEF &&
            static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            const auto third = static_cast<unsigned char>(text[i + 2]);
            if (third >= 0x90 && third <= 0x99) {
                out.push_back(static_cast<char>('0' + (third - 0x90)));
                // The loop's own increment steps over the third byte.
                i += 2;
                continue;
            }
            if (third == 0x8E) {
                out.push_back('.');
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace vp
