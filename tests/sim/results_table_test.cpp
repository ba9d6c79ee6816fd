/*
 * Checks a results table cell by cell against figures worked out by hand. The helper record()
 * makes one record without money, and build() prices its results at a single stake before
 * buildResultsTable() fills the grid. The rows come out as a header, one row per record, the
 * totals, the money row and the stakes row, so the summary rows move down with each record added.
 * RecordMoney is also tested by itself, with hands at several stakes. The CSV tests turn a row of
 * a finished grid into text, so they build the table first.
 */
#include "sim/results_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "scripts.h"

namespace vp::sim {
namespace {

using ::vp::test::money;

// Results in column order: RF SF 4K FH FL SR 3K 2P JB NOT.
ResultsRecord record(std::int64_t hands, const char* wallet, const char* highest, const char* lowest,
                     std::array<std::int64_t, kResultColumnCount> results = {}) {
    // The money member is left as constructed; build() or the test itself must fill it before the
    // money row means anything.
    ResultsRecord r;
    r.hands = hands;
    r.wallet = money(wallet);
    r.highest = money(highest);
    r.lowest = money(lowest);
    r.results = results;
    return r;
}

// Builds the table of records all played at one stake: each record's
// results and the hands it added to the count at that stake.
void build(TextGrid& g, std::vector<ResultsRecord> recs, const char* coinValue, const char* coins, bool tax = false,
           const ResultsLayout& layout = {}) {
    const Stake stake = stakeFromTexts(coinValue, coins);
    // ResultsRecord::hands is a running count, so a record's own hands are the difference from the
    // record before: counts 20 and 40 mean 20 hands each.
    std::int64_t before = 0;
    for (ResultsRecord& r : recs) {
        // Columns RF .. NOT are the categories in their order.
        for (std::size_t k = 0; k < r.results.size(); ++k)
            r.money.addHands(stake, tax, static_cast<HandCategory>(k), r.results[k]);
        // Assigned, not added: this replaces what addHands() has just summed, so a test may list
        // only the results it cares about. Three full houses in a record of 20 hands at ＄１×１ still
        // stake 20, not 3.
        r.money.staked = stake.amount() * (r.hands - before);
        before = r.hands;
    }
    // The records were taken by value, so the caller's list keeps its unpriced records.
    buildResultsTable(g, recs, stake, layout);
}

// Reads a whole row, the five leading columns included, so that one comparison also catches a
// shifted or extra cell.
std::vector<std::string> row(const TextGrid& g, int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < g.cols(); ++c) cells.push_back(g.textMatrix(r, c));
    return cells;
}

TEST(ResultsTextForms, WholeAmountGrouped) {
    EXPECT_EQ(wholeText(-11), "-11");
    EXPECT_EQ(wholeText(1234567), "1234567");
    EXPECT_EQ(amountText(money("-3.45")), "-3.45");
    EXPECT_EQ(amountText(money("0.45")), "0.45");
    EXPECT_EQ(amountText(money("12.5")), "12.5");
    EXPECT_EQ(amountText(money("-10")), "-10");
    // groupedText() rounds to whole numbers: 0.45 drops to 0, while the halves 12.5 and 1234.5 go
    // up to 13 and 1,235. Rounding halves to even would give 12 and 1,234 and fail here.
    EXPECT_EQ(groupedText(money("0.45")), "0");
    EXPECT_EQ(groupedText(money("1234.5")), "1,235");
    EXPECT_EQ(groupedText(money("12.5")), "13");
    EXPECT_EQ(groupedText(std::int64_t{1234567}), "1,234,567");
    EXPECT_EQ(groupedText(std::int64_t{0}), "0");
}

TEST(ResultsTable, LayoutHeadersAndRecordRows) {
    TextGrid g;
    // Each record's results add up to the hands it contributed: 1+2+3+14 = 20, then 1+2+1+4+12 =
    // 20, which brings the running count to 40.
    const std::vector<ResultsRecord> recs = {record(20, "-10", "0", "-11", {0, 0, 0, 0, 0, 0, 1, 2, 3, 14}),
                                             record(40, "3", "4", "-2", {0, 0, 0, 1, 0, 0, 2, 1, 4, 12})};
    build(g, recs, "＄１", "×１");
    // One header, two records and three summary rows.
    ASSERT_EQ(g.rows(), 6);
    ASSERT_EQ(g.cols(), 15);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(row(g, 0), (std::vector<std::string>{"総回数", "時間", "最終額", "最高額", "最低額", "RF", "SF", "4K",
                                                    "FH", "FL", "SR", "3K", "2P", "JB", "NOT"}));
    const std::array<int, 15> widths = {1050, 500, 800, 800, 800, 670, 670, 690, 690, 690, 690, 690, 690, 690, 690};
    for (int c = 0; c < 15; ++c) {
        EXPECT_EQ(g.colWidth(c), widths[static_cast<std::size_t>(c)]) << c;
        EXPECT_EQ(g.colAlignment(c), c < 5 ? TextGrid::General : TextGrid::RightCenter) << c;
    }
    // The second cell is the record's position, counted from 1.
    EXPECT_EQ(row(g, 1), (std::vector<std::string>{"20", "1", "-10", "0", "-11", "0", "0", "0", "0", "0", "0", "1",
                                                    "2", "3", "14"}));
    EXPECT_EQ(row(g, 2), (std::vector<std::string>{"40", "2", "3", "4", "-2", "0", "0", "0", "1", "0", "0", "2", "1",
                                                    "4", "12"}));
    // Every amount column is summed, the highest and lowest ones too: 0+4 = 4 and -11-2 = -13, not
    // the extremes of the run. The hands cell stays empty.
    EXPECT_EQ(row(g, 3), (std::vector<std::string>{"合計", "", "-7", "4", "-13", "0", "0", "0", "1", "0", "0", "3",
                                                    "3", "7", "26"}));
    // ＄１×１: paid 9 + 9 + 6 + 7 = 31 for 40 hands; the stakes row equals it.
    EXPECT_EQ(row(g, 4), (std::vector<std::string>{"＄１×１", "", "40", "31", "", "0", "0", "0", "9", "0", "0", "9",
                                                    "6", "7", "0"}));
    EXPECT_EQ(row(g, 5), (std::vector<std::string>{"$換算", "", "40", "31", "0", "0", "0", "0", "9", "0", "0", "9",
                                                    "6", "7", "0"}));
}

// Summary cells of one royal flush or three full houses at several stakes.
struct PricingCase {
    const char* coinValue;
    const char* coins;
    bool tax;
    std::array<std::int64_t, kResultColumnCount> results;
    std::int64_t hands;
    // Five columns come before the results, so a category's column is 5 plus its index: 8 for FH,
    // 11 for 3K.
    int column;
    // Expected text of the category's cell in the money row, grouped and rounded to a whole
    // number.
    const char* money;
    // The same cell in the stakes row, where the payout is counted in stakes and the coin value
    // drops out.
    const char* stakes;
    const char* staked;  // money row, column 2
    const char* paid;    // money row, column 3
    const char* paidInStakes;
};

class ResultsPricingTest : public ::testing::TestWithParam<PricingCase> {};

TEST_P(ResultsPricingTest, MoneyAndStakesRows) {
    const PricingCase& c = GetParam();
    TextGrid g;
    const std::vector<ResultsRecord> recs = {record(c.hands, "0", "0", "0", c.results)};
    build(g, recs, c.coinValue, c.coins, c.tax);
    // With a single record the totals are row 2, the money row is 3 and the stakes row is 4.
    EXPECT_EQ(g.textMatrix(3, 0), std::string(c.coinValue) + c.coins);
    EXPECT_EQ(g.textMatrix(3, c.column), c.money);
    EXPECT_EQ(g.textMatrix(4, c.column), c.stakes);
    EXPECT_EQ(g.textMatrix(3, 2), c.staked);
    // Column 3 is not rounded as the category cells are: a royal flush at ５￠×１ pays 0.05 x 250 =
    // 12.5, shown here as 12.5 but as 13 in its own column.
    EXPECT_EQ(g.textMatrix(3, 3), c.paid);
    EXPECT_EQ(g.textMatrix(4, 2), std::to_string(c.hands));
    EXPECT_EQ(g.textMatrix(4, 3), c.paidInStakes);
}

// A royal flush pays 250 stakes below five coins and 800 at five, or 560 with the tax flag. So
// ＄１×５ pays 5 x 800 = 4,000 or 5 x 560 = 2,800, while ２５￠×４ stays at 250 although the flag is set.
INSTANTIATE_TEST_SUITE_P(
    Stakes, ResultsPricingTest,
    ::testing::Values(
        PricingCase{"＄１", "×１", false, {0, 0, 0, 3}, 20, 8, "27", "27", "20", "27", "27"},
        PricingCase{"＄５", "×１", false, {0, 0, 0, 3}, 20, 8, "135", "27", "100", "135", "27"},
        PricingCase{"＄１", "×５", true, {1}, 10, 5, "2,800", "560", "50", "2800", "560"},
        PricingCase{"＄１", "×５", false, {1}, 10, 5, "4,000", "800", "50", "4000", "800"},
        PricingCase{"５￠", "×１", false, {1}, 100, 5, "13", "250", "5", "12.5", "250"},
        PricingCase{"５￠", "×５", true, {1}, 100, 5, "140", "560", "25", "140", "560"},
        // 0.15 + 0.3 = 0.45 paid: grouped cells show 0.
        PricingCase{"５￠", "×１", false, {0, 0, 0, 0, 0, 0, 1, 0, 0, 5}, 6, 11, "0", "3", "0.3", "0.15", "3"},
        PricingCase{"２５￠", "×４", true, {1}, 7, 5, "250", "250", "7", "250", "250"}));

TEST(ResultsTable, ExactSumsOfFractionalWallets) {
    TextGrid g;
    const std::vector<ResultsRecord> recs = {record(20, "-3.45", "0", "-4", {}), record(40, "-1.2", "1", "-2", {})};
    build(g, recs, "５￠", "×１");
    // The sums must be exact decimals: -3.45 - 1.2 = -4.65, with no rounding residue in the text.
    EXPECT_EQ(g.textMatrix(3, 2), "-4.65");
    EXPECT_EQ(g.textMatrix(3, 3), "1");
    EXPECT_EQ(g.textMatrix(3, 4), "-6");
}

TEST(ResultsTable, NoRecordsGivesZerosLabelledWithTheRunsStake) {
    TextGrid g;
    build(g, {}, "＄２", "×３");
    // Without records the header is followed directly by the totals, money and stakes rows. No
    // record can supply a last stake, so the label comes from the stake passed in.
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(2, 0), "＄２×３");
    EXPECT_EQ(row(g, 1), (std::vector<std::string>{"合計", "", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                                    "0", "0"}));
    EXPECT_EQ(g.textMatrix(2, 2), "0");
    EXPECT_EQ(g.textMatrix(2, 3), "0");
    EXPECT_EQ(g.textMatrix(3, 2), "0");
}

