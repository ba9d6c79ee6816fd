// Results tables of the simulations: one row per record (an hour or a
// session), then a totals row, a money row and a row in units of the stake,
// in a 15-column grid; and the results file line built from a record row.
//
// The grid's columns: 0 the hands counted at the record's end, 1 the
// record's number, 2 the wallet at its end, 3 and 4 its highest and lowest
// wallet, 5 to 14 the final hands of the record by result (RF, SF, 4K, FH,
// FL, SR, 3K, 2P, JB, NOT). Amounts are exact: a cell shows the exact
// decimal amount in its shortest form, never a binary residue.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cards/money.h"
#include "cards/stake.h"
#include "ev/text_grid.h"

namespace vp::sim {

inline constexpr int kResultsColumns = 15;
inline constexpr int kResultColumnCount = 10;  // columns 5..14
inline constexpr int kFirstResultColumn = 5;
// The result row (row of the 22-row tables) counted in each of columns 5..14.
inline constexpr std::array<int, kResultColumnCount> kResultColumnRows = {0, 1, 2, 3, 5, 6, 7, 9, 10, 21};
// The PaySlot priced in each of columns 5..13 (column 14, nothing, pays 0).
inline constexpr std::array<int, kResultColumnCount - 1> kResultColumnSlots = {0, 1, 2, 3, 5, 6, 7, 9, 10};

// ------------------------------------------------------------ text forms

// W: a whole number, digits with a minus sign when negative, no grouping.
std::string wholeText(std::int64_t value);
// S and D: an amount as its exact decimal, shortest form, "." decimal, a
// zero before the point below 1 (-3.45, 0.45, 12.5, -10).
std::string amountText(Money value);
// G: "##,##0", rounded to a whole number (halves away from zero) and
// grouped by three (0.45 gives 0, 1234.5 gives 1,235).
std::string groupedText(Money value);
std::string groupedText(std::int64_t value);

// ------------------------------------------------------------ the table

inline constexpr std::size_t kPaidColumnCount = kResultColumnSlots.size();  // columns 5..13

// The money of a record, summed hand by hand, each hand at the stake it was
// played at: a record whose stake changed between two of its hands keeps
// what each hand really staked and paid.
struct RecordMoney {
    Money staked;
    // Per paying column (5..13): what its hands pay in the pay table of their
    // own stake, in money and in units of that stake. A royal flush at five
    // coins counts 800 a unit, or 560 when the tax box was ticked as it was
    // played (the tax lowers only the table, never a payout).
    std::array<Money, kPaidColumnCount> paid{};
    std::array<std::int64_t, kPaidColumnCount> paidInStakes{};
    Stake lastStake{Money::units(1), 1};  // the stake of the record's last hand

    // `count` hands of one result, played at `stake` with the tax box as given.
    void addHands(const Stake& stake, bool taxTicked, HandCategory result, std::int64_t count = 1);
};

// One record row.
struct ResultsRecord {
    std::int64_t hands = 0;  // column 0
    Money wallet;            // column 2
    Money highest;           // column 3
    Money lowest;            // column 4
    // Columns 5..14: final hands per result, in kResultColumnRows order.
    std::array<std::int64_t, kResultColumnCount> results{};
    RecordMoney money;
};

// The money row's label of a stake: the texts of its coin-value and coins
// list items ("＄１×１").
std::string stakeLabel(const Stake& stake);

// Where one table differs from another: its first header, column widths
// (twips), grid size, and patterns that format the amount cells of the
// summary rows again (empty: the plain amount).
struct ResultsLayout {
    std::string firstHeader = "総回数";
    std::array<int, kResultsColumns> widths = {1050, 500, 800, 800, 800, 670, 670, 690,
                                               690,  690, 690, 690, 690, 690, 690};
    int gridWidth = 11505;
    int gridHeight = 5985;
    std::string moneyStakedPattern;  // money row, column 2
    std::string moneyPaidPattern;    // money row, column 3
    std::string stakesHandsPattern;  // row in stakes, column 2
    std::string stakesPaidPattern;   // row in stakes, column 3
};
// The limit simulation's table: its summary amounts with fixed decimals.
ResultsLayout limitResultsLayout();

// Header texts of columns 1 to 14.
inline constexpr std::array<std::string_view, kResultsColumns - 1> kResultsHeaders = {
    "時間", "最終額", "最高額", "最低額", "RF", "SF", "4K", "FH", "FL", "SR", "3K", "2P", "JB", "NOT"};

// Rows of a table of n records: 0 header, 1..n records, then these.
constexpr int totalsRowOf(int records) { return records + 1; }
constexpr int moneyRowOf(int records) { return records + 2; }
constexpr int stakesRowOf(int records) { return records + 3; }

// Builds the whole table afresh into the grid: n + 4 rows, 15 columns, one
// fixed header row, the layout's widths, columns 0..4 general and 5..14
// right aligned. The money row sums the records' money: the amount staked
// and each column's pay are those of every hand at its own stake, so the
// amount paid less the amount staked is the totals row's wallet sum (but for
// royal flushes taxed by the tax box). The row in stakes sums the same pays
// in units of each hand's stake. The money row is labelled with the stake of
// the last record's last hand, or with runStake when there is no record.
void buildResultsTable(TextGrid& grid, std::span<const ResultsRecord> records, const Stake& runStake,
                       const ResultsLayout& layout = {});

// ------------------------------------------------------------ file lines

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
};
// "#14:05:09#".
std::string timeItem(TimeOfDay time);
// A number item: bare, shortest form, "." decimal, a zero before the point.
std::string numberItem(Money value);
std::string numberItem(std::int64_t value);
// A string item: the text in double quotes.
std::string stringItem(std::string_view text);

// One results line without its line end: the given cell texts as strings,
// then the coin value and the coins as numbers, then the time, then any
// further amounts as numbers; items separated by single commas.
std::string resultsCsvLine(std::span<const std::string> cells, Money denomination, std::int64_t coins,
                           TimeOfDay time, std::span<const Money> after = {});
// The same from the 15 cells of a row of the grid.
std::string resultsCsvLine(const TextGrid& grid, int row, Money denomination, std::int64_t coins,
                           TimeOfDay time, std::span<const Money> after = {});
inline constexpr std::string_view kCsvLineEnd = "\r\n";

}  // namespace vp::sim
