// The state and rules of the total training, without any control: one hand
// at a time (five cards dealt, holds, a draw from the unseen cards), the
// three aids of the deal, the peek, and everything counted on the 22-row
// strategy table with the money per final-hand row. The screen shows this
// state; its automatic run plays hands here and shows them at display rate.
#pragma once

#include <array>
#include <cstdint>

#include "cards/card.h"
#include "cards/player_stats.h"
#include "cards/random.h"
#include "cards/settle.h"
#include "cards/stake.h"
#include "ev/live_odds.h"
#include "strategy/chart.h"
#include "strategy/chart_uses.h"

namespace screens {

// The aids the deal runs, in this order: hold a paying made hand
// ("完成役ホールド"), mark the chart's cards ("推薦を行う"), hold them
// ("推薦をホールドする").
struct TotalAids {
    bool madeHand = false;
    bool advice = false;
    bool strategyHold = false;
};

class TotalSession {
public:
    enum class Phase { Idle, Holding, Settled };
    using RowColours = std::array<vp::RowColour, vp::kStrategyRowCount>;

    TotalSession();

    // A new hand at the stake and pay column of this moment: the stake is
    // charged, five cards dealt, the ticked aids run, and the odds follow
    // the hold the aids left.
    void deal(vp::RandomSource& random, const vp::Stake& stake, const vp::MoneyPayTable& pays, TotalAids aids);
    // Flips the hold of a position (1..5) of the hand waiting for its draw;
    // the odds follow at the pay column of this moment.
    void toggle(int position, const vp::MoneyPayTable& pays);
    // The peek button: the first press after a deal marks the chart's cards
    // and counts the advice again; the next press takes the markers away.
    // The holds stay as they are either way.
    void peek();
    // Replaces the cards not held from the unseen cards and settles the
    // hand at the stake of its deal.
    vp::FinalScore draw(vp::RandomSource& random);
    // Every counter and amount to 0. A hand waiting for its draw stays
    // counted and charged at the stake of its deal.
    void clearTotals();

    // The hand.
    Phase phase() const { return phase_; }
    const vp::Hand& dealt() const { return dealt_; }
    const vp::Hand& finalHand() const { return final_; }
    int holdMask() const { return holdMask_; }
    int adviceMarkerMask() const { return markerMask_; }
    const vp::Stake& dealStake() const { return dealStake_; }
    // The pay column when the hand was dealt (what the peek screen gets).
    const vp::MoneyPayTable& dealPays() const { return dealPays_; }
    const vp::FinalScore& lastScore() const { return lastScore_; }
    const RowColours& rowColours() const { return rowColours_; }
    // The outcome slot (0..9) of the last final hand while it is shown; -1 after a deal.
    int markedOutcomeSlot() const { return markedOutcome_; }

    // The counters of the table: made-hand holds, advice, strategy holds,
    // final hands (with the money credited to each final row).
    const vp::StrategyCategoryCounts& madeHandCounts() const { return made_; }
    const vp::StrategyCategoryCounts& adviceCounts() const { return advice_; }
    const vp::StrategyCategoryCounts& strategyHoldCounts() const { return strategy_; }
    const vp::RowTally& finals() const { return finals_; }
    const vp::PlayerStats& player() const { return player_; }
    std::int64_t handsDealt() const { return handsDealt_; }

    // The odds table: the whole deck until the first deal, then the hold on
    // the table as of the last deal or toggle, at that moment's pay column.
    // oddsVersion changes whenever they may have changed.
    vp::LiveOdds odds() const;
    std::uint64_t oddsVersion() const { return oddsVersion_; }
    // The first table, at the pay column of the screen's start.
    void showFullDeck(const vp::MoneyPayTable& pays);

private:
    void adviseAndCount();

    Phase phase_ = Phase::Idle;
    vp::Hand dealt_{};
    vp::Hand final_{};
    vp::SortedHand sorted_{};
    int holdMask_ = 0;
    int markerMask_ = 0;
    bool peekShown_ = false;
    vp::Stake dealStake_;
    vp::MoneyPayTable dealPays_{};
    vp::FinalScore lastScore_;
    RowColours rowColours_{};
    int markedOutcome_ = -1;

    vp::StrategyCategoryCounts made_{};
    vp::StrategyCategoryCounts advice_{};
    vp::StrategyCategoryCounts strategy_{};
    vp::RowTally finals_;
    vp::PlayerStats player_;
    std::int64_t handsDealt_ = 0;

    bool oddsFullDeck_ = true;
    vp::Hand oddsHand_{};
    int oddsMask_ = 0;
    vp::MoneyPayTable oddsPays_{};
    std::uint64_t oddsVersion_ = 0;
};

}  // namespace screens
