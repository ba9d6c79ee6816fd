/*
 * Prices hands by result, lays records out as a grid table and forms the lines of the results
 * file. addHands gathers a record's money as hands are played; buildResultsTable then only sums
 * what the records carry and does not price a hand again at another stake. Plain table cells and
 * file numbers both come from numberItem, so an amount reads the same in either place. A file line
 * made from a grid row takes the cells as text and so repeats what that row shows.
 */
#include "sim/results_table.h"

#include <algorithm>
#include <cstdio>

#include "cards/numfmt.h"

namespace vp::sim {

namespace {
constexpr std::string_view kGrouped = "##,##0";

std::string amountCell(Money value, const std::string& pattern) {
    return pattern.empty() ? amountText(value) : value.format(pattern);
}

// An empty pattern gives the plain digits; "###0.0" turns 60 into 60.0. The 0 says the value has
// no decimal places of its own.
std::string wholeCell(std::int64_t value, const std::string& pattern) {
    return pattern.empty() ? wholeText(value) : formatScaled(value, 0, pattern);
}

}  // namespace

void RecordMoney::addHands(const Stake& stake, bool taxTicked, HandCategory result, std::int64_t count) {
    // Done before the early returns, so a losing hand also counts as staked and sets the last
    // stake.
    staked += stake.amount() * count;
    lastStake = stake;
    const int slot = paySlotOf(result);
    if (slot < 0) return;
    // The slot is not the column's position: slot 9 sits at index 7, and slot 4 has no column, so
    // it would add nothing to the pays.
    const auto column = std::find(kResultColumnSlots.begin(), kResultColumnSlots.end(), slot);
    if (column == kResultColumnSlots.end()) return;
    const auto k = static_cast<std::size_t>(column - kResultColumnSlots.begin());
    const std::int64_t perStake = payPerCoin(slot, stake.isMaxBet(), taxTicked);
    // Two untaxed royal flushes at five coins, 5 units in all: 800 * 2 is 1600 in stakes, and 5 *
    // 1600 is 8000 in money.
    paid[k] += stake.amount() * (perStake * count);
    paidInStakes[k] += perStake * count;
}

std::string wholeText(std::int64_t value) { return numberItem(value); }

std::string amountText(Money value) { return numberItem(value); }

std::string groupedText(Money value) { return value.format(kGrouped); }

std::string groupedText(std::int64_t value) { return formatScaled(value, 0, kGrouped); }

std::string stakeLabel(const Stake& stake) {
    std::string label;
    for (std::string_view text : kDenominationTexts)
        if (denominationOf(text) == stake.coinValue) label = text;
    // A coin value outside the list is written as its amount; a coin count outside its list adds
    // nothing to the label.
    if (label.empty()) label = "＄" + stake.coinValue.text();
    if (stake.coins >= 1 && stake.coins <= static_cast<int>(kCoinsTexts.size()))
        label += kCoinsTexts[static_cast<std::size_t>(stake.coins - 1)];
    return label;
}

ResultsLayout limitResultsLayout() {
    ResultsLayout layout;
    layout.moneyStakedPattern = "##0.00";
    layout.moneyPaidPattern = "###0.00";
    layout.stakesHandsPattern = "###0.0";
    layout.stakesPaidPattern = "###0.0";
    return layout;
}

void buildResultsTable(TextGrid& grid, std::span<const ResultsRecord> records, const Stake& runStake,
                       const ResultsLayout& layout) {
    const int n = static_cast<int>(records.size());
    grid.setCols(kResultsColumns);
    // One header row, n records and three summary rows; with no record the table still has 4 rows.
    grid.setRows(n + 4);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.clear();
    for (int c = 0; c < kResultsColumns; ++c) grid.setColWidth(c, layout.widths[static_cast<std::size_t>(c)]);
    // Column -1 addresses the whole grid, so this must come before the columns that differ.
    grid.setColAlignment(-1, TextGrid::General);
    for (int c = kFirstResultColumn; c < kResultsColumns; ++c) grid.setColAlignment(c, TextGrid::RightCenter);

    grid.setTextMatrix(0, 0, layout.firstHeader);
    for (int c = 1; c < kResultsColumns; ++c)
        grid.setTextMatrix(0, c, std::string(kResultsHeaders[static_cast<std::size_t>(c - 1)]));

    // Record rows, their sums, and their money as each hand was played.
    Money walletSum, highestSum, lowestSum, staked;
    std::array<std::int64_t, kResultColumnCount> resultSums{};
    std::array<Money, kPaidColumnCount> paidByColumn{};
    std::array<std::int64_t, kPaidColumnCount> paidInStakesByColumn{};
    for (int i = 1; i <= n; ++i) {
        const ResultsRecord& r = records[static_cast<std::size_t>(i - 1)];
        grid.setTextMatrix(i, 0, wholeText(r.hands));
        grid.setTextMatrix(i, 1, wholeText(i));
        grid.setTextMatrix(i, 2, amountText(r.wallet));
        grid.setTextMatrix(i, 3, amountText(r.highest));
        grid.setTextMatrix(i, 4, amountText(r.lowest));
        for (std::size_t k = 0; k < r.results.size(); ++k) {
            grid.setTextMatrix(i, kFirstResultColumn + static_cast<int>(k), wholeText(r.results[k]));
            resultSums[k] += r.results[k];
        }
        walletSum += r.wallet;
        highestSum += r.highest;
        lowestSum += r.lowest;
        staked += r.money.staked;
        // One column fewer than the results: hands that pay nothing have no entry here and get a
        // fixed "0" further down.
        for (std::size_t k = 0; k < kPaidColumnCount; ++k) {
            paidByColumn[k] += r.money.paid[k];
            paidInStakesByColumn[k] += r.money.paidInStakes[k];
        }
    }
    // Column 0 is a running count, so the last record's stands for the whole: 20, 40 and 60 give
    // 60, not 120.
    const std::int64_t lastHands = n > 0 ? records.back().hands : 0;

    const int totals = totalsRowOf(n), money = moneyRowOf(n), stakes = stakesRowOf(n);
    grid.setTextMatrix(totals, 0, "合計");
    // The sums may mix stakes, but the label names only the last hand's.
    grid.setTextMatrix(money, 0, stakeLabel(n > 0 ? records.back().money.lastStake : runStake));
    grid.setTextMatrix(stakes, 0, "$換算");

    grid.setTextMatrix(totals, 2, amountText(walletSum));
    grid.setTextMatrix(totals, 3, amountText(highestSum));
    grid.setTextMatrix(totals, 4, amountText(lowestSum));
    for (std::size_t k = 0; k < resultSums.size(); ++k)
        grid.setTextMatrix(totals, kFirstResultColumn + static_cast<int>(k), wholeText(resultSums[k]));

    Money paid;
    std::int64_t paidInStakes = 0;
    for (std::size_t k = 0; k < kPaidColumnCount; ++k) {
        const int col = kFirstResultColumn + static_cast<int>(k);
        grid.setTextMatrix(money, col, groupedText(paidByColumn[k]));
        grid.setTextMatrix(stakes, col, groupedText(paidInStakesByColumn[k]));
        // Adds the exact amounts, not the rounded cells: two columns of 0.45 show 0 each but add
        // up to 0.9 here.
        paid += paidByColumn[k];
        paidInStakes += paidInStakesByColumn[k];
    }
    grid.setTextMatrix(money, kResultsColumns - 1, "0");
    grid.setTextMatrix(stakes, kResultsColumns - 1, "0");
    grid.setTextMatrix(money, 2, amountCell(staked, layout.moneyStakedPattern));
    grid.setTextMatrix(money, 3, amountCell(paid, layout.moneyPaidPattern));
    grid.setTextMatrix(stakes, 2, wholeCell(lastHands, layout.stakesHandsPattern));
    grid.setTextMatrix(stakes, 3, wholeCell(paidInStakes, layout.stakesPaidPattern));
    grid.setTextMatrix(stakes, 4, "0");

    grid.setCol(0);
    grid.setColSel(kResultsColumns - 1);
}

std::string timeItem(TimeOfDay time) {
    // Two-digit parts need ten characters and the ending zero; snprintf cuts whatever would not
    // fit.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02d:%02d:%02d#", time.hour, time.minute, time.second);
    return buffer;
}

std::string numberItem(Money value) { return value.text(); }

std::string numberItem(std::int64_t value) { return std::to_string(value); }

std::string stringItem(std::string_view text) {
    std::string item;
    item.reserve(text.size() + 2);
    item += '"';
    item += text;
    item += '"';
    return item;
}

// Commas follow the quoted cells but precede the further amounts, so the line does not end in one.
// Cells 20 and 1 with coin value 1 and 5 coins give "20","1",1,5,#14:05:09#.
std::string resultsCsvLine(std::span<const std::string> cells, Money denomination, std::int64_t coins,
                           TimeOfDay time, std::span<const Money> after) {
    std::string line;
    for (const std::string& cell : cells) {
        line += stringItem(cell);
        line += ',';
    }
    line += numberItem(denomination);
    line += ',';
    line += numberItem(coins);
    line += ',';
    line += timeItem(time);
    for (Money m : after) {
        line += ',';
        line += numberItem(m);
    }
    return line;
}

std::string resultsCsvLine(const TextGrid& grid, int row, Money denomination, std::int64_t coins, TimeOfDay time,
                           std::span<const Money> after) {
    std::array<std::string, kResultsColumns> cells;
    for (int c = 0; c < kResultsColumns; ++c) cells[static_cast<std::size_t>(c)] = grid.textMatrix(row, c);
    return resultsCsvLine(cells, denomination, coins, time, after);
}

}  // namespace vp::sim
