/*
 * Runs a practice round in which the player and a hidden best-hold player are charged the same
 * stake and draw from the same ten cards. dealHand charges both, deals and evaluates the hold
 * grid; drawAndSettle then scores the player, sorts the grid, scores the hidden player with its
 * top hold and logs both results. phase_ enforces this order: drawing works only while Holding,
 * and dealing only outside it.
 */
#include "screens/play/practical.h"

#include <QCoreApplication>

#include "cards/autohold.h"
#include "kit/clock.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "screens/common/hand_session.h"

namespace screens {

namespace {
// The window's inside, in twips.
constexpr int kClientWidth = 9630;
constexpr int kClientHeight = 5130;
}  // namespace

PracticalScreen::PracticalScreen(QWidget* parent)
    : kit::Screen(QStringLiteral("Jitusen"), QStringLiteral("実戦トレーニング"), parent),
      random_(kit::newRandomSource()),
      grid_(vp::PlayGridScale::Play, vp::AceChar::A),
      log_(this) {
    setUpPlayWindow(this, kClientWidth, kClientHeight);

    result_ = makeLabel(QStringLiteral("Label6"), QString(), 240, 60, 9150, 480);
    QFont resultFont = result_->font();
    resultFont.setPointSize(20);
    resultFont.setBold(true);
    result_->setFont(resultFont);
    result_->setAlignment(Qt::AlignCenter);
    showResult(result_, {{}, vp::ResultColour::Yellow});

    cards_ = new CardRow(this);
    cards_->move(kit::twips(472), kit::twips(600));
    connect(cards_, &CardRow::holdToggled, this, [this] { holdToggled(); });

    const HandSessionRow row = makeHandSessionRow(this, 3330, QStringLiteral("カードを交換"));
    stake_ = row.stake;
    seconds_ = row.seconds;
    rate_ = row.rate;
    deal_ = row.buttons.deal;
    draw_ = row.buttons.draw;
    recreate_ = new QPushButton(QStringLiteral("初期化"), this);
    recreate_->setObjectName(QStringLiteral("Command2"));
    kit::placeTwips(recreate_, 240, 3765, 1095, 360);
    connect(deal_, &QPushButton::clicked, this, [this] { dealHand(); });
    connect(draw_, &QPushButton::clicked, this, [this] { drawAndSettle(); });
    connect(recreate_, &QPushButton::clicked, this, [this] { recreateDetailLog(); });

    tax_ = makeTaxBox(this, QStringLiteral("期待値計算に３０％税金を反映"), QRect(1500, 3780, 3300, 330));
    mute_ = makeMuteBox(this);
    kit::placeTwips(mute_, 4900, 3780, 1500, 330);
    sounds_.setMuteBox(mute_);

    playerRow_ = new StatsRow(this, QStringLiteral("あなた"), practicePlayerRowNames());
    playerRow_->move(kit::twips(165), kit::twips(4320));
    bestRow_ = new StatsRow(this, QStringLiteral("期待値先生"), practiceEvTeacherRowNames());
    // Hidden, yet showStats still updates it after each charge and settlement.
    bestRow_->hide();

    // Hidden captions the draw and the log read.
    handsDealtLabel_ = makeLabel(QStringLiteral("Label3"), QStringLiteral("0"), 0, 0, 600, 255);
    bestResult_ = makeLabel(QStringLiteral("Label8"), QString(), 0, 0, 1500, 255);
    bestEv_ = makeHiddenCaption(this, QStringLiteral("Label9"), QStringLiteral("0"));
    playerEv_ = makeHiddenCaption(this, QStringLiteral("Label12"), QStringLiteral("0"));
    playerWin_ = makeHiddenCaption(this, QStringLiteral("Label15_23"), QStringLiteral("0"));
    bestWin_ = makeHiddenCaption(this, QStringLiteral("Label15_25"), QStringLiteral("0"));
    // These two come from makeLabel, which does not hide what it makes.
    for (QLabel* l : {handsDealtLabel_, bestResult_}) l->hide();

    setButtons(false);
    cards_->setInteractive(false);
}

PracticalScreen::~PracticalScreen() = default;

QLabel* PracticalScreen::makeLabel(const QString& name, const QString& text, int left, int top, int width, int height,
                           const QString& style) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    if (!style.isEmpty()) l->setStyleSheet(style);
    kit::placeTwips(l, left, top, width, height);
    return l;
}

void PracticalScreen::showEvent(QShowEvent* event) {
    kit::Screen::showEvent(event);
    // A show event can come more than once; centring just the first time leaves a window the user
    // has moved where it is.
    if (centred_) return;
    centred_ = true;
    centreOnScreen(this);
}

void PracticalScreen::onLoad() { openPracticeSession(); }

void PracticalScreen::onUnload() { closePracticeSession(); }

void PracticalScreen::onProgramExit() { log_.close(); }

void PracticalScreen::openPracticeSession() {
    startMs_ = startHandSession(stake_, cards_, {deal_, draw_});
    phase_ = Phase::Idle;
    log_.open();
}

void PracticalScreen::closePracticeSession() {
    // Every record still queued is written first; the screen answers no
    // more meanwhile and is not deleted under the wait.
    kit::Screen::RunGuard guard(this);
    // Unlike dealHand, this does not test whether the guard was acquired; the log is closed either
    // way.
    setEnabled(false);
    log_.close();
}

void PracticalScreen::setButtons(bool holding) { showDealOrDraw({deal_, draw_}, holding); }

void PracticalScreen::writeElapsed() {
    kit::setFittedText(seconds_, elapsedSecondsText(kit::clock().elapsedMs() - startMs_));
}

