// The chart on worked hands: cards in dealt order -> row and held positions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hand_text.h"
#include "strategy/chart.h"

namespace vp {
namespace {

using C = StrategyCategory;

// One worked hand and the full result expected from the chart. It is a plain aggregate filled by
// position, and held and released have the same type, so swapping the two in an entry still
// compiles and shows up only as a failing test. The pointers refer to string literals, which
// outlive the table.
struct Example {
    // Two characters a card, rank then suit, in the notation of hand_text.h. The order matters as
    // much as the cards: "Ts Th Js Qs 3d" and "Th Ts Js Qs 3d" hold the same five cards but expect
    // 134 and 234, because the ten of spades has moved.
    const char* hand;        // display positions 1..5
    // The row that must win when the hand fits several. "5s 6s 7s 8s 9h" is a straight and also
    // four to a straight flush, and Straight is expected. "5s 6s 7s 8s 8d" fits the low pair too,
    // yet FourToStraightFlush comes before it.
    C row;
    // Digits must be ascending and without repeats, because the test compares them with the text
    // from maskPositions, which walks positions 1 to 5. In "8d 2c Th 9s 7c" the deuce at position
    // 2 drops out of the 7-8-9-T draw, leaving "1345". An empty string means that no card is kept,
    // as for NoneOfTheAbove.
    const char* held;        // display positions kept
    // Stays empty when the hand is a made straight or holds a pair beside the royal draw: "As Ks
    // Qs Js Td" keeps 1234 and releases nothing. In "Ah 5h Jh Kh Qh" the five completes the flush,
    // so position 2 is released and 1345 is kept.
    const char* released;    // FourToRoyal in a made flush: the suited card let go
};

// Grouped by row, roughly in chart order. The four-to-a-royal group follows all the made hands,
// although its row ranks above Flush and Straight. Many entries sit on a border between rows: "As
// Ks Qs Js 9s" goes to the royal draw rather than the flush, while "Th Jh Qh Kh 9h" stays a
// straight flush. "As Ts 3d 5c 7h" keeps only the ace, since an ace with a suited ten does not
// count as SuitedTenAndFace. Nothing counts the rows covered, so a new chart row needs its own
// entries here.
const Example kExamples[] = {
    // Made hands.
    {"Ts Js Qs Ks As", C::RoyalFlush, "12345", ""},
    {"Kh Th Ah Jh Qh", C::RoyalFlush, "12345", ""},
    {"As 2s 3s 4s 5s", C::StraightFlush, "12345", ""},
    {"5c 3c Ac 4c 2c", C::StraightFlush, "12345", ""},
    {"9d Kd Td Qd Jd", C::StraightFlush, "12345", ""},
    {"Th Jh Qh Kh 9h", C::StraightFlush, "12345", ""},
    {"7c 7d 7h 7s 2c", C::FourOfAKind, "1234", ""},
    {"7s 7h Kd 7c 7d", C::FourOfAKind, "1245", ""},
    {"7c 7d 7h 2s 2c", C::FullHouse, "12345", ""},
    {"3h 9c 3d 9s 3c", C::FullHouse, "12345", ""},
    {"2h 3h 4h 5h 9h", C::Flush, "12345", ""},
    {"5s 6s 7s 8s Ks", C::Flush, "12345", ""},
    {"As 2s 3s 5s 9s", C::Flush, "12345", ""},
    {"Ad Ts Jh Qs Ks", C::Straight, "12345", ""},
    {"Tc Jd Qh Ks Ac", C::Straight, "12345", ""},
    {"Ac 2d 3h 4s 5c", C::Straight, "12345", ""},
    {"5s 6s 7s 8s 9h", C::Straight, "12345", ""},
    {"As 2s 3s 5s 4d", C::Straight, "12345", ""},
    {"Ah Kh Qh Jc Tc", C::Straight, "12345", ""},
    {"8c 6d 7h 5s 4c", C::Straight, "12345", ""},
    {"Kd Ac Qh Ts Jc", C::Straight, "12345", ""},
    {"Kc Kd Kh 3s 4c", C::ThreeOfAKind, "123", ""},
    {"9h 9c 9d 2s 5h", C::ThreeOfAKind, "123", ""},
    {"2c 8d 8h Js 8s", C::ThreeOfAKind, "235", ""},

    // Four to a royal flush, also out of a made flush or straight.
    {"As Ks Qs Js 9s", C::FourToRoyal, "1234", "5"},
    {"As Ks Qs Js 5s", C::FourToRoyal, "1234", "5"},
    {"As Ks Qs Js 2s", C::FourToRoyal, "1234", "5"},
    {"Ah Kh Qh Th 2h", C::FourToRoyal, "1234", "5"},
    {"Ah Kh Qh Jh 2h", C::FourToRoyal, "1234", "5"},
    {"Ah 5h Jh Kh Qh", C::FourToRoyal, "1345", "2"},
    {"9h Ts Js Qs Ks", C::FourToRoyal, "2345", ""},
    {"9c Th Jh Qh Kh", C::FourToRoyal, "2345", ""},
    {"Th Jh Qh Kh 9c", C::FourToRoyal, "1234", ""},
    {"Ad Ts Js Qs Ks", C::FourToRoyal, "2345", ""},
    {"Ah Ks Qs Js Ts", C::FourToRoyal, "2345", ""},
    {"As Ks Qs Js Td", C::FourToRoyal, "1234", ""},
    {"As Ks Qs Js Ah", C::FourToRoyal, "1234", ""},
    {"As Js Qs Ks 2h", C::FourToRoyal, "1234", ""},
    {"Qs Ks As Js 3d", C::FourToRoyal, "1234", ""},
    {"Ks Ts 3d As Qs", C::FourToRoyal, "1245", ""},
    {"Ks 2h Qs Js As", C::FourToRoyal, "1345", ""},
    {"Ks Kh Qs Js Ts", C::FourToRoyal, "1345", ""},
    {"Kh Ks Qs Js Ts", C::FourToRoyal, "2345", ""},
    {"As Ah Ks Qs Js", C::FourToRoyal, "1345", ""},
    {"Ah As Ks Qs Js", C::FourToRoyal, "2345", ""},
    {"As Ah Js Qs Ks", C::FourToRoyal, "1345", ""},
    {"As Ks Qs Js Kh", C::FourToRoyal, "1234", ""},
    {"Ah Kh Qh Jh Jc", C::FourToRoyal, "1234", ""},
    {"Jc Ah Kh Qh Jh", C::FourToRoyal, "2345", ""},

    // Four to a straight flush, before any pair.
    {"2h 4s 6s 7s 8s", C::FourToStraightFlush, "2345", ""},
    {"Ac 2c 3c 5c Kh", C::FourToStraightFlush, "1234", ""},
    {"Ac 2c 3c 5c 9d", C::FourToStraightFlush, "1234", ""},
    {"Ad 2d 3d 5d Kc", C::FourToStraightFlush, "1234", ""},
    {"As 2s 3s 5s 9d", C::FourToStraightFlush, "1234", ""},
    {"9s Js Qs Ks 3d", C::FourToStraightFlush, "1234", ""},
    {"9d Jd Qd Kd 3c", C::FourToStraightFlush, "1234", ""},
    {"7s 8s Ts Js 2h", C::FourToStraightFlush, "1234", ""},
    {"5h 6h 8h 9h Kc", C::FourToStraightFlush, "1234", ""},
    {"2c 7s 8s 9s Js", C::FourToStraightFlush, "2345", ""},
    {"2h 3h 4h 5h 7c", C::FourToStraightFlush, "1234", ""},
    {"5s 6s 7s 8s 8d", C::FourToStraightFlush, "1234", ""},
    {"5s 6s 7s 8d 8s", C::FourToStraightFlush, "1235", ""},
    {"5h 6h 6c 7h 8h", C::FourToStraightFlush, "1245", ""},
    {"6c 5h 6h 7h 8h", C::FourToStraightFlush, "2345", ""},

    // Two pair and high pairs.
    {"3c 3d 8h 8s Kc", C::TwoPair, "1234", ""},
    {"3c 3d 9h 9s Kc", C::TwoPair, "1234", ""},
    {"2s 2d 3s 3d Ah", C::TwoPair, "1234", ""},
    {"Kc 5d 9h Ks 5s", C::TwoPair, "1245", ""},
    {"As Ad 5c 5h 9s", C::TwoPair, "1234", ""},
    {"3c 3d 7c Js Jh", C::TwoPair, "1245", ""},
    {"Jc Jd 2h 7s 9c", C::HighPair, "12", ""},
    {"Ac Ad 2h 7s 9c", C::HighPair, "12", ""},
    {"Ac Ad 4h 7s 9c", C::HighPair, "12", ""},
    {"Jh Js 3h 6h 9h", C::HighPair, "12", ""},
    {"Ks Kh Qs Js 3d", C::HighPair, "12", ""},
    {"Ks Kd Qs Js 2c", C::HighPair, "12", ""},
    {"Js Jh Qs Ks 2d", C::HighPair, "12", ""},
    {"As Ts Js Ah 4d", C::HighPair, "14", ""},

    // Three to a royal flush. With a pair of tens the ten of the other two
    // cards' suit is kept in either dealt order of the tens.
    {"As Ts Ks 4d 7h", C::ThreeToRoyal, "123", ""},
    {"As Js Ks Qh 5d", C::ThreeToRoyal, "123", ""},
    {"As Th Ts Js Kd", C::ThreeToRoyal, "134", ""},
    {"Ts Th Js Qs 3d", C::ThreeToRoyal, "134", ""},
    {"Th Ts Js Qs 3d", C::ThreeToRoyal, "234", ""},
    {"Ts Th Js Qs 2c", C::ThreeToRoyal, "134", ""},
    {"Th Ts Js Qs 2c", C::ThreeToRoyal, "234", ""},
    {"Tc Ts Js Qs 4d", C::ThreeToRoyal, "234", ""},
    {"Ts Tc Js Qs 4d", C::ThreeToRoyal, "134", ""},
    {"Tc Ts Js Ks 4d", C::ThreeToRoyal, "234", ""},
    {"Ts Tc Js Ks 4d", C::ThreeToRoyal, "134", ""},
    {"Tc Ts Qs Ks 4d", C::ThreeToRoyal, "234", ""},
    {"Th Ts Js Ks 2c", C::ThreeToRoyal, "234", ""},
    {"Th Ts Js Ks 3d", C::ThreeToRoyal, "234", ""},
    {"Ah Th Tc Jh 4d", C::ThreeToRoyal, "124", ""},
    {"As Ks Qs 5s 7h", C::ThreeToRoyal, "123", ""},
    {"As Qs Ks 3s 7h", C::ThreeToRoyal, "123", ""},
    {"Qs Ks As 2d 7h", C::ThreeToRoyal, "123", ""},
    {"Qd Kd Ad 2d 7c", C::ThreeToRoyal, "123", ""},
    {"5c 5d Jh Qh Kh", C::ThreeToRoyal, "345", ""},
    {"As Ts Js 3s 5d", C::ThreeToRoyal, "123", ""},
    {"As Ts Ks 4d 7c", C::ThreeToRoyal, "123", ""},
    {"4c 9d Jh Qh Kh", C::ThreeToRoyal, "345", ""},
    {"Ah Ts Js Qs 2d", C::ThreeToRoyal, "234", ""},

    // Four to a flush, before a low pair and an open straight draw.
    {"7s 9s Js Qs 3d", C::FourToFlush, "1234", ""},
    {"6s 8s Ts Js 2h", C::FourToFlush, "1234", ""},
    {"4d 5d 6d 9d Kc", C::FourToFlush, "1234", ""},
    {"2s 6s 9s Qs Kh", C::FourToFlush, "1234", ""},
    {"5s 5h 8s Js 2s", C::FourToFlush, "1345", ""},
    {"6d 6c 2d 9d Kd", C::FourToFlush, "1345", ""},
    {"4s 4h 7s 9s Ks", C::FourToFlush, "1345", ""},
    {"5h 6h 7h 8c 2h", C::FourToFlush, "1235", ""},
    {"2s 5s 8s 9s 9h", C::FourToFlush, "1234", ""},

    // Low pairs.
    {"Tc Td 2h 7s 9c", C::LowPair, "12", ""},
    {"Tc Td 3h 7s 9c", C::LowPair, "12", ""},
    {"7c 7d 2s 9h Kc", C::LowPair, "12", ""},
    {"5c 6d 7h 8s 8d", C::LowPair, "45", ""},
    {"5s 5h 6d 7c 8h", C::LowPair, "12", ""},
    {"2c 2d 5h 8s Jc", C::LowPair, "12", ""},

    // Open four to a straight (not A-2-3-4, not J-Q-K-A).
    {"5d 6c 7h 8s Kd", C::OpenFourStraight, "1234", ""},
    {"3c Td Jh Qs Kc", C::OpenFourStraight, "2345", ""},
    {"9s Td Jh Qc 4s", C::OpenFourStraight, "1234", ""},
    {"4c 5d 6h 7s Kc", C::OpenFourStraight, "1234", ""},
    {"2c 9d Th Js Qc", C::OpenFourStraight, "2345", ""},
    {"Tc Jd Qh Ks 3c", C::OpenFourStraight, "1234", ""},
    {"2c Td Js Qh Kc", C::OpenFourStraight, "2345", ""},
    {"2c Td Js Qs Kh", C::OpenFourStraight, "2345", ""},
    {"8d 2c Th 9s 7c", C::OpenFourStraight, "1345", ""},
    {"3d 4c 5h 6s Qd", C::OpenFourStraight, "1234", ""},
    {"As 3d 4c 5h 6s", C::OpenFourStraight, "2345", ""},

    // Two suited high cards.
    {"Qh Kh Jc 5d 2s", C::SuitedHighCards, "12", ""},
    {"Ah 3c 6d Js Kh", C::SuitedHighCards, "15", ""},
    {"As 4d Jh Qs Kh", C::SuitedHighCards, "14", ""},
    {"2d Jh Qc Kh 7s", C::SuitedHighCards, "24", ""},
    {"Qs Ks 9s 3d 5h", C::SuitedHighCards, "12", ""},
    {"Jc Qd Kh Ah 2s", C::SuitedHighCards, "34", ""},
    {"Jc Qd Kh Ad 5s", C::SuitedHighCards, "24", ""},
    {"As Ks Jh Qh 3c", C::SuitedHighCards, "12", ""},
    {"Jd Kd Qc 4s 7h", C::SuitedHighCards, "12", ""},
    {"Ac Ks Qs 2d 5h", C::SuitedHighCards, "23", ""},
    {"9s Js Ks 2d 4h", C::SuitedHighCards, "23", ""},
    {"Ac 9d Jh Qs Kc", C::SuitedHighCards, "15", ""},
    {"As Jh Qh Ks 2d", C::SuitedHighCards, "14", ""},
    {"2c 5d Jh Qc Kh", C::SuitedHighCards, "35", ""},
    {"As 4d 8c Jh Ks", C::SuitedHighCards, "15", ""},
    {"As Qs Jh Kh 3c", C::SuitedHighCards, "12", ""},
    {"2c 5d 8h Qs Ks", C::SuitedHighCards, "45", ""},

    // Three to a straight flush.
    {"4s 5s 8s Kh 2d", C::ThreeToStraightFlush, "123", ""},
    {"Ac 3c 5c 9d Qh", C::ThreeToStraightFlush, "123", ""},
    {"2c 3c 4c Qd Kh", C::ThreeToStraightFlush, "123", ""},
    {"5h 6h 8h 2c Ks", C::ThreeToStraightFlush, "123", ""},
    {"Ac 2c 5c 9d Kh", C::ThreeToStraightFlush, "123", ""},
    {"8d 9d Qd 2c 4s", C::ThreeToStraightFlush, "123", ""},
    {"As 2s 5s 9d Kc", C::ThreeToStraightFlush, "123", ""},
    {"Ah 9c 3h Ks 5h", C::ThreeToStraightFlush, "135", ""},
    {"2d 5d 6d Kc Js", C::ThreeToStraightFlush, "123", ""},
    {"9c Tc Jc 3d 5h", C::ThreeToStraightFlush, "123", ""},

    // Special straight draws.
    {"Jc Qd Kh As 4c", C::SpecialStraightDraw, "1234", ""},
    {"Tc Jd Qh As 6c", C::SpecialStraightDraw, "1234", ""},
    {"3c 9d Jh Qs Kc", C::SpecialStraightDraw, "2345", ""},
    {"As Jh Qd Kc 9s", C::SpecialStraightDraw, "1234", ""},
    {"Ac Td Jh Qs 5c", C::SpecialStraightDraw, "1234", ""},
    {"4c 9d Jh Qs Kc", C::SpecialStraightDraw, "2345", ""},
    {"Ac Jd Qh Ks 3c", C::SpecialStraightDraw, "1234", ""},
    {"9c Jd Qh Ks 2c", C::SpecialStraightDraw, "1234", ""},
    {"9c Jd Qh Ks Ac", C::SpecialStraightDraw, "2345", ""},
    {"Jh Qc Kd As 3h", C::SpecialStraightDraw, "1234", ""},
    {"Ac Td Jh Qs 4c", C::SpecialStraightDraw, "1234", ""},
    {"3s 9d Jc Qh Ks", C::SpecialStraightDraw, "2345", ""},
    {"Ad 9c Jc Qh Ks", C::SpecialStraightDraw, "1345", ""},

    // Two unsuited high cards (never the ace beside two of J, Q, K).
    {"Ad Jc Kh 2s 6d", C::UnsuitedHighCards, "23", ""},
    {"Jc Qd Kh 2s 5c", C::UnsuitedHighCards, "12", ""},
    {"Qh As 3d 5c 8d", C::UnsuitedHighCards, "12", ""},
    {"Ac Qd Kh 4s 7c", C::UnsuitedHighCards, "23", ""},
    {"Jc Qd Kh 3s 5h", C::UnsuitedHighCards, "12", ""},
    {"Ac Jd 3h 5s 8c", C::UnsuitedHighCards, "12", ""},
    {"Td Kd Js 2h 5c", C::UnsuitedHighCards, "23", ""},
    {"Ac Jd Kh 4s 6c", C::UnsuitedHighCards, "23", ""},
    {"Ac Qd 3h 5s 8c", C::UnsuitedHighCards, "12", ""},
    {"Ts Qs Kd 2c 5h", C::UnsuitedHighCards, "23", ""},
    {"Qd Tc 7h Ac 5c", C::UnsuitedHighCards, "14", ""},
    {"9s Js 2d Qh 4s", C::UnsuitedHighCards, "24", ""},
    {"As 5d Jh 8c Kd", C::UnsuitedHighCards, "35", ""},
    {"Jc 2d Qh 7s Kd", C::UnsuitedHighCards, "13", ""},
    {"Kd 3c As 7h 9c", C::UnsuitedHighCards, "13", ""},
    {"Th Kh As 3d 5c", C::UnsuitedHighCards, "23", ""},

    // A ten with a suited face card.
    {"Th Jh 2s 5d 7c", C::SuitedTenAndFace, "12", ""},
    {"Ts Ks 3d 4c 7h", C::SuitedTenAndFace, "12", ""},
    {"Th Kh 2c 5d 7s", C::SuitedTenAndFace, "12", ""},
    {"Ts Qs 2d 5c 7h", C::SuitedTenAndFace, "12", ""},
    {"3d 6c 9h Ts Js", C::SuitedTenAndFace, "45", ""},
    {"6s Ts Js 2d 4c", C::SuitedTenAndFace, "23", ""},
    {"Th 2c Jh 5d 8s", C::SuitedTenAndFace, "13", ""},

    // One high card.
    {"Ac 2d 3h 4s 9c", C::OneHighCard, "1", ""},
    {"3h 4h 8h 9c Ks", C::OneHighCard, "5", ""},
    {"Th Ah 3c 5d 7s", C::OneHighCard, "2", ""},
    {"Ks 2h 4d 7c 9s", C::OneHighCard, "1", ""},
    {"Td Qc 3s 5h 8d", C::OneHighCard, "2", ""},
    {"2c 5d 8h 9s Qc", C::OneHighCard, "5", ""},
    {"Jd 9d 3c 5h 8s", C::OneHighCard, "1", ""},
    {"3s 4s 8s Jd 2c", C::OneHighCard, "4", ""},
    {"As Ts 3d 5c 7h", C::OneHighCard, "1", ""},
    {"4c 6c 9c Kd 2h", C::OneHighCard, "4", ""},
    {"Tc Jd 2h 5s 7c", C::OneHighCard, "2", ""},
    {"Ac 2d 5h 7s Tc", C::OneHighCard, "1", ""},

    // None of the above.
    {"2c 3c 4d 7h 9s", C::NoneOfTheAbove, "", ""},
    {"2c 4d 7h 8s 9c", C::NoneOfTheAbove, "", ""},
    {"2c 5d 7h 8s 9c", C::NoneOfTheAbove, "", ""},
    {"2c 4d 7h 8s Tc", C::NoneOfTheAbove, "", ""},
};

// Checks the category, the hold and the release of each entry separately, because a right category
// can still come with wrong positions, for example when the wrong ten of a pair is kept. The
// expectations are non-fatal, so one run reports every entry that a chart change has moved, not
// just the first.
TEST(StrategyChart, WorkedHands) {
    // Keyed by std::string so that texts are compared by their characters; a set of const char*
    // would compare addresses and could miss a repeated hand.
    std::set<std::string> seen;
    for (const Example& e : kExamples) {
        // Adds the hand's text to any failure raised before the end of this pass of the loop.
        // Without it a failed mask comparison would show two position strings and not say which
        // hand they belong to.
        SCOPED_TRACE(e.hand);
        // insert returns false in second when the text is already there. Only an exact repeat
        // counts: the same cards in another order are a different text, and the table relies on
        // that to test suit choice at different positions.
        EXPECT_TRUE(seen.insert(e.hand).second) << "listed twice";
        // The cards must stay in dealt order, because the expected positions refer to it; sorting
        // them first would make every held string point at other cards.
        const Hand hand = test::hand(e.hand);
        // One call yields all three results checked below. The sorted ranks that
        // chart_return_test.cpp passes as a second argument are not needed here.
        const StrategyChartMatch m = matchStrategyChart(hand);
        // Compares row indexes, which run from 0 for RoyalFlush to 21 for NoneOfTheAbove. Bare
        // numbers say little in a failure, so the message adds both captions, the one found first
        // and the expected one second.
        EXPECT_EQ(rowOf(m.category), rowOf(e.row))
            << strategyCaption(m.category) << " instead of " << strategyCaption(e.row);
        // Turning the mask into digits keeps the table free of bit values and makes a mismatch
        // readable. For "Kc 5d 9h Ks 5s" the kings at 1 and 4 and the fives at 2 and 5 come out as
        // "1245". The comparison is by content, since the left side is a std::string.
        EXPECT_EQ(test::maskPositions(m.holdMask), e.held);
        // Checked for every entry, so a release that appears outside the made-flush hands fails as
        // well. The release matters to callers that add the chart's cards to holds already made:
        // with all five held for the flush, adding 1234 alone would leave 12345, and only the
        // release of position 5 brings it down to 1234.
        EXPECT_EQ(test::maskPositions(m.releaseMask), e.released);
    }
}

}  // namespace
}  // namespace vp
