/*
 * Plays the simulation machine's hands into one set of live counters and files them as records
 * when an hour or session closes. A run goes from beginRun, which sizes the store, through
 * playRunHand while runHasHands is true, to endRun. A stored close copies the live counters into a
 * slot and then clears the period's part of them. Browsing goes the other way and copies a slot
 * over the live counters, so whatever they held is lost.
 */
#include "sim/machine.h"

#include <algorithm>

#include "cards/deal.h"
#include "cards/decode.h"
#include "cards/numfmt.h"
#include "strategy/chart_uses.h"

namespace vp::sim {

namespace {

// Matching is by position: texts[i] belongs to multipliers[i]. "３倍" gives 3 in the upper list but
// 0 in the lower one, which has no such item.
template <std::size_t N>
int multiplierOf(std::string_view text, const std::array<std::string_view, N>& texts,
                 const std::array<int, N>& multipliers) {
    // Digits count alike in either width: "10倍" is the item "１０倍".
    const std::string typed = halfWidthDigits(text);
    for (std::size_t i = 0; i < N; ++i)
        if (halfWidthDigits(texts[i]) == typed) return multipliers[i];
    return 0;
}

}  // namespace

std::int64_t SimCounters::chartTotal() const {
    std::int64_t n = 0;
    for (std::int64_t c : chart) n += c;
    return n;
}

// Two values must outlive the reset: the extremes' mode and the last hand's stake, which would
// otherwise fall back to their defaults. totalHands is left alone, so successive records carry a
// running count.
void SimCounters::clearPeriod() {
    const PlayerStats::Extremes mode = money.extremes;
    finals.clear();
    chart = {};
    money = PlayerStats{};
    money.extremes = mode;
    const Stake last = priced.lastStake;
    priced = RecordMoney{};
    priced.lastStake = last;
}

ResultsRecord resultsRecordOf(const HourSnapshot& record) {
    ResultsRecord r;
    r.hands = record.totalHands;
    r.wallet = record.money.wallet;
    r.highest = record.money.highest;
    r.lowest = record.money.lowest;
    r.money = record.priced;
    // The table's rows have gaps that the columns skip: index 4 reads row 5, index 9 reads row 21.
    for (std::size_t k = 0; k < kResultColumnRows.size(); ++k)
        r.results[k] = record.finals.count[static_cast<std::size_t>(kResultColumnRows[k])];
    return r;
}

int upperStopMultiplier(std::string_view text) { return multiplierOf(text, kUpperStopTexts, kUpperStopMultipliers); }

int lowerStopMultiplier(std::string_view text) { return multiplierOf(text, kLowerStopTexts, kLowerStopMultipliers); }

std::vector<int> plannedHourChoices() {
    std::vector<int> hours;
    for (int h = 1; h <= 24; ++h) hours.push_back(h);
    for (int h : {30, 50, 100, 200, 500, 1000}) hours.push_back(h);
    return hours;
}

std::vector<int> handsPerHourChoices() {
    std::vector<int> hands = {10, 20, 50};
    for (int n = 100; n <= 1000; n += 50) hands.push_back(n);
    return hands;
}

SimMachine::SimMachine(SimKind kind) : kind_(kind) {
    // The live extremes are exact on both machines; the strategy machine's
    // hour records keep them in whole units (see storeClosed).
    live_.money.extremes = PlayerStats::Extremes::Exact;
    store_.assign(1, live_);
    stake_ = stakeFromTexts(kDenominationTexts[5], kCoinsTexts[0]);
    // Comes after stake_ is set, since slot 0 takes a copy of it.
    settings_.assign(1, settingsInForce());
}

const PlayedHand& SimMachine::playHand(RandomSource& random) {
    ++live_.totalHands;
    // The count already includes this hand: at 20 hands an hour, hand 19 shows hour 1 and hand 20
    // shows hour 2. The max keeps a setting of 0 from dividing by zero.
    hourDisplay_ = live_.totalHands / std::max(handsPerHour_, 1) + 1;
    const Stake stake = stake_;
    live_.money.charge(stake.amount());

    last_ = PlayedHand{};
    last_.dealt = dealFiveCards(random);
    if (holdByChart_) {
        const StrategyChartHold hold = chooseStrategyHold(last_.dealt, sortHandRanks(last_.dealt));
        last_.holdMask = hold.applyTo(0);
        last_.chartRow = rowOf(hold.category);
        ++live_.chart[static_cast<std::size_t>(last_.chartRow)];
    }
    last_.final = drawFromUnseen(last_.dealt, last_.holdMask, random);
    last_.score = settleHand(last_.final, stake, live_.money, &live_.finals);
    live_.priced.addHands(stake, taxTicked_, last_.score.category);
    anyHand_ = true;
    return last_;
}

// Slot 0 stays empty so that slot numbers equal record numbers: 3 planned hours make 4 slots.
// Later changes of the planned hours do not resize the store. live_ is not cleared here.
void SimMachine::beginRun() {
    SimCounters empty;
    empty.money.extremes = live_.money.extremes;
    store_.assign(static_cast<std::size_t>(std::max(plannedHours_, 0)) + 1, empty);
    recordCount_ = 0;
    settings_.assign(store_.size(), settingsInForce());
    runHands_ = trialCount();
    handIndex_ = 0;
    sessions_ = 0;
    sessionEnd_ = handsPerHour_;
    running_ = true;
}

bool SimMachine::storeClosed(int slot) {
    if (slot < 1 || slot > lastSlot()) return false;
    SimCounters& record = store_[static_cast<std::size_t>(slot)];
    // The copy comes before clearPeriod, and the rounding below touches only the copy.
    record = live_;
    settings_[static_cast<std::size_t>(slot)] = settingsInForce();
    if (kind_ == SimKind::Strategy) {
        // An hour keeps its extremes as whole units, an exact half to the even one.
        record.money.highest = Money::units(record.money.highest.roundedUnits());
        record.money.lowest = Money::units(record.money.lowest.roundedUnits());
    }
    live_.clearPeriod();
    return true;
}

SimMachine::Close SimMachine::playRunHand(RandomSource& random) {
    ++handIndex_;
    playHand(random);
    if (kind_ == SimKind::Strategy) {
        if (handsPerHour_ <= 0 || handIndex_ % handsPerHour_ != 0) return Close::None;
        // Hand 40 at 20 hands an hour closes slot 2.
        const auto slot = static_cast<int>(handIndex_ / handsPerHour_);
        if (slot > lastSlot()) return Close::Dropped;  // never beyond the store
        recordCount_ = slot;
        storeClosed(slot);
        return Close::Stored;
    }
    const Money wallet = live_.money.wallet;
    // The wallet is the current session's, since each stored close clears it. A wallet exactly at
    // a stop closes too.
    const bool close = wallet >= upperStop_ || wallet <= -lowerStop_ || handIndex_ >= sessionEnd_;
    if (!close) return Close::None;
    ++sessions_;
    if (sessions_ > lastSlot()) {
        runHands_ = handIndex_;  // the close beyond the planned sessions ends the run
        return Close::Dropped;
    }
    recordCount_ = sessions_;
    // A session closed early at hand 7, with 20 hands an hour, lets the next one run to hand 27.
    sessionEnd_ = handIndex_ + handsPerHour_;
    storeClosed(sessions_);
    return Close::Stored;
}

void SimMachine::endRun() {
    running_ = false;
    hourDisplay_ = 0;
    cursor_ = 0;
}

std::vector<ResultsRecord> SimMachine::resultsRecords() const {
    std::vector<ResultsRecord> rows;
    const int n = std::min(recordCount_, lastSlot());
    rows.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int k = 1; k <= n; ++k) rows.push_back(resultsRecordOf(store_[static_cast<std::size_t>(k)]));
    return rows;
}

bool SimMachine::browse(int step) {
    hourDisplay_ += step;
    cursor_ += step;
    // The hours setting may have changed since the run, so a step forward also checks the store's
    // size. From slot 3 of 3 a step on is undone and slot 3 is shown again.
    const bool beyond = step > 0 ? cursor_ > plannedHours_ || cursor_ > lastSlot() : cursor_ < 1;
    if (beyond) {
        cursor_ -= step;
        hourDisplay_ -= step;
    }
    showSlot(cursor_);
    return !beyond;
}

bool SimMachine::browseNext() { return browse(+1); }

bool SimMachine::browsePrevious() { return browse(-1); }

void SimMachine::showSlot(int slot) {
    if (slot < 0 || slot > lastSlot()) return;
    live_ = store_[static_cast<std::size_t>(slot)];
}

void SimMachine::clearTotals() {
    live_.clearPeriod();
    live_.totalHands = 0;
    hourDisplay_ = 0;
}

}  // namespace vp::sim
