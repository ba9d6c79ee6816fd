#include "sim/machine.h"

#include "cards/deal.h"
#include "cards/tally.h"

#include <gtest/gtest.h>

#include <vector>

#include "scripts.h"

namespace vp::sim {
namespace {

using ::vp::test::concat;
using ::vp::test::money;
using ::vp::test::repeated;

// Scripts of whole hands: the five dealt cards, then the replacements.
// clubs 1-13, diamonds 14-26, hearts 27-39, spades 40-52.
const std::vector<int> kLosingDeal = {2, 17, 32, 47, 10};    // 2c 4d 6h 8s Tc
const std::vector<int> kLosingDraw = {3, 18, 33, 48, 11};    // 3c 5d 7h 9s Jc: nothing
const std::vector<int> kTwoPairDeal = {1, 14, 13, 26, 28};   // Ac Ad Kc Kd 2h
const std::vector<int> kTwoPairDraw = {3};                   // 3c
const std::vector<int> kStraightFlush = {9, 10, 11, 12, 13};  // 9c..Kc, all held
// Jc Jd 2h 5s 9c: the chart holds the jacks; 3h 6s 8d come: jacks or better,
// the stake back and the wallet unchanged.
const std::vector<int> kJacksDeal = {11, 24, 28, 44, 9};
const std::vector<int> kJacksDraw = {29, 45, 21};

void runAll(SimMachine& m, RandomSource& random) {
    m.beginRun();
    while (m.runHasHands()) m.playRunHand(random);
    m.endRun();
    m.browseNext();
}

TEST(StrategyRun, DefaultRunStoresOneHourOfTwentyHands) {
    for (bool chart : {true, false}) {
        SimMachine m(SimKind::Strategy);
        m.setHoldByChart(chart);
        SeededRandom random(7);
        m.beginRun();
        int stored = 0;
        while (m.runHasHands())
            if (m.playRunHand(random) == SimMachine::Close::Stored) ++stored;
        m.endRun();
        EXPECT_EQ(stored, 1);
        EXPECT_EQ(m.recordCount(), 1);
        EXPECT_EQ(m.hourDisplay(), 0);
        // The hour closed: the live counters are back to 0 but the hands go on.
        EXPECT_EQ(m.counters().finalTotal(), 0);
        EXPECT_EQ(m.counters().totalHands, 20);
        ASSERT_TRUE(m.browseNext());
        EXPECT_EQ(m.hourDisplay(), 1);
        const SimCounters& c = m.counters();
        EXPECT_EQ(c.totalHands, 20);
        EXPECT_EQ(c.finalTotal(), 20);
        EXPECT_EQ(c.chartTotal(), chart ? 20 : 0);
        EXPECT_EQ(c.money.staked, Money::units(20));
    }
}

TEST(StrategyRun, RecordsOfThreeHoursAndBrowsingPastEitherEnd) {
    SimMachine m(SimKind::Strategy);
    m.setPlannedHours(3);
    m.setHandsPerHour(10);
    EXPECT_EQ(m.trialCount(), 30);
    SeededRandom random(11);
    runAll(m, random);
    ASSERT_EQ(m.recordCount(), 3);
    for (int k = 1; k <= 3; ++k) {
        const HourSnapshot& r = m.record(k);
        EXPECT_EQ(r.totalHands, 10 * k);
        EXPECT_EQ(r.finalTotal(), 10);
        EXPECT_EQ(r.money.wallet, r.money.won - r.money.staked);
        EXPECT_EQ(r.money.won, r.finals.totalWon());
        EXPECT_GE(r.money.highest, Money{});
        EXPECT_LE(r.money.lowest, Money{});
    }
    EXPECT_EQ(m.cursor(), 1);
    EXPECT_FALSE(m.browsePrevious());
    EXPECT_EQ(m.cursor(), 1);
    EXPECT_EQ(m.hourDisplay(), 1);
    EXPECT_EQ(m.counters().totalHands, 10);
    EXPECT_TRUE(m.browseNext());
    EXPECT_TRUE(m.browseNext());
    EXPECT_EQ(m.counters().totalHands, 30);
    EXPECT_FALSE(m.browseNext());
    EXPECT_EQ(m.cursor(), 3);
    EXPECT_EQ(m.hourDisplay(), 3);
    EXPECT_EQ(m.counters().totalHands, 30);

    // Clearing keeps the records and the browse position; the display restarts.
    m.clearTotals();
    EXPECT_EQ(m.counters().totalHands, 0);
    EXPECT_EQ(m.hourDisplay(), 0);
    EXPECT_EQ(m.recordCount(), 3);
    EXPECT_TRUE(m.browsePrevious());
    EXPECT_EQ(m.cursor(), 2);
    EXPECT_EQ(m.hourDisplay(), -1);
}

TEST(StrategyRun, ClearAfterRunThenNextShowsSlotTwoAsHourOne) {
    SimMachine m(SimKind::Strategy);
    m.setPlannedHours(2);
    m.setHandsPerHour(10);
    SeededRandom random(3);
    runAll(m, random);
    m.clearTotals();
    EXPECT_TRUE(m.browseNext());
    EXPECT_EQ(m.cursor(), 2);
    EXPECT_EQ(m.hourDisplay(), 1);
    EXPECT_EQ(m.counters().totalHands, 20);
}

TEST(StrategyRun, EachRunCountsItsOwnRecordsAndKeepsCountingHands) {
    SimMachine m(SimKind::Strategy);
    m.setPlannedHours(3);
    m.setHandsPerHour(10);
    SeededRandom random(5);
    runAll(m, random);
    m.setPlannedHours(1);
    m.clearTotals();
    runAll(m, random);
    EXPECT_EQ(m.recordCount(), 1);
    EXPECT_EQ(m.resultsRecords().size(), 1u);
    EXPECT_EQ(m.resultsRecords()[0].hands, 10);
    // Without a clear, the hands of the next run continue from the count shown.
    m.browseNext();
    runAll(m, random);
    EXPECT_EQ(m.record(1).totalHands, 20);
}

TEST(SimHand, StakeOfEachDealAndExtremesByMachine) {
    // 50 cents: a dealt straight flush pays 25, the wallet is 24.5 and a
    // losing hand leaves -0.5.
    for (SimKind kind : {SimKind::Strategy, SimKind::Limit}) {
        SimMachine m(kind);
        m.setStake(stakeFromTexts("５０￠", "×１"));
        ScriptedRandom random(concat({kStraightFlush}));
        const PlayedHand& h = m.playHand(random);
        EXPECT_EQ(h.holdMask, 31);
        EXPECT_EQ(h.chartRow, rowOf(StrategyCategory::StraightFlush));
        EXPECT_EQ(h.score.category, HandCategory::StraightFlush);
        EXPECT_EQ(m.counters().money.wallet, money("24.5"));
        EXPECT_EQ(m.counters().money.highest, money("24.5"));  // live: exact on both machines
        EXPECT_EQ(m.counters().finals.won[1], money("25"));

        SimMachine loser(kind);
        loser.setStake(stakeFromTexts("５０￠", "×１"));
        loser.setHoldByChart(false);
        ScriptedRandom lose(concat({kLosingDeal, kLosingDraw}));
        loser.playHand(lose);
        EXPECT_EQ(loser.counters().money.wallet, money("-0.5"));
        EXPECT_EQ(loser.counters().money.lowest, money("-0.5"));
    }
}

TEST(StrategyRun, LiveExtremesAreExactAndTheHourKeepsThemInWholeUnits) {
    // 50 cents: a straight flush first (wallet 24.5), then nine losing hands.
    SimMachine m(SimKind::Strategy);
    m.setStake(stakeFromTexts("５０￠", "×１"));
    m.setPlannedHours(1);
    m.setHandsPerHour(10);
    ScriptedRandom random(concat({kStraightFlush, repeated(concat({kLosingDeal, kLosingDraw}), 9)}));
    m.beginRun();
    m.playRunHand(random);
    m.setHoldByChart(false);
    for (int hand = 1; hand < 10; ++hand) {
        EXPECT_EQ(m.counters().money.highest, money("24.5")) << hand;
        m.playRunHand(random);
    }
    m.endRun();
    EXPECT_EQ(m.record(1).money.highest, money("24"));  // a half goes to the even unit

    // 5 cents, ten losing hands: the live lowest follows every 5 cents.
    SimMachine five(SimKind::Strategy);
    five.setStake(stakeFromTexts("５￠", "×１"));
    five.setPlannedHours(1);
    five.setHandsPerHour(10);
    five.setHoldByChart(false);
    ScriptedRandom lose(repeated(concat({kLosingDeal, kLosingDraw}), 10));
    five.beginRun();
    five.playRunHand(lose);
    EXPECT_EQ(five.counters().money.lowest, money("-0.05"));
    for (int hand = 2; hand <= 9; ++hand) five.playRunHand(lose);
    EXPECT_EQ(five.counters().money.lowest, money("-0.45"));
    five.playRunHand(lose);
    five.endRun();
    EXPECT_EQ(five.record(1).money.lowest, money("0"));  // -0.5: to the even unit
    EXPECT_EQ(five.record(1).money.wallet, money("-0.5"));
}

TEST(SimHand, StakedAddsEachHandsOwnStake) {
    SimMachine m(SimKind::Strategy);
    m.setHoldByChart(false);
    ScriptedRandom random(repeated(concat({kLosingDeal, kLosingDraw}), 3));
    m.playHand(random);
    m.playHand(random);
    m.setStake(stakeFromTexts("＄５", "×１"));
    m.playHand(random);
    EXPECT_EQ(m.counters().money.staked, Money::units(7));
    EXPECT_EQ(m.counters().money.wallet, Money::units(-7));
    EXPECT_EQ(m.counters().finals.count[21], 3);
    EXPECT_EQ(m.counters().chartTotal(), 0);
}

TEST(SimHand, DealAndDrawNeverRepeatACard) {
    SimMachine m(SimKind::Strategy);
    SeededRandom random(99);
    for (int i = 0; i < 20000; ++i) {
        const PlayedHand& h = m.playHand(random);
        ASSERT_TRUE(isValidHand(h.dealt));
        ASSERT_TRUE(isValidHand(h.final));
        for (std::size_t p = 0; p < 5; ++p) {
            if (isHeld(h.holdMask, static_cast<int>(p))) {
                ASSERT_EQ(h.final[p], h.dealt[p]);
            } else {
                for (CardNumber d : h.dealt) ASSERT_NE(h.final[p], d);
            }
        }
    }
}

TEST(SimHand, HourDisplayFollowsTheHands) {
    SimMachine m(SimKind::Strategy);
    SeededRandom random(1);
    for (int hand = 1; hand <= 40; ++hand) {
        m.playHand(random);
        EXPECT_EQ(m.hourDisplay(), hand < 20 ? 1 : hand < 40 ? 2 : 3) << hand;
    }
}

// ---------------------------------------------------------------- limit

SimMachine limitMachine(int planned, int perHour, int upper, int lower) {
    SimMachine m(SimKind::Limit);
    m.setPlannedHours(planned);
    m.setHandsPerHour(perHour);
    m.setUpperStop(Money::units(upper));
    m.setLowerStop(Money::units(lower));
    return m;
}

TEST(LimitRun, ClosesAtExactlyTheUpperStop) {
    SimMachine m = limitMachine(2, 20, 1, 25);
    ScriptedRandom random(concat({kTwoPairDeal, kTwoPairDraw}));
    m.beginRun();
    EXPECT_EQ(m.playRunHand(random), SimMachine::Close::Stored);
    EXPECT_EQ(m.record(1).money.wallet, Money::units(1));
    EXPECT_EQ(m.record(1).finalTotal(), 1);
    EXPECT_EQ(m.counters().money.wallet, Money{});
}

// The settings may change between two hands of a run: each record keeps
// the stake and stops in force when it closed, for its results line.
TEST(LimitRun, EachRecordKeepsTheStakeAndStopsInForceWhenItClosed) {
    SimMachine m = limitMachine(2, 20, 1, 25);
    ScriptedRandom random(concat({kTwoPairDeal, kTwoPairDraw, kTwoPairDeal, kTwoPairDraw}));
    m.beginRun();
    ASSERT_EQ(m.playRunHand(random), SimMachine::Close::Stored);
    m.setStake(Stake{Money::units(5), 5});
    m.setUpperStop(Money::units(25));
    m.setLowerStop(Money::units(625));
    m.setTaxTicked(true);
    ASSERT_EQ(m.playRunHand(random), SimMachine::Close::Stored);
    EXPECT_EQ(m.record(2).money.wallet, Money::units(25));

    const RecordSettings& first = m.recordSettings(1);
    EXPECT_EQ(first.stake.amount(), Money::units(1));
    EXPECT_EQ(first.upperStop, Money::units(1));
    EXPECT_EQ(first.lowerStop, Money::units(25));
    const RecordSettings& second = m.recordSettings(2);
    EXPECT_EQ(second.stake.coinValue, Money::units(5));
    EXPECT_EQ(second.stake.coins, 5);
    EXPECT_EQ(second.upperStop, Money::units(25));
    EXPECT_EQ(second.lowerStop, Money::units(625));
    // The rows of the results table carry each record's own money.
    const std::vector<ResultsRecord> rows = m.resultsRecords();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].money.staked, Money::units(1));
    EXPECT_EQ(rows[0].money.lastStake.amount(), Money::units(1));
    EXPECT_EQ(rows[1].money.staked, Money::units(25));
    EXPECT_EQ(rows[1].money.lastStake.amount(), Money::units(25));
}

