/*
 * Plays one hand for two sides from the same ten cards and compares their holds. dealHand fixes
 * the stake, charges both statistics and values the holds before the player chooses. drawAndSettle
 * settles the player, sorts the grid, takes its top hold for the opponent, settles that and shows
 * the verdict. phase_ gates both: a deal is refused while a hand is being held and a draw is
 * refused at any other time, so a repeated click can neither charge nor settle twice.
 */
#include "screens/match/ev_match.h"

#include <QPainter>

#include "cards/autohold.h"
#include "cards/decode.h"
#include "cards/settle.h"
#include "kit/clock.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "screens/match/match_base.h"
#include "strategy/match_table.h"

namespace screens {

namespace {
// The window's inside, in twips.
constexpr int kClientWidth = 9630;
constexpr int kClientHeight = 7275;
// The area of the circle and the cross, over both rows.
const QRect kVerdictArea(315, 300, 9000, 5205);

CardRowGeometry smallCards(bool captions, bool markersOnTop) {
    CardRowGeometry g;
    g.cardWidth = 1200;
    g.cardHeight = 1800;
    g.captionHeight = captions ? 255 : 0;
    g.markersOnTop = markersOnTop;
    return g;
}

// A statistics row under headings of the half's colour.
StatsRowLook rowLook(const QString& headingColour) {
    StatsRowLook look;
    look.captionColour = look.headingColour = headingColour;
    return look;
}

// "H12" for the queen of hearts, "C1" for the ace of clubs.
QString suitAndRank(vp::CardNumber card) {
    return QString(QLatin1Char(vp::suitLetterOf(card, vp::SuitCase::Upper))) + QString::number(vp::rankOf(card));
}

QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, const QRect& twipsRect,
                    const QString& colour) {
    auto* l = kit::makeControl<QLabel>(parent, text, name, twipsRect);
    l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour));
    return l;
}
}  // namespace

// ---------------------------------------------------------------- verdict

HoldVerdictMark::HoldVerdictMark(QWidget* parent, Shape shape) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void HoldVerdictMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 0, 0), 5));
    // The pen is 5 wide and centred on its path, so an inset of 2.5 on each side keeps the
    // circle's outline from being cut at the edges.
    const QRectF r = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    switch (shape_) {
        case Shape::Circle: p.drawEllipse(r); break;
        case Shape::Falling: p.drawLine(r.topLeft(), r.bottomRight()); break;
        case Shape::Rising: p.drawLine(r.bottomLeft(), r.topRight()); break;
    }
}

// ---------------------------------------------------------------- screen

