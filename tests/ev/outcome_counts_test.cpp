// Draw counts of single holds, category by category, on hands whose counts
// are worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ev/engine.h"
#include "hand_text.h"

namespace vp {
namespace {

// One hold and the number of its draws that end in a single category; the category itself is the
// slot given to expectSlot.
struct Case {
    const char* hand;
    const char* held;  // the held cards; "" holds nothing
    std::uint32_t count;
};

// Compares one outcome slot for a list of holds. The counting function returns all 32 holds of a
// hand at once, so the mask picks the hold and the slot then picks the category. The failure
// message names the hand and the held cards, since the cases share one assertion.
void expectSlot(int slot, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Hand h = test::hand(c.hand);
        // The mask depends on where the held cards sit in the hand: the first card is the highest
        // bit. Holding As Ks of "As Ks Qs 2c 3d" gives 16 + 8 = 24.
        const int mask = test::holdMask(h, c.held);
        EXPECT_EQ(countHoldOutcomes(h)[static_cast<std::size_t>(mask)].slot[static_cast<std::size_t>(slot)], c.count)
            << c.hand << " holding [" << c.held << "]";
    }
}

// A suit has exactly one royal, so holding nothing gives at most 4, one for each suit that lost no
// royal card to the deal. Once a card is held the count can only be 0 or 1, and it is 0 if the
// held cards mix suits, include a card below the ten, or need a discarded card.
TEST(OutcomeCounts, RoyalFlush) {
    expectSlot(0, {
        {"Ac Kd Qh Js 2c", "", 0},  // every suit has lost a royal card
        {"2c 3d 4h 5s 7c", "", 4},
        {"5h 2d 9c 3s Js", "", 3},  // only spades lost
        {"As Ks Qs 2c 3d", "As Ks", 0},  // the queen of spades is discarded
        {"As Ks Qs 2c 3d", "As Ks Qs", 1},
        {"As Kh 2c 3d 9c", "As Kh", 0},
        {"Ks 9s 2c 3d 4h", "Ks 9s", 0},
        {"Ac Kc 2d 9h 3s", "Ac Kc", 1},
        {"Ac Tc Jc Qc Kc", "Ac Tc Jc Qc Kc", 1},
        {"Ac Td Jc Qc Kc", "Ac Td Jc Qc Kc", 0},
    });
}

// Each suit has nine runs, from ace-to-five up to nine-to-king; the ten-to-ace run counts as a
// royal and not here. With 2c 3d 4h 5s 7c thrown away, clubs keep 2 runs, diamonds 6, hearts 5 and
// spades 4, which makes 17.
TEST(OutcomeCounts, StraightFlush) {
    expectSlot(1, {
        {"2c 3d 4h 5s 7c", "", 17},
        {"Ac Kd Qh Js 2c", "", 28},
        {"5h 2d 9c 3s Js", "", 18},
        {"5h 2d 9c 3s Js", "5h", 5},
        {"5h 2h 9h 3s Js", "5h", 2},
        {"5h 2h 9h 3h Js", "5h", 1},
        {"5c 6c 2d 9h Ks", "5c 6c", 4},
        {"Qc Kc 2d 9h 4s", "Qc Kc", 1},
        {"Ac 2c 7d 9h Ks", "Ac 2c", 1},
        {"5c 9c 2d Jh Ks", "5c 9c", 1},
        {"Ac Kc 2d 9h 3s", "Ac Kc", 0},
        {"5c 6c 8c 2d Ks", "5c 6c", 2},  // two to six and three to seven
        {"5c 7c 6c 2d Ks", "5c 7c", 0},
        {"7c 8c 9c Tc 2d", "7c 8c 9c Tc", 2},
        {"7c 8c 9c Tc Kc", "7c 8c 9c Tc", 2},
        {"7c 8c 9c Jc 2d", "7c 8c 9c Jc", 1},
        {"2c 3c 4c 5c 9d", "2c 3c 4c 5c", 2},  // ace to five and two to six
        {"9h Th Jh Qh Kh", "9h Th Jh Qh Kh", 1},
        {"Ac Tc Jc Qc Kc", "Ac Tc Jc Qc Kc", 0},
        {"2s 5s 8s Js Ks", "2s 5s 8s Js Ks", 0},
    });
}

// Discards count as gone, so a rank that has lost a card to them can no longer make four. Throwing
// away five different ranks leaves 8 whole ranks, each with 43 possible fifth cards: 8 x 43 = 344.
// Holding 9h from 2c 2d 9h Js Kc gives 44 draws with the other three nines plus 9 whole ranks
// drawn as four: 53.
TEST(OutcomeCounts, FourOfAKind) {
    expectSlot(2, {
        {"2c 5d 9h Js Kc", "", 344},
        {"2c 2d 9h Js Kc", "", 387},
        {"2c 2d 2h 9s Kc", "", 430},
        {"2c 2d 2h 9s 9c", "", 473},
        {"2c 2d 2h 2s Kc", "", 473},
        {"2c 2d 9h Js Kc", "2c", 9},
        {"2c 2d 9h Js Kc", "9h", 53},
        {"2c 2d 2h 9s Kc", "2c", 10},
        {"2c 2d 2h 9s Kc", "9s", 54},
        {"2c 2d 2h 2s Kc", "2c", 11},
        {"2c 2d 2h 2s Kc", "Kc", 55},
        {"2c 2d 2h 9s 9c", "2c", 11},
        {"2c 2d 2h 9s 9c", "9s", 11},
        {"2c 2d 9h Js Kc", "2c 2d", 45},
        {"2c 2d 2h Js Kc", "2c 2d", 0},
        {"2c 5d 9h Js Kc", "2c 5d", 2},
        {"2c 2d 9h Js Kc", "2c 9h", 1},
        {"2c 2d 9h Js Kc", "9h Js", 2},
        {"2c 2d 2h 9s Kc", "2c Kc", 1},
        {"2c 2d 2h 9s Kc", "9s Kc", 2},
        {"2c 2d 2h 9s 9c", "2c 9c", 0},
        {"2c 2d 2h 2s Kc", "2c Kc", 1},
        {"2c 2d 2h Js Kc", "2c 2d 2h", 46},
        {"2c 2d 2h 2s Kc", "2c 2d 2h", 0},
        {"2c 2d 9h Js Kc", "2c 2d 9h", 1},
        {"2c 2d 2h Js Kc", "2c 2d Js", 0},
        {"2c 2d 2h 2s Kc", "2c 2d 2h 2s", 47},
        {"2c 2d 2h Js Kc", "2c 2d 2h Js", 1},
        {"2c 2d 2h 2s Kc", "2c 2d 2h Kc", 0},
        {"2c 2d 9h 9s Kc", "2c 2d 9h 9s", 0},
        {"2c 2d 2h 2s Kc", "2c 2d 2h 2s Kc", 1},
        {"2c 2d 2h 9s 9c", "2c 2d 2h 9s 9c", 0},
    });
}

// Straight flushes and royals are taken out of the flush count. Holding 5c 6c with no other club
// dealt leaves C(11, 3) = 165 ways to fill the suit, less 4 straight flushes: 161.
TEST(OutcomeCounts, Flush) {
    expectSlot(4, {
        {"2c 3d 4h 5s 7c", "", 2817},  // 462 + 3 x 792 - 17 - 4
        {"Ac Kd Qh Js 2c", "", 2810},
        {"5h 2d 9c 3s Js", "5h", 490},
        {"5h 2h 9h 3s Js", "5h", 208},
        {"5h 2h 9h 3h Js", "5h", 125},
        {"5h 2h 9h 3h Jh", "5h", 69},
        {"5c 6c 2d 9h Ks", "5c 6c", 161},
        {"Qc Kc 2d 9h 4s", "Qc Kc", 163},
        {"Ac Kc 2d 9h 3s", "Ac Kc", 164},
        {"5c 6c 8c 2d Ks", "5c 6c", 118},
        {"2s 5s 8s Js 3s", "2s 5s 8s Js", 8},
        {"Ac Kc Qc Jc 2c", "Ac Kc Qc Jc", 7},
        {"7c 8c 9c Tc 2d", "7c 8c 9c Tc", 7},
        {"7c 8c 9c Tc Kc", "7c 8c 9c Tc", 6},
        {"2s 5s 8s Js Ks", "2s 5s 8s Js Ks", 1},
        {"9h Th Jh Qh Kh", "9h Th Jh Qh Kh", 0},
        {"Ac Tc Jc Qc Kc", "Ac Tc Jc Qc Kc", 0},
        {"Ac Td Jc Qc Kc", "Ac Td Jc Qc Kc", 0},
        {"As Kh 2c 3d 9c", "As Kh", 0},
    });
}

// Runs in a single suit are taken out here as well, and the ace plays both low and high. Holding
// Ac with Kd and 4s discarded gives 4 x 4 x 3 x 4 = 192 low runs and 192 high ones; removing the
// straight flush and the royal in clubs leaves 382.
TEST(OutcomeCounts, Straight) {
    expectSlot(5, {
        {"2c 3d 4h 5s 6c", "2c 3d 4h 5s 6c", 1},
        {"9c Td Jh Qs Kc", "9c Td Jh Qs Kc", 1},
        {"2c 3c 4c 5c 6c", "2c 3c 4c 5c 6c", 0},
        {"Tc Jc Qc Kc Ac", "Tc Jc Qc Kc Ac", 0},
        {"2c 3d 4h 5s 7c", "2c 3d 4h 5s 7c", 0},
        {"2d 3s 4h 5c 6d", "2d 3s 4h 5c", 7},  // four aces and three sixes
        {"2c 3c 4c 5c 9d", "2c 3c 4c 5c", 6},
        {"Tc Jc Qc Kc 2d", "Tc Jc Qc Kc", 6},
        {"Ah 2d 3s 4c 9c", "Ah 2d 3s 4c", 4},
        {"Ac Kd 7h 4s 9c", "Ac", 382},
        {"Ac Kd 7h 4s 9c", "Ac Kd", 64},
        {"Ac Kd 7h 4s 9c", "Ac 7h", 0},
        {"Ac Kd 7h 4s 9c", "", 6122},
        {"2c 7d 9h Js Kc", "", 6218},
        {"Jc Qc 3d 7h 2s", "Jc Qc", 189},
        {"Jc Qc 3d 7h 2s", "Jc", 767},
        {"5c 6d 8h 9s Kc", "5c 6d 8h", 28},
        {"5c 6d 8h 9s Kc", "6d 8h", 132},
        {"5c 6d 9s 7h Kc", "5c 6d 9s", 12},
        {"5c 5d 6h 7s 8c", "5c 5d", 0},
    });
}

// Full house, three of a kind and two pair by held count, dealt rank pattern
// and where the held cards sit among the dealt hand's repeated ranks.
struct RankCase {
    const char* hand;
    const char* held;
    // Expected counts for three categories of the same hold, kept in one row so that hand and hold
    // are written once.
    std::uint32_t fullHouse, threeKind, twoPair;
};

// The name of each constant gives the dealt rank pattern. The low and high pairs are kept apart
// because only a pair of jacks or better pays by itself, yet their counts in this table agree.
const char* const kQuads = "7c 7d 7h 7s Kc";
const char* const kFullHouse = "7c 7d 7h 5s 5c";
const char* const kTrips = "7c 7d 7h 5s Kc";
const char* const kTwoPair = "7c 7d 5h 5s Kc";
const char* const kLowPair = "7c 7d 5h 9s Kc";
const char* const kHighPair = "Kc Kd 5h 9s 2c";
const char* const kNoPair = "2c 5d 7h 9s Kc";

// The same held cards give different counts when the discards differ. Holding 7c 7d 5s 5c after
// throwing away the third seven leaves three cards that fill the house, against four for a dealt
// two pair; the two-pair count moves the other way, 44 against 43.
const std::vector<RankCase> kRankCases = {
    // Nothing held.
    {kNoPair, "", 2124, 31502, 71802},
    {kLowPair, "", 2271, 33075, 73683},
    {kHighPair, "", 2271, 33075, 73683},
    {kTwoPair, "", 2422, 34644, 75595},
    {kTrips, "", 2526, 35486, 77949},
    {kFullHouse, "", 2684, 37048, 79926},
    {kQuads, "", 2838, 37840, 85140},
    // One card held.
    {kQuads, "7c", 0, 1936, 2178},
    {kQuads, "Kc", 330, 4400, 9900},
    {kFullHouse, "7c", 44, 1848, 4862},
    {kFullHouse, "5s", 154, 2728, 7392},
    {kTrips, "7c", 42, 1766, 4767},
    {kTrips, "Kc", 312, 4290, 9369},
    {kTwoPair, "7c", 146, 2608, 7121},
    {kTwoPair, "Kc", 306, 4252, 9193},
    {kLowPair, "7c", 141, 2529, 6993},
    {kLowPair, "Kc", 297, 4177, 9033},
    {kNoPair, "Kc", 288, 4102, 8874},
    // Two held.
    {kQuads, "7c 7d", 45, 0, 2970},
    {kQuads, "7c Kc", 0, 176, 198},
    {kFullHouse, "7c 7d", 111, 968, 2816},
    {kFullHouse, "7c 5s", 1, 88, 286},
    {kFullHouse, "5s 5c", 176, 1848, 2706},
    {kTrips, "7c 7d", 108, 969, 2778},
    {kTrips, "7c Kc", 3, 170, 381},
    {kTrips, "5s Kc", 18, 286, 729},
    {kTwoPair, "7c 7d", 169, 1852, 2629},
    {kTwoPair, "7c 5h", 4, 127, 424},
    {kTwoPair, "7c Kc", 9, 208, 557},
    {kLowPair, "7c 7d", 165, 1854, 2592},
    {kHighPair, "Kc Kd", 165, 1854, 2592},
    {kLowPair, "7c Kc", 9, 206, 552},
    {kLowPair, "5h Kc", 18, 283, 717},
    {kNoPair, "5d Kc", 18, 281, 711},
    // Three held.
    {kQuads, "7c 7d 7h", 69, 1012, 0},
    {kQuads, "7c 7d Kc", 3, 0, 198},
    {kFullHouse, "7c 7d 7h", 67, 968, 0},
    {kFullHouse, "7c 7d 5s", 3, 44, 154},
    {kFullHouse, "7c 5s 5c", 2, 88, 110},
    {kTrips, "7c 7d 7h", 66, 969, 0},
    {kTrips, "7c 7d Kc", 6, 43, 192},
    {kTrips, "7c 5s Kc", 0, 6, 15},
    {kTwoPair, "7c 7d 5h", 5, 86, 149},
    {kTwoPair, "7c 7d Kc", 9, 84, 187},
    {kTwoPair, "7c 5h Kc", 0, 5, 16},
    {kLowPair, "7c 7d Kc", 9, 84, 186},
    {kLowPair, "7c 5h Kc", 0, 7, 21},
    {kLowPair, "5h 9s Kc", 0, 9, 27},
    {kNoPair, "2c 7h Kc", 0, 9, 27},
    // Four held.
    {kQuads, "7c 7d 7h 7s", 0, 0, 0},
    {kQuads, "7c 7d 7h Kc", 3, 44, 0},
    {kFullHouse, "7c 7d 7h 5s", 2, 44, 0},
    {kFullHouse, "7c 7d 5s 5c", 3, 0, 44},
    {kTrips, "7c 7d 7h Kc", 3, 43, 0},
    {kTrips, "7c 7d 5s Kc", 0, 1, 6},
    {kTwoPair, "7c 7d 5h 5s", 4, 0, 43},
    {kTwoPair, "7c 7d 5h Kc", 0, 2, 5},
    {kLowPair, "7c 7d 5h 9s", 0, 2, 6},
    {kLowPair, "7c 5h 9s Kc", 0, 0, 0},
    {kNoPair, "2c 5d 7h 9s", 0, 0, 0},
    // All five held.
    {kFullHouse, "7c 7d 7h 5s 5c", 1, 0, 0},
    {kTrips, "7c 7d 7h 5s Kc", 0, 1, 0},
    {kTwoPair, "7c 7d 5h 5s Kc", 0, 0, 1},
    {kQuads, "7c 7d 7h 7s Kc", 0, 0, 0},
    {kLowPair, "7c 7d 5h 9s Kc", 0, 0, 0},
};

// Runs the whole table against one outcome slot. The member pointer selects the expected column,
// so the caller must pass the slot and the field of the same category; nothing here ties the two
// together.
void expectRankSlot(int slot, std::uint32_t RankCase::*field) {
    for (const RankCase& c : kRankCases) {
        const Hand h = test::hand(c.hand);
        const int mask = test::holdMask(h, c.held);
        EXPECT_EQ(countHoldOutcomes(h)[static_cast<std::size_t>(mask)].slot[static_cast<std::size_t>(slot)], c.*field)
            << c.hand << " holding [" << c.held << "]";
    }
}

// Slots 3, 6 and 7 are full house, three of a kind and two pair in the order of the outcome
// counts, which is not the numbering of the pay slots.
TEST(OutcomeCounts, FullHouse) { expectRankSlot(3, &RankCase::fullHouse); }
TEST(OutcomeCounts, ThreeOfAKind) { expectRankSlot(6, &RankCase::threeKind); }
TEST(OutcomeCounts, TwoPair) { expectRankSlot(7, &RankCase::twoPair); }

// Only hands whose best result is one high pair count. With nothing held there are 4 high ranks, 6
// pairs in each, and 10070 ways to add three cards of three other different ranks. Holding a low
// pair gives 0, because a high pair drawn to it makes two pair or better.
TEST(OutcomeCounts, JacksOrBetter) {
    expectSlot(8, {
        {"2c 3d 5h 7s 9c", "", 4 * 6 * 10070},
        {"Jc 3d 5h 7s 9c", "Jc", 45456},
        {"Ac 3d 5h 7s 9c", "Ac", 45456},
        {"2c 3d 5h 7s 9c", "2c", 17424},
        {"Jc Jd 3h 5s 8c", "Jc Jd 3h", 801},
        {"Jc Jd 3h 5s 8c", "Jc Jd 3h 5s", 39},
        {"Jc Jd 3h 5s 8c", "Jc Jd 3h 5s 8c", 1},
        {"Ac Kd 5h 7s 9c", "Ac Kd", 5022},
        {"Ac Kd 5h 7s 9c", "Ac Kd 5h", 240},
        {"Ac Kd Qh 7s 9c", "Ac Kd Qh 7s", 9},
        {"2c 3d 5h 7s 9c", "2c 3d 5h", 24},
        {"2c 3d 5h 7s 9c", "2c 3d 5h 7s", 0},
        {"5c 5d 8h Js Kc", "5c 5d", 0},
        {"5c 5d 8h Js Kc", "5c 5d Js", 0},
    });
}

// Totals and the count of draws that pay nothing.
TEST(OutcomeCounts, TotalsAndNothing) {
    const Hand h = test::hand("Ac Td 9h Ks 3c");
    const auto counts = countHoldOutcomes(h);
    // Indexed by the number of held cards: C(47, 5 - held), from 1533939 draws for none down to
    // the single hand when all five are held.
    const std::uint32_t totals[6] = {1533939, 178365, 16215, 1081, 47, 1};
    for (int mask = 0; mask < 32; ++mask) {
        const OutcomeCounts& c = counts[static_cast<std::size_t>(mask)];
        int held = 0;
        // isHeld yields true or false, which adds 1 for each held position.
        for (int p = 0; p < 5; ++p) held += isHeld(mask, p);
        EXPECT_EQ(c.slot[OutcomeCounts::kTotal], totals[held]) << mask;
        std::uint32_t paying = 0;
        for (int k = 0; k < 9; ++k) paying += c.slot[static_cast<std::size_t>(k)];
        // The nine paying slots and kNot must cover the draws of every hold exactly, so a hand
        // that fits several categories may be counted in one only.
        EXPECT_EQ(c.slot[OutcomeCounts::kNot] + paying, c.slot[OutcomeCounts::kTotal]) << mask;
    }
    EXPECT_EQ(counts[31].slot[OutcomeCounts::kNot], 1u);  // king-high nothing
}

TEST(OutcomeCounts, ExpectedValueAndCompletionRate) {
    // The pay table has eleven slots for nine outcomes. Slots 4 and 8 are gaps, so from the flush
    // on the pay index runs ahead of the outcome index: the flush pays from 5, two pair from 9 and
    // jacks or better from 10.
    const PayTable perCoin = {250, 50, 25, 9, 0, 6, 4, 3, 0, 2, 1};
    // Holding a low pair: the published 0.823682 per coin.
    const Hand pair = test::hand("7c 7d 5h 9s Kc");
    const auto counts = countHoldOutcomes(pair);
    const OutcomeCounts& held = counts[static_cast<std::size_t>(test::holdMask(pair, "7c 7d"))];
    // Four of a kind, full house, three of a kind and two pair are the only paying results when a
    // pair of sevens is held: 1125 + 1485 + 5562 + 5184 = 13356, over 16215 draws.
    const double expected = (45 * 25.0 + 165 * 9 + 1854 * 3 + 2592 * 2) / 16215.0;
    EXPECT_NEAR(expectedValue(held, perCoin), expected, 1e-12);
    // Half a unit of the sixth decimal, the precision of the published figure.
    EXPECT_NEAR(expectedValue(held, perCoin), 0.823682, 5e-7);
    // The rate counts paying draws whatever they pay: 4656 of 16215, about 28.7%.
    EXPECT_NEAR(completionRate(held), (45 + 165 + 1854 + 2592) / 16215.0, 1e-12);
    // Pay slots 4 and 8 are never read.
    PayTable withUnusedSlots = perCoin;
    withUnusedSlots[4] = 1000;
    withUnusedSlots[8] = 1000;
    // Compared exactly rather than within a tolerance, since the pays that are read and the counts
    // are the same in both calls.
    EXPECT_EQ(expectedValue(held, withUnusedSlots), expectedValue(held, perCoin));
}

}  // namespace
}  // namespace vp
