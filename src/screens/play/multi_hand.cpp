#include "screens/play/multi_hand.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include "cards/autohold.h"
#include "kit/clock.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"

namespace screens {

namespace {
// The window's inside, in twips.
constexpr int kClientWidth = 9990;
constexpr int kClientHeight = 7410;

// Small hands: 495 x 645 twips a card, first cards and result labels at
// their places, numbered left to right and top to bottom (hands 2 to 10).
constexpr CardRowGeometry kSmallCards{495, 645, 120, 0};
constexpr int kSmallResultWidth = 1605;
constexpr int kSmallResultHeight = 225;
struct SmallHandPlace {
    const char* cards;
    const char* result;
    int left, top, resultLeft, resultTop;
};
constexpr std::array<SmallHandPlace, MultiHandScreen::kHands - 1> kSmallHands = {{
    {"Image3", "Label9", 270, 165, 915, 885},
    {"Image4", "Label10", 3570, 165, 4140, 900},
    {"Image5", "Label11", 6840, 165, 7470, 915},
    {"Image6", "Label14", 270, 1245, 885, 1980},
    {"Image7", "Label19", 3555, 1245, 4185, 1965},
    {"Image8", "Label22", 6840, 1245, 7455, 1980},
    {"Image9", "Label30", 270, 2325, 840, 3090},
    {"Image10", "Label31", 3540, 2325, 4155, 3075},
    {"Image11", "Label32", 6840, 2325, 7440, 3090},
}};

// The main hand's caption while the holds are chosen.
constexpr vp::ResultLine kHoldLine{"ＨＯＬＤ", vp::ResultColour::Red};

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& twipsRect,
                  const QString& style = {}) {
    auto* l = kit::makeControl<QLabel>(parent, text, name, twipsRect);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}
}  // namespace

MultiHandScreen::MultiHandScreen(QWidget* parent)
    : kit::Screen(QStringLiteral("JitusenMulti"), QStringLiteral("実戦マルチトレーニング"), parent),
      random_(kit::newRandomSource()) {
    setUpPlayWindow(this, kClientWidth, kClientHeight);

    // The nine small hands, never clickable, with their result lines.
    for (std::size_t i = 0; i < kSmallHands.size(); ++i) {
        const SmallHandPlace& place = kSmallHands[i];
        auto* row = new CardRow(this, QString::fromLatin1(place.cards), QString(), QString(), kSmallCards);
        row->move(kit::twips(place.left), kit::twips(place.top));
        rows_[i + 1] = row;
        QLabel* result = makeLabel(this, QString::fromLatin1(place.result), QString(),
                                   QRect(place.resultLeft, place.resultTop, kSmallResultWidth, kSmallResultHeight));
        result->setAlignment(Qt::AlignCenter);
        showResult(result, {{}, vp::ResultColour::Yellow});
        QFont f = result->font();
        f.setBold(true);
        result->setFont(f);
        results_[i + 1] = result;
    }

    // The main hand: large cards with HOLD markers and the dealt cards' labels.
    rows_[0] = new CardRow(this);
    rows_[0]->move(kit::twips(570), kit::twips(3510));
    connect(rows_[0], &CardRow::holdToggled, this, [this] {
        seconds_->setText(elapsedSecondsText(elapsedMs()));
        sounds_.beep();
    });

    playerRow_ = new StatsRow(this, QStringLiteral("あなた"), practicePlayerRowNames());
    playerRow_->move(kit::twips(165), kit::twips(6120));

    stake_ = new StakeControls(this, kHands);
    stake_->move(kit::twips(165), kit::twips(6765));
    const QString amountStyle = QStringLiteral("color: yellow; font-weight: bold; font-size: 14pt;");
    makeLabel(this, QStringLiteral("Label34"), QStringLiteral("$"), QRect(3660, 6765, 210, 360), amountStyle);
    winnings_ = makeLabel(this, QStringLiteral("Label35"), QStringLiteral("0"), QRect(3870, 6765, 900, 360),
                          amountStyle);

    mute_ = makeMuteBox(this);
    kit::placeTwips(mute_, 165, 7110, 1500, 270);
    sounds_.setMuteBox(mute_);

    // The main hand's result line: transparent, over the lower edge of the
    // statistics row, its text at the bottom.
    results_[0] = makeLabel(this, QStringLiteral("Label6"), QString(), QRect(4815, 6495, 2910, 810));
    results_[0]->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    results_[0]->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont big = results_[0]->font();
    big.setPointSizeF(kMainResultPoints);
    big.setBold(true);
    results_[0]->setFont(big);

    const DealDrawButtons buttons = makeDealDrawButtons(this, QStringLiteral("カードを交換"), QRect(7815, 6810, 2010, 540));
    deal_ = buttons.deal;
    draw_ = buttons.draw;
    connect(deal_, &QPushButton::clicked, this, [this] { dealHand(); });
    connect(draw_, &QPushButton::clicked, this, [this] { drawAndSettle(); });

    // Hidden: the deals played, the payout of the hand settled last, the
    // time and rate captions, and the tax box.
    dealsLabel_ = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("0"), QRect(0, 0, 600, 255));
    handWin_ = makeHiddenCaption(this, QStringLiteral("Label15_23"), QStringLiteral("0"));
    seconds_ = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("秒"), QRect(0, 0, 1350, 330));
    rate_ = makeLabel(this, QStringLiteral("Label33"), QStringLiteral("回/分"), QRect(0, 0, 1560, 330));
    auto* tax = kit::makeControl<QCheckBox>(this, QStringLiteral("期待値計算に３０％税金を反映"),
                                            QStringLiteral("Check1"), QRect(0, 0, 3300, 330));
    for (QWidget* hidden : std::initializer_list<QWidget*>{dealsLabel_, seconds_, rate_, tax})
        hidden->hide();

    setButtons(false);
}

