// The engine against a plain enumeration: every draw of every hold classified
// one by one, on a fixed set of hands that covers the shapes the counting has
// to get right.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ev/engine.h"
#include "sim/worker_threads.h"
#include "draw_enumeration.h"
#include "hand_text.h"

namespace vp {
namespace {

// Hands written out for the shapes that matter most.
const char* const kNamedHands[] = {
    // Made hands of every category.
    "Ac Tc Jc Qc Kc", "9h Th Jh Qh Kh", "Ad 2d 3d 4d 5d", "7c 7d 7h 7s Kc", "7c 7d 7h 5s 5c",
    "2s 5s 8s Js Ks", "Ac 2d 3h 4s 5c", "Tc Jd Qh Ks Ah", "7c 7d 7h 5s Kc", "7c 7d 5h 5s Kc",
    "Jc Jd 3h 5s 8c", "Ac Ad 4h 9s Kc", "7c 7d 5h 9s Kc", "2c 5d 9h Js Kc", "Jc Qd Kh As 2c",
    // Royal draws, with and without dead suits.
    "As Ks Qs 2c 3d", "Ac Kc 2d 9h 3s", "Ac Kd Qh Js 2c", "As Ks Qs Js 2s", "Ts Js Qs Ks 9h",
    "Ah Kh Qh Jh Td", "Ac Kc Qc Jd Th", "Qs Js Ts Kh Ac", "Ac Kc Qd Jd Tc", "Kh Qh Jh 9h Ah",
    // Straight flush draws.
    "5c 6c 8c 2d Ks", "5c 7c 6c 2d Ks", "7c 8c 9c Tc 2d", "7c 8c 9c Tc Kc", "2c 3c 4c 5c 9d",
    "Tc Jc Qc Kc 2d", "5h 2h 9h 3h Js", "Ac 2c 3c 4c Kd", "4d 5d 6d 7d 8s", "9s Ts Js Ks 2c",
    // Flush draws.
    "2s 5s 8s Js 3s", "Ac Kc Qc Jc 2c", "2h 7h Qh 4c 9d", "3d 8d Kd 5d Ac", "5h 2d 9c 3s Js",
    // Straight draws: open, inside, ace-low, ace-high.
    "2d 3s 4h 5c 6d", "Ah 2d 3s 4c 9c", "Ac Kd 7h 4s 9c", "Jc Qc 3d 7h 2s", "5c 6d 8h 9s Kc",
    "5c 6d 9s 7h Kc", "Ac 2d 3h 5s Kc", "Ac Kd Qh Tc 3s", "Ah 3c 4d 5s 8h", "9c Td Jh Qs 2c",
    // Pairs with straight and flush chances.
    "Ts Td Qh Kd Jc", "5c 5d 6h 7s 8c", "Jh Jc Qh Kh Th", "2c 2d 3c 4c 5c", "Kh Ks Qh Jh Th",
};

// Rank patterns of a dealt hand: counts of its ranks, largest first.
const std::vector<std::vector<int>> kRankPatterns = {
    {1, 1, 1, 1, 1}, {2, 1, 1, 1}, {2, 2, 1}, {3, 1, 1}, {3, 2}, {4, 1},
};

Hand drawWithRanks(std::mt19937& rng, const std::vector<int>& pattern, bool high) {
    for (;;) {
        std::vector<int> ranks(13);
        for (int r = 0; r < 13; ++r) ranks[static_cast<std::size_t>(r)] = r + 1;
        std::shuffle(ranks.begin(), ranks.end(), rng);
        if (high) {  // the largest group of a high rank: jack, queen, king or ace
            static const int kHigh[] = {1, 11, 12, 13};
            const int want = kHigh[rng() % 4];
            std::swap(ranks[0], *std::find(ranks.begin(), ranks.end(), want));
        }
        std::vector<CardNumber> cards;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            std::vector<int> suits = {0, 1, 2, 3};
            std::shuffle(suits.begin(), suits.end(), rng);
            for (int j = 0; j < pattern[i]; ++j) cards.push_back(makeCard(suits[static_cast<std::size_t>(j)], ranks[i]));
        }
        std::shuffle(cards.begin(), cards.end(), rng);
        Hand h{};
        std::copy(cards.begin(), cards.end(), h.begin());
        if (isValidHand(h)) return h;
    }
}

Hand drawRandom(std::mt19937& rng) {
    for (;;) {
        Hand h{};
        for (auto& c : h) c = std::uniform_int_distribution<int>(1, kDeckSize)(rng);
        if (isValidHand(h)) return h;
    }
}

// Hands with `same` cards of one suit, the rest random.
Hand drawSuited(std::mt19937& rng, int same) {
    for (;;) {
        const int suit = static_cast<int>(rng() % 4);
        std::vector<int> ranks(13);
        for (int r = 0; r < 13; ++r) ranks[static_cast<std::size_t>(r)] = r + 1;
        std::shuffle(ranks.begin(), ranks.end(), rng);
        Hand h{};
        for (int i = 0; i < same; ++i) h[static_cast<std::size_t>(i)] = makeCard(suit, ranks[static_cast<std::size_t>(i)]);
        for (int i = same; i < 5; ++i) {
            int s;
            do s = static_cast<int>(rng() % 4); while (s == suit);
            h[static_cast<std::size_t>(i)] = makeCard(s, static_cast<int>(rng() % 13) + 1);
        }
        std::shuffle(h.begin(), h.end(), rng);
        if (isValidHand(h)) return h;
    }
}

// Four or five ranks of one straight window (ace low and ace high included),
// suits random, with a random fifth card when four.
Hand drawStraightish(std::mt19937& rng, int window, int inWindow) {
    for (;;) {
        std::vector<int> ranks;
        for (int i = 0; i < 5; ++i) ranks.push_back((window + i - 1) % 13 + 1);  // window 1..10
        std::shuffle(ranks.begin(), ranks.end(), rng);
        Hand h{};
        for (int i = 0; i < 5; ++i) {
            const int rank = i < inWindow ? ranks[static_cast<std::size_t>(i)] : static_cast<int>(rng() % 13) + 1;
            h[static_cast<std::size_t>(i)] = makeCard(static_cast<int>(rng() % 4), rank);
        }
        std::shuffle(h.begin(), h.end(), rng);
        if (isValidHand(h)) return h;
    }
}

// Two to four royal cards of one suit, the others royal cards of other suits
// (dead suits for the royal) or low cards.
Hand drawRoyalDraw(std::mt19937& rng, int royalCards) {
    static const int kRoyalRanks[] = {1, 10, 11, 12, 13};
    for (;;) {
        const int suit = static_cast<int>(rng() % 4);
        std::vector<int> ranks(std::begin(kRoyalRanks), std::end(kRoyalRanks));
        std::shuffle(ranks.begin(), ranks.end(), rng);
        Hand h{};
        for (int i = 0; i < royalCards; ++i) h[static_cast<std::size_t>(i)] = makeCard(suit, ranks[static_cast<std::size_t>(i)]);
        for (int i = royalCards; i < 5; ++i) {
            const bool royalRank = rng() % 2 == 0;
            const int rank = royalRank ? kRoyalRanks[rng() % 5] : static_cast<int>(rng() % 9) + 2;
            h[static_cast<std::size_t>(i)] = makeCard(static_cast<int>(rng() % 4), rank);
        }
        std::shuffle(h.begin(), h.end(), rng);
        if (isValidHand(h)) return h;
    }
}

// Threads of the enumeration: ctest runs the test with as many processors
// (tests/CMakeLists.txt).
constexpr unsigned kThreads = 4;

std::vector<Hand> testHands() {
    std::vector<Hand> hands;
    for (const char* text : kNamedHands) hands.push_back(test::hand(text));
    std::mt19937 rng(20240611);
    for (const auto& pattern : kRankPatterns)
        for (int i = 0; i < 14; ++i) hands.push_back(drawWithRanks(rng, pattern, i % 2 == 0));
    for (int same = 3; same <= 5; ++same)
        for (int i = 0; i < 16; ++i) hands.push_back(drawSuited(rng, same));
    for (int window = 1; window <= 10; ++window)
        for (int inWindow = 3; inWindow <= 5; ++inWindow) hands.push_back(drawStraightish(rng, window, inWindow));
    for (int royal = 2; royal <= 4; ++royal)
        for (int i = 0; i < 12; ++i) hands.push_back(drawRoyalDraw(rng, royal));
    for (int i = 0; i < 100; ++i) hands.push_back(drawRandom(rng));
    return hands;
}

TEST(EngineBruteForce, TestHandsCoverEveryDealtShape) {
    const auto hands = testHands();
    std::set<int> categories;
    std::set<std::vector<int>> patterns;
    for (const Hand& h : hands) {
        categories.insert(static_cast<int>(classify(h)));
        int count[14] = {};
        for (CardNumber c : h) ++count[rankOf(c)];
        std::vector<int> p;
        for (int r = 1; r <= 13; ++r)
            if (count[r]) p.push_back(count[r]);
        std::sort(p.rbegin(), p.rend());
        patterns.insert(p);
    }
    EXPECT_EQ(categories.size(), static_cast<std::size_t>(kCategoryCount));
    EXPECT_EQ(patterns.size(), kRankPatterns.size());
    EXPECT_GE(hands.size(), 300u);
}

// The holds checked on a hand. The count of a hold sums the counts N(T) of
// the card sets T between the held cards and the hand, so every N(T) of two
// or more cards shows in the hold of T itself, checked on every test hand.
// The holds of none or one card add N(T) of the empty set and of single
// cards, which depend on nothing but a card's rank: every hold of the named
// hands, which hold every rank, covers them, and these holds, drawing four
// and five cards, are most of the enumeration's work.
bool checkedHold(std::size_t hand, int mask) {
    return hand < std::size(kNamedHands) || std::popcount(static_cast<unsigned>(mask)) >= 2;
}

TEST(EngineBruteForce, TheNamedHandsHoldEveryRank) {
    std::set<int> ranks;
    for (const char* text : kNamedHands)
        for (CardNumber c : test::hand(text)) ranks.insert(rankOf(c));
    EXPECT_EQ(ranks.size(), 13u);
}

TEST(EngineBruteForce, EveryHoldOfEveryTestHandMatchesEnumeration) {
    const auto hands = testHands();
    struct Mismatch {
        std::size_t hand;
        int mask;
        int slot;
        std::uint32_t engine, enumerated;
    };
    std::vector<std::vector<Mismatch>> found(hands.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < hands.size();) {
            const auto engine = countHoldOutcomes(hands[i]);
            for (int mask = 0; mask < 32; ++mask) {
                if (!checkedHold(i, mask)) continue;
                const OutcomeCounts listed = test::enumerateDraws(hands[i], mask);
                const OutcomeCounts& e = engine[static_cast<std::size_t>(mask)];
                for (std::size_t k = 0; k <= OutcomeCounts::kTotal; ++k) {
                    const std::uint32_t want = listed.slot[k];
                    if (e.slot[k] != want)
                        found[i].push_back({i, mask, static_cast<int>(k), e.slot[k], want});
                }
            }
        }
    };
    // A few threads, started as the program starts its own: one the system
    // refuses leaves its hands to the others.
    sim::runOnThreads(kThreads, work);

    int reported = 0;
    for (const auto& list : found)
        for (const Mismatch& m : list)
            if (reported++ < 20)
                ADD_FAILURE() << "hand " << m.hand << " mask " << m.mask << " slot " << m.slot << ": engine "
                              << m.engine << ", enumeration " << m.enumerated;
    EXPECT_EQ(reported, 0);
}

}  // namespace
}  // namespace vp
