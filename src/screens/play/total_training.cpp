/*
 * Builds and drives a play screen for a five-card draw game. The constructor lays out the widgets
 * and wires their signals; initialize() fills the combos and shows the idle state. Hands and
 * totals live in session_: a handler changes the session first, then calls the show methods, which
 * copy its state to the widgets and largely skip what has not changed. A hand goes from the deal
 * to Holding, where holds can be toggled, and through the draw to Settled. The automatic run
 * repeats the same deal and draw in a loop and redraws at intervals.
 */
#include "screens/play/total_training.h"

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/geometry.h"
#include "screens/common/ev_peek_hand.h"

namespace screens {

namespace {
// The window's inside, in twips.
constexpr int kClientWidth = 15900;
constexpr int kClientHeight = 8880;

// Cards and the controls under them.
constexpr int kCardsLeft = 240;
constexpr int kCardsTop = 480;
// Cards sit 1785 twips apart, 1545 wide plus a 240 gap, so five take 5 x 1545 + 4 x 240 = 8685,
// the width given to the result label below them. The markers and HOLD buttons take their left
// edges from the same two values.
constexpr CardRowGeometry kCardGeometry{1545, 2310, 240, 0};
constexpr int kMarkerSize = 360;
constexpr int kHoldButtonsTop = 2850;

// Column colours of the table, matching the check box of each aid.
const QColor kMadeHandCyan(128, 255, 255);
const QColor kAdviceYellow = toQColor(vp::kAdviceRowYellow);
const QColor kStrategyGreen = toQColor(vp::kChartRowGreen);
const QColor kFinalRed = toQColor(vp::kFinalRowRed);

const char* const kWhiteText = "color: white;";

// Odds rows: the outcome slot's caption and its index in the Label4 array.
struct OddsRow {
    const char* caption;
    int labelIndex;
};
// The position in this list is the outcome slot: showOdds() writes countTexts[k] to row k, and the
// settled hand's category picks a row by the same number, so the rows cannot be reordered here
// alone. The label index serves the object name and follows its own order.
constexpr std::array<OddsRow, 11> kOddsRows = {{{"RF", 32},
                                                 {"SF", 31},
                                                 {"４K", 30},
                                                 {"FH", 29},
                                                 {"FL", 27},
                                                 {"ST", 26},
                                                 {"３K", 25},
                                                 {"２P", 24},
                                                 {"JB", 23},
                                                 {"NOT", 22},
                                                 {"計", 33}}};

// Planned hours by Combo3 item, in half hours ("30M" is one).
struct HoursItem {
    QString text;
    int halfHours;
};
// The texts double as keys: applyPlannedHands() finds the half hours by comparing them with the
// combo's current text, so each must be unique. "24H" gives 48 and "100H" gives 200.
std::vector<HoursItem> hoursItems() {
    std::vector<HoursItem> items{{QStringLiteral("30M"), 1}};
    for (int h = 1; h <= 24; ++h) items.push_back({QStringLiteral("%1H").arg(h), 2 * h});
    items.push_back({QStringLiteral("50H"), 100});
    items.push_back({QStringLiteral("100H"), 200});
    return items;
}


void setBackground(QWidget* w, QColor colour) {
    QPalette pal = w->palette();
    // Setting a palette makes Qt update the widget, so an unchanged colour is left alone.
    if (pal.color(QPalette::Window) == colour) return;
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

StrategyTableOptions tableOptions() {
    StrategyTableOptions o;
    o.counters = {{QStringLiteral("Label5"), kMadeHandCyan, Qt::black, QStringLiteral("Label10")},
                  {QStringLiteral("Label7"), kAdviceYellow, Qt::black, QStringLiteral("Label11")},
                  {QStringLiteral("Label14"), kStrategyGreen, Qt::black, QStringLiteral("Label13")},
                  {QStringLiteral("Label8"), kFinalRed, Qt::white, QStringLiteral("Label12")}};
    o.payPrefix = QStringLiteral("Label24");
    o.moneyPrefix = QStringLiteral("Label15");
    return o;
}
// These number the columns passed to setCounts() and follow the order of the counters in
// tableOptions(): FinalColumn is 3, the fourth entry, Label8. Change both together.
enum TableColumn { MadeHandColumn, AdviceColumn, StrategyColumn, FinalColumn };
}  // namespace

TotalTrainingScreen::TotalTrainingScreen(QWidget* parent)
    : kit::Screen(QString::fromUtf8(kName), QStringLiteral("トータルトレーニング"), parent),
      random_(kit::newRandomSource()) {
    setUpPlayWindow(this, kClientWidth, kClientHeight);

    // The cards, the advice markers above them and the HOLD buttons below.
    cards_ = new CardRow(this, QStringLiteral("Image1"), QStringLiteral("Image2"), QString(), kCardGeometry);
    cards_->move(kit::twips(kCardsLeft), kit::twips(kCardsTop));
    // Holds change in the session: toggle() flips the bit and refreshAll() sets the card marks
    // from the resulting mask. A click with no hand waiting changes nothing in the session, and
    // the refresh brings the marks back in line with it. The pay column passed is the one set now,
    // which the new odds use.
    connect(cards_, &CardRow::holdToggled, this, [this](int position) {
        sounds_.hold();
        session_.toggle(position, payColumn());
        refreshAll();
    });
    for (int p = 1; p <= 5; ++p) {
        const int left = kCardsLeft + (p - 1) * (kCardGeometry.cardWidth + kCardGeometry.gap);
        auto* marker = new QLabel(this);
        marker->setObjectName(kit::arrayName(QStringLiteral("Image3"), p));
        marker->setScaledContents(true);
        // Centres the marker over its card: for p = 2 the card starts at 240 + 1785 = 2025 and the
        // marker at 2025 + 592 = 2617. It ends at 90 + 360 = 450, above the cards' top edge at
        // 480.
        kit::placeTwips(marker, left + (kCardGeometry.cardWidth - kMarkerSize) / 2, 90, kMarkerSize, kMarkerSize);
        adviceMarkers_[static_cast<std::size_t>(p - 1)] = marker;
        auto* hold = makeButton(kit::arrayName(QStringLiteral("Command2"), p), QStringLiteral("HOLD"), left,
                                kHoldButtonsTop, kCardGeometry.cardWidth, 330);
        connect(hold, &QPushButton::clicked, this, [this, p] { toggleCardHold(p); });
        holdButtons_[static_cast<std::size_t>(p - 1)] = hold;
    }

    // The result's colour comes from its palette (showResult).
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("Label6"));
    kit::placeTwips(result_, kCardsLeft, 3240, 8685, 480);
    result_->setAlignment(Qt::AlignCenter);
    QFont big = result_->font();
    big.setPointSize(18);
    big.setBold(true);
    result_->setFont(big);

