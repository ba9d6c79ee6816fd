// Pays of the expected-value simulation and the exact best-hold choice.
#include <gtest/gtest.h>

#include "draw_enumeration.h"
#include "hand_text.h"
#include "cards/stake.h"
#include "sim/evsim_pays.h"

namespace {

using vp::sim::EvSimPays;
using vp::Money;

// The pay table in money for the screen's stake, slot by slot.
vp::MoneyPayTable moneyPays(const char* denomination, const char* coins, bool taxed,
                            vp::sim::EvSimPayBoxes boxes = vp::sim::defaultEvSimPayBoxes()) {
    const vp::Stake stake = vp::stakeFromTexts(denomination, coins);
    return vp::sim::evSimMoneyPays(vp::sim::evSimPays(boxes, stake.isMaxBet(), taxed), stake.amount());
}

std::vector<std::string> texts(const vp::MoneyPayTable& t) {
    std::vector<std::string> out;
    for (const Money& m : t) out.push_back(m.text());
    return out;
}

TEST(EvSimPayTable, CasesAtOneAndFiveCoinsWithAndWithoutTax) {
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(moneyPays("＄１", "×１", false)), (V{"250", "50", "25", "9", "0", "6", "4", "3", "0", "2", "1"}));
    // The tax touches only the five-coin royal.
    EXPECT_EQ(texts(moneyPays("＄１", "×１", true))[0], "250");
    EXPECT_EQ(texts(moneyPays("＄１", "×４", true))[0], "1000");
    EXPECT_EQ(texts(moneyPays("＄１", "×５", false)), (V{"4000", "250", "125", "45", "0", "30", "20", "15", "0", "10", "5"}));
    EXPECT_EQ(texts(moneyPays("＄１", "×５", true))[0], "2800");
    EXPECT_EQ(texts(moneyPays("＄１", "×５", true))[1], "250");
    // 50 cents x 3: stake 1.5.
    const auto half = texts(moneyPays("５０￠", "×３", false));
    EXPECT_EQ(half[1], "75");
    EXPECT_EQ(half[10], "1.5");
    // The five-coin royal box is read only at five coins.
    vp::sim::EvSimPayBoxes boxes = vp::sim::defaultEvSimPayBoxes();
    boxes[vp::sim::kEvSimRoyalFiveCoinBox] = *vp::PayPerCoin::parse("900");
    EXPECT_EQ(texts(moneyPays("＄１", "×１", false, boxes))[0], "250");
    EXPECT_EQ(texts(moneyPays("＄１", "×５", false, boxes))[0], "4500");
    EXPECT_EQ(texts(moneyPays("＄１", "×５", true, boxes))[0], "3150");
}

TEST(EvSimPayTable, FractionalPayTimesStakeIsExact) {
    vp::sim::EvSimPayBoxes boxes = vp::sim::defaultEvSimPayBoxes();
    boxes[3] = *vp::PayPerCoin::parse("8.5");
    EXPECT_EQ(texts(moneyPays("＄２", "×３", false, boxes))[3], "51");
    boxes[9] = *vp::PayPerCoin::parse("0.0001");
    EXPECT_EQ(texts(moneyPays("５￠", "×５", true, boxes))[0], "0.0000175");  // 0.0001 x 0.25 x 0.7
}

// The best hold by dealing out every draw, compared as exact fractions.
std::array<vp::OutcomeCounts, 32> enumerateAllHolds(const vp::Hand& dealt) {
    std::array<vp::OutcomeCounts, 32> counts;
    for (int mask = 0; mask < 32; ++mask) counts[static_cast<std::size_t>(mask)] = vp::test::enumerateDraws(dealt, mask);
    return counts;
}

