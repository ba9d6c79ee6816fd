/*
 * Checks the counts and sorted card records that a tally makes of a five-card hand and a hold
 * mask, in which 16 is the first card and 1 the fifth. tallyHold describes the held cards, the
 * discards, the dealt hand and the undealt cards side by side, so the tests vary the mask and look
 * at which of these follow it. tallyDeal is set against it for the held rank code, where the two
 * differ.
 */
#include <gtest/gtest.h>

#include <array>

#include "cards/tally.h"
#include "hand_text.h"

namespace vp {
namespace {

using test::hand;

// Places of held and discarded that no card fills must equal this value-initialised record.
constexpr CardRecord kEmpty{};

TEST(Tally, NothingHeld) {
    const HoldTally t = tallyHold(hand("Kc 3d 8h 3s Ac"), 0);
    EXPECT_EQ(t.heldCount, 0);
    EXPECT_EQ(t.drawCount, 5);
    for (const CardRecord& r : t.held) EXPECT_EQ(r, kEmpty);
    // Ranks and suits are counted from index 1, hence 14 and 5 places, and index 0 stays 0.
    EXPECT_EQ(t.heldRankCounts, (std::array<int, 14>{}));
    EXPECT_EQ(t.heldSuitCounts, (std::array<int, 5>{}));
    // 0 is no rank, as the ace is 1, so it marks that no card is held.
    EXPECT_EQ(t.lowestHeldRank, 0);
    EXPECT_EQ(t.highestHeldRank, 0);
    EXPECT_EQ(t.heldRankSpan, 0);
    EXPECT_FALSE(t.heldMixedSuits);
    EXPECT_EQ(t.heldRankPattern, RankPattern::None);
    // The dealt code looks at all five cards, so the pair of threes counts although both are
    // thrown away.
    EXPECT_EQ(t.dealtRankPattern, RankPattern::LowPair);
    // The discards in rank order, equal ranks by position.
    const std::array<CardRecord, 5> discards = {
        CardRecord{1, 100, 5}, {3, 200, 2}, {3, 400, 4}, {8, 300, 3}, {13, 100, 1}};
    EXPECT_EQ(t.discarded, discards);
}

TEST(Tally, AllHeldGivesTheDealtCode) {
    const HoldTally t = tallyHold(hand("Kc Kd Kh 4s 4c"), 31);
    for (const CardRecord& r : t.discarded) EXPECT_EQ(r, kEmpty);
    EXPECT_EQ(t.drawCount, 0);
    EXPECT_EQ(t.heldRankPattern, RankPattern::FullHouse);
    EXPECT_EQ(t.dealtRankPattern, RankPattern::FullHouse);
}

TEST(Tally, HeldRecordsSortedWithMixedSuits) {
    // 8d at 2, 8c at 4 and 3h at 5 held.
    const HoldTally t = tallyHold(hand("Ks 8d Qc 8c 3h"), 8 | 2 | 1);
    // A record is rank, suit and place in the hand, with suits 100 to 400 for c, d, h, s. The two
    // eights stay in hand order, 8d at 2 before 8c at 4, although clubs have the lower suit value.
    const std::array<CardRecord, 5> held = {CardRecord{3, 300, 5}, {8, 200, 2}, {8, 100, 4}, kEmpty, kEmpty};
    EXPECT_EQ(t.held, held);
    EXPECT_EQ(t.heldCount, 3);
    EXPECT_EQ(t.drawCount, 2);
    EXPECT_EQ(t.heldRankPattern, RankPattern::LowPair);
    EXPECT_TRUE(t.heldMixedSuits);
    EXPECT_EQ(t.lowestHeldRank, 3);
    EXPECT_EQ(t.highestHeldRank, 8);
    // The span is highest less lowest, 8 - 3, not the number of ranks covered.
    EXPECT_EQ(t.heldRankSpan, 5);
    EXPECT_EQ(t.heldSuitCounts, (std::array<int, 5>{0, 1, 1, 1, 0}));
}

TEST(Tally, AceAndKingOfOneSuitSpanTwelve) {
    const HoldTally t = tallyHold(hand("As 4d Ks 9c 2h"), 16 | 4);
    EXPECT_EQ(t.lowestHeldRank, 1);
    EXPECT_EQ(t.highestHeldRank, 13);
    // The ace counts as rank 1 here, so the span is 13 - 1 = 12 even though ace and king are
    // neighbours at the top of a straight.
    EXPECT_EQ(t.heldRankSpan, 12);
    EXPECT_FALSE(t.heldMixedSuits);
    EXPECT_EQ(t.heldRankPattern, RankPattern::None);
}

// Tens make a LowPair and jacks a HighPair, and aces are high although their rank is 1. The held
// code looks at the masked cards alone: mask 28 (16 + 8 + 4) keeps the three kings of a full house
// and gives Trips.
TEST(Tally, RankCodesOfHeldSets) {
    struct Case {
        const char* hand;
        int mask;
        RankPattern held;
        RankPattern dealt;
    };
    const Case cases[] = {
        {"Tc Td 5h 8s Kc", 24, RankPattern::LowPair, RankPattern::LowPair},
        {"Jc Jd 5h 8s Kc", 24, RankPattern::HighPair, RankPattern::HighPair},
        {"Ac 9d 5h As Kc", 16 | 2, RankPattern::HighPair, RankPattern::HighPair},
        {"2c 2d Kh Ks 5c", 30, RankPattern::TwoPair, RankPattern::TwoPair},
        {"Kc Kd Kh 4s 4c", 28, RankPattern::Trips, RankPattern::FullHouse},
        {"4c 4d Kh Ks Kc", 31, RankPattern::FullHouse, RankPattern::FullHouse},
        {"Ac Ad Ah As 9c", 31, RankPattern::Quads, RankPattern::Quads},
        {"Ac Ad Ah As 9c", 30, RankPattern::Quads, RankPattern::Quads},
        {"Ac Ad Ah As 9c", 1, RankPattern::None, RankPattern::Quads},
        {"7c 7d 7h 2s 9c", 28, RankPattern::Trips, RankPattern::Trips},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand);
        const HoldTally t = tallyHold(hand(c.hand), c.mask);
        EXPECT_EQ(t.heldRankPattern, c.held);
        EXPECT_EQ(t.dealtRankPattern, c.dealt);
    }
}

TEST(Tally, DealTallyCarriesTheDealtCodeAsHeldCode) {
    const Hand h = hand("Kc Kd Kh 4s 4c");
    const HoldTally deal = tallyDeal(h, 0);
    // No card is held, yet the held code is that of the whole hand; tallyHold with mask 0 gives
    // None, as in NothingHeld.
    EXPECT_EQ(deal.heldRankPattern, RankPattern::FullHouse);
    EXPECT_EQ(deal.dealtRankPattern, RankPattern::FullHouse);
    EXPECT_EQ(deal.heldCount, 0);
    // A later hold tally of the three kings.
    EXPECT_EQ(tallyHold(h, 28).heldRankPattern, RankPattern::Trips);
}

TEST(Tally, DealtAndRemainingCountsIgnoreTheHold) {
    const Hand h = hand("7h 7d 2h 9h Kh");
    // These masks hold no card, the last card, the pair of sevens and the whole hand.
    for (int mask : {0, 1, 24, 31}) {
        const HoldTally t = tallyHold(h, mask);
        EXPECT_EQ(t.dealtRankCounts[7], 2);
        // All five dealt cards are out of the deck, thrown away or not, so 4 - 2 sevens are left.
        EXPECT_EQ(t.remainingRankCounts[7], 2);
        EXPECT_EQ(t.remainingRankCounts[1], 4);
        EXPECT_EQ(t.dealtSuitCounts, (std::array<int, 5>{0, 0, 1, 4, 0}));
        // Each suit has 13 less its dealt cards: hearts 13 - 4 = 9, diamonds 13 - 1 = 12.
        EXPECT_EQ(t.remainingSuitCounts, (std::array<int, 5>{0, 13, 12, 9, 13}));
    }
}

}  // namespace
}  // namespace vp
