// Hands written as text for the strategy tests: "As Td 9h 2c Kh" (rank A, 2-9,
// T, J, Q, K; suit c, d, h, s), cards in display positions 1 to 5.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "cards/card.h"
#include "strategy/chart.h"

namespace vp::test {

inline CardNumber parseCard(std::string_view text) {
    static constexpr std::string_view kRanks = "A23456789TJQK";
    static constexpr std::string_view kSuits = "cdhs";
    if (text.size() != 2) throw std::invalid_argument(std::string(text));
    const auto rank = kRanks.find(text[0]);
    const auto suit = kSuits.find(text[1]);
    if (rank == std::string_view::npos || suit == std::string_view::npos)
        throw std::invalid_argument(std::string(text));
    return makeCard(static_cast<int>(suit), static_cast<int>(rank) + 1);
}

inline Hand parseHand(std::string_view text) {
    Hand hand{};
    for (int i = 0; i < 5; ++i) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        hand[i] = parseCard(text.substr(0, 2));
        text.remove_prefix(2);
    }
    if (!isValidHand(hand)) throw std::invalid_argument("not five distinct cards");
    return hand;
}

// "134" -> HoldMask of display positions 1, 3 and 4.
inline int positionsMask(std::string_view positions) {
    int mask = 0;
    for (char c : positions) mask |= positionBit(c - '0');
    return mask;
}

inline std::string maskPositions(int mask) {
    std::string s;
    for (int p = 1; p <= 5; ++p)
        if (mask & positionBit(p)) s += static_cast<char>('0' + p);
    return s;
}

}  // namespace vp::test
