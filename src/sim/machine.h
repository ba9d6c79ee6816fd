// The strategy and limit simulation machine: a 9/6 machine that deals, holds
// by the strategy chart and draws by itself, counting the dealt hands per
// chart row and the final hands per result row with the money of the
// current hour (or session). A run plays planned hours x hands per hour
// hands; the strategy machine closes an hour every `handsPerHour` hands, the
// limit machine closes a session at an upper or lower wallet stop or after
// `handsPerHour` hands. Each close stores the counters as one record and
// sets them back to 0. After a run the records are browsed one by one: the
// record shown becomes the live counters.
//
// The screens own one machine each and show its state; a run is driven hand
// by hand by the screen, which lets events through between hands.
#pragma once

#include <cstdint>
#include <vector>

#include "cards/card.h"
#include "cards/money.h"
#include "cards/player_stats.h"
#include "cards/random.h"
#include "cards/score.h"
#include "cards/settle.h"
#include "cards/stake.h"
#include "sim/results_table.h"
#include "strategy/chart.h"

namespace vp::sim {

enum class SimKind { Strategy, Limit };

// The counters of the current hour or session; one record is a copy of them.
struct SimCounters {
    RowTally finals;                // final hands and their winnings per result row
    StrategyCategoryCounts chart{}; // dealt hands per chart row
    PlayerStats money;              // staked, won, wallet and its extremes
    RecordMoney priced;             // the same hands as the results table prices them
    std::int64_t totalHands = 0;    // hands dealt since the last clear

    std::int64_t finalTotal() const { return finals.hands(); }
    std::int64_t chartTotal() const;
    // Everything but the hands dealt back to 0 (the extremes' mode stays).
    void clearPeriod();
};
using HourSnapshot = SimCounters;

// The row of a results table of one record.
ResultsRecord resultsRecordOf(const HourSnapshot& record);

// One hand as played: the deal, the chart's hold and row, the final hand.
struct PlayedHand {
    Hand dealt{};
    Hand final{};
    int holdMask = 0;
    int chartRow = -1;  // -1: the chart did not run
    FinalScore score;
};

// Upper-stop multipliers ("１倍" .. "５０倍") and lower-stop multipliers
// ("５倍" .. "５０倍") of the limit machine, in list order.
inline constexpr std::array<std::string_view, 9> kUpperStopTexts = {
    "１倍", "２倍", "３倍", "４倍", "５倍", "１０倍", "１５倍", "２０倍", "５０倍"};
inline constexpr std::array<int, 9> kUpperStopMultipliers = {1, 2, 3, 4, 5, 10, 15, 20, 50};
inline constexpr std::array<std::string_view, 8> kLowerStopTexts = {
    "５倍", "１０倍", "１５倍", "２０倍", "２５倍", "３０倍", "４０倍", "５０倍"};
inline constexpr std::array<int, 8> kLowerStopMultipliers = {5, 10, 15, 20, 25, 30, 40, 50};
// The multiplier of a stop text of either list, its digits typed in either
// width ("10倍" as "１０倍"); 0 for any other text.
int upperStopMultiplier(std::string_view text);
int lowerStopMultiplier(std::string_view text);

// Planned-hours items ("1H".."24H", "30H", "50H", "100H", "200H", "500H",
// "1000H") and hands-per-hour items (10, 20, 50, then 100..1000 by 50).
std::vector<int> plannedHourChoices();
std::vector<int> handsPerHourChoices();

// The stake and stops in force when a record closed. A limit record's
// results line carries its stops, whatever the settings are by the time it
// is saved (they may change between two hands of a run); its stake is that
// of its last hand (RecordMoney).
struct RecordSettings {
    Stake stake;
    Money upperStop, lowerStop;
};

class SimMachine {
public:
    explicit SimMachine(SimKind kind);

    SimKind kind() const { return kind_; }

