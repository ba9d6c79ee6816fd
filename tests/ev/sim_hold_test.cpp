#include "ev/sim_hold.h"

#include <gtest/gtest.h>

#include <random>

#include "draw_enumeration.h"
#include "hand_text.h"

namespace vp {
namespace {

using test::hand;
using test::holdMask;

Stake stakeOf(std::int64_t coinMills, int coins) { return Stake{Money::fromMills(coinMills), coins}; }

SimHoldChoice choose(const Hand& h, const Stake& stake, bool tax = false) {
    return chooseBestEvHold(h, payTableFor(stake, tax), stake.amount());
}

TEST(SimHold, MadeHands) {
    const Stake one = stakeOf(1000, 1);
    const SimHoldChoice royal = choose(hand("As Ks Qs Js Ts"), one);
    EXPECT_EQ(royal.holdMask, 31);
    EXPECT_DOUBLE_EQ(royal.expectedValue, 250.0);

    // Holding the four and holding all five are worth 25 each: the lower
    // HoldMask, the four, wins; with the king first that is the four again.
    EXPECT_EQ(choose(hand("5c 5d 5h 5s Kc"), one).holdMask, 30);
    EXPECT_EQ(choose(hand("Kc 5c 5d 5h 5s"), one).holdMask, 15);
    EXPECT_DOUBLE_EQ(choose(hand("Kc 5c 5d 5h 5s"), one).expectedValue, 25.0);
}

TEST(SimHold, FourToTheRoyalOverTheMadeFlush) {
    const Hand h = hand("Ah Kh Qh Jh 9h");
    const int four = holdMask(h, "Ah Kh Qh Jh");
    struct Case {
        Stake stake;
        bool tax;
        double value;
    };
    const Case cases[] = {
        {stakeOf(1000, 1), false, 316.0 / 47.0},   // royal 250, flush 7, straight 3, jacks 12 of 47
        {stakeOf(1000, 5), false, 4330.0 / 47.0},  // royal 800 per coin
        {stakeOf(1000, 5), true, 3130.0 / 47.0},   // royal 560 per coin
    };
    for (const Case& c : cases) {
        const SimHoldChoice choice = choose(h, c.stake, c.tax);
        EXPECT_EQ(choice.holdMask, four);
        EXPECT_DOUBLE_EQ(choice.expectedValue, c.value);
    }
}

// At small stakes the hold is chosen by the exact values: the jack and the
// ace (11/23 of a coin, 0.0239130 at 5 cents) beat the jack alone (111/235
// of a coin, 0.0236170), which a key rounded to thousandths of the money
// unit could not tell apart.
TEST(SimHold, SmallStakesCompareExactValues) {
    const Hand h = hand("7s 5c Jh 4c As");
    for (std::int64_t coinMills : {50, 100}) {
        const Stake stake = stakeOf(coinMills, 1);
        const double coin = static_cast<double>(coinMills) / 1000.0;
        const SimHoldChoice choice = choose(h, stake);
        EXPECT_EQ(choice.holdMask, holdMask(h, "Jh As"));
        EXPECT_NEAR(choice.expectedValue, coin * 11.0 / 23.0, 1e-15);
        const auto counts = countHoldOutcomes(h);
        EXPECT_NEAR(expectedValue(counts[static_cast<std::size_t>(holdMask(h, "Jh"))],
                                  payTableInMoney(payTableFor(stake, false))),
                    coin * 111.0 / 235.0, 1e-15);
    }
}

TEST(SimHold, AllHoldsEqualGoesToHoldingNothing) {
    const MoneyPayTable nothingPays{};
    EXPECT_EQ(chooseBestEvHold(hand("As Ks Qs Js Ts"), nothingPays, Money::units(1)).holdMask, 0);
}

// Exact value of a hold in the money's own unit: count x pay summed over the categories,
// over the draw total; compared by cross-multiplying.
struct ExactValue {
    __int128 scaled = 0;
    __int128 total = 1;
    friend bool operator<(const ExactValue& a, const ExactValue& b) {
        return a.scaled * b.total < b.scaled * a.total;
    }
};

ExactValue exactValue(const OutcomeCounts& counts, const MoneyPayTable& pays) {
    ExactValue v;
    for (std::size_t k = 0; k < 9; ++k)
        v.scaled += static_cast<__int128>(counts.slot[k]) * pays[static_cast<std::size_t>(kOutcomePaySlot[k])].scaled;
    v.total = counts.slot[OutcomeCounts::kTotal];
    return v;
}

// The lowest HoldMask among the holds of the highest exact value.
int exactBestMask(const std::array<OutcomeCounts, 32>& counts, const MoneyPayTable& pays) {
    int best = 0;
    ExactValue bestValue = exactValue(counts[0], pays);
    for (int mask = 1; mask < 32; ++mask) {
        const ExactValue v = exactValue(counts[static_cast<std::size_t>(mask)], pays);
        if (bestValue < v) {
            best = mask;
            bestValue = v;
        }
    }
    return best;
}

Hand randomHand(std::mt19937& rng) {
    std::uniform_int_distribution<int> card(1, kDeckSize);
    Hand h{};
    for (std::size_t i = 0; i < 5; ++i) {
        bool repeated = true;
        while (repeated) {
            h[i] = card(rng);
            repeated = false;
            for (std::size_t j = 0; j < i; ++j) repeated = repeated || h[j] == h[i];
        }
    }
    return h;
}

// Against every draw dealt out: the chosen hold is the best one, the lowest
// HoldMask among equals.
TEST(SimHold, ChoiceMatchesDealingOutEveryDraw) {
    const Stake stake = stakeOf(50, 1);
    const MoneyPayTable pays = payTableFor(stake, false);
    std::mt19937 rng(20240517);
    for (Hand h : {hand("7s 5c Jh 4c As"), hand("Js Ts 4d 7c 2h"), randomHand(rng)}) {
        std::array<OutcomeCounts, 32> dealtOut{};
        for (int mask = 0; mask < 32; ++mask) dealtOut[static_cast<std::size_t>(mask)] = test::enumerateDraws(h, mask);
        EXPECT_EQ(chooseBestEvHold(h, pays, stake.amount()).holdMask, exactBestMask(dealtOut, pays));
    }
}

// Over many seeded hands and three pay tables: the chosen value is the
// maximum over the 32 holds, and no lower HoldMask reaches it.
TEST(SimHold, ChoiceIsTheBestOfThe32Holds) {
    struct Table {
        Stake stake;
        bool tax;
    };
    const Table tables[] = {{stakeOf(1000, 1), false}, {stakeOf(50, 1), false}, {stakeOf(5000, 5), true}};
    std::mt19937 rng(7);
    for (int n = 0; n < 3000; ++n) {
        const Hand h = randomHand(rng);
        const auto counts = countHoldOutcomes(h);
        for (const Table& t : tables) {
            const MoneyPayTable pays = payTableFor(t.stake, t.tax);
            const SimHoldChoice choice = chooseBestEvHold(counts, payTableInMoney(pays), t.stake.amount().toDouble());
            ASSERT_EQ(choice.holdMask, exactBestMask(counts, pays)) << h[0] << " " << h[1] << " " << h[2] << " "
                                                                    << h[3] << " " << h[4];
            double best = 0.0;
            for (const OutcomeCounts& c : counts) best = std::max(best, expectedValue(c, payTableInMoney(pays)));
            ASSERT_EQ(choice.expectedValue, best);
        }
    }
}

}  // namespace
}  // namespace vp
