/*
 * Turns the outcome counts of all 32 holds into rows of text in a grid and orders them. Filling
 * writes rows in mask order, and sorting then moves them, so a row number identifies its hold only
 * until the first sort. After that the label in the row is what leads back to the mask.
 */
#include "ev/hold_table.h"

#include "cards/decode.h"
#include "cards/numfmt.h"

namespace vp {

TextGrid makeHoldTableGrid() {
    TextGrid grid(kHoldTableRows, kHoldTableCols, 1, 0);
    writeHoldTableHeaders(grid);
    return grid;
}

void writeHoldTableHeaders(TextGrid& grid) {
    for (int c = 0; c < kHoldTableCols; ++c)
        grid.setTextMatrix(0, c, std::string(kHoldTableHeaders[static_cast<std::size_t>(c)]));
}

std::array<std::string, kHoldTableCols> holdRowTexts(const Hand& hand, int holdMask, const OutcomeCounts& counts,
                                                     const PayTable& pays) {
    std::array<std::string, kHoldTableCols> row;
    row[kColHold] = holdPatternLabel(hand, holdMask, AceChar::A);
    row[kColExpectedValue] = formatNumber(expectedValue(counts, pays), kExpectedValuePattern);
    row[kColCompletionRate] = formatNumber(completionRate(counts), kCompletionRatePattern);
    row[kColTotal] = std::to_string(counts.slot[OutcomeCounts::kTotal]);
    row[kColNot] = std::to_string(counts.slot[OutcomeCounts::kNot]);
    for (std::size_t k = 0; k < 9; ++k) row[kColFirstOutcome + k] = std::to_string(counts.slot[k]);
    return row;
}

void fillHoldTableRows(TextGrid& grid, const Hand& hand, const PayTable& pays) {
    const auto counts = countHoldOutcomes(hand);
    for (int mask = 0; mask < 32; ++mask) {
        auto row = holdRowTexts(hand, mask, counts[static_cast<std::size_t>(mask)], pays);
        // Row 0 holds the headers, so mask 0 goes to row 1 and mask 31 to row 32.
        for (int c = 0; c < kHoldTableCols; ++c)
            grid.setTextMatrix(mask + 1, c, std::move(row[static_cast<std::size_t>(c)]));
    }
}

void recalculateHoldTable(TextGrid& grid, const Hand& hand, const PayTable& pays) {
    // Refilling first puts the rows back in mask order, so full ties do not depend on an earlier
    // sort.
    fillHoldTableRows(grid, hand, pays);
    sortByExpectedValue(grid);
}

void sortByExpectedValue(TextGrid& grid) {
    grid.sortRows(kColExpectedValue, grid.cols() - 1, TextGrid::GenericDescending);
}

void sortByCompletionRate(TextGrid& grid) {
    grid.sortRows(kColCompletionRate, grid.cols() - 1, TextGrid::NumericDescending);
}

// Each of the first five characters stands for one position, so "--7-K" gives 4 + 1 = 5. An empty
// label gives 0, the same as discarding everything.
int holdMaskOfLabel(std::string_view label) {
    int mask = 0;
    for (std::size_t p = 0; p < label.size() && p < 5; ++p)
        if (label[p] != '-') mask |= 16 >> p;
    return mask;
}

}  // namespace vp
