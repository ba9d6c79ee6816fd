// トータルトレーニング (基本step03): the player deals five cards, holds them
// while the exact odds of the hold on the table are shown live, can have the
// strategy chart's advice marked or held and peek at the hand's expected-
// value table (期待値カンニング), and draws from the unseen cards. Every deal,
// advice, strategy hold and final hand is counted on the 22-row strategy
// table, with the money won per final-hand row; "自動スタート" plays the
// planned number of hands in a row.
//
// Controls carry the names of the screen's design as objectNames; element i
// of a control array `Name(i)` is "Name_i":
//   Image1_1..5 cards, Image2_1..5 HOLD markers, Image3_1..5 advice markers,
//   Command2_1..5 "HOLD", Command1 deal, Command3 draw, Command4 automatic
//   run, Command5 clear, Command6 peek, Command8 expected-value table;
//   Check1 made-hand hold, Check2 advice, Check3 strategy hold, Check4 mute,
//   Check5 tax; Combo1/Combo2/Label17 stake, Combo3 planned hours, Combo4
//   hands per hour, Text1 hands of the automatic run;
//   strategy table: Label4_0..21 rows, Label5 made hands, Label7 advice,
//   Label14 strategy holds, Label8 final hands (rows 0..21), totals Label10,
//   Label11, Label13, Label12, Label24_0..10 pays, Label15_0..10 money;
//   Label15_11 won, Label15_12 staked, Label15_13 wallet, Label22 highest,
//   Label23 lowest, Label3 (hidden) hands dealt, Label6 the result;
//   odds table: Label4_22..33 captions, Label26_0..10 counts, Label30_0..10
//   shares, Label31 expected value, Label33 completion rate.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <memory>

#include "kit/random.h"
#include "kit/screen.h"
#include "screens/common/play_widgets.h"
#include "screens/common/strategy_table.h"
#include "screens/play/total_training_session.h"

namespace screens {

class TotalTrainingScreen : public kit::Screen {
    Q_OBJECT
public:
    static constexpr const char* kName = "基本step03";
    // The automatic run refreshes the screen at most this often.
    static constexpr qint64 kRefreshMs = 16;

    explicit TotalTrainingScreen(QWidget* parent = nullptr);
    ~TotalTrainingScreen() override;

    void onLoad() override { initialize(); }
    void onQueryUnload() override;
    void onUnload() override;

    void initialize();
    // Combo1, Combo2 and Check5: the stake caption and the pay column.
    void applyStakeSelection();
    // Combo3 and Combo4: the hands of the automatic run.
    void applyPlannedHands();
    // Command1.
    void dealHand();
    // Command2(i), Image1(i), Image2(i): flips the hold of position i.
    void toggleCardHold(int position);
    // Command3.
    void drawAndSettle();
    // Command5.
    void clearTrainingTotals();
    // Command6.
    void togglePeekMarkers();
    // Command8: opens 期待値カンニング on the hand and waits for it to close.
    void showEvPeek();
    // Command4.
    void runAutoTraining();

    const TotalSession& session() const { return session_; }
    vp::Stake stake() const { return stake_->stake(); }
    // The pay column as the controls set it now.
    vp::MoneyPayTable payColumn() const;
    std::int64_t trialCount() const;
    bool autoRunning() const { return autoRunning_; }
    // Screen refreshes of automatic runs since the screen loaded.
    std::int64_t runRefreshes() const { return runRefreshes_; }
    CardRow* cardRow() const { return cards_; }
    StrategyTable* strategyTable() const { return table_; }

private:
    QLabel* makeLabel(const QString& name, const QString& text, int left, int top, int width, int height);
    QLabel* makeCell(const QString& name, const QString& text, int left, int top, int width, int height);
    QPushButton* makeButton(const QString& name, const QString& text, int left, int top, int width, int height);
    QCheckBox* makeCheck(const QString& name, const QString& text, int left, int top, int width, QColor background);
    void buildOddsTable(int left, int top);
    void buildMoneyRow(int left, int top);
    void buildSettings(int left, int top);

    TotalAids aids() const;
    void dealOne();
    void drawOne();
    // The last sound a hand leaves playing: its coin sound, or the draw's.
    void playHandEndSound(const vp::FinalScore& score);

    void refreshAll();
    void showHand();
    void showCounters();
    void showMoney();
    void showOdds();
    void showResultLine();

    std::unique_ptr<kit::RandomSource> random_;
    TotalSession session_;
    PlaySounds sounds_;

    CardRow* cards_ = nullptr;
    std::array<QLabel*, 5> adviceMarkers_{};  // Image3
    std::array<QPushButton*, 5> holdButtons_{};  // Command2
    QPushButton* deal_ = nullptr;      // Command1
    QPushButton* draw_ = nullptr;      // Command3
    QPushButton* autoRun_ = nullptr;   // Command4
    QPushButton* clear_ = nullptr;     // Command5
    QPushButton* peek_ = nullptr;      // Command6
    QPushButton* evTable_ = nullptr;   // Command8
    QCheckBox* madeHandBox_ = nullptr; // Check1
    QCheckBox* adviceBox_ = nullptr;   // Check2
    QCheckBox* holdBox_ = nullptr;     // Check3
    QCheckBox* mute_ = nullptr;        // Check4
    QCheckBox* tax_ = nullptr;         // Check5
    StakeControls* stake_ = nullptr;
    QComboBox* hours_ = nullptr;       // Combo3
    QComboBox* perHour_ = nullptr;     // Combo4
    QLineEdit* trials_ = nullptr;      // Text1
    StrategyTable* table_ = nullptr;
    QLabel* result_ = nullptr;         // Label6
    QLabel* handsDealt_ = nullptr;     // Label3
    QLabel* won_ = nullptr;            // Label15_11
    QLabel* staked_ = nullptr;         // Label15_12
    QLabel* wallet_ = nullptr;         // Label15_13
    QLabel* highest_ = nullptr;        // Label22
    QLabel* lowest_ = nullptr;         // Label23
    std::array<QLabel*, 11> oddsCounts_{};  // Label26
    std::array<QLabel*, 11> oddsShares_{};  // Label30
    QLabel* oddsValue_ = nullptr;      // Label31
    QLabel* oddsRate_ = nullptr;       // Label33

    int plannedHalfHours_ = 0;  // PlannedHours x 2 ("30M" is 1)
    int handsPerHour_ = 0;
    std::uint64_t oddsShown_ = ~std::uint64_t{0};
    int outcomeShownRed_ = -1;
    bool autoRunning_ = false;
    std::int64_t runRefreshes_ = 0;
};

}  // namespace screens
