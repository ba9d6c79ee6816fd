// A grid of texts with the operations the hold tables rely on: cell texts,
// column widths and alignments, a selected column range, and a multi-key sort
// over that range. It holds no pictures and draws nothing; a view shows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vp {

class TextGrid {
public:
    // Sort orders by their grid numbers. Only the descending ones are used by
    // the hold tables; the ascending ones mirror them.
    enum SortOrder {
        GenericAscending = 1,   // numbers as numbers, other texts as texts
        GenericDescending = 2,
        NumericAscending = 3,   // every key text read as a number
        NumericDescending = 4,
    };

    // Alignment codes: 0..2 left, 3..5 centre, 6..8 right, each top, centre,
    // bottom; 9 general (texts left, numbers right).
    enum Alignment {
        LeftTop = 0, LeftCenter, LeftBottom,
        CenterTop, CenterCenter, CenterBottom,
        RightTop, RightCenter, RightBottom,
        General,
    };

    enum ScrollBars { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    static constexpr int kDefaultColWidth = 960;  // twips

    TextGrid(int rows = 2, int cols = 2, int fixedRows = 1, int fixedCols = 0);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Resizing keeps the texts of the cells that remain; new cells are empty.
    void setRows(int rows);
    void setCols(int cols);

    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    const std::string& textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, std::string text);

    // Empties every cell, the fixed ones too; sizes and settings stay.
    void clear();

    // Width in twips; col -1 sets every column.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    // Alignment code; col -1 sets every column.
    int colAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // The current column and the end column of the selection. Setting Col
    // also moves ColSel to it, as a click on a cell would.
    int col() const { return col_; }
    void setCol(int col);
    void setColSel(int col);

    // Reorders the rows below the fixed ones as whole rows. The keys are the
    // columns from first to last (either way round), left to right; the
    // first key in which two rows differ decides. Rows equal in every key
    // keep their order. A text reads as a number when it is an optionally
    // signed decimal, optionally followed by "%" ("45.512%" reads as
    // 45.512). The generic orders compare two keys as numbers when both read
    // as numbers, else as texts (byte order); the numeric orders read every
    // key as a number, a text that is none counting as 0.
    void sortRows(int first, int last, int order);
    // sortRows over the selected columns, from Col to ColSel.
    void sort(int order) { sortRows(col_, colSel_, order); }

    int scrollBars() const { return scrollBars_; }
    void setScrollBars(int scrollBars) { scrollBars_ = scrollBars; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Reads a key text as a number, as the sorts do.
    static bool readNumber(std::string_view text, double& value);

private:
    std::size_t at(int row, int col) const;

    int rows_, cols_, fixedRows_, fixedCols_;
    std::vector<std::string> cells_;  // row-major
    std::vector<int> colWidths_, colAlignments_;

    std::size_t checkedCol(int col) const;
    void setPerColumn(std::vector<int>& values, int col, int value) const;
    int col_ = 0, colSel_ = 0;
    int scrollBars_ = Both;
    bool visible_ = true;
};

}  // namespace vp
