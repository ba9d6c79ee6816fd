/*
 * Keeps all cell texts in one row-major vector, with at() and checkedCol() turning indexes into
 * positions or throwing std::out_of_range. A sort reads the key texts once, orders a list of row
 * numbers by them and only then moves the texts. The selected columns, the fixed counts and the
 * per-column settings are kept in step with the size whenever it changes.
 */
#include "ev/text_grid.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <stdexcept>

namespace vp {

// Negative sizes become 0. The clamps and vector sizes read rows_ and cols_, so those two must
// stay declared ahead of the members that use them.
TextGrid::TextGrid(int rows, int cols, int fixedRows, int fixedCols)
    : rows_(std::max(rows, 0)),
      cols_(std::max(cols, 0)),
      fixedRows_(std::clamp(fixedRows, 0, rows_)),
      fixedCols_(std::clamp(fixedCols, 0, cols_)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_)),
      colWidths_(static_cast<std::size_t>(cols_), kDefaultColWidth),
      colAlignments_(static_cast<std::size_t>(cols_), General) {}

// Row and column are checked separately because a column too far would still give a valid
// position: in a grid of 15 columns, row 1 column 15 works out as 30, which is row 2 column 0.
std::size_t TextGrid::at(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) throw std::out_of_range("TextGrid cell");
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
}

// With the column count unchanged, each remaining cell keeps its position, so resizing the vector
// only cuts or adds rows at the end.
void TextGrid::setRows(int rows) {
    rows_ = std::max(rows, 0);
    cells_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
    fixedRows_ = std::min(fixedRows_, rows_);
}

// A new column count moves every cell after the first row, so the texts are carried over one by
// one into a new vector; columns past the new count are dropped.
void TextGrid::setCols(int cols) {
    cols = std::max(cols, 0);
    std::vector<std::string> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols));
    const int keep = std::min(cols, cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < keep; ++c)
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] =
                std::move(cells_[at(r, c)]);
    cells_ = std::move(cells);
    // Must follow the copy, since at() needs the old column count to find the old cells.
    cols_ = cols;
    colWidths_.resize(static_cast<std::size_t>(cols_), kDefaultColWidth);
    colAlignments_.resize(static_cast<std::size_t>(cols_), General);
    fixedCols_ = std::min(fixedCols_, cols_);
    // Keeps the selection on an existing column after shrinking; with no columns left it rests at
    // 0.
    col_ = std::min(col_, std::max(cols_ - 1, 0));
    colSel_ = std::min(colSel_, std::max(cols_ - 1, 0));
}

void TextGrid::setFixedRows(int n) { fixedRows_ = std::clamp(n, 0, rows_); }
void TextGrid::setFixedCols(int n) { fixedCols_ = std::clamp(n, 0, cols_); }

const std::string& TextGrid::textMatrix(int row, int col) const { return cells_[at(row, col)]; }

void TextGrid::setTextMatrix(int row, int col, std::string text) { cells_[at(row, col)] = std::move(text); }

void TextGrid::clear() {
    for (auto& cell : cells_) cell.clear();
}

std::size_t TextGrid::checkedCol(int col) const {
    if (col < 0 || col >= cols_) throw std::out_of_range("TextGrid column");
    return static_cast<std::size_t>(col);
}

// A per-column setting: column -1 sets every column.
void TextGrid::setPerColumn(std::vector<int>& values, int col, int value) const {
    if (col == -1)
        std::fill(values.begin(), values.end(), value);
    else
        values[checkedCol(col)] = value;
}

int TextGrid::colWidth(int col) const { return colWidths_[checkedCol(col)]; }
void TextGrid::setColWidth(int col, int twips) { setPerColumn(colWidths_, col, twips); }
int TextGrid::colAlignment(int col) const { return colAlignments_[checkedCol(col)]; }
void TextGrid::setColAlignment(int col, int alignment) { setPerColumn(colAlignments_, col, alignment); }

// The check runs before either assignment, so a bad column throws and leaves the selection as it
// was.
void TextGrid::setCol(int col) { col_ = colSel_ = static_cast<int>(checkedCol(col)); }
void TextGrid::setColSel(int col) { colSel_ = static_cast<int>(checkedCol(col)); }

