// VP期待値シュミレーション (EvSimulationScreen): every hand of a run dealt in
// advance, played once by the hold of best expected value on the pay boxes'
// pays and once by the strategy chart, counted hour by hour, listed, compared
// hand by hand, saved, and one hand handed to the peek screen EvCheckScreen.
//
// Controls carry the design's names as objectNames (element i of an array
// `Name(i)` is "Name_i"): Combo1 coin value, Combo2 coins, Combo3 planned
// hours, Combo4 hands per hour, Text1 hands to deal, Check1 tax box, Label17
// stake, Label1 hands played, Label2 status line, Text2_0..9 pay boxes,
// Command12 default pays, Command1 deal the hands, Command4 best-play run,
// Command2 chart run, Command8 both runs, Command6 / Command3 show or hide the
// tables MG / MG2, Command77 / Command78 save them, Command5 list the hands,
// Command9 list them with both results, Command10 the differing hands,
// Command82 save those, MG3 the list, Command11 the hand-over.
//
// The store is dealt, and a run works, on other threads, with the settings in
// force at the start (the pay boxes, stake lists, tax box, default-pay button
// and hour lists are disabled meanwhile); the screen lets events through at
// display rate, and closing it stops the work and waits for its threads.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "cards/stake.h"
#include "ev/text_grid.h"
#include "kit/grid_view.h"
#include "kit/random.h"
#include "kit/screen.h"
#include "screens/sim/ev_sim_hand_list.h"
#include "screens/sim/results_csv.h"
#include "sim/evsim_pays.h"
#include "sim/evsim_run.h"
#include "sim/evsim_store.h"

namespace screens {

class CoveredControls;

class EvSimulationScreen : public kit::Screen {
    Q_OBJECT
public:
    EvSimulationScreen();
    ~EvSimulationScreen() override;

    void onLoad() override;
    void onUnload() override;

    // Settings and pays.
    void initialize();
    void rebuildPayTable();
    void applyStakeSelection();
    void applyPlannedHands();
    void restoreDefaultPayTable();
    // Command1: the store.
    void createHands();
    // Command4, Command2, Command8.
    void runEvMode();
    void runStrategyMode();
    void runBothModes();
    // Tables and files.
    void toggleEvModeTable();
    void toggleStrategyModeTable();
    void saveEvModeCsv();
    void saveStrategyModeCsv();
    // Lists.
    void showDealtHands();
    void listDealtHands();
    void showResultDetails();
    void showDifferingHands();
    void saveDifferingHandsCsv();
    void enableEvCheckButton();
    void openEvCheckForHand();

