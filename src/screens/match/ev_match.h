// 期待値と勝負: the player against 期待値先生 alone. Both rows show the same
// five dealt cards; at the draw 期待値先生 holds what the best row of the
// hold grid holds, both hands take the replacement of each discarded
// position (card k + 5), and each row shows the expected value of its own
// hold as "$value/$stake". A red circle over the table says the player held
// exactly what 期待値先生 held, a red cross that the holds differ.
//
// Controls (objectNames):
//   期待値先生: Label21_15 its name, Image4_1..5 cards, Image5_1..5 HOLD
//   markers, Label9 its expected value, Label8 its result, and the row
//   Label15_18 staked, Label15_17 won, Label15_19 wallet, Label10 highest,
//   Label11 lowest, Label19 wins, Label31 losses (hidden payout Label15_25);
//   the player: Label21_17, Image1_1..5, Image2_1..5, Label13_1..5 the dealt
//   cards ("H12", "C1"), Label12, Label6, and the row Label15_12, Label15_11,
//   Label15_13, Label5, Label7, Label23, Label26 (hidden payout Label15_23);
//   Shape1 the circle, Line1 and Line2 the cross; Command1 deal, Command3
//   draw, Combo1, Combo2, Label17 stake, Check1 tax, Check4 "効果音なし",
//   Label4 seconds, Label33 hands per minute, hidden Label3 hands dealt.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "cards/player_stats.h"
#include "ev/play_grid.h"
#include "kit/random.h"
#include "kit/screen.h"
#include "screens/common/play_widgets.h"
#include "screens/match/match_base.h"

namespace screens {

// A red circle or one stroke of a red cross drawn over the table, beneath
// its statistics boxes; clicks go through it.
class HoldVerdictMark : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Circle, Falling, Rising };
    HoldVerdictMark(QWidget* parent, Shape shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};

class EvMatchScreen : public MatchFamilyScreen {
    Q_OBJECT
public:
    explicit EvMatchScreen(QWidget* parent = nullptr);
    ~EvMatchScreen() override;

    void onLoad() override;

    void initialize();
    // Command1: ten new cards on both rows, the 32 holds valued, made hands
    // pre-held for the player.
    void dealHand();
    // Command3: the player's settle, 期待値先生's hold and settle, the verdict.
    void drawAndSettle();

    enum class Phase { Idle, Holding, Settled };
    Phase phase() const { return phase_; }

    const vp::TenCards& dealtCards() const { return cards10_; }
    int playerHoldMask() const { return cards_->holdMask(); }
    int evTeacherHoldMask() const { return evMask_; }
    const vp::Hand& playerFinal() const { return playerFinal_; }
    const vp::Hand& evTeacherFinal() const { return evFinal_; }
    const vp::PlayerStats& playerStats() const { return player_; }
    const vp::PlayEvGrid& grid() const { return grid_; }
    CardRow* cardRow() const { return cards_; }
    CardRow* evTeacherCardRow() const { return evCards_; }

private:
    void scoreHumanWithHoldEv();
    void scoreEvTeacherShown();
    void setButtons(bool holding);
    void showVerdict(bool shown, bool sameHold);
    void showStats();
    QString valueCaption(const std::string& value) const;

    std::unique_ptr<kit::RandomSource> random_;
    vp::PlayEvGrid grid_;

    CardRow* evCards_ = nullptr;   // Image4, Image5
    CardRow* cards_ = nullptr;     // Image1, Image2, Label13
    StakeControls* stake_ = nullptr;
    QPushButton* deal_ = nullptr;  // Command1
    QPushButton* draw_ = nullptr;  // Command3
    QCheckBox* tax_ = nullptr;     // Check1
    QLabel* seconds_ = nullptr;    // Label4
    QLabel* rate_ = nullptr;       // Label33
    QLabel* result_ = nullptr;     // Label6
    QLabel* evResult_ = nullptr;   // Label8
    QLabel* evValue_ = nullptr;    // Label9
    QLabel* playerValue_ = nullptr;  // Label12
    QLabel* handsDealtLabel_ = nullptr;  // Label3
    QLabel* playerWin_ = nullptr;  // Label15_23
    QLabel* evWin_ = nullptr;      // Label15_25
    StatsRow* playerRow_ = nullptr;
    StatsRow* evRow_ = nullptr;
    HoldVerdictMark* circle_ = nullptr;  // Shape1
    HoldVerdictMark* falling_ = nullptr; // Line1
    HoldVerdictMark* rising_ = nullptr;  // Line2

    Phase phase_ = Phase::Idle;
    std::int64_t handsDealt_ = 0;
    vp::TenCards cards10_{};
    vp::Stake handStake_;
    int evMask_ = 0;
    vp::Hand playerFinal_{};
    vp::Hand evFinal_{};
    vp::PlayerStats player_;
    vp::PlayerStats evTeacher_;
};

}  // namespace screens