EvMatchScreen::EvMatchScreen(QWidget* parent)
    : MatchFamilyScreen(QStringLiteral("Kyousoukitaiti"), QStringLiteral("期待値と勝負"), kClientWidth, kClientHeight,
                        parent),
      random_(kit::newRandomSource()),
      grid_(vp::PlayGridScale::Play, vp::AceChar::One) {

    // 期待値先生's half.
    makeCaption(this, QStringLiteral("Label21_15"), QStringLiteral("期待値先生"), QRect(240, 90, 1500, 330),
                QStringLiteral("yellow"));
    evValue_ = makeCaption(this, QStringLiteral("Label9"), QStringLiteral("0"), QRect(1800, 90, 2400, 330),
                           QStringLiteral("white"));
    evResult_ = makeResultLabel(this, QStringLiteral("Label8"), QRect(4300, 0, 5100, 480));
    evCards_ = new CardRow(this, QStringLiteral("Image4"), QStringLiteral("Image5"), QString(), smallCards(false, true));
    evCards_->move(kit::twips(1335), kit::twips(480));
    evRow_ = new StatsRow(this, QString(), practiceEvTeacherRowNames(),
                          rowLook(QStringLiteral("yellow")));
    evRow_->move(kit::twips(165), kit::twips(2370));

    // The player's half.
    makeCaption(this, QStringLiteral("Label21_17"), QStringLiteral("あなた"), QRect(240, 3150, 1500, 330),
                QStringLiteral("white"));
    playerValue_ = makeCaption(this, QStringLiteral("Label12"), QStringLiteral("0"), QRect(1800, 3150, 2400, 330),
                               QStringLiteral("white"));
    result_ = makeResultLabel(this, QStringLiteral("Label6"), QRect(4300, 3060, 5100, 480));
    cards_ = new CardRow(this, QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Label13"),
                         smallCards(true, false));
    cards_->move(kit::twips(1335), kit::twips(3540));
    // A toggle only updates the time and beeps; the hold itself is read from the row at the draw.
    connect(cards_, &CardRow::holdToggled, this, [this] {
        kit::setFittedText(seconds_, elapsedSecondsText(sinceLoadMs()));
        sounds_.beep();
    });
    StatsRowNames playerNames = practicePlayerRowNames();
    playerNames.rowHeading.clear();  // the row's name is the half's title
    playerRow_ = new StatsRow(this, QString(), playerNames,
                              rowLook(QStringLiteral("white")));
    playerRow_->move(kit::twips(165), kit::twips(5700));

    // Along the bottom.
    stake_ = new StakeControls(this);
    stake_->move(kit::twips(240), kit::twips(6420));
    seconds_ = makeTimeLabel(this, QStringLiteral("Label4"), QStringLiteral("秒"), QRect(3700, 6435, 1350, 330));
    rate_ = makeTimeLabel(this, QStringLiteral("Label33"), QStringLiteral("回/分"), QRect(5100, 6435, 1560, 330));
    const DealDrawButtons buttons = makeDealDrawButtons(this, QStringLiteral("カードを交換"), QRect(7200, 6420, 2190, 720));
    deal_ = buttons.deal;
    draw_ = buttons.draw;
    connect(deal_, &QPushButton::clicked, this, [this] { dealHand(); });
    connect(draw_, &QPushButton::clicked, this, [this] { drawAndSettle(); });
    tax_ = makeTaxBox(this, QStringLiteral("期待値計算に３０％税金を反映"), QRect(240, 6870, 3300, 330));
    placeMuteBox(QRect(3700, 6870, 1500, 330), false);

    // Hidden captions.
    handsDealtLabel_ = makeHiddenCaption(this, QStringLiteral("Label3"), QStringLiteral("0"));
    playerWin_ = makeHiddenCaption(this, QStringLiteral("Label15_23"), QStringLiteral("0"));
    evWin_ = makeHiddenCaption(this, QStringLiteral("Label15_25"), QStringLiteral("0"));

    // The verdict, drawn over both halves and beneath the statistics boxes,
    // whose numbers stay readable through it.
    circle_ = new HoldVerdictMark(this, HoldVerdictMark::Shape::Circle);
    circle_->setObjectName(QStringLiteral("Shape1"));
    falling_ = new HoldVerdictMark(this, HoldVerdictMark::Shape::Falling);
    falling_->setObjectName(QStringLiteral("Line1"));
    rising_ = new HoldVerdictMark(this, HoldVerdictMark::Shape::Rising);
    rising_->setObjectName(QStringLiteral("Line2"));
    // raise() puts a widget above its siblings, so the statistics rows must be raised after the
    // three marks; the other order would draw the marks over the numbers.
    for (HoldVerdictMark* m : {circle_, falling_, rising_}) {
        kit::placeTwips(m, kVerdictArea);
        m->raise();
    }
    evRow_->raise();
    playerRow_->raise();
    showVerdict(false, false);

    setButtons(false);
    // Neither row takes hold clicks before a deal; dealHand turns on the player's row only.
    cards_->setInteractive(false);
    evCards_->setInteractive(false);
}

EvMatchScreen::~EvMatchScreen() = default;

void EvMatchScreen::onLoad() { initialize(); }

// Returns the table to its state before a deal. The statistics and the count of hands dealt are
// left as they are.
void EvMatchScreen::initialize() {
    startMs_ = kit::clock().elapsedMs();
    showVerdict(false, false);
    stake_->selectDefault();
    cards_->clearHolds();
    cards_->showBacks();
    evCards_->showBacks();
    cards_->setInteractive(false);
    setButtons(false);
    phase_ = Phase::Idle;
}

// Exactly one of the two buttons is set visible, so the button on offer matches phase_.
void EvMatchScreen::setButtons(bool holding) {
    deal_->setVisible(!holding);
    draw_->setVisible(holding);
}

// With shown false all three marks are hidden and sameHold has no effect; otherwise either the
// circle or both strokes of the cross show.
void EvMatchScreen::showVerdict(bool shown, bool sameHold) {
    circle_->setVisible(shown && sameHold);
    falling_->setVisible(shown && !sameHold);
    rising_->setVisible(shown && !sameHold);
}

void EvMatchScreen::showStats() {
    playerRow_->display(player_);
    evRow_->display(evTeacher_);
    playerWin_->setText(moneyText(player_.handWin));
    evWin_->setText(moneyText(evTeacher_.handWin));
    handsDealtLabel_->setText(QString::number(handsDealt_));
}

// "$0.4582/$1": an expected value in money and the stake of the hand's deal.
QString EvMatchScreen::valueCaption(const std::string& value) const {
    return QStringLiteral("$") + QString::fromStdString(value) + QStringLiteral("/$") +
           QString::fromStdString(handStake_.caption());
}