// The money of hands played at three stakes, the tax box ticked for some.
TEST(RecordMoney, EachHandCountsAtItsOwnStake) {
    RecordMoney m;
    m.addHands(stakeFromTexts("＄１", "×１"), false, HandCategory::FullHouse, 2);
    m.addHands(stakeFromTexts("＄１", "×１"), false, HandCategory::Nothing, 3);
    // Without a count, addHands() adds one hand.
    m.addHands(stakeFromTexts("＄５", "×５"), false, HandCategory::RoyalFlush);
    m.addHands(stakeFromTexts("＄５", "×５"), true, HandCategory::RoyalFlush);
    m.addHands(stakeFromTexts("５￠", "×５"), true, HandCategory::RoyalFlush);
    m.addHands(stakeFromTexts("５￠", "×２"), true, HandCategory::FullHouse);
    // The terms are five hands at 1, two at 25, one at 0.25 and one at 0.1. The tax flag does not
    // alter what is staked.
    EXPECT_EQ(m.staked, money("5") + money("50") + money("0.25") + money("0.1"));
    // Royal flushes: 25 x 800, 25 x 560 and 0.25 x 560.
    EXPECT_EQ(m.paid[0], money("20000") + money("14000") + money("140"));
    // The flag belongs to each call, not to the whole record: the untaxed royal flush counts 800
    // and the two taxed ones 560 each.
    EXPECT_EQ(m.paidInStakes[0], 800 + 560 + 560);
    // Two full houses at 1 pay 2 x 9 = 18 and one at 0.1 pays 0.9; counted in stakes, the three
    // make 27.
    EXPECT_EQ(m.paid[3], money("18") + money("0.9"));
    EXPECT_EQ(m.paidInStakes[3], 27);
    EXPECT_EQ(m.lastStake.amount(), money("0.1"));
}

