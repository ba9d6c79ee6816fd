// The 32-row hold table: one row per hold of the hand with its pattern label,
// expected value, completion rate, draw total and the draws of each outcome,
// written as the texts of a TextGrid and sorted by expected value or by
// completion rate.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cards/card.h"
#include "ev/engine.h"
#include "ev/text_grid.h"

namespace vp {

constexpr int kHoldTableRows = 33;  // header row and the 32 holds
constexpr int kHoldTableCols = 14;

// Columns of the hold table.
enum HoldTableColumn {
    kColHold = 0,            // HoldPatternLabel
    kColExpectedValue = 1,   // "###0.0000"
    kColCompletionRate = 2,  // "##0.##0%"
    kColTotal = 3,
    kColNot = 4,
    kColFirstOutcome = 5,    // outcome slots 0..8 in columns 5..13
};

// Header texts of row 0.
inline constexpr std::array<std::string_view, kHoldTableCols> kHoldTableHeaders = {
    "Hold", "期待値", "成約率", "Total", "Not", "RF", "SF", "4K", "FH", "FL", "SR", "3K", "2P", "JB"};

inline constexpr std::string_view kExpectedValuePattern = "###0.0000";
inline constexpr std::string_view kCompletionRatePattern = "##0.##0%";

// A grid of the table's size: 33 rows, 14 columns, one fixed row, no fixed
// column, headers written.
TextGrid makeHoldTableGrid();

// Writes the header texts into row 0.
void writeHoldTableHeaders(TextGrid& grid);

// The fourteen cell texts of one hold.
std::array<std::string, kHoldTableCols> holdRowTexts(const Hand& hand, int holdMask, const OutcomeCounts& counts,
                                                     const PayTable& pays);

// Writes rows 1..32, row r holding the hold with HoldMask r - 1. Needs a grid
// of at least 33 rows and 14 columns.
void fillHoldTableRows(TextGrid& grid, const Hand& hand, const PayTable& pays);

// Fills the rows and sorts them by expected value.
void recalculateHoldTable(TextGrid& grid, const Hand& hand, const PayTable& pays);

// Sort keys: expected value, then the columns to its right (generic order);
// completion rate, then the columns to its right (numeric order). Both
// descending; rows equal in every key keep their order.
void sortByExpectedValue(TextGrid& grid);
void sortByCompletionRate(TextGrid& grid);

// The HoldMask of a row from its label: the positions that are not "-".
int holdMaskOfLabel(std::string_view label);

}  // namespace vp