// Writes value only on success, so a caller can preset a fallback. " 45.512%" gives 45.512, while
// "-", "1,000" and an empty text give false.
bool TextGrid::readNumber(std::string_view text, double& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // One percent sign is dropped without dividing by 100. A blank in front of it stays and makes
    // the text fail below.
    if (!text.empty() && text.back() == '%') text.remove_suffix(1);
    if (text.empty()) return false;
    bool negative = false;
    // Taken off by hand because std::from_chars accepts no leading plus. A second sign fails the
    // digit scan.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Plain decimals only: digits with at most one point, at least one digit.
    int digits = 0, points = 0;
    // Also keeps out words such as "inf" and "nan", which std::from_chars would read as numbers.
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') ++digits;
        else if (ch == '.') ++points;
        else return false;
    }
    if (digits == 0 || points > 1) return false;
    double v = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = negative ? -v : v;
    return true;
}

// An order outside the four known ones leaves the grid untouched.
void TextGrid::sortRows(int firstCol, int lastCol, int order) {
    if (order < GenericAscending || order > NumericDescending) return;
    const bool numeric = order == NumericAscending || order == NumericDescending;
    const bool descending = order == GenericDescending || order == NumericDescending;
    const int dataRows = rows_ - fixedRows_;
    // Returns before the columns are checked, so a bad column throws only when there are at least
    // two rows to sort.
    if (dataRows < 2) return;
    const int first = static_cast<int>(checkedCol(std::min(firstCol, lastCol)));
    const int last = static_cast<int>(checkedCol(std::max(firstCol, lastCol)));
    const int keyCount = last - first + 1;

    struct Key {
        bool isNumber;
        double number;
        const std::string* text;
    };
    // Parsed once here because the sort compares each row repeatedly. The keys point at the texts
    // inside cells_, so no cell may move until the order is settled.
    std::vector<Key> keys(static_cast<std::size_t>(dataRows) * static_cast<std::size_t>(keyCount));
    for (int r = 0; r < dataRows; ++r) {
        for (int k = 0; k < keyCount; ++k) {
            Key& key = keys[static_cast<std::size_t>(r) * static_cast<std::size_t>(keyCount) + static_cast<std::size_t>(k)];
            key.text = &cells_[at(fixedRows_ + r, first + k)];
            key.number = 0.0;
            key.isNumber = readNumber(*key.text, key.number);
        }
    }

    // -1, 0, 1 as row a sorts before, with, after row b in ascending order.
    auto compareRows = [&](int a, int b) {
        for (int k = 0; k < keyCount; ++k) {
            const Key& ka = keys[static_cast<std::size_t>(a) * static_cast<std::size_t>(keyCount) + static_cast<std::size_t>(k)];
            const Key& kb = keys[static_cast<std::size_t>(b) * static_cast<std::size_t>(keyCount) + static_cast<std::size_t>(k)];
            // "9.50" and "10.00" compare as 9.5 below 10, whereas their bytes would put "10.00"
            // first. In the numeric orders a text that is no number takes part with the 0.0 preset
            // above.
            if (numeric || (ka.isNumber && kb.isNumber)) {
                if (ka.number < kb.number) return -1;
                if (ka.number > kb.number) return 1;
            } else {
                const int c = ka.text->compare(*kb.text);
                if (c != 0) return c < 0 ? -1 : 1;
            }
        }
        return 0;
    };

    std::vector<int> rowOrder(static_cast<std::size_t>(dataRows));
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    // Descending flips the test rather than reversing an ascending result, which would turn tied
    // rows around. Both tests are strict, so tied rows compare false either way and the stable
    // sort keeps their order, which lets one sort build on an earlier one.
    std::stable_sort(rowOrder.begin(), rowOrder.end(), [&](int a, int b) {
        const int c = compareRows(a, b);
        return descending ? c > 0 : c < 0;
    });

    // Rows are gathered in a second vector because moving them in place would overwrite texts
    // still waiting their turn. With one fixed row, rowOrder[0] = 4 brings grid row 5 to row 1.
    std::vector<std::string> sorted(static_cast<std::size_t>(dataRows) * static_cast<std::size_t>(cols_));
    for (int r = 0; r < dataRows; ++r)
        for (int c = 0; c < cols_; ++c)
            sorted[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c)] =
                std::move(cells_[at(fixedRows_ + rowOrder[static_cast<std::size_t>(r)], c)]);
    // Written back behind the fixed rows, which were neither compared nor moved.
    std::move(sorted.begin(), sorted.end(),
              cells_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(fixedRows_) * static_cast<std::size_t>(cols_)));
}

}  // namespace vp
