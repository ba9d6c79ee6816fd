/*
 * Fills a Layout with fixed rectangles and lets buildCommon set up the controls from it. Loading
 * puts the screen back to an empty hand, and a click on a card position places the selected card
 * and then asks for the table. The pay table is applied at load and again on pay edits, apart from
 * the recalculation.
 */
#include "screens/ev/simple_ev_table.h"

namespace screens {

SimpleEvTableScreen::SimpleEvTableScreen() : PickerTableScreen(QStringLiteral("KHyoukani"), QStringLiteral("簡易版期待値")) {
    makeFixedWindow(this, 6630, 5595);

    Layout l;
    l.suitFrame = QRect(30, 60, 6450, 510);
    l.rankFrame = QRect(30, 630, 6465, 615);
    l.cardLefts = {105, 1215, 2325, 3435, 4545};
    l.cardTop = 1365;
    l.cardWidth = 975;
    l.cardHeight = 1335;
    l.fiveCoins = QRect(5655, 1380, 1380, 240);
    l.recalc = QRect(5655, 1755, 900, 315);
    l.byValue = QRect(5655, 2070, 900, 315);
    l.byRate = QRect(5655, 2385, 900, 315);
    l.grid = QRect(60, 2820, 6525, 1530);
    l.tax = QRect(105, 4410, 2235, 240);
    l.payLeft = 105;
    l.payWidth = 555;
    l.payHeadingTop = 4695;
    l.payHeadingHeight = 210;
    l.payBoxTop = 4890;
    l.payBoxHeight = 270;
    l.royalMaxBetBox = QRect(105, 5160, 555, 270);
    l.restore = QRect(2280, 5250, 765, 240);
    buildCommon(l);
}

void SimpleEvTableScreen::onLoad() {
    // The three table buttons wait for the first click of a picker option.
    setCommandsEnabled(false);
    grid_->resetHeadings();
    for (int p = 1; p <= 5; ++p) {
        showCardBack(p);
        const auto i = static_cast<std::size_t>(p - 1);
        // The stored name, codes and rank go with the picture, so no card of an earlier hand
        // survives behind a card back.
        cardNames_[i].clear();
        cardCodes_[i] = 0;
        suitCodes_[i] = 0;
        handRanks_[i] = 0;
    }
    applyPayTable();
    resetSelection();
}

void SimpleEvTableScreen::placeCardAndRecalculate(int p) {
    // A refused placement ends here and leaves the table as it is.
    if (!placeSelectedCard(p)) return;
    // Computed once the hand is complete; until then the table stays empty.
    recalculateHoldTable();
}

}  // namespace screens