    // The buttons under the cards; deal and draw share one place.
    deal_ = makeButton(QStringLiteral("Command1"), QStringLiteral("カードを配る"), 240, 3780, 2100, 540);
    draw_ = makeButton(QStringLiteral("Command3"), QStringLiteral("カードを交換する"), 240, 3780, 2100, 540);
    for (QPushButton* b : {deal_, draw_}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    peek_ = makeButton(QStringLiteral("Command6"), QStringLiteral("カンニング"), 2460, 3780, 1260, 540);
    evTable_ = makeButton(QStringLiteral("Command8"), QStringLiteral("期待値表"), 3840, 3780, 1260, 540);
    autoRun_ = makeButton(QStringLiteral("Command4"), QStringLiteral("自動スタート"), 5280, 3780, 1620, 540);
    clear_ = makeButton(QStringLiteral("Command5"), QStringLiteral("累計数字クリアー"), 7080, 3780, 1845, 540);
    connect(deal_, &QPushButton::clicked, this, [this] { dealHand(); });
    connect(draw_, &QPushButton::clicked, this, [this] { drawAndSettle(); });
    connect(peek_, &QPushButton::clicked, this, [this] { togglePeekMarkers(); });
    connect(evTable_, &QPushButton::clicked, this, [this] { showEvPeek(); });
    connect(autoRun_, &QPushButton::clicked, this, [this] { runAutoTraining(); });
    connect(clear_, &QPushButton::clicked, this, [this] { clearTrainingTotals(); });

    buildOddsTable(9150, 90);
    buildSettings(12390, 90);

    table_ = new StrategyTable(this, tableOptions());
    table_->move(kit::twips(240), kit::twips(4500));
    buildMoneyRow(240, 8040);

    // Hidden from the start; showMoney() keeps the hand count in its text, where it can be looked
    // up by object name.
    handsDealt_ = makeLabel(QStringLiteral("Label3"), QStringLiteral("0"), 0, 0, 900, 255);
    handsDealt_->hide();
}

TotalTrainingScreen::~TotalTrainingScreen() = default;

QLabel* TotalTrainingScreen::makeLabel(const QString& name, const QString& text, int left, int top, int width,
                                 int height) {
    auto* l = new QLabel(text, this);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setStyleSheet(QString::fromLatin1(kWhiteText));
    kit::placeTwips(l, left, top, width, height);
    return l;
}

QLabel* TotalTrainingScreen::makeCell(const QString& name, const QString& text, int left, int top, int width,
                                int height) {
    auto* l = new QLabel(text, this);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without the fill a label does not paint its Window colour, and the red mark that
    // setBackground() puts on an odds share would not be seen.
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setIndent(3);
    kit::placeTwips(l, left, top, width, height);
    return l;
}

QPushButton* TotalTrainingScreen::makeButton(const QString& name, const QString& text, int left, int top, int width,
                                       int height) {
    return kit::makeControl<QPushButton>(this, text, name, QRect(left, top, width, height));
}

// The background may be an invalid QColor, as the tax box passes with {}: the box then gets no
// fill, and a white caption instead of a black one.
QCheckBox* TotalTrainingScreen::makeCheck(const QString& name, const QString& text, int left, int top, int width,
                                    QColor background) {
    auto* box = kit::makeControl<QCheckBox>(this, text, name, QRect(left, top, width, 300));
    // Colours through the palette, never a style sheet, so that the box and
    // its tick keep the style's enabled look.
    if (background.isValid()) {
        QPalette pal = box->palette();
        pal.setColor(box->backgroundRole(), background);  // a button fills with its own role
        box->setPalette(pal);
        box->setAutoFillBackground(true);
        setCheckCaptionColour(box, Qt::black);
    } else {
        setCheckCaptionColour(box, Qt::white);
    }
    return box;
}

void TotalTrainingScreen::buildOddsTable(int left, int top) {
    constexpr int kCaptionWidth = 720, kCountWidth = 1080, kShareWidth = 1260, kRowHeight = 270, kStep = 285;
    for (std::size_t k = 0; k < kOddsRows.size(); ++k) {
        const int y = top + static_cast<int>(k) * kStep;
        QLabel* caption =
            makeCell(kit::arrayName(QStringLiteral("Label4"), kOddsRows[k].labelIndex),
                     QString::fromUtf8(kOddsRows[k].caption), left, y, kCaptionWidth, kRowHeight);
        caption->setAlignment(Qt::AlignCenter);
        oddsCounts_[k] = makeCell(kit::arrayName(QStringLiteral("Label26"), static_cast<int>(k)), QStringLiteral("0"),
                                  left + kCaptionWidth, y, kCountWidth, kRowHeight);
        oddsShares_[k] = makeCell(kit::arrayName(QStringLiteral("Label30"), static_cast<int>(k)), QString(),
                                  left + kCaptionWidth + kCountWidth, y, kShareWidth, kRowHeight);
    }
    // Rows are 270 high in steps of 285. With top at 90, row 10 starts at 2940 and the first line
    // under the table at 90 + 11 x 285 + 60 = 3285.
    const int below = top + static_cast<int>(kOddsRows.size()) * kStep + 60;
    makeLabel(QStringLiteral("Label32_0"), QStringLiteral("期待値"), left, below, kCaptionWidth + 300, kRowHeight);
    oddsValue_ = makeCell(QStringLiteral("Label31"), QString(), left + kCaptionWidth + 300, below,
                          kCountWidth + kShareWidth - 300, kRowHeight);
    makeLabel(QStringLiteral("Label32_1"), QStringLiteral("成約率"), left, below + kStep, kCaptionWidth + 300,
              kRowHeight);
    oddsRate_ = makeCell(QStringLiteral("Label33"), QString(), left + kCaptionWidth + 300, below + kStep,
                         kCountWidth + kShareWidth - 300, kRowHeight);
}

void TotalTrainingScreen::buildSettings(int left, int top) {
    stake_ = new StakeControls(this);
    stake_->move(kit::twips(left), kit::twips(top));
    connect(stake_, &StakeControls::stakeChanged, this, [this] { applyStakeSelection(); });
    tax_ = makeCheck(QStringLiteral("Check5"), QStringLiteral("３０％税金を計算に反映"), left, top + 450, 3300, {});
    connect(tax_, &QCheckBox::toggled, this, [this] { applyStakeSelection(); });

    madeHandBox_ = makeCheck(QStringLiteral("Check1"), QStringLiteral("完成役ホールド"), left, top + 840, 2700,
                             kMadeHandCyan);
    adviceBox_ = makeCheck(QStringLiteral("Check2"), QStringLiteral("推薦を行う"), left, top + 1170, 2700,
                           kAdviceYellow);
    holdBox_ = makeCheck(QStringLiteral("Check3"), QStringLiteral("推薦をホールドする"), left, top + 1500, 2700,
                         kStrategyGreen);
    mute_ = makeMuteBox(this);
    kit::placeTwips(mute_, left, top + 1830, 2700, 300);
    mute_->setChecked(true);
    sounds_.setMuteBox(mute_);

    const int comboLeft = left + 1620;
    makeLabel(QStringLiteral("Label19_0"), QStringLiteral("Play予定時間"), left, top + 2250, 1560, 330);
    hours_ = new QComboBox(this);
    hours_->setObjectName(QStringLiteral("Combo3"));
    kit::placeTwips(hours_, comboLeft, top + 2235, 1260, 360);
    makeLabel(QStringLiteral("Label19_1"), QStringLiteral("時間当り回数"), left, top + 2670, 1560, 330);
    perHour_ = new QComboBox(this);
    perHour_->setObjectName(QStringLiteral("Combo4"));
    kit::placeTwips(perHour_, comboLeft, top + 2655, 1260, 360);
    makeLabel(QStringLiteral("Label9_0"), QStringLiteral("試行回数"), left, top + 3090, 1560, 330);
    trials_ = new QLineEdit(QStringLiteral("100"), this);
    trials_->setObjectName(QStringLiteral("Text1"));
    trials_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The player cannot type here. The text comes from applyPlannedHands(), so trialCount() finds
    // a plain number to parse.
    trials_->setEnabled(false);
    trials_->setStyleSheet(QStringLiteral("background: rgb(255, 255, 128); color: black;"));
    kit::placeTwips(trials_, comboLeft, top + 3075, 1260, 360);
    // Connected while both combos are still empty, so filling them in initialize() already calls
    // applyPlannedHands().
    connect(hours_, &QComboBox::currentIndexChanged, this, [this] { applyPlannedHands(); });
    connect(perHour_, &QComboBox::currentIndexChanged, this, [this] { applyPlannedHands(); });
}

void TotalTrainingScreen::buildMoneyRow(int left, int top) {
    struct Cell {
        const char* heading;
        const char* name;
        // Points to the member that the loop below fills with the new cell, so that showMoney()
        // can write to it later.
        QLabel** label;
    };
    const std::array<Cell, 5> cells = {{{"注ぎ込んだ額", "Label15_12", &staked_},
                                        {"勝った額", "Label15_11", &won_},
                                        {"財布の中", "Label15_13", &wallet_},
                                        {"過去の最大額", "Label22", &highest_},
                                        {"過去の最低額", "Label23", &lowest_}}};
    constexpr int kWidth = 1620, kSign = 300;
    int x = left;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        QLabel* heading = makeLabel(QString(), QString::fromUtf8(cells[i].heading), x, top, kWidth, 270);
        heading->setAlignment(Qt::AlignCenter);
        *cells[i].label = makeCell(QString::fromLatin1(cells[i].name), QStringLiteral("0"), x, top + 285, kWidth, 300);
        x += kWidth;
        // The first two cells are followed by a sign 300 wide, the others by a gap of 180. With
        // left at 240 the cells start at 240, 2160, 4080, 5880 and 7680.
        if (i < 2) {
            QLabel* sign = makeLabel(QString(), i == 0 ? QStringLiteral("－") : QStringLiteral("＝"), x, top + 285,
                                     kSign, 300);
            sign->setAlignment(Qt::AlignCenter);
            x += kSign;
        } else {
            x += 180;
        }
    }
}

// ---------------------------------------------------------------- settings

vp::MoneyPayTable TotalTrainingScreen::payColumn() const { return vp::payTableFor(stake_->stake(), tax_->isChecked()); }

// Changes the pays listed in the table and nothing in the session. The odds on show keep their pay
// column until the next toggle or deal passes the new one, and a hand already dealt is settled at
// the stake of its deal.
void TotalTrainingScreen::applyStakeSelection() { table_->setPays(payColumn()); }

// Hands are hands per hour x half hours / 2: 150 an hour for "30M" gives 150 x 1 / 2 = 75, and
// 1000 for "100H" gives 1000 x 200 / 2 = 100000. A text that matches no item or does not parse,
// such as that of an empty combo, leaves the former value in place.
void TotalTrainingScreen::applyPlannedHands() {
    const auto items = hoursItems();
    for (const HoursItem& item : items)
        if (item.text == hours_->currentText()) plannedHalfHours_ = item.halfHours;
    bool ok = false;
    const int perHour = perHour_->currentText().toInt(&ok);
    if (ok) handsPerHour_ = perHour;
    // Hands per hour come in steps of 50, so half an hour is a whole count.
    trials_->setText(QString::number(static_cast<std::int64_t>(handsPerHour_) * plannedHalfHours_ / 2));
}

std::int64_t TotalTrainingScreen::trialCount() const { return trials_->text().toLongLong(); }

// Read at each deal, so ticking a box while a hand is waiting takes effect with the next hand.
TotalAids TotalTrainingScreen::aids() const {
    return {madeHandBox_->isChecked(), adviceBox_->isChecked(), holdBox_->isChecked()};
}

// ---------------------------------------------------------------- loading

void TotalTrainingScreen::initialize() {
    // The stake comes first, because applyStakeSelection() and showFullDeck() below read the pay
    // column from it.
    stake_->selectDefault();
    for (const HoursItem& item : hoursItems()) hours_->addItem(item.text);
    for (int n = 100; n <= 1000; n += 50) perHour_->addItem(QString::number(n));
    // The first item added to an empty combo becomes the current one and sends the signal, so the
    // hand count has already gone through 0 and 100 x 1 / 2 = 50. This step makes it 100 x 2 / 2 =
    // 100.
    hours_->setCurrentIndex(1);  // "1H"
    perHour_->setCurrentIndex(0);  // "100"
    applyStakeSelection();
    applyPlannedHands();
    // There is no hand yet, so the odds to show are those of the full deck. This raises the odds
    // version, by which refreshAll() notices them.
    session_.showFullDeck(payColumn());
    cards_->showBacks();
    refreshAll();
    centreOnScreen(this);
}

// Ticks the mute box on the way out. onUnload() repeats it, so the box ends ticked even if it was
// changed in between.
void TotalTrainingScreen::onQueryUnload() { mute_->setChecked(true); }

void TotalTrainingScreen::onUnload() { mute_->setChecked(true); }

// ---------------------------------------------------------------- one hand

void TotalTrainingScreen::dealOne() { session_.deal(*random_, stake_->stake(), payColumn(), aids()); }

// The score is dropped here; the automatic run reads it through lastScore() when it refreshes.
void TotalTrainingScreen::drawOne() { session_.draw(*random_); }

// Meant for the automatic run, whose hands make no deal or draw sound of their own: a refreshed
// hand gets one sound, the coins if its score has them, else the draw. drawAndSettle() plays the
// draw sound and then passes on the coin sound.
void TotalTrainingScreen::playHandEndSound(const vp::FinalScore& score) {
    if (score.sound() == vp::CoinSound::None) {
        sounds_.draw();
    } else {
        sounds_.coin(score.sound());
    }
}

// TotalSession::deal() does not check for a waiting hand. Without the guard below, a second deal
// would charge another stake and replace the cards unsettled.
void TotalTrainingScreen::dealHand() {
    // The button is hidden while a hand waits for its draw; during the
    // automatic run only the run deals.
    if (autoRunning_ || session_.phase() == TotalSession::Phase::Holding) return;
    sounds_.deal();
    dealOne();
    refreshAll();
}

// Goes through the card row, so that a HOLD button and a click on a card end in the same
// holdToggled handler, where the session's hold is flipped.
void TotalTrainingScreen::toggleCardHold(int position) { cards_->toggle(position); }

void TotalTrainingScreen::drawAndSettle() {
    // Outside Holding, draw() returns the last hand's score again, so without this check the old
    // coin sound would be played once more.
    if (session_.phase() != TotalSession::Phase::Holding) return;
    sounds_.draw();
    const vp::FinalScore score = session_.draw(*random_);
    sounds_.coin(score.sound());
    refreshAll();
}

void TotalTrainingScreen::clearTrainingTotals() {
    // Counts and money restart; cards, odds and row colours stay. A waiting hand remains on the
    // table and stays charged, so the number of hands dealt then restarts at 1 instead of 0.
    session_.clearTotals();
    showCounters();
    showMoney();
}

// Peeking can add to the advice column and colour a row, hence showCounters(). Money and odds do
// not depend on it and are not redrawn.
void TotalTrainingScreen::togglePeekMarkers() {
    session_.peek();
    showHand();
    showCounters();
}

void TotalTrainingScreen::showEvPeek() {
    if (session_.phase() != TotalSession::Phase::Holding) return;
    // The hand on the table and the pay column of its deal.
    openEvPeek(QStringLiteral("KaH"), EvPeekHand{session_.dealt(), session_.dealPays()});
    setEnabled(false);
}

// ---------------------------------------------------------------- automatic run

void TotalTrainingScreen::runAutoTraining() {
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired() || autoRunning_) return;  // never a run inside a run
    show();
    raise();
    activateWindow();
    autoRunning_ = true;
    // The run deals by itself: the deal button and its own button take no
    // click meanwhile, and look it.
    for (QPushButton* b : {deal_, autoRun_}) b->setEnabled(false);
    // A hand left waiting is drawn with its holds before the run deals.
    if (session_.phase() == TotalSession::Phase::Holding) drawOne();
    // Read once, so a new choice in the combos during the run does not alter its length. Stake,
    // tax and aids are read by dealOne() for each hand, so a change to those counts from the next
    // hand on.
    const std::int64_t n = trialCount();
    qint64 lastRefresh = kit::clock().elapsedMs();
    bool open = true;
    for (std::int64_t hand = 1; hand <= n; ++hand) {
        dealOne();
        drawOne();
        const qint64 now = kit::clock().elapsedMs();
        // The first hand is shown at once, later ones when 16 ms have passed; at 2 ms a hand that
        // is about one in eight. Redrawing each hand would tie the run's speed to painting.
        // lastRefresh takes the time from before the redraw, so the redraw itself counts towards
        // the interval.
        if (hand == 1 || now - lastRefresh >= kRefreshMs) {
            lastRefresh = now;
            ++runRefreshes_;
            refreshAll();
            playHandEndSound(session_.lastScore());
        }
        // The hand is already drawn at this point, so a click handled in here finds none waiting:
        // toggle, draw and peek then change nothing in the session.
        if (!pumpAndContinue()) {
            open = false;
            break;
        }
    }
    // Reached after the last hand and after a break alike. The flag and buttons are restored
    // before the test for a closing screen, which skips the final redraw and sound.
    autoRunning_ = false;
    for (QPushButton* b : {deal_, autoRun_}) b->setEnabled(true);
    if (!open || isClosing()) return;
    // The interval above may have skipped the last hand, so it is shown here in any case.
    ++runRefreshes_;
    refreshAll();
    // With a count of 0 the loop played no hand, and lastScore() would belong to an earlier one.
    if (n > 0) playHandEndSound(session_.lastScore());
}

