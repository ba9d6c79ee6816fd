// The deals and draws of the play screens, and the players' statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cards/deal.h"
#include "cards/player_stats.h"
#include "scripts.h"

namespace {

using vp::Money;
using vp::TenCards;

using vp::test::money;

TEST(DealTenCards, DistinctCardsAndARepeatRestartsTheWholePass) {
    // The repeat at card 10 throws away all ten, not just the tenth.
    vp::ScriptedRandom random({1, 2, 3, 4, 5, 6, 7, 8, 9, 1,                 // 1 repeats
                                52, 51, 50, 49, 48, 47, 46, 45, 44, 43});
    EXPECT_EQ(vp::dealTenCards(random), (TenCards{52, 51, 50, 49, 48, 47, 46, 45, 44, 43}));
    EXPECT_EQ(random.remaining(), 0u);

    vp::ScriptedRandom early({7, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    EXPECT_EQ(vp::dealTenCards(early), (TenCards{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

    // Whatever the source gives, ten distinct cards of 1..52.
    vp::SeededRandom seeded(7);
    for (int hand = 0; hand < 500; ++hand) {
        const TenCards c = vp::dealTenCards(seeded);
        for (std::size_t i = 0; i < c.size(); ++i) {
            ASSERT_TRUE(vp::isValidCard(c[i]));
            for (std::size_t j = 0; j < i; ++j) ASSERT_NE(c[i], c[j]);
        }
    }
}

TEST(Deals, FiveDistinctCardsARepeatRestartsAllFive) {
    // The repeat at card 5 throws away the four before it too.
    vp::ScriptedRandom random({1, 2, 3, 4, 2, 52, 51, 50, 49, 48});
    EXPECT_EQ(vp::dealFiveCards(random), (vp::Hand{52, 51, 50, 49, 48}));
    EXPECT_EQ(random.remaining(), 0u);
    vp::SeededRandom seeded(11);
    for (int hand = 0; hand < 500; ++hand) ASSERT_TRUE(vp::isValidHand(vp::dealFiveCards(seeded)));
}

TEST(Draws, DiscardedPositionsTakeTheReplacements) {
    const TenCards c = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        int mask;
        vp::Hand inOrder;
        vp::Hand byPosition;
    } cases[] = {
        {0b00000, {6, 7, 8, 9, 10}, {6, 7, 8, 9, 10}},
        {0b11111, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {0b01010, {6, 2, 7, 4, 8}, {6, 2, 8, 4, 10}},   // positions 2 and 4 held
        {0b10001, {1, 6, 7, 8, 5}, {1, 7, 8, 9, 5}},    // positions 1 and 5 held
        {0b00001, {6, 7, 8, 9, 5}, {6, 7, 8, 9, 5}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(vp::drawInOrder(c, k.mask), k.inOrder) << k.mask;
        EXPECT_EQ(vp::drawByPosition(c, k.mask), k.byPosition) << k.mask;
    }
}

// Counts the numbers drawn; gives its script, then fails the test.
class CountingRandom : public vp::RandomSource {
public:
    explicit CountingRandom(std::vector<int> script) : script_(std::move(script)) {}
    int uniform(int lo, int hi) override {
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 52);
        if (calls_ >= script_.size()) {
            ADD_FAILURE() << "more numbers drawn than scripted";
            return lo;
        }
        return script_[calls_++];
    }
    std::size_t calls() const { return calls_; }

private:
    std::vector<int> script_;
    std::size_t calls_ = 0;
};

TEST(DrawFromUnseen, RedrawsADealtCardOrALowerPositionsCard) {
    const vp::Hand dealt = {1, 2, 3, 4, 5};
    struct Case {
        int mask;
        std::vector<int> script;
        vp::Hand final;
    } cases[] = {
        // Position 1: 1 is dealt, 6 taken; position 2: 6 repeats position 1,
        // 5 is dealt, 7 taken; and so on.
        {0b00000, {1, 6, 6, 5, 7, 8, 7, 6, 9, 3, 10}, {6, 7, 8, 9, 10}},
        // Held cards stay where they are and draw nothing; a held card's
        // value is still refused as a replacement.
        {0b01010, {2, 4, 52, 52, 51, 4, 50}, {52, 2, 51, 4, 50}},
        {0b11110, {5, 1, 52}, {1, 2, 3, 4, 52}},
        {0b11111, {}, {1, 2, 3, 4, 5}},
    };
    for (const Case& k : cases) {
        CountingRandom random(k.script);
        EXPECT_EQ(vp::drawFromUnseen(dealt, k.mask, random), k.final) << k.mask;
        EXPECT_EQ(random.calls(), k.script.size()) << k.mask;
    }
}

TEST(DrawFromUnseen, EveryReplacementIsAnUnseenCardOnceAndEachIsEquallyLikely) {
    const vp::Hand dealt = {13, 26, 39, 52, 1};
    vp::SeededRandom random(11);
    std::array<int, 53> seen{};
    constexpr int kHands = 47 * 400;
    for (int n = 0; n < kHands; ++n) {
        const vp::Hand h = vp::drawFromUnseen(dealt, 0b00001, random);  // position 5 held
        ASSERT_EQ(h[4], 1);
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(vp::isValidCard(h[i]));
            for (vp::CardNumber d : dealt) ASSERT_NE(h[i], d);
            for (std::size_t j = 0; j < i; ++j) ASSERT_NE(h[i], h[j]);
        }
        ++seen[static_cast<std::size_t>(h[0])];
    }
    // The first replacement: each of the 47 unseen cards about 400 times
    // (more than 7 standard deviations from 400 would be a fault).
    for (vp::CardNumber c = 1; c <= 52; ++c) {
        const bool wasDealt = std::find(dealt.begin(), dealt.end(), c) != dealt.end();
        if (wasDealt) {
            EXPECT_EQ(seen[static_cast<std::size_t>(c)], 0) << c;
        } else {
            EXPECT_GT(seen[static_cast<std::size_t>(c)], 260) << c;
            EXPECT_LT(seen[static_cast<std::size_t>(c)], 540) << c;
        }
    }
}

TEST(PlayerStats, ChargeAtTheDealSettleAtTheDraw) {
    vp::PlayerStats s;
    s.charge(Money::units(1));
    EXPECT_EQ(s.staked, Money::units(1));
    EXPECT_EQ(s.wallet, Money::units(-1));
    EXPECT_EQ(s.highest, Money{});  // extremes wait for the settle
    EXPECT_EQ(s.lowest, Money{});

    s.settle(Money{});
    EXPECT_EQ(s.losses, 1);
    EXPECT_EQ(s.wins, 0);
    EXPECT_EQ(s.lowest, Money::units(-1));
    EXPECT_EQ(s.highest, Money{});

    // Back to exactly 0: the lowest stays, the highest is (re)written 0.
    s.charge(Money::units(1));
    s.settle(Money::units(2));
    EXPECT_EQ(s.wallet, Money{});
    EXPECT_EQ(s.highest, Money{});
    EXPECT_EQ(s.lowest, Money::units(-1));
    EXPECT_EQ(s.wins, 1);
    EXPECT_EQ(s.handWin, Money::units(2));
}

TEST(PlayerStats, EarlierHandsKeepTheirStake) {
    vp::PlayerStats s;
    for (int i = 0; i < 10; ++i) {
        s.charge(Money::units(1));
        s.settle(Money{});
    }
    s.charge(Money::units(5));
    EXPECT_EQ(s.staked, Money::units(15));  // ten hands at 1 and one at 5
    EXPECT_EQ(s.wallet, Money::units(-15));
    EXPECT_EQ(s.lowest, Money::units(-10));
}

TEST(PlayerStats, ExactMoneyAndEveryPayingHandIsAWin) {
    vp::PlayerStats s;
    s.charge(money("0.05"));
    s.settle(money("0.05"));  // jacks or better at 5 cents
    EXPECT_EQ(s.wins, 1);
    EXPECT_EQ(s.wallet, Money{});
    s.charge(money("0.25"));
    s.settle(money("0.5"));  // two pair at 25 cents
    EXPECT_EQ(s.wins, 2);
    EXPECT_EQ(s.wallet, money("0.25"));
    s.charge(money("0.25"));
    s.settle(money("2.25"));
    EXPECT_EQ(s.wallet, money("2.25"));
    EXPECT_EQ(s.won, money("2.8"));

    // Far beyond 16 bits: the extremes are wide.
    vp::PlayerStats big;
    for (int i = 0; i < 3; ++i) {
        big.charge(Money::units(25));
        big.settle(Money::units(20000));
    }
    EXPECT_EQ(big.highest, Money::units(59925));
}

TEST(PlayerStats, ExtremesKeepTheWalletInWholeUnitsHalvesToEven) {
    // Each case: the wallet after one settle from a fresh row (stake, payout)
    // and the extremes it leaves.
    const struct {
        const char *stake, *payout;
        const char *wallet, *highest, *lowest;
    } cases[] = {
        {"0.5", "3", "2.5", "2", "0"},       // a half goes to the even 2
        {"0.5", "4", "3.5", "4", "0"},       // ... and to the even 4
        {"0.25", "0.5", "0.25", "0", "0"},   // under a half: 0, rewritten
        {"0.25", "1", "0.75", "1", "0"},
        {"2.5", "0", "-2.5", "0", "-2"},
        {"0.5", "0", "-0.5", "0", "0"},      // -0.5 goes to 0
        {"1.75", "0", "-1.75", "0", "-2"},
        {"1", "1", "0", "0", "0"},
    };
    for (const auto& k : cases) {
        vp::PlayerStats s;
        s.charge(money(k.stake));
        s.settle(money(k.payout));
        EXPECT_EQ(s.wallet, money(k.wallet)) << k.wallet;
        EXPECT_EQ(s.highest, money(k.highest)) << k.wallet;
        EXPECT_EQ(s.lowest, money(k.lowest)) << k.wallet;
    }

    // A wallet equal to or past the whole extreme rewrites it; one between
    // leaves it.
    vp::PlayerStats s;
    s.charge(money("1"));
    s.settle(money("3.6"));  // wallet 2.6: highest 3
    EXPECT_EQ(s.highest, money("3"));
    s.charge(money("1"));
    s.settle(money("1.2"));  // wallet 2.8 is below 3: stays
    EXPECT_EQ(s.highest, money("3"));
    s.charge(money("1"));
    s.settle(money("1.2"));  // wallet 3 rewrites 3
    s.charge(money("1"));
    s.settle(money("1.4"));  // wallet 3.4 >= 3: highest 3 again
    EXPECT_EQ(s.wallet, money("3.4"));
    EXPECT_EQ(s.highest, money("3"));
    s.charge(money("1"));
    s.settle(money("1.2"));  // wallet 3.6: highest 4
    EXPECT_EQ(s.highest, money("4"));
}


}  // namespace
