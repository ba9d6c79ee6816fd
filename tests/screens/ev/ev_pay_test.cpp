// Pay boxes of the expected-value table screens: reading a typed pay, the
// pay table of each option case and the captions.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "screens/ev/ev_pay_boxes.h"

namespace {

using screens::PayEntry;
using screens::readPay;

TEST(EvPayTest, ReadsTypedPays) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"250", 250},          {" 9 ", 9},           {"2.5", 2.5},          {".5", 0.5},
        {"0", 0},              {"1000000", 1e6},     {"0.0001", 0.0001},    {"", std::nullopt},
        {"-2", std::nullopt},  {"+3", std::nullopt}, {"1e3", std::nullopt}, {"1e39", std::nullopt},
        {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"12a", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1000000.5", std::nullopt}, {"0.00005", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = readPay(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
        }
    }
}

TEST(EvPayTest, PayTableAndCaptionsOfTheThreeCases) {
    struct Case {
        bool fiveCoins, taxed;
        std::array<double, 11> table;
        std::array<const char*, 9> captions;
    };
    const Case cases[] = {
        {true, false, {4000, 250, 125, 45, 0, 30, 20, 15, 0, 10, 5},
         {"4000", "250", "125", "45", "30", "20", "15", "10", "5"}},
        {true, true, {2800, 250, 125, 45, 0, 30, 20, 15, 0, 10, 5},
         {"2800", "250", "125", "45", "30", "20", "15", "10", "5"}},
        {false, false, {250, 50, 25, 9, 0, 6, 4, 3, 0, 2, 1}, {"250", "50", "25", "9", "6", "4", "3", "2", "1"}},
        // The tax is only for the five-coin table.
        {false, true, {250, 50, 25, 9, 0, 6, 4, 3, 0, 2, 1}, {"250", "50", "25", "9", "6", "4", "3", "2", "1"}},
    };
    for (const Case& c : cases) {
        PayEntry e;
        e.fiveCoins = c.fiveCoins;
        e.taxed = c.taxed;
        const auto table = e.payTable();
        for (std::size_t s = 0; s < 11; ++s) EXPECT_DOUBLE_EQ(table[s], c.table[s]) << c.fiveCoins << c.taxed << " slot " << s;
        for (int k = 0; k < 9; ++k) EXPECT_EQ(e.caption(k), c.captions[static_cast<std::size_t>(k)]) << k;
    }
}

TEST(EvPayTest, BoxesUsedByEachCase) {
    PayEntry e;
    e.setText(0, "300");  // per-coin royal: not read at five coins
    EXPECT_DOUBLE_EQ(e.payTable()[0], 4000);
    e.setText(9, "900");
    EXPECT_DOUBLE_EQ(e.payTable()[0], 4500);
    e.fiveCoins = false;
    EXPECT_DOUBLE_EQ(e.payTable()[0], 300);  // the max-bet box is not read per coin
    e.setText(3, "2.5");
    EXPECT_EQ(e.caption(3), "2.5");
    e.fiveCoins = true;
    EXPECT_EQ(e.caption(3), "12.5");
}

TEST(EvPayTest, CaptionsCarryNoBinaryNoise) {
    PayEntry e;
    e.taxed = true;
    e.setText(9, "0.3");  // 0.3 x 5 x 0.7 is 1.0499999999999998 in binary
    EXPECT_EQ(e.caption(0), "1.05");
    e.setText(9, "333.3");
    EXPECT_EQ(e.caption(0), "1166.55");
    e.setText(4, "2.1");
    EXPECT_EQ(e.caption(4), "10.5");
}

TEST(EvPayTest, TextThatIsNoPayKeepsTheLastPay) {
    PayEntry e;
    const struct {
        const char* text;
        bool taken;
    } steps[] = {{"", false}, {"4", true}, {"4x", false}, {"-1", false}, {"1e400", false}, {"5e5", false}};
    for (const auto& step : steps) EXPECT_EQ(e.setText(3, step.text), step.taken) << step.text;
    EXPECT_DOUBLE_EQ(e.value(3), 4);
    EXPECT_EQ(e.caption(3), "20");
    // Zero, fractional and the largest pays are taken as they read, and the
    // taxed five-coin royal of the largest pay stays exact in its caption.
    for (const auto& [text, caption] : {std::pair{"0", "0"}, std::pair{"0.25", "1.25"}, std::pair{"1000000", "5000000"}}) {
        e.setText(3, text);
        EXPECT_EQ(e.caption(3), caption);
    }
    e.taxed = true;
    e.setText(9, "999999.9999");
    EXPECT_EQ(e.caption(0), "3499999.99965");
    for (double v : e.payTable()) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
