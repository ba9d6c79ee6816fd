// 実戦マルチトレーニング: ten hands from one deal and one hold. The five
// dealt cards stand on the large main hand and on nine small hands above it;
// the player holds on the main hand; at the draw every hand fills its
// discarded positions from its own deck of the 47 cards not dealt, is scored
// and credited on its own. The stake caption holds the stake of the whole
// deal of ten hands; each hand is paid at the stake of one hand. This screen
// keeps no log.
//
// Controls carry the names of the screen's design as objectNames; element i
// of a control array `Name(i)` is "Name_i".
//   Image1_1..5 main cards, Image2_1..5 their HOLD markers, Label13_1..5 the
//   dealt cards' labels, Label6 the main hand's result ("ＨＯＬＤ" after the
//   deal); Image3_1..5 to Image11_1..5 the small hands 2 to 10 with their
//   results Label9, Label10, Label11, Label14, Label19, Label22, Label30,
//   Label31, Label32;
//   Combo1 coin value, Combo2 coins, Label17 the ten-hand stake, Label34 "$"
//   and Label35 the deal's winnings, Command1 deal, Command3 draw, Check4 mute;
//   the player's row: Label15_12 staked, Label15_11 won, Label15_13 wallet,
//   Label5 highest, Label7 lowest, Label23 wins, Label26 losses;
//   hidden: Label3 deals played, Label15_23 the payout of the hand settled
//   last at the ten-hand stake, Label4 seconds, Label33 hands per minute,
//   Check1 the tax box (nothing on this screen reads it).
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <memory>

#include "cards/score.h"
#include "cards/stake.h"
#include "kit/random.h"
#include "kit/screen.h"
#include "screens/common/play_widgets.h"

namespace screens {

class MultiHandScreen : public kit::Screen {
    Q_OBJECT
public:
    static constexpr int kHands = 10;

    explicit MultiHandScreen(QWidget* parent = nullptr);
    ~MultiHandScreen() override;

    void onLoad() override;

    // Command1: five cards on all ten hands, made hands pre-held.
    void dealHand();
    // A click on a main-hand card or HOLD marker index (1..5) while a deal waits.
    void toggleCardHold(int index);
    // Command3: hands 1 to 10 drawn, scored and credited in turn.
    void drawAndSettle();

    enum class Phase { Idle, Holding, Settled };
    Phase phase() const { return phase_; }

    // The deal in play (valid from the first deal).
    const vp::Hand& dealtHand() const { return dealt_; }
    vp::Stake dealStake() const { return dealStake_; }
    int holdMask() const;
    // Hand 1..10 after the draw.
    const vp::Hand& finalHand(int hand) const { return finals_[static_cast<std::size_t>(hand - 1)]; }
    const vp::FinalScore& score(int hand) const { return scores_[static_cast<std::size_t>(hand - 1)]; }

    const vp::PlayerStats& playerStats() const { return player_; }
    std::int64_t dealsPlayed() const { return dealsPlayed_; }

    // Hand 1 is the main row, hands 2 to 10 the small ones.
    CardRow* handRow(int hand) const { return rows_[static_cast<std::size_t>(hand - 1)]; }
    QLabel* resultLabel(int hand) const { return results_[static_cast<std::size_t>(hand - 1)]; }
    StakeControls* stakeControls() const { return stake_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void drawAndScoreHand(int hand);
    void showStats();
    void fitMainResult();
    static constexpr double kMainResultPoints = 21.75;
    void setButtons(bool holding);
    qint64 elapsedMs() const;

    std::unique_ptr<kit::RandomSource> random_;
    PlaySounds sounds_;

    std::array<CardRow*, kHands> rows_{};
    std::array<QLabel*, kHands> results_{};
    StakeControls* stake_ = nullptr;
    QPushButton* deal_ = nullptr;          // Command1
    QPushButton* draw_ = nullptr;          // Command3
    QCheckBox* mute_ = nullptr;            // Check4
    QLabel* winnings_ = nullptr;           // Label35
    QLabel* seconds_ = nullptr;            // Label4
    QLabel* rate_ = nullptr;               // Label33
    QLabel* dealsLabel_ = nullptr;         // Label3
    QLabel* handWin_ = nullptr;            // Label15_23
    StatsRow* playerRow_ = nullptr;

    Phase phase_ = Phase::Idle;
    qint64 startMs_ = 0;
    std::int64_t dealsPlayed_ = 0;
    vp::Hand dealt_{};
    vp::Stake dealStake_;
    std::array<vp::Hand, kHands> finals_{};
    std::array<vp::FinalScore, kHands> scores_{};
    vp::Money dealWon_;
    vp::PlayerStats player_;
    bool centred_ = false;
};

}  // namespace screens
