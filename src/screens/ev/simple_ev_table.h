// "簡易版期待値": the smaller table screen. The hand is built card by card
// with the pickers; the table is computed only once all five positions hold
// a card. The pays are edited as on the full table, without captions, and
// take effect at the next recalculation.
#pragma once

#include "screens/ev/ev_table_parts.h"

namespace screens {

class SimpleEvTableScreen : public PickerTableScreen {
    Q_OBJECT
public:
    SimpleEvTableScreen();

    // InitHoldTableScreenSimple: card backs, empty table, default pays.
    void onLoad() override;

    // A click on card picture p (1..5).
    void placeCardAndRecalculate(int p);

protected:
    void cardClicked(int p) override { placeCardAndRecalculate(p); }
    // A pay box changed or an option clicked: the pay table only.
    void payBoxChanged() override { applyPayTable(); }
    void payOptionClicked() override { applyPayTable(); }
};

}  // namespace screens