// ---------------------------------------------------------------- showing

void TotalTrainingScreen::refreshAll() {
    showHand();
    showCounters();
    showMoney();
    showOdds();
    showResultLine();
}

void TotalTrainingScreen::showHand() {
    const TotalSession::Phase phase = session_.phase();
    const bool holding = phase == TotalSession::Phase::Holding;
    if (phase == TotalSession::Phase::Idle) {
        cards_->showBacks();
    } else {
        const vp::Hand& hand = holding ? session_.dealt() : session_.finalHand();
        // Comparing first leaves alone the cards that stay, such as the held ones after a draw.
        // Positions count from 1, the hand array from 0.
        for (int p = 1; p <= 5; ++p)
            if (cards_->shownCard(p) != hand[static_cast<std::size_t>(p - 1)])
                cards_->showCard(p, hand[static_cast<std::size_t>(p - 1)]);
    }
    // draw() sets the mask to 0, so the HOLD marks of a settled hand go out here without a step of
    // their own.
    const int holds = session_.holdMask();
    for (int p = 1; p <= 5; ++p) {
        const bool held = (holds & vp::positionBit(p)) != 0;
        if (cards_->isHeld(p) != held) cards_->setHeld(p, held);
        QLabel* marker = adviceMarkers_[static_cast<std::size_t>(p - 1)];
        const bool advised = (session_.adviceMarkerMask() & vp::positionBit(p)) != 0;
        // True when the marker has to change: wanted but blank, or shown but no longer wanted. In
        // the other two cases the label is left as it is.
        if (advised != !marker->pixmap().isNull()) {
            if (advised) {
                marker->setPixmap(kit::Assets::instance().picture(QString::fromLatin1(kit::kAdviceMarker)));
            } else {
                marker->clear();
            }
        }
        holdButtons_[static_cast<std::size_t>(p - 1)]->setEnabled(holding);
    }
    cards_->setInteractive(holding);
    // The two buttons lie on the same spot, so exactly one of them is visible. Idle and Settled
    // both offer the deal.
    deal_->setVisible(!holding);
    draw_->setVisible(holding);
    peek_->setEnabled(holding);
    evTable_->setEnabled(holding);
}

