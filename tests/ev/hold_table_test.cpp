/*
 * Checks the grid that lists the 32 holds of a hand with expected value, completion rate and
 * outcome counts. makeHoldTableGrid sets up the headers, fillHoldTableRows writes one row for each
 * hold mask, and recalculateHoldTable leaves the rows sorted by expected value. A test that finds
 * a hold by its row number therefore has to use fillHoldTableRows, where the row is the mask plus
 * 1. Cells are text, so numbers are read back before they are compared in size.
 */
#include <gtest/gtest.h>

#include <string>

#include "ev/hold_table.h"
#include "hand_text.h"

namespace vp {
namespace {

// The default pays of the table screen for a five-coin bet.
const PayTable kFiveCoinPays = {4000, 250, 125, 45, 0, 30, 20, 15, 0, 10, 5};

// Reads a cell as a number, including rates that end in a percent sign. A cell that cannot be read
// fails the test but does not stop it.
double cellNumber(const TextGrid& g, int r, int c) {
    double v = 0;
    EXPECT_TRUE(TextGrid::readNumber(g.textMatrix(r, c), v)) << g.textMatrix(r, c);
    return v;
}

TEST(HoldTable, HeadersAndShape) {
    const TextGrid g = makeHoldTableGrid();
    // One header row and one row for each of the 32 holds.
    EXPECT_EQ(g.rows(), 33);
    EXPECT_EQ(g.cols(), 14);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.fixedCols(), 0);
    const char* headers[] = {"Hold", "期待値", "成約率", "Total", "Not", "RF", "SF",
                             "4K",   "FH",     "FL",     "SR",    "3K",  "2P", "JB"};
    for (int c = 0; c < 14; ++c) EXPECT_EQ(g.textMatrix(0, c), headers[c]);
}

TEST(HoldTable, RoyalSampleTopsTheTable) {
    TextGrid g = makeHoldTableGrid();
    recalculateHoldTable(g, test::hand("Ac Tc Jc Qc Kc"), kFiveCoinPays);
    EXPECT_EQ(g.textMatrix(1, kColHold), "ATJQK");
    // Holding all five cards leaves one outcome, so the expected value is simply the royal's pay
    // in slot 0.
    EXPECT_EQ(g.textMatrix(1, kColExpectedValue), "4000.0000");
    EXPECT_EQ(g.textMatrix(1, kColCompletionRate), "100.000%");
    EXPECT_EQ(g.textMatrix(1, kColTotal), "1");
    EXPECT_EQ(g.textMatrix(1, kColNot), "0");
    EXPECT_EQ(g.textMatrix(1, kColFirstOutcome), "1");
    EXPECT_TRUE(g.visible());
    EXPECT_EQ(g.scrollBars(), TextGrid::Both);
    // Per coin, the same row shows the ordinary royal pay.
    PayTable perCoin = {250, 50, 25, 9, 0, 6, 4, 3, 0, 2, 1};
    recalculateHoldTable(g, test::hand("Ac Tc Jc Qc Kc"), perCoin);
    // The value comes from the pays passed in, here 250 in slot 0 in place of 4000; no stake is
    // given to the grid.
    EXPECT_EQ(g.textMatrix(1, kColExpectedValue), "250.0000");
}

TEST(HoldTable, RowsInHoldMaskOrderBeforeSorting) {
    TextGrid g = makeHoldTableGrid();
    const Hand h = test::hand("Ac Td 9h Ks 3c");
    fillHoldTableRows(g, h, kFiveCoinPays);
    EXPECT_EQ(g.textMatrix(1, kColHold), "-----");
    // This is the number of ways to draw five cards from the 47 undealt ones.
    EXPECT_EQ(g.textMatrix(1, kColTotal), "1533939");
    EXPECT_EQ(g.textMatrix(19, kColHold), "A--K-");  // cards 1 and 4, HoldMask 18
    EXPECT_EQ(g.textMatrix(32, kColHold), "AT9K3");
    // Holding nothing: Not is the total less the nine counts.
    long long paying = 0;
    for (int c = kColFirstOutcome; c < kHoldTableCols; ++c) paying += std::stoll(g.textMatrix(1, c));
    EXPECT_EQ(std::stoll(g.textMatrix(1, kColNot)), 1533939 - paying);
    // A hand that pays nothing, all held.
    EXPECT_EQ(g.textMatrix(32, kColNot), "1");
    EXPECT_EQ(g.textMatrix(32, kColExpectedValue), "0.0000");
    EXPECT_EQ(g.textMatrix(32, kColCompletionRate), "0.000%");
    // The label alone must lead back to the mask, since sorting moves rows away from row = mask +
    // 1.
    for (int r = 1; r <= 32; ++r) EXPECT_EQ(holdMaskOfLabel(g.textMatrix(r, kColHold)), r - 1);
}

// The nine outcome columns do not line up with the eleven pay slots, because slots 4 and 8 have no
// column. A flush is at column offset 4 but pay slot 5 (30), two pair at offset 7 but slot 9 (10),
// Jacks or Better at offset 8 but slot 10 (5).
TEST(HoldTable, HoldAllRowsEarnTheirPaySlots) {
    struct Case {
        const char* hand;
        int column;
        const char* ev;
    };
    for (const Case& c : {Case{"2s 5s 8s Js Ks", kColFirstOutcome + 4, "30.0000"},
                          Case{"7c 7d 5h 5s Kc", kColFirstOutcome + 7, "10.0000"},
                          Case{"Jc Jd 3h 5s 8c", kColFirstOutcome + 8, "5.0000"}}) {
        TextGrid g = makeHoldTableGrid();
        fillHoldTableRows(g, test::hand(c.hand), kFiveCoinPays);
        EXPECT_EQ(g.textMatrix(32, c.column), "1") << c.hand;
        EXPECT_EQ(g.textMatrix(32, kColExpectedValue), c.ev) << c.hand;
        EXPECT_EQ(g.textMatrix(32, kColCompletionRate), "100.000%") << c.hand;
    }
}

TEST(HoldTable, SortsOrderByExpectedValueAndByRate) {
    TextGrid g = makeHoldTableGrid();
    const Hand h = test::hand("Jh 9h 8d 2c 5s");
    recalculateHoldTable(g, h, kFiveCoinPays);
    // The order by expected value, kept for comparison after the sort by rate.
    const TextGrid byEv = g;
    for (int r = 2; r <= 32; ++r)
        EXPECT_GE(cellNumber(g, r - 1, kColExpectedValue), cellNumber(g, r, kColExpectedValue)) << r;
    sortByCompletionRate(g);
    for (int r = 2; r <= 32; ++r)
        EXPECT_GE(cellNumber(g, r - 1, kColCompletionRate), cellNumber(g, r, kColCompletionRate)) << r;
    // Ranked as numbers, a rate under 10% never sorts above a larger one.
    bool sawSingleDigitRate = false;
    // A dot at index 1 means a single digit before it. As text 9.5 would rank above 10.2, so the
    // order check above tells a numeric sort from a text sort only if such a rate occurs.
    for (int r = 1; r <= 32; ++r) sawSingleDigitRate |= g.textMatrix(r, kColCompletionRate).find('.') == 1;
    EXPECT_TRUE(sawSingleDigitRate);
    // Coming back from the rate order must restore every row, so ties in expected value must not
    // depend on the order in which the rows arrive.
    sortByExpectedValue(g);
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 14; ++c) EXPECT_EQ(g.textMatrix(r, c), byEv.textMatrix(r, c)) << r << "," << c;
    // Recalculating gives the same table.
    recalculateHoldTable(g, h, kFiveCoinPays);
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 14; ++c) EXPECT_EQ(g.textMatrix(r, c), byEv.textMatrix(r, c)) << r << "," << c;
}

