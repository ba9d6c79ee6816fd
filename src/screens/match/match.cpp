/*
 * Plays hands in which the user and three computer seats share the same ten cards. Control
 * alternates through phase_: dealHand fills table_, fixes the computer holds and pre-holds a made
 * hand for the user, then drawAndSettle takes over the user's holds, settles the seats and shows
 * the outcome. The captions and rows are refreshed from table_, which stays in use from hand to
 * hand. The elapsed times need initialize to have run first, because it sets startMs_.
 */
#include "screens/match/match.h"

#include "cards/autohold.h"
#include "cards/score.h"
#include "cards/settle.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "screens/common/hand_session.h"
#include "screens/match/match_base.h"

namespace screens {

namespace {
// The window's inside, in twips.
constexpr int kClientWidth = 9630;
constexpr int kClientHeight = 6000;

}  // namespace

MatchScreen::MatchScreen(QWidget* parent)
    : MatchFamilyScreen(QStringLiteral("Kyousou"), QStringLiteral("対戦トレーニング"), kClientWidth, kClientHeight,
                        parent),
      random_(kit::newRandomSource()) {

    result_ = makeResultLabel(this, QStringLiteral("Label6"), QRect(240, 60, 9150, 480));

    CardRowGeometry g;
    g.captionHeight = 0;  // Label13 is a statistics cell on this screen
    cards_ = new CardRow(this, QStringLiteral("Image1"), QStringLiteral("Image2"), QString(), g);
    cards_->move(kit::twips(472), kit::twips(600));
    connect(cards_, &CardRow::holdToggled, this, [this] {
        // No timer drives this caption: it moves on a hold click, a deal or a draw. seconds_ is
        // read when the click comes, so connecting before it is assigned below does no harm.
        kit::setFittedText(seconds_, elapsedSecondsText(sinceLoadMs()));
        sounds_.beep();
    });

    const HandSessionRow row = makeHandSessionRow(this, 3090, QStringLiteral("カードを交換する"));
    stake_ = row.stake;
    seconds_ = row.seconds;
    rate_ = row.rate;
    deal_ = row.buttons.deal;
    draw_ = row.buttons.draw;
    connect(deal_, &QPushButton::clicked, this, [this] { dealHand(); });
    connect(draw_, &QPushButton::clicked, this, [this] { drawAndSettle(); });

    tax_ = makeTaxBox(this, QStringLiteral("期待値計算に３０％税金を反映させる"), QRect(240, 3510, 3900, 330));
    placeMuteBox(QRect(4300, 3510, 1500, 330), true);

    rows_ = new MatchStatsRows(this, QStringLiteral("あなた"), false);
    // The rows start at 3960 and are 1920 high, so they end at 5880, just inside the client height
    // of 6000.
    rows_->move(kit::twips(165), kit::twips(3960));

    handsDealt_ = makeHiddenCaption(this, QStringLiteral("Label3"), QStringLiteral("0"));

    setButtons(false);
    cards_->setInteractive(false);
}

MatchScreen::~MatchScreen() = default;

void MatchScreen::onLoad() { initialize(); }

void MatchScreen::initialize() {
    // table_ is not reset here, so a repeated call keeps the statistics gathered so far.
    startMs_ = startHandSession(stake_, cards_, {deal_, draw_});
    phase_ = Phase::Idle;
}

void MatchScreen::setButtons(bool holding) { showDealOrDraw({deal_, draw_}, holding); }

void MatchScreen::showStats() {
    rows_->display(table_);
    handsDealt_->setText(QString::number(table_.handsDealt()));
}

void MatchScreen::dealHand() {
    // A deal in mid-hand would replace cards that are not settled yet. Idle and Settled both pass.
    if (phase_ == Phase::Holding) return;
    kit::setFittedText(seconds_, elapsedSecondsText(sinceLoadMs()));
    sounds_.deal();

    // The hand keeps the stake it is dealt with, whatever the boxes show later.
    const vp::Stake stake = stake_->stake();
    table_.deal(vp::dealTenCards(*random_), stake);
    showStats();
    result_->clear();

    const vp::Hand dealt = vp::dealtHand(table_.cards());
    cards_->clearHolds();
    cards_->showHand(dealt);
    // The tax box is read once per deal, so ticking it while a hand waits changes the computer
    // holds from the next deal on.
    table_.setComputerHolds(vp::chooseComputerHolds(dealt, vp::payTableFor(stake, tax_->isChecked())));
    cards_->addHolds(vp::autoHoldMadeHand(dealt).holdMask);
    cards_->setInteractive(true);
    setButtons(true);
    phase_ = Phase::Holding;
}

void MatchScreen::drawAndSettle() {
    if (phase_ != Phase::Holding) return;
    kit::setFittedText(seconds_, elapsedSecondsText(sinceLoadMs()));
    // Read before settle runs below, so the count does not include the hand now being drawn.
    kit::setFittedText(rate_, handsPerMinuteText(table_.stats(vp::Seat::Fourth).handsSettled(), sinceLoadMs()));
    sounds_.draw();

    // The user's mask must reach the table before settle uses it and before clearHolds wipes it
    // from the card row.
    table_.setHold(vp::Seat::Fourth, cards_->holdMask());
    results_ = table_.settle(vp::kMatchSettleOrder);
    for (const vp::SeatResult& r : results_) sounds_.coin(r.score.sound());

    // The player, settled last: the final cards, no markers, no more clicks.
    const vp::SeatResult& player = results_.back();
    cards_->showHand(player.finalHand);
    cards_->clearHolds();
    cards_->setInteractive(false);
    showResult(result_, vp::resultLineOf(player.score.category, vp::ResultStyle::NothingWhite));
    showStats();
    setButtons(false);
    phase_ = Phase::Settled;
}

}  // namespace screens
