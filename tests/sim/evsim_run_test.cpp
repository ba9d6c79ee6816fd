// The two runs over a seeded store: hours, codes, stops and threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "cards/score.h"
#include "refusing_threads.h"
#include "sim/evsim_best_table.h"
#include "sim/evsim_run.h"
#include "sim/evsim_table.h"

namespace {

using vp::sim::EvSimCodes;
using vp::sim::EvSimMode;
using vp::sim::EvSimRunSettings;
using vp::sim::HandStore;
using vp::Money;

// Built on first use and then shared, as a const reference, by the tests that need few hands. The
// size is chosen to leave a remainder: 5003 hands make 50 hours of 100 with 3 over, 714 hours of 7
// with 5 over, and no hour at all of 100000.
const HandStore& smallStore() {
    static const HandStore store = [] {
        HandStore s;
        s.makeSeeded(5003, 4242, 3);  // three hands after the last full hour of 100
        return s;
    }();
    return store;
}

// A larger shared store for the deal table tests. At 100 hands an hour its 20000 hands make
// exactly 200 hours, with none over.
const HandStore& smallStoreOf20k() {
    static const HandStore store = [] {
        HandStore s;
        s.makeSeeded(20000, 777);
        return s;
    }();
    return store;
}

// The pays are those of a bet below five coins, without tax, and the stake keeps its default. A
// test that plays five coins has to replace both `pays` and `stake`, because the run takes them
// separately and a mismatch would give wrong money figures.
EvSimRunSettings settingsFor(EvSimMode mode, unsigned threads, std::int64_t perHour = 100) {
    EvSimRunSettings s;
    s.mode = mode;
    s.threads = threads;
    s.handsPerHour = perHour;
    s.pays = vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), false, false);
    return s;
}

// Threads may share out the hands in any way, but the result must not show it. Each method is run
// with one thread and with several, at three hour lengths. The length of 100000 is the edge case:
// no hour closes, yet all 5003 hands are played and coded.
TEST(EvSimRun, SameHoursAndCodesForAnyThreadsAndOrder) {
    for (std::int64_t perHour : {100, 7, 100000}) {
        EvSimCodes ev1, ev8, chart1, chart5, chartFirst, evSecond;
        const auto a = vp::sim::playEvSimRun(smallStore(), settingsFor(EvSimMode::BestEv, 1, perHour), ev1);
        const auto b = vp::sim::playEvSimRun(smallStore(), settingsFor(EvSimMode::Chart, 1, perHour), chart1);
        // The other order, and many threads.
        const auto c = vp::sim::playEvSimRun(smallStore(), settingsFor(EvSimMode::Chart, 5, perHour), chart5);
        const auto d = vp::sim::playEvSimRun(smallStore(), settingsFor(EvSimMode::BestEv, 8, perHour), ev8);
        EXPECT_EQ(a.hours, d.hours) << perHour;
        EXPECT_EQ(b.hours, c.hours) << perHour;
        EXPECT_EQ(ev1, ev8);
        EXPECT_EQ(chart1, chart5);
        // Integer division drops the unfinished last hour: 5003 / 7 gives 714, and the 5 hands
        // left over appear in the codes but in no hour.
        EXPECT_EQ(static_cast<std::int64_t>(a.hours.size()), 5003 / perHour);
        EXPECT_FALSE(a.stopped);
        EXPECT_EQ(a.handsPlayed, 5003);
        for (std::uint8_t code : ev1) ASSERT_NE(code, 0);  // the hands after the last hour are coded too
        // Guards the comparisons above: if both modes ran the same method, those would still pass.
        EXPECT_NE(ev1, chart1);  // the two methods part somewhere
    }
}

