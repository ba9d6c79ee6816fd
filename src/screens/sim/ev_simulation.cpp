#include "screens/sim/ev_simulation.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QSignalBlocker>
#include <chrono>
#include <future>
#include <new>
#include <optional>

#include "cards/decode.h"
#include "kit/clock.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/sound.h"
#include "kit/start_work.h"
#include "screens/common/ev_peek_hand.h"
#include "screens/common/pay_box.h"
#include "screens/common/play_widgets.h"
#include "screens/sim/covered_controls.h"
#include "screens/sim/results_csv.h"
#include "sim/evsim_table.h"

namespace screens {
namespace {

// The window is 12315 x 6900 twips inside its frame, so that the pay boxes
// and the default-pay button at its foot stay in view.
constexpr int kClientWidth = 12315;
constexpr int kClientHeight = 6900;

const char* const kWhite = "color: white;";
const char* const kRecreateTitle = "ファイル作り直し";
const char* const kAllHandsMessage =
    "動作維持のため10,000回までの配り札の表示しか行いませんが、データは全数保持されています。";
const char* const kDetailsMessage = "動作維持のため10,000回までの表示しか行いませんが、データは全数保持されています。";
const char* const kRunEnded = "計算が終了しました、結果表示ボタンを押してください。";
const char* const kMakingHands = "回数分の配り札を作成しています。";


QStringList hourItems() {
    QStringList items;
    for (int h = 1; h <= 24; ++h) items << QStringLiteral("%1H").arg(h);
    for (int h : {30, 50, 100, 200, 500, 1000, 2000}) items << QStringLiteral("%1H").arg(h);
    return items;
}

QStringList perHourItems() {
    QStringList items{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50")};
    for (int n = 100; n <= 1000; n += 50) items << QString::number(n);
    items << QStringLiteral("10000") << QStringLiteral("100000");
    return items;
}

// The hourglass for the length of a scope.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---------------------------------------------------------------- the screen

EvSimulationScreen::EvSimulationScreen()
    : kit::Screen(QStringLiteral("Kihonstep055kairyo"), QStringLiteral("VP期待値シュミレーション")),
      random_(kit::newRandomSource()) {
    setUpPlayWindow(this, kClientWidth, kClientHeight);
    pays_ = vp::sim::evSimPays(payBoxes_, false, false);
    buildRunControls();
    buildStakeAndTableButtons();
    buildHandList();
    buildPayBoxes();
    buildResultTables();
    connectControls();
    initialize();
}

// The hour lists, the count, the tax box, the store and run buttons and the
// status lines, top left.
void EvSimulationScreen::buildRunControls() {
    makeLabel(QStringLiteral("Label19_0"), QStringLiteral("Play予定時間"), 465, 315, 1215, 255, kWhite);
    hours_ = new QComboBox(this);
    hours_->setObjectName(QStringLiteral("Combo3"));
    kit::placeTwips(hours_, 1545, 195, 1065, 300);
    makeLabel(QStringLiteral("Label19_1"), QStringLiteral("時間当り回数"), 465, 675, 1215, 255, kWhite);
    perHour_ = new QComboBox(this);
    perHour_->setObjectName(QStringLiteral("Combo4"));
    kit::placeTwips(perHour_, 1545, 555, 1065, 300);
    trialCount_ = new QLineEdit(QStringLiteral("1000"), this);
    trialCount_->setObjectName(QStringLiteral("Text1"));
    trialCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    trialCount_->setStyleSheet(QStringLiteral("background: #FFFF80; color: black;"));
    trialCount_->setEnabled(false);
    kit::placeTwips(trialCount_, 1545, 1035, 1020, 270);
    kit::fitBox(trialCount_);
    tax_ = new QCheckBox(QStringLiteral("３０％税金含み計算を使う"), this);
    tax_->setObjectName(QStringLiteral("Check1"));
    // Greyed like every other control while a run locks it.
    setCheckCaptionColour(tax_, Qt::white, QColor(0x9f, 0xbf, 0x9f));
    kit::placeTwips(tax_, 2850, 330, 2460, 300);
    create_ = makeButton(QStringLiteral("Command1"), QStringLiteral("カードを作成"), 2835, 1260, 1695, 510);
    handsPlayed_ = makeLabel(QStringLiteral("Label1"), QStringLiteral("0"), 930, 1500, 1575, 300,
                             QStringLiteral("color: white; font-size: 12pt;"));
    handsPlayed_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_ = makeLabel(QStringLiteral("Label2"), QString(), 240, 1875, 4890, 255, QStringLiteral("color: yellow;"));
    runEv_ = makeButton(QStringLiteral("Command4"), QStringLiteral("期待値自動スタート"), 465, 2280, 1935, 375);
    runChart_ = makeButton(QStringLiteral("Command2"), QStringLiteral("戦略自動スタート"), 2805, 2280, 1935, 375);
    runBoth_ = makeButton(QStringLiteral("Command8"), QStringLiteral("期待値・戦略両方を自動作成"), 480, 2910, 4230, 345);
}

// The stake lists and caption, the hand-over button beside them, and the
// table buttons below.
void EvSimulationScreen::buildStakeAndTableButtons() {
    denomination_ = new QComboBox(this);
    denomination_->setObjectName(QStringLiteral("Combo1"));
    kit::placeTwips(denomination_, 420, 3570, 855, 300);
    coins_ = new QComboBox(this);
    coins_->setObjectName(QStringLiteral("Combo2"));
    kit::placeTwips(coins_, 1620, 3570, 855, 300);
    makeLabel(QStringLiteral("Label18"), QStringLiteral("$"), 1710, 4065, 615, 375,
              QStringLiteral("color: white; font-size: 14pt;"))
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stakeLabel_ = makeLabel(QStringLiteral("Label17"), QStringLiteral("1"), 2520, 4065, 600, 375,
                            QStringLiteral("color: white; font-size: 14pt;"));
    checkEv_ = makeButton(QStringLiteral("Command11"), QStringLiteral("期待値表"), 4590, 3930, 1215, 270);
    toggleEv_ = makeButton(QStringLiteral("Command6"), QStringLiteral("期待値の結果を表で見る"), 225, 4635, 2385, 315);
    toggleChart_ = makeButton(QStringLiteral("Command3"), QStringLiteral("戦略の結果を表で見る"), 2850, 4650, 2385, 315);
    saveEv_ = makeButton(QStringLiteral("Command77"), QStringLiteral("表をCSV形式で保存する"), 210, 5070, 2385, 315);
    saveChart_ = makeButton(QStringLiteral("Command78"), QStringLiteral("表をCSV形式で保存する"), 2835, 5100, 2385, 315);
}

// The list MG3 with its buttons, right.
void EvSimulationScreen::buildHandList() {
    showHands_ = makeButton(QStringLiteral("Command5"), QStringLiteral("作成されたカードを表示"), 5940, 240, 2115, 360);

    list_ = new EvSimHandList(store_, evCodes_, chartCodes_, this);
    listView_ = new QTableView(this);
    listView_->setObjectName(QStringLiteral("MG3"));
    listView_->setModel(list_);
    // A list filled anew shows its first row, wherever the last one was scrolled.
    connect(list_, &QAbstractItemModel::modelReset, listView_, &QAbstractItemView::scrollToTop);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView_->verticalHeader()->hide();
    listView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listView_->verticalHeader()->setDefaultSectionSize(listView_->fontMetrics().height() + 4);
    listView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listView_->horizontalHeader()->setHighlightSections(false);
    kit::placeTwips(listView_, 5910, 735, 5985, 3615);
    kit::fitCellsOf(listView_);
    // A list that does not take clicks can still be scrolled.
    listView_->viewport()->installEventFilter(this);
    connect(listView_, &QTableView::clicked, this, [this] {
        if (listTakesClicks_) enableEvCheckButton();
    });

    showDetails_ = makeButton(QStringLiteral("Command9"), QStringLiteral("結果の詳細を表示"), 6030, 4635, 2115, 360);
    showDiffering_ = makeButton(QStringLiteral("Command10"), QStringLiteral("期待値と戦略の異なる表示"), 8625, 4620, 2385, 360);
    saveDiffering_ = makeButton(QStringLiteral("Command82"), QStringLiteral("相違するデータをＣＳＶ保存"), 8625, 5190, 2385, 360);
}

// The pay boxes under their headings, with the default-pay button, at the foot.
void EvSimulationScreen::buildPayBoxes() {
    static const char* const kHeadings[] = {"ＲＦ", "ＳＦ", "４Ｋ", "ＦＨ", "ＦＬ", "ＳＲ", "３Ｋ", "２Ｐ", "ＪＢ"};
    for (int k = 0; k < 9; ++k) {
        QLabel* l = makeLabel(QStringLiteral("Label3_%1").arg(k), QString::fromUtf8(kHeadings[k]), 540 + 555 * k, 5985,
                              555, 210, QStringLiteral("color: black; background: white; border: 1px solid black;"));
        l->setAlignment(Qt::AlignCenter);
    }
    for (int k = 0; k < vp::sim::kEvSimPayBoxes; ++k) {
        auto* e = new QLineEdit(fromStd(payBoxes_[static_cast<std::size_t>(k)].text()), this);
        e->setObjectName(QStringLiteral("Text2_%1").arg(k));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (k < 9)
            kit::placeTwips(e, 540 + 555 * k, 6180, 555, 270);
        else
            kit::placeTwips(e, 540, 6450, 555, 270);
        e->installEventFilter(this);
        // A finished edit that is a pay becomes the box's pay and rebuilds
        // the table; any other text shows the box's last pay again.
        makePayBox(e, [this, k](vp::PayPerCoin pay) {
            payBoxes_[static_cast<std::size_t>(k)] = pay;
            rebuildPayTable();
        });
        payEdits_[static_cast<std::size_t>(k)] = e;
    }
    defaults_ = makeButton(QStringLiteral("Command12"), QStringLiteral("規定値"), 2715, 6540, 765, 240);
}

// The two results tables over the upper part of the screen, hidden until shown.
void EvSimulationScreen::buildResultTables() {
    evView_ = new kit::GridView(&evGrid_, this);
    evView_->setObjectName(QStringLiteral("MG"));
    chartView_ = new kit::GridView(&chartGrid_, this);
    chartView_->setObjectName(QStringLiteral("MG2"));
    for (kit::GridView* v : {evView_, chartView_}) {
        kit::placeTwips(v, 0, 0, 12210, 4400);
        v->grid().setVisible(false);
        v->refresh();
    }
    // A table shown hides the controls it covers in part.
    covered_ = new CoveredControls(this);
    for (kit::GridView* v : {evView_, chartView_}) covered_->watch(v);
}

void EvSimulationScreen::connectControls() {
    connect(denomination_, &QComboBox::currentTextChanged, this, [this] { applyStakeSelection(); });
    connect(coins_, &QComboBox::currentTextChanged, this, [this] { applyStakeSelection(); });
    connect(hours_, &QComboBox::currentTextChanged, this, [this] { applyPlannedHands(); });
    connect(perHour_, &QComboBox::currentTextChanged, this, [this] { applyPlannedHands(); });
    connect(tax_, &QCheckBox::clicked, this, [this] { rebuildPayTable(); });
    connect(defaults_, &QPushButton::clicked, this, [this] { restoreDefaultPayTable(); });
    connect(create_, &QPushButton::clicked, this, [this] { createHands(); });
    connect(runEv_, &QPushButton::clicked, this, [this] { runEvMode(); });
    connect(runChart_, &QPushButton::clicked, this, [this] { runStrategyMode(); });
    connect(runBoth_, &QPushButton::clicked, this, [this] { runBothModes(); });
    connect(toggleEv_, &QPushButton::clicked, this, [this] { toggleEvModeTable(); });
    connect(toggleChart_, &QPushButton::clicked, this, [this] { toggleStrategyModeTable(); });
    connect(saveEv_, &QPushButton::clicked, this, [this] { saveEvModeCsv(); });
    connect(saveChart_, &QPushButton::clicked, this, [this] { saveStrategyModeCsv(); });
    connect(showHands_, &QPushButton::clicked, this, [this] { showDealtHands(); });
    connect(showDetails_, &QPushButton::clicked, this, [this] { showResultDetails(); });
    connect(showDiffering_, &QPushButton::clicked, this, [this] { showDifferingHands(); });
    connect(saveDiffering_, &QPushButton::clicked, this, [this] { saveDifferingHandsCsv(); });
    connect(checkEv_, &QPushButton::clicked, this, [this] { openEvCheckForHand(); });
}

EvSimulationScreen::~EvSimulationScreen() = default;

QLabel* EvSimulationScreen::makeLabel(const QString& name, const QString& text, int left, int top, int width,
                                      int height, const QString& style) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    if (!style.isEmpty()) l->setStyleSheet(style);
    kit::placeTwips(l, left, top, width, height);
    return l;
}

QPushButton* EvSimulationScreen::makeButton(const QString& name, const QString& caption, int left, int top, int width,
                                            int height) {
    return kit::makeControl<QPushButton>(this, caption, name, QRect(left, top, width, height));
}

void EvSimulationScreen::showEvent(QShowEvent* event) {
    kit::Screen::showEvent(event);
    if (centred_) return;
    centred_ = true;
    centreOnScreen(this);
}

bool EvSimulationScreen::eventFilter(QObject* watched, QEvent* event) {
    if (!listTakesClicks_ && listView_ && watched == listView_->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return true;  // the rows do not pick a hand now; scrolling goes on
            default: break;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit* e : payEdits_)
            if (watched == e) rebuildPayTable();
    }
    return kit::Screen::eventFilter(watched, event);
}

void EvSimulationScreen::onLoad() {}

void EvSimulationScreen::onUnload() {
    // A run in progress notices the closed screen at its next look and stops;
    // its threads are joined before the screen goes.
    if (stopRequest_) stopRequest_->store(true);
}

// ---------------------------------------------------------------- settings

void EvSimulationScreen::initialize() {
    evTableShown_ = strategyTableShown_ = false;
    evGrid_.clear();
    chartGrid_.clear();
    list_->clearList();
    for (QPushButton* b : {runChart_, runEv_, toggleEv_, toggleChart_, saveEv_, saveChart_, showHands_, runBoth_,
                           showDetails_, showDiffering_, saveDiffering_, checkEv_})
        b->setEnabled(false);
    listView_->setEnabled(false);
    setListTakesClicks(false);
    {
        const QSignalBlocker b1(denomination_), b2(coins_), b3(hours_), b4(perHour_);
        for (auto t : vp::kDenominationTexts) denomination_->addItem(fromStd(t));
        for (auto t : vp::kCoinsTexts) coins_->addItem(fromStd(t));
        hours_->addItems(hourItems());
        perHour_->addItems(perHourItems());
        denomination_->setCurrentText(QStringLiteral("＄１"));
        coins_->setCurrentText(QStringLiteral("×１"));
        hours_->setCurrentText(QStringLiteral("10H"));
        perHour_->setCurrentText(QStringLiteral("100"));
    }
    applyPlannedHands();
    applyStakeSelection();
}

void EvSimulationScreen::rebuildPayTable() {
    pays_ = vp::sim::evSimPays(payBoxes_, stake_.isMaxBet(), tax_->isChecked());
}

void EvSimulationScreen::takeFinishedPays() {
    // A box still being edited ends its edit first: its text is taken, or
    // its last pay shown again, so the pays used are the pays shown.
    for (QLineEdit* e : payEdits_)
        if (kit::LastValidEdit* edit = kit::LastValidEdit::of(e)) edit->finish();
    rebuildPayTable();
}

vp::MoneyPayTable EvSimulationScreen::payTableInMoney() const { return vp::sim::evSimMoneyPays(pays_, stake_.amount()); }

void EvSimulationScreen::applyStakeSelection() {
    const vp::Stake chosen = vp::stakeFromTexts(denomination_->currentText().toStdString(),
                                                coins_->currentText().toStdString());
    if (chosen.coinValue > vp::Money{}) stake_.coinValue = chosen.coinValue;
    if (chosen.coins > 0) stake_.coins = chosen.coins;
    kit::setFittedText(stakeLabel_, fromStd(stake_.caption()));
    rebuildPayTable();
}

void EvSimulationScreen::applyPlannedHands() {
    QString h = hours_->currentText();
    h.chop(1);
    if (const int v = h.toInt(); v > 0) plannedHours_ = v;
    if (const int v = perHour_->currentText().toInt(); v > 0) handsPerHour_ = v;
    trialCount_->setText(QString::number(static_cast<qint64>(plannedHours_) * handsPerHour_));
}

void EvSimulationScreen::restoreDefaultPayTable() {
    payBoxes_ = vp::sim::defaultEvSimPayBoxes();
    for (int k = 0; k < vp::sim::kEvSimPayBoxes; ++k)
        writePayText(payEdits_[static_cast<std::size_t>(k)], fromStd(payBoxes_[static_cast<std::size_t>(k)].text()));
    applyStakeSelection();
}

void EvSimulationScreen::setSettingsEnabled(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(denomination_), static_cast<QWidget*>(coins_),
                       static_cast<QWidget*>(hours_), static_cast<QWidget*>(perHour_), static_cast<QWidget*>(tax_),
                       static_cast<QWidget*>(defaults_)})
        w->setEnabled(enabled);
    for (QLineEdit* e : payEdits_) e->setEnabled(enabled);
}

