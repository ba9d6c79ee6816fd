/*
 * Checks the path from numbers to screen text and back: pattern formatting, shortest number text,
 * Money and PayPerCoin. Money counts whole steps of 0.0000001 and PayPerCoin whole steps of
 * 0.0001, so sums and products stay exact where doubles would drift. Two rounding rules live side
 * by side: formatted text takes halves away from zero, while roundHalfEven, roundedUnits and the
 * reading of amounts take them to the even neighbour. Values that are out of range or would leave
 * a remainder come back as an empty optional, not as a near result.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

#include "cards/money.h"
#include "cards/numfmt.h"

namespace vp {
namespace {

struct FormatCase {
    double value;
    const char* pattern;
    const char* text;
};

// A percent sign multiplies by 100 before rounding, so 0.0000051 becomes 0.00051 and shows as
// 0.001%. Each place after the point up to the last 0 is printed, even where the pattern has a #:
// 0.3 with four places gives 30.0000%. The pattern sets no upper limit on whole digits, and a
// minus sign goes in front of the dollar sign.
TEST(FormatNumber, PatternsOfTheScreens) {
    const FormatCase cases[] = {
        {0.4213, "###0.0000", "0.4213"},
        {4000, "###0.0000", "4000.0000"},
        {0.42125, "###0.0000", "0.4213"},      // half away from zero
        {-0.42125, "###0.0000", "-0.4213"},
        {0.45512, "##0.##0%", "45.512%"},
        {1, "##0.##0%", "100.000%"},
        {0, "##0.##0%", "0.000%"},
        {0.0000049, "##0.##0%", "0.000%"},
        {0.0000051, "##0.##0%", "0.001%"},
        {0.00392464, "##0.####0%", "0.39246%"},
        {0.3, "##0.###0%", "30.0000%"},
        {1234.5, "##,##0", "1,235"},
        {0.45, "##,##0", "0"},
        {-1234567.5, "##,##0", "-1,234,568"},
        {999.5, "##,##0", "1,000"},
        {0.3775, "$#####0.###0", "$0.3775"},
        {-2.5, "$#####0.###0", "-$2.5000"},
        {12.345, "####0.00", "12.35"},
        {2.675, "####0.00", "2.68"},           // the decimal 2.675, not its binary neighbour
        {83.44, "###0.0秒", "83.4秒"},  // a unit joined to the pattern
        {0.0, "##0.0", "0.0"},
        {0.9, "###0.#0%", "90.00%"},
        {1.0 / 3.0, "###0.#0%", "33.33%"},
        {0.125, "0%", "13%"},
        {-0.0001, "###0.00", "0.00"},          // no minus sign on a zero result
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.text) << c.value;
    }
}

TEST(FormatNumber, OptionalPlacesAfterTheLastZeroAreDroppedWhenZero) {
    EXPECT_EQ(formatNumber(1.5, "0.0##"), "1.5");
    EXPECT_EQ(formatNumber(1.25, "0.0##"), "1.25");
    EXPECT_EQ(formatNumber(1.2346, "0.0##"), "1.235");
    // With no decimals left the point goes too, so the text is 7 and not 7 with a bare point.
    EXPECT_EQ(formatNumber(7, "#.##"), "7");
}

TEST(FormatNumber, ExactValuesAndCounts) {
    EXPECT_EQ(formatScaled(16215, 0, "##,##0"), "16,215");
    EXPECT_EQ(formatScaled(35, 3, "###0.00"), "0.04");   // 0.035 exact rounds up
    EXPECT_EQ(formatScaled(-35, 3, "###0.00"), "-0.04");
    // The magnitude of INT64_MIN does not fit in a signed 64-bit integer, so the digits cannot
    // come from simply negating the value.
    EXPECT_EQ(formatScaled(INT64_MIN, 0, "0"), "-9223372036854775808");
    // Unlike formatScaled, this takes no pattern: it prints the exact value and drops the zeros at
    // the end, so 1250 with three places is 1.25.
    EXPECT_EQ(scaledText(1250, 3), "1.25");
    EXPECT_EQ(scaledText(-35, 3), "-0.035");
    EXPECT_EQ(scaledText(4000000, 3), "4000");
}

// Without a second argument the text keeps 15 significant digits, enough to hide the tail of 3 *
// 0.05, which a double holds as 0.15000000000000002. Small values are written out in full, without
// an exponent, and negative zero loses its sign.
TEST(NumberText, ShortestTextWithoutNoise) {
    EXPECT_EQ(numberText(0.45), "0.45");
    EXPECT_EQ(numberText(5), "5");
    EXPECT_EQ(numberText(-1.25), "-1.25");
    EXPECT_EQ(numberText(0.0), "0");
    EXPECT_EQ(numberText(-0.0), "0");
    EXPECT_EQ(numberText(3 * 0.05), "0.15");
    EXPECT_EQ(numberText(3 * 0.2), "0.6");
    EXPECT_EQ(numberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(numberText(1533939), "1533939");
    EXPECT_EQ(numberText(1e-5), "0.00001");
    EXPECT_EQ(numberText(12345678901234.0), "12345678901234");
    // Single-precision values as seven significant digits.
    EXPECT_EQ(numberText(static_cast<double>(0.05f) * 250, 7), "12.5");
    EXPECT_EQ(numberText(static_cast<double>(0.1f), 7), "0.1");
    EXPECT_EQ(numberText(static_cast<double>(0.05f) * 100), "5.00000007450581");  // why money is not a float
    EXPECT_EQ(numberText(101.53654, 7), "101.5365");
}

TEST(NumberText, PointIsAlwaysAPeriod) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The text behind the pointer may be overwritten by the next setlocale call, so it is copied
    // before the locale changes.
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE locale";
    EXPECT_EQ(numberText(1.25), "1.25");
    EXPECT_EQ(formatNumber(1234.5, "##,##0.00"), "1,234.50");
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT, not ASSERT, so a failure still reaches this line.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, std::int64_t> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-0.5, 0}, {-1.5, -2}, {3.5, 4},
        {62.5, 62}, {187.5, 188}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7},
        // Beyond the range: its ends, never an overflow.
        {1e30, INT64_MAX}, {-1e30, INT64_MIN}, {9223372036854775808.0, INT64_MAX},
        {-9223372036854775808.0, INT64_MIN}, {INFINITY, INT64_MAX}, {NAN, 0},
    };
    // The limits matter because converting an out-of-range double to an integer is undefined in
    // C++. The double 9223372036854775808.0 is one above INT64_MAX and must already be clamped;
    // NaN gives 0.
    for (const auto& [v, r] : cases) EXPECT_EQ(roundHalfEven(v), r) << v;
}

TEST(Money, ExactArithmeticAndText) {
    const Money nickel = Money::fromMills(50);
    EXPECT_EQ((nickel * 7).text(), "0.35");
    EXPECT_EQ(Money::fromMills(35).text(), "0.035");  // 0.05 x 0.7
    EXPECT_EQ((nickel * 3).text(), "0.15");
    EXPECT_EQ((Money::units(1) - nickel * 25).text(), "-0.25");
    Money sum;
    // A double would gather a small error with each addition of 0.1; whole steps add up to exactly
    // 100000.
    for (int i = 0; i < 1000000; ++i) sum += Money::fromMills(100);  // 0.1 a million times
    EXPECT_EQ(sum, Money::units(100000));
    EXPECT_EQ(sum.text(), "100000");
    EXPECT_LT(nickel, Money::fromMills(100));
    EXPECT_DOUBLE_EQ(Money::fromMills(1250).toDouble(), 1.25);
    EXPECT_EQ(Money::units(4000).format("$####0.00"), "$4000.00");
    // Formatting takes 1234.5 away from zero to 1,235; roundedUnits would take the same amount to
    // the even 1234.
    EXPECT_EQ(Money::fromMills(1234500).format("##,##0"), "1,235");
}

// One unit is 1000 mills. 62.5 goes down to 62 and 187.5 up to 188, both even; -1.499 is short of
// the half and gives -1.
TEST(Money, RoundedUnitsHalfToEven) {
    EXPECT_EQ(Money::fromMills(62500).roundedUnits(), 62);
    EXPECT_EQ(Money::fromMills(187500).roundedUnits(), 188);
    EXPECT_EQ(Money::fromMills(-2500).roundedUnits(), -2);
    EXPECT_EQ(Money::fromMills(-1500).roundedUnits(), -2);
    EXPECT_EQ(Money::fromMills(-1499).roundedUnits(), -1);
    EXPECT_EQ(Money::fromMills(450).roundedUnits(), 0);
}

// An amount finer than 0.0000001 is rounded, half to even: 0.00000005 is half a step and gives 0,
// 0.00000015 is one and a half and gives 2. PayPerCoin::parse differs, as it refuses digits that
// are too fine.
TEST(Money, FromDoubleAndParse) {
    EXPECT_EQ(Money::fromDouble(0.1), Money::fromMills(100));
    EXPECT_EQ(Money::fromDouble(0.05 * 0.7), Money::fromMills(35));
    EXPECT_EQ(Money::fromDouble(-12.5), Money::fromMills(-12500));
    EXPECT_EQ(Money::fromDouble(0.0000035), Money::fromScaled(35));
    EXPECT_EQ(Money::fromDouble(0.00000005), Money::fromScaled(0));   // half to even
    EXPECT_EQ(Money::fromDouble(0.00000015), Money::fromScaled(2));
    // Outside Money's range, or not a number: refused.
    for (const double v : {1e30, -1e30, 922337203685.5, -922337203685.5, double(INFINITY), double(NAN)})
        EXPECT_EQ(Money::fromDouble(v), std::nullopt) << v;
    // Near the top of the range: 900000000000 units are 9e18 steps, and a signed 64-bit integer
    // ends at about 9.22e18.
    EXPECT_EQ(Money::fromDouble(900000000000.0), Money::units(900000000000));
    EXPECT_EQ(Money::parse("0.05"), Money::fromMills(50));
    EXPECT_EQ(Money::parse(" -1.25 "), Money::fromMills(-1250));
    EXPECT_EQ(Money::parse("2,800"), Money::units(2800));
    EXPECT_EQ(Money::parse("12"), Money::units(12));
    EXPECT_EQ(Money::parse(".5"), Money::fromMills(500));
    EXPECT_EQ(Money::parse("0.0000035"), Money::fromScaled(35));
    EXPECT_EQ(Money::parse("0.00000005"), Money::fromScaled(0));
    EXPECT_EQ(Money::parse("0.00000015"), Money::fromScaled(2));
    // Digits far behind the last step still count: this is just over half a step, so it rounds up
    // to 1 where the exact half gives 0.
    EXPECT_EQ(Money::parse("0.000000050001"), Money::fromScaled(1));
    EXPECT_EQ(Money::parse("-0.00000025"), Money::fromScaled(-2));
    EXPECT_EQ(Money::parse("900000000000"), Money::units(900000000000));
    EXPECT_FALSE(Money::parse("1000000000000"));  // beyond the range
    EXPECT_FALSE(Money::parse(""));
    EXPECT_FALSE(Money::parse("abc"));
    EXPECT_FALSE(Money::parse("1.2.3"));
    EXPECT_FALSE(Money::parse("1e3"));
}

TEST(Money, TheFinestAmountsAreExact) {
    // A pay box's 0.0001 per coin at a 5-cent coin with the tax, and the
    // sum of many of them, keep every digit.
    const Money tiny = *vp::exactPay(Money::fromMills(50), PayPerCoin{1}, true);
    EXPECT_EQ(tiny.text(), "0.0000035");
    EXPECT_EQ(tiny.format("0.0000000"), "0.0000035");
    EXPECT_EQ((tiny * 1000000).text(), "3.5");
    EXPECT_EQ(Money::fromMills(35).text(), "0.035");
    EXPECT_EQ(Money::fromMills(35).format("$####0.00"), "$0.04");
    EXPECT_DOUBLE_EQ(tiny.toDouble(), 0.0000035);
    // 200 million hands at the highest stake stay in range.
    EXPECT_EQ((Money::units(25) * 200000000).text(), "5000000000");
}

TEST(Money, MultiHandCreditIsATenthOfTheDealPayout) {
    // One tenth of a ten-hand payout: the smallest, a middle one with cents
    // and the largest of the stakes and pays.
    const struct {
        const char* dealPayout;
        const char* credit;
    } cases[] = {{"0.5", "0.05"}, {"67.5", "6.75"}, {"1.25", "0.125"}, {"200000", "20000"}};
    for (const auto& c : cases) {
        // Divides without rounding: the result is empty when a remainder is left, so a credit can
        // never differ from a true tenth.
        const std::optional<Money> credit = Money::parse(c.dealPayout)->dividedExactly(10);
        ASSERT_TRUE(credit) << c.dealPayout;
        EXPECT_EQ(credit->text(), c.credit) << c.dealPayout;
    }
    EXPECT_EQ(Money::fromMills(50).dividedExactly(10)->text(), "0.005");
    // Five steps divided by ten would be half a step, which Money cannot hold. A divisor of zero
    // is refused in the same way.
    EXPECT_FALSE(Money::fromScaled(5).dividedExactly(10));  // a remainder
    EXPECT_FALSE(Money::units(1).dividedExactly(0));
}

// A pay is a plain decimal from 0 to 1000000 with at most four places that matter. 1.50000 passes
// because its fifth place is zero, but 0.00001 is refused, not rounded. Spaces around the number
// are allowed; signs, exponents and commas are not, although Money::parse reads 2,800.
TEST(PayPerCoin, ReadsAPayBox) {
    const struct {
        const char* text;
        std::int64_t tenThousandths;  // -1: refused
    } cases[] = {
        {"9", 90000},       {"8.5", 85000},        {" 250 ", 2500000}, {".25", 2500},
        {"3.", 30000},      {"0.0001", 1},         {"0", 0},           {"1000000", 10000000000},
        {"1.50000", 15000}, {"007", 70000},
        {"", -1},           {" ", -1},             {".", -1},          {"-1", -1},
        {"+1", -1},         {"1e3", -1},           {"1e39", -1},       {"1,000", -1},
        {"inf", -1},        {"nan", -1},           {"0x10", -1},       {"1.2.3", -1},
        {"0.00001", -1},    {"1000000.0001", -1},  {"1000001", -1},    {"99999999999999999999", -1},
    };
    for (const auto& k : cases) {
        const std::optional<PayPerCoin> pay = PayPerCoin::parse(k.text);
        if (k.tenThousandths < 0) {
            EXPECT_FALSE(pay) << '"' << k.text << '"';
        } else {
            // A fatal check, since the next line reads through the optional and must not run on an
            // empty one.
            ASSERT_TRUE(pay) << '"' << k.text << '"';
            EXPECT_EQ(pay->tenThousandths, k.tenThousandths) << k.text;
        }
    }
    EXPECT_EQ(PayPerCoin::parse("8.50")->text(), "8.5");
    EXPECT_EQ(PayPerCoin::parse("0.0001")->text(), "0.0001");
    EXPECT_EQ(PayPerCoin::whole(800).text(), "800");
}

TEST(PayPerCoin, FullWidthDigitsAndStopReadAsHalfWidthOnes) {
    // Typed in full width, in half width and mixed: the same pay.
    const struct {
        const char* fullWidth;
        const char* halfWidth;
    } same[] = {
        {"４７", "47"},     {"１．５", "1.5"},   {"．２５", ".25"}, {"０", "0"},
        {"1０0", "100"},    {" ９ ", " 9 "},     {"３．", "3."},     {"１００００００", "1000000"},
        {"0．0001", "0.0001"},
    };
    for (const auto& k : same) {
        const std::optional<PayPerCoin> typed = PayPerCoin::parse(k.fullWidth);
        // Needed before the comparison: two empty optionals are equal, so a pair refused on both
        // sides would otherwise pass.
        ASSERT_TRUE(typed) << k.fullWidth;
        EXPECT_EQ(typed, PayPerCoin::parse(k.halfWidth)) << k.fullWidth;
    }
    // Other text stays refused: full-width signs, commas, spaces, letters,
    // the ideographic full stop, kanji numerals and two stops.
    for (const char* refused : {"－１", "＋１", "１，０００", "１　２", "ａ", "１。５", "四七", "１．．５",
                                "１０００００１", "０．００００１", "４７円"})
        EXPECT_FALSE(PayPerCoin::parse(refused)) << refused;
}

// In UTF-8 a full-width digit is three bytes beginning EF BC. A text that ends after those two
// looks like the start of a digit, so the third byte may be read only after a length check.
TEST(NumberText, HalfWidthDigitsFoldOnlyDigitsAndTheStop) {
    EXPECT_EQ(vp::halfWidthDigits("０１２３４５６７８９．"), "0123456789.");
    EXPECT_EQ(vp::halfWidthDigits("１０倍"), "10倍");
    EXPECT_EQ(vp::halfWidthDigits("ｘ－，。"), "ｘ－，。");
    EXPECT_EQ(vp::halfWidthDigits("\xEF\xBC"), "\xEF\xBC");  // a cut sequence is kept as it is
}

// Taxed rows multiply by 0.7 at the end: 0.25 x 9.9999 = 2.499975, and 70 percent of that is
// 1.7499825, seven places and still exact.
TEST(PayPerCoin, StakeTimesPayIsExact) {
    const struct {
        const char *stake, *pay;
        bool taxed;
        const char* expected;
    } cases[] = {
        {"1", "250", false, "250"},
        {"5", "800", true, "2800"},
        {"0.05", "0.0001", false, "0.000005"},
        {"0.05", "0.0001", true, "0.0000035"},
        {"0.15", "8.3333", false, "1.249995"},
        {"0.25", "9.9999", true, "1.7499825"},
        {"25", "1000000", false, "25000000"},
        {"25", "1000000", true, "17500000"},
        {"0.75", "0.5", false, "0.375"},
    };
    for (const auto& k : cases) {
        const std::optional<Money> pay =
            vp::exactPay(*Money::parse(k.stake), *PayPerCoin::parse(k.pay), k.taxed);
        ASSERT_TRUE(pay) << k.stake << " x " << k.pay;
        EXPECT_EQ(pay->text(), k.expected) << k.stake << " x " << k.pay;
    }
    // A stake finer than the screens' coins can leave a remainder: refused.
    EXPECT_FALSE(vp::exactPay(Money::fromScaled(1), PayPerCoin{1}));
    // Here the stake is 0.001, so stake times pay is exactly one step; the tax would make it 0.7
    // of a step, and the result is refused.
    EXPECT_FALSE(vp::exactPay(Money::fromScaled(10000), PayPerCoin{1}, true));
    // Out of range: refused, not wrapped.
    EXPECT_FALSE(vp::exactPay(Money::units(900000000000), PayPerCoin::whole(1000000)));
}

}  // namespace
}  // namespace vp