void EvMatchScreen::dealHand() {
    // A second deal now would charge another stake and replace cards whose hand is still
    // unsettled.
    if (phase_ == Phase::Holding) return;
    kit::setFittedText(seconds_, elapsedSecondsText(sinceLoadMs()));
    sounds_.deal();
    kit::setFittedText(evValue_, QStringLiteral("0"));
    kit::setFittedText(playerValue_, QStringLiteral("0"));
    grid_.clear();

    // The hand keeps the stake it is dealt with, whatever the boxes show later.
    handStake_ = stake_->stake();
    ++handsDealt_;
    // Both sides are charged the same stake before showStats runs, so the rows show the charge
    // while the hand is still open.
    player_.charge(handStake_.amount());
    evTeacher_.charge(handStake_.amount());
    showStats();
    showVerdict(false, false);
    result_->clear();
    evResult_->clear();
    // The opponent's mask and both final hands are emptied so that the accessors do not report the
    // last hand's result until the draw fills them.
    evMask_ = 0;
    playerFinal_ = {};
    evFinal_ = {};
    cards_->clearHolds();
    evCards_->clearHolds();

    // All ten cards are fixed here, so the replacements do not depend on what is held: a discarded
    // position 2 becomes card 7 for either side.
    cards10_ = vp::dealTenCards(*random_);
    const vp::Hand dealt = vp::dealtHand(cards10_);
    cards_->showHand(dealt);
    evCards_->showHand(dealt);
    // Only the deal writes these captions, so they still name the dealt cards after the draw has
    // changed the pictures.
    for (int p = 1; p <= 5; ++p) cards_->setCaption(p, suitAndRank(dealt[static_cast<std::size_t>(p - 1)]));
    // The tax box counts as it stands at the deal; ticking it during the hold leaves this hand's
    // values unchanged.
    grid_.evaluateHoldRows(dealt, vp::payTableFor(handStake_, tax_->isChecked()));
    // The row was cleared above, so the holds start from the made hand alone; the player can still
    // change them.
    cards_->addHolds(vp::autoHoldMadeHand(dealt).holdMask);
    cards_->setInteractive(true);
    setButtons(true);
    phase_ = Phase::Holding;
}

void EvMatchScreen::drawAndSettle() {
    // Outside Holding there is no open hand to settle, and a repeated draw would settle the same
    // cards twice.
    if (phase_ != Phase::Holding) return;
    kit::setFittedText(seconds_, elapsedSecondsText(sinceLoadMs()));
    kit::setFittedText(rate_, handsPerMinuteText(player_.handsSettled(), sinceLoadMs()));
    sounds_.draw();
    scoreHumanWithHoldEv();
    // The sort must come before the next two reads, since they take row 1 and the top hold as the
    // best one. The player's value is looked up by mask instead and is read before the sort.
    grid_.sortByExpectedValue();
    evMask_ = grid_.topHoldMask();
    kit::setFittedText(evValue_, valueCaption(grid_.expectedValueTextOfRow(1)));
    scoreEvTeacherShown();
    // The same five hold flags, nothing less: an equal value held otherwise
    // gets the cross.
    showVerdict(true, cards_->holdMask() == evMask_);
    // Both sides are settled by now, so one refresh shows the two results together.
    showStats();
    setButtons(false);
    phase_ = Phase::Settled;
}

void EvMatchScreen::scoreHumanWithHoldEv() {
    // The mask is read once, so the value shown and the cards played belong to the same hold.
    const int mask = cards_->holdMask();
    kit::setFittedText(playerValue_, valueCaption(grid_.expectedValueTextOfHold(mask)));
    // The same ten cards and stake go to both sides, each with its own statistics, so a difference
    // in result comes from the hold alone.
    const vp::PlayedHand played = vp::playHand(cards10_, mask, handStake_, player_);
    playerFinal_ = played.finalHand;
    // The final cards; the HOLD markers stay in view.
    cards_->showHand(playerFinal_);
    // Locking the row keeps its mask as played, which the verdict and playerHoldMask() read
    // afterwards.
    cards_->setInteractive(false);
    sounds_.coin(played.score.sound());
    showResult(result_, vp::resultLineOf(played.score.category, vp::ResultStyle::Fixed));
}

void EvMatchScreen::scoreEvTeacherShown() {
    const vp::PlayedHand played = vp::playHand(cards10_, evMask_, handStake_, evTeacher_);
    evFinal_ = played.finalHand;
    // The opponent's markers appear only now, after the player has settled, so they give nothing
    // away during the hold.
    evCards_->addHolds(evMask_);
    evCards_->showHand(evFinal_);
    sounds_.coin(played.score.sound());
    // Red for a paying hand, black for "NOTHING!!".
    showResult(evResult_, vp::resultLineOf(played.score.category, vp::ResultStyle::TeacherRedOrBlack));
}

}  // namespace screens
