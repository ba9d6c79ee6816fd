#include "ev/play_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "draw_enumeration.h"
#include "hand_text.h"

namespace vp {
namespace {

using test::hand;
using test::holdMask;

MoneyPayTable pays(std::int64_t coinMills, int coins, bool tax = false) {
    return payTableFor(Stake{Money::fromMills(coinMills), coins}, tax);
}
const MoneyPayTable kOneUnit = pays(1000, 1);
const MoneyPayTable kFiveUnits = pays(1000, 5);           // royal 800 per coin
const MoneyPayTable kFiveUnitsTaxed = pays(1000, 5, true);  // royal 560 per coin
const MoneyPayTable kQuarter = pays(250, 1);

// Ace of clubs, ten of clubs, jack of diamonds, jack of spades, five of hearts.
const Hand kJacks = hand("Ac Tc Jd Js 5h");
constexpr int kJacksRow = 7;  // the two jacks, HoldMask 6

PlayEvGrid filled(PlayGridScale scale, AceChar ace, const Hand& h, const MoneyPayTable& p) {
    PlayEvGrid grid(scale, ace);
    grid.evaluateHoldRows(h, p);
    return grid;
}

std::array<std::string, kPlayGridCols> rowTexts(const PlayEvGrid& grid, int row) {
    std::array<std::string, kPlayGridCols> texts;
    for (int c = 0; c < kPlayGridCols; ++c) texts[static_cast<std::size_t>(c)] = grid.text(row, c);
    return texts;
}

TEST(PlayEvGrid, PairOfJacksRowOnBothScales) {
    const PlayEvGrid play = filled(PlayGridScale::Play, AceChar::A, kJacks, kOneUnit);
    const std::array<std::string, kPlayGridCols> expected = {
        "--JJ-", "153.65", "100.000%", "16215", "0", "0", "0", "45", "165", "0", "0", "1854", "2592", "11559",
        "101.5365"};
    EXPECT_EQ(rowTexts(play, kJacksRow), expected);

    // Column 1 and the key by scale and stake; the quarter stake pays
    // 62.5, 12.5, 6.25, 2.25, 1.5, 1, 0.75, 0.5, 0.25 exactly.
    struct Case {
        PlayGridScale scale;
        const MoneyPayTable* pays;
        const char* value;
        const char* key;
    };
    const Case cases[] = {
        {PlayGridScale::Play, &kFiveUnits, "768.27", "107.6827"},
        {PlayGridScale::Play, &kQuarter, "38.41", "100.3841"},
        {PlayGridScale::Match, &kOneUnit, "1.5365", "100.0154"},
        {PlayGridScale::Match, &kFiveUnits, "7.6827", "100.0768"},
        {PlayGridScale::Match, &kQuarter, "0.3841", "100.0038"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const PlayEvGrid grid = filled(c.scale, AceChar::One, kJacks, *c.pays);
        EXPECT_EQ(grid.text(kJacksRow, kPlayColValue), c.value);
        EXPECT_EQ(grid.text(kJacksRow, kPlayColCompletionKey), c.key);
        EXPECT_EQ(grid.text(kJacksRow, kPlayColTotal), "16215");
    }
}

TEST(PlayEvGrid, MadeHandRowsAndLabels) {
    // Row 32 of the pair of jacks: pays once.
    struct Case {
        PlayGridScale scale;
        const MoneyPayTable* pays;
        const char* value;
        const char* key;
    };
    const Case jacks[] = {
        {PlayGridScale::Play, &kOneUnit, "100.00", "101"},
        {PlayGridScale::Match, &kOneUnit, "1.0000", "100.01"},
        {PlayGridScale::Play, &kQuarter, "25.00", "100.25"},
        {PlayGridScale::Match, &kQuarter, "0.2500", "100.0025"},
    };
    for (const Case& c : jacks) {
        SCOPED_TRACE(c.value);
        const PlayEvGrid grid = filled(c.scale, AceChar::A, kJacks, *c.pays);
        EXPECT_EQ(grid.text(32, kPlayColHold), "ATJJ5");
        EXPECT_EQ(grid.text(32, kPlayColValue), c.value);
        EXPECT_EQ(grid.text(32, kPlayColNot), "0");
        EXPECT_EQ(grid.text(32, kPlayColFirstOutcome + 8), "1");
        EXPECT_EQ(grid.text(32, kPlayColCompletionKey), c.key);
    }

    // Row 32 of a hand that pays nothing; row 1 and row 18 (ace and king).
    for (PlayGridScale scale : {PlayGridScale::Play, PlayGridScale::Match}) {
        const PlayEvGrid grid = filled(scale, AceChar::One, hand("As 4d 9c 7h Kd"), kOneUnit);
        EXPECT_EQ(grid.text(32, kPlayColValue), scale == PlayGridScale::Play ? "0.00" : "0.0000");
        EXPECT_EQ(grid.text(32, kPlayColRate), "0.000%");
        EXPECT_EQ(grid.text(32, kPlayColTotal), "1");
        EXPECT_EQ(grid.text(32, kPlayColNot), "1");
        for (int c = kPlayColFirstOutcome; c < kPlayColCompletionKey; ++c) EXPECT_EQ(grid.text(32, c), "0");
        EXPECT_EQ(grid.text(32, kPlayColCompletionKey), "0");
        EXPECT_EQ(grid.text(1, kPlayColHold), "-----");
        EXPECT_EQ(grid.text(1, kPlayColTotal), "1533939");
        EXPECT_EQ(grid.text(18, kPlayColHold), "1---K");
    }
    EXPECT_EQ(filled(PlayGridScale::Play, AceChar::A, hand("As 4d 9c 7h Kd"), kOneUnit).text(18, kPlayColHold),
              "A---K");
    EXPECT_EQ(filled(PlayGridScale::Play, AceChar::A, hand("As 4d 9c 7h Td"), kOneUnit).text(32, kPlayColHold),
              "A497T");
}

TEST(PlayEvGrid, RowsFollowTheHoldMask) {
    const PlayEvGrid grid = filled(PlayGridScale::Match, AceChar::A, hand("2c 3d 4h 5s 7c"), kOneUnit);
    const char* totals[] = {"1533939", "178365", "16215", "1081", "47", "1"};
    for (int row = 1; row <= 32; ++row) {
        const int mask = row - 1;
        EXPECT_EQ(grid.holdMaskOfRow(row), mask);
        EXPECT_EQ(grid.rowOfHold(mask), row);
        int held = 0;
        for (int p = 0; p < 5; ++p) held += isHeld(mask, p) ? 1 : 0;
        EXPECT_EQ(grid.text(row, kPlayColTotal), totals[held]) << row;
    }
    EXPECT_EQ(grid.text(0, kPlayColHold), "");  // the fixed row stays empty
}

// Every count of the grid against dealing out the draws, on hands whose
// counts are easy to get wrong: three of a kind (one held card of another
// rank: 4,290 three of a kind; two held cards of other ranks: exact four of
// a kind), two pair (one card of a pair: 7,121 two pair), a straight-flush
// draw.
TEST(PlayEvGrid, CountsAreTheExactDrawCounts) {
    const Hand trips = hand("7c 7d 7h Ks 2d");
    const Hand twoPair = hand("7c 7d Ks Kh 2d");
    for (const Hand& h : {trips, twoPair, kJacks, hand("Js Ts 4d 7c 2h")}) {
        const PlayEvGrid grid = filled(PlayGridScale::Play, AceChar::A, h, kOneUnit);
        for (int mask = 0; mask < 32; ++mask) {
            const OutcomeCounts dealtOut = test::enumerateDraws(h, mask);
            const int row = mask + 1;
            EXPECT_EQ(grid.text(row, kPlayColTotal), std::to_string(dealtOut.slot[OutcomeCounts::kTotal]));
            EXPECT_EQ(grid.text(row, kPlayColNot), std::to_string(dealtOut.slot[OutcomeCounts::kNot]));
            for (std::size_t k = 0; k < 9; ++k)
                EXPECT_EQ(grid.text(row, kPlayColFirstOutcome + static_cast<int>(k)), std::to_string(dealtOut.slot[k]))
                    << "mask " << mask << " slot " << k;
        }
    }
    const PlayEvGrid t = filled(PlayGridScale::Play, AceChar::A, trips, kOneUnit);
    EXPECT_EQ(t.text(1 + holdMask(trips, "Ks"), kPlayColFirstOutcome + 6), "4290");
    EXPECT_EQ(t.text(1 + holdMask(trips, "Ks 2d"), kPlayColFirstOutcome + 2), "2");
    EXPECT_EQ(t.text(1 + holdMask(trips, "7c Ks"), kPlayColFirstOutcome + 2), "1");
    const PlayEvGrid p = filled(PlayGridScale::Play, AceChar::A, twoPair, kOneUnit);
    EXPECT_EQ(p.text(1 + holdMask(twoPair, "7d"), kPlayColFirstOutcome + 7), "7121");
}

TEST(PlayEvGrid, DealtRoyalFlushIsHeldWhole) {
    const Hand royal = hand("As Ks Qs Js Ts");
    PlayEvGrid grid = filled(PlayGridScale::Match, AceChar::One, royal, kOneUnit);
    EXPECT_EQ(grid.text(32, kPlayColHold), "1KQJT");
    EXPECT_EQ(grid.text(32, kPlayColValue), "250.0000");
    EXPECT_EQ(grid.text(32, kPlayColTotal), "1");
    EXPECT_EQ(grid.text(32, kPlayColFirstOutcome), "1");
    EXPECT_EQ(grid.text(32, kPlayColCompletionKey), "102.5");
    const PlayGridChoices choices = grid.chooseHolds();
    EXPECT_EQ(choices.evTeacherMask, 31);
    EXPECT_EQ(choices.completionKidMask, 31);

    EXPECT_EQ(filled(PlayGridScale::Match, AceChar::One, royal, kFiveUnits).text(32, kPlayColValue), "4000.0000");
    EXPECT_EQ(filled(PlayGridScale::Match, AceChar::One, royal, kFiveUnits).text(32, kPlayColCompletionKey), "140");
    EXPECT_EQ(filled(PlayGridScale::Match, AceChar::One, royal, kFiveUnitsTaxed).text(32, kPlayColValue),
              "2800.0000");
    EXPECT_EQ(filled(PlayGridScale::Match, AceChar::One, royal, kFiveUnitsTaxed).text(32, kPlayColCompletionKey),
              "128");
    PlayEvGrid play = filled(PlayGridScale::Play, AceChar::A, royal, kOneUnit);
    EXPECT_EQ(play.text(32, kPlayColValue), "25000.00");
    EXPECT_EQ(play.chooseHolds().evTeacherMask, 31);
}

// Holding the four and holding all five are worth the same; the draw total
// (47 against 1) puts the four first, and the key sort keeps that order.
TEST(PlayEvGrid, DealtFourOfAKindKeepsTheFourAndDrawsOne) {
    for (PlayGridScale scale : {PlayGridScale::Play, PlayGridScale::Match}) {
        for (const char* text : {"5c 5d 5h 5s Kc", "Kc 5c 5d 5h 5s", "5c 5d Kc 5h 5s"}) {
            SCOPED_TRACE(text);
            const Hand h = hand(text);
            PlayEvGrid grid = filled(scale, AceChar::A, h, kOneUnit);
            const int four = holdMask(h, "5c 5d 5h 5s");
            EXPECT_EQ(grid.text(1 + four, kPlayColValue), grid.text(32, kPlayColValue));
            EXPECT_EQ(grid.text(1 + four, kPlayColCompletionKey), grid.text(32, kPlayColCompletionKey));
            const PlayGridChoices choices = grid.chooseHolds();
            EXPECT_EQ(choices.evTeacherMask, four);
            EXPECT_EQ(choices.completionKidMask, four);
        }
    }
}

// Jack and ten of spades with nothing else: the expected value is best
// holding both, the completion rate (with its small value term) holding the
// jack alone.
TEST(PlayEvGrid, TheTwoComputerPlayersCanDiffer) {
    const Hand h = hand("Js Ts 4d 7c 2h");
    PlayEvGrid grid = filled(PlayGridScale::Match, AceChar::One, h, kOneUnit);
    EXPECT_EQ(grid.text(1 + holdMask(h, "Js Ts"), kPlayColValue), "0.4775");
    EXPECT_EQ(grid.text(1 + holdMask(h, "Js"), kPlayColValue), "0.4724");
    EXPECT_EQ(grid.text(1 + holdMask(h, "Js Ts"), kPlayColRate), "26.938%");
    EXPECT_EQ(grid.text(1 + holdMask(h, "Js"), kPlayColRate), "33.539%");
    const PlayGridChoices choices = grid.chooseHolds();
    EXPECT_EQ(choices.evTeacherMask, holdMask(h, "Js Ts"));
    EXPECT_EQ(choices.completionKidMask, holdMask(h, "Js"));
    // After the key sort the rows are in key order.
    for (int row = 1; row < 32; ++row) {
        double a = 0, b = 0;
        ASSERT_TRUE(TextGrid::readNumber(grid.text(row, kPlayColCompletionKey), a));
        ASSERT_TRUE(TextGrid::readNumber(grid.text(row + 1, kPlayColCompletionKey), b));
        EXPECT_GE(a, b) << row;
    }

    PlayEvGrid play = filled(PlayGridScale::Play, AceChar::A, h, kOneUnit);
    play.sortByExpectedValue();
    EXPECT_EQ(play.topHoldMask(), holdMask(h, "Js Ts"));
}

// The expected-value sort breaks ties in column 1 by the later columns, the
// completion rate first, and compares numbers as numbers ("9.50" < "10.00").
TEST(PlayEvGrid, ExpectedValueSortOrdersRowsByValueThenRate) {
    const Hand h = hand("Qh Jh 9c 4d 2s");
    PlayEvGrid grid = filled(PlayGridScale::Play, AceChar::A, h, kOneUnit);
    grid.sortByExpectedValue();
    for (int row = 1; row < 32; ++row) {
        const double a = grid.expectedValueOfRow(row), b = grid.expectedValueOfRow(row + 1);
        EXPECT_GE(a, b) << row;
        if (a == b) {
            double ra = 0, rb = 0;
            ASSERT_TRUE(TextGrid::readNumber(grid.text(row, kPlayColRate), ra));
            ASSERT_TRUE(TextGrid::readNumber(grid.text(row + 1, kPlayColRate), rb));
            EXPECT_GE(ra, rb) << row;
        }
    }
    // Best: the suited queen and jack.
    EXPECT_EQ(grid.topHoldMask(), holdMask(h, "Qh Jh"));
}

TEST(PlayEvGrid, PlayerValueReadsTheSameBeforeAndAfterSorting) {
    const Hand h = hand("Js Ts 4d 7c 2h");
    for (PlayGridScale scale : {PlayGridScale::Play, PlayGridScale::Match}) {
        PlayEvGrid grid = filled(scale, AceChar::A, h, pays(5000, 1));
        const int mask = holdMask(h, "Js Ts");
        EXPECT_EQ(grid.rowOfHold(mask), 1 + mask);
        EXPECT_EQ(grid.expectedValueTextOfHold(mask), "2.3873");  // 5 x 7742 / 16215
        EXPECT_DOUBLE_EQ(grid.expectedValueOfHold(mask), 2.3873);
        grid.chooseHolds();
        EXPECT_EQ(grid.expectedValueTextOfHold(mask), "2.3873");
        EXPECT_NE(grid.rowOfHold(mask), 1 + mask);
        EXPECT_EQ(grid.holdMaskOfRow(grid.rowOfHold(mask)), mask);
    }
    PlayEvGrid royal = filled(PlayGridScale::Play, AceChar::A, hand("As Ks Qs Js Ts"), kOneUnit);
    royal.sortByExpectedValue();
    EXPECT_EQ(royal.expectedValueTextOfRow(1), "250");
}

TEST(PlayEvGrid, ClearEmptiesTheRows) {
    PlayEvGrid grid = filled(PlayGridScale::Match, AceChar::One, kJacks, kOneUnit);
    EXPECT_TRUE(grid.filled());
    grid.clear();
    EXPECT_FALSE(grid.filled());
    for (int row = 0; row < kPlayGridRows; ++row)
        for (int c = 0; c < kPlayGridCols; ++c) EXPECT_EQ(grid.text(row, c), "");
    EXPECT_EQ(grid.rowOfHold(6), -1);
    EXPECT_THROW(grid.topHoldMask(), std::logic_error);
}

TEST(PlayEvGrid, CompletionKeyWeighsValueByScale) {
    // Rates 30.0% and 29.5%, values 0.50 and 1.20 in money: on the Match
    // scale (column 1 = value) the higher rate leads, on the Play scale
    // (column 1 = 100 x value) the higher value does.
    EXPECT_FLOAT_EQ(completionSortKey(0.50, 0.300), 30.005f);
    EXPECT_FLOAT_EQ(completionSortKey(1.20, 0.295), 29.512f);
    EXPECT_FLOAT_EQ(completionSortKey(50.00, 0.300), 30.5f);
    EXPECT_FLOAT_EQ(completionSortKey(120.00, 0.295), 30.7f);
}

// Column 14 is a single-precision number: column 1 / 100 is made single,
// then the sum with the rate in percent. Where the sum lies near the middle
// of its seventh digit, a sum kept in double precision would read one unit
// higher or lower in that digit than the single-precision key.
TEST(PlayEvGrid, CompletionKeyIsASinglePrecisionNumber) {
    const Hand h = hand("8h Qs Qh 4h Kc");
    struct Case {
        PlayGridScale scale;
        const char* held;
        const char* value;
        const char* key;  // the double-precision sum would read 33.04151, 18.77138
    };
    const Case cases[] = {
        {PlayGridScale::Match, "Qh Kc", "0.4194", "33.0415"},  // 5357 of 16215 draws pay
        {PlayGridScale::Play, "", "31.70", "18.77139"},        // 283079 of 1533939
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const PlayEvGrid grid = filled(c.scale, AceChar::A, h, kOneUnit);
        const int row = 1 + holdMask(h, c.held);
        EXPECT_EQ(grid.text(row, kPlayColValue), c.value);
        EXPECT_EQ(grid.text(row, kPlayColCompletionKey), c.key);
    }
}

}  // namespace
}  // namespace vp
