// Hands written as text in the tests: "Ac Td 9h Ks 3c" (rank A 2..9 T J Q K,
// suit c d h s).
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>

#include "cards/card.h"

namespace vp::test {

inline CardNumber card(const std::string& text) {
    static const std::string ranks = "A23456789TJQK", suits = "cdhs";
    if (text.size() != 2) throw std::invalid_argument("card " + text);
    const auto r = ranks.find(text[0]), s = suits.find(text[1]);
    if (r == std::string::npos || s == std::string::npos) throw std::invalid_argument("card " + text);
    return makeCard(static_cast<int>(s), static_cast<int>(r) + 1);
}

inline Hand hand(const std::string& text) {
    std::istringstream in(text);
    Hand h{};
    std::string c;
    for (int i = 0; i < 5; ++i) {
        if (!(in >> c)) throw std::invalid_argument("hand " + text);
        h[static_cast<std::size_t>(i)] = card(c);
    }
    if (!isValidHand(h)) throw std::invalid_argument("hand " + text);
    return h;
}

// The HoldMask of the cards of `held` (a subset of the hand, any order).
inline int holdMask(const Hand& h, const std::string& held) {
    std::istringstream in(held);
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