TEST(LimitRun, JacksOrBetterAtTheFirstHandDoesNotClose) {
    SimMachine m = limitMachine(2, 20, 1, 25);
    m.setHoldByChart(false);
    // Ac Kd 5h 8s 2c, all replaced by Ad 3h 6s 9c As: a pair of aces.
    ScriptedRandom random({1, 26, 31, 47, 2, 14, 29, 45, 9, 40});
    m.beginRun();
    EXPECT_EQ(m.playRunHand(random), SimMachine::Close::None);
    EXPECT_EQ(m.lastHand().score.category, HandCategory::JacksOrBetter);
    EXPECT_EQ(m.counters().money.wallet, Money{});
}

TEST(LimitRun, ClosesAtExactlyTheLowerStop) {
    SimMachine m = limitMachine(2, 20, 10, 5);
    m.setHoldByChart(false);
    ScriptedRandom random(repeated(concat({kLosingDeal, kLosingDraw}), 5));
    m.beginRun();
    for (int i = 1; i <= 4; ++i) ASSERT_EQ(m.playRunHand(random), SimMachine::Close::None) << i;
    EXPECT_EQ(m.playRunHand(random), SimMachine::Close::Stored);
    EXPECT_EQ(m.record(1).money.wallet, Money::units(-5));
    EXPECT_EQ(m.record(1).money.lowest, Money::units(-5));
    EXPECT_EQ(m.record(1).totalHands, 5);
}