// ---------------------------------------------------------------- the store

void EvSimulationScreen::createHands() {
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired()) return;
    std::optional<Hourglass> hourglass(std::in_place);
    evGrid_.clear();
    chartGrid_.clear();
    evView_->refresh();
    chartView_->refresh();
    list_->clearList();
    const std::int64_t count = trialCount_->text().toLongLong();
    status_->setText(QString::fromUtf8(kMakingHands));
    status_->repaint();

    evCodes_ = {};
    chartCodes_ = {};
    store_.clear();
    const std::optional<vp::sim::HandStore::Outcome> outcome = makeStoreInBackground(count);
    if (!outcome) return;  // closed: nothing more on this screen
    if (*outcome != vp::sim::HandStore::Outcome::Made) {
        store_.clear();
        status_->clear();
        hourglass.reset();
        kit::prompter().message(this, QStringLiteral("%1回分の配り札を保持するメモリが足りません。"
                                                     "Play予定時間か時間当り回数を減らしてください。")
                                          .arg(count));
        return;
    }
    labelsBuilt_ = false;
    status_->setText(QStringLiteral("配る札の作成が終わりました。"));
    runChart_->setEnabled(true);
    runEv_->setEnabled(true);
    runBoth_->setEnabled(true);
    create_->setEnabled(false);
    kit::sound().beep();
    showHands_->setEnabled(true);
}

