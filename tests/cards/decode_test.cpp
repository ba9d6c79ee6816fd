/*
 * Checks how a card number from 1 to 52 becomes a rank, suit, code, name, label and picture file,
 * and how whole hands are decoded, labelled by their holds and sorted. The single-card rules come
 * first; the hand tests then apply them position by position, with cards written as text and
 * turned into numbers by the hand helper.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cards/decode.h"
#include "hand_text.h"

namespace vp {
namespace {

using test::hand;

struct DecodeCase {
    CardNumber card;
    int rank;
    int suitCode;
    int cardCode;
    const char* practiceName;  // lower case, ace "A"
    const char* matchName;     // upper case, ace "1"
    const char* tableName;     // upper case, ace "A"
    const char* label;
    const char* picture;       // lower-case picture name
};

// Suits run in blocks of 13, and the card code is the suit code plus the rank: card 23 is the
// tenth of the second block, so 200 + 10 = 210. The rows sit at block ends, where an error of one
// would change the suit.
TEST(Decode, CardsAtTheEdgesOfEachSuit) {
    const DecodeCase cases[] = {
        {1, 1, 100, 101, "cA", "C1", "CA", "Ac", "c1.GIF"},
        {13, 13, 100, 113, "cK", "CK", "CK", "Kc", "c13.GIF"},
        {14, 1, 200, 201, "dA", "D1", "DA", "Ad", "d1.GIF"},
        {23, 10, 200, 210, "dT", "DT", "DT", "Td", "d10.GIF"},
        {27, 1, 300, 301, "hA", "H1", "HA", "Ah", "h1.GIF"},
        {35, 9, 300, 309, "h9", "H9", "H9", "9h", "h9.GIF"},
        {50, 11, 400, 411, "sJ", "SJ", "SJ", "Js", "s11.GIF"},
        {52, 13, 400, 413, "sK", "SK", "SK", "Ks", "s13.GIF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(rankOf(c.card), c.rank);
        EXPECT_EQ(suitCodeOf(c.card), c.suitCode);
        EXPECT_EQ(cardCodeOf(c.card), c.cardCode);
        EXPECT_EQ(cardNameOf(c.card, kPracticeStyle), c.practiceName);
        EXPECT_EQ(cardNameOf(c.card, kMatchStyle), c.matchName);
        EXPECT_EQ(cardNameOf(c.card, kTableStyle), c.tableName);
        EXPECT_EQ(cardLabelOf(c.card), c.label);
        EXPECT_EQ(cardPictureFileOf(c.card, SuitCase::Lower), c.picture);
    }
    EXPECT_EQ(cardPictureFileOf(1, SuitCase::Upper), "C1.GIF");
    EXPECT_EQ(cardPictureFileOf(52, SuitCase::Upper), "S13.GIF");
}

TEST(Decode, HandArraysAndSuitCounts) {
    const DecodedHand d = decodeHand(hand("Ts Qd 2h Ac Qs"), kPracticeStyle);
    EXPECT_EQ(d.suitLetters, (std::array<char, 5>{'s', 'd', 'h', 'c', 's'}));
    EXPECT_EQ(d.suitCodes, (std::array<int, 5>{400, 200, 300, 100, 400}));
    // Counted in the order clubs, diamonds, hearts, spades; the two spades make the last entry 2.
    // A flush is a count of 5 in one of them.
    EXPECT_EQ(d.suitCounts, (std::array<int, 4>{1, 1, 1, 2}));
    EXPECT_EQ(d.ranks, (std::array<int, 5>{10, 12, 2, 1, 12}));
    EXPECT_EQ(d.rankTexts, (std::array<std::string, 5>{"10", "12", "2", "1", "12"}));
    EXPECT_EQ(d.cardNames, (std::array<std::string, 5>{"sT", "dQ", "h2", "cA", "sQ"}));
    EXPECT_EQ(d.cardCodes, (std::array<int, 5>{410, 212, 302, 101, 412}));
    EXPECT_FALSE(d.isFlush());

    const DecodedHand f = decodeHand(hand("2h 9h Kh 4h Ah"), kMatchStyle);
    EXPECT_EQ(f.suitCounts, (std::array<int, 4>{0, 0, 5, 0}));
    EXPECT_TRUE(f.isFlush());
    EXPECT_EQ(f.cardNames[4], "H1");
}

// Bit 16 stands for position 1 and bit 1 for position 5, so mask 8 shows only the second card, the
// ace.
TEST(Decode, HoldPatternLabelShowsHeldRankCharacters) {
    const Hand h = hand("Kc Ad Th 2h 5s");
    EXPECT_EQ(holdPatternLabel(h, 0, AceChar::A), "-----");
    EXPECT_EQ(holdPatternLabel(h, 31, AceChar::A), "KAT25");
    EXPECT_EQ(holdPatternLabel(h, 8, AceChar::One), "-1---");
    EXPECT_EQ(holdPatternLabel(h, 16 | 4, AceChar::One), "K-T--");
}

// The three arrays run in sorted order; positions holds the dealt place, from 1, of the card that
// ended up in each slot.
struct SortCase {
    const char* hand;
    std::array<int, 5> ranks;
    std::array<int, 5> positions;
    std::array<int, 5> suitCodes;
};

// Equal ranks must not change places. In K 2 A 2 Q the twos were dealt at 2 and 4 and stay in that
// order, which gives positions 3, 2, 4, 5, 1, and each suit code moves along with its card.
TEST(Sort, AscendingWithEqualRanksInDealtOrder) {
    const SortCase cases[] = {
        // Four aces and a five: equal ranks keep positions 1..4.
        {"As Ac Ah Ad 5c", {1, 1, 1, 1, 5}, {1, 2, 3, 4, 5}, {400, 100, 300, 200, 100}},
        // K 2 A 2 Q.
        {"Kh 2c As 2d Qc", {1, 2, 2, 12, 13}, {3, 2, 4, 5, 1}, {400, 100, 200, 100, 300}},
        // Descending input with two pairs of equal ranks.
        {"Ks Kc 7h 7d 3c", {3, 7, 7, 13, 13}, {5, 3, 4, 1, 2}, {100, 300, 200, 400, 100}},
        // Already sorted, the ace lowest even beside a king.
        {"Ad 9c Tc Jc Kc", {1, 9, 10, 11, 13}, {1, 2, 3, 4, 5}, {200, 100, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand);
        const SortedHand s = sortHandRanks(hand(c.hand));
        EXPECT_EQ(s.ranks, c.ranks);
        EXPECT_EQ(s.positions, c.positions);
        EXPECT_EQ(s.suitCodes, c.suitCodes);
    }
}

}  // namespace
}  // namespace vp
