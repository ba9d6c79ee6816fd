/*
 * Checks how a stake is built from two list texts, coin value and number of coins, and what is
 * derived from it: the caption, the five-coin flag and the pay table in money. Amounts are mostly
 * compared as decimal texts, so a rounding error would show. The later tests build their stakes
 * with stakeFromTexts and so rely on the text lookups checked first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/stake.h"

namespace vp {
namespace {

TEST(Stake, ListTextsAndAnythingElse) {
    const char* mills[] = {"0.05", "0.1", "0.2", "0.25", "0.5", "1", "2", "5"};
    // mills runs parallel to kDenominationTexts and needs an entry for each of its items, in the
    // same order, or this loop reads past its end.
    for (std::size_t i = 0; i < kDenominationTexts.size(); ++i)
        EXPECT_EQ(denominationOf(kDenominationTexts[i]).text(), mills[i]) << i;
    // Position i in the list stands for i + 1 coins.
    for (std::size_t i = 0; i < kCoinsTexts.size(); ++i)
        EXPECT_EQ(coinsOf(kCoinsTexts[i]), static_cast<int>(i) + 1);
    EXPECT_EQ(denominationOf(""), Money{});
    EXPECT_EQ(denominationOf("$1"), Money{});  // half-width text is not an item
    // Text that matches no item gives 0 coins, not an error.
    EXPECT_EQ(coinsOf("×6"), 0);
    EXPECT_EQ(stakeFromTexts("＄１", "").caption(), "0");
}

TEST(Stake, CaptionIsTheExactDecimal) {
    struct Case {
        const char *coinValue, *coins;
        int hands;
        const char* caption;
        bool maxBet;
    };
    const Case cases[] = {
        {"５￠", "×３", 1, "0.15", false}, {"２０￠", "×３", 1, "0.6", false},
        {"２５￠", "×５", 1, "1.25", true}, {"＄５", "×５", 1, "25", true},
        {"＄１", "×１", 10, "10", false},  {"５￠", "×１", 10, "0.5", false},
        {"１０￠", "×３", 10, "3", false},  {"２５￠", "×３", 10, "7.5", false},
        {"＄５", "×５", 10, "250", true},
    };
    for (const auto& c : cases) {
        const Stake s = stakeFromTexts(c.coinValue, c.coins, c.hands);
        // The caption is coin value x coins x hands without trailing zeros: 25 cents x 3 x 10 is
        // shown as 7.5.
        EXPECT_EQ(s.caption(), c.caption) << c.coinValue << c.coins;
        // The coins decide this, not the amount: 25 cents x 5 is a max bet at 1.25, while $1 x 1
        // over ten hands is not at 10.
        EXPECT_EQ(s.isMaxBet(), c.maxBet);
    }
}

std::vector<std::string> texts(const MoneyPayTable& t) {
    std::vector<std::string> out;
    for (const Money& m : t) out.push_back(m.text());
    return out;
}

// Each slot is the stake times a pay per coin, and slots 4 and 8 stay 0. Slot 0 jumps at five
// coins: 5 cents x 3 gives 0.15 x 250 = 37.5, 5 cents x 5 gives 0.25 x 800 = 200, or 140 with the
// tax.
TEST(Stake, PayTableInMoneyWithoutRounding) {
    struct Case {
        const char *coinValue, *coins;
        bool tax;
        std::vector<std::string> slots;  // 0..10
    };
    const Case cases[] = {
        {"＄１", "×１", false, {"250", "50", "25", "9", "0", "6", "4", "3", "0", "2", "1"}},
        {"５￠", "×１", false, {"12.5", "2.5", "1.25", "0.45", "0", "0.3", "0.2", "0.15", "0", "0.1", "0.05"}},
        {"５￠", "×３", false, {"37.5", "7.5", "3.75", "1.35", "0", "0.9", "0.6", "0.45", "0", "0.3", "0.15"}},
        {"５￠", "×５", false, {"200", "12.5", "6.25", "2.25", "0", "1.5", "1", "0.75", "0", "0.5", "0.25"}},
        {"５￠", "×５", true, {"140", "12.5", "6.25", "2.25", "0", "1.5", "1", "0.75", "0", "0.5", "0.25"}},
        {"２５￠", "×１", false, {"62.5", "12.5", "6.25", "2.25", "0", "1.5", "1", "0.75", "0", "0.5", "0.25"}},
        {"２５￠", "×３", false, {"187.5", "37.5", "18.75", "6.75", "0", "4.5", "3", "2.25", "0", "1.5", "0.75"}},
        {"＄１", "×５", true, {"2800", "250", "125", "45", "0", "30", "20", "15", "0", "10", "5"}},
        {"＄５", "×５", true, {"14000", "1250", "625", "225", "0", "150", "100", "75", "0", "50", "25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.coinValue) + c.coins + (c.tax ? " tax" : ""));
        EXPECT_EQ(texts(payTableFor(stakeFromTexts(c.coinValue, c.coins), c.tax)), c.slots);
    }
}

TEST(Stake, TaxBoxOnlyTouchesTheFiveCoinRoyal) {
    for (std::string_view coins : kCoinsTexts) {
        const Stake s = stakeFromTexts("２５￠", coins);
        const MoneyPayTable off = payTableFor(s, false), on = payTableFor(s, true);
        // Slot 0, the royal, is left out here and compared below.
        for (int slot = 1; slot < kPaySlotCount; ++slot) EXPECT_EQ(off[slot], on[slot]);
        if (s.isMaxBet()) {
            // 1.25 x 800, and x 0.7 = 700 exactly.
            EXPECT_EQ(off[0].text(), "1000");
            EXPECT_EQ(on[0].text(), "700");
        } else {
            // Below five coins the royal keeps its full pay with the tax on: four coins give 1 x
            // 250 = 250 either way.
            EXPECT_EQ(off[0], on[0]);
        }
    }
}

}  // namespace
}  // namespace vp