std::optional<vp::sim::HandStore::Outcome> EvSimulationScreen::makeStoreInBackground(std::int64_t count) {
    // The controls stay locked as during a run; the status line counts on.
    create_->setEnabled(false);
    setSettingsEnabled(false);
    vp::sim::HandStoreControl control;
    vp::sim::HandStore made;
    stopRequest_ = &control.stop;
    const std::uint64_t availableBytes = availableMemory_ ? *availableMemory_ : vp::sim::availableMemoryBytes();
    auto work = kit::startWork([&] { return made.makeForRun(count, *random_, runThreads_, availableBytes, &control); });
    int shownPercent = -1;
    const bool open = kit::waitForWork(*this, work, control.stop, std::chrono::milliseconds(16), [&] {
        const int percent = static_cast<int>(control.handsMade.load() * 100 / std::max<std::int64_t>(1, count));
        if (percent != shownPercent) {
            shownPercent = percent;
            status_->setText(QStringLiteral("%1（%2%）").arg(QString::fromUtf8(kMakingHands)).arg(percent));
        }
    });
    stopRequest_ = nullptr;
    const vp::sim::HandStore::Outcome outcome = work.get();
    if (!open) return std::nullopt;
    setSettingsEnabled(true);
    create_->setEnabled(true);
    if (outcome == vp::sim::HandStore::Outcome::Made) store_ = std::move(made);
    return outcome;
}

