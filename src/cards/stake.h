// The stake of the play screens (coin value x coins, on the multi-hand
// screen x hands) and their pay table in money for that stake.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cards/card.h"
#include "cards/money.h"

namespace vp {

// Items of the coin-value and coin-count lists, in list order.
inline constexpr std::array<std::string_view, 8> kDenominationTexts = {
    "５￠", "１０￠", "２０￠", "２５￠", "５０￠", "＄１", "＄２", "＄５"};
inline constexpr std::array<std::string_view, 5> kCoinsTexts = {"×１", "×２", "×３", "×４", "×５"};

// Coin value of a list text; any other text gives 0.
Money denominationOf(std::string_view text);
// Coins per hand of a list text, 1..5; any other text gives 0.
int coinsOf(std::string_view text);

struct Stake {
    Money coinValue;
    int coins = 0;
    int hands = 1;  // 10 on the multi-hand screen, whose stake covers a whole deal

    Money amount() const { return coinValue * (static_cast<std::int64_t>(coins) * hands); }
    // Five coins: the royal flush pays 800 per coin.
    bool isMaxBet() const { return coins == 5; }
    // The stake caption: 1, 0.15, 1.25, 25, 7.5.
    std::string caption() const { return amount().text(); }
};
Stake stakeFromTexts(std::string_view denominationText, std::string_view coinsText, int hands = 1);

// PaySlot: 0 royal flush, 1 straight flush, 2 four of a kind, 3 full house,
// 5 flush, 6 straight, 7 three of a kind, 9 two pair, 10 jacks or better;
// slots 4 and 8 are never set.
constexpr int kPaySlotCount = 11;
// PaySlot of a paying category (0, 1, 2, 3, 5, 6, 7, 9, 10); -1 for nothing.
constexpr int paySlotOf(HandCategory c) {
    constexpr int kSlot[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, -1};
    return kSlot[static_cast<int>(c)];
}
// Pay per coin by PaySlot at fewer than five coins: the pays by category
// (kPayPerCoin) in their slots, 0 in the two slots never set.
inline constexpr std::array<int, kPaySlotCount> kPayPerCoinBySlot = [] {
    std::array<int, kPaySlotCount> bySlot{};
    for (int c = 0; c < kCategoryCount; ++c)
        if (const int slot = paySlotOf(static_cast<HandCategory>(c)); slot >= 0)
            bySlot[static_cast<std::size_t>(slot)] = kPayPerCoin[static_cast<std::size_t>(c)];
    return bySlot;
}();
// The royal flush per coin at five coins, and with the 30% tax taken off
// (800 x 0.7); the tax only ever lowers the pay table, never a payout.
constexpr int kRoyalPayFiveCoinsTaxed = 560;
// Royal flush pay per coin in the pay table of a stake.
constexpr int royalPayPerCoin(bool maxBet, bool taxTicked) {
    return !maxBet ? kPayPerCoin[0] : taxTicked ? kRoyalPayFiveCoinsTaxed : kRoyalPayFiveCoins;
}
// Pay per coin of a PaySlot in the pay table of a stake.
constexpr int payPerCoin(int slot, bool maxBet, bool taxTicked) {
    return slot == 0 ? royalPayPerCoin(maxBet, taxTicked) : kPayPerCoinBySlot[static_cast<std::size_t>(slot)];
}

// The pay of each PaySlot in money for a stake, not rounded: stake x pay per
// coin (royal 250; 800 at five coins, 560 then with the tax box ticked).
using MoneyPayTable = std::array<Money, kPaySlotCount>;
MoneyPayTable payTableFor(const Stake& stake, bool taxTicked);

}  // namespace vp