TEST(LimitRun, CloseBeyondThePlannedSessionsIsNotStoredAndEndsTheRun) {
    SimMachine m = limitMachine(3, 10, 1, 25);
    ScriptedRandom random(repeated(concat({kTwoPairDeal, kTwoPairDraw}), 4));
    m.beginRun();
    std::vector<SimMachine::Close> closes;
    while (m.runHasHands()) closes.push_back(m.playRunHand(random));
    EXPECT_EQ(closes, (std::vector<SimMachine::Close>{SimMachine::Close::Stored, SimMachine::Close::Stored,
                                                      SimMachine::Close::Stored, SimMachine::Close::Dropped}));
    EXPECT_EQ(m.recordCount(), 3);
    EXPECT_EQ(m.record(3).totalHands, 3);
    EXPECT_EQ(m.counters().totalHands, 4);
    EXPECT_EQ(m.counters().finalTotal(), 1);  // the dropped session stays on the counters
    m.endRun();
    EXPECT_TRUE(m.browseNext());
    EXPECT_EQ(m.counters().totalHands, 1);
}

TEST(LimitRun, WithoutStopsSessionsAreHours) {
    SimMachine m = limitMachine(2, 20, 1000000, 1000000);
    SeededRandom random(17);
    runAll(m, random);
    ASSERT_EQ(m.recordCount(), 2);
    EXPECT_EQ(m.record(1).totalHands, 20);
    EXPECT_EQ(m.record(2).totalHands, 40);
    EXPECT_EQ(m.record(2).finalTotal(), 20);
}