MultiHandScreen::~MultiHandScreen() = default;

void MultiHandScreen::fitMainResult() {
    // The main hand's line keeps its large type unless the text would not fit
    // the label ("Jacks or Better"); then the type shrinks until it does.
    kit::fitLabel(results_[0], kMainResultPoints);
}

void MultiHandScreen::showEvent(QShowEvent* event) {
    kit::Screen::showEvent(event);
    if (centred_) return;
    centred_ = true;
    centreOnScreen(this);
}

void MultiHandScreen::onLoad() {
    startMs_ = kit::clock().elapsedMs();
    stake_->selectDefault();
    rows_[0]->clearHolds();
    for (CardRow* row : rows_) row->showBacks();
    rows_[0]->setInteractive(false);
    setButtons(false);
    phase_ = Phase::Idle;
}

qint64 MultiHandScreen::elapsedMs() const { return kit::clock().elapsedMs() - startMs_; }

int MultiHandScreen::holdMask() const { return rows_[0]->holdMask(); }

void MultiHandScreen::setButtons(bool holding) {
    deal_->setVisible(!holding);
    draw_->setVisible(holding);
}

void MultiHandScreen::showStats() {
    playerRow_->display(player_);
    // The hand's payout at the stake of the whole deal, ten times its credit.
    handWin_->setText(moneyText(player_.handWin * kHands));
    dealsLabel_->setText(QString::number(dealsPlayed_));
    kit::setFittedText(winnings_, moneyText(dealWon_));
}

void MultiHandScreen::dealHand() {
    if (phase_ == Phase::Holding) return;
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired()) return;  // a deal is already under way

    dealWon_ = {};
    kit::setFittedText(winnings_, moneyText(dealWon_));
    rows_[0]->setInteractive(false);
    rows_[0]->clearHolds();
    for (CardRow* row : rows_) row->showBacks();
    seconds_->setText(elapsedSecondsText(elapsedMs()));
    sounds_.deal();
    // The card backs show for a moment.
    QCoreApplication::processEvents();
    if (isClosing()) return;

    ++dealsPlayed_;
    dealStake_ = stake_->stake();
    player_.charge(dealStake_.amount());
    showStats();
    finals_ = {};
    scores_ = {};
    for (int hand = 1; hand <= kHands; ++hand) resultLabel(hand)->clear();

    // Only the first five of the ten cards are used: every hand draws its
    // replacements from its own deck.
    dealt_ = vp::dealtHand(vp::dealTenCards(*random_));
    for (CardRow* row : rows_) row->showHand(dealt_);
    for (int p = 1; p <= 5; ++p) rows_[0]->setCaption(p, cardLabel(dealt_[static_cast<std::size_t>(p - 1)]));
    rows_[0]->addHolds(vp::autoHoldMadeHand(dealt_).holdMask);
    showResult(resultLabel(1), kHoldLine);
    fitMainResult();
    rows_[0]->setInteractive(true);
    setButtons(true);
    phase_ = Phase::Holding;
}

void MultiHandScreen::toggleCardHold(int index) { rows_[0]->toggle(index); }

void MultiHandScreen::drawAndSettle() {
    if (phase_ != Phase::Holding) return;
    seconds_->setText(elapsedSecondsText(elapsedMs()));
    rate_->setText(handsPerMinuteText(player_.handsSettled(), elapsedMs()));
    sounds_.draw();
    for (int hand = 1; hand <= kHands; ++hand) drawAndScoreHand(hand);
    rows_[0]->clearMarkers();
    phase_ = Phase::Settled;
}

void MultiHandScreen::drawAndScoreHand(int hand) {
    const auto i = static_cast<std::size_t>(hand - 1);
    finals_[i] = vp::drawFromUnseen(dealt_, holdMask(), *random_);
    rows_[i]->showHand(finals_[i]);
    rows_[0]->setInteractive(false);

    // Credited one tenth of the payout at the stake of the deal, exactly.
    scores_[i] = vp::settleHand(finals_[i], dealStake_, player_);
    sounds_.coin(scores_[i].sound());
    showResult(resultLabel(hand), vp::resultLineOf(scores_[i].category, vp::ResultStyle::NothingWhite));
    if (hand == 1) fitMainResult();

    if (hand == 1) dealWon_ = {};
    dealWon_ += scores_[i].payout;
    showStats();
    setButtons(false);
}

}  // namespace screens