// Hour figures straight from the hands, one after the other.
std::vector<vp::sim::EvSimHour> handByHand(const HandStore& store, EvSimMode mode, std::int64_t perHour,
                                      const vp::Stake& stake) {
    // The reference for the threaded run: one plain loop in hand order, with no blocks to join.
    // Order matters because the peak and the low of an hour depend on the running net after each
    // hand, not just on its total.
    std::vector<vp::sim::EvSimHour> hours;
    vp::sim::EvSimHour hour;
    Money highest, lowest;
    const auto pays = vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), stake.isMaxBet(), false);
    for (std::int64_t n = 1; n <= store.size(); ++n) {
        const auto cards = store.hand(n);
        const auto score = vp::scoreFinalHand(vp::sim::evSimFinalHand(cards, vp::sim::evSimHold(mode, vp::dealtHand(cards), pays)), stake);
        ++hour.counts[static_cast<std::size_t>(score.category)];
        // The stake is taken on each hand, won or lost, so a hand that pays nothing lowers the net
        // by the full stake.
        hour.net = hour.net + score.payout - stake.amount();
        // Both extremes start each hour from `Money{}`, not from the first hand's net. An hour
        // that is behind from start to end therefore keeps that starting value as its highest.
        highest = std::max(highest, hour.net);
        lowest = std::min(lowest, hour.net);
        // Hands after the last full hour are added up but not pushed: with 5003 hands and 50 an
        // hour, the 100th hour closes at hand 5000 and the last 3 are dropped.
        if (n % perHour == 0) {
            // This is the number of the hour's last hand counted from the start of the run, so
            // with 50 an hour the second hour holds 100.
            hour.handCount = n;
            // Rounding waits until the hour closes. The comparisons above work on exact money, so
            // fractions of a unit are not lost hand by hand.
            hour.highestNet = highest.roundedUnits();
            hour.lowestNet = lowest.roundedUnits();
            hours.push_back(hour);
            hour = {};
            highest = lowest = Money{};
        }
    }
    return hours;
}

// Checks what an hour contains, where the test before it only checks that runs agree with each
// other. 25 cents times five is a stake of 1.25, so the money has fractions, and six threads have
// to deliver the hours in the order of the single loop.
TEST(EvSimRun, HoursHoldTheirHandsInOrder) {
    const vp::Stake stake = vp::stakeFromTexts("２５￠", "×５");
    for (EvSimMode mode : {EvSimMode::BestEv, EvSimMode::Chart}) {
        auto settings = settingsFor(mode, 6, 50);
        settings.stake = stake;
        // The first flag is true because five coins are the maximum bet. `handByHand` derives the
        // same flag from the stake, and the two must match for the hours to be equal.
        settings.pays = vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), true, false);
        EvSimCodes codes;
        const auto result = vp::sim::playEvSimRun(smallStore(), settings, codes);
        EXPECT_EQ(result.hours, handByHand(smallStore(), mode, 50, stake));
    }
}

TEST(EvSimRun, AStoppedRunKeepsTheHoursClosedBeforeTheStop) {
    struct Case {
        std::int64_t stopAfter;
        std::size_t hours;
    };
    EvSimCodes full;
    const auto complete = vp::sim::playEvSimRun(smallStore(), settingsFor(EvSimMode::Chart, 4), full);
    // An hour counts as closed once a hand after it has been played. A stop after hand 300 keeps 2
    // hours although hand 300 would fill the third, while a stop after 301 keeps 3. A limit of 0
    // means no hands, not no limit.
    for (const Case& c : {Case{250, 2}, Case{300, 2}, Case{301, 3}, Case{1, 0}, Case{0, 0}}) {
        vp::sim::EvSimRunControl control;
        control.stopAfterHand = c.stopAfter;
        EvSimCodes codes;
        const auto result = vp::sim::playEvSimRun(smallStore(), settingsFor(EvSimMode::Chart, 4), codes, &control);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.handsPlayed, c.stopAfter);
        ASSERT_EQ(result.hours.size(), c.hours) << c.stopAfter;
        for (std::size_t h = 0; h < c.hours; ++h) EXPECT_EQ(result.hours[h], complete.hours[h]);
        // The codes are cut to the hands played, so they are a prefix of the full run's codes,
        // including the hands of the hour left open.
        ASSERT_EQ(static_cast<std::int64_t>(codes.size()), c.stopAfter);
        for (std::int64_t n = 1; n <= c.stopAfter; ++n)
            ASSERT_EQ(codes[static_cast<std::size_t>(n - 1)], full[static_cast<std::size_t>(n - 1)]) << n;
    }
    // A stop request before any work: nothing played, nothing fails.
    vp::sim::EvSimRunControl control;
    // The flag is set before the run begins, so this is the path on which no thread finds any work
    // to do.
    control.stop = true;
    EvSimCodes codes;
    const auto result = vp::sim::playEvSimRun(smallStore(), settingsFor(EvSimMode::BestEv, 4), codes, &control);
    EXPECT_EQ(result.handsPlayed, 0);
    EXPECT_TRUE(result.hours.empty());
}

