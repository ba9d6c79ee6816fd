/*
 * Deals random five-card hands at a chosen pace and fills in the table of holds after a delay.
 * Choosing a level sets two due times from one clock reading and arms a single-shot pulse. Each
 * pulse runs poll, which serves what is due, moves those due times on and arms the next pulse, so
 * the chain keeps itself going. The deal fills handCards_ and the reveal computes from it.
 */
#include "screens/ev/timed_drill.h"

#include <algorithm>

#include "ev/pays.h"
#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/geometry.h"
#include "kit/grid_view.h"
#include "kit/sound.h"
#include "screens/common/play_widgets.h"

namespace screens {

namespace {
constexpr std::array<int, 5> kCardLefts = {360, 1740, 3120, 4500, 5880};
// Pays in coins for a five-coin bet, by pay slot: the pay table of a stake
// of five coins worth one each.
const vp::PayTable kDrillPays = vp::payTableInMoney(vp::payTableFor(vp::Stake{vp::Money::units(1), 5}, false));
}  // namespace

const std::array<TimedDrillScreen::Level, 5>& TimedDrillScreen::levels() {
    // revealMs is half of nextHandMs in every row, so every second reveal falls due together with
    // the next hand.
    static const std::array<Level, 5> table = {{
        {6, "入門", 20000, 10000},
        {5, "初級", 14000, 7000},
        {8, "中級", 10000, 5000},
        {9, "上級", 8000, 4000},
        {10, "神様", 6000, 3000},
    }};
    return table;
}

TimedDrillScreen::TimedDrillScreen()
    : kit::Screen(QStringLiteral("KHyoutime"), QStringLiteral("期待値計算")), random_(kit::newRandomSource()) {
    makeFixedWindow(this, 10545, 7860);
    for (int p = 1; p <= 5; ++p) {
        auto* pic = new EvCardPicture(this);
        pic->setObjectName(kit::arrayName(QStringLiteral("Image1"), p));
        kit::placeTwips(pic, kCardLefts[static_cast<std::size_t>(p - 1)], 120, 1935, 2775);
        pictures_[static_cast<std::size_t>(p - 1)] = pic;
    }
    for (int i = 0; i < static_cast<int>(levels().size()); ++i) {
        const Level& level = levels()[static_cast<std::size_t>(i)];
        auto* b = new QPushButton(QString::fromUtf8(level.caption), this);
        b->setObjectName(QStringLiteral("Command%1").arg(level.command));
        kit::placeTwips(b, 8280, 120 + 600 * i, 1815, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { selectLevel(i); });
    }
    grid_ = std::make_unique<HoldGrid>(this, kTableColumnWidths);
    kit::placeTwips(grid_->view(), 120, 3120, 10215, 4575);

    pulse_.setSingleShot(true);
    pulse_.setTimerType(Qt::PreciseTimer);
    connect(&pulse_, &QTimer::timeout, this, [this] { poll(); });
}

void TimedDrillScreen::onLoad() {
    grid_->resetHeadings();
    for (EvCardPicture* pic : pictures_) pic->showFile(QString::fromLatin1(kit::kCardBack));
    payTable_ = kDrillPays;
    dealRandomHandEv();
    centreOnScreen(this);
}

void TimedDrillScreen::dealRandomHandEv() {
    grid_->writeHeadings();
    // Five distinct cards, each uniform over those not drawn before.
    for (std::size_t i = 0; i < 5; ++i) {
        vp::CardNumber c;
        // The search covers only the i cards drawn so far, so leftovers of the last hand in later
        // slots do not count as duplicates; for i = 0 it is empty and the first draw stands.
        do {
            c = random_->uniform(1, vp::kDeckSize);
        } while (std::find(handCards_.begin(), handCards_.begin() + static_cast<std::ptrdiff_t>(i), c) !=
                 handCards_.begin() + static_cast<std::ptrdiff_t>(i));
        handCards_[i] = c;
    }
    for (std::size_t i = 0; i < 5; ++i)
        pictures_[i]->showFile(pictureFileOf("CDHS"[vp::suitOf(handCards_[i])], vp::rankOf(handCards_[i])));
}

void TimedDrillScreen::showNextHand() {
    dealRandomHandEv();
    grid_->blankRows();
    kit::sound().beep();
}

void TimedDrillScreen::revealTable() { grid_->recalculate(handCards_, payTable_); }

void TimedDrillScreen::selectLevel(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= static_cast<int>(levels().size())) return;
    const Level& level = levels()[static_cast<std::size_t>(levelIndex)];
    // One reading serves both timers and keeps them in phase. The hand on show stays, and a choice
    // during a run restarts both intervals.
    const qint64 now = kit::clock().elapsedMs();
    timer1_ = {level.nextHandMs, now + level.nextHandMs};
    timer2_ = {level.revealMs, now + level.revealMs};
    schedulePulse();
}

void TimedDrillScreen::serve(DrillTimer& t, qint64 now) {
    // Ticks missed while the program was busy are not made up: the timer
    // fires once and goes on from its own rhythm.
    const qint64 behind = now - t.dueMs;
    // Moves to the first due time after now in whole intervals: due 20000, interval 20000 and now
    // 65000 give 45000 / 20000 = 2, so 3 intervals are added and the next due time is 80000.
    t.dueMs += (behind / t.intervalMs + 1) * t.intervalMs;
}

void TimedDrillScreen::poll() {
    if (isClosing()) return;
    const qint64 now = kit::clock().elapsedMs();
    // Both flags come from the same reading before either is served, so a slow reveal cannot make
    // the next hand due within this call.
    const bool reveal = timer2_.running() && timer2_.dueMs <= now;
    const bool next = timer1_.running() && timer1_.dueMs <= now;
    if (reveal) {
        serve(timer2_, now);
        revealTable();
    }
    if (next) {
        serve(timer1_, now);
        showNextHand();
    }
    schedulePulse();
}

void TimedDrillScreen::schedulePulse() {
    if (!timer1_.running() && !timer2_.running()) return;
    const qint64 now = kit::clock().elapsedMs();
    qint64 due = timer1_.running() ? timer1_.dueMs : timer2_.dueMs;
    if (timer2_.running()) due = std::min(due, timer2_.dueMs);
    // An overdue time gives 0 and fires as soon as the event loop runs again; a wait cut to 60000
    // wakes poll early, which finds nothing due and arms again.
    pulse_.start(static_cast<int>(std::clamp<qint64>(due - now, 0, 60000)));
}

}  // namespace screens