// ---------------------------------------------------------------- the runs

void EvSimulationScreen::runEvMode() {
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired() || store_.empty()) return;
    const auto before = lockRunButtons();
    playRun(vp::sim::EvSimMode::BestEv);
    if (!isClosing()) unlockRunButtons(before, runEv_);
}

void EvSimulationScreen::runStrategyMode() {
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired() || store_.empty()) return;
    const auto before = lockRunButtons();
    playRun(vp::sim::EvSimMode::Chart);
    if (!isClosing()) unlockRunButtons(before, runChart_);
}

std::array<bool, 3> EvSimulationScreen::lockRunButtons() {
    const std::array<bool, 3> before = {runEv_->isEnabled(), runChart_->isEnabled(), runBoth_->isEnabled()};
    for (QPushButton* b : {runEv_, runChart_, runBoth_}) b->setEnabled(false);
    return before;
}

void EvSimulationScreen::unlockRunButtons(const std::array<bool, 3>& before, QPushButton* spent) {
    const std::array<QPushButton*, 3> buttons = {runEv_, runChart_, runBoth_};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] != spent) buttons[i]->setEnabled(before[i]);
}

void EvSimulationScreen::runBothModes() {
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired() || store_.empty()) return;
    for (QPushButton* b : {runChart_, runEv_, saveEv_, saveChart_, toggleChart_, toggleEv_, showDetails_,
                           showDiffering_, saveDiffering_, checkEv_})
        b->setEnabled(false);
    setListTakesClicks(false);
    const auto before = lockRunButtons();
    const bool played = playRun(vp::sim::EvSimMode::BestEv) && playRun(vp::sim::EvSimMode::Chart);
    if (isClosing()) return;
    // Command2 and Command4 stay off after both runs; Command8 gets its state back.
    unlockRunButtons({false, false, before[2]}, nullptr);
    if (!played) return;
    status_->setText(QStringLiteral("作成したカードを保存しています。"));
    listDealtHands();
    kit::sound().beep();
}

