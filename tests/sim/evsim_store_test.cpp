// The hand store, the per-hand draw and the result codes of the
// expected-value simulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "hand_text.h"
#include "refusing_threads.h"
#include "cards/random.h"
#include "sim/evsim_run.h"
#include "sim/evsim_store.h"

namespace {

using vp::sim::HandStore;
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
    vp::sim::HandStoreControl control;
    ASSERT_EQ(one.makeSeeded(count, 99, 1), HandStore::Outcome::Made);
    ASSERT_EQ(many.makeSeeded(count, 99, 7, &control), HandStore::Outcome::Made);
    ASSERT_EQ(one.size(), count);
    EXPECT_EQ(control.handsMade.load(), count);
    for (std::int64_t n = 1; n <= count; ++n) {
        ASSERT_TRUE(distinct(one.hand(n))) << "hand " << n;
        ASSERT_EQ(one.packedHand(n), many.packedHand(n)) << "hand " << n;
    }
    HandStore other;
    other.makeSeeded(count, 100, 4);
    int same = 0;
    for (std::int64_t n = 1; n <= 1000; ++n) same += other.packedHand(n) == one.packedHand(n);
    EXPECT_LT(same, 5);  // another seed, other hands
}

// Each block's hands are the deals of its own stream, one after another from
// a fresh deck, however the store makes them.
TEST(EvSimStore, EachBlockDealsFromItsOwnStreamInTurn) {
    const std::int64_t count = 2 * HandStore::kBlockHands + 1000;
    HandStore store, plain;
    ASSERT_EQ(store.makeSeeded(count, 424242, 2), HandStore::Outcome::Made);
    ASSERT_EQ(plain.makeSeeded(count, 424242, 2, nullptr, vp::sim::InstructionSet::plain()), HandStore::Outcome::Made);
    for (std::int64_t n = 1; n <= count; ++n) ASSERT_EQ(plain.packedHand(n), store.packedHand(n)) << "hand " << n;
    for (std::int64_t block = 0; block * HandStore::kBlockHands < count; ++block) {
        vp::sim::BlockStream stream(424242, static_cast<std::uint64_t>(block));
        auto deck = vp::sim::orderedDeck();
        const std::int64_t first = block * HandStore::kBlockHands + 1;
        const std::int64_t last = std::min(count, first + HandStore::kBlockHands - 1);
        for (std::int64_t n = first; n <= last; ++n)
            ASSERT_EQ(store.hand(n), vp::sim::dealTenCards(stream, deck)) << "hand " << n;
    }
}

// The hands a seed gives stay these, card for card and bit for bit: the first
// hands of the first block and the first hand of the second, each with its
// five dealt cards and its replacement cards in draw order.
TEST(EvSimStore, ASeedGivesLiterallyTheseFirstHands) {
    struct Golden {
        std::int64_t hand;
        std::uint64_t packed;
        TenCards cards;
    };
    const Golden golden[] = {
        {1, 0x0633c4b38d423b68ull, {40, 45, 35, 16, 13, 14, 11, 49, 51, 24}},
        {2, 0x061c36f4169b3d0eull, {14, 52, 51, 38, 22, 16, 47, 13, 28, 24}},
        {3, 0x050e348b18ae67b4ull, {52, 30, 38, 43, 24, 44, 8, 13, 14, 20}},
        {4, 0x05ec16e35f8d5120ull, {32, 4, 21, 35, 31, 13, 46, 5, 44, 23}},
        {HandStore::kBlockHands + 1, 0x0ad831b0853af1dcull, {28, 7, 47, 14, 5, 2, 27, 12, 24, 43}},
    };
    for (const vp::sim::InstructionSet instructions : {vp::sim::InstructionSet::detected(), vp::sim::InstructionSet::plain()}) {
        HandStore store;
        ASSERT_EQ(store.makeSeeded(HandStore::kBlockHands + 2, 20261217, 2, nullptr, instructions),
                  HandStore::Outcome::Made);
        for (const Golden& g : golden) {
            EXPECT_EQ(store.packedHand(g.hand), g.packed) << "hand " << g.hand << " wide " << instructions.avx2;
            EXPECT_EQ(store.hand(g.hand), g.cards) << "hand " << g.hand << " wide " << instructions.avx2;
        }
    }
}

