// Scripts of card numbers and amounts written as text, as the tests build
// them. No Qt here: the core tests use it too.
#pragma once

#include <initializer_list>
#include <vector>

#include "cards/money.h"

namespace vp::test {

// The parts one after the other.
inline std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The part `times` times over.
inline std::vector<int> repeated(const std::vector<int>& part, int times) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// An exact amount from its decimal text ("12.5"); the text must be valid.
inline Money money(const char* text) { return Money::parse(text).value(); }

}  // namespace vp::test
