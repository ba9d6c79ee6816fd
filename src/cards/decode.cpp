/*
 * Turns card numbers into the letters, names, codes and file names shown on screen, and sorts a
 * hand by rank. The single-card functions build on suitLetterOf() and rankCharOf(), and
 * decodeHand() fills its arrays from them position by position. Card numbers must be valid,
 * because the suit index is used for table lookups without a check.
 */
#include "cards/decode.h"

namespace vp {

char suitLetterOf(CardNumber c, SuitCase suitCase) {
    static constexpr char kLower[] = {'c', 'd', 'h', 's'};
    static constexpr char kUpper[] = {'C', 'D', 'H', 'S'};
    return suitCase == SuitCase::Lower ? kLower[suitOf(c)] : kUpper[suitOf(c)];
}

char rankCharOf(int rank, AceChar ace) {
    switch (rank) {
        case 1: return ace == AceChar::A ? 'A' : '1';
        case 10: return 'T';
        case 11: return 'J';
        case 12: return 'Q';
        case 13: return 'K';
        default: return static_cast<char>('0' + rank);
    }
}

std::string rankTextOf(int rank) { return std::to_string(rank); }

std::string cardNameOf(CardNumber c, CardStyle style) {
    return {suitLetterOf(c, style.suitCase), rankCharOf(rankOf(c), style.ace)};
}

std::string cardLabelOf(CardNumber c) {
    return {rankCharOf(rankOf(c), AceChar::A), suitLetterOf(c, SuitCase::Lower)};
}

std::string cardPictureFileOf(CardNumber c, SuitCase suitCase) {
    // The concatenation works because rankTextOf() returns a string; adding the bare rank to the
    // letter would be integer arithmetic.
    return suitLetterOf(c, suitCase) + rankTextOf(rankOf(c)) + ".GIF";
}

bool DecodedHand::isFlush() const {
    for (int n : suitCounts)
        if (n == 5) return true;
    return false;
}

DecodedHand decodeHand(const Hand& hand, CardStyle style) {
    DecodedHand d;
    for (int i = 0; i < 5; ++i) {
        const CardNumber c = hand[i];
        d.suitLetters[i] = suitLetterOf(c, style.suitCase);
        d.suitCodes[i] = suitCodeOf(c);
        // Counts by suit index 0 to 3; the five cards add up to 5, so isFlush() finds a 5 only
        // when one suit has them all.
        ++d.suitCounts[suitOf(c)];
        d.ranks[i] = rankOf(c);
        d.rankTexts[i] = rankTextOf(d.ranks[i]);
        d.cardNames[i] = cardNameOf(c, style);
        d.cardCodes[i] = cardCodeOf(c);
    }
    return d;
}

std::string holdPatternLabel(const Hand& hand, int holdMask, AceChar ace) {
    std::string label(5, '-');
    // Mask 17 tests true for i = 0 (16) and i = 4 (1), so A-5-9-T-K with AceChar::A gives "A---K".
    for (int i = 0; i < 5; ++i)
        if (holdMask & (16 >> i)) label[i] = rankCharOf(rankOf(hand[i]), ace);
    return label;
}

SortedHand sortHandRanks(const Hand& hand) {
    // Each card's key is its rank followed by its position, so keys never tie
    // and equal ranks keep the order of their positions.
    int k0 = rankOf(hand[0]) * 8, k1 = rankOf(hand[1]) * 8 + 1, k2 = rankOf(hand[2]) * 8 + 2,
        k3 = rankOf(hand[3]) * 8 + 3, k4 = rankOf(hand[4]) * 8 + 4;
    sortFiveKeys(k0, k1, k2, k3, k4);
    const int key[5] = {k0, k1, k2, k3, k4};
    SortedHand s;
    for (int i = 0; i < 5; ++i) {
        // A king at index 2 has key 13 x 8 + 2 = 106: 106 >> 3 gives back rank 13, and 106 & 7
        // gives index 2, stored as position 3. The same index fetches the suit from the unsorted
        // hand.
        s.ranks[i] = key[i] >> 3;
        s.positions[i] = (key[i] & 7) + 1;
        s.suitCodes[i] = suitCodeOf(hand[key[i] & 7]);
    }
    return s;
}

}  // namespace vp
