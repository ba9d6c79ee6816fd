// Hands written as text for the tests: "Ah Td 2c Ks 9s" (rank A 2-9 T J Q K,
// suit c d h s), positions 1 to 5 from left to right.
#pragma once

#include <stdexcept>
#include <string_view>

#include "cards/card.h"

namespace vp::test {

inline CardNumber card(std::string_view t) {
    constexpr std::string_view kRanks = "A23456789TJQK";
    constexpr std::string_view kSuits = "cdhs";
    const auto r = kRanks.find(t.at(0));
    const auto s = kSuits.find(t.at(1));
    if (r == std::string_view::npos || s == std::string_view::npos) throw std::invalid_argument("card");
    return makeCard(static_cast<int>(s), static_cast<int>(r) + 1);
}

inline Hand hand(std::string_view t) {
    Hand h{};
    for (int i = 0; i < 5; ++i) h[i] = card(t.substr(static_cast<std::size_t>(i) * 3, 2));
    return h;
}

}  // namespace vp::test
