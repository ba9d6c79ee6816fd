/*
 * Checks a table view against the text grid behind it by writing to the grid, calling `refresh()`
 * and reading the result back through the view's model, headers and scroll bar policies. The
 * grid's fixed row becomes the horizontal header, so grid row r is model row r - 1. No window is
 * shown explicitly; the tests query state instead of pixels.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>

#include "ev/hold_table.h"
#include "kit/grid_view.h"

namespace {

using vp::TextGrid;

TEST(GridView, ShowsHeaderRowCellsWidthsAndAlignment) {
    TextGrid grid = vp::makeHoldTableGrid();
    grid.setColWidth(-1, 700);
    // Must follow the -1 call, which sets the width column 0 is checked for below; column 1 then
    // gets its own.
    grid.setColWidth(1, 800);
    grid.setColAlignment(-1, TextGrid::CenterCenter);
    grid.setTextMatrix(1, 0, "-----");
    grid.setTextMatrix(32, 3, "1");
    kit::GridView view(&grid);
    view.refresh();

    const QAbstractItemModel* m = view.model();
    EXPECT_EQ(m->rowCount(), 32);  // the fixed row is the header
    EXPECT_EQ(m->columnCount(), 14);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("期待値"));
    EXPECT_EQ(m->index(0, 0).data().toString(), "-----");
    EXPECT_EQ(m->index(31, 3).data().toString(), "1");
    EXPECT_EQ(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    // At 15 twips to the pixel, 700 / 15 = 46.7 rounds up to 47 and 800 / 15 = 53.3 rounds down to
    // 53.
    EXPECT_EQ(view.horizontalHeader()->sectionSize(0), 47);  // 700 twips
    EXPECT_EQ(view.horizontalHeader()->sectionSize(1), 53);  // 800 twips
    EXPECT_FALSE(view.verticalHeader()->isVisible());
}

TEST(GridView, FollowsTheGridAfterRefresh) {
    TextGrid grid = vp::makeHoldTableGrid();
    kit::GridView view(&grid);
    // The grid changes after the view is attached, so the new row must arrive through `refresh()`.
    vp::recalculateHoldTable(grid, {1, 10, 11, 12, 13}, {4000, 250, 125, 45, 0, 30, 20, 15, 0, 10, 5});
    view.refresh();
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), "ATJQK");
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), "4000.0000");

    grid.setScrollBars(TextGrid::None);
    grid.setVisible(false);
    view.refresh();
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(view.isHidden());

    // Turning one bar back on must leave the horizontal one off.
    grid.setScrollBars(TextGrid::Vertical);
    grid.setVisible(true);
    view.refresh();
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_FALSE(view.isHidden());
}

TEST(GridView, GeneralAlignmentPutsNumbersRightAndTextsLeft) {
    // Built without a grid, the view supplies its own through `grid()`; no alignment is set, so
    // each cell's text decides its side.
    kit::GridView view;
    view.grid().setRows(2);
    view.grid().setCols(2);
    view.grid().setTextMatrix(1, 0, "abc");
    view.grid().setTextMatrix(1, 1, "12.5");
    view.refresh();
    const auto align = [&](int c) { return view.model()->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>(); };
    EXPECT_TRUE(align(0) & Qt::AlignLeft);
    EXPECT_TRUE(align(1) & Qt::AlignRight);
}

}  // namespace
