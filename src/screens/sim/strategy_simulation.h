// 戦略シュミレーション (StrategySimulationScreen) and 上限・下限設定シュミレーション
// (LimitSimulationScreen): a 9/6 machine that deals, holds by the strategy chart and
// draws by itself. "自動スタート" plays planned hours x hands per hour hands,
// closing an hour (strategy) or a session at an upper or lower wallet stop
// (limit); the records are browsed with "記録進" and "記録戻", shown as a
// results table and saved as "Senryaku.csv" or "Gendogaku.csv".
//
// Controls carry the names of the screen's design as objectNames; element i
// of a control array `Name(i)` is "Name_i":
//   Image1_1..5 cards, Image2_1..5 HOLD markers, Image3_1..5 advice markers,
//   Command2_1..5 HOLD buttons, Label6 result, Command1/Command3 the hidden
//   deal and draw;
//   the 22-row table: Label4_r captions, Label14_r chart counts, Label8_r
//   final counts, Label24_0..10 pay column, Label15_0..10 row winnings,
//   Label13 and Label12 the column totals;
//   Label15_12 staked, Label15_11 won, Label15_13 wallet, Label3 hands,
//   Label30 hour, Label22 and Label23 the wallet's highest and lowest;
//   Combo1 coin value, Combo2 coins, Label17 stake, Check1 tax, Check3 hold by
//   the chart, Check4 mute, Combo3 planned hours, Combo4 hands per hour,
//   Text1 trial count; Command4 start, Command5 clear, Command9 next record,
//   Command10 previous record, Command6 results table, Command7 save, MG the
//   results grid; limit only: Combo5 and Combo6 the stops with Label5_0/1
//   and Label7_0/1.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <memory>

#include "ev/text_grid.h"
#include "kit/grid_view.h"
#include "kit/random.h"
#include "kit/screen.h"
#include "screens/common/play_widgets.h"
#include "screens/common/strategy_table.h"
#include "sim/machine.h"

namespace screens {

class CoveredControls;

class SimScreen : public kit::Screen {
    Q_OBJECT
public:
    explicit SimScreen(vp::sim::SimKind kind, QWidget* parent = nullptr);
    ~SimScreen() override;

    void onLoad() override;
    void onQueryUnload() override;
    void onUnload() override;

    // Command4: plays the run to its end (or until the screen closes).
    void runSimulation();
    // Command5.
    void clearSimulationTotals();
    // Command9, Command10.
    void showNextSnapshot();
    void showPreviousSnapshot();
    // Command6: builds and shows the results table, or hides it.
    void toggleResultsTable();
    // Command7: writes the table's record rows to the results file.
    void saveResultsCsv();

    // Every caption taken anew from the machine (a run does it a few times
    // a second).
    void refreshDisplay();

    const vp::sim::SimMachine& machine() const { return machine_; }
    bool resultsTableShown() const { return tableShown_; }
    const vp::TextGrid& resultsGrid() const { return grid_; }
    // The file the save writes ("Senryaku.csv" or "Gendogaku.csv").
    QString resultsFileName() const;

signals:
    // After every hand of a run (its number in the run).
    void handPlayed(qint64 handInRun);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildCardArea();
    void buildCategoryTable(int left, int top);
    void buildSettings(int left, int top);
    void buildStops(int left, int top);
    void buildButtons(int top);

    void applyStake();
    void applyPlannedHands();
    void applyUpperStop();
    void applyLowerStop();
    // A stop box's text, chosen or typed in either width, becomes its stop
    // when it names one; any other text gives way to the stop in force, so
    // the box always shows the stop the run uses.
    void takeStop(QComboBox* box);
    void setRunControls(bool running);
    void hideResultsTable();

    QLabel* makeLabel(const QString& name, const QString& text, int left, int top, int width, int height,
                      const QString& style = {});
    QPushButton* makeButton(const QString& name, const QString& caption, int left, int top, int width, int height);
    QComboBox* makeCombo(const QString& name, int left, int top, int width);

    vp::sim::SimKind kind_;
    vp::sim::SimMachine machine_;
    std::unique_ptr<kit::RandomSource> random_;
    PlaySounds sounds_;
    vp::TextGrid grid_;
    int tableRecords_ = 0;  // record rows of the table shown
    bool tableShown_ = false;
    bool centred_ = false;

    CardRow* cards_ = nullptr;
    std::array<QLabel*, 5> advice_{};         // Image3
    std::array<QPushButton*, 5> holdButtons_{};  // Command2
    QLabel* result_ = nullptr;                // Label6

    // Label4 captions, Label14 and Label8 counts with the totals Label13 and
    // Label12, Label24 pays, Label15_0..10 row winnings.
    StrategyTable* table_ = nullptr;
    std::array<QLabel*, 14> money_{};         // Label15_11..13
    QLabel* totalHands_ = nullptr;            // Label3
    QLabel* hourDisplay_ = nullptr;           // Label30
    QLabel* highest_ = nullptr;               // Label22
    QLabel* lowest_ = nullptr;                // Label23

    StakeControls* stake_ = nullptr;
    QCheckBox* tax_ = nullptr;      // Check1
    QCheckBox* chart_ = nullptr;    // Check3
    QCheckBox* mute_ = nullptr;     // Check4
    QCheckBox* keep_ = nullptr;     // Check5 (hidden)
    QComboBox* hours_ = nullptr;    // Combo3
    QComboBox* perHour_ = nullptr;  // Combo4
    QLineEdit* trials_ = nullptr;   // Text1
    QComboBox* upper_ = nullptr;    // Combo5
    QComboBox* lower_ = nullptr;    // Combo6
    int upperTimes_ = 0;            // the stops in force, in stakes
    int lowerTimes_ = 0;

    QPushButton* deal_ = nullptr;      // Command1
    QPushButton* draw_ = nullptr;      // Command3
    QPushButton* start_ = nullptr;     // Command4
    QPushButton* clear_ = nullptr;     // Command5
    QPushButton* showTable_ = nullptr; // Command6
    QPushButton* save_ = nullptr;      // Command7
    QPushButton* next_ = nullptr;      // Command9
    QPushButton* previous_ = nullptr;  // Command10
    kit::GridView* view_ = nullptr;    // MG
    CoveredControls* covered_ = nullptr;  // the settings MG covers in part
};

// The two forms of the machine.
class StrategySimulationScreen : public SimScreen {
    Q_OBJECT
public:
    explicit StrategySimulationScreen(QWidget* parent = nullptr) : SimScreen(vp::sim::SimKind::Strategy, parent) {}
};

class LimitSimulationScreen : public SimScreen {
    Q_OBJECT
public:
    explicit LimitSimulationScreen(QWidget* parent = nullptr) : SimScreen(vp::sim::SimKind::Limit, parent) {}
};

}  // namespace screens
