/*
 * Follows a final hand from its cards to its money. classify picks one of ten categories, lookups
 * turn the category into texts, codes, pay slots, count rows and sounds, and the payout is the
 * stake times the pay per coin. Stakes are built from the screen's full-width texts by
 * stakeFromTexts, so those texts are tested along the way.
 */
#include <gtest/gtest.h>

#include <string>

#include "cards/score.h"
#include "cards/stake.h"
#include "hand_text.h"

namespace vp {
namespace {

using test::hand;

struct ClassifyCase {
    const char* hand;
    HandCategory category;
};

// The ace counts low in A 2 3 4 5 and high in 10 J Q K A, but a run may not pass through it. The
// order of the cards must not matter, so the triple stands at the start, middle and end of the
// hand, and the odd card of two pair at positions 5, 3 and 1. A pair pays from jacks up, aces
// included.
TEST(Classify, EdgeCasesOfTheTenTests) {
    const ClassifyCase cases[] = {
        {"Th Jh Qh Kh Ah", HandCategory::RoyalFlush},
        {"Ah Kh Th Qh Jh", HandCategory::RoyalFlush},      // any order
        {"Ts Jd Qh Kh Ah", HandCategory::Straight},        // broadway, mixed suits
        {"Ac 2c 3c 4c 5c", HandCategory::StraightFlush},   // the wheel, one suit
        {"5d 4c 3h 2s Ac", HandCategory::Straight},        // the wheel, mixed
        {"9s Ks Ts Qs Js", HandCategory::StraightFlush},   // king high
        {"Jc Qd Kh As 2c", HandCategory::Nothing},         // no wrap past the king
        {"Qc Kd Ah 2s 3c", HandCategory::Nothing},
        {"Kc Kd Kh Ks 2c", HandCategory::FourOfAKind},
        {"2c Ad Ah As Ac", HandCategory::FourOfAKind},
        {"2c 2d 2h Kc Kd", HandCategory::FullHouse},
        {"2c 2d Kh Kc Kd", HandCategory::FullHouse},
        {"2h 9h Kh 4h 7h", HandCategory::Flush},
        {"Ah 2h 3h 4h 6h", HandCategory::Flush},
        {"6c 7d 8h 9s Tc", HandCategory::Straight},
        {"7c 7d 7h Ks 2c", HandCategory::ThreeOfAKind},
        {"2c 7d 7h 7s Kc", HandCategory::ThreeOfAKind},
        {"2c 3d 7h 7s 7c", HandCategory::ThreeOfAKind},
        {"2c 2d 5h 5s Kc", HandCategory::TwoPair},
        {"2c 2d 5h Ks Kc", HandCategory::TwoPair},
        {"2c 5d 5h Ks Kc", HandCategory::TwoPair},
        {"Ac Ad 5h 8s 9c", HandCategory::JacksOrBetter},   // a pair of aces
        {"2c 5d Jh 8s Jc", HandCategory::JacksOrBetter},
        {"2c 5d Kh 8s Kc", HandCategory::JacksOrBetter},
        {"Tc Td 5h 8s Kc", HandCategory::Nothing},         // a pair of tens
        {"2c 5d 9h Js Kc", HandCategory::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand);
        EXPECT_EQ(classify(hand(c.hand)), c.category);
    }
}

// Slots and rows follow the category but skip 4 and 8, so the enum value cannot serve as the
// index. Nothing has slot -1, which must not be used to index a pay table, while its count row is
// 21.
TEST(Score, TextsCodesSlotsRowsAndSounds) {
    struct Row {
        HandCategory c;
        const char* text;
        const char* code;
        int slot, row;
        const char* sound;
    };
    const Row rows[] = {
        {HandCategory::RoyalFlush, "Royal Flush", "RF", 0, 0, "Bigcoin.wav"},
        {HandCategory::StraightFlush, "Staight Flush", "SF", 1, 1, "Bigcoin.wav"},
        {HandCategory::FourOfAKind, "4 of a Kind", "4K", 2, 2, "Bigcoin.wav"},
        {HandCategory::FullHouse, "Full House", "FH", 3, 3, "Smcoin.wav"},
        {HandCategory::Flush, "Flush", "FL", 5, 5, "Smcoin.wav"},
        {HandCategory::Straight, "Straight", "ST", 6, 6, "Smcoin.wav"},
        {HandCategory::ThreeOfAKind, "3 of a Kind", "3K", 7, 7, "Micoin.wav"},
        {HandCategory::TwoPair, "2 Pair", "2P", 9, 9, "Micoin.wav"},
        {HandCategory::JacksOrBetter, "Jacks or Better", "JB", 10, 10, "Micoin.wav"},
        {HandCategory::Nothing, "NOTHING!!", "NO", -1, 21, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(resultText(r.c), r.text);
        EXPECT_EQ(resultCode(r.c), r.code);
        EXPECT_EQ(paySlotOf(r.c), r.slot);
        EXPECT_EQ(countRowOf(r.c), r.row);
        EXPECT_EQ(coinSoundFile(coinSoundOf(r.c)), r.sound);
    }
    // The second argument replaces the code of a straight only; a flush ignores it and stays FL.
    EXPECT_EQ(resultCode(HandCategory::Straight, StraightCode::SR), "SR");
    EXPECT_EQ(resultCode(HandCategory::Flush, StraightCode::SR), "FL");
    EXPECT_EQ(coinSoundOf(HandCategory::Nothing), CoinSound::None);
}

struct PayoutCase {
    const char* coinValue;
    const char* coins;
    const char* hand;
    const char* payout;  // exact money text
};

// The number of coins matters beyond the size of the stake. A royal at one 25-cent coin and at
// five 5-cent coins both stake 0.25, but the first pays 250 per coin, 62.5, and the second 800 per
// coin, 200. Other hands scale evenly: three 5-cent coins on a full house give 0.15 x 9 = 1.35.
TEST(Score, PayoutIsStakeTimesPayPerCoinExactly) {
    const PayoutCase cases[] = {
        {"２５￠", "×１", "Ac Ad 5h 8s 9c", "0.25"},  // high pair at 0.25, not 0
        {"２５￠", "×１", "6c 7d 8h 9s Tc", "1"},
        {"２５￠", "×１", "Th Jh Qh Kh Ah", "62.5"},  // not rounded to 62
        {"５￠", "×１", "Th Jh Qh Kh Ah", "12.5"},
        {"５￠", "×１", "Kc Kd Kh Ks 2c", "1.25"},
        {"５￠", "×１", "Ac Ad 5h 8s 9c", "0.05"},
        {"１０￠", "×１", "Kc Kd Kh Ks 2c", "2.5"},
        {"５￠", "×３", "2c 2d 2h Kc Kd", "1.35"},
        {"５￠", "×５", "Th Jh Qh Kh Ah", "200"},      // 800 per coin at five coins
        {"＄１", "×５", "Th Jh Qh Kh Ah", "4000"},
        {"＄１", "×４", "Th Jh Qh Kh Ah", "1000"},     // 250 below five coins
        {"＄５", "×５", "Th Jh Qh Kh Ah", "20000"},
        {"＄２", "×３", "Ac 2c 3c 4c 5c", "300"},
        {"＄１", "×１", "Tc Td 5h 8s Kc", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.coinValue) + c.coins + " " + c.hand);
        const FinalScore s = scoreFinalHand(hand(c.hand), stakeFromTexts(c.coinValue, c.coins));
        EXPECT_EQ(s.payout.text(), c.payout);
    }
}

TEST(Score, TaxNeverLowersAPayoutAndTheTenHandStakePaysTenTimes) {
    const Stake five = stakeFromTexts("＄１", "×５");
    // The pay table with the tax box ticked lowers the royal; the payout does not.
    EXPECT_EQ(payTableFor(five, true)[0], Money::units(2800));
    EXPECT_EQ(payoutFor(HandCategory::RoyalFlush, five), Money::units(4000));

    // The third argument multiplies the stake by the number of hands: 0.50 x 1 x 10 = 5. A full
    // house at 9 per coin then pays 45 for all ten together.
    const Stake multi = stakeFromTexts("５０￠", "×１", 10);
    EXPECT_EQ(multi.caption(), "5");
    EXPECT_EQ(payoutFor(HandCategory::JacksOrBetter, multi), Money::units(5));
    EXPECT_EQ(payoutFor(HandCategory::FullHouse, multi), Money::units(45));
}

}  // namespace
}  // namespace vp