bool EvSimulationScreen::playRun(vp::sim::EvSimMode mode) {
    const bool bestEv = mode == vp::sim::EvSimMode::BestEv;
    kit::setFittedText(handsPlayed_, QStringLiteral("0"));
    std::optional<Hourglass> hourglass(std::in_place);
    if (bestEv) {
        for (QPushButton* b : {toggleEv_, runEv_, saveEv_, saveChart_}) b->setEnabled(false);
    } else {
        for (QPushButton* b : {runChart_, toggleChart_}) b->setEnabled(false);
    }
    setListTakesClicks(false);
    status_->setText(bestEv ? QStringLiteral("期待値において計算中です。") : QStringLiteral("戦略において計算中です。"));

    // The settings in force at the start hold for the whole run.
    takeFinishedPays();
    setSettingsEnabled(false);
    vp::sim::EvSimRunSettings settings;
    settings.mode = mode;
    settings.handsPerHour = handsPerHour_;
    settings.stake = stake_;
    const bool taxTicked = tax_->isChecked();
    (bestEv ? evRunStake_ : chartRunStake_) = stake_;
    settings.pays = pays_;
    settings.threads = runThreads_;
    vp::sim::EvSimCodes& kept = bestEv ? evCodes_ : chartCodes_;
    kept = {};  // made anew; the lists show no code of this mode meanwhile

    vp::sim::EvSimRunControl control;
    vp::sim::EvSimCodes codes;
    vp::sim::EvSimRunResult result;
    stopRequest_ = &control.stop;
    auto work = kit::startWork([&] { result = vp::sim::playEvSimRun(store_, settings, codes, &control); });
    // Events first: a close already waiting stops the run before it plays.
    const bool open = kit::waitForWork(*this, work, control.stop, std::chrono::milliseconds(16), [&] {
        kit::setFittedText(handsPlayed_, QString::number(control.handsFinished.load()));
    });
    stopRequest_ = nullptr;
    bool held = true;
    try {
        work.get();
    } catch (const std::bad_alloc&) {
        held = false;  // the codes of this run could not be held
    }
    if (!open) return false;  // closed: no closing steps
    if (!held) {
        hourglass.reset();
        setSettingsEnabled(true);
        status_->clear();
        kit::prompter().message(this, QStringLiteral("結果を保持するメモリが足りません。ほかのプログラムを閉じてからやり直してください。"));
        return false;
    }

    kept = std::move(codes);
    kit::setFittedText(handsPlayed_, QString::number(result.handsPlayed));
    kit::sound().beep();
    status_->setText(QString::fromUtf8(kRunEnded));
    hourglass.reset();
    (bestEv ? toggleEv_ : toggleChart_)->setEnabled(true);

    vp::sim::EvSimTableSettings table;
    table.firstHeader = bestEv ? vp::sim::kEvSimTableHeaderBestEv : vp::sim::kEvSimTableHeaderChart;
    table.stake = settings.stake;
    table.taxTicked = taxTicked;
    kit::GridView* view = bestEv ? evView_ : chartView_;
    vp::sim::buildEvSimResultsTable(view->grid(), result.hours, table);
    view->refresh();
    setSettingsEnabled(true);
    enableComparisonsWhenBothRan();
    return true;
}

