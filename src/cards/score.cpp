/*
 * Maps a hand category to its texts, payout and coin sound. scoreFinalHand is the entry for a
 * finished hand: it classifies the cards once and passes the category on to payoutFor. The text
 * and code tables are indexed by the category's numeric value, so their order must match the
 * enum's.
 */
#include "cards/score.h"

#include <array>

namespace vp {

std::string_view resultText(HandCategory category) {
    static constexpr std::array<std::string_view, kCategoryCount> kText = {
        "Royal Flush", "Staight Flush", "4 of a Kind", "Full House",      "Flush",
        "Straight",    "3 of a Kind",   "2 Pair",      "Jacks or Better", "NOTHING!!"};
    return kText[static_cast<int>(category)];
}

std::string_view resultCode(HandCategory category, StraightCode straight) {
    static constexpr std::array<std::string_view, kCategoryCount> kCode = {
        "RF", "SF", "4K", "FH", "FL", "ST", "3K", "2P", "JB", "NO"};
    // Picked ahead of the table, which holds "ST"; for other categories the straight argument has
    // no effect.
    if (category == HandCategory::Straight && straight == StraightCode::SR) return "SR";
    return kCode[static_cast<int>(category)];
}

Money payoutFor(HandCategory category, const Stake& stake) {
    // The amount includes the stake's hands, so for a ten-hand stake this is ten times one hand's
    // credit; creditPerHand takes the share.
    return stake.amount() * payoutPerCoin(category, stake.isMaxBet());
}

CoinSound coinSoundOf(HandCategory category) {
    switch (category) {
        case HandCategory::RoyalFlush:
        case HandCategory::StraightFlush:
        case HandCategory::FourOfAKind: return CoinSound::Big;
        case HandCategory::FullHouse:
        case HandCategory::Flush:
        case HandCategory::Straight: return CoinSound::Small;
        case HandCategory::ThreeOfAKind:
        case HandCategory::TwoPair:
        case HandCategory::JacksOrBetter: return CoinSound::Mini;
        case HandCategory::Nothing: break;
    }
    return CoinSound::None;
}

std::string_view coinSoundFile(CoinSound sound) {
    switch (sound) {
        case CoinSound::Big: return "Bigcoin.wav";
        case CoinSound::Small: return "Smcoin.wav";
        case CoinSound::Mini: return "Micoin.wav";
        case CoinSound::None: break;
    }
    return {};
}

FinalScore scoreFinalHand(const Hand& finalHand, const Stake& stake) {
    const HandCategory category = classify(finalHand);
    return FinalScore{category, payoutFor(category, stake)};
}

}  // namespace vp
