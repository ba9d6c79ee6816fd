/*
 * Walks all five-card hands once and compares how many classify puts in each category with the
 * known counts. The same pass checks classify against the rank pattern from tallyDeal; mismatches
 * are counted and asserted after the loop, so a fault gives one number, not a flood of messages.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "cards/card.h"
#include "cards/deck.h"
#include "cards/tally.h"

namespace vp {
namespace {

TEST(FullDeck, EveryFiveCardHandClassifiesToTheKnownCounts) {
    std::array<std::int64_t, kCategoryCount> count{};
    std::int64_t hands = 0;
    std::int64_t patternMismatches = 0;
    forEachDeal([&](const Hand& h) {
        const HandCategory c = classify(h);
        ++count[static_cast<int>(c)];
        ++hands;
        // The deal's rank code and the category agree on
        // every hand with repeated ranks.
        const RankPattern p = tallyDeal(h, 0).dealtRankPattern;
        const bool agree = [&] {
            switch (c) {
                case HandCategory::FourOfAKind: return p == RankPattern::Quads;
                case HandCategory::FullHouse: return p == RankPattern::FullHouse;
                case HandCategory::ThreeOfAKind: return p == RankPattern::Trips;
                case HandCategory::TwoPair: return p == RankPattern::TwoPair;
                case HandCategory::JacksOrBetter: return p == RankPattern::HighPair;
                // A pair of tens or lower scores nothing but still has a rank code, so two
                // patterns fit here.
                case HandCategory::Nothing:
                    return p == RankPattern::None || p == RankPattern::LowPair;
                default: return p == RankPattern::None;
            }
        }();
        if (!agree) ++patternMismatches;
    });
    EXPECT_EQ(hands, 2598960);
    // Indexed by the enum value of the category, so the order must follow HandCategory; the ten
    // counts add up to 2598960.
    const std::array<std::int64_t, kCategoryCount> expected = {
        4, 36, 624, 3744, 5108, 10200, 54912, 123552, 337920, 2062860};
    EXPECT_EQ(count, expected);
    EXPECT_EQ(patternMismatches, 0);
}

}  // namespace
}  // namespace vp
