// Settling final hands: the credit of a hand, the player's statistics, the
// per-row tallies and the result line.
#include <gtest/gtest.h>

#include <string>

#include "cards/settle.h"
#include "hand_text.h"

namespace vp {
namespace {

using test::hand;

// Five hands at mixed stakes share one player and one tally, so the sums only come out if each
// hand is credited from its own stake.
TEST(Settle, RowsCountHandsAndAddWhatEachHandWasCreditedAtItsOwnStake) {
    PlayerStats player;
    RowTally tally;
    struct Step {
        const char *coinValue, *coins, *finalHand;
        HandCategory category;
        const char* payout;
    } steps[] = {
        {"＄１", "×１", "Jc Jd 3h 5s 8c", HandCategory::JacksOrBetter, "1"},
        {"５￠", "×３", "Ac Ad 4h 9s Kc", HandCategory::JacksOrBetter, "0.15"},
        {"２５￠", "×１", "2c 5d 9h Js Kc", HandCategory::Nothing, "0"},
        {"２５￠", "×１", "Th Jh Qh Kh Ah", HandCategory::RoyalFlush, "62.5"},
        {"＄５", "×５", "Th Jh Qh Kh Ah", HandCategory::RoyalFlush, "20000"},
    };
    for (const Step& s : steps) {
        const Stake stake = stakeFromTexts(s.coinValue, s.coins);
        // The stake is charged apart from settling: the 26.65 checked below is just these five
        // charges, 1 + 0.15 + 0.25 + 0.25 + 25, so settleHand must not add to staked.
        player.charge(stake.amount());
        const FinalScore score = settleHand(hand(s.finalHand), stake, player, &tally);
        EXPECT_EQ(score.category, s.category) << s.finalHand;
        EXPECT_EQ(score.payout.text(), s.payout) << s.finalHand;
        // handWin holds the last hand alone and is replaced even by a hand that pays nothing: the
        // third step expects 0 after 0.15.
        EXPECT_EQ(player.handWin.text(), s.payout) << s.finalHand;
    }
    // The index is the row of the result: 10 for Jacks or Better, 0 for the royal, 21 for a hand
    // that pays nothing.
    EXPECT_EQ(tally.count[10], 2);
    EXPECT_EQ(tally.won[10].text(), "1.15");  // 1 at $1 and 0.15 at 5 cents x 3, not 2 x either
    EXPECT_EQ(tally.count[0], 2);
    // 62.5 is 0.25 x 250 and 20000 is 25 x 800, because the royal pays more per coin with five
    // coins.
    EXPECT_EQ(tally.won[0].text(), "20062.5");
    EXPECT_EQ(tally.count[21], 1);
    // A losing hand is still counted in its row but adds no money to it.
    EXPECT_EQ(tally.won[21], Money{});
    EXPECT_EQ(tally.hands(), 5);
    EXPECT_EQ(tally.totalWon().text(), "20063.65");
    EXPECT_EQ(player.won, tally.totalWon());
    EXPECT_EQ(player.staked.text(), "26.65");
    EXPECT_EQ(player.wins, 4);
    EXPECT_EQ(player.losses, 1);

    // Without a tally the player is settled all the same.
    PlayerStats alone;
    // A full house pays 9 per coin, so $2 x 9 = 18. Nothing was charged to this player first: the
    // win is the whole credit, not the credit less the stake.
    settleHand(hand("7c 7d 7h 5s 5c"), stakeFromTexts("＄２", "×１"), alone);
    EXPECT_EQ(alone.won.text(), "18");
}

// The third argument of stakeFromTexts makes the stake cover ten hands, while settleHand settles
// one of them. The tenth has to stay exact for small coins too: 5 cents x 10 is 0.5, and a pair of
// jacks gets 0.5 x 1 / 10 = 0.05.
TEST(Settle, AHandOfATenHandDealIsCreditedATenthOfItsPayout) {
    const struct {
        const char *coinValue, *coins, *finalHand;
        const char* credit;  // one tenth of (ten-hand stake x pay per coin)
    } cases[] = {
        {"５０￠", "×１", "7c 7d 7h 5s 5c", "4.5"},    // 5 x 9 / 10
        {"５￠", "×１", "Jc Jd 3h 5s 8c", "0.05"},     // 0.5 x 1 / 10
        {"２５￠", "×３", "2c 2d 5h 5s Kc", "1.5"},    // 7.5 x 2 / 10
        {"＄５", "×５", "Th Jh Qh Kh Ah", "20000"},    // 250 x 800 / 10
        {"＄１", "×４", "Th Jh Qh Kh Ah", "1000"},     // 40 x 250 / 10
        {"＄１", "×１", "2c 5d 9h Js Kc", "0"},
    };
    for (const auto& k : cases) {
        const Stake deal = stakeFromTexts(k.coinValue, k.coins, 10);
        // A new player for each case keeps won equal to this one credit.
        PlayerStats player;
        const FinalScore score = settleHand(hand(k.finalHand), deal, player);
        EXPECT_EQ(score.payout.text(), k.credit) << k.coinValue << k.coins << " " << k.finalHand;
        EXPECT_EQ(player.won.text(), k.credit);
        // creditPerHand must reach the same figure from category and stake, without a player.
        EXPECT_EQ(creditPerHand(score.category, deal).text(), k.credit);
    }
}

// The text follows the category, the colour follows the style and whether the hand pays: Nothing
// is yellow in Fixed, white in NothingWhite and black in TeacherRedOrBlack.
TEST(Settle, ResultLineTextAndColour) {
    using C = ResultColour;
    const struct {
        HandCategory category;
        ResultStyle style;
        const char* text;
        C colour;
    } cases[] = {
        {HandCategory::RoyalFlush, ResultStyle::Fixed, "Royal Flush", C::Yellow},
        {HandCategory::Nothing, ResultStyle::Fixed, "NOTHING!!", C::Yellow},
        {HandCategory::JacksOrBetter, ResultStyle::NothingWhite, "Jacks or Better", C::Yellow},
        {HandCategory::StraightFlush, ResultStyle::NothingWhite, "Staight Flush", C::Yellow},
        {HandCategory::Nothing, ResultStyle::NothingWhite, "NOTHING!!", C::White},
        {HandCategory::TwoPair, ResultStyle::TeacherRedOrBlack, "2 Pair", C::Red},
        {HandCategory::Nothing, ResultStyle::TeacherRedOrBlack, "NOTHING!!", C::Black},
    };
    for (const auto& k : cases) {
        const ResultLine line = resultLineOf(k.category, k.style);
        EXPECT_EQ(line.text, k.text);
        EXPECT_EQ(line.colour, k.colour) << k.text << " style " << static_cast<int>(k.style);
    }
    // The parentheses around the Rgb values are needed: the commas between the braces would
    // otherwise split the macro's arguments.
    EXPECT_EQ(rgbOf(C::Yellow), (Rgb{255, 255, 0}));
    EXPECT_EQ(rgbOf(C::White), (Rgb{255, 255, 255}));
    EXPECT_EQ(rgbOf(C::Red), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgbOf(C::Black), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace vp
