/*
 * Builds and refreshes one statistics row per seat of a match table, each with a hidden payout
 * label and, on request, a return rate cell. The constructor walks kSeats and kRowTops by seat
 * index and keeps the widgets in arrays under that same index. display and showReturnRates later
 * cast the index to vp::Seat to fetch the figures, so the order of the tables, the arrays and the
 * enum must agree. The two refreshes are separate, and a caller that wants the rates renewed must
 * ask for them.
 */
#include "screens/match/match_rows.h"

#include "cards/numfmt.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"

namespace screens {

namespace {

// The fixed texts of one seat. The cells run staked, won, wallet, high, low, wins, losses; a null
// caption means the constructor's fourthCaption is used.
struct SeatNames {
    const char* caption;
    const char* rowHeading;
    std::array<const char*, StatsRowNames::kColumns> cells;
    const char* payout;
    const char* rate;
};

// By seat: 戦略先生, 期待値先生, 成約率小僧, the fourth player.
const std::array<SeatNames, vp::kSeatCount> kSeats = {{
    {"戦略先生", "Label21_14",
     {"Label15_15", "Label15_14", "Label15_16", "Label8", "Label9", "Label14", "Label30"}, "Label15_24", "Label4_0"},
    {"期待値先生", "Label21_15",
     {"Label15_18", "Label15_17", "Label15_19", "Label10", "Label11", "Label19", "Label31"}, "Label15_25", "Label4_1"},
    {"成約率小僧", "Label21_16",
     {"Label15_21", "Label15_20", "Label15_22", "Label12", "Label13", "Label22", "Label32"}, "Label15_26", "Label4_2"},
    {nullptr, "Label21_17",
     {"Label15_12", "Label15_11", "Label15_13", "Label5", "Label7", "Label23", "Label26"}, "Label15_23", "Label4_3"},
}};

// Tops of the rows in twips: the first computer row and the fourth carry
// their headings line.
constexpr std::array<int, vp::kSeatCount> kRowTops = {0, 615, 930, 1320};

}  // namespace

QString returnRateText(const vp::PlayerStats& stats) {
    // The substitute 1.0 avoids a division by zero before the first stake. With 400 staked and 395
    // won the quotient is 0.9875, shown as 98.75%.
    const double staked = stats.staked == vp::Money{} ? 1.0 : stats.staked.toDouble();
    return QString::fromStdString(vp::formatNumber(stats.won.toDouble() / staked, "###0.#0%"));
}

MatchStatsRows::MatchStatsRows(QWidget* parent, const QString& fourthCaption, bool withReturnRates)
    : QWidget(parent) {
    for (int i = 0; i < vp::kSeatCount; ++i) {
        const SeatNames& seat = kSeats[static_cast<std::size_t>(i)];
        StatsRowNames names;
        for (int c = 0; c < StatsRowNames::kColumns; ++c)
            names.cells[static_cast<std::size_t>(c)] = QString::fromLatin1(seat.cells[static_cast<std::size_t>(c)]);
        names.rowHeading = QString::fromLatin1(seat.rowHeading);
        // Seats 0 to 2 are the computer players with yellow cells; seat 3 gets the white look.
        const bool computer = i < 3;
        StatsRowLook look;
        look.headings = i == 0 || i == 3;
        look.captionWidth = 1125;  // room for "タダHOLD君"
        look.captionColour = look.headingColour = computer ? QStringLiteral("yellow") : QStringLiteral("white");
        look.cellBackground = computer ? QStringLiteral("#ffff80") : QStringLiteral("white");
        // Captions hold Japanese text and need UTF-8 decoding; the object names are plain ASCII,
        // so Latin-1 is enough for them.
        const QString caption = seat.caption ? QString::fromUtf8(seat.caption) : fourthCaption;
        auto* row = new StatsRow(this, caption, names, look);
        const int top = kRowTops[static_cast<std::size_t>(i)];
        row->move(0, kit::twips(top));
        rows_[static_cast<std::size_t>(i)] = row;

        // The label is a child of this widget, which deletes it; payouts_ only points to it.
        auto* payout = new QLabel(QStringLiteral("0"), this);
        payout->setObjectName(QString::fromLatin1(seat.payout));
        payout->hide();
        payouts_[static_cast<std::size_t>(i)] = payout;

        if (withReturnRates) {
            // In a row with headings the cells sit on its bottom line, so the rate cell moves down
            // by the row height less one line. Row 1 has no headings, so its rate cell stays at
            // 615.
            const int cellTop = top + (look.headings ? StatsRow::kHeightTwips - StatsRow::kLineTwips : 0);
            auto* rate = kit::makeControl<QLabel>(this, QStringLiteral("0%"), QString::fromLatin1(seat.rate),
                                                  QRect(row->cellsRightTwips() + 60, cellTop, kRateWidthTwips,
                                                        StatsRow::kLineTwips));
            rate->setStyleSheet(QStringLiteral("color: red; background: white; font-weight: bold;"));
            rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            rates_[static_cast<std::size_t>(i)] = rate;
        }
    }
    // Row 0 stands for all four when the width is worked out. Return rates add a gap of 60 and a
    // cell of 840, 900 twips in all.
    const int cellsRight = rows_[0]->cellsRightTwips();
    const int width = withReturnRates ? cellsRight + 60 + kRateWidthTwips : cellsRight;
    resize(kit::twips(width), kit::twips(kHeightTwips));
}

// The rates are left alone here. The speed screen also calls this right after a deal, when the new
// hand has no result yet.
void MatchStatsRows::display(const vp::MatchTable& table) {
    for (int i = 0; i < vp::kSeatCount; ++i) {
        const vp::PlayerStats& stats = table.stats(static_cast<vp::Seat>(i));
        const auto k = static_cast<std::size_t>(i);
        rows_[k]->display(stats);
        payouts_[k]->setText(moneyText(stats.handWin));
    }
}

void MatchStatsRows::showReturnRates(const vp::MatchTable& table) {
    for (int i = 0; i < vp::kSeatCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The pointers stay null when the rows were built without return rates, and the call then
        // does nothing.
        if (rates_[k]) kit::setFittedText(rates_[k], returnRateText(table.stats(static_cast<vp::Seat>(i))));
    }
}

}  // namespace screens
