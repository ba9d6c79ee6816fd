/*
 * Puts a plain text grid on screen through Qt's model and view classes. The model keeps no copy of
 * the texts: it answers from the grid at the moment it is asked, shifting row numbers by one when
 * a fixed row serves as the header. It watches nothing, so a change in the grid shows reliably
 * only after refresh(), which resets the model first and then carries widths, scroll bars and
 * visibility over to the view. View and model hold pointers to the same grid.
 */
#include "kit/grid_view.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPalette>

#include "kit/fit_text.h"
#include "kit/geometry.h"

namespace kit {

// Rows below the first fixed row become the table's rows; the first fixed
// row is the horizontal header. Further fixed rows and the fixed columns
// are drawn in the header colour.
class GridModel : public QAbstractTableModel {
public:
    GridModel(const vp::TextGrid* grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

    void setGrid(const vp::TextGrid* grid) { grid_ = grid; }
    // The data lives in the grid, so nothing happens between the two calls; the pair alone makes
    // the view ask again for counts and texts.
    void reset() {
        beginResetModel();
        endResetModel();
    }

    // Also the offset from table rows to grid rows. With 10 rows of which 2 are fixed, the table
    // has 9 rows, and its row 0 is grid row 1, which is still a fixed one. Without fixed rows
    // nothing shifts.
    int headerRows() const { return grid_->fixedRows() > 0 ? 1 : 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // Cells have no children, so a valid parent gets none.
        return parent.isValid() ? 0 : grid_->rows() - headerRows();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : grid_->cols();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int row = index.row() + headerRows(), col = index.column();
        const std::string& text = grid_->textMatrix(row, col);
        switch (role) {
            case Qt::DisplayRole:
                return QString::fromStdString(text);
            case Qt::TextAlignmentRole: {
                // Only whether the text reads as a number counts; the value itself is dropped.
                // Under the general alignment, cells of one column can therefore stand on
                // different sides.
                double number = 0;
                return QVariant::fromValue(
                    GridView::alignmentOf(grid_->colAlignment(col), vp::TextGrid::readNumber(text, number)));
            }
            case Qt::BackgroundRole:
                // Compared in grid rows, not table rows, so that a second fixed row is coloured
                // although it is row 0 of the table.
                if (row < grid_->fixedRows() || col < grid_->fixedCols())
                    return QPalette().brush(QPalette::Button);
                return {};
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || headerRows() == 0 || section < 0 || section >= grid_->cols()) return {};
        if (role == Qt::DisplayRole) return QString::fromStdString(grid_->textMatrix(0, section));
        // Passing false keeps a caption such as "12" on the left under the general alignment,
        // where a cell with that text would go right.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(GridView::alignmentOf(grid_->colAlignment(section), false));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Selectable, so a screen can select cells; views without selection ignore it.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    const vp::TextGrid* grid_;
};

GridView::GridView(QWidget* parent) : QTableView(parent), grid_(&own_), model_(nullptr) { setUp(); }

GridView::GridView(vp::TextGrid* grid, QWidget* parent)
    : QTableView(parent), grid_(grid ? grid : &own_), model_(nullptr) {
    // A null grid has fallen back to the view's own, so grid_ is never null and is used unchecked
    // from here on.
    setUp();
}

GridView::~GridView() = default;

void GridView::setUp() {
    model_ = new GridModel(grid_, this);
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    fitCellsOf(this);  // a text wider than its cell shrinks, and is cut only with a visible mark
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text plus 4 pixels. It is measured once: refresh() does not adapt the rows to a
    // later change of font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Columns keep the widths the grid gives them, however narrow.
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    refresh();
}

Qt::Alignment GridView::alignmentOf(int code, bool number) {
    using vp::TextGrid;
    switch (code) {
        case TextGrid::LeftTop: return Qt::AlignLeft | Qt::AlignTop;
        case TextGrid::LeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
        case TextGrid::LeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
        case TextGrid::CenterTop: return Qt::AlignHCenter | Qt::AlignTop;
        case TextGrid::CenterCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
        case TextGrid::CenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
        case TextGrid::RightTop: return Qt::AlignRight | Qt::AlignTop;
        case TextGrid::RightCenter: return Qt::AlignRight | Qt::AlignVCenter;
        case TextGrid::RightBottom: return Qt::AlignRight | Qt::AlignBottom;
        // Takes the general code and any unknown one: centred vertically, with the side chosen by
        // the content.
        default: return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

void GridView::refresh() {
    // The reset comes first because the header learns the number of columns from it. When a grid
    // grows from 3 to 5 columns, resizing sections 3 and 4 before the reset would be ignored.
    model_->reset();
    horizontalHeader()->setVisible(grid_->fixedRows() > 0);
    // Rounded to the nearest pixel: 1000 twips become 1007 / 15 = 67.
    for (int c = 0; c < grid_->cols(); ++c) horizontalHeader()->resizeSection(c, twips(grid_->colWidth(c)));
    const int bars = grid_->scrollBars();
    // The two directions are separate bits. A bar the grid allows still appears only when the
    // content overflows.
    setHorizontalScrollBarPolicy(bars & vp::TextGrid::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bars & vp::TextGrid::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The grid decides: a show() or hide() called on the view itself lasts only until the next
    // refresh.
    setVisible(grid_->visible());
}

}  // namespace kit