int bruteForceBestHold(const std::array<vp::OutcomeCounts, 32>& counts, const EvSimPays& pays) {
    int best = 0;
    __int128 bestSum = -1, bestTotal = 1;
    for (int mask = 0; mask < 32; ++mask) {
        const vp::OutcomeCounts& c = counts[static_cast<std::size_t>(mask)];
        __int128 sum = 0;
        for (int k = 0; k < 9; ++k)
            sum += static_cast<__int128>(c.slot[static_cast<std::size_t>(k)]) *
                   pays.scaled(static_cast<std::size_t>(vp::kOutcomePaySlot[static_cast<std::size_t>(k)]));
        const __int128 total = c.slot[vp::OutcomeCounts::kTotal];
        if (sum * bestTotal > bestSum * total) {
            best = mask;
            bestSum = sum;
            bestTotal = total;
        }
    }
    return best;
}

TEST(EvSimBestHold, EqualsTheBruteForceMaximumAlsoWithFractionalPays) {
    using vp::test::hand;
    vp::sim::EvSimPayBoxes fractional = vp::sim::defaultEvSimPayBoxes();
    for (auto [box, text] : std::initializer_list<std::pair<int, const char*>>{
             {1, "49.9999"}, {3, "8.9999"}, {4, "6.0001"}, {5, "3.9999"}, {7, "2.0001"}, {8, "1.0001"}})
        fractional[static_cast<std::size_t>(box)] = *vp::PayPerCoin::parse(text);
    const EvSimPays pays[] = {vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), false, false),
                              vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), true, true),
                              vp::sim::evSimPays(fractional, false, false)};
    for (const char* h : {"Ah Kh Qh Jh 9h", "5c 5d 5h 5s Kc", "Kc 5d 5h 5s 5c", "7s 5c Jh 4c As", "Tc Jd 2h 5s 3c",
                          "2c 3d 5h 9s Qc", "9h Th Jh Kd Qh"}) {
        const auto enumerated = enumerateAllHolds(hand(h));
        for (const EvSimPays& p : pays) EXPECT_EQ(vp::sim::bestEvHold(hand(h), p), bruteForceBestHold(enumerated, p)) << h;
    }
}

TEST(EvSimBestHold, TiesGoToTheLowestHoldInDealtOrder) {
    using vp::test::hand;
    const EvSimPays pays = vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), false, false);
    // Four of a kind: holding the four and holding all five are worth the same.
    EXPECT_EQ(vp::sim::bestEvHold(hand("5c 5d 5h 5s Kc"), pays), 0b11110);
    EXPECT_EQ(vp::sim::bestEvHold(hand("Kc 5d 5h 5s 5c"), pays), 0b01111);
    // Nothing pays at all: holding nothing wins the tie.
    vp::sim::EvSimPayBoxes zero{};
    EXPECT_EQ(vp::sim::bestEvHold(hand("Ah Kh Qh Jh Th"), vp::sim::evSimPays(zero, false, false)), 0);
    // A four-card royal beats the made flush.
    EXPECT_EQ(vp::sim::bestEvHold(hand("Ah Kh Qh Jh 9h"), pays), 0b11110);
}

TEST(EvSimBestHold, ExactComparisonSeparatesHoldsADoubleToleranceWouldMerge) {
    // Two holds differ by one ten-thousandth of a coin on one outcome out of
    // 1,533,939 draws: about 6.5e-11 per coin, below a 1e-9 tolerance.
    vp::OutcomeCounts a, b;
    a.slot = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1533938, 1533939};
    b.slot = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1533938, 1533939};
    EvSimPays pays;
    pays.perCoin[10] = vp::PayPerCoin::whole(1);
    EXPECT_EQ(vp::sim::evSimHoldValue(a, pays), vp::sim::evSimHoldValue(b, pays));
    std::array<vp::OutcomeCounts, 32> counts{};
    for (auto& c : counts) c.slot[vp::OutcomeCounts::kTotal] = 1;
    counts[3] = a;
    counts[5] = b;
    counts[5].slot[0] = 1;  // a royal on top, worth 0.0001 per coin
    pays.perCoin[0] = *vp::PayPerCoin::parse("0.0001");
    EXPECT_EQ(vp::sim::bestEvHold(counts, pays), 5);
    counts[5].slot[0] = 0;
    EXPECT_EQ(vp::sim::bestEvHold(counts, pays), 3);  // equal: the lower hold
}

}  // namespace
