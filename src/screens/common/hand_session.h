// What the single-hand trainings that time their player (実戦トレーニング and
// 対戦トレーニング) share around the hand: the row under the cards with the
// stake, the seconds and hands-per-minute counters and the deal and draw
// buttons, and the start of a new session.
#pragma once

#include <QLabel>
#include <QString>

#include "screens/common/play_widgets.h"

namespace screens {

// The row at `topTwips`: the stake boxes at the left, the seconds (Label4)
// and hands-per-minute (Label33) counters, and the deal button (Command1)
// with the draw button (Command3, `drawCaption`) in the same place.
struct HandSessionRow {
    StakeControls* stake = nullptr;
    QLabel* seconds = nullptr;
    QLabel* rate = nullptr;
    DealDrawButtons buttons{};
};
HandSessionRow makeHandSessionRow(QWidget* parent, int topTwips, const QString& drawCaption);

// The deal button in view between hands, the draw button while a hand
// waits for its holds.
void showDealOrDraw(const DealDrawButtons& buttons, bool holding);

// A new session: the default stake, the card backs with no holds and no
// clicks, the deal button in view. Returns the kit clock's time, the
// session's start.
qint64 startHandSession(StakeControls* stake, CardRow* cards, const DealDrawButtons& buttons);

}  // namespace screens
