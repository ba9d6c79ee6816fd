// The hand store, the per-hand draw and the result codes of the
// expected-value simulation.
#include <gtest/gtest.h>

#include <set>

#include "hand_text.h"
#include "cards/random.h"
#include "sim/evsim_run.h"
#include "sim/evsim_store.h"

namespace {

using vp::HandStore;
using vp::TenCards;

bool distinct(const TenCards& cards) {
    std::set<int> seen;
    for (int c : cards) {
        if (c < 1 || c > 52) return false;
        seen.insert(c);
    }
    return seen.size() == cards.size();
}

TEST(EvSimStore, ScriptedRepeatRestartsTheWholeHand) {
    // Hand 1: the tenth card repeats the first, so all ten are drawn again.
    // Hand 2: a repeat on the second card.
    vp::ScriptedRandom random({1, 2, 3, 4, 5, 6, 7, 8, 9, 1,   //
                               11, 12, 13, 14, 15, 16, 17, 18, 19, 20,  //
                               30, 30,                                   //
                               52, 51, 50, 49, 48, 47, 46, 45, 44, 43});
    HandStore store;
    ASSERT_EQ(store.makeFrom(2, random), HandStore::Outcome::Made);
    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(store.hand(1), (TenCards{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(store.hand(2), (TenCards{52, 51, 50, 49, 48, 47, 46, 45, 44, 43}));
    EXPECT_EQ(random.remaining(), 0u);
}

TEST(EvSimStore, SeededHandsAreDistinctAndIndependentOfTheThreads) {
    const std::int64_t count = 3 * HandStore::kBlockHands + 123;  // a partial last block
    HandStore one, many;
    ASSERT_EQ(one.makeSeeded(count, 99, 1), HandStore::Outcome::Made);
    ASSERT_EQ(many.makeSeeded(count, 99, 7), HandStore::Outcome::Made);
    ASSERT_EQ(one.size(), count);
    std::array<std::int64_t, 53> cardCounts{};
    for (std::int64_t n = 1; n <= count; ++n) {
        const TenCards cards = one.hand(n);
        ASSERT_TRUE(distinct(cards)) << "hand " << n;
        ASSERT_EQ(one.packedHand(n), many.packedHand(n)) << "hand " << n;
        for (int c : cards) ++cardCounts[static_cast<std::size_t>(c)];
    }
    // Every card about equally often: 10 x count / 52 each, within 2%.
    const double expected = 10.0 * static_cast<double>(count) / 52.0;
    for (int c = 1; c <= 52; ++c) EXPECT_NEAR(cardCounts[static_cast<std::size_t>(c)], expected, 0.02 * expected) << c;

    HandStore other;
    other.makeSeeded(count, 100, 4);
    int same = 0;
    for (std::int64_t n = 1; n <= 1000; ++n) same += other.packedHand(n) == one.packedHand(n);
    EXPECT_LT(same, 5);  // another seed, other hands
}

TEST(EvSimStore, CountsOutsideTheSettingsAreRefused) {
    HandStore store;
    EXPECT_EQ(store.makeSeeded(0, 1), HandStore::Outcome::BadCount);
    EXPECT_EQ(store.makeSeeded(HandStore::kMaxHands + 1, 1), HandStore::Outcome::BadCount);
    EXPECT_TRUE(store.empty());
}

TEST(EvSimStore, PackingKeepsEveryCard) {
    const TenCards cards{52, 1, 13, 14, 26, 27, 39, 40, 51, 2};
    EXPECT_EQ(HandStore::unpack(HandStore::pack(cards)), cards);
}

TEST(EvSimDraw, DiscardedPositionsTakeTheReplacementsLeftToRight) {
    const TenCards cards{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        int hold;  // card 1 = 16 .. card 5 = 1
        vp::Hand final;
    };
    for (const Case& c : {Case{0b10101, {1, 6, 3, 7, 5}}, Case{0b01111, {6, 2, 3, 4, 5}},
                          Case{0b11111, {1, 2, 3, 4, 5}}, Case{0b00000, {6, 7, 8, 9, 10}},
                          Case{0b11000, {1, 2, 6, 7, 8}}})
        EXPECT_EQ(vp::evSimFinalHand(cards, c.hold), c.final) << c.hold;
}

TEST(EvSimCodes, FinalHandsAreCodedWithTheSimulationsStraight) {
    using vp::test::hand;
    struct Case {
        const char* hand;
        const char* code;
    };
    for (const Case& c : {Case{"Th Jh Qh Kh Ah", "RF"}, Case{"Ah 2h 3h 4h 5h", "SF"}, Case{"Ac 2h 3h 4h 5h", "SR"},
                          Case{"Tc Jh Qh Kh Ah", "SR"}, Case{"9s Ts Js Qs Ks", "SF"}, Case{"7c 7d 7h 7s 2c", "4K"},
                          Case{"7c 7d 7h 2s 2c", "FH"}, Case{"2c 7c 9c Jc Kc", "FL"}, Case{"7c 7d 7h 2s 3c", "3K"},
                          Case{"7c 7d 2h 2s 3c", "2P"}, Case{"Jc Jd 2h 5s 3c", "JB"}, Case{"Ac Ad 2h 5s 3c", "JB"},
                          Case{"Tc Td 2h 5s 3c", "NO"}, Case{"Jc Qd Kh As 2c", "NO"}}) {
        EXPECT_EQ(vp::evSimCodeText(vp::codeOf(vp::classify(hand(c.hand)))), c.code) << c.hand;
    }
    EXPECT_EQ(vp::evSimCodeText(0), "");
}

}  // namespace
