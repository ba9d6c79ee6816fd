// "期待値計算": the expected-value and completion-rate table of a hand that
// the user composes card by card, deals at random (anchored positions keep
// their card) or picks from nine samples, weighed by the pays of the boxes.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <memory>

#include "kit/random.h"
#include "screens/ev/ev_table_parts.h"

namespace screens {

class EvTableScreen : public PickerTableScreen {
    Q_OBJECT
public:
    EvTableScreen();

    // InitHoldTableScreen: default pays, then a random hand and its table.
    void onLoad() override;

    // The hand shown, as card numbers by position (index 0 is position 1).
    const vp::Hand& handCards() const { return handCards_; }

    // "乱数カード発生": five distinct cards, the anchored positions kept.
    void dealRandomHand();
    // Sample button i (0 "RF" .. 8 "JB").
    void loadSampleHand(int i);
    // A click on card picture p (1..5).
    void placeCardAndRecalculate(int p);
    // The pays in force under the sample buttons.
    void showPayLabels();
    // "5倍計算" / "３０％税金を計算に反映" clicked; a pay box changed.
    void applyPayOptions();
    void editPayTable();

    static const std::array<vp::Hand, 9>& sampleHands();

protected:
    void cardClicked(int p) override { placeCardAndRecalculate(p); }
    void payBoxChanged() override { editPayTable(); }
    void payOptionClicked() override { applyPayOptions(); }

private:
    void showHand();  // decode, pictures, table

    vp::Hand handCards_{};
    std::unique_ptr<kit::RandomSource> random_;
    QPushButton* deal_ = nullptr;  // Command2
    std::array<QPushButton*, 9> samples_{};
    std::array<QLabel*, 9> payLabels_{};
    std::array<QCheckBox*, 5> anchors_{};
};

}  // namespace screens