// ---------------------------------------------------------------- tables and files

void EvSimulationScreen::toggleEvModeTable() { toggleTable(evView_, saveEv_, evTableShown_, chartView_, saveChart_); }

void EvSimulationScreen::toggleStrategyModeTable() {
    toggleTable(chartView_, saveChart_, strategyTableShown_, evView_, saveEv_);
}

void EvSimulationScreen::toggleTable(kit::GridView* own, QPushButton* ownSave, bool& shown, kit::GridView* other,
                                     QPushButton* otherSave) {
    otherSave->setEnabled(false);
    if (shown) {
        // Hiding through either toggle hides both tables.
        for (kit::GridView* v : {own, other}) {
            v->grid().setVisible(false);
            v->grid().setScrollBars(vp::TextGrid::None);
            v->refresh();
        }
        ownSave->setEnabled(false);
        shown = false;
    } else {
        own->grid().setVisible(true);
        own->grid().setScrollBars(vp::TextGrid::Both);
        own->refresh();
        own->raise();
        ownSave->setEnabled(true);
        shown = true;
    }
}

void EvSimulationScreen::cannotWrite(const QString& fileName, kit::FileFailure failure) {
    kit::prompter().message(this, withFailureReason(failure, fileName,
                                                    QStringLiteral("「%1」に書き込めませんでした。ほかのプログラムが開いていないか、"
                                                                   "FDataフォルダに書き込めるか確かめてください。ファイルは変わっていません。")
                                                        .arg(fileName)));
}