// A system that will not start some of the threads: the threads that did
// start, and the calling one, deal every hand, the same hands as ever.
TEST(EvSimStore, ThreadsTheSystemRefusesLeaveTheirBlocksToTheOthers) {
    const std::int64_t count = 5 * HandStore::kBlockHands + 77;
    HandStore usual;
    ASSERT_EQ(usual.makeSeeded(count, 31337, 1), HandStore::Outcome::Made);
    struct Case {
        int first, last;  // the starts refused
    };
    for (const Case& c : {Case{1, 1000}, Case{2, 2}, Case{3, 1000}, Case{4, 4}}) {
        SCOPED_TRACE(testing::Message() << "refused " << c.first << ".." << c.last);
        const auto starts = std::make_shared<std::atomic<int>>(0);
        vp::sim::HandStoreControl control;
        control.startThread = vp::test::refusingStarts(c.first, c.last, starts);
        HandStore store;
        ASSERT_EQ(store.makeSeeded(count, 31337, 5, &control), HandStore::Outcome::Made);
        EXPECT_GE(starts->load(), c.first);  // a start was refused
        EXPECT_EQ(control.handsMade.load(), count);
        ASSERT_EQ(store.size(), count);
        for (std::int64_t n = 1; n <= count; ++n) ASSERT_EQ(store.packedHand(n), usual.packedHand(n)) << "hand " << n;
    }
}

// Chi-square of observed counts against equal expected counts.
double chiSquare(const std::vector<std::int64_t>& observed) {
    std::int64_t total = 0;
    for (std::int64_t o : observed) total += o;
    const double expected = static_cast<double>(total) / static_cast<double>(observed.size());
    double sum = 0;
    for (std::int64_t o : observed) sum += (static_cast<double>(o) - expected) * (static_cast<double>(o) - expected) / expected;
    return sum;
}

TEST(EvSimStore, EveryCardIsEquallyLikelyAtEveryPositionAndAfterEveryOther) {
    const std::int64_t count = 400'000;
    HandStore store;
    ASSERT_EQ(store.makeSeeded(count, 2026, 4), HandStore::Outcome::Made);
    // Card by position: 10 x 52 cells. The ordered first two cards, and the
    // last two: 52 x 51 cells each (a card never follows itself).
    std::vector<std::int64_t> byPosition(10 * 52), firstTwo(52 * 52), lastTwo(52 * 52);
    for (std::int64_t n = 1; n <= count; ++n) {
        const TenCards cards = store.hand(n);
        for (int p = 0; p < 10; ++p) ++byPosition[static_cast<std::size_t>(p * 52 + cards[static_cast<std::size_t>(p)] - 1)];
        ++firstTwo[static_cast<std::size_t>((cards[0] - 1) * 52 + cards[1] - 1)];
        ++lastTwo[static_cast<std::size_t>((cards[8] - 1) * 52 + cards[9] - 1)];
    }
    const auto withoutRepeats = [](const std::vector<std::int64_t>& cells) {
        std::vector<std::int64_t> out;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i / 52 == i % 52) {
                EXPECT_EQ(cells[i], 0);
                continue;
            }
            out.push_back(cells[i]);
        }
        return out;
    };
    // Five standard deviations above the mean of each chi-square.
    EXPECT_LT(chiSquare(byPosition), 519 + 5 * std::sqrt(2.0 * 519)) << "per position";
    EXPECT_LT(chiSquare(withoutRepeats(firstTwo)), 2651 + 5 * std::sqrt(2.0 * 2651)) << "first two";
    EXPECT_LT(chiSquare(withoutRepeats(lastTwo)), 2651 + 5 * std::sqrt(2.0 * 2651)) << "last two";
}

TEST(EvSimStore, AStopRequestLeavesNoStore) {
    vp::sim::HandStoreControl control;
    control.stop = true;
    HandStore store;
    EXPECT_EQ(store.makeSeeded(5 * HandStore::kBlockHands, 1, 3, &control), HandStore::Outcome::Stopped);
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(control.handsMade.load(), 0);
}

// A run holds per hand the store's eight bytes and a code byte of each
// method: the memory asked for before any work is exactly that.
TEST(EvSimStore, TheMemoryCheckAsksTenBytesAHand) {
    const std::int64_t count = 12'345;
    struct Case {
        std::int64_t available;
        bool made;
    };
    for (const Case& c : {Case{count * 10 - 1, false}, Case{count * 10, true}, Case{count * 10 + 1, true},
                          Case{count * 8, false}}) {
        vp::SeededRandom random(5);
        HandStore store;
        const auto available = static_cast<std::uint64_t>(c.available);
        EXPECT_EQ(HandStore::fitsForRun(count, available), c.made) << c.available;
        EXPECT_EQ(store.makeForRun(count, random, 2, available), c.made ? HandStore::Outcome::Made : HandStore::Outcome::NoMemory)
            << c.available;
        EXPECT_EQ(store.size(), c.made ? count : 0);
    }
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
        EXPECT_EQ(vp::sim::evSimFinalHand(cards, c.hold), c.final) << c.hold;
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
        EXPECT_EQ(vp::sim::evSimCodeText(vp::sim::codeOf(vp::classify(hand(c.hand)))), c.code) << c.hand;
    }
    EXPECT_EQ(vp::sim::evSimCodeText(0), "");
}

}  // namespace
