/*
 * Keeps the state of a training game apart from the widgets: the hand, its hold and marker masks,
 * counts, money and the input for the odds. deal() charges the stake, applies the chosen aids and
 * opens the Holding phase, in which toggle() and peek() work; draw() settles the hand and closes
 * it. The caller must not deal while a hand waits, since deal() does not check.
 */
#include "screens/play/total_training_session.h"

#include "cards/autohold.h"
#include "cards/deal.h"
#include "cards/decode.h"

namespace screens {

namespace {
constexpr int kPositionBits = 0b11111;

template <class Counts>
void bump(Counts& counts, int row) {
    ++counts[static_cast<std::size_t>(row)];
}
}  // namespace

TotalSession::TotalSession() {
    rowColours_.fill(vp::kChartRowWhite);
    // clearTotals() replaces player_ and has to set this again.
    player_.extremes = vp::PlayerStats::Extremes::Exact;
}

void TotalSession::showFullDeck(const vp::MoneyPayTable& pays) {
    oddsFullDeck_ = true;
    oddsPays_ = pays;
    ++oddsVersion_;
}

void TotalSession::deal(vp::RandomSource& random, const vp::Stake& stake, const vp::MoneyPayTable& pays,
                        TotalAids aids) {
    ++handsDealt_;
    dealStake_ = stake;
    dealPays_ = pays;
    player_.charge(stake.amount());

    peekShown_ = false;
    rowColours_.fill(vp::kChartRowWhite);
    markedOutcome_ = -1;
    lastScore_ = {};
    holdMask_ = 0;
    markerMask_ = 0;

    dealt_ = vp::dealFiveCards(random);
    final_ = dealt_;
    sorted_ = vp::sortHandRanks(dealt_);

    // The order of the aids matters: the chart's applyTo() starts from the made-hand hold and the
    // advice markers, and a row chosen by both advice and chart ends in the chart's colour.
    if (aids.madeHand) {
        const vp::AutoHold made = vp::autoHoldMadeHand(dealt_);
        holdMask_ |= made.holdMask;
        bump(made_, made.strategyRow);
    }
    if (aids.advice) adviseAndCount();
    if (aids.strategyHold) {
        const vp::StrategyChartHold chart = vp::chooseStrategyHold(dealt_, sorted_);
        holdMask_ = chart.applyTo(holdMask_);
        markerMask_ = chart.applyTo(markerMask_);
        const int row = vp::rowOf(chart.category);
        bump(strategy_, row);
        rowColours_[static_cast<std::size_t>(row)] = chart.kRowColour;
    }
    phase_ = Phase::Holding;

    // The odds keep their own hand and mask, because draw() clears holdMask_ while the odds of
    // that hold stay on show.
    oddsFullDeck_ = false;
    oddsHand_ = dealt_;
    oddsMask_ = holdMask_;
    oddsPays_ = pays;
    ++oddsVersion_;
}

void TotalSession::adviseAndCount() {
    const vp::StrategyAdvice advice = vp::chooseStrategyHoldTotal(dealt_, sorted_);
    markerMask_ |= advice.markerMask;
    const int row = vp::rowOf(advice.category);
    bump(advice_, row);
    rowColours_[static_cast<std::size_t>(row)] = advice.kRowColour;
}

void TotalSession::toggle(int position, const vp::MoneyPayTable& pays) {
    if (phase_ != Phase::Holding || position < 1 || position > 5) return;
    holdMask_ ^= vp::positionBit(position);
    oddsMask_ = holdMask_;
    oddsPays_ = pays;
    ++oddsVersion_;
}

void TotalSession::peek() {
    if (phase_ != Phase::Holding) return;
    // Each showing counts in the advice column, so show, hide, show adds 2. Hiding clears the
    // markers, including those set at the deal, but keeps count and row colour.
    if (!peekShown_) {
        adviseAndCount();
        peekShown_ = true;
    } else {
        markerMask_ = 0;
        peekShown_ = false;
    }
}

vp::FinalScore TotalSession::draw(vp::RandomSource& random) {
    if (phase_ != Phase::Holding) return lastScore_;
    final_ = vp::drawFromUnseen(dealt_, holdMask_ & kPositionBits, random);
    holdMask_ = 0;
    markerMask_ = 0;
    lastScore_ = vp::settleHand(final_, dealStake_, player_, &finals_);
    // Set last, so red wins when the final hand falls in a row already coloured at the deal.
    rowColours_[static_cast<std::size_t>(lastScore_.countRow())] = vp::kFinalRowRed;
    markedOutcome_ = static_cast<int>(lastScore_.category);
    phase_ = Phase::Settled;
    return lastScore_;
}

void TotalSession::clearTotals() {
    made_ = {};
    advice_ = {};
    strategy_ = {};
    finals_.clear();
    player_ = {};
    player_.extremes = vp::PlayerStats::Extremes::Exact;
    handsDealt_ = 0;
    // The hand on the table was dealt and charged; its draw will pay it.
    if (phase_ == Phase::Holding) {
        handsDealt_ = 1;
        player_.charge(dealStake_.amount());
    }
}

vp::LiveOdds TotalSession::odds() const {
    return oddsFullDeck_ ? vp::fullDeckOdds(oddsPays_) : vp::countHoldOutcomesLive(oddsHand_, oddsMask_, oddsPays_);
}

}  // namespace screens
