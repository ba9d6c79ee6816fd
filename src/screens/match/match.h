// 対戦トレーニング: the player ("あなた") plays every hand against three
// computer players on the same ten cards: 戦略先生 (the strategy chart),
// 期待値先生 (best expected value) and 成約率小僧 (best completion rate).
// Their holds are fixed at the deal and never shown; at the draw the four
// players are settled in the order 期待値先生, 成約率小僧, 戦略先生, あなた,
// each discarded position k taking card k + 5, and four statistics rows show
// who is winning.
//
// Controls (objectNames):
//   Image1_1..5 cards, Image2_1..5 HOLD markers, Command1 deal, Command3 draw,
//   Combo1 coin value, Combo2 coins, Label17 stake, Check1 tax on the royal
//   in the values, Check4 "効果音なし" (ticked at start and when closing),
//   Label4 seconds, Label33 hands per minute, Label6 the player's result,
//   hidden Label3 hands dealt; the statistics rows of screens/match/match_rows.h.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "kit/random.h"
#include "kit/screen.h"
#include "screens/common/play_widgets.h"
#include "screens/match/match_base.h"
#include "screens/match/match_rows.h"
#include "strategy/match_table.h"

namespace screens {

class MatchScreen : public MatchFamilyScreen {
    Q_OBJECT
public:
    explicit MatchScreen(QWidget* parent = nullptr);
    ~MatchScreen() override;

    void onLoad() override;

    // Loading: stake "＄１" x "×１", card backs, clock started.
    void initialize();
    // Command1: ten new cards, the computer players' holds, made hands pre-held.
    void dealHand();
    // Command3: the four settles.
    void drawAndSettle();

    enum class Phase { Idle, Holding, Settled };
    Phase phase() const { return phase_; }

    const vp::MatchTable& table() const { return table_; }
    // The results of the last draw, in settle order.
    const vp::HandResults& lastResults() const { return results_; }
    int playerHoldMask() const { return cards_->holdMask(); }
    CardRow* cardRow() const { return cards_; }
    StakeControls* stakeControls() const { return stake_; }

private:
    void setButtons(bool holding);
    void showStats();

    std::unique_ptr<kit::RandomSource> random_;
    vp::MatchTable table_;
    vp::HandResults results_{};

    CardRow* cards_ = nullptr;
    StakeControls* stake_ = nullptr;
    QPushButton* deal_ = nullptr;  // Command1
    QPushButton* draw_ = nullptr;  // Command3
    QCheckBox* tax_ = nullptr;     // Check1
    QLabel* seconds_ = nullptr;    // Label4
    QLabel* rate_ = nullptr;       // Label33
    QLabel* result_ = nullptr;     // Label6
    QLabel* handsDealt_ = nullptr; // Label3
    MatchStatsRows* rows_ = nullptr;

    Phase phase_ = Phase::Idle;
};

}  // namespace screens