// Two records, the second played at two stakes: the money row sums what
// each record's hands staked and paid and is labelled with the last hand's
// stake, whatever the run's stake; it agrees with the totals row.
TEST(ResultsTable, TheMoneyRowSumsTheRecordsMoney) {
    TextGrid g;
    std::vector<ResultsRecord> recs = {record(20, "-11", "0", "-11", {0, 0, 0, 1, 0, 0, 0, 0, 0, 19}),
                                       record(40, "-26", "0", "-30", {0, 0, 0, 2, 0, 0, 0, 0, 0, 18})};
    recs[0].money.addHands(stakeFromTexts("＄１", "×１"), false, HandCategory::FullHouse);
    recs[0].money.addHands(stakeFromTexts("＄１", "×１"), false, HandCategory::Nothing, 19);
    recs[1].money.addHands(stakeFromTexts("＄１", "×１"), false, HandCategory::FullHouse);
    recs[1].money.addHands(stakeFromTexts("＄１", "×１"), false, HandCategory::Nothing, 9);
    recs[1].money.addHands(stakeFromTexts("＄５", "×５"), false, HandCategory::FullHouse);
    recs[1].money.addHands(stakeFromTexts("＄５", "×５"), false, HandCategory::Nothing, 9);
    // Called directly because build() would price every hand at one stake. The ２５￠×２ given here
    // must not appear in the label, since the records have a last stake of their own.
    buildResultsTable(g, recs, stakeFromTexts("２５￠", "×２"));
    // Staked 20 + 10 + 250; full houses 9 + 9 + 225.
    EXPECT_EQ(row(g, 3)[2], "-37");
    EXPECT_EQ(row(g, 4), (std::vector<std::string>{"＄５×５", "", "280", "243", "", "0", "0", "0", "243", "0", "0",
                                                    "0", "0", "0", "0"}));
    // Counted in stakes, a full house is worth 9 at any stake, so three make 27 here against 243
    // in the money row.
    EXPECT_EQ(row(g, 5), (std::vector<std::string>{"$換算", "", "40", "27", "0", "0", "0", "0", "27", "0", "0", "0",
                                                    "0", "0", "0"}));
}

