// Cards as the whole program numbers them: 1..52, clubs 1-13, diamonds 14-26,
// hearts 27-39, spades 40-52; rank 1 (ace) .. 13 (king).
#pragma once

#include <array>
#include <cstdint>

namespace vp {

using CardNumber = int;
using Hand = std::array<CardNumber, 5>;

constexpr int kDeckSize = 52;

// Rank 1..13: ace 1, jack 11, queen 12, king 13.
constexpr int rankOf(CardNumber c) { return c % 13 == 0 ? 13 : c % 13; }
// Suit index 0..3: clubs, diamonds, hearts, spades.
constexpr int suitOf(CardNumber c) { return (c - 1) / 13; }
constexpr CardNumber makeCard(int suit, int rank) { return suit * 13 + rank; }
constexpr bool isValidCard(CardNumber c) { return c >= 1 && c <= kDeckSize; }

// Five distinct valid cards.
bool isValidHand(const Hand& hand);

// Final-hand categories in the order of the tests that find them.
enum class HandCategory : std::uint8_t {
    RoyalFlush,
    StraightFlush,
    FourOfAKind,
    FullHouse,
    Flush,
    Straight,
    ThreeOfAKind,
    TwoPair,
    JacksOrBetter,
    Nothing,
};
constexpr int kCategoryCount = 10;

// Classifies a final hand of five distinct cards. Straights run A-2-3-4-5 up
// to 10-J-Q-K-A and never wrap (J-Q-K-A-2 is nothing).
HandCategory classify(const Hand& hand);

// Pays per coin of the 9/6 game, by category (royal 250; 800 at five coins).
constexpr std::array<int, kCategoryCount> kPayPerCoin = {250, 50, 25, 9, 6, 4, 3, 2, 1, 0};
constexpr int kRoyalPayFiveCoins = 800;

}  // namespace vp
