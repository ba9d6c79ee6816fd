// Scoring of a final hand: its category, texts, payout for the stake, the
// rows it is counted in, and the coin sound a screen plays for it.
#pragma once

#include <string_view>

#include "cards/card.h"
#include "cards/money.h"
#include "cards/stake.h"

namespace vp {

// "Royal Flush", "Staight Flush", "4 of a Kind", "Full House", "Flush",
// "Straight", "3 of a Kind", "2 Pair", "Jacks or Better", "NOTHING!!".
std::string_view resultText(HandCategory category);
// "RF", "SF", "4K", "FH", "FL", "ST", "3K", "2P", "JB", "NO"; the
// simulation screens write the straight "SR".
enum class StraightCode { ST, SR };
std::string_view resultCode(HandCategory category, StraightCode straight = StraightCode::ST);

// Rows of the strategy chart, and of the row counts and winnings kept by it.
constexpr int kStrategyRowCount = 22;
// Row of the category counts and winnings on the total-training and
// simulation screens (the strategy-chart row of that made hand; 21 nothing).
constexpr int countRowOf(HandCategory c) {
    constexpr int kRow[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 21};
    return kRow[static_cast<int>(c)];
}
// Outcome slot (0..9, the odds rows) is static_cast<int>(category).

// Pay per coin of a final hand: the fixed 9/6 pays, the royal flush 800 at
// five coins. The tax box never lowers a payout.
constexpr int payoutPerCoin(HandCategory c, bool maxBet) {
    if (c == HandCategory::RoyalFlush && maxBet) return kRoyalPayFiveCoins;
    return kPayPerCoin[static_cast<int>(c)];
}
// Stake x pay per coin, exact.
Money payoutFor(HandCategory category, const Stake& stake);

enum class CoinSound { None, Big, Small, Mini };
// Big: royal flush, straight flush, four of a kind; Small: full house, flush,
// straight; Mini: three of a kind, two pair, jacks or better; None: nothing.
CoinSound coinSoundOf(HandCategory category);
// "Bigcoin.wav", "Smcoin.wav", "Micoin.wav"; empty for None.
std::string_view coinSoundFile(CoinSound sound);

struct FinalScore {
    HandCategory category = HandCategory::Nothing;
    Money payout;  // 0 for nothing
    std::string_view text() const { return resultText(category); }
    int countRow() const { return countRowOf(category); }
    CoinSound sound() const { return coinSoundOf(category); }
};
// Classifies the final hand and pays it for the stake.
FinalScore scoreFinalHand(const Hand& finalHand, const Stake& stake);

}  // namespace vp
