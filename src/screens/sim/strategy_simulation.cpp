/*
 * Runs automatic poker hands on a simulation machine and shows their counts and money, in two
 * variants chosen by kind_: a strategy screen and one with upper and lower stops. Settings flow
 * from the controls through the apply methods into machine_, runSimulation plays hands from it,
 * and refreshDisplay reads its counters back into the labels. Finished records can be browsed,
 * laid out in a grid over the screen, and saved from that grid as CSV lines. A run and a save both
 * take the screen's RunGuard, so neither can start inside the other. The builders must run before
 * onLoad, which fills and sets the controls they create.
 */
#include "screens/sim/strategy_simulation.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/sound.h"
#include "screens/sim/covered_controls.h"
#include "screens/sim/results_csv.h"
#include "strategy/chart.h"
#include "strategy/chart_uses.h"

namespace screens {

using vp::sim::SimKind;

namespace {

// Between two event passes of a run, and between two refreshes of its
// captions (display rate), in milliseconds on the kit's clock.
constexpr qint64 kEventPassMs = 4;
constexpr qint64 kRefreshMs = 30;

// Window insides in twips.
constexpr int kStrategyWidth = 12420;
constexpr int kLimitWidth = 14820;
constexpr int kClientHeight = 6780;

// The 22-row table: a left block of rows 0..10 and a right block of 11..21.
constexpr int kTableTop = 2880;
constexpr int kRowHeight = 255;
constexpr int kPayWidth = 780;
constexpr int kCaptionWidth = 2100;
constexpr int kCountWidth = 630;
constexpr int kWinningsWidth = 960;
constexpr int kLeftBlock = 180;
// The left block is pay, caption, two counters and winnings wide, then a gap: 180 + 780 + 2100 +
// 1260 + 960 + 150 = 5430. The right block adds only a caption and two counters, so it ends at
// 5430 + 2100 + 1260 = 8790. The limit screen's settings then start at 8790 + 2730 = 11520 and,
// 3300 wide, end exactly at kLimitWidth.
constexpr int kRightBlock = kLeftBlock + kPayWidth + kCaptionWidth + 2 * kCountWidth + kWinningsWidth + 150;
constexpr int kRightBlockEnd = kRightBlock + kCaptionWidth + 2 * kCountWidth;

const QString kWhite = QStringLiteral("color: white;");

QString number(std::int64_t n) { return QString::number(n); }

}  // namespace

// One class serves both variants: kind picks the registry name, the title, the width and whether
// the stop boxes exist. The order in the body matters, since buildSettings creates the mute box
// that sounds_ is given at the end, and the grid view must exist before covered_ can watch it.
SimScreen::SimScreen(SimKind kind, QWidget* parent)
    : kit::Screen(kind == SimKind::Strategy ? QStringLiteral("Kihonstep04") : QStringLiteral("Kihonstep044"),
                  kind == SimKind::Strategy ? QStringLiteral("戦略シュミレーション")
                                            : QStringLiteral("上限・下限設定シュミレーション"),
                  parent),
      kind_(kind),
      machine_(kind),
      random_(kit::newRandomSource()),
      grid_(2, vp::sim::kResultsColumns, 1, 0) {
    setUpPlayWindow(this, kind == SimKind::Strategy ? kStrategyWidth : kLimitWidth, kClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 100, 0));
    setPalette(pal);

    buildCardArea();
    buildCategoryTable(kLeftBlock, kTableTop);
    if (kind_ == SimKind::Limit) {
        buildStops(kRightBlockEnd + 180, kTableTop);
        // Clear of the results table's right edge, so that the settings show
        // whole beside it.
        buildSettings(kRightBlockEnd + 2730, kTableTop);
    } else {
        buildSettings(kRightBlockEnd + 240, kTableTop);
    }
    buildButtons(6180);

    // The results grid over most of the screen, hidden until shown.
    grid_.setVisible(false);
    grid_.setScrollBars(vp::TextGrid::None);
    view_ = new kit::GridView(&grid_, this);
    view_->setObjectName(QStringLiteral("MG"));
    view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view_->verticalHeader()->setDefaultSectionSize(kit::twips(255));
    view_->refresh();
    // Shown, it hides the settings it covers in part.
    covered_ = new CoveredControls(this);
    covered_->watch(view_);

    sounds_.setMuteBox(mute_);
}

SimScreen::~SimScreen() = default;