TEST(ResultsTable, StakeLabelIsTheTextsOfTheListItems) {
    EXPECT_EQ(stakeLabel(stakeFromTexts("５￠", "×１")), "５￠×１");
    EXPECT_EQ(stakeLabel(stakeFromTexts("２５￠", "×４")), "２５￠×４");
    EXPECT_EQ(stakeLabel(stakeFromTexts("＄５", "×５")), "＄５×５");
}

TEST(ResultsTable, RebuildReplacesEverything) {
    TextGrid g;
    build(g, std::vector<ResultsRecord>(5, record(20, "1", "1", "0")), "＄１", "×１");
    build(g, std::vector<ResultsRecord>(1, record(20, "1", "1", "0")), "＄２", "×１");
    // Header, one record and three summary rows; rows left from the five-record table would make
    // this larger.
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(g.textMatrix(3, 0), "＄２×１");
    // 20 hands at a stake of 2, with nothing carried over from the first build.
    EXPECT_EQ(g.textMatrix(3, 2), "40");
}

TEST(LimitResultsTable, FractionsAndFixedDecimals) {
    TextGrid g;
    const std::vector<ResultsRecord> recs = {record(50, "1", "2.5", "-1.5"), record(100, "-0.5", "2.5", "-1.5")};
    build(g, recs, "５￠", "×１", false, limitResultsLayout());
    EXPECT_EQ(g.textMatrix(1, 3), "2.5");
    EXPECT_EQ(g.textMatrix(1, 4), "-1.5");
    // Record and totals cells keep plain amounts in this layout: 1 - 0.5 = 0.5, and 2.5 + 2.5 is
    // written 5.
    EXPECT_EQ(g.textMatrix(3, 2), "0.5");
    EXPECT_EQ(g.textMatrix(3, 3), "5");
    EXPECT_EQ(g.textMatrix(3, 4), "-3");
    // The limit layout fixes two decimals in the money row and one in the stakes row: 100 hands at
    // 0.05 give 5.00 and 100.0. The default layout writes that stake as plain 5.
    EXPECT_EQ(g.textMatrix(4, 2), "5.00");
    EXPECT_EQ(g.textMatrix(4, 3), "0.00");
    EXPECT_EQ(g.textMatrix(5, 2), "100.0");
    EXPECT_EQ(g.textMatrix(5, 3), "0.0");
}