// A system that will not start some of the threads, in any step: the table's
// building or the run itself. The threads that did start, and the calling
// one, do all the work: the same hours and codes as a usual run.
TEST(EvSimRun, ThreadsTheSystemRefusesLeaveTheirShareToTheOthers) {
    static const HandStore store = [] {
        HandStore s;
        s.makeSeeded(4 * HandStore::kBlockHands + 5, 808, 4);  // five blocks of whole hours
        return s;
    }();
    struct Case {
        EvSimMode mode;
        bool onTable;
        // Starts are counted from 1 over the whole run, and both ends are included. The calling
        // thread works as the fourth, hence three starts a step: 5 falls in the second step, 7
        // opens the third and 13 opens the fifth. A range of 1 to 1000 leaves the calling thread
        // alone with everything.
        int first, last;  // the starts refused; three a step with four threads
    };
    const Case cases[] = {
        {EvSimMode::Chart, false, 1, 1000}, {EvSimMode::Chart, false, 2, 2},   //
        {EvSimMode::Chart, true, 1, 1000},  {EvSimMode::Chart, true, 2, 2},    //
        {EvSimMode::Chart, true, 5, 5},     {EvSimMode::Chart, true, 7, 1000}, //
        {EvSimMode::BestEv, true, 4, 9},    {EvSimMode::BestEv, true, 13, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mode == EvSimMode::Chart ? "chart" : "best") << (c.onTable ? " table" : "")
                                        << " refused " << c.first << ".." << c.last);
        auto settings = settingsFor(c.mode, 4);
        // The threshold picks the path: 0 makes any run build its table first, and a thousand
        // million is far above the store's size, so each hand is valued by itself.
        settings.dealTableFromHands = c.onTable ? 0 : 1'000'000'000;
        EvSimCodes usualCodes, codes;
        const auto usual = vp::sim::playEvSimRun(store, settings, usualCodes);
        vp::sim::EvSimRunControl control;
        // The counter is shared with the start function so that the test can read afterwards how
        // many starts were tried.
        const auto starts = std::make_shared<std::atomic<int>>(0);
        control.startThread = vp::test::refusingStarts(c.first, c.last, starts);
        const auto refused = vp::sim::playEvSimRun(store, settings, codes, &control);
        // Without this check a case whose range was not reached would pass as an ordinary run.
        EXPECT_GE(starts->load(), c.first);  // a start was refused
        EXPECT_FALSE(refused.stopped);
        EXPECT_EQ(refused.handsPlayed, store.size());
        EXPECT_EQ(refused.hours, usual.hours);
        EXPECT_TRUE(codes == usualCodes);
    }
}

// The result holds hand numbers, which start at 1, not positions in the vectors. The codes differ
// at positions 1 (2 against 3) and 3 (10 against 9), which gives hands 2 and 4.
TEST(EvSimRun, DifferingHandsAreThoseWhoseCodesDiffer) {
    const EvSimCodes ev = {1, 2, 3, 10, 10}, chart = {1, 3, 3, 9, 10};
    EXPECT_EQ(vp::sim::differingHands(ev, chart), (std::vector<std::uint32_t>{2, 4}));
    EXPECT_TRUE(vp::sim::differingHands(ev, ev).empty());
}

}  // namespace