// A session lasts its hands per hour from its own first hand, however early
// the session before it stopped.
TEST(LimitRun, SessionAfterAnEarlyStopRunsItsFullHands) {
    SimMachine m = limitMachine(2, 5, 3, 1000000);
    ScriptedRandom random(concat({repeated(concat({kTwoPairDeal, kTwoPairDraw}), 3),
                                  repeated(concat({kJacksDeal, kJacksDraw}), 7)}));
    m.beginRun();
    std::vector<SimMachine::Close> closes;
    for (int hand = 1; hand <= 8; ++hand) closes.push_back(m.playRunHand(random));
    using C = SimMachine::Close;
    EXPECT_EQ(closes, (std::vector<C>{C::None, C::None, C::Stored,                     // the upper stop at hand 3
                                      C::None, C::None, C::None, C::None, C::Stored}));  // hands 4 to 8
    ASSERT_EQ(m.recordCount(), 2);
    EXPECT_EQ(m.record(1).totalHands, 3);
    EXPECT_EQ(m.record(1).finalTotal(), 3);
    EXPECT_EQ(m.record(1).money.wallet, Money::units(3));
    EXPECT_EQ(m.record(2).totalHands, 8);
    EXPECT_EQ(m.record(2).finalTotal(), 5);
    EXPECT_EQ(m.record(2).money.wallet, Money{});
}