void TotalTrainingScreen::showCounters() {
    table_->setCounts(MadeHandColumn, session_.madeHandCounts());
    table_->setCounts(AdviceColumn, session_.adviceCounts());
    table_->setCounts(StrategyColumn, session_.strategyHoldCounts());
    table_->setCounts(FinalColumn, session_.finals().count);
    const auto& colours = session_.rowColours();
    // The session turns the colours white at each deal, so rows coloured by the hand before lose
    // their colour here.
    for (int r = 0; r < StrategyTable::kRows; ++r) table_->setRowColour(r, colours[static_cast<std::size_t>(r)]);
}

void TotalTrainingScreen::showMoney() {
    const vp::PlayerStats& p = session_.player();
    table_->setMoneyRows(session_.finals().won);
    setTextIfChanged(won_, moneyText(p.won));
    setTextIfChanged(staked_, moneyText(p.staked));
    setTextIfChanged(wallet_, moneyText(p.wallet));
    setTextIfChanged(highest_, moneyText(p.highest));
    setTextIfChanged(lowest_, moneyText(p.lowest));
    setTextIfChanged(handsDealt_, QString::number(session_.handsDealt()));
}

void TotalTrainingScreen::showOdds() {
    // odds() calculates anew on each call, so it runs when the version has moved: after
    // showFullDeck(), deal() or a toggle. draw() does not move it, and the odds of the last hold
    // stay beside the result. oddsShown_ starts at the largest value, which makes the first call
    // fill the table.
    if (oddsShown_ != session_.oddsVersion()) {
        oddsShown_ = session_.oddsVersion();
        const vp::LiveOdds odds = session_.odds();
        for (std::size_t k = 0; k < oddsCounts_.size(); ++k) {
            setTextIfChanged(oddsCounts_[k], fromStd(odds.countTexts[k]));
            setTextIfChanged(oddsShares_[k], fromStd(odds.shareTexts[k]));
        }
        setTextIfChanged(oddsValue_, fromStd(odds.expectedValueText));
        setTextIfChanged(oddsRate_, fromStd(odds.completionRateText));
    }
    const int red = session_.markedOutcomeSlot();
    // -1 stands for no slot. When the outcome goes from slot 9 to slot 3, share 9 turns white and
    // share 3 red; a deal sets the slot to -1, which just clears the old mark.
    if (red != outcomeShownRed_) {
        if (outcomeShownRed_ >= 0) setBackground(oddsShares_[static_cast<std::size_t>(outcomeShownRed_)], Qt::white);
        if (red >= 0) setBackground(oddsShares_[static_cast<std::size_t>(red)], kFinalRed);
        outcomeShownRed_ = red;
    }
}

void TotalTrainingScreen::showResultLine() {
    // A deal resets lastScore(), so the line stays blank until the draw has filled it.
    if (session_.phase() == TotalSession::Phase::Settled) {
        screens::showResult(result_, vp::resultLineOf(session_.lastScore().category, vp::ResultStyle::NothingWhite));
    } else {
        result_->clear();
    }
}

}  // namespace screens