TEST(LimitResultsTable, WholeNumbersKeepTheirDecimals) {
    TextGrid g;
    // 187 paid at ＄１×１: 1 four of a kind (25), 18 full houses (162).
    const std::vector<ResultsRecord> recs = {record(200, "-13", "0", "-20", {0, 0, 1, 18})};
    build(g, recs, "＄１", "×１", false, limitResultsLayout());
    EXPECT_EQ(g.textMatrix(3, 3), "187.00");
    EXPECT_EQ(g.textMatrix(4, 3), "187.0");
    EXPECT_EQ(g.textMatrix(3, 2), "200.00");
    EXPECT_EQ(g.textMatrix(4, 2), "200.0");
    EXPECT_EQ(g.textMatrix(3, 0), "＄１×１");
}

TEST(ResultsCsvLine, StrategyLineBytes) {
    TextGrid g;
    const std::vector<ResultsRecord> recs = {record(20, "-10", "0", "-11", {0, 0, 0, 0, 0, 0, 1, 2, 3, 14})};
    build(g, recs, "＄１", "×１");
    // The fifteen cells of the row are quoted; the amount, the number after it and the time follow
    // unquoted. Each part of the time is padded to two digits, so {14, 5, 9} becomes 14:05:09.
    EXPECT_EQ(resultsCsvLine(g, 1, money("1"), 1, {14, 5, 9}),
              "\"20\",\"1\",\"-10\",\"0\",\"-11\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"1\",\"2\",\"3\",\"14\","
              "1,1,#14:05:09#");
}

TEST(ResultsCsvLine, LimitLineBytesWithStops) {
    TextGrid g;
    const std::vector<ResultsRecord> recs = {record(7, "-0.35", "0.05", "-0.35", {0, 0, 0, 0, 0, 0, 0, 0, 0, 7})};
    build(g, recs, "５￠", "×１", false, limitResultsLayout());
    // The stops go after the time in the order given, unquoted and without padded decimals; when
    // they are not passed, the line ends at the time.
    const std::array<Money, 2> stops = {money("0.5"), money("1.25")};
    EXPECT_EQ(resultsCsvLine(g, 1, money("0.05"), 1, {0, 0, 7}, stops),
              "\"7\",\"1\",\"-0.35\",\"0.05\",\"-0.35\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"7\","
              "0.05,1,#00:00:07#,0.5,1.25");
}

}  // namespace
}  // namespace vp::sim