TEST(LimitRun, DefaultsStoreTwoSessionsAndDoNotClearTheCounters) {
    SimMachine m = limitMachine(2, 20, 10, 25);
    SeededRandom random(23);
    runAll(m, random);
    ASSERT_EQ(m.recordCount(), 2);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_GE(m.record(k).finalTotal(), 1);
        EXPECT_LE(m.record(k).finalTotal(), 20);
    }
    EXPECT_LE(m.record(2).totalHands, 40);
    // The next run's first session goes on from the session shown.
    const std::int64_t shown = m.counters().finalTotal();
    m.beginRun();
    m.setUpperStop(Money::units(1000000));
    m.setLowerStop(Money::units(1000000));
    while (m.runHasHands()) m.playRunHand(random);
    EXPECT_EQ(m.record(1).finalTotal(), shown + 20);
}

TEST(LimitRun, ClearMidSessionKeepsItsClosingHand) {
    SimMachine m = limitMachine(2, 10, 1000000, 1000000);
    SeededRandom random(29);
    m.beginRun();
    for (int i = 0; i < 4; ++i) m.playRunHand(random);
    m.clearTotals();
    for (int i = 5; i < 10; ++i) ASSERT_EQ(m.playRunHand(random), SimMachine::Close::None);
    EXPECT_EQ(m.playRunHand(random), SimMachine::Close::Stored);
    EXPECT_EQ(m.record(1).finalTotal(), 6);
    EXPECT_EQ(m.record(1).totalHands, 6);
}