namespace {

// The table must agree with the exact chooser on ties as well as on clear winners. The four pay
// sets are the default one, the five-coin one with tax, one with pays a ten-thousandth off a whole
// number, and one where nothing pays and all 32 holds tie.
TEST(EvSimDealTable, GivesTheHoldOfTheExactChooserOnEveryHand) {
    vp::sim::EvSimPayBoxes fractional = vp::sim::defaultEvSimPayBoxes();
    fractional[3] = *vp::PayPerCoin::parse("8.9999");
    fractional[8] = *vp::PayPerCoin::parse("1.0001");
    const vp::sim::EvSimPays paysList[] = {vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), false, false),
                                      vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), true, true),
                                      vp::sim::evSimPays(fractional, false, false), vp::sim::evSimPays({}, false, false)};
    for (const vp::sim::EvSimPays& pays : paysList) {
        vp::sim::BestHoldTable table;
        table.build(pays);
        for (std::int64_t n = 1; n <= 20000; ++n) {
            const vp::Hand dealt = vp::dealtHand(smallStoreOf20k().hand(n));
            ASSERT_EQ(table.bestHold(dealt), vp::sim::bestEvHold(dealt, pays)) << n;
        }
        // Four of a kind in every order keeps the four, never the kicker.
        const vp::Hand quads{5, 18, 31, 44, 13};
        // 5, 18, 31 and 44 lie 13 apart, so they are one rank in four suits, and 13 is the kicker.
        // Holding four or five cards is worth the same here, so the tie rule decides, with the
        // kicker dealt last and then first.
        EXPECT_EQ(table.bestHold(quads), vp::sim::bestEvHold(quads, pays));
        EXPECT_EQ(table.bestHold(vp::Hand{13, 5, 18, 31, 44}), vp::sim::bestEvHold(vp::Hand{13, 5, 18, 31, 44}, pays));
    }
}

TEST(EvSimDealTable, ARunOnTheTableEqualsARunValuingEachHand) {
    auto settings = settingsFor(EvSimMode::BestEv, 8, 100);
    settings.pays = vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), true, true);
    settings.stake = vp::stakeFromTexts("＄１", "×５");
    EvSimCodes perHand, onTable;
    // Above the store's 20000 hands, so this first run values each hand and serves as the
    // reference for the table runs.
    settings.dealTableFromHands = 1'000'000'000;
    const auto a = vp::sim::playEvSimRun(smallStoreOf20k(), settings, perHand);
    settings.dealTableFromHands = 0;
    // With the processor's wider instructions and without.
    for (const bool wide : {true, false}) {
        // `onTable` still holds the first pass's codes when the second begins, so the run has to
        // replace them rather than add to them.
        settings.instructions = wide ? vp::sim::InstructionSet::detected() : vp::sim::InstructionSet::plain();
        const auto b = vp::sim::playEvSimRun(smallStoreOf20k(), settings, onTable);
        EXPECT_EQ(a.hours, b.hours) << wide;
        EXPECT_EQ(perHand, onTable) << wide;
    }
}

}  // namespace