TEST(HoldTable, RowsTiedInEveryKeyKeepHoldMaskOrder) {
    // Ten-queen-king-jack with either ten: the same counts in every column.
    TextGrid g = makeHoldTableGrid();
    // Either ten with Q, K and J draws one card from 47: 8 straights at 20 (four nines, four aces)
    // and 9 high pairs at 5 make 205 / 47, about 4.36.
    const Hand h = test::hand("Ts Td Qh Kd Jc");
    recalculateHoldTable(g, h, kFiveCoinPays);
    // Column 0 is left out because the two labels differ.
    for (int c = 1; c < kHoldTableCols; ++c) EXPECT_EQ(g.textMatrix(1, c), g.textMatrix(2, c)) << c;
    EXPECT_EQ(g.textMatrix(1, kColHold), "-TQKJ");  // HoldMask 15 comes before 23
    EXPECT_EQ(g.textMatrix(2, kColHold), "T-QKJ");
}

// Places count 16, 8, 4, 2, 1 from the left and a dash adds nothing: A--K- is 16 + 2 = 18.
TEST(HoldTable, LabelsAndMasks) {
    EXPECT_EQ(holdMaskOfLabel("-----"), 0);
    EXPECT_EQ(holdMaskOfLabel("A--K-"), 18);
    EXPECT_EQ(holdMaskOfLabel("AT9K3"), 31);
    EXPECT_EQ(holdMaskOfLabel("----3"), 1);
}

}  // namespace
}  // namespace vp