TEST(StopTexts, Multipliers) {
    EXPECT_EQ(upperStopMultiplier("１０倍"), 10);
    EXPECT_EQ(upperStopMultiplier("５０倍"), 50);
    EXPECT_EQ(upperStopMultiplier("２５倍"), 0);
    EXPECT_EQ(lowerStopMultiplier("２５倍"), 25);
    EXPECT_EQ(lowerStopMultiplier("１倍"), 0);
    // Digits count alike in either width; any other text is no item.
    EXPECT_EQ(lowerStopMultiplier("25倍"), 25);
    EXPECT_EQ(upperStopMultiplier("1０倍"), 10);
    EXPECT_EQ(lowerStopMultiplier("25"), 0);
    EXPECT_EQ(lowerStopMultiplier("２５ 倍"), 0);
    EXPECT_EQ(upperStopMultiplier("10.倍"), 0);
    EXPECT_EQ(plannedHourChoices().size(), 30u);
    EXPECT_EQ(plannedHourChoices().back(), 1000);
    EXPECT_EQ(handsPerHourChoices().size(), 22u);
    EXPECT_EQ(handsPerHourChoices()[3], 100);
    EXPECT_EQ(handsPerHourChoices().back(), 1000);
}

TEST(ResultsRecords, TakeTheRecordsOfTheLastRun) {
    SimMachine m(SimKind::Strategy);
    m.setPlannedHours(2);
    m.setHandsPerHour(10);
    SeededRandom random(31);
    runAll(m, random);
    const std::vector<ResultsRecord> rows = m.resultsRecords();
    ASSERT_EQ(rows.size(), 2u);
    for (int k = 1; k <= 2; ++k) {
        const ResultsRecord& r = rows[static_cast<std::size_t>(k - 1)];
        const HourSnapshot& s = m.record(k);
        EXPECT_EQ(r.hands, 10 * k);
        EXPECT_EQ(r.wallet, s.money.wallet);
        std::int64_t sum = 0;
        for (std::int64_t c : r.results) sum += c;
        EXPECT_EQ(sum, 10);
        EXPECT_EQ(r.results[9], s.finals.count[21]);
        EXPECT_EQ(r.results[5], s.finals.count[6]);
    }
}

// The money row and the totals row of a table built from the machine's records.
struct TableMoney {
    std::string label, staked, paid, wallets, hands, paidInStakes;
};
TableMoney tableMoneyOf(const SimMachine& m) {
    TextGrid g;
    const std::vector<ResultsRecord> rows = m.resultsRecords();
    buildResultsTable(g, rows, m.recordSettings(0).stake);
    const int n = static_cast<int>(rows.size());
    return {g.textMatrix(moneyRowOf(n), 0), g.textMatrix(moneyRowOf(n), 2), g.textMatrix(moneyRowOf(n), 3),
            g.textMatrix(totalsRowOf(n), 2), g.textMatrix(stakesRowOf(n), 2), g.textMatrix(stakesRowOf(n), 3)};
}

