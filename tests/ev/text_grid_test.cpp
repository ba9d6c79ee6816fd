/*
 * Checks the text grid's sorting, number reading and settings on small grids built in memory. The
 * sort tests build a grid with gridOf, choose the key columns, sort, and read the new row order
 * back through column, which leaves out the fixed header row. setCol has to come before setColSel,
 * because it moves the selection's other end along with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ev/text_grid.h"

namespace vp {
namespace {

// A grid with one fixed row and the given data rows.
TextGrid gridOf(const std::vector<std::vector<std::string>>& rows) {
    // The first row sets the column count, so there must be at least one row. The extra grid row
    // is the header, whose cells read H0, H1 and so on.
    TextGrid g(static_cast<int>(rows.size()) + 1, static_cast<int>(rows[0].size()), 1, 0);
    for (int c = 0; c < g.cols(); ++c) g.setTextMatrix(0, c, std::string(1, 'H').append(std::to_string(c)));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.setTextMatrix(static_cast<int>(r) + 1, static_cast<int>(c), rows[r][c]);
    return g;
}

std::vector<std::string> column(const TextGrid& g, int c) {
    std::vector<std::string> out;
    for (int r = g.fixedRows(); r < g.rows(); ++r) out.push_back(g.textMatrix(r, c));
    return out;
}

TEST(TextGrid, GenericSortComparesNumbersAsNumbersAndTextsAsTexts) {
    TextGrid g = gridOf({{"a", "9.5"}, {"b", "10"}, {"c", "apple"}, {"d", "Banana"}, {"e", "45.512%"}, {"f", "9.876%"}});
    g.setCol(1);
    g.sort(TextGrid::GenericDescending);
    // Numbers by value; a text against a number compares as text.
    const auto keys = column(g, 1);
    // Capitals come before small letters in the text order, so descending puts "apple" first;
    // ignoring case would turn the two round.
    EXPECT_EQ(keys[0], "apple");
    EXPECT_EQ(keys[1], "Banana");
    // "45.512%" reads as a number: it ranks above "9.876%" and "10".
    const auto pos = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
    EXPECT_LT(pos("45.512%"), pos("10"));
    EXPECT_LT(pos("10"), pos("9.876%"));
    EXPECT_LT(pos("9.876%"), pos("9.5"));
    EXPECT_EQ(g.textMatrix(0, 1), "H1");  // the fixed row stays
}

TEST(TextGrid, NumericSortReadsEveryKeyAsNumber) {
    TextGrid g = gridOf({{"x", "9.876%"}, {"y", "45.512%"}, {"z", "abc"}, {"w", "100.000%"}});
    g.setCol(1);
    g.sort(TextGrid::NumericDescending);
    // "abc" is no number and ranks below 9.876: last here, first in the ascending sort.
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"w", "y", "x", "z"}));
    g.sort(TextGrid::NumericAscending);
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"z", "x", "y", "w"}));
}

TEST(TextGrid, LaterKeysBreakTiesAndEqualRowsKeepTheirOrder) {
    TextGrid g = gridOf({{"r1", "1", "5"}, {"r2", "2", "1"}, {"r3", "1", "7"}, {"r4", "2", "1"}, {"r5", "1", "5"}});
    g.setCol(1);
    g.setColSel(2);
    g.sort(TextGrid::GenericDescending);
    // Column 1 puts the twos ahead of the ones, then column 2 puts r3 with its 7 ahead of the
    // fives. r2 and r4 match in both keys, as do r1 and r5, so each pair stays as entered.
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"r2", "r4", "r3", "r1", "r5"}));
    // Keys are the texts: "0.50" and "0.5" are equal numbers, so the next key
    // decides; rows move whole.
    TextGrid t = gridOf({{"a", "0.5", "1"}, {"b", "0.50", "2"}});
    t.setCol(1);
    t.setColSel(2);
    t.sort(TextGrid::GenericDescending);
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"0.50", "0.5"}));
}

TEST(TextGrid, KeysRunFromColToColSelOnly) {
    TextGrid g = gridOf({{"a", "1", "9"}, {"b", "1", "3"}, {"c", "2", "0"}});
    g.setCol(1);  // ColSel follows Col: one key
    g.sort(TextGrid::GenericDescending);
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"c", "a", "b"}));
    g.setCol(2);
    g.setColSel(1);  // a selection from right to left covers the same columns
    g.sort(TextGrid::GenericAscending);
    // The leftmost column is still the first key: the ones lead, 3 before 9. Column 2 as first key
    // would give c, b, a.
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"b", "a", "c"}));
}

TEST(TextGrid, ReadNumber) {
    double v = 0;
    EXPECT_TRUE(TextGrid::readNumber("1533939", v));
    EXPECT_EQ(v, 1533939);
    EXPECT_TRUE(TextGrid::readNumber("4000.0000", v));
    EXPECT_EQ(v, 4000);
    EXPECT_TRUE(TextGrid::readNumber("-0.25", v));
    EXPECT_EQ(v, -0.25);
    // The percent sign is dropped without dividing by 100.
    EXPECT_TRUE(TextGrid::readNumber("100.000%", v));
    EXPECT_EQ(v, 100);
    for (const char* text : {"", "-", ".", "A--K-", "1.2.3", "12a", "%"}) EXPECT_FALSE(TextGrid::readNumber(text, v)) << text;
}

TEST(TextGrid, ClearWidthsAlignmentAndResize) {
    TextGrid g(3, 4, 1, 0);
    g.setTextMatrix(0, 0, "head");
    g.setTextMatrix(2, 3, "cell");
    // Column -1 means every column, so this goes first; after the next call it would overwrite the
    // 550.
    g.setColWidth(-1, 700);
    g.setColWidth(2, 550);
    g.setColAlignment(-1, TextGrid::CenterCenter);
    EXPECT_EQ(g.colWidth(0), 700);
    EXPECT_EQ(g.colWidth(2), 550);
    EXPECT_EQ(g.colAlignment(3), TextGrid::CenterCenter);
    g.clear();
    EXPECT_EQ(g.textMatrix(0, 0), "");
    EXPECT_EQ(g.textMatrix(2, 3), "");
    EXPECT_EQ(g.colWidth(2), 550);  // settings survive a clear
    g.setTextMatrix(1, 1, "kept");
    g.setCols(6);
    g.setRows(5);
    EXPECT_EQ(g.textMatrix(1, 1), "kept");
    EXPECT_EQ(g.textMatrix(4, 5), "");
    // Rows count from 0, so row 4 is the last of five.
    EXPECT_THROW(g.textMatrix(5, 0), std::out_of_range);
}

}  // namespace
}  // namespace vp