namespace {

// Every deal of five cards (1..52), in a scrambled dealt order that differs
// from deal to deal.
template <class Visit>
void forEveryDeal(Visit visit) {
    std::uint32_t n = 0;
    for (int a = 1; a <= 52; ++a)
        for (int b = a + 1; b <= 52; ++b)
            for (int c = b + 1; c <= 52; ++c)
                for (int d = c + 1; d <= 52; ++d)
                    for (int e = d + 1; e <= 52; ++e) {
                        // The loops give ascending cards, and code that relied on that would pass
                        // unnoticed, so the order is changed. For n = 7 the rotation by 2 gives c
                        // d e a b, and swapping places 1 and 0 gives d c e a b. When both places
                        // are equal the swap does nothing. The order depends on n alone, so a
                        // failure comes back on the next run.
                        vp::Hand hand{a, b, c, d, e};
                        // A rotation and a swap chosen by the deal's number.
                        std::rotate(hand.begin(), hand.begin() + n % 5, hand.end());
                        std::swap(hand[(n / 5) % 5], hand[(n / 25) % 5]);
                        visit(hand);
                        ++n;
                    }
}

TEST(EvSimScorer, ClassifiesEveryHandAsTheReferenceDoes) {
    std::int64_t hands = 0;
    // An ASSERT inside the lambda leaves the lambda, not the test: the walk goes on with the next
    // deal and the count still reaches its total.
    forEveryDeal([&](const vp::Hand& hand) {
        ++hands;
        ASSERT_EQ(vp::sim::classifyByCounts(hand), vp::classify(hand)) << hand[0] << " " << hand[1] << " " << hand[2] << " "
                                                                  << hand[3] << " " << hand[4];
    });
    // The number of ways to choose 5 cards from 52, which shows that the walk left out no deal.
    EXPECT_EQ(hands, 2'598'960);
}

// The keys found eight hands at a time are those of each hand alone, on every
// deal, and the order of a deal's cards turns a hold over the ascending cards
// into the same cards as dealt, for every one of the 120 orders.
TEST(EvSimDealTable, DealKeysAgreeAndOrdersMapHoldsCardForCard) {
    std::vector<vp::Hand> hands;
    std::vector<std::uint64_t> packed;
    forEveryDeal([&](const vp::Hand& hand) {
        vp::TenCards ten{};
        std::copy(hand.begin(), hand.end(), ten.begin());
        // The other places after the deal stay zero. The key of the packed hand is later compared
        // with that of the five cards alone, so a replacement card leaking into it would show.
        ten[5] = 52;  // replacement cards: not part of the key
        hands.push_back(hand);
        packed.push_back(HandStore::pack(ten));
    });
    std::vector<vp::sim::DealKey> keys(packed.size());
    // In runs of 13 hands from an odd start: whole steps of eight and the rest.
    const vp::sim::InstructionSet instructions = vp::sim::InstructionSet::detected();
    // Three hands are fewer than one step of eight, so this call tests the remainder by itself.
    // The loop then starts at 3 with runs of 8 + 5, and `std::min` shortens the last run to the 10
    // hands left, which keeps the reads inside the vector.
    vp::sim::dealKeys(packed.data(), 3, keys.data(), instructions);
    for (std::size_t i = 3; i < packed.size(); i += 13)
        vp::sim::dealKeys(packed.data() + i, std::min<std::size_t>(13, packed.size() - i), keys.data() + i, instructions);
    for (std::size_t i = 0; i < hands.size(); ++i) {
        const vp::sim::DealKey one = vp::sim::dealKey(hands[i]);
        const vp::Hand& h = hands[i];
        ASSERT_EQ(keys[i].index, one.index) << h[0] << " " << h[1] << " " << h[2] << " " << h[3] << " " << h[4];
        ASSERT_EQ(keys[i].order, one.order) << h[0] << " " << h[1] << " " << h[2] << " " << h[3] << " " << h[4];
    }
    // The cards must start in ascending order: `next_permutation` returns false when it wraps
    // round to that order, so the loop passes through all 120 orders once.
    vp::Hand hand{3, 17, 22, 40, 51};  // ascending
    std::vector<bool> seen(120, false);
    do {
        vp::TenCards ten{};
        std::copy(hand.begin(), hand.end(), ten.begin());
        // Eight copies fill one whole step, and the last of the eight keys is the one compared
        // with the key of the single hand.
        const std::uint64_t eight[8] = {HandStore::pack(ten), HandStore::pack(ten), HandStore::pack(ten), HandStore::pack(ten),
                                        HandStore::pack(ten), HandStore::pack(ten), HandStore::pack(ten), HandStore::pack(ten)};
        vp::sim::DealKey wide[8];
        vp::sim::dealKeys(eight, 8, wide, vp::sim::InstructionSet::detected());
        const vp::sim::DealKey key = vp::sim::dealKey(hand);
        EXPECT_EQ(wide[7].index, key.index);
        EXPECT_EQ(wide[7].order, key.order);
        // Checked with ASSERT because the order is the index into `seen` on the next line.
        // Together, the range and the absence of repeats prove that the 120 orders get 120
        // different numbers.
        ASSERT_LT(key.order, 120u);
        EXPECT_FALSE(seen[key.order]);
        seen[key.order] = true;
        for (int ascending = 0; ascending < 32; ++ascending) {
            // The cards the hold keeps, found by value.
            const std::array<int, 5> sorted{3, 17, 22, 40, 51};
            int expected = 0;
            for (int p = 0; p < 5; ++p) {
                const auto place = std::find(sorted.begin(), sorted.end(), hand[static_cast<std::size_t>(p)]) - sorted.begin();
                // In a hold the first card is the highest bit, 16, and the fifth is the lowest, 1.
                // With the cards dealt as 17 3 22 40 51, the ascending hold 0b10000 keeps the 3.
                // That card lies at p = 1, so the expected dealt hold is 0b01000.
                if ((ascending >> (4 - place)) & 1) expected |= 1 << (4 - p);
            }
            ASSERT_EQ(vp::sim::dealtOrderMask(ascending, key), expected) << "order " << key.order << " hold " << ascending;
        }
    } while (std::next_permutation(hand.begin(), hand.end()));
}

// The chart's table is built without pays, and the chart itself is asked with empty ones, so the
// comparison rests on the cards alone. The hands after the full walk repeat equal ranks in chosen
// orders, since the walk shows each set of cards in one order only.
TEST(EvSimDealTable, TheChartTableGivesTheChartsHoldOnEveryDeal) {
    vp::sim::ChartHoldTable table;
    ASSERT_TRUE(table.build());
    forEveryDeal([&](const vp::Hand& hand) {
        ASSERT_EQ(table.hold(hand), vp::sim::evSimHold(EvSimMode::Chart, hand, {}))
            << hand[0] << " " << hand[1] << " " << hand[2] << " " << hand[3] << " " << hand[4];
    });
    // Equal ranks in either order: the chart's own answer each time.
    for (const vp::Hand& hand : {vp::Hand{10, 11, 12, 13, 26}, vp::Hand{26, 10, 11, 12, 13}, vp::Hand{1, 14, 27, 2, 3},
                                 vp::Hand{27, 3, 14, 2, 1}})
        EXPECT_EQ(table.hold(hand), vp::sim::evSimHold(EvSimMode::Chart, hand, {}));
}

// With the flag already set, `build` has to report false and `built()` has to stay false, so a
// caller can tell a stopped table from a finished one.
TEST(EvSimDealTable, BuildingStopsOnRequestAndLeavesNoTable) {
    std::atomic<bool> stop{true};
    vp::sim::BestHoldTable best;
    EXPECT_FALSE(best.build(vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), false, false), 2, &stop));
    EXPECT_FALSE(best.built());
    vp::sim::ChartHoldTable chart;
    EXPECT_FALSE(chart.build(2, &stop));
    EXPECT_FALSE(chart.built());
    // A run whose table is stopped plays no hand.
    for (EvSimMode mode : {EvSimMode::BestEv, EvSimMode::Chart}) {
        auto settings = settingsFor(mode, 3);
        // Forces the table path, so the stop meets the run while it is still preparing and before
        // any hand is played.
        settings.dealTableFromHands = 0;
        vp::sim::EvSimRunControl control;
        control.stop = true;
        EvSimCodes codes;
        const auto result = vp::sim::playEvSimRun(smallStore(), settings, codes, &control);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.handsPlayed, 0);
        EXPECT_TRUE(codes.empty());
    }
}