// Three hours of 20 hands at $1 x 1; "記録戻" twice leaves hour 1 in the live
// counters, on which a second run at $1 x 5 goes on counting: its first
// hour holds 20 hands at $1 and 20 at $5. Every hand is two pair.
TEST(StrategyRun, AnHourPlayedAtTwoStakesKeepsEachHandsMoney) {
    SimMachine m(SimKind::Strategy);
    m.setPlannedHours(3);
    ScriptedRandom random(repeated(concat({kTwoPairDeal, kTwoPairDraw}), 120));
    runAll(m, random);
    EXPECT_FALSE(m.browsePrevious());
    EXPECT_FALSE(m.browsePrevious());
    m.setStake(stakeFromTexts("＄１", "×５"));
    runAll(m, random);
    ASSERT_EQ(m.recordCount(), 3);

    const SimCounters& first = m.record(1);
    EXPECT_EQ(first.totalHands, 40);
    EXPECT_EQ(first.money.staked, Money::units(20 + 100));
    EXPECT_EQ(first.money.wallet, Money::units(20 + 100));
    const std::vector<ResultsRecord> rows = m.resultsRecords();
    EXPECT_EQ(rows[0].money.staked, Money::units(120));
    EXPECT_EQ(rows[0].money.paid[7], Money::units(40 + 200));  // the 2P column
    EXPECT_EQ(rows[0].money.paidInStakes[7], 80);
    EXPECT_EQ(rows[0].money.lastStake.amount(), Money::units(5));

    // 20 + 300 staked, 640 paid: the money row agrees with the wallets' sum.
    const TableMoney t = tableMoneyOf(m);
    EXPECT_EQ(t.label, "＄１×５");
    EXPECT_EQ(t.staked, "320");
    EXPECT_EQ(t.paid, "640");
    EXPECT_EQ(t.wallets, "320");
    EXPECT_EQ(t.hands, "80");
    EXPECT_EQ(t.paidInStakes, "160");
}

// A stake and a tax box changed between two hands of one limit session:
// each hand is priced as it was played, the taxed royal flush at 560 a unit.
TEST(LimitRun, ASessionPlayedAtTwoStakesKeepsEachHandsMoney) {
    SimMachine m = limitMachine(1, 20, 1000, 1000);
    const std::vector<int> royal = {1, 10, 11, 12, 13};  // Ac Tc Jc Qc Kc, all held
    ScriptedRandom random(concat({kTwoPairDeal, kTwoPairDraw, kLosingDeal, kLosingDraw, royal, royal, kTwoPairDeal,
                                  kTwoPairDraw, repeated(concat({kLosingDeal, kLosingDraw}), 15)}));
    m.beginRun();
    const std::vector<std::pair<Stake, bool>> played = {{stakeFromTexts("＄１", "×１"), false},
                                                         {stakeFromTexts("＄２", "×１"), false},
                                                         {stakeFromTexts("５￠", "×５"), false},
                                                         {stakeFromTexts("５￠", "×５"), true},
                                                         {stakeFromTexts("５０￠", "×１"), true}};
    for (const auto& [stake, tax] : played) {
        m.setStake(stake);
        m.setTaxTicked(tax);
        ASSERT_EQ(m.playRunHand(random), SimMachine::Close::None);
    }
    m.setStake(stakeFromTexts("＄５", "×５"));  // the session's other 15 hands
    while (m.runHasHands() && m.recordCount() == 0) m.playRunHand(random);
    ASSERT_EQ(m.recordCount(), 1);
    const ResultsRecord row = m.resultsRecords().at(0);
    // 1 + 2 + 0.25 + 0.25 + 0.5 staked, then 15 losing hands at 25.
    EXPECT_EQ(row.money.staked, money("4") + Money::units(15 * 25));
    EXPECT_EQ(row.money.paid[0], money("200") + money("140"));  // 0.25 x 800, 0.25 x 560
    EXPECT_EQ(row.money.paidInStakes[0], 800 + 560);
    EXPECT_EQ(row.money.paid[7], money("2") + money("1"));  // two pair at $1 and at 0.5
    EXPECT_EQ(row.money.paidInStakes[7], 4);
    EXPECT_EQ(row.money.lastStake.amount(), Money::units(25));
    // The wallet holds the royal flushes untaxed: it differs from the money
    // row by the tax alone.
    EXPECT_EQ(row.wallet, money("403") - row.money.staked);
}

}  // namespace
}  // namespace vp::sim
