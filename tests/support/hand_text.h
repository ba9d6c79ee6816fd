// Hands written as text in the tests: "Ac Td 9h Ks 3c" (rank A, 2-9, T, J,
// Q, K; suit c, d, h, s), cards in dealt positions 1 to 5 from left to right.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cards/card.h"

namespace vp::test {

inline CardNumber card(std::string_view text) {
    static constexpr std::string_view kRanks = "A23456789TJQK";
    static constexpr std::string_view kSuits = "cdhs";
    if (text.size() != 2) throw std::invalid_argument("card " + std::string(text));
    const auto rank = kRanks.find(text[0]);
    const auto suit = kSuits.find(text[1]);
    if (rank == std::string_view::npos || suit == std::string_view::npos)
        throw std::invalid_argument("card " + std::string(text));
    return makeCard(static_cast<int>(suit), static_cast<int>(rank) + 1);
}

// Five distinct cards separated by blanks.
inline Hand hand(std::string_view text) {
    std::istringstream in{std::string(text)};
    Hand h{};
    std::string c;
    for (std::size_t i = 0; i < 5; ++i) {
        if (!(in >> c)) throw std::invalid_argument("hand " + std::string(text));
        h[i] = card(c);
    }
    if (in >> c || !isValidHand(h)) throw std::invalid_argument("hand " + std::string(text));
    return h;
}

// HoldMask of dealt positions: "134" holds positions 1, 3 and 4
// (position 1 is 16 down to position 5 is 1).
inline int positionsMask(std::string_view positions) {
    int mask = 0;
    for (char c : positions) mask |= 16 >> (c - '1');
    return mask;
}

// The positions a HoldMask holds, as "134".
inline std::string maskPositions(int mask) {
    std::string s;
    for (int p = 1; p <= 5; ++p)
        if (mask & (16 >> (p - 1))) s += static_cast<char>('0' + p);
    return s;
}

// The HoldMask of the cards of `held` (cards of the hand, any order).
inline int holdMask(const Hand& h, std::string_view held) {
    std::istringstream in{std::string(held)};
    std::string c;
    int mask = 0;
    while (in >> c) {
        const CardNumber n = card(c);
        int p = 0;
        while (p < 5 && h[static_cast<std::size_t>(p)] != n) ++p;
        if (p == 5) throw std::invalid_argument("held card not in hand " + c);
        mask |= 16 >> p;
    }
    return mask;
}

}  // namespace vp::test
