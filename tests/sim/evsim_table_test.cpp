// The results tables and the lines of the three files of the expected-value simulation.
#include <gtest/gtest.h>

#include "sim/evsim_run.h"
#include "sim/evsim_table.h"

namespace {

using vp::sim::EvSimHour;
using vp::Money;
using vp::TextGrid;

// Builds an hour by hand, so a table can be checked without playing a run. The counts go in column
// order, RF first and the hands that won nothing last. The net text must parse, because the result
// is dereferenced unchecked.
EvSimHour hourOf(std::int64_t handCount, const char* net, std::int64_t highest, std::int64_t lowest,
                 std::array<std::int64_t, 10> counts) {
    EvSimHour h;
    h.handCount = handCount;
    h.net = *Money::parse(net);
    h.highestNet = highest;
    h.lowestNet = lowest;
    h.counts = counts;
    return h;
}

// Copies a whole grid row as text, so comparing it with a Row also pins the number of columns.
std::vector<std::string> row(const TextGrid& g, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < g.cols(); ++c) out.push_back(g.textMatrix(r, c));
    return out;
}

using Row = std::vector<std::string>;

// The 1000 hands close ten hours of 100. With the header above and the totals, money and stakes
// rows below, that makes 14 rows.
TEST(EvSimTable, DefaultRunGivesTenHourRowsAndThreeSummaryRows) {
    const vp::sim::HandStore store = [] {
        vp::sim::HandStore s;
        s.makeSeeded(1000, 5);
        return s;
    }();
    vp::sim::EvSimRunSettings settings;
    settings.pays = vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), false, false);
    vp::sim::EvSimCodes codes;
    const auto run = vp::sim::playEvSimRun(store, settings, codes);
    TextGrid grid;
    vp::sim::buildEvSimResultsTable(grid, run.hours, vp::sim::EvSimTableSettings{});
    ASSERT_EQ(grid.rows(), 14);
    EXPECT_FALSE(grid.visible());
    EXPECT_EQ(row(grid, 0), (Row{"期待値回数", "時間", "最終額", "最高額", "最低額", "RF", "SF", "4K", "FH", "FL", "SR",
                                 "3K", "2P", "JB", "NOT"}));
    Money sum;
    for (int h = 1; h <= 10; ++h) {
        // The first column is a running hand count, not the hands of one hour: 100, 200, up to
        // 1000.
        EXPECT_EQ(grid.textMatrix(h, 0), std::to_string(100 * h));
        EXPECT_EQ(grid.textMatrix(h, 1), std::to_string(h));
        sum += *Money::parse(grid.textMatrix(h, 2));
        // An hour that never gets ahead still shows 0 as its highest, and one that never falls
        // behind shows 0 as its lowest.
        EXPECT_GE(std::stoll(grid.textMatrix(h, 3)), 0);
        EXPECT_LE(std::stoll(grid.textMatrix(h, 4)), 0);
    }
    EXPECT_EQ(grid.textMatrix(11, 0), "合計");
    EXPECT_EQ(grid.textMatrix(11, 2), sum.text());
    EXPECT_EQ(grid.textMatrix(12, 0), "＄１×１");
    EXPECT_EQ(grid.textMatrix(12, 2), "1000");
    EXPECT_EQ(grid.textMatrix(13, 0), "$換算");
    EXPECT_EQ(grid.textMatrix(13, 2), "1000");
    // At one dollar and one coin the row in stakes equals the money row.
    for (int c = 3; c <= 14; ++c) {
        // Column 4, the lowest, is blank in the money row but "0" in the stakes row, so the two
        // differ there at any stake.
        if (c == 4) continue;
        EXPECT_EQ(grid.textMatrix(12, c), grid.textMatrix(13, c)) << c;
    }
    // The amount won is the money row's nine products; the net is won minus staked.
    EXPECT_EQ((*Money::parse(grid.textMatrix(12, 3)) - Money::units(1000)).text(), sum.text());
}

