/*
 * Builds a two-block grid of framed labels and updates it in place. The constructor computes the
 * column offsets in twips, creates each label as a child of the widget and keeps its pointer by
 * row or column; the setters then reach labels through those pointers and change only their text
 * or caption background. Columns left out of the options leave null pointers, which the pay, money
 * and total setters skip. Row and column indexes are mostly unchecked, so callers must stay in
 * range.
 */
#include "screens/common/strategy_table.h"

#include <algorithm>

#include "kit/click_picture.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "screens/common/play_widgets.h"

namespace screens {

namespace {

// Builds one framed cell owned by its parent. The background sits in the palette's Window role,
// which a plain label paints only because autoFillBackground is on; setRowColour relies on this to
// recolour captions later.
QLabel* makeCell(QWidget* parent, const QString& name, const QString& text, QColor background, QColor foreground,
                 Qt::Alignment alignment) {
    auto* cell = new QLabel(text, parent);
    if (!name.isEmpty()) cell->setObjectName(name);
    cell->setFrameStyle(QFrame::Box | QFrame::Plain);
    cell->setLineWidth(1);
    cell->setAutoFillBackground(true);
    QPalette pal = cell->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, foreground);
    cell->setPalette(pal);
    cell->setAlignment(alignment | Qt::AlignVCenter);
    cell->setIndent(3);
    return cell;
}

}  // namespace

// The text setters below all go through here, so counts, totals, pays and money share the same
// fitting of text to cell.
void setTextIfChanged(QLabel* label, const QString& text) { kit::setFittedText(label, text); }

StrategyTable::StrategyTable(QWidget* parent, const StrategyTableOptions& o) : QWidget(parent) {
    const int step = o.rowHeight + o.rowGap;
    const bool withPay = !o.payPrefix.isEmpty();
    const bool withMoney = !o.moneyPrefix.isEmpty();
    const int columns = static_cast<int>(o.counters.size());
    counters_.resize(o.counters.size());
    // A column without a totalName keeps this null, and setTotal then does nothing for it.
    totals_.resize(o.counters.size(), nullptr);

    // Each offset builds on the one before, so an absent column takes no width. With the default
    // sizes, pay, money and two counters: captions at 900, counters at 3000, money at 4800, right
    // block at 6300, total width 10200.
    const int leftCaption = withPay ? o.payWidth : 0;
    const int leftCounters = leftCaption + o.captionWidth;
    const int leftMoney = leftCounters + columns * o.counterWidth;
    const int leftBlockWidth = leftMoney + (withMoney ? o.moneyWidth : 0);
    const int rightCaption = leftBlockWidth + o.blockGap;
    const int rightCounters = rightCaption + o.captionWidth;
    const int width = rightCounters + columns * o.counterWidth;

    for (int r = 0; r < kRows; ++r) {
        const bool left = r < kPayingRows;
        // The right block restarts at the top: row 13 is its third line, at 2 * 285 = 570 twips
        // with the default sizes.
        const int top = (left ? r : r - kPayingRows) * step;
        const int captionLeft = left ? leftCaption : rightCaption;
        const int countersLeft = left ? leftCounters : rightCounters;
        const std::string_view text = vp::strategyCaption(static_cast<vp::StrategyCategory>(r));
        auto* caption = makeCell(this, kit::arrayName(o.captionPrefix, r),
                                 fromStd(text),
                                 toQColor(vp::kChartRowWhite), Qt::black, Qt::AlignLeft);
        kit::placeTwips(caption, captionLeft, top, o.captionWidth, o.rowHeight);
        captions_[static_cast<std::size_t>(r)] = caption;
        // Must match the background just given to the caption, since setRowColour skips a colour
        // equal to the stored one.
        colours_[static_cast<std::size_t>(r)] = vp::kChartRowWhite;
        for (int c = 0; c < columns; ++c) {
            const auto& spec = o.counters[static_cast<std::size_t>(c)];
            auto* cell = makeCell(this, kit::arrayName(spec.prefix, r), QStringLiteral("0"), spec.background,
                                  spec.text, Qt::AlignRight);
            kit::placeTwips(cell, countersLeft + c * o.counterWidth, top, o.counterWidth, o.rowHeight);
            counters_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = cell;
        }
        // Pay and money exist only for the left block; their arrays have kPayingRows entries, so a
        // right-block row must not reach the code below.
        if (!left) continue;
        if (withPay) {
            auto* pay = makeCell(this, kit::arrayName(o.payPrefix, r), QStringLiteral("0"), QColor(255, 255, 255),
                                 Qt::black, Qt::AlignRight);
            kit::placeTwips(pay, 0, top, o.payWidth, o.rowHeight);
            pays_[static_cast<std::size_t>(r)] = pay;
        }
        if (withMoney) {
            auto* money = makeCell(this, kit::arrayName(o.moneyPrefix, r), QStringLiteral("0"),
                                   QColor(255, 255, 255), Qt::black, Qt::AlignRight);
            kit::placeTwips(money, leftMoney, top, o.moneyWidth, o.rowHeight);
            money_[static_cast<std::size_t>(r)] = money;
        }
    }
    // The column totals under the right block's counters.
    const int totalsTop = (kRows - kPayingRows) * step + o.rowGap * 2;
    for (int c = 0; c < columns; ++c) {
        const auto& spec = o.counters[static_cast<std::size_t>(c)];
        if (spec.totalName.isEmpty()) continue;
        auto* total = makeCell(this, spec.totalName, QStringLiteral("0"), spec.background, spec.text, Qt::AlignRight);
        kit::placeTwips(total, rightCounters + c * o.counterWidth, totalsTop, o.counterWidth, o.rowHeight);
        totals_[static_cast<std::size_t>(c)] = total;
    }
    // The right block needs one line more than its rows, for the totals. With the defaults that is
    // 12 * 285 + 30 = 3450 twips, and the totals end at 3165 + 270 = 3435.
    const int rowsHeight = std::max(kPayingRows, kRows - kPayingRows + 1) * step + o.rowGap * 2;
    resize(kit::twips(width), kit::twips(rowsHeight));
}