void PracticalScreen::writeRate() {
    kit::setFittedText(rate_, handsPerMinuteText(player_.handsSettled(), kit::clock().elapsedMs() - startMs_));
}

void PracticalScreen::showStats() {
    playerRow_->display(player_);
    bestRow_->display(best_);
    playerWin_->setText(moneyText(player_.handWin));
    bestWin_->setText(moneyText(best_.handWin));
    handsDealtLabel_->setText(QString::number(handsDealt_));
}

int PracticalScreen::playerHoldMask() const { return cards_->holdMask(); }

void PracticalScreen::dealHand() {
    // A waiting hand must be drawn before the next deal, or its stake would be charged without a
    // settlement.
    if (phase_ == Phase::Holding) return;
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired()) return;  // a deal is already under way

    // Done before events are processed below, so the cards do not take clicks while their backs
    // show.
    cards_->setInteractive(false);
    cards_->clearHolds();
    cards_->showBacks();
    writeElapsed();
    sounds_.deal();
    // The card backs show for a moment.
    QCoreApplication::processEvents();
    // The window may have been closed while events were processed. Leaving here means no hand is
    // counted and no stake charged.
    if (isClosing()) return;

    bestEv_->setText(QStringLiteral("0"));
    playerEv_->setText(QStringLiteral("0"));
    grid_.clear();
    ++handsDealt_;
    // The stake is fixed for the whole hand here; the pay table, both settlements and the log use
    // this copy, not the controls.
    handStake_ = stake_->stake();
    player_.charge(handStake_.amount());
    best_.charge(handStake_.amount());
    showStats();
    result_->clear();
    bestResult_->clear();
    // The previous hand's best hold and final cards are wiped, so the accessors do not return them
    // while the new hand waits.
    bestMask_ = 0;
    playerFinal_ = {};
    bestFinal_ = {};

    cards10_ = vp::dealTenCards(*random_);
    const vp::Hand dealt = vp::dealtHand(cards10_);
    // Positions on the card row run from 1 to 5, indexes in the hand from 0 to 4.
    for (int p = 1; p <= 5; ++p) {
        cards_->showCard(p, dealt[static_cast<std::size_t>(p - 1)]);
        cards_->setCaption(p, cardLabel(dealt[static_cast<std::size_t>(p - 1)]));
    }
    // The tax box is read at the deal, so changing it while the hand waits does not alter this
    // hand's expected values.
    grid_.evaluateHoldRows(dealt, vp::payTableFor(handStake_, tax_->isChecked()));
    // Made hands start out held, but the row becomes interactive next, so the player can still
    // change them.
    cards_->addHolds(vp::autoHoldMadeHand(dealt).holdMask);
    cards_->setInteractive(true);
    setButtons(true);
    phase_ = Phase::Holding;
}

void PracticalScreen::toggleCardHold(int index) { cards_->toggle(index); }

void PracticalScreen::holdToggled() {
    writeElapsed();
    sounds_.beep();
}

void PracticalScreen::drawAndSettle() {
    // scoreRoundHuman moves the phase to Settled, so a second call cannot pay or log the same hand
    // again.
    if (phase_ != Phase::Holding) return;
    writeElapsed();
    // Written before this hand is settled, so the rate rests on the count as it stood until now.
    writeRate();
    sounds_.draw();
    scoreRoundHuman();
    // Sorting must come before the next two lines, which take the best hold and its expected value
    // from the top row.
    grid_.sortByExpectedValue();
    bestMask_ = grid_.topHoldMask();
    bestEv_->setText(QString::fromStdString(grid_.expectedValueTextOfRow(1)));
    cards_->clearMarkers();
    // Needs bestMask_ from the sorted grid; before that it is still the 0 set at the deal.
    scoreRoundEvTeacher();

    // Filled after both rounds, since it gathers the final hands, scores and payouts they leave in
    // the members.
    DetailRecord record;
    record.when = kit::clock().now();
    record.stake = handStake_.amount();
    record.cards = cards10_;
    record.playerFinal = playerFinal_;
    record.bestFinal = bestFinal_;
    record.playerResult = playerScore_.category;
    record.bestResult = bestScore_.category;
    record.playerPayout = playerScore_.payout;
    record.bestPayout = bestScore_.payout;
    // Both expected values are taken from the hidden captions, so the log holds exactly the text
    // written there.
    record.playerEv = playerEv_->text();
    record.bestEv = bestEv_->text();
    log_.append(record);
}

void PracticalScreen::scoreRoundHuman() {
    // Read once, so the cards drawn and the expected value shown belong to the same hold.
    const int mask = cards_->holdMask();
    playerFinal_ = vp::drawInOrder(cards10_, mask);
    playerEv_->setText(QString::fromStdString(grid_.expectedValueTextOfHold(mask)));
    cards_->showHand(playerFinal_);
    cards_->setInteractive(false);
    // The result is booked to player_; the hidden player's round books to best_, which keeps the
    // two bankrolls apart.
    playerScore_ = vp::settleHand(playerFinal_, handStake_, player_);
    sounds_.coin(playerScore_.sound());
    showResult(result_, vp::resultLineOf(playerScore_.category, vp::ResultStyle::Fixed));
    showStats();
    setButtons(false);
    phase_ = Phase::Settled;
}

void PracticalScreen::scoreRoundEvTeacher() {
    // Uses the same ten cards as the player's draw and no random source, so the two final hands
    // differ only through the holds.
    bestFinal_ = vp::drawInOrder(cards10_, bestMask_);
    bestScore_ = vp::settleHand(bestFinal_, handStake_, best_);
    sounds_.coin(bestScore_.sound());
    bestResult_->setText(fromStd(bestScore_.text()));
    showStats();
}

void PracticalScreen::recreateDetailLog() { log_.recreate(); }

}  // namespace screens
