// The hidden hold grid of the play screens (practical, expected-value match,
// match and speed training): all 32 holds of the dealt hand as rows of texts,
// and the holds the computer players take from it.
//
// ---------------------------------------------------------------------------
// How a play screen uses it
//
//   PlayEvGrid grid(PlayGridScale::Play, AceChar::A);    // practical training
//   PlayEvGrid grid(PlayGridScale::Play, AceChar::One);  // expected-value match
//   PlayEvGrid grid(PlayGridScale::Match, AceChar::One); // match and speed
//
//   Deal:   grid.evaluateHoldRows(dealt, payTableFor(stake, taxTicked));
//           Rows 1..32 then hold HoldMask 0..31 (row = 1 + HoldMask).
//   Player: grid.expectedValueOfHold(playerMask)       money, as double
//           grid.expectedValueTextOfHold(playerMask)   money, exact text ("0.4582")
//           (found by the row's label, so it works before or after a sort)
//   Draw (practical / expected-value match):
//           grid.sortByExpectedValue();                // keys columns 1..14
//           int evMask = grid.topHoldMask();           // EvTeacher's hold
//           grid.expectedValueTextOfRow(1)             // its value in money
//   Deal (match / speed):
//           PlayGridChoices c = grid.chooseHolds();    // both sorts, in order
//           c.evTeacherMask, c.completionKidMask;  then grid.clear();
//
// Masks: card 1 = 16 ... card 5 = 1; position p (0..4) is held when
// isHeld(mask, p) (cards/tally.h).
//
// Columns (all texts):
//   0  HoldPatternLabel: rank character of each held card, "-" for a drawn one
//   1  expected value in money for the stake: Play scale 100 x value with
//      "####0.00", Match scale the value with "###0.0000"
//   2  completion rate, "##0.##0%"
//   3  draw total; 4 draws that pay nothing; 5..13 draws ending in royal
//      flush, straight flush, four of a kind, full house, flush, straight,
//      three of a kind, two pair, jacks or better (whole numbers)
//   14 CompletionSortKey: (column 1 read as a number) / 100 + completion rate
//      in percent; on the Play scale that is the value in money plus the rate
//      in percent, on the Match scale the value / 100 plus the rate in percent.
//      Kept in single precision (see completionSortKey) and written with
//      seven significant digits ("101.5365", "100.0154").
// Counts come from the exact engine; values are doubles over pays in money
// for the stake (payTableFor, never rounded to whole units). Both sorts are
// stable and compare every key column as a number ("9.50" below "10.00",
// "33.539%" as 33.539).
// ---------------------------------------------------------------------------
#pragma once

#include <array>
#include <string>

#include "cards/card.h"
#include "cards/decode.h"
#include "cards/stake.h"
#include "ev/engine.h"
#include "ev/pays.h"
#include "ev/text_grid.h"

namespace vp {

// How column 1 writes the expected value.
enum class PlayGridScale {
    Play,   // practical and expected-value match training: 100 x value, "####0.00"
    Match,  // match and speed training: the value, "###0.0000"
};

constexpr int kPlayGridRows = 33;  // row 0 stays empty; rows 1..32 the holds
constexpr int kPlayGridCols = 15;

enum PlayGridColumn {
    kPlayColHold = 0,
    kPlayColValue = 1,
    kPlayColRate = 2,
    kPlayColTotal = 3,
    kPlayColNot = 4,
    kPlayColFirstOutcome = 5,  // outcome slots 0..8 in columns 5..13
    kPlayColCompletionKey = 14,
};

inline constexpr const char* kPlayValuePattern = "####0.00";
inline constexpr const char* kMatchValuePattern = "###0.0000";
inline constexpr const char* kPlayRatePattern = "##0.##0%";

// CompletionSortKey from the number in column 1 and the completion rate
// (0..1): column1 / 100 + rate x 100, kept in single precision as the grid
// keeps it: the quotient is made single first, then the sum (so the key of
// column 1 "0.4194" and rate 5357/16215 reads 33.0415, not 33.04151).
float completionSortKey(double column1Value, double completionRate);

// The two computer players' holds, read after the grid's two sorts.
struct PlayGridChoices {
    int evTeacherMask = 0;      // 期待値先生: top row after the expected-value sort
    int completionKidMask = 0;  // 成約率小僧: top row after the key sort made on top of it
};

class PlayEvGrid {
public:
    PlayEvGrid(PlayGridScale scale, AceChar ace);

    PlayGridScale scale() const { return scale_; }
    AceChar ace() const { return ace_; }

    // Empties every cell (a deal starts so; the match screens clear after
    // choosing).
    void clear();
    // Writes rows 1..32 for the dealt hand, row r the hold with HoldMask
    // r - 1, with the pays of the current stake. Replaces all 32 rows.
    void evaluateHoldRows(const Hand& dealt, const MoneyPayTable& pays);
    void evaluateHoldRows(const Hand& dealt, const PayTable& pays);
    // True after evaluateHoldRows until clear().
    bool filled() const { return !grid_.textMatrix(1, kPlayColHold).empty(); }

    // The texts of one hold (what evaluateHoldRows writes into its row).
    std::array<std::string, kPlayGridCols> holdRowTexts(const Hand& dealt, int holdMask,
                                                        const OutcomeCounts& counts,
                                                        const PayTable& pays) const;

    const std::string& text(int row, int col) const { return grid_.textMatrix(row, col); }
    const TextGrid& grid() const { return grid_; }

    // Generic descending sort of rows 1..32 on columns 1..14: expected value
    // first, rows equal there by rate, draw total, ... , key. Stable.
    void sortByExpectedValue();
    // Generic descending sort on column 14 alone, on top of the current
    // order (rows with equal keys keep it). Stable.
    void sortByCompletionKey();
    // Both sorts in order; the grid is left sorted by the key.
    PlayGridChoices chooseHolds();

    // The hold in a row (1..32), read from its label; std::logic_error when
    // the row is empty (the grid was cleared or never filled).
    int holdMaskOfRow(int row) const;
    int topHoldMask() const { return holdMaskOfRow(1); }
    // The row (1..32) that holds a HoldMask now; -1 when the grid is empty
    // (reading a value of row -1 throws std::out_of_range).
    int rowOfHold(int holdMask) const;

    // Expected value in money of a row: column 1 read back (divided by 100
    // on the Play scale), so at most four decimals.
    double expectedValueOfRow(int row) const;
    // The same as exact decimal text without trailing zeros: "0.4582", "2.291", "250".
    std::string expectedValueTextOfRow(int row) const;
    double expectedValueOfHold(int holdMask) const { return expectedValueOfRow(rowOfHold(holdMask)); }
    std::string expectedValueTextOfHold(int holdMask) const {
        return expectedValueTextOfRow(rowOfHold(holdMask));
    }

private:
    // Column 1 of a row as a whole number of its last decimal place.
    long long columnValueScaled(int row) const;
    int valueDecimals() const { return scale_ == PlayGridScale::Play ? 2 : 4; }

    PlayGridScale scale_;
    AceChar ace_;
    TextGrid grid_;
};

}  // namespace vp
