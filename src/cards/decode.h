// Decoding of card numbers into the per-position arrays the screens show,
// and the stable rank sort the strategy chart reads.
#pragma once

#include <array>
#include <string>

#include "cards/card.h"

namespace vp {

// How a screen writes its cards. The practical screens use lower-case suit
// letters and "A" for the ace; the match, speed, simulation and peek screens
// upper-case letters and "1"; the expected-value table upper-case and "A".
enum class SuitCase { Lower, Upper };
enum class AceChar { A, One };
struct CardStyle {
    SuitCase suitCase = SuitCase::Upper;
    AceChar ace = AceChar::One;
};
constexpr CardStyle kPracticeStyle{SuitCase::Lower, AceChar::A};
constexpr CardStyle kMatchStyle{SuitCase::Upper, AceChar::One};
constexpr CardStyle kTableStyle{SuitCase::Upper, AceChar::A};

// SuitCode: 100 clubs, 200 diamonds, 300 hearts, 400 spades.
constexpr int suitCodeOf(CardNumber c) { return 100 * (suitOf(c) + 1); }
// CardCode: suit code plus rank, 101..413.
constexpr int cardCodeOf(CardNumber c) { return suitCodeOf(c) + rankOf(c); }
// "c", "d", "h", "s" (or upper case).
char suitLetterOf(CardNumber c, SuitCase suitCase);
// RankChar: ace "A" or "1", "2".."9", "T", "J", "Q", "K".
char rankCharOf(int rank, AceChar ace);
// The rank as decimal text, "1".."13".
std::string rankTextOf(int rank);
// CardName: suit letter then RankChar ("cA", "hT", "C1", "SK").
std::string cardNameOf(CardNumber c, CardStyle style);
// CardLabel: RankChar ("A" for the ace) then lower-case suit letter ("Ac", "9h", "Td").
std::string cardLabelOf(CardNumber c);
// The picture file in the asset folder: suit letter, rank number, ".GIF"
// ("c1.GIF", "S13.GIF"). Asset files are matched without regard to case.
std::string cardPictureFileOf(CardNumber c, SuitCase suitCase);
inline constexpr const char* kCardBackFile = "Face.GIF";
inline constexpr const char* kHoldMarkerFile = "HoldB.GIF";
inline constexpr const char* kAdviceMarkerFile = "dosei.GIF";

// A hand decoded position by position (index 0 is card 1).
struct DecodedHand {
    std::array<char, 5> suitLetters{};
    std::array<int, 5> suitCodes{};
    std::array<int, 4> suitCounts{};  // clubs, diamonds, hearts, spades
    std::array<int, 5> ranks{};       // 1..13
    std::array<std::string, 5> rankTexts;
    std::array<std::string, 5> cardNames;
    std::array<int, 5> cardCodes{};

    bool isFlush() const;  // one suit count is 5
};
// A screen that decodes its final hand keeps the card names and codes of the
// dealt hand: it takes only the other arrays from the final decode.
DecodedHand decodeHand(const Hand& hand, CardStyle style);

// HoldPatternLabel: per position the card's RankChar when held, "-" when
// drawn ("-----" holds nothing). HoldMask: card 1 is 16 down to card 5 is 1.
std::string holdPatternLabel(const Hand& hand, int holdMask, AceChar ace);

// Stable ascending sort of the five ranks (ace = 1, lowest). Equal ranks keep
// the order of their positions in the hand.
struct SortedHand {
    std::array<int, 5> ranks{};      // ascending ranks 1..13
    std::array<int, 5> positions{};  // position 1..5 in the hand of each sorted card
    std::array<int, 5> suitCodes{};  // 100, 200, 300, 400 of each sorted card
};

SortedHand sortHandRanks(const Hand& hand);

// Sorts five distinct keys ascending with a fixed network of nine
// compare-exchanges (no branches). Keys of the form value x 8 + position
// carry each value's position along and keep equal values in position order.
inline void sortFiveKeys(int& k0, int& k1, int& k2, int& k3, int& k4) {
    const auto exchange = [](int& a, int& b) {
        const int lo = a < b ? a : b, hi = a < b ? b : a;
        a = lo;
        b = hi;
    };
    exchange(k0, k1);
    exchange(k3, k4);
    exchange(k2, k4);
    exchange(k2, k3);
    exchange(k1, k4);
    exchange(k0, k3);
    exchange(k0, k2);
    exchange(k1, k3);
    exchange(k1, k2);
}

}  // namespace vp
