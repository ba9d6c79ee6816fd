// The four statistics rows of the match and speed trainings: 戦略先生,
// 期待値先生 and 成約率小僧 in yellow under a yellow headings line, the fourth
// player (あなた, or タダHOLD君 on the speed screen) in white under its own
// white headings, and optionally each row's return rate at its right.
//
// Cells by player (objectNames):
//                 staked      won         wallet      high    low     wins     losses   payout      rate
//   戦略先生      Label15_15  Label15_14  Label15_16  Label8  Label9  Label14  Label30  Label15_24  Label4_0
//   期待値先生    Label15_18  Label15_17  Label15_19  Label10 Label11 Label19  Label31  Label15_25  Label4_1
//   成約率小僧    Label15_21  Label15_20  Label15_22  Label12 Label13 Label22  Label32  Label15_26  Label4_2
//   fourth        Label15_12  Label15_11  Label15_13  Label5  Label7  Label23  Label26  Label15_23  Label4_3
// Row names: Label21_14 .. Label21_17. The payout of the hand last settled
// (Label15_23..26) is kept hidden.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>

#include "screens/common/play_widgets.h"
#include "strategy/match_table.h"

namespace screens {

class MatchStatsRows : public QWidget {
    Q_OBJECT
public:
    MatchStatsRows(QWidget* parent, const QString& fourthCaption, bool withReturnRates);

    // Shows every seat's statistics from the table.
    void display(const vp::MatchTable& table);
    // Rewrites the return rates (after a settle; they stay "0%" until then).
    void showReturnRates(const vp::MatchTable& table);
    StatsRow* row(vp::Seat seat) const { return rows_[vp::seatIndex(seat)]; }

    // Size in twips.
    static constexpr int kHeightTwips = 1920;
    static constexpr int kRateWidthTwips = 840;

private:
    std::array<StatsRow*, vp::kSeatCount> rows_{};
    std::array<QLabel*, vp::kSeatCount> payouts_{};
    std::array<QLabel*, vp::kSeatCount> rates_{};
};

// Won / staked as the speed screen shows it: "###0.#0%" (0.00%, 98.75%).
// Nothing staked counts as a stake of 1.
QString returnRateText(const vp::PlayerStats& stats);

}  // namespace screens
