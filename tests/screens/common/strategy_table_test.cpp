// The 22-row strategy table: names, rule-order captions in two blocks, row
// colours, counters with totals, the pay and money columns, legible cells.
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "screens/common/strategy_table.h"

namespace {

using screens::StrategyTable;
using screens::StrategyTableOptions;
using vp::Money;

// Each entry gives a column's cell name prefix, background, text colour and total name. Columns
// are numbered by their place in this list, not by label number: Label14 is column 2 and Label8 is
// column 3, whose total is Label12.
StrategyTableOptions fourColumns() {
    StrategyTableOptions o;
    o.counters = {{"Label5", QColor(128, 255, 255), Qt::black, "Label10"},
                  {"Label7", QColor(255, 255, 0), Qt::black, "Label11"},
                  {"Label14", QColor(0, 255, 0), Qt::black, "Label13"},
                  {"Label8", QColor(255, 0, 0), Qt::white, "Label12"}};
    o.payPrefix = "Label24";
    o.moneyPrefix = "Label15";
    return o;
}

// Reads the palette's Window role, the one a label's background is painted from by default. The
// tests compare it with the value rowColour() reports, so the stored and the displayed colour
// cannot drift apart.
QColor background(const QLabel* l) { return l->palette().color(QPalette::Window); }

// The whole text fits inside the cell's frame and indent.
bool fits(const QLabel* l) {
    // Width is measured as one line plus the indent; contentsRect() has already taken off the
    // frame. Height is checked as well, because a cell can be wide enough and still cut the glyphs
    // off at top or bottom.
    const QFontMetrics fm(l->font());
    const QRect inside = l->contentsRect();
    return fm.horizontalAdvance(l->text()) + l->indent() <= inside.width() && fm.height() <= inside.height();
}

TEST(StrategyTable, RuleOrderCaptionsInTwoBlocksWithTheirNamedCells) {
    QWidget host;
    StrategyTable table(&host, fourColumns());
    ASSERT_EQ(table.counterColumns(), 4);
    // The list position is the row number that the accessors and name suffixes use. Rows 4 and 8
    // are hands one card short of a royal or straight flush, so they sit among the paying rows
    // with a pay of 0.
    const QStringList captions = {"ロイヤルフラッシュ", "ストレートフラッシュ", "フォーカード", "フルハウス",
                                  "後1枚でRF", "フラッシュ", "ストレート", "スリーカード",
                                  "後1枚でSF", "ツーペア", "ハイペア", "後2枚でRF",
                                  "後1枚でフラッシュ", "ローペア", "後1枚でST(両面）", "同じ柄のハイカード",
                                  "後2枚でSF", "特殊なST", "違う柄のハイカード", "同じ柄の10とJQK",
                                  "1枚のハイカード", "上記以外"};
    for (int r = 0; r < 22; ++r) {
        const auto* caption = host.findChild<QLabel*>(QStringLiteral("Label4_%1").arg(r));
        ASSERT_NE(caption, nullptr) << r;
        EXPECT_EQ(caption->text(), captions[r]) << r;
        for (const char* prefix : {"Label5", "Label7", "Label14", "Label8"})
            EXPECT_NE(host.findChild<QLabel*>(QStringLiteral("%1_%2").arg(prefix).arg(r)), nullptr) << prefix << r;
    }
    EXPECT_EQ(table.caption(0), host.findChild<QLabel*>("Label4_0"));
    EXPECT_EQ(table.caption(21), host.findChild<QLabel*>("Label4_21"));
    // Rows 11..21 stand beside rows 0..10, top aligned.
    EXPECT_EQ(table.caption(11)->y(), table.caption(0)->y());
    // The money column belongs to the left block, so the right block's captions have to begin
    // beyond it.
    EXPECT_GT(table.caption(11)->x(), table.money(0)->x());
    EXPECT_GT(table.caption(10)->y(), table.caption(9)->y());
    // Pay and money only for the paying rows 0..10; totals under the right block.
    for (int s = 0; s <= 10; ++s) {
        EXPECT_NE(host.findChild<QLabel*>(QStringLiteral("Label24_%1").arg(s)), nullptr);
        EXPECT_NE(host.findChild<QLabel*>(QStringLiteral("Label15_%1").arg(s)), nullptr);
    }
    EXPECT_EQ(host.findChild<QLabel*>("Label24_11"), nullptr);
    EXPECT_EQ(host.findChild<QLabel*>("Label15_11"), nullptr);
    for (const char* total : {"Label10", "Label11", "Label12", "Label13"}) {
        const auto* t = host.findChild<QLabel*>(total);
        ASSERT_NE(t, nullptr) << total;
        EXPECT_GT(t->y(), table.caption(21)->y()) << total;
    }
    // A child is clipped to its parent's rectangle, so the table must be large enough for its
    // outer cells: the last total and the last money cell.
    EXPECT_TRUE(table.rect().contains(table.total(3)->geometry()));
    EXPECT_TRUE(table.rect().contains(table.money(10)->geometry()));
}

TEST(StrategyTable, OnlyTheAskedColumnsExist) {
    QWidget host;
    StrategyTableOptions o;
    // One column with no total name and no pay or money prefix: the missing cells are not created
    // and their accessors return null.
    o.counters = {{"Label14", QColor(0, 255, 0), Qt::black, {}}};
    StrategyTable table(&host, o);
    EXPECT_NE(host.findChild<QLabel*>("Label14_21"), nullptr);
    EXPECT_EQ(host.findChild<QLabel*>("Label24_0"), nullptr);
    EXPECT_EQ(table.pay(0), nullptr);
    EXPECT_EQ(table.money(0), nullptr);
    EXPECT_EQ(table.total(0), nullptr);
    // Writing to an absent column is harmless.
    table.setPays(vp::payTableFor(vp::stakeFromTexts("＄１", "×１"), false));
    table.setMoney(0, Money::units(5));
    // Column 0 exists but has no total, so this writes the 22 counters and has to skip the sum.
    table.setCounts(0, vp::StrategyCategoryCounts{});
}

TEST(StrategyTable, RowColoursAreSetAndClearedToWhite) {
    QWidget host;
    StrategyTable table(&host, fourColumns());
    EXPECT_EQ(table.rowColour(4), vp::kChartRowWhite);
    // Rows 4, 13 and 21 cover both blocks and three colours; row 5 is the untouched neighbour that
    // must stay white.
    table.setRowColour(4, vp::kAdviceRowYellow);
    table.setRowColour(13, vp::kChartRowGreen);
    table.setRowColour(21, vp::kFinalRowRed);
    EXPECT_EQ(table.rowColour(4), vp::kAdviceRowYellow);
    EXPECT_EQ(background(table.caption(4)), QColor(255, 255, 0));
    EXPECT_EQ(background(table.caption(13)), QColor(0, 255, 0));
    EXPECT_EQ(background(table.caption(21)), QColor(255, 0, 0));
    EXPECT_EQ(background(table.caption(5)), QColor(255, 255, 255));
    table.clearRowColours();
    for (int r : {4, 13, 21}) {
        EXPECT_EQ(table.rowColour(r), vp::kChartRowWhite) << r;
        EXPECT_EQ(background(table.caption(r)), QColor(255, 255, 255)) << r;
    }
    // Column colours stay with their cells.
    EXPECT_EQ(background(table.counter(3, 0)), QColor(255, 0, 0));
    EXPECT_EQ(background(table.total(1)), QColor(255, 255, 0));
}

TEST(StrategyTable, CountsTotalsPaysAndMoney) {
    QWidget host;
    StrategyTable table(&host, fourColumns());
    vp::StrategyCategoryCounts counts{};
    counts[0] = 2;
    counts[13] = 40;
    counts[21] = 100000;
    // Filling a whole column also writes its total: 2 + 40 + 100000 = 100042.
    table.setCounts(2, counts);
    EXPECT_EQ(table.counter(2, 0)->text(), "2");
    EXPECT_EQ(table.counter(2, 13)->text(), "40");
    EXPECT_EQ(table.counter(2, 21)->text(), "100000");
    EXPECT_EQ(table.counter(2, 5)->text(), "0");
    EXPECT_EQ(table.total(2)->text(), "100042");
    EXPECT_EQ(table.counter(1, 13)->text(), "0");  // other columns untouched
    table.setCount(0, 7, 3);
    EXPECT_EQ(table.counter(0, 7)->text(), "3");
    EXPECT_EQ(table.total(0)->text(), "0");  // a single count leaves the total to the screen
    table.setTotal(0, 3);
    EXPECT_EQ(table.total(0)->text(), "3");

    // The pay column keeps its fractions; slots 4 and 8 stay "0".
    table.setPays(vp::payTableFor(vp::stakeFromTexts("５￠", "×１"), false));
    const QStringList fiveCents = {"12.5", "2.5", "1.25", "0.45", "0", "0.3", "0.2", "0.15", "0", "0.1", "0.05"};
    for (int s = 0; s <= 10; ++s) EXPECT_EQ(table.pay(s)->text(), fiveCents[s]) << s;
    // The stake is now 5 and the flag is set: slot 0 pays 2800, or 560 times the stake, and the
    // earlier texts are replaced.
    table.setPays(vp::payTableFor(vp::stakeFromTexts("＄１", "×５"), true));
    EXPECT_EQ(table.pay(0)->text(), "2800");
    EXPECT_EQ(table.pay(4)->text(), "0");

    // One entry for each row, though money cells exist for rows 0 to 10 alone, so setMoneyRows
    // must pass over the rest.
    std::array<Money, 22> won{};
    won[0] = Money::units(20000);
    won[10] = *Money::parse("0.35");
    won[11] = Money::units(99);  // not a paying row: no money cell
    table.setMoneyRows(won);
    EXPECT_EQ(table.money(0)->text(), "20000");
    EXPECT_EQ(table.money(10)->text(), "0.35");
    EXPECT_EQ(table.money(3)->text(), "0");
}

TEST(StrategyTable, CaptionsAndLargeFiguresAreNotClipped) {
    QWidget host;
    StrategyTable table(&host, fourColumns());
    vp::StrategyCategoryCounts counts{};
    // Six digits in each of the 22 rows give a total of 22 x 100000 = 2200000, the figure checked
    // at the end.
    counts.fill(100000);
    for (int c = 0; c < 4; ++c) table.setCounts(c, counts);
    table.setPays(vp::payTableFor(vp::stakeFromTexts("＄５", "×５"), false));
    std::array<Money, 22> won{};
    won.fill(*Money::parse("-2500000.25"));
    table.setMoneyRows(won);
    // Qt settles a widget's style and font by the time it is shown, so the cells are measured
    // after this.
    host.show();
    for (int r = 0; r < 22; ++r) {
        EXPECT_TRUE(fits(table.caption(r))) << table.caption(r)->text().toStdString();
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(fits(table.counter(c, r))) << c << "," << r;
    }
    for (int s = 0; s <= 10; ++s) {
        EXPECT_TRUE(fits(table.pay(s))) << s;
        EXPECT_TRUE(fits(table.money(s))) << s;
    }
    table.setTotal(3, 2200000);
    EXPECT_TRUE(fits(table.total(3)));
}

}  // namespace
