// 実戦トレーニング: the player deals ten cards (five dealt, five replacements),
// holds, draws and is paid for the stake, while the hidden best-expected-
// value player 期待値先生 plays the same ten cards with the best hold of the
// hold grid. Both keep bankroll statistics (only the player's are shown) and
// every hand played appends one line to the log "実戦明細.csv".
//
// Controls carry the names of the screen's design as objectNames; element i
// of a control array `Name(i)` is "Name_i" (Image1(3) is "Image1_3",
// Label15(12) is "Label15_12").
//   Image1_1..5 cards, Image2_1..5 HOLD markers, Label13_1..5 dealt labels,
//   Command1 deal, Command3 draw, Command2 make the log anew,
//   Combo1 coin value, Combo2 coins, Label17 stake, Check1 tax, Check4 mute,
//   Label4 seconds, Label33 hands per minute, Label6 the player's result;
//   the player's row: Label15_12 staked, Label15_11 won, Label15_13 wallet,
//   Label5 highest, Label7 lowest, Label23 wins, Label26 losses;
//   hidden: Label3 hands dealt, Label8 期待値先生's result, Label9 and Label12
//   the expected values of the best hold and of the player's hold,
//   Label15_23 and Label15_25 the payouts of the hand, and 期待値先生's row
//   Label15_18, Label15_17, Label15_19, Label10, Label11, Label19, Label31.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "cards/score.h"
#include "cards/stake.h"
#include "ev/play_grid.h"
#include "kit/random.h"
#include "kit/screen.h"
#include "screens/play/practical_log.h"
#include "screens/common/play_widgets.h"
#include "cards/player_stats.h"

namespace screens {

class PracticalScreen : public kit::Screen {
    Q_OBJECT
public:
    explicit PracticalScreen(QWidget* parent = nullptr);
    ~PracticalScreen() override;

    void onLoad() override;
    void onUnload() override;
    void onProgramExit() override;

    // Loading: stake "＄１" x "×１", card backs, log made ready, clock started.
    void openPracticeSession();
    void closePracticeSession();
    // Command1: ten new cards, the five dealt shown, made hands pre-held.
    void dealHand();
    // A click on card or HOLD marker index (1..5) while a hand waits.
    void toggleCardHold(int index);
    // Command3: the player's draw and settle, then 期待値先生's, then the log.
    void drawAndSettle();
    // Command2: asks whether to make the log anew.
    void recreateDetailLog();

    enum class Phase { Idle, Holding, Settled };
    Phase phase() const { return phase_; }

    // The hand in play (valid from the first deal).
    const vp::TenCards& dealtCards() const { return cards10_; }
    int playerHoldMask() const;
    int bestHoldMask() const { return bestMask_; }
    const vp::Hand& playerFinal() const { return playerFinal_; }
    const vp::Hand& bestFinal() const { return bestFinal_; }
    vp::FinalScore bestScore() const { return bestScore_; }

    const vp::PlayerStats& playerStats() const { return player_; }
    std::int64_t handsDealt() const { return handsDealt_; }

    const vp::PlayEvGrid& grid() const { return grid_; }
    CardRow* cardRow() const { return cards_; }
    StakeControls* stakeControls() const { return stake_; }
    const DetailLog& detailLog() const { return log_; }
    DetailLog& detailLog() { return log_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void holdToggled();
    void scoreRoundHuman();
    void scoreRoundEvTeacher();
    void writeElapsed();
    void writeRate();
    void showStats();
    void setButtons(bool dealing);
    QLabel* makeLabel(const QString& name, const QString& text, int left, int top, int width, int height,
                      const QString& style = {});

    std::unique_ptr<kit::RandomSource> random_;
    vp::PlayEvGrid grid_;
    DetailLog log_;
    PlaySounds sounds_;

    CardRow* cards_ = nullptr;
    StakeControls* stake_ = nullptr;
    QPushButton* deal_ = nullptr;     // Command1
    QPushButton* draw_ = nullptr;     // Command3
    QPushButton* recreate_ = nullptr; // Command2
    QCheckBox* tax_ = nullptr;        // Check1
    QCheckBox* mute_ = nullptr;       // Check4
    QLabel* seconds_ = nullptr;       // Label4
    QLabel* rate_ = nullptr;          // Label33
    QLabel* result_ = nullptr;        // Label6
    QLabel* bestResult_ = nullptr;    // Label8
    QLabel* bestEv_ = nullptr;        // Label9
    QLabel* playerEv_ = nullptr;      // Label12
    QLabel* handsDealtLabel_ = nullptr;  // Label3
    QLabel* playerWin_ = nullptr;     // Label15_23
    QLabel* bestWin_ = nullptr;       // Label15_25
    StatsRow* playerRow_ = nullptr;
    StatsRow* bestRow_ = nullptr;

    Phase phase_ = Phase::Idle;
    qint64 startMs_ = 0;
    std::int64_t handsDealt_ = 0;
    vp::TenCards cards10_{};
    vp::Stake handStake_;
    int bestMask_ = 0;
    vp::Hand playerFinal_{};
    vp::Hand bestFinal_{};
    vp::FinalScore playerScore_;
    vp::FinalScore bestScore_;
    vp::PlayerStats player_;
    vp::PlayerStats best_;
    bool centred_ = false;
};

}  // namespace screens
