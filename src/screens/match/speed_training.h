// スピードトレーニング: four computer players play the same deals by
// themselves, up to 7,200 hands from one click on "自動スタート", at a pace
// chosen from the list ("300/hr" .. "7200/hr"): 戦略先生, 期待値先生,
// 成約率小僧 and タダHOLD君, who keeps what the auto-hold of made hands keeps
// and whose held cards the user may change with the mouse while a hand waits.
//
// Each hand: the stakes are charged, ten cards dealt, the four holds fixed,
// then the hand waits until the pace has passed since it began (on the kit's
// monotonic clock; a timer wakes the wait, which sleeps in the event loop
// meanwhile), and the four players are settled in the order 戦略先生,
// 期待値先生, 成約率小僧, タダHOLD君, each discarded position k taking card
// k + 5. Closing the screen ends the run at once; the waiting hand is then
// not settled.
//
// Controls (objectNames): Image1_1..5 cards, Image2_1..5 タダHOLD君's HOLD
// markers, Combo1 coin value, Combo2 coins, Label17 stake, Combo4 pace,
// Check1 tax on the royal in the values, Check4 "効果音なし" (ticked at
// start), Command4 "自動スタート", hidden Label3 hands dealt; the statistics
// rows and return rates (Label4_0..3) of screens/match/match_rows.h.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <memory>

#include "kit/random.h"
#include "kit/screen.h"
#include "screens/common/play_widgets.h"
#include "screens/match/match_base.h"
#include "screens/match/match_rows.h"
#include "strategy/match_table.h"

namespace screens {

// The pace list: the item and the least time a hand lasts. The times are
// these, not 3600 s divided by the rate ("900/hr" waits 3 s).
struct SpeedPace {
    const char* text;
    int milliseconds;
};
inline constexpr std::array<SpeedPace, 7> kSpeedPaces = {{{"300/hr", 10000},
                                                          {"600/hr", 5000},
                                                          {"900/hr", 3000},
                                                          {"1200/hr", 2000},
                                                          {"2400/hr", 1000},
                                                          {"3600/hr", 500},
                                                          {"7200/hr", 200}}};

class SpeedTrainingScreen : public MatchFamilyScreen {
    Q_OBJECT
public:
    static constexpr int kHandsPerRun = 7200;

    explicit SpeedTrainingScreen(QWidget* parent = nullptr);
    ~SpeedTrainingScreen() override;

    void onLoad() override;

    void initialize();
    // Combo4: the pace of the hands to come.
    void applySpeedSelection();
    // Command4: the run, inside this call, until its last hand (7,200) is
    // settled or the screen is closed.
    void runSpeedTraining();
    // The hands a run plays: kHandsPerRun; tests play shorter runs.
    int handsPerRun() const { return handsPerRun_; }
    void setHandsPerRun(int hands) { handsPerRun_ = hands; }

    enum class Phase { Idle, Running, Ended, Stopped };
    Phase phase() const { return phase_; }
    int paceMs() const { return paceMs_; }
    // The hand now waiting for its pace (1..7200), 0 when none waits.
    int waitingHand() const { return waitingHand_; }
    // Times a wait woke up to look at the clock (for the hand now waiting or
    // the last one).
    int wakeUps() const { return wakeUps_; }
    // The sleep the waiting hand is set for, in ms; -1 while none is set.
    int wakeInMs() const { return wake_.isActive() ? wake_.interval() : -1; }

    const vp::MatchTable& table() const { return table_; }
    const vp::HandResults& lastResults() const { return results_; }
    CardRow* cardRow() const { return cards_; }

private:
    void dealHand(int hand);
    // False when the screen was closed or hidden during the wait.
    bool waitForPace(qint64 startMs, int paceMs);
    void settleHand();
    void showStats();
    bool stillShown() const { return !isClosing() && isVisible(); }

    std::unique_ptr<kit::RandomSource> random_;
    vp::MatchTable table_;
    vp::HandResults results_{};
    QTimer wake_;

    CardRow* cards_ = nullptr;
    StakeControls* stake_ = nullptr;
    QComboBox* pace_ = nullptr;       // Combo4
    QPushButton* start_ = nullptr;    // Command4
    QCheckBox* tax_ = nullptr;        // Check1
    QLabel* handsDealt_ = nullptr;    // Label3
    MatchStatsRows* rows_ = nullptr;

    Phase phase_ = Phase::Idle;
    int paceMs_ = kSpeedPaces[0].milliseconds;
    int handsPerRun_ = kHandsPerRun;
    int waitingHand_ = 0;
    int wakeUps_ = 0;
};

}  // namespace screens