QString SimScreen::resultsFileName() const {
    return kind_ == SimKind::Strategy ? QStringLiteral("Senryaku.csv") : QStringLiteral("Gendogaku.csv");
}

// The label belongs to this screen through Qt's parent link. An empty name leaves the object name
// unset, and a given style replaces the white default entirely, so it has to state its own colour.
QLabel* SimScreen::makeLabel(const QString& name, const QString& text, int left, int top, int width, int height,
                             const QString& style) {
    auto* l = new QLabel(text, this);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setStyleSheet(style.isEmpty() ? kWhite : style);
    kit::placeTwips(l, left, top, width, height);
    return l;
}

QPushButton* SimScreen::makeButton(const QString& name, const QString& caption, int left, int top, int width,
                                   int height) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    kit::placeTwips(b, left, top, width, height);
    return b;
}

QComboBox* SimScreen::makeCombo(const QString& name, int left, int top, int width) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    kit::placeTwips(c, left, top, width, 330);
    return c;
}

void SimScreen::buildCardArea() {
    CardRowGeometry g;
    g.cardWidth = 1080;
    g.cardHeight = 1620;
    g.gap = 150;
    g.captionHeight = 0;
    cards_ = new CardRow(this, QStringLiteral("Image1"), QStringLiteral("Image2"), QString(), g);
    cards_->move(kit::twips(kLeftBlock + 60), kit::twips(420));
    cards_->setInteractive(false);
    for (int i = 0; i < 5; ++i) {
        // The same left edge serves the advice label, the card and its HOLD button. Each step is
        // 1080 + 150 = 1230 twips, so the five start at 240, 1470, 2700, 3930 and 5160.
        const int left = kLeftBlock + 60 + i * (g.cardWidth + g.gap);
        auto* advice = new QLabel(this);
        advice->setObjectName(kit::arrayName(QStringLiteral("Image3"), i + 1));
        advice->setAlignment(Qt::AlignCenter);
        kit::placeTwips(advice, left, 90, g.cardWidth, 300);
        advice_[static_cast<std::size_t>(i)] = advice;
        auto* hold = makeButton(kit::arrayName(QStringLiteral("Command2"), i + 1), QStringLiteral("HOLD"), left,
                                420 + g.cardHeight + 45, g.cardWidth, 300);
        hold->setEnabled(false);
        // Card positions count from 1 while the arrays count from 0. The click handler copies this
        // value, because i no longer exists when the button is clicked.
        const int position = i + 1;
        connect(hold, &QPushButton::clicked, this, [this, position] {
            sounds_.hold();
            cards_->toggle(position);
        });
        holdButtons_[static_cast<std::size_t>(i)] = hold;
    }
    connect(cards_, &CardRow::holdToggled, this, [this] { sounds_.hold(); });
    result_ = makeLabel(QStringLiteral("Label6"), QString(), kLeftBlock, 2385, 6180, 450,
                        QStringLiteral("color: yellow; font-size: 16pt; font-weight: bold;"));
    result_->setAlignment(Qt::AlignCenter);

    // Hands, hour, the hour's extremes and the money row, right of the cards.
    const int x = 6600;
    makeLabel({}, QStringLiteral("総回数："), x, 180, 1000, 300);
    totalHands_ = makeLabel(QStringLiteral("Label3"), QStringLiteral("0"), x + 1000, 180, 1300, 300,
                            QStringLiteral("color: yellow; font-weight: bold;"));
    makeLabel({}, QStringLiteral("時間："), x + 2500, 180, 750, 300);
    hourDisplay_ = makeLabel(QStringLiteral("Label30"), QStringLiteral("0"), x + 3250, 180, 900, 300,
                             QStringLiteral("color: yellow; font-weight: bold;"));
    makeLabel({}, QStringLiteral("時間中最高額"), x, 600, 1500, 300);
    highest_ = makeLabel(QStringLiteral("Label22"), QStringLiteral("0"), x + 1500, 600, 1200, 300,
                         QStringLiteral("color: yellow;"));
    makeLabel({}, QStringLiteral("時間中最低額"), x, 930, 1500, 300);
    lowest_ = makeLabel(QStringLiteral("Label23"), QStringLiteral("0"), x + 1500, 930, 1200, 300,
                        QStringLiteral("color: yellow;"));

    // 注ぎ込んだ額 － 勝った額 ＝ 財布の中
    const int top = 1500;
    const int w = 1300, sign = 300;
    const std::array<std::pair<const char*, int>, 3> cells = {
        std::pair{"注ぎ込んだ額", 12}, std::pair{"勝った額", 11}, std::pair{"財布の中", 13}};
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // Each cell takes its own width plus room for the sign after it, so the three start at
        // 6600, 8200 and 9800.
        const int left = x + static_cast<int>(k) * (w + sign);
        auto* caption = makeLabel({}, QString::fromUtf8(cells[k].first), left, top, w, 285);
        caption->setAlignment(Qt::AlignCenter);
        QLabel* value = makeLabel(kit::arrayName(QStringLiteral("Label15"), cells[k].second), QStringLiteral("0"),
                                  left, top + 300, w, 330,
                                  QStringLiteral("color: black; background: white; padding-right: 3px;"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The number in the label's name is also its slot in money_. refreshDisplay relies on it:
        // 11 is the amount won, 12 the amount staked and 13 the wallet, although they stand on
        // screen in the order 12, 11, 13.
        money_[static_cast<std::size_t>(cells[k].second)] = value;
        if (k < 2) {
            QLabel* s = makeLabel({}, k == 0 ? QStringLiteral("－") : QStringLiteral("＝"), left + w, top + 300, sign,
                                  330);
            s->setAlignment(Qt::AlignCenter);
        }
    }
}

void SimScreen::buildCategoryTable(int left, int top) {
    StrategyTableOptions o;
    o.captionPrefix = QStringLiteral("Label4");
    // The order of the counters is fixed by refreshDisplay, which writes the chart counts to
    // column 0 and the final hands to column 1.
    o.counters = {{QStringLiteral("Label14"), QColor(0, 255, 0), Qt::black, QStringLiteral("Label13")},
                  {QStringLiteral("Label8"), QColor(255, 80, 80), Qt::black, QStringLiteral("Label12")}};
    o.payPrefix = QStringLiteral("Label24");
    o.moneyPrefix = QStringLiteral("Label15");
    // Row height and gap together must make kRowHeight: 240 + 15 = 255. The totals caption below
    // is placed by that pitch, at 2880 + 11 * 255 + 30 = 5715, just under the eleven rows of the
    // right block.
    o.rowHeight = kRowHeight - 15;
    o.rowGap = 15;
    o.captionWidth = kCaptionWidth;
    o.counterWidth = kCountWidth;
    o.payWidth = kPayWidth;
    o.moneyWidth = kWinningsWidth;
    o.blockGap = 150;
    table_ = new StrategyTable(this, o);
    table_->move(kit::twips(left), kit::twips(top));
    QLabel* totals = makeLabel({}, QStringLiteral("合計"), kRightBlock, top + 11 * kRowHeight + 30, kCaptionWidth - 60,
                               kRowHeight);
    totals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void SimScreen::buildSettings(int left, int top) {
    stake_ = new StakeControls(this);
    stake_->move(kit::twips(left), kit::twips(top));
    connect(stake_, &StakeControls::stakeChanged, this, [this] { applyStake(); });

    tax_ = new QCheckBox(QStringLiteral("３０％税金を反映させる"), this);
    tax_->setObjectName(QStringLiteral("Check1"));
    kit::placeTwips(tax_, left, top + 450, 3300, 300);
    chart_ = new QCheckBox(QStringLiteral("推薦をホールドする"), this);
    chart_->setObjectName(QStringLiteral("Check3"));
    kit::placeTwips(chart_, left, top + 750, 3300, 300);
    mute_ = makeMuteBox(this);
    kit::placeTwips(mute_, left, top + 1050, 3300, 300);
    keep_ = new QCheckBox(QStringLiteral("時間毎累計を０にし記録として保持"), this);
    keep_->setObjectName(QStringLiteral("Check5"));
    keep_->setChecked(true);
    keep_->setEnabled(false);
    keep_->hide();
    for (QCheckBox* c : {tax_, chart_}) setCheckCaptionColour(c, Qt::white);
    // clicked answers only to the user, while toggled on the next line also answers to setChecked,
    // so a change made by code reaches the machine for the chart box but not for the tax box.
    connect(tax_, &QCheckBox::clicked, this, [this] { applyStake(); });
    connect(chart_, &QCheckBox::toggled, this, [this](bool on) { machine_.setHoldByChart(on); });

    const int labelWidth = 1500, boxLeft = left + 1560;
    makeLabel({}, QStringLiteral("Play予定時間"), left, top + 1470, labelWidth, 330);
    hours_ = makeCombo(QStringLiteral("Combo3"), boxLeft, top + 1440, 1100);
    makeLabel({}, QStringLiteral("時間当り回数"), left, top + 1860, labelWidth, 330);
    perHour_ = makeCombo(QStringLiteral("Combo4"), boxLeft, top + 1830, 1100);
    makeLabel({}, QStringLiteral("試行回数"), left, top + 2250, labelWidth, 330);
    trials_ = new QLineEdit(QStringLiteral("0"), this);
    trials_->setObjectName(QStringLiteral("Text1"));
    trials_->setAlignment(Qt::AlignRight);
    // The number of trials is a result, not an input: applyPlannedHands writes it from the machine
    // after either combo box changes.
    trials_->setEnabled(false);
    kit::placeTwips(trials_, boxLeft, top + 2220, 1100, 330);
    kit::fitBox(trials_);
    connect(hours_, &QComboBox::currentIndexChanged, this, [this] { applyPlannedHands(); });
    connect(perHour_, &QComboBox::currentIndexChanged, this, [this] { applyPlannedHands(); });
}

void SimScreen::buildStops(int left, int top) {
    const int width = 2400;
    struct Row {
        const char* combo;
        int index;
        const char* sentence;
    };
    const std::array<Row, 2> rows = {
        Row{"Combo5", 0, "以上に財布の中がプラスしたら終了し"},
        Row{"Combo6", 1, "以上に財布の中がマイナスしたら終了し、次の勝負に移ろう。"}};
    for (const Row& r : rows) {
        // The index sets both the number in the label names and the height on screen: row 0 is at
        // top and row 1 is 1350 twips lower.
        const int y = top + r.index * 1350;
        makeLabel(kit::arrayName(QStringLiteral("Label5"), r.index), QStringLiteral("１賭金の"), left, y + 15, 960,
                  330);
        QComboBox* box = makeCombo(QString::fromLatin1(r.combo), left + 960, y, 1320);
        box->setEditable(true);
        // A typed text must not become a list item, since takeStop searches the items for the
        // wording of the stop in force.
        box->setInsertPolicy(QComboBox::NoInsert);
        QLabel* sentence = makeLabel(kit::arrayName(QStringLiteral("Label7"), r.index), QString::fromUtf8(r.sentence),
                                     left, y + 390, width, 840);
        sentence->setWordWrap(true);
        sentence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        (r.index == 0 ? upper_ : lower_) = box;
    }
    // An item chosen, or a text typed and its edit ended (Return, or the
    // focus leaving the box).
    for (QComboBox* box : {upper_, lower_}) {
        // Both signals can arrive for one choice, for example when the focus leaves after an item
        // was picked. That does no harm, because takeStop gives the same result when it is
        // repeated with the same text.
        connect(box, &QComboBox::textActivated, this, [this, box] { takeStop(box); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box] { takeStop(box); });
    }
}

void SimScreen::buildButtons(int top) {
    // These two buttons are hidden at once and get no click handler here, so their position and
    // size are only placeholders.
    deal_ = makeButton(QStringLiteral("Command1"), QStringLiteral("カードを配る"), 0, 0, 100, 100);
    draw_ = makeButton(QStringLiteral("Command3"), QStringLiteral("カードを交換する"), 0, 0, 100, 100);
    deal_->hide();
    draw_->hide();
    int x = kLeftBlock;
    // Places one button and moves x past it by its width and 90 twips. The lambda changes the
    // outer x, so the calls below must stay in screen order: the lefts come out as 180, 1770,
    // 3660, 4800, 5940 and 7830.
    auto next = [&](const QString& name, const QString& caption, int width) {
        QPushButton* b = makeButton(name, caption, x, top, width, 450);
        x += width + 90;
        return b;
    };
    start_ = next(QStringLiteral("Command4"), QStringLiteral("自動スタート"), 1500);
    clear_ = next(QStringLiteral("Command5"), QStringLiteral("累計数字クリアー"), 1800);
    next_ = next(QStringLiteral("Command9"), QStringLiteral("記録進"), 1050);
    previous_ = next(QStringLiteral("Command10"), QStringLiteral("記録戻"), 1050);
    showTable_ = next(QStringLiteral("Command6"), QStringLiteral("結果を表で見る"), 1800);
    save_ = next(QStringLiteral("Command7"), QStringLiteral("表をCSV形式で保存する"), 2550);
    connect(start_, &QPushButton::clicked, this, [this] { runSimulation(); });
    connect(clear_, &QPushButton::clicked, this, [this] { clearSimulationTotals(); });
    connect(next_, &QPushButton::clicked, this, [this] { showNextSnapshot(); });
    connect(previous_, &QPushButton::clicked, this, [this] { showPreviousSnapshot(); });
    connect(showTable_, &QPushButton::clicked, this, [this] { toggleResultsTable(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveResultsCsv(); });
}

void SimScreen::showEvent(QShowEvent* event) {
    kit::Screen::showEvent(event);
    // Centring is done on the first show only, so a window that is hidden and shown again keeps
    // the place the user gave it.
    if (centred_) return;
    centred_ = true;
    centreOnScreen(this);
}

// ---------------------------------------------------------------- load and unload

void SimScreen::onLoad() {
    tableShown_ = false;
    for (QPushButton* b : {showTable_, next_, previous_, save_}) b->setEnabled(false);
    chart_->setChecked(true);
    mute_->setChecked(true);
    // Set directly as well, because the box emits toggled only when its state changes, and a box
    // that was already ticked would tell the machine nothing.
    machine_.setHoldByChart(true);

    stake_->selectDefault();
    // The first item added to an empty combo box makes it current and emits the change signal.
    // Blocked, the boxes can be filled and set without calling applyPlannedHands for half-made
    // settings; it is called once after the signals are back.
    hours_->blockSignals(true);
    perHour_->blockSignals(true);
    for (int h : vp::sim::plannedHourChoices()) hours_->addItem(QStringLiteral("%1H").arg(h), h);
    for (int n : vp::sim::handsPerHourChoices()) perHour_->addItem(QString::number(n), n);
    hours_->setCurrentIndex(kind_ == SimKind::Strategy ? 0 : 1);  // "1H" or "2H"
    perHour_->setCurrentIndex(1);                                  // "20"
    hours_->blockSignals(false);
    perHour_->blockSignals(false);
    applyPlannedHands();

    if (kind_ == SimKind::Limit) {
        for (std::string_view t : vp::sim::kUpperStopTexts) upper_->addItem(fromStd(t));
        for (std::string_view t : vp::sim::kLowerStopTexts) lower_->addItem(fromStd(t));
        // In an editable combo box this sets only the text. The takeStop calls below read a
        // multiplier from it, put the stop in force and select the matching item.
        upper_->setCurrentText(QStringLiteral("１０倍"));
        lower_->setCurrentText(QStringLiteral("２５倍"));
        takeStop(upper_);
        takeStop(lower_);
    }
    applyStake();
    cards_->clearHolds();
    cards_->showBacks();
    cards_->setInteractive(false);
    for (QPushButton* b : holdButtons_) b->setEnabled(false);
    // Until a hand has been played this updates only the counters and money, so the card backs
    // shown above stay.
    refreshDisplay();
}

// Ticks the mute box before the screen goes, so that a run still on the stack finds the sounds
// muted when it checks before its draw and coin sounds.
void SimScreen::onQueryUnload() { mute_->setChecked(true); }

void SimScreen::onUnload() { mute_->setChecked(true); }

// ---------------------------------------------------------------- settings

void SimScreen::applyStake() {
    // The machine and the pay column are both given the same stake and tax setting, so what is
    // shown is what the coming hands are played at. This can also happen in the middle of a run,
    // since these controls stay enabled.
    const vp::Stake stake = stake_->stake();
    machine_.setStake(stake);
    machine_.setTaxTicked(tax_->isChecked());
    const vp::MoneyPayTable pays = vp::payTableFor(stake, tax_->isChecked());
    table_->setPays(pays);
    // The stops are kept as multiples of the stake, so their amounts must be worked out again when
    // the stake changes. With a multiplier of 10, a stake of 5 gives a stop of 50 and a stake of
    // 20 gives 200.
    if (kind_ == SimKind::Limit) {
        applyUpperStop();
        applyLowerStop();
    }
}

void SimScreen::applyPlannedHands() {
    // An index of -1 means nothing is selected, and its data would convert to 0, so the machine
    // keeps its former value. The trial count is read last, after both settings are in.
    if (hours_->currentIndex() >= 0) machine_.setPlannedHours(hours_->currentData().toInt());
    if (perHour_->currentIndex() >= 0) machine_.setHandsPerHour(perHour_->currentData().toInt());
    trials_->setText(QString::number(machine_.trialCount()));
}

void SimScreen::applyUpperStop() {
    // The machine is left untouched until takeStop has accepted a positive multiplier.
    if (upperTimes_ > 0) machine_.setUpperStop(stake_->stake().amount() * upperTimes_);
}

void SimScreen::applyLowerStop() {
    if (lowerTimes_ > 0) machine_.setLowerStop(stake_->stake().amount() * lowerTimes_);
}

void SimScreen::takeStop(QComboBox* box) {
    if (!box) return;
    const bool upper = box == upper_;
    // The two boxes have different parsers, and the multiplier is held by reference, so the rest
    // of the method is the same for both.
    int (*const timesOf)(std::string_view) = upper ? vp::sim::upperStopMultiplier : vp::sim::lowerStopMultiplier;
    int& inForce = upper ? upperTimes_ : lowerTimes_;
    // A text without a positive multiplier changes nothing in the machine. The loop below then
    // puts the item of the former stop back: with 10 in force, an unreadable entry is replaced by
    // the item that means 10.
    if (const int typed = timesOf(box->currentText().toStdString()); typed > 0) {
        inForce = typed;
        upper ? applyUpperStop() : applyLowerStop();
    }
    // The item of the stop in force, as if it had been chosen.
    for (int i = 0; i < box->count(); ++i) {
        // Items are compared by their multiplier and not by their wording, so a typed variant with
        // the same meaning takes on the item's text. If no item has that multiplier, the typed
        // text stays and the stop is still in force.
        if (timesOf(box->itemText(i).toStdString()) != inForce) continue;
        // Selecting by code emits neither textActivated nor editingFinished, so this does not call
        // takeStop again. The text needs its own check, since it may have been edited while the
        // index stayed at i.
        if (box->currentIndex() != i) box->setCurrentIndex(i);
        if (box->currentText() != box->itemText(i)) box->setEditText(box->itemText(i));
        break;
    }
}

// ---------------------------------------------------------------- display

void SimScreen::refreshDisplay() {
    // Everything shown here comes from the machine's present counters, which makes the method
    // usable during a run, after browsing and after clearing.
    const vp::sim::SimCounters& c = machine_.counters();
    table_->setCounts(0, c.chart);
    table_->setCounts(1, c.finals.count);
    table_->setMoneyRows(c.finals.won);
    setTextIfChanged(money_[11], moneyText(c.money.won));
    setTextIfChanged(money_[12], moneyText(c.money.staked));
    setTextIfChanged(money_[13], moneyText(c.money.wallet));
    setTextIfChanged(totalHands_, number(c.totalHands));
    setTextIfChanged(hourDisplay_, number(machine_.hourDisplay()));
    setTextIfChanged(highest_, moneyText(c.money.highest));
    setTextIfChanged(lowest_, moneyText(c.money.lowest));

    // Without a played hand there is no last hand to read, so the cards, the row colours and the
    // result line stay as they are.
    if (!machine_.anyHandPlayed()) return;
    // The hand settled last: its final cards, the chart's row green and the
    // result's row red, the markers cleared.
    const vp::sim::PlayedHand& h = machine_.lastHand();
    cards_->clearHolds();
    cards_->showHand(h.final);
    for (QLabel* a : advice_) a->clear();
    const int resultRow = h.score.countRow();
    // The result row is tested first, so it wins when both rows are the same. With result row 4
    // and chart row 7, row 4 turns red, row 7 green and the others white; with both at 4, row 4 is
    // red and no row is green.
    for (int r = 0; r < StrategyTable::kRows; ++r)
        table_->setRowColour(r, r == resultRow       ? vp::kFinalRowRed
                                : r == h.chartRow ? vp::kChartRowGreen
                                                  : vp::kChartRowWhite);
    const vp::ResultLine line = vp::resultLineOf(h.score.category, vp::ResultStyle::NothingWhite);
    setTextIfChanged(result_, fromStd(line.text));
    const vp::Rgb rgb = vp::rgbOf(line.colour);
    const QString resultStyle = QStringLiteral("color: rgb(%1,%2,%3); font-size: 16pt; font-weight: bold;")
                                    .arg(rgb.red)
                                    .arg(rgb.green)
                                    .arg(rgb.blue);
    // Setting a style sheet makes Qt style the widget again even when the text is the same, which
    // would be wasted work on the repeated refreshes of a run.
    if (result_->styleSheet() != resultStyle) result_->setStyleSheet(resultStyle);
}

// ---------------------------------------------------------------- the run

void SimScreen::setRunControls(bool running) {
    // The planned hours and hands per hour are locked because they decide how many hands there
    // are, and browsing or opening the table would disturb the machine's counters or the screen.
    // The clear button and the stake, tax, chart and stop controls are not in the list and keep
    // answering during a run.
    for (QWidget* w : std::initializer_list<QWidget*>{start_, hours_, perHour_, next_, previous_, showTable_})
        w->setEnabled(!running);
    // Saving reads the grid, so after a run the button comes back only if the table is shown.
    save_->setEnabled(!running && tableShown_);
}

// Plays all hands of a run on the GUI thread, and lets events through at short intervals so that
// the window stays responsive. The guard is released on every way out, including the early return
// for a closed screen.
void SimScreen::runSimulation() {
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired()) return;  // never a run inside a run
    hideResultsTable();
    setRunControls(true);
    machine_.beginRun();

    // Both timers start together, so the first event pass is due after kEventPassMs and the first
    // refresh after kRefreshMs.
    qint64 lastPass = kit::clock().elapsedMs(), lastRefresh = lastPass;
    while (machine_.runHasHands()) {
        sounds_.deal();
        const auto close = machine_.playRunHand(*random_);
        if (!sounds_.muted()) {
            sounds_.draw();
            sounds_.coin(machine_.lastHand().score.sound());
        }
        emit handPlayed(machine_.runHandIndex());
        // Checked straight after the signal, since a receiver of handPlayed may have closed or
        // hidden the screen. A hidden screen still gets the normal ending below; a closing one
        // does not.
        if (isClosing() || !isVisible()) break;
        if (close != vp::sim::SimMachine::Close::None) {
            kit::sound().beep();  // an hour or session closed: no event pass after it
            continue;
        }
        // A closed hour or session skips this test without moving lastPass, so an overdue pass
        // follows the next hand that closes nothing.
        if (const qint64 now = kit::clock().elapsedMs(); now - lastPass >= kEventPassMs) {
            // A refresh happens only as part of an event pass, just before it, so that the pass
            // can paint it. With passes at 4, 8 and so on up to 28 and 32 ms, the refresh falls at
            // 32, the first pass at or beyond 30.
            if (now - lastRefresh >= kRefreshMs) {
                refreshDisplay();
                lastRefresh = now;
            }
            if (!pumpAndContinue()) break;
            // The clock is read again, so time spent handling events does not count towards the
            // next interval.
            lastPass = kit::clock().elapsedMs();
        }
    }
    if (isClosing()) return;  // a closed screen is left as it is
    machine_.endRun();
    setRunControls(false);
    // Moves on to a record and refreshes, which also shows the hands played since the last timed
    // refresh.
    showNextSnapshot();
}

void SimScreen::clearSimulationTotals() {
    machine_.clearTotals();
    refreshDisplay();
}

// When there is no further record the user is told so, but the display is still refreshed and the
// beep still sounds. runSimulation ends with this call and depends on that refresh.
void SimScreen::showNextSnapshot() {
    if (!machine_.browseNext()) kit::prompter().message(this, QStringLiteral("記録ありません"));
    refreshDisplay();
    kit::sound().beep();
}

void SimScreen::showPreviousSnapshot() {
    if (!machine_.browsePrevious()) kit::prompter().message(this, QStringLiteral("記録ありません"));
    refreshDisplay();
    kit::sound().beep();
}

// ---------------------------------------------------------------- results

void SimScreen::toggleResultsTable() {
    if (tableShown_) {
        hideResultsTable();
        return;
    }
    // Priced as each hand was played, whatever the boxes show now.
    const std::vector<vp::sim::ResultsRecord> records = machine_.resultsRecords();
    const vp::sim::ResultsLayout layout =
        kind_ == SimKind::Limit ? vp::sim::limitResultsLayout() : vp::sim::ResultsLayout{};
    vp::sim::buildResultsTable(grid_, records, machine_.recordSettings(0).stake, layout);
    // Kept for saveResultsCsv, which writes exactly this many rows from the grid.
    tableRecords_ = static_cast<int>(records.size());
    grid_.setScrollBars(vp::TextGrid::Both);
    grid_.setVisible(true);
    // The view covers the screen from its top left corner, and raise then puts it above the
    // controls that share its parent.
    kit::placeTwips(view_, 0, 0, layout.gridWidth, layout.gridHeight);
    view_->refresh();
    view_->raise();
    // The three summary rows selected (the header is not a model row).
    const int first = vp::sim::totalsRowOf(tableRecords_) - 1;
    const int last = vp::sim::stakesRowOf(tableRecords_) - 1;
    if (QItemSelectionModel* selection = view_->selectionModel()) {
        const QItemSelection rows(view_->model()->index(first, 0),
                                  view_->model()->index(last, vp::sim::kResultsColumns - 1));
        selection->select(rows, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current cell without touching the selection; otherwise the rows just
        // selected could shrink to this one cell.
        selection->setCurrentIndex(view_->model()->index(first, 0), QItemSelectionModel::NoUpdate);
    }
    view_->scrollToBottom();
    view_->setFocus();
    save_->setEnabled(true);
    tableShown_ = true;
}

void SimScreen::hideResultsTable() {
    // The cells are gone after this, so lines for a file have to be built beforehand. It also
    // works when no table is shown, as at the start of a run.
    grid_.clear();
    grid_.setVisible(false);
    grid_.setScrollBars(vp::TextGrid::None);
    view_->refresh();
    save_->setEnabled(false);
    tableShown_ = false;
}

void SimScreen::saveResultsCsv() {
    if (!tableShown_) return;
    kit::Screen::RunGuard guard(this);  // no run, and no second save, meanwhile
    if (!guard.acquired()) return;
    const QString question = kind_ == SimKind::Strategy
                                 ? QStringLiteral("戦略ファイルを新規に作り直しますか？いいえの場合以前のデータの後ろに追加されます。")
                                 : QStringLiteral("限度額ファイルを新規に作り直しますか？いいえの場合以前のデータの後ろに追加されます。");
    const bool recreate = kit::prompter().askYesNo(this, question, QStringLiteral("ファイル作り直し"));

    // Each line says what its record was played at, whatever the boxes show
    // now: the stake of its last hand, and the stops in force when it closed.
    const QString path = kit::paths::dataFile(resultsFileName());
    // The grid row and the machine's record share one number, counted from 1, so the records must
    // not change between building the table and saving it. Only the limit screen adds the two
    // stops after the cells.
    const auto settingsOf = [this](int row) {
        const vp::Stake& last = machine_.record(row).priced.lastStake;
        const vp::sim::RecordSettings& played = machine_.recordSettings(row);
        RowSettings s{last.coinValue, last.coins, {}};
        if (kind_ == SimKind::Limit) s.after = {played.upperStop, played.lowerStop};
        return s;
    };
    // All lines are made here, before the worker starts, so the worker needs only the path and the
    // bytes and never reads the grid or the machine. The clock is read once, which gives every
    // line of a save the same time.
    const QByteArray lines = resultsRowsBytes(grid_, tableRecords_, settingsOf, clockTimeOfDay());
    kit::FileFailure failure = kit::FileFailure::None;
    SaveEnd end;
    {
        // This scope must end before hideResultsTable below. The destructor gives save_ back its
        // enabled state, and coming later it would turn the button on again with no table shown.
        ControlsOff off{start_, clear_, showTable_, save_, deal_, draw_};
        // No label is given, so no progress is shown. The lambda may refer to local variables
        // because runSave returns only after the worker has finished.
        end = runSave(*this, nullptr, QString(),
                      [&](const std::atomic<bool>& stop, std::atomic<int>&) {
                          return saveLines(path, recreate, lines, &stop);
                      },
                      &failure);
    }
    if (end == SaveEnd::Closed) return;
    if (end == SaveEnd::Failed) {
        // The table stays shown and the counters as they are.
        const QString shown = path.isEmpty() ? resultsFileName() : path;
        kit::prompter().message(this, withFailureReason(failure, resultsFileName(),
                                                        QStringLiteral("%1 に書き込めませんでした。表と数字はそのまま残ります。")
                                                            .arg(shown)));
        return;
    }
    // Reached only when the file was written. After a failure the table and totals are still
    // there, so the same figures can be saved again.
    hideResultsTable();
    clearSimulationTotals();
}

}  // namespace screens