// Every hand's code on the tables equals the code of the exact chooser (all
// 32 holds valued) or of the chart, asked hand by hand.
TEST(EvSimDealTable, EveryCodeOfALargeRunIsTheHandByHandCode) {
    HandStore store;
    // Asserted because a store left empty would let the loop below pass without checking a hand.
    ASSERT_EQ(store.makeSeeded(300'000, 31337, 4), HandStore::Outcome::Made);
    vp::sim::EvSimPayBoxes boxes = vp::sim::defaultEvSimPayBoxes();
    boxes[7] = *vp::PayPerCoin::parse("2.5");  // two pair worth more: other holds win
    for (const vp::sim::EvSimPays& pays : {vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), true, false), vp::sim::evSimPays(boxes, false, false)})
        for (EvSimMode mode : {EvSimMode::BestEv, EvSimMode::Chart}) {
            auto settings = settingsFor(mode, 8);
            // The stake keeps its default even with the five-coin pays: only the codes are
            // compared here, not the money.
            settings.pays = pays;
            settings.dealTableFromHands = 0;
            EvSimCodes codes;
            const auto result = vp::sim::playEvSimRun(store, settings, codes);
            // Has to hold before the loop, which reads one code for each hand of the store.
            ASSERT_EQ(result.handsPlayed, store.size());
            for (std::int64_t n = 1; n <= store.size(); ++n) {
                const auto cards = store.hand(n);
                const int hold = vp::sim::evSimHold(mode, vp::dealtHand(cards), pays);
                // The reference repeats the whole path for one hand: choose the hold, draw the
                // replacements, classify the final hand and turn the category into its code. Hands
                // count from 1 and codes from 0, hence n - 1.
                ASSERT_EQ(codes[static_cast<std::size_t>(n - 1)], vp::sim::codeOf(vp::classify(vp::sim::evSimFinalHand(cards, hold))))
                    << "hand " << n << " mode " << static_cast<int>(mode);
            }
        }
}

}  // namespace