bool EvSimulationScreen::runFileSave(const QString& fileName, const SaveWork& work) {
    kit::FileFailure failure = kit::FileFailure::None;
    SaveEnd end;
    {
        // Nothing that could start a run or another save while this one goes on.
        ControlsOff off{create_, runEv_, runChart_, runBoth_, toggleEv_, toggleChart_, saveEv_, saveChart_,
                        showHands_, showDetails_, showDiffering_, saveDiffering_};
        end = runSave(*this, status_, QStringLiteral("「%1」に保存しています… %2%").arg(fileName, QStringLiteral("%1")),
                      work, &failure);
    }
    if (end == SaveEnd::Closed) return false;  // the screen is going: nothing more
    if (end == SaveEnd::Failed) cannotWrite(fileName, failure);
    return end == SaveEnd::Written;
}

void EvSimulationScreen::saveTableCsv(const vp::TextGrid& grid, const vp::Stake& runStake, const QString& question,
                                      const QString& fileName) {
    kit::Screen::RunGuard guard(this);
    if (!guard.acquired()) return;
    const bool recreate = kit::prompter().askYesNo(this, question, QString::fromUtf8(kRecreateTitle));
    Hourglass hourglass;
    const QString path = kit::paths::dataDir().isEmpty() ? QString() : kit::paths::dataFile(fileName);
    const RowSettings played{runStake.coinValue, runStake.coins, {}};
    const QByteArray lines =
        resultsRowsBytes(grid, grid.rows() - 4, [&played](int) { return played; }, clockTimeOfDay());
    runFileSave(fileName, [&](const std::atomic<bool>& stop, std::atomic<int>&) {
        return saveLines(path, recreate, lines, &stop);
    });
}

void EvSimulationScreen::saveEvModeCsv() {
    saveTableCsv(evGrid_, evRunStake_,
                 QStringLiteral("kitaiti001ファイルを新規に作り直しますか？いいえの場合以前のデータの後ろに追加されます。"),
                 QStringLiteral("kitaiti001.csv"));
}

void EvSimulationScreen::saveStrategyModeCsv() {
    saveTableCsv(chartGrid_, chartRunStake_,
                 QStringLiteral("senryaku001ファイルを新規に作り直しますか？いいえの場合以前のデータの後ろに追加されます。"),
                 QStringLiteral("senryaku001.csv"));
}

// ---------------------------------------------------------------- lists

void EvSimulationScreen::labelsIfMissing() {
    // Labels are made as rows are shown; the beep marks the first list of a store.
    if (labelsBuilt_) return;
    labelsBuilt_ = true;
    kit::sound().beep();
}