    // State for tests and the peek screen.
    const vp::sim::EvSimPays& payTable() const { return pays_; }
    vp::MoneyPayTable payTableInMoney() const;
    const vp::Stake& stake() const { return stake_; }
    const vp::sim::HandStore& store() const { return store_; }
    const vp::sim::EvSimCodes& evResultCodes() const { return evCodes_; }
    const vp::sim::EvSimCodes& strategyResultCodes() const { return chartCodes_; }
    const vp::TextGrid& evTable() const { return evGrid_; }
    const vp::TextGrid& strategyTable() const { return chartGrid_; }
    EvSimHandList& handList() { return *list_; }
    // Whether a click in the list picks a hand for "期待値表" (the list itself
    // can be scrolled whenever it shows hands).
    bool listTakesClicks() const { return listTakesClicks_; }
    bool strategyTableShown() const { return strategyTableShown_; }
    // Threads a run uses (0: every hardware thread).
    void setRunThreads(unsigned threads) { runThreads_ = threads; }
    // The memory a store and its runs may take, in bytes (0: unknown, try),
    // in place of the system's figure; none goes back to the system's.
    void setAvailableMemory(std::optional<std::uint64_t> bytes) { availableMemory_ = bytes; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRunControls();
    void buildStakeAndTableButtons();
    void buildHandList();
    void buildPayBoxes();
    void buildResultTables();
    void connectControls();
    QLabel* makeLabel(const QString& name, const QString& text, int left, int top, int width, int height,
                      const QString& style = {});
    QPushButton* makeButton(const QString& name, const QString& caption, int left, int top, int width, int height);
    void setSettingsEnabled(bool enabled);
    // Makes the store of a run of count hands on other threads while events
    // go on; nothing when the screen was closed meanwhile.
    std::optional<vp::sim::HandStore::Outcome> makeStoreInBackground(std::int64_t count);
    void takeFinishedPays();
    void toggleTable(kit::GridView* own, QPushButton* ownSave, bool& shown, kit::GridView* other,
                     QPushButton* otherSave);
    // One run with the guard already held; false when the screen was closed.
    bool playRun(vp::sim::EvSimMode mode);
    void buildList(EvSimHandList::Kind kind, bool withMessage);
    void listAllHands(bool withMessage);
    void enableComparisonsWhenBothRan();
    void labelsIfMissing();
    // Saves the hour rows of a table with the stake of the run that made it.
    void saveTableCsv(const vp::TextGrid& grid, const vp::Stake& runStake, const QString& question,
                      const QString& fileName);
    void cannotWrite(const QString& fileName, kit::FileFailure failure);
    // Runs a save on a worker with the screen's save and run buttons off;
    // true when written. A failure gets its message; a close, nothing.
    bool runFileSave(const QString& fileName, const SaveWork& work);
    void finishList();
    void setListTakesClicks(bool takes);
    // The three run buttons look disabled while a run plays; afterwards each
    // but `spent` (the run's own button, or none) gets its state back.
    std::array<bool, 3> lockRunButtons();
    void unlockRunButtons(const std::array<bool, 3>& before, QPushButton* spent);

    std::unique_ptr<vp::RandomSource> random_;
    vp::Stake stake_{vp::Money::units(1), 1};
    int plannedHours_ = 10;
    std::int64_t handsPerHour_ = 100;
    vp::sim::EvSimPayBoxes payBoxes_ = vp::sim::defaultEvSimPayBoxes();
    vp::sim::EvSimPays pays_;
    vp::sim::HandStore store_;
    vp::sim::EvSimCodes evCodes_, chartCodes_;
    vp::TextGrid evGrid_, chartGrid_;
    // The stake each table's run played at.
    vp::Stake evRunStake_ = stake_, chartRunStake_ = stake_;
    bool evTableShown_ = false, strategyTableShown_ = false;
    bool labelsBuilt_ = false;
    bool listTakesClicks_ = false;
    unsigned runThreads_ = 0;
    std::optional<std::uint64_t> availableMemory_;
    std::atomic<bool>* stopRequest_ = nullptr;  // the run in progress

    QComboBox *denomination_ = nullptr, *coins_ = nullptr, *hours_ = nullptr, *perHour_ = nullptr;
    QLineEdit* trialCount_ = nullptr;
    QCheckBox* tax_ = nullptr;
    QLabel *handsPlayed_ = nullptr, *status_ = nullptr, *stakeLabel_ = nullptr;
    std::array<QLineEdit*, vp::sim::kEvSimPayBoxes> payEdits_{};
    QPushButton *create_ = nullptr, *runEv_ = nullptr, *runChart_ = nullptr, *runBoth_ = nullptr,
                *checkEv_ = nullptr, *toggleEv_ = nullptr, *toggleChart_ = nullptr, *saveEv_ = nullptr,
                *saveChart_ = nullptr, *showHands_ = nullptr, *showDetails_ = nullptr, *showDiffering_ = nullptr,
                *saveDiffering_ = nullptr, *defaults_ = nullptr;
    kit::GridView *evView_ = nullptr, *chartView_ = nullptr;
    CoveredControls* covered_ = nullptr;  // the controls MG or MG2 covers in part
    QTableView* listView_ = nullptr;
    EvSimHandList* list_ = nullptr;
    bool centred_ = false;
};

}  // namespace screens
