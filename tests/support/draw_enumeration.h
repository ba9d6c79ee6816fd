// Test oracle: the outcome counts of a hold found by dealing out every draw
// from the 47 unseen cards and classifying each final hand. Slow (up to
// 1,533,939 hands for a hold of nothing), so the tests use it on few hands.
#pragma once

#include <array>
#include <cstdint>

#include "cards/card.h"
#include "ev/engine.h"

namespace vp::test {

inline OutcomeCounts enumerateDraws(const Hand& dealt, int holdMask) {
    std::array<CardNumber, 47> unseen{};
    int n = 0;
    for (CardNumber c = 1; c <= kDeckSize; ++c) {
        bool inHand = false;
        for (CardNumber d : dealt) inHand = inHand || d == c;
        if (!inHand) unseen[static_cast<std::size_t>(n++)] = c;
    }
    Hand final{};
    std::array<int, 5> drawn{};  // positions that take a drawn card
    int held = 0, draws = 0;
    for (int p = 0; p < 5; ++p) {
        if (isHeld(holdMask, p)) {
            final[static_cast<std::size_t>(p)] = dealt[static_cast<std::size_t>(p)];
            ++held;
        } else {
            drawn[static_cast<std::size_t>(draws++)] = p;
        }
    }
    OutcomeCounts counts;
    // Every combination of `draws` unseen cards, as increasing indexes.
    std::array<int, 5> idx{};
    for (int i = 0; i < draws; ++i) idx[static_cast<std::size_t>(i)] = i;
    while (true) {
        for (int i = 0; i < draws; ++i)
            final[static_cast<std::size_t>(drawn[static_cast<std::size_t>(i)])] =
                unseen[static_cast<std::size_t>(idx[static_cast<std::size_t>(i)])];
        ++counts.slot[static_cast<std::size_t>(classify(final))];
        ++counts.slot[OutcomeCounts::kTotal];
        int i = draws - 1;
        while (i >= 0 && idx[static_cast<std::size_t>(i)] == 47 - draws + i) --i;
        if (i < 0) break;
        ++idx[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < draws; ++j) idx[static_cast<std::size_t>(j)] = idx[static_cast<std::size_t>(j - 1)] + 1;
    }
    return counts;
}

}  // namespace vp::test
