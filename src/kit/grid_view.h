// The view of a TextGrid: a read-only table whose first fixed row is the
// column header, with the grid's column widths (twips), alignments, scroll
// bars and visibility. The grid is a plain model; after changing it, call
// refresh() to show the change.
#pragma once

#include <QTableView>

#include "ev/text_grid.h"

namespace kit {

class GridModel;

class GridView : public QTableView {
public:
    // Shows a grid of its own (2 x 2, one fixed row, until resized).
    explicit GridView(QWidget* parent = nullptr);
    // Shows a grid that the screen owns; it must outlive the view.
    explicit GridView(vp::TextGrid* grid, QWidget* parent = nullptr);
    ~GridView() override;

    vp::TextGrid& grid() { return *grid_; }
    const vp::TextGrid& grid() const { return *grid_; }

    // Texts, sizes, widths, alignments, scroll bars and visibility taken
    // anew from the grid.
    void refresh();

    // Qt alignment of a grid alignment code (0..9); `number` chooses the
    // side of the general alignment (9): numbers right, texts left.
    static Qt::Alignment alignmentOf(int code, bool number);

private:
    void setUp();

    vp::TextGrid own_;
    vp::TextGrid* grid_;
    GridModel* model_;
};

}  // namespace kit
