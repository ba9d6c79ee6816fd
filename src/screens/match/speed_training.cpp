#include "screens/match/speed_training.h"

#include <QCoreApplication>

#include "cards/autohold.h"
#include "kit/clock.h"
#include "kit/geometry.h"
#include "screens/match/match_base.h"

namespace screens {

namespace {
// The window's inside, in twips.
constexpr int kClientWidth = 10275;
constexpr int kClientHeight = 5445;
}  // namespace

SpeedTrainingScreen::SpeedTrainingScreen(QWidget* parent)
    : MatchFamilyScreen(QStringLiteral("Kyousouauto"), QStringLiteral("スピードトレーニング"), kClientWidth, kClientHeight,
                        parent),
      random_(kit::newRandomSource()) {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);

    CardRowGeometry g;
    g.captionHeight = 0;  // Label13 is a statistics cell on this screen
    cards_ = new CardRow(this, QStringLiteral("Image1"), QStringLiteral("Image2"), QString(), g);
    cards_->move(kit::twips(795), kit::twips(120));
    connect(cards_, &CardRow::holdToggled, this, [this] { sounds_.beep(); });

    stake_ = new StakeControls(this);
    stake_->move(kit::twips(240), kit::twips(2610));
    pace_ = new QComboBox(this);
    pace_->setObjectName(QStringLiteral("Combo4"));
    kit::placeTwips(pace_, 3780, 2610, 1300, 360);
    for (const SpeedPace& p : kSpeedPaces) pace_->addItem(QString::fromLatin1(p.text));
    connect(pace_, &QComboBox::currentIndexChanged, this, [this] { applySpeedSelection(); });
    start_ = makeBigButton(this, QStringLiteral("自動スタート"), QStringLiteral("Command4"), QRect(7845, 2580, 2190, 720));
    connect(start_, &QPushButton::clicked, this, [this] { runSpeedTraining(); });

    tax_ = makeTaxBox(this, QStringLiteral("期待値計算に３０％税金を反映させる"), QRect(240, 3030, 3900, 330));
    placeMuteBox(QRect(4300, 3030, 1500, 330), true);

    rows_ = new MatchStatsRows(this, QStringLiteral("タダHOLD君"), true);
    rows_->move(kit::twips(165), kit::twips(3450));

    handsDealt_ = makeHiddenCaption(this, QStringLiteral("Label3"), QStringLiteral("0"));

    cards_->setInteractive(false);
}

SpeedTrainingScreen::~SpeedTrainingScreen() = default;

void SpeedTrainingScreen::onLoad() { initialize(); }

void SpeedTrainingScreen::initialize() {
    stake_->selectDefault();
    if (pace_->currentIndex() != 0) pace_->setCurrentIndex(0);
    paceMs_ = kSpeedPaces[0].milliseconds;
    cards_->clearHolds();
    cards_->showBacks();
    cards_->setInteractive(false);
    phase_ = Phase::Idle;
}

void SpeedTrainingScreen::applySpeedSelection() {
    const QString item = pace_->currentText();
    for (const SpeedPace& p : kSpeedPaces)
        if (item == QLatin1String(p.text)) paceMs_ = p.milliseconds;
}

void SpeedTrainingScreen::showStats() {
    rows_->display(table_);
    handsDealt_->setText(QString::number(table_.handsDealt()));
}

void SpeedTrainingScreen::runSpeedTraining() {
    if (phase_ != Phase::Idle) return;  // one run per opening of the screen
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired()) return;
    phase_ = Phase::Running;
    // The stake, the pace and the start stay locked from here on; the tax
    // box and the sound box stay free.
    for (QWidget* w : {static_cast<QWidget*>(stake_->coinValueBox()), static_cast<QWidget*>(stake_->coinsBox()),
                       static_cast<QWidget*>(pace_), static_cast<QWidget*>(start_)})
        w->setEnabled(false);

    for (int hand = 1; hand <= handsPerRun_; ++hand) {
        // The pace counts from before the deal.
        const qint64 startMs = kit::clock().elapsedMs();
        const int paceMs = paceMs_;
        dealHand(hand);
        if (!waitForPace(startMs, paceMs)) {
            // Closed while waiting: the hand stays charged and unsettled.
            phase_ = Phase::Stopped;
            return;
        }
        settleHand();
    }
    phase_ = Phase::Ended;
}

void SpeedTrainingScreen::dealHand(int hand) {
    sounds_.deal();
    const vp::Stake stake = stake_->stake();
    table_.deal(vp::dealTenCards(*random_), stake);
    showStats();

    const vp::Hand dealt = vp::dealtHand(table_.cards());
    cards_->clearHolds();
    cards_->showHand(dealt);
    // The tax box may have changed since the last hand: the values, and so
    // the holds, follow it.
    table_.setComputerHolds(vp::chooseComputerHolds(dealt, vp::payTableFor(stake, tax_->isChecked())));
    cards_->addHolds(vp::autoHoldMadeHand(dealt).holdMask);
    cards_->setInteractive(true);
    sounds_.draw();
    waitingHand_ = hand;
}

bool SpeedTrainingScreen::waitForPace(qint64 startMs, int paceMs) {
    wakeUps_ = 0;
    // Every hand lets pending events through, even one that took longer to
    // value than its pace.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (stillShown()) {
        const qint64 left = startMs + paceMs - kit::clock().elapsedMs();
        if (left <= 0) {
            wake_.stop();
            waitingHand_ = 0;
            return true;
        }
        // Sleep in the event loop until the timer or any other event wakes
        // us, then look at the clock again.
        wake_.start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++wakeUps_;
    }
    wake_.stop();
    waitingHand_ = 0;
    return false;
}

void SpeedTrainingScreen::settleHand() {
    cards_->setInteractive(false);
    table_.setHold(vp::Seat::Fourth, cards_->holdMask());
    results_ = table_.settle(vp::kSpeedSettleOrder);
    for (const vp::SeatResult& r : results_) sounds_.coin(r.score.sound());
    // タダHOLD君, settled last, leaves its final hand in view, unmarked.
    cards_->showHand(results_.back().finalHand);
    cards_->clearHolds();
    showStats();
    rows_->showReturnRates(table_);
}

}  // namespace screens
