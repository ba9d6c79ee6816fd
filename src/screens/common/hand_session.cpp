/*
 * Lays out the row under the cards, swaps its two buttons, and puts row and cards back to their
 * starting state for a new session.
 */
#include "screens/common/hand_session.h"

#include "kit/clock.h"
#include "kit/geometry.h"

namespace screens {

HandSessionRow makeHandSessionRow(QWidget* parent, int topTwips, const QString& drawCaption) {
    HandSessionRow row;
    row.stake = new StakeControls(parent);
    // Moved but not sized: StakeControls sets its own size when it is built.
    row.stake->move(kit::twips(240), kit::twips(topTwips));
    row.seconds = makeTimeLabel(parent, QStringLiteral("Label4"), QStringLiteral("秒"),
                                QRect(3900, topTwips + 15, 1350, 330));
    row.rate = makeTimeLabel(parent, QStringLiteral("Label33"), QStringLiteral("回/分"),
                             QRect(5400, topTwips + 15, 1560, 330));
    row.buttons = makeDealDrawButtons(parent, drawCaption, QRect(7200, topTwips - 30, 2190, 720));
    return row;
}

// Exactly one button shows at a time, since both lie in the same rectangle.
void showDealOrDraw(const DealDrawButtons& buttons, bool holding) {
    buttons.deal->setVisible(!holding);
    buttons.draw->setVisible(holding);
}

qint64 startHandSession(StakeControls* stake, CardRow* cards, const DealDrawButtons& buttons) {
    const qint64 start = kit::clock().elapsedMs();
    stake->selectDefault();
    cards->clearHolds();
    cards->showBacks();
    // Clicks change no holds until the cards are made interactive again.
    cards->setInteractive(false);
    showDealOrDraw(buttons, false);
    return start;
}

}  // namespace screens
