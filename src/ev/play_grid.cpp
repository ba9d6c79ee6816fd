/*
 * Fills a grid with the 32 holds of a dealt hand and picks two holds from it, one by expected
 * value and one by a key led by completion rate. Values are formatted into cell texts first, and
 * both the key and the later value lookups parse those texts back, so they work with the rounded
 * figure on display. Rows must be evaluated before they are sorted or read, and sorting moves
 * them, so holds are found again through their labels.
 */
#include "ev/play_grid.h"

#include <stdexcept>

#include "cards/numfmt.h"
#include "ev/hold_table.h"

namespace vp {

namespace {

// Reads a plain decimal ("153.65", "0.0000", "-2.5") as a whole number of
// units of its `decimals`-th place. Column 1 is always written with exactly
// that many places, so nothing is rounded here.
long long readScaled(const std::string& text, int decimals) {
    // Whole and fractional digits are gathered as integers, so no floating-point error enters:
    // "153.65" with two decimals gives 153 * 100 + 65 = 15365.
    long long whole = 0;
    long long fraction = 0;
    int places = 0;
    bool negative = false, afterPoint = false, anyDigit = false;
    for (char ch : text) {
        // A minus sign counts only before any digit or point; elsewhere it falls through to the
        // exception.
        if (ch == '-' && !anyDigit && !afterPoint) {
            negative = true;
        } else if (ch == '.' && !afterPoint) {
            afterPoint = true;
        } else if (ch >= '0' && ch <= '9') {
            anyDigit = true;
            if (!afterPoint) {
                whole = whole * 10 + (ch - '0');
            } else if (places < decimals) {
                fraction = fraction * 10 + (ch - '0');
                ++places;
            }
        } else {
            throw std::invalid_argument("not a grid value: " + text);
        }
    }
    if (!anyDigit) throw std::invalid_argument("empty grid value");
    // Pads missing places, so "2.5" read with four decimals becomes 25000 and not 2005.
    for (; places < decimals; ++places) fraction *= 10;
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long value = whole * scale + fraction;
    return negative ? -value : value;
}

double powerOfTen(int n) {
    double p = 1.0;
    for (int i = 0; i < n; ++i) p *= 10.0;
    return p;
}

}  // namespace

// The rate in percent leads and a hundredth of the column value is added to it: 153.65 and a rate
// of 0.510638 give 1.5365 + 51.0638 = 52.6003. Both the value part and the sum are narrowed to
// float, and this rounding can decide which keys are equal.
float completionSortKey(double column1Value, double completionRate) {
    const float valuePart = static_cast<float>(column1Value / 100.0);
    return static_cast<float>(static_cast<double>(valuePart) + completionRate * 100.0);
}

PlayEvGrid::PlayEvGrid(PlayGridScale scale, AceChar ace)
    : scale_(scale), ace_(ace), grid_(kPlayGridRows, kPlayGridCols, 1, 0) {}

void PlayEvGrid::clear() { grid_.clear(); }

std::array<std::string, kPlayGridCols> PlayEvGrid::holdRowTexts(const Hand& dealt, int holdMask,
                                                                const OutcomeCounts& counts,
                                                                const PayTable& pays) const {
    std::array<std::string, kPlayGridCols> row;
    row[kPlayColHold] = holdPatternLabel(dealt, holdMask, ace_);

    const double value = expectedValue(counts, pays);
    // The Play scale shows 100 times the value and the Match scale the value itself, so parsing
    // this cell needs the matching number of decimals.
    row[kPlayColValue] = scale_ == PlayGridScale::Play ? formatNumber(value * 100.0, kPlayValuePattern)
                                                       : formatNumber(value, kMatchValuePattern);
    const double rate = completionRate(counts);
    row[kPlayColRate] = formatNumber(rate, kPlayRatePattern);
    row[kPlayColTotal] = std::to_string(counts.slot[OutcomeCounts::kTotal]);
    row[kPlayColNot] = std::to_string(counts.slot[OutcomeCounts::kNot]);
    for (std::size_t k = 0; k < 9; ++k) row[kPlayColFirstOutcome + k] = std::to_string(counts.slot[k]);

    // The key takes the value as column 1 shows it, and the rate from the
    // counts; it is a single-precision number, written with its seven
    // significant digits.
    const double shown = static_cast<double>(readScaled(row[kPlayColValue], valueDecimals())) /
                         powerOfTen(valueDecimals());
    row[kPlayColCompletionKey] = numberText(static_cast<double>(completionSortKey(shown, rate)), 7);
    return row;
}

void PlayEvGrid::evaluateHoldRows(const Hand& dealt, const MoneyPayTable& pays) {
    evaluateHoldRows(dealt, payTableInMoney(pays));
}

void PlayEvGrid::evaluateHoldRows(const Hand& dealt, const PayTable& pays) {
    const std::array<OutcomeCounts, 32> counts = countHoldOutcomes(dealt);
    for (int mask = 0; mask < 32; ++mask) {
        auto row = holdRowTexts(dealt, mask, counts[static_cast<std::size_t>(mask)], pays);
        for (int c = 0; c < kPlayGridCols; ++c)
            grid_.setTextMatrix(mask + 1, c, std::move(row[static_cast<std::size_t>(c)]));
    }
}

void PlayEvGrid::sortByExpectedValue() { grid_.sortRows(kPlayColValue, grid_.cols() - 1, TextGrid::GenericDescending); }

void PlayEvGrid::sortByCompletionKey() {
    grid_.sortRows(kPlayColCompletionKey, grid_.cols() - 1, TextGrid::GenericDescending);
}

// Each choice is read from the top of the grid straight after its own sort, so the two steps
// cannot be interleaved. The grid is left in completion key order.
PlayGridChoices PlayEvGrid::chooseHolds() {
    PlayGridChoices choices;
    sortByExpectedValue();
    choices.evTeacherMask = topHoldMask();
    sortByCompletionKey();
    choices.completionKidMask = topHoldMask();
    return choices;
}

int PlayEvGrid::holdMaskOfRow(int row) const {
    const std::string& label = grid_.textMatrix(row, kPlayColHold);
    // An empty label would decode to mask 0, a real hold that keeps no card, so it is rejected
    // here.
    if (label.empty()) throw std::logic_error("hold grid row read before the rows were evaluated");
    return holdMaskOfLabel(label);
}

// Searches by label because sorting separates row numbers from masks; unevaluated rows are
// skipped, and -1 means no row matched.
int PlayEvGrid::rowOfHold(int holdMask) const {
    for (int row = 1; row < kPlayGridRows; ++row) {
        const std::string& label = grid_.textMatrix(row, kPlayColHold);
        if (!label.empty() && holdMaskOfLabel(label) == holdMask) return row;
    }
    return -1;
}

long long PlayEvGrid::columnValueScaled(int row) const {
    return readScaled(grid_.textMatrix(row, kPlayColValue), valueDecimals());
}

// Both scales carry the value in money to four decimals: the Play scale as
// hundredths of 100 x value, the Match scale as the value itself.
double PlayEvGrid::expectedValueOfRow(int row) const {
    // Play text "153.65" and Match text "1.5365" both scale to 15365, so one divisor gives 1.5365
    // for either.
    return static_cast<double>(columnValueScaled(row)) / 10000.0;
}

std::string PlayEvGrid::expectedValueTextOfRow(int row) const { return scaledText(columnValueScaled(row), 4); }

}  // namespace vp