void EvSimulationScreen::buildList(EvSimHandList::Kind kind, bool withMessage) {
    Hourglass hourglass;
    listView_->setEnabled(true);  // a list the user asked for can always be scrolled
    if (kind == EvSimHandList::Kind::Dealt) {
        setListTakesClicks(true);
        labelsBuilt_ = false;  // built anew for every list of all hands
        labelsIfMissing();
    } else {
        labelsIfMissing();
    }
    if (withMessage && store_.size() > EvSimHandList::kMaxAllHandsRows) {
        QApplication::restoreOverrideCursor();
        kit::prompter().message(this, QString::fromUtf8(kind == EvSimHandList::Kind::Dealt ? kAllHandsMessage : kDetailsMessage));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    listView_->hide();
    if (kind == EvSimHandList::Kind::Differing)
        list_->showDiffering(vp::sim::differingHands(evCodes_, chartCodes_));
    else
        list_->showAll(kind);
    finishList();
}

void EvSimulationScreen::finishList() {
    const int widths[] = {list_->kind() == EvSimHandList::Kind::Differing ? 800 : 600, 1500, 1500, 700, 700};
    for (int c = 0; c < list_->columnCount(); ++c) listView_->setColumnWidth(c, kit::twips(widths[c]));
    listView_->show();
    if (list_->handRows() == 0) checkEv_->setEnabled(false);
}

void EvSimulationScreen::setListTakesClicks(bool takes) {
    listTakesClicks_ = takes;
    listView_->setSelectionMode(takes ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    listView_->setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
}

void EvSimulationScreen::showDealtHands() { listAllHands(true); }

void EvSimulationScreen::listDealtHands() { listAllHands(false); }

void EvSimulationScreen::listAllHands(bool withMessage) {
    if (store_.empty()) return;
    buildList(EvSimHandList::Kind::Dealt, withMessage);
    saveDiffering_->setEnabled(false);
    checkEv_->setEnabled(false);
    enableComparisonsWhenBothRan();
}

void EvSimulationScreen::enableComparisonsWhenBothRan() {
    if (toggleChart_->isEnabled() && toggleEv_->isEnabled()) {
        showDetails_->setEnabled(true);
        showDiffering_->setEnabled(true);
    }
}

void EvSimulationScreen::showResultDetails() {
    if (store_.empty()) return;
    buildList(EvSimHandList::Kind::Results, true);
    saveDiffering_->setEnabled(false);
    checkEv_->setEnabled(false);
}

void EvSimulationScreen::showDifferingHands() {
    if (store_.empty()) return;
    buildList(EvSimHandList::Kind::Differing, false);
    saveDiffering_->setEnabled(true);
}

void EvSimulationScreen::saveDifferingHandsCsv() {
    if (list_->kind() != EvSimHandList::Kind::Differing) return;
    kit::Screen::RunGuard guard(this);  // the store and its codes stay as they are meanwhile
    if (!guard.acquired()) return;
    const bool recreate = kit::prompter().askYesNo(
        this, QStringLiteral("相違カードファイルを新規に作り直しますか？いいえの場合以前のデータの後ろに追加されます。"),
        QString::fromUtf8(kRecreateTitle));
    Hourglass hourglass;
    const QString fileName = QStringLiteral("souicard001.csv");
    const QString path = kit::paths::dataDir().isEmpty() ? QString() : kit::paths::dataFile(fileName);
    const vp::sim::TimeOfDay time = clockTimeOfDay();
    const std::vector<std::uint32_t> hands = list_->differingHands();
    // Line by line from the store, never the whole file in memory.
    runFileSave(fileName, [&](const std::atomic<bool>& stop, std::atomic<int>& percent) {
        kit::DataFileWriter file(&stop);
        if (path.isEmpty()) return kit::FileFailure::Open;
        bool ok = file.open(path, recreate ? kit::DataFileWriter::Mode::Replace : kit::DataFileWriter::Mode::Append);
        const auto code = [](const vp::sim::EvSimCodes& codes, std::int64_t n) {
            return n <= static_cast<std::int64_t>(codes.size()) ? vp::sim::evSimCodeText(codes[static_cast<std::size_t>(n - 1)])
                                                               : std::string_view();
        };
        for (std::size_t r = 0; ok && r < hands.size(); ++r) {
            const std::int64_t n = hands[r];
            const vp::TenCards cards = store_.hand(n);
            ok = file.writeLine(vp::sim::differingHandCsvLine(n, vp::sim::cardLabelsText(cards, 0), vp::sim::cardLabelsText(cards, 5),
                                                         code(evCodes_, n), code(chartCodes_, n), time));
            if ((r & 4095) == 0) percent = static_cast<int>(r * 100 / hands.size());
        }
        if (ok && file.commit()) return kit::FileFailure::None;
        return file.failure() == kit::FileFailure::None ? kit::FileFailure::Open : file.failure();
    });
}

void EvSimulationScreen::enableEvCheckButton() {
    if (list_->handRows() > 0) checkEv_->setEnabled(true);
}

void EvSimulationScreen::openEvCheckForHand() {
    const QModelIndex current = listView_->currentIndex();
    const std::int64_t n = list_->handAt(current.isValid() ? current.row() : 0);
    if (n < 1) {
        checkEv_->setEnabled(false);
        return;
    }
    // The pays shown are the pays handed over.
    takeFinishedPays();
    openEvPeek(QStringLiteral("KaH2"), EvPeekHand{vp::dealtHand(store_.hand(n)), payTableInMoney()});
    setEnabled(false);
    checkEv_->setEnabled(false);
}

}  // namespace screens