// Category cells of the money row are rounded to whole dollars, 33.75 to 34 and 8.75 to 9, while
// the total won keeps its cents. Adding the shown cells would give 757, not 756.25.
TEST(EvSimTable, MoneyRowsPriceTheCountsExactlyWithTheTaxBox) {
    // One hour of 20 hands at 25 cents x 5 coins: a royal, three full houses.
    const std::vector<EvSimHour> hours = {
        hourOf(20, "-3.75", 2, -4, {1, 0, 0, 3, 0, 0, 1, 2, 3, 10}),
        hourOf(40, "0.5", 0, -1, {0, 0, 0, 0, 0, 1, 0, 0, 4, 15})};
    vp::sim::EvSimTableSettings s;
    s.firstHeader = vp::sim::kEvSimTableHeaderChart;
    s.stake = vp::stakeFromTexts("２５￠", "×５");
    // The tax touches the royal alone: the full houses below are still priced at 9 stakes each.
    s.taxTicked = true;
    TextGrid grid;
    vp::sim::buildEvSimResultsTable(grid, hours, s);
    ASSERT_EQ(grid.rows(), 6);
    EXPECT_EQ(grid.textMatrix(0, 0), "戦略回数");
    EXPECT_EQ(row(grid, 1), (Row{"20", "1", "-3.75", "2", "-4", "1", "0", "0", "3", "0", "0", "1", "2", "3", "10"}));
    // Highest and lowest are added over the hours like the net: -4 and -1 give -5, where a minimum
    // would give -4.
    EXPECT_EQ(row(grid, 3), (Row{"合計", "", "-3.25", "2", "-5", "1", "0", "0", "3", "0", "1", "1", "2", "7", "25"}));
    // Stake 1.25: royal 800 x 1.25 x 0.7 = 700; full house 11.25 each.
    EXPECT_EQ(row(grid, 4), (Row{"２５￠×５", "", "50", "756.25", "", "700", "0", "0", "34", "0", "5", "4", "5", "9", "0"}));
    // The money amounts divided by the stake of 1.25: 50 staked gives 40, 756.25 won gives 605 and
    // the taxed royal's 700 gives 560.
    EXPECT_EQ(row(grid, 5), (Row{"$換算", "", "40", "605", "0", "560", "0", "0", "27", "0", "4", "3", "4", "7", "0"}));
    // Amount won: 700 + 33.75 + 5 + 3.75 + 5 + 8.75.
    EXPECT_EQ(grid.textMatrix(4, 3), "756.25");
}

// With no hours the summary rows follow the header directly, so the totals move up to row 1.
TEST(EvSimTable, ARunThatClosedNoHourGivesZeros) {
    TextGrid grid;
    vp::sim::buildEvSimResultsTable(grid, {}, vp::sim::EvSimTableSettings{});
    ASSERT_EQ(grid.rows(), 4);
    EXPECT_EQ(row(grid, 1), (Row{"合計", "", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(row(grid, 2), (Row{"＄１×１", "", "0", "0", "", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(row(grid, 3), (Row{"$換算", "", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

TEST(EvSimFiles, LinesOfEachFileByteForByte) {
    TextGrid grid;
    vp::sim::buildEvSimResultsTable(grid, {hourOf(20, "-10.05", 0, -11, {0, 0, 0, 0, 0, 0, 1, 2, 3, 14})},
                               vp::sim::EvSimTableSettings{});
    // The fifteen grid cells are quoted, but the three values after them are not. The time stands
    // between # signs with each part padded to two digits, and the line carries no line break of
    // its own.
    EXPECT_EQ(vp::sim::resultsCsvLine(grid, 1, *Money::parse("0.05"), 3, {14, 5, 9}),
              "\"20\",\"1\",\"-10.05\",\"0\",\"-11\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\",\"2\",\"3\",\"14\","
              "0.05,3,#14:05:09#");
    EXPECT_EQ(vp::sim::differingHandCsvLine(37, "Ac 9h Td 2s Kc", "2c 3c 4c 5c 6c", "JB", "NO", {7, 0, 1}),
              "\"37\",\"Ac 9h Td 2s Kc\",\"2c 3c 4c 5c 6c\",\"JB\",\"NO\",#07:00:01#");
    // Cards run from 1 to 52 in suits of thirteen: clubs, diamonds, hearts, spades. So 35 is 26 +
    // 9, the 9h, and 41 is 39 + 2, the 2s.
    const vp::TenCards cards{1, 35, 23, 41, 13, 2, 3, 4, 5, 52};
    EXPECT_EQ(vp::sim::cardLabelsText(cards, 0), "Ac 9h Td 2s Kc");
    // The second argument is the index of the first of five cards: 0 gives the dealt hand, 5 the
    // replacements.
    EXPECT_EQ(vp::sim::cardLabelsText(cards, 5), "2c 3c 4c 5c Ks");
}

}  // namespace