    // ---- settings (any time, also between two hands of a run)
    void setStake(const Stake& stake) { stake_ = stake; }
    const Stake& stake() const { return stake_; }
    void setHoldByChart(bool on) { holdByChart_ = on; }
    // The tax box: it changes no payout, only how the royal flushes played
    // while it is ticked are priced in the results table.
    void setTaxTicked(bool ticked) { taxTicked_ = ticked; }
    void setPlannedHours(int hours) { plannedHours_ = hours; }
    void setHandsPerHour(int hands) { handsPerHour_ = hands; }
    int handsPerHour() const { return handsPerHour_; }
    std::int64_t trialCount() const { return static_cast<std::int64_t>(plannedHours_) * handsPerHour_; }
    // Limit machine: a session closes at wallet >= upper or wallet <= -lower.
    void setUpperStop(Money amount) { upperStop_ = amount; }
    void setLowerStop(Money amount) { lowerStop_ = amount; }
    Money upperStop() const { return upperStop_; }
    Money lowerStop() const { return lowerStop_; }

    // ---- one hand: deal, the chart's hold, draw, settle
    const PlayedHand& playHand(RandomSource& random);
    const PlayedHand& lastHand() const { return last_; }
    bool anyHandPlayed() const { return anyHand_; }

    // ---- a run
    // Sizes and empties the record store for the planned hours, sets the
    // record count to 0 and fixes the run's number of hands.
    void beginRun();
    enum class Close {
        None,     // the hand closed nothing: let events through
        Stored,   // an hour or session closed and was stored (beep)
        Dropped,  // a close beyond the store (beep); the limit run ends
    };
    // Plays the run's next hand and applies the close rule.
    Close playRunHand(RandomSource& random);
    // Whether the run has hands left to play.
    bool runHasHands() const { return running_ && handIndex_ < runHands_; }
    std::int64_t runHandIndex() const { return handIndex_; }
    // The run's end: the hour display and the browse position back to 0.
    // The screen then shows the first record (browseNext).
    void endRun();
    bool running() const { return running_; }

    // ---- records
    int recordCount() const { return recordCount_; }
    // Slots 1..lastSlot() of the store (the planned hours of the last run).
    int lastSlot() const { return static_cast<int>(store_.size()) - 1; }
    const HourSnapshot& record(int slot) const { return store_.at(static_cast<std::size_t>(slot)); }
    // The rows of the results table: records 1..recordCount(), each with its
    // money as its hands were played.
    std::vector<ResultsRecord> resultsRecords() const;
    // The settings in force when record slot closed; slot 0 holds those the
    // last run began with.
    const RecordSettings& recordSettings(int slot) const { return settings_.at(static_cast<std::size_t>(slot)); }

    // ---- browsing ("記録進", "記録戻"); false: no record there ("記録ありません"),
    // the current one is shown again.
    bool browseNext();
    bool browsePrevious();
    int cursor() const { return cursor_; }

    // ---- "累計数字クリアー": the live counters, the hands and the hour display to 0.
    void clearTotals();

    const SimCounters& counters() const { return live_; }
    // The hour of the run during a run; the record's number while browsing.
    std::int64_t hourDisplay() const { return hourDisplay_; }

private:
    bool browse(int step);
    void showSlot(int slot);
    bool storeClosed(int slot);
    RecordSettings settingsInForce() const { return {stake_, upperStop_, lowerStop_}; }

    SimKind kind_;
    Stake stake_;
    bool holdByChart_ = true;
    bool taxTicked_ = false;
    int plannedHours_ = 1;
    int handsPerHour_ = 20;
    Money upperStop_, lowerStop_;

    SimCounters live_;
    std::int64_t hourDisplay_ = 0;
    PlayedHand last_;
    bool anyHand_ = false;

    std::vector<HourSnapshot> store_;
    int recordCount_ = 0;
    std::vector<RecordSettings> settings_;  // beside store_, slot for slot
    int cursor_ = 0;

    bool running_ = false;
    std::int64_t runHands_ = 0;
    std::int64_t handIndex_ = 0;
    int sessions_ = 0;              // limit: sessions closed in this run
    std::int64_t sessionEnd_ = 0;   // limit: the hand that closes the session at the latest
};

}  // namespace vp::sim
