// The computer players of the match and speed trainings and the settle of a
// hand played by four seats from one deal.
#include <gtest/gtest.h>

#include <stdexcept>

#include "cards/deal.h"
#include "cards/stake.h"
#include "hand_text.h"
#include "scripts.h"
#include "strategy/match_table.h"

namespace vp {
namespace {

using test::hand;
using test::positionsMask;

TenCards tenCards(const char* dealt, const char* replacements) {
    const Hand a = hand(dealt);
    const Hand b = hand(replacements);
    return {a[0], a[1], a[2], a[3], a[4], b[0], b[1], b[2], b[3], b[4]};
}

using test::money;

Stake stake(const char* coinValue, const char* coins = "×１") { return stakeFromTexts(coinValue, coins); }

TEST(ComputerHolds, EachPlayerByItsOwnRule) {
    const struct {
        const char* hand;
        const char* strategy;
        const char* ev;
        const char* completion;
    } cases[] = {
        // A made flush with four to a royal: the value is in the royal draw,
        // the sure payout in the flush.
        {"Kh Qh Jh Th 3h", "1234", "1234", "12345"},
        // A low pair against a lone jack: the fives are worth more, the jack
        // completes more often.
        {"Jh Th 5c 5d 2s", "34", "34", "1"},
        // A dealt royal: all five for everyone.
        {"Ts Js Qs Ks As", "12345", "12345", "12345"},
    };
    const MoneyPayTable pays = payTableFor(stake("＄１"), false);
    for (const auto& k : cases) {
        const ComputerHolds h = chooseComputerHolds(hand(k.hand), pays);
        EXPECT_EQ(h.strategyTeacher, positionsMask(k.strategy)) << k.hand;
        EXPECT_EQ(h.evTeacher, positionsMask(k.ev)) << k.hand;
        EXPECT_EQ(h.completionKid, positionsMask(k.completion)) << k.hand;
    }
}

// The value players weigh the holds by the pays they are given (the screens
// pass the stake's exact pays, the royal lowered by the tax box); the chart
// knows no pays.
TEST(ComputerHolds, HoldsFollowThePaysTheyAreGiven) {
    // A pair of jacks with three to a royal in another suit: at a stake whose
    // pays are all in play the jacks are best.
    const Hand dealt = hand("Jc Jd Qd Kd 4s");
    const ComputerHolds one = chooseComputerHolds(dealt, payTableFor(stake("＄１"), false));
    EXPECT_EQ(one.evTeacher, positionsMask("12"));
    // A table that pays only the royal makes the royal draw the best hold.
    MoneyPayTable royalOnly{};
    royalOnly[0] = Money::units(4000);
    const ComputerHolds odd = chooseComputerHolds(dealt, royalOnly);
    EXPECT_EQ(odd.evTeacher, positionsMask("234"));
    EXPECT_EQ(odd.strategyTeacher, one.strategyTeacher);  // the chart has no pays
}

TEST(MatchTable, FourSeatsFromOneDealWithReplacementsBoundToPositions) {
    // Kh Qh Jh Th 3h dealt; 9h 2c 4d 7s Ah to draw.
    MatchTable table;
    const TenCards cards = tenCards("Kh Qh Jh Th 3h", "9h 2c 4d 7s Ah");
    table.deal(cards, stake("＄１"));
    table.setComputerHolds(chooseComputerHolds(dealtHand(cards), payTableFor(stake("＄１"), false)));
    table.setHold(Seat::Fourth, positionsMask("12345"));
    EXPECT_TRUE(table.handOpen());
    for (int s = 0; s < kSeatCount; ++s) EXPECT_EQ(table.stats(Seat(s)).staked, Money::units(1));

    const HandResults r = table.settle(kMatchSettleOrder);
    ASSERT_EQ(r[0].seat, Seat::EvTeacher);
    ASSERT_EQ(r[1].seat, Seat::CompletionKid);
    ASSERT_EQ(r[2].seat, Seat::StrategyTeacher);
    ASSERT_EQ(r[3].seat, Seat::Fourth);
    // The four royal cards keep their places; position 5 takes card 10.
    EXPECT_EQ(r[0].finalHand, hand("Kh Qh Jh Th Ah"));
    EXPECT_EQ(r[0].score.category, HandCategory::RoyalFlush);
    EXPECT_EQ(r[0].score.payout, Money::units(250));
    EXPECT_EQ(r[2].finalHand, r[0].finalHand);
    EXPECT_EQ(r[1].finalHand, dealtHand(cards));
    EXPECT_EQ(r[1].score.category, HandCategory::Flush);
    EXPECT_EQ(r[3].score.payout, Money::units(6));

    const PlayerStats& ev = table.stats(Seat::EvTeacher);
    EXPECT_EQ(ev.won, Money::units(250));
    EXPECT_EQ(ev.wallet, Money::units(249));
    EXPECT_EQ(ev.highest, Money::units(249));
    EXPECT_EQ(ev.wins, 1);
    EXPECT_EQ(table.stats(Seat::Fourth).wallet, Money::units(5));
    // Settled: nothing open, every hold back to nothing.
    EXPECT_FALSE(table.handOpen());
    for (int s = 0; s < kSeatCount; ++s) EXPECT_EQ(table.hold(Seat(s)), 0);
    EXPECT_THROW(table.settle(kMatchSettleOrder), std::logic_error);
}

TEST(MatchTable, TheOrderOnlyOrdersTheResults) {
    const TenCards cards = tenCards("Jh Th 5c 5d 2s", "5h Jc 9d 5s 3c");
    auto play = [&](const SeatOrder& order) {
        MatchTable table;
        table.deal(cards, stake("＄１"));
        table.setComputerHolds(chooseComputerHolds(dealtHand(cards), payTableFor(stake("＄１"), false)));
        table.setHold(Seat::Fourth, 0);
        return std::make_pair(table.settle(order), table);
    };
    const auto [match, matchTable] = play(kMatchSettleOrder);
    const auto [speed, speedTable] = play(kSpeedSettleOrder);
    for (const SeatResult& m : match) {
        const SeatResult* s = nullptr;
        for (const SeatResult& x : speed)
            if (x.seat == m.seat) s = &x;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(m.finalHand, s->finalHand);
        EXPECT_EQ(m.score.payout, s->score.payout);
        EXPECT_EQ(matchTable.stats(m.seat).won, speedTable.stats(m.seat).won);
    }
    // The fives kept: positions 1, 2 and 5 take 5h, Jc and 3c (cards 6, 7
    // and 10), three fives.
    EXPECT_EQ(speed[1].seat, Seat::EvTeacher);
    EXPECT_EQ(speed[1].finalHand, hand("5h Jc 5c 5d 3c"));
    EXPECT_EQ(speed[1].score.category, HandCategory::ThreeOfAKind);
    // 成約率小僧 kept the jack and pairs it with Jc.
    EXPECT_EQ(speed[2].finalHand, hand("Jh Jc 9d 5s 3c"));
    EXPECT_EQ(speed[2].score.category, HandCategory::JacksOrBetter);
    // Holding nothing takes cards 6 to 10.
    EXPECT_EQ(speed[3].finalHand, hand("5h Jc 9d 5s 3c"));
    EXPECT_EQ(speed[3].score.category, HandCategory::Nothing);
    EXPECT_EQ(speedTable.stats(Seat::Fourth).losses, 1);

    MatchTable table;
    table.deal(cards, stake("＄１"));
    EXPECT_THROW(table.settle({Seat::EvTeacher, Seat::EvTeacher, Seat::CompletionKid, Seat::Fourth}),
                 std::invalid_argument);
    EXPECT_TRUE(table.handOpen());
}

TEST(MatchTable, ExactPayoutsAtTheStakeOfTheDeal) {
    // Qc Qd 3h 8s Tc dealt; 2d 4h 6s 7d 9h to draw: the queens stay a pair.
    const TenCards cards = tenCards("Qc Qd 3h 8s Tc", "2d 4h 6s 7d 9h");
    MatchTable table;
    table.deal(cards, stake("２５￠"));
    table.deal(cards, stake("５￠"));  // a second hand, never settled before: charged too
    EXPECT_EQ(table.handsDealt(), 2);
    EXPECT_EQ(table.stats(Seat::Fourth).staked, money("0.3"));
    table.setHold(Seat::Fourth, positionsMask("12"));
    const HandResults r = table.settle(kSpeedSettleOrder);
    // Jacks or better at 5 cents pays 0.05, not nothing, and counts as won.
    EXPECT_EQ(r[3].score.category, HandCategory::JacksOrBetter);
    EXPECT_EQ(r[3].score.payout, money("0.05"));
    const PlayerStats& s = table.stats(Seat::Fourth);
    EXPECT_EQ(s.won, money("0.05"));
    EXPECT_EQ(s.wins, 1);
    EXPECT_EQ(s.wallet, money("-0.25"));
    EXPECT_EQ(s.lowest, Money{});  // -0.25 is 0 in whole units
    EXPECT_EQ(table.stats(Seat::StrategyTeacher).losses, 1);  // held nothing: nothing made
}

}  // namespace
}  // namespace vp