// Repaints only on a real change, so clearing rows that are already white costs no palette work.
void StrategyTable::setRowColour(int row, vp::RowColour colour) {
    auto& current = colours_[static_cast<std::size_t>(row)];
    if (current == colour) return;
    current = colour;
    QLabel* caption = captions_[static_cast<std::size_t>(row)];
    QPalette pal = caption->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    caption->setPalette(pal);
}

void StrategyTable::clearRowColours() {
    for (int r = 0; r < kRows; ++r) setRowColour(r, vp::kChartRowWhite);
}

QLabel* StrategyTable::counter(int column, int row) const {
    return counters_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

// Leaves the column's total as it was; a caller that sets single counts must also call setTotal.
void StrategyTable::setCount(int column, int row, std::int64_t count) {
    setTextIfChanged(counter(column, row), QString::number(count));
}

void StrategyTable::setCounts(int column, const vp::StrategyCategoryCounts& counts) {
    std::int64_t sum = 0;
    for (int r = 0; r < kRows; ++r) {
        setCount(column, r, counts[static_cast<std::size_t>(r)]);
        sum += counts[static_cast<std::size_t>(r)];
    }
    setTotal(column, sum);
}

void StrategyTable::setTotal(int column, std::int64_t total) {
    if (QLabel* t = totals_[static_cast<std::size_t>(column)]) setTextIfChanged(t, QString::number(total));
}

void StrategyTable::setPays(const vp::MoneyPayTable& pays) {
    for (int s = 0; s < kPayingRows; ++s) {
        QLabel* cell = pays_[static_cast<std::size_t>(s)];
        if (!cell || s == 4 || s == 8) continue;  // the two slots no final hand uses stay "0"
        setTextIfChanged(cell, moneyText(pays[static_cast<std::size_t>(s)]));
    }
}

void StrategyTable::setMoney(int row, vp::Money amount) {
    if (row < 0 || row >= kPayingRows) return;
    if (QLabel* cell = money_[static_cast<std::size_t>(row)]) setTextIfChanged(cell, moneyText(amount));
}

// Takes an amount for each of the 22 rows but reads only the first 11, the rows that have a money
// cell.
void StrategyTable::setMoneyRows(const std::array<vp::Money, vp::kStrategyRowCount>& amounts) {
    for (int r = 0; r < kPayingRows; ++r) setMoney(r, amounts[static_cast<std::size_t>(r)]);
}

}  // namespace screens
