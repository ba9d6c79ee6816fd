// The 22-row strategy table of the total training and the simulations: the
// chart's row captions in rule order, each with a background colour that a
// screen sets to show which row an aid or a result chose, beside counter
// columns of whole numbers (one count per row, their total below), an
// optional pay column and an optional money column for the paying rows.
//
// Rows 0..10 stand in a left block and rows 11..21 in a right block:
//
//   [pay 0..10] [caption] [counter columns ...] [money 0..10]   [caption] [counter columns ...]
//                                                                          [totals ...]
//
// objectNames: captions captionPrefix_r, counters prefix_r (r = 0..21), the
// pay column payPrefix_s and the money column moneyPrefix_r (0..10), the
// totals by the name each counter column gives.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "cards/money.h"
#include "cards/stake.h"
#include "strategy/chart.h"
#include "strategy/chart_uses.h"

namespace screens {

// A row colour as a QColor.
inline QColor toQColor(vp::RowColour c) { return QColor(c.red, c.green, c.blue); }

struct StrategyTableOptions {
    struct Counter {
        QString prefix;     // objectNames prefix_0 .. prefix_21
        QColor background;  // of every cell of the column
        QColor text = Qt::black;
        QString totalName;  // the column total under the right block; empty: none
    };
    QString captionPrefix = QStringLiteral("Label4");
    std::vector<Counter> counters;
    QString payPrefix;    // empty: no pay column
    QString moneyPrefix;  // empty: no money column

    // Sizes in twips.
    int rowHeight = 270;
    int rowGap = 15;
    int captionWidth = 2100;
    int counterWidth = 900;
    int payWidth = 900;
    int moneyWidth = 1320;
    int blockGap = 180;
};

class StrategyTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = vp::kStrategyRowCount;
    static constexpr int kPayingRows = vp::kPaySlotCount;  // rows 0..10 carry a pay and money

    StrategyTable(QWidget* parent, const StrategyTableOptions& options);

    int counterColumns() const { return static_cast<int>(counters_.size()); }

    // Row caption backgrounds: white unless a screen paints them.
    void setRowColour(int row, vp::RowColour colour);
    void clearRowColours();
    vp::RowColour rowColour(int row) const { return colours_[static_cast<std::size_t>(row)]; }

    // Counter column `column` (0-based, in the order the options list them).
    void setCount(int column, int row, std::int64_t count);
    // All 22 rows of a column, and its total as their sum.
    void setCounts(int column, const vp::StrategyCategoryCounts& counts);
    void setTotal(int column, std::int64_t total);

    // The pay column by PaySlot; slots 4 and 8 keep their "0".
    void setPays(const vp::MoneyPayTable& pays);
    // Money of the paying rows 0..10 (rows beyond 10 are ignored).
    void setMoney(int row, vp::Money amount);
    void setMoneyRows(const std::array<vp::Money, vp::kStrategyRowCount>& amounts);

    QLabel* caption(int row) const { return captions_[static_cast<std::size_t>(row)]; }
    QLabel* counter(int column, int row) const;
    QLabel* total(int column) const { return totals_[static_cast<std::size_t>(column)]; }
    QLabel* pay(int slot) const { return pays_[static_cast<std::size_t>(slot)]; }
    QLabel* money(int row) const { return money_[static_cast<std::size_t>(row)]; }

private:
    std::array<QLabel*, kRows> captions_{};
    std::array<vp::RowColour, kRows> colours_{};
    std::vector<std::array<QLabel*, kRows>> counters_;
    std::vector<QLabel*> totals_;
    std::array<QLabel*, kPayingRows> pays_{};
    std::array<QLabel*, kPayingRows> money_{};
};

// Sets a caption's text only when it changes (long runs refresh often).
void setTextIfChanged(QLabel* label, const QString& text);

}  // namespace screens
