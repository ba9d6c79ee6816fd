// スピードトレーニング, headless: scripted cards, silent sound and a fake
// clock that the tests move on while a hand waits (no real waiting).
#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <functional>

#include "screens/play/play_screen_test.h"
#include "screens/match/match_rows.h"
#include "screens/match/speed_training.h"
#include "support/drawn_cells.h"
#include "support/event_pass.h"

namespace {

using namespace playtest;
using screens::SpeedTrainingScreen;
using vp::Seat;

// Jh Th 5c 5d 2s dealt; 5h Jc 9d 5s 3c to draw.
const std::vector<int> kFivesOrJack = {h(11), h(10), c(5), d(5), s(2), h(5), c(11), d(9), s(5), c(3)};
// Kh Qh Jh Th 3h dealt (a flush with four to a royal); 2c 4d 7s 8c Ah to draw.
const std::vector<int> kFourRoyalFlush = {h(13), h(12), h(11), h(10), h(3), c(2), d(4), s(7), c(8), h(1)};

class SpeedTrainingTest : public PlayScreenTest<SpeedTrainingScreen> {
protected:
    SpeedTrainingTest() : PlayScreenTest("Kyousouauto") {}

    // Clicks "自動スタート" and, whenever a hand waits, calls onWait once for
    // it with the hand's number; the clock then moves on by the pace unless
    // onWait closed the screen. Returns when the run is over.
    void run(const std::function<void(int)>& onWait = {}) {
        QPointer<SpeedTrainingScreen> target = screen;
        int handled = 0;
        const testing_support::EveryPass driver([&] {
            if (!target || target->isClosing()) return;
            const int hand = target->waitingHand();
            if (hand == 0 || hand == handled) return;
            handled = hand;
            if (onWait) onWait(hand);
            if (target && !target->isClosing()) clock->advanceMs(target->paceMs());
        });
        click("Command4");
    }
    void stop() { kit::Registry::instance().unload(QStringLiteral("Kyousouauto")); }
    bool enabled(const char* name) { return w<QWidget>(name)->isEnabled(); }
    // During and after a run only the stake, the pace and the start are locked.
    void expectRunLocks() {
        for (const char* locked : {"Combo1", "Combo2", "Combo4", "Command4"}) EXPECT_FALSE(enabled(locked)) << locked;
        for (const char* free : {"Check1", "Check4"}) EXPECT_TRUE(enabled(free)) << free;
    }
};

TEST_F(SpeedTrainingTest, LoadsIdleAtTheSlowestPace) {
    ASSERT_NE(open({}), nullptr);
    EXPECT_EQ(screen->windowTitle(), "スピードトレーニング");
    EXPECT_TRUE(w<QCheckBox>("Check4")->isChecked());
    EXPECT_EQ(w<QComboBox>("Combo4")->currentText(), "300/hr");
    EXPECT_EQ(w<QComboBox>("Combo4")->count(), 7);
    EXPECT_EQ(screen->paceMs(), 10000);
    EXPECT_EQ(text("Label17"), "1");
    EXPECT_EQ(w<QPushButton>("Command4")->text(), "自動スタート");
    EXPECT_EQ(text("Label21_17"), "タダHOLD君");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text(QStringLiteral("Label4_%1").arg(i)), "0%");
    for (const char* cell : {"Label15_15", "Label15_18", "Label15_21", "Label15_12", "Label23", "Label32"})
        EXPECT_EQ(text(cell), "0") << cell;
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(screen->cardRow()->shownCard(p), 0);
    click("Image1_2");
    EXPECT_EQ(screen->cardRow()->holdMask(), 0);
    EXPECT_EQ(screen->phase(), SpeedTrainingScreen::Phase::Idle);
}

TEST_F(SpeedTrainingTest, CheckBoxesWithWhiteCaptionsLookEnabled) {
    ASSERT_NE(open({}), nullptr);
    for (const char* name : {"Check1", "Check4"}) expectCheckBoxLooksEnabled(w<QCheckBox>(name));
}

TEST_F(SpeedTrainingTest, ThePaceTableAsWritten) {
    ASSERT_NE(open({}), nullptr);
    const struct {
        const char* item;
        int ms;
    } paces[] = {{"600/hr", 5000}, {"900/hr", 3000},  {"1200/hr", 2000}, {"2400/hr", 1000},
                 {"3600/hr", 500}, {"7200/hr", 200}, {"300/hr", 10000}};
    auto* box = w<QComboBox>("Combo4");
    for (const auto& p : paces) {
        box->setCurrentText(QString::fromLatin1(p.item));
        EXPECT_EQ(screen->paceMs(), p.ms) << p.item;
    }
}

TEST_F(SpeedTrainingTest, FourPlayersHandByHandWithTheirReturnRates) {
    ASSERT_NE(open(concat({kFivesOrJack, kFourRoyalFlush})), nullptr);
    w<QCheckBox>("Check4")->setChecked(false);
    QStringList rates1;
    run([&](int hand) {
        if (hand == 1) {
            expectRunLocks();
            // Charged before the wait; the dealt hand in view.
            EXPECT_EQ(text("Label15_15"), "1");
            EXPECT_EQ(text("Label15_12"), "1");
            EXPECT_EQ(text("Label15_13"), "-1");
            for (int p = 1; p <= 5; ++p)
                EXPECT_EQ(screen->cardRow()->shownCard(p), kFivesOrJack[static_cast<std::size_t>(p - 1)]);
            EXPECT_EQ(screen->table().hold(Seat::StrategyTeacher), 0b00110);
            EXPECT_EQ(screen->table().hold(Seat::EvTeacher), 0b00110);
            EXPECT_EQ(screen->table().hold(Seat::CompletionKid), 0b10000);
            EXPECT_EQ(screen->cardRow()->holdMask(), 0);  // a low pair: タダHOLD君 holds nothing
        } else if (hand == 2) {
            for (int i = 0; i < 4; ++i) rates1 << text(QStringLiteral("Label4_%1").arg(i));
            EXPECT_EQ(screen->cardRow()->holdMask(), 0b11111);  // the flush
            for (int p = 1; p <= 5; ++p) EXPECT_TRUE(screen->cardRow()->markerShown(p));
        } else {
            stop();
        }
    });
    EXPECT_EQ(screen->phase(), SpeedTrainingScreen::Phase::Stopped);
    // After hand 1: the fives made three of a kind for the teachers, the
    // jack a pair of jacks for 成約率小僧, nothing for タダHOLD君.
    EXPECT_EQ(rates1, QStringList({"300.00%", "300.00%", "100.00%", "0.00%"}));
    // After hand 2: the royal draw paid the teachers 250, the flush the others 6.
    EXPECT_EQ(text("Label4_0"), "12650.00%");
    EXPECT_EQ(text("Label4_1"), "12650.00%");
    EXPECT_EQ(text("Label4_2"), "350.00%");
    EXPECT_EQ(text("Label4_3"), "300.00%");
    // Hand 3 was dealt and charged, never settled.
    EXPECT_EQ(text("Label3"), "3");
    EXPECT_EQ(text("Label15_15"), "3");
    EXPECT_EQ(text("Label15_14"), "253");
    EXPECT_EQ(text("Label15_16"), "250");
    EXPECT_EQ(text("Label8"), "251");
    EXPECT_EQ(text("Label14"), "2");
    EXPECT_EQ(text("Label15_20"), "7");
    EXPECT_EQ(text("Label22"), "2");
    EXPECT_EQ(text("Label15_11"), "6");
    EXPECT_EQ(text("Label23"), "1");
    EXPECT_EQ(text("Label26"), "1");
    EXPECT_EQ(text("Label7"), "-1");
    // Sounds of hands 1 and 2 and the deal of hand 3; coins in the order
    // 戦略先生, 期待値先生, 成約率小僧, タダHOLD君.
    EXPECT_EQ(sound->played, QStringList({"CardDeal.wav", "Card.wav", "Micoin.wav", "Micoin.wav", "Micoin.wav",
                                          "CardDeal.wav", "Card.wav", "Bigcoin.wav", "Bigcoin.wav", "Smcoin.wav",
                                          "Smcoin.wav", "CardDeal.wav", "Card.wav"}));
}

TEST_F(SpeedTrainingTest, AClickDuringTheWaitChangesOnlyTadaHoldsHand) {
    // With "効果音なし" ticked (its state at load) not even the clicks beep;
    // unticked, each click beeps between the hand's Card.wav and its coins.
    const struct {
        bool muted;
        QStringList sounds;
    } cases[] = {
        {true, {}},
        {false,
         {"CardDeal.wav", "Card.wav", "beep", "beep", "Micoin.wav", "Micoin.wav", "Micoin.wav", "Micoin.wav",
          "CardDeal.wav", "Card.wav"}},
    };
    for (const auto& k : cases) {
        ASSERT_NE(open(concat({kFivesOrJack, kFivesOrJack})), nullptr);
        sound->played.clear();
        w<QCheckBox>("Check4")->setChecked(k.muted);
        run([&](int hand) {
            if (hand == 1) {
                click("Image1_3");
                click("Image2_4");
                EXPECT_TRUE(screen->cardRow()->markerShown(3));
                EXPECT_TRUE(screen->cardRow()->markerShown(4));
            } else {
                stop();
            }
        });
        const vp::HandResults& r = screen->lastResults();
        ASSERT_EQ(r[3].seat, Seat::Fourth);
        EXPECT_EQ(r[3].holdMask, 0b00110);
        EXPECT_EQ(r[3].finalHand, (vp::Hand{h(5), c(11), c(5), d(5), c(3)}));
        EXPECT_EQ(r[3].score.category, vp::HandCategory::ThreeOfAKind);
        EXPECT_EQ(r[0].holdMask, 0b00110);
        EXPECT_EQ(r[1].holdMask, 0b00110);
        EXPECT_EQ(r[2].holdMask, 0b10000);
        EXPECT_EQ(r[2].score.category, vp::HandCategory::JacksOrBetter);
        EXPECT_EQ(text("Label15_11"), "3");
        EXPECT_EQ(text("Label4_3"), "300.00%");
        EXPECT_EQ(sound->played, k.sounds) << k.muted << ": " << sound->played.join(',').toStdString();
        closeScreen();
    }
}

TEST_F(SpeedTrainingTest, AFullRunEndsWithEveryHandCountedAndTheSettingsLocked) {
    ASSERT_NE(openWith([] { return std::make_unique<vp::SeededRandom>(20261217); }),
              nullptr);
    w<QComboBox>("Combo4")->setCurrentText(QStringLiteral("7200/hr"));
    // A run is 7,200 hands; this one plays the first 300, which is all its
    // checks need.
    EXPECT_EQ(screen->handsPerRun(), 7200);
    constexpr int kHands = 300;
    screen->setHandsPerRun(kHands);
    int waits = 0;
    run([&](int) { ++waits; });
    EXPECT_EQ(waits, kHands);
    EXPECT_EQ(screen->phase(), SpeedTrainingScreen::Phase::Ended);
    EXPECT_EQ(text("Label3"), QString::number(kHands));
    const struct {
        Seat seat;
        const char *staked, *wins, *losses;
    } rows[] = {{Seat::StrategyTeacher, "Label15_15", "Label14", "Label30"},
                {Seat::EvTeacher, "Label15_18", "Label19", "Label31"},
                {Seat::CompletionKid, "Label15_21", "Label22", "Label32"},
                {Seat::Fourth, "Label15_12", "Label23", "Label26"}};
    for (const auto& row : rows) {
        EXPECT_EQ(text(row.staked), QString::number(kHands));
        EXPECT_EQ(text(row.wins).toInt() + text(row.losses).toInt(), kHands) << row.wins;
    }
    // The best hold returns more than the auto-hold alone over a run.
    EXPECT_GT(screen->table().stats(Seat::EvTeacher).won, screen->table().stats(Seat::Fourth).won);
    // The end: タダHOLD君's last final hand, unmarked and deaf to clicks,
    // the settings and the start button still locked.
    const vp::Hand last = screen->lastResults().back().finalHand;
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(screen->cardRow()->shownCard(p), last[static_cast<std::size_t>(p - 1)]);
        EXPECT_FALSE(screen->cardRow()->markerShown(p));
    }
    click("Image1_1");
    EXPECT_FALSE(screen->cardRow()->markerShown(1));
    expectRunLocks();
    // No second run, even when asked for directly.
    screen->runSpeedTraining();
    EXPECT_EQ(screen->table().handsDealt(), kHands);
}

TEST_F(SpeedTrainingTest, ClosingMidWaitStopsTheRunAndLeavesTheHandUnsettled) {
    const struct {
        const char* how;
        std::function<void(SpeedTrainingScreen*)> close;
    } ways[] = {
        {"unloaded", [](SpeedTrainingScreen*) { kit::Registry::instance().unload(QStringLiteral("Kyousouauto")); }},
        {"window closed", [](SpeedTrainingScreen* s) { s->close(); }},
    };
    for (const auto& way : ways) {
        ASSERT_NE(open(concat({kFivesOrJack, kFourRoyalFlush})), nullptr) << way.how;
        w<QCheckBox>("Check4")->setChecked(false);
        QPointer<SpeedTrainingScreen> guard = screen;
        run([&](int hand) {
            if (hand == 2) {
                sound->played.clear();
                way.close(screen);
            }
        });
        ASSERT_FALSE(guard.isNull()) << way.how;  // alive until the run has returned
        EXPECT_EQ(guard->phase(), SpeedTrainingScreen::Phase::Stopped) << way.how;
        EXPECT_EQ(guard->table().handsDealt(), 2) << way.how;
        EXPECT_TRUE(guard->table().handOpen()) << way.how;
        for (int s = 0; s < vp::kSeatCount; ++s)
            EXPECT_EQ(guard->table().stats(Seat(s)).handsSettled(), 1) << way.how;
        EXPECT_TRUE(sound->played.isEmpty()) << way.how;  // silent as it closes
        EXPECT_FALSE(kit::Registry::instance().isLoaded(QStringLiteral("Kyousouauto")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull()) << way.how;
        screen = nullptr;
    }
}

TEST_F(SpeedTrainingTest, MinimisingDoesNotStopTheRun) {
    ASSERT_NE(open(concat({kFivesOrJack, kFourRoyalFlush})), nullptr);
    run([&](int hand) {
        if (hand == 1) screen->showMinimized();
        if (hand == 3) stop();
    });
    EXPECT_EQ(screen->table().handsDealt(), 3);
    EXPECT_EQ(screen->table().stats(Seat::EvTeacher).handsSettled(), 2);
}

// The wait sleeps in the event loop, its timer set for the rest of the pace
// on the kit's clock, and wakes for events only. Each time it is about to
// sleep, the test moves the fake clock on by a quarter of the pace and wakes
// it with an event: the wait wakes once for it (not over and over in
// between) and sleeps again for what is left; the fourth step ends the wait
// and the hand settles. Nothing depends on how long a step takes.
TEST_F(SpeedTrainingTest, AWaitSleepsForTheRestOfItsPace) {
    ASSERT_NE(open({}), nullptr);
    ASSERT_EQ(screen->paceMs(), 10000);  // 300/hr
    QPointer<SpeedTrainingScreen> guard = screen;
    struct Seen {
        int hand, wakeUps, wakeInMs;
    };
    std::vector<Seen> seen;
    bool wakeSent = false;
    QObject context;  // gone before what its calls use: none of them runs after the test
    // An event for the sleeping wait; until it is handled the wait is awake.
    const auto wake = [&] {
        wakeSent = true;
        QMetaObject::invokeMethod(&context, [&] { wakeSent = false; }, Qt::QueuedConnection);
    };
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &context, [&] {
        if (wakeSent || !guard || guard->isClosing() || guard->waitingHand() == 0 || guard->wakeInMs() < 0) return;
        seen.push_back({guard->waitingHand(), guard->wakeUps(), guard->wakeInMs()});
        if (guard->waitingHand() == 1)
            clock->advanceMs(2500);
        else
            stop();
        wake();
    });
    // A wait that never sleeps would never let the test move the clock on:
    // past a hundred wakes in one wait the screen is closed, and the checks
    // below fail.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &context, [&] {
        if (guard && !guard->isClosing() && guard->wakeUps() > 100) stop();
    });
    click("Command4");
    ASSERT_FALSE(guard.isNull());
    ASSERT_EQ(seen.size(), 5u);
    // Hand 1 asleep for its whole pace, then for 7500, 5000 and 2500 ms.
    const int rests[] = {10000, 7500, 5000, 2500};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(seen[k].hand, 1) << k;
        EXPECT_EQ(seen[k].wakeInMs, rests[k]) << k;
        // One wake a step (give or take a stray window event), never a loop
        // over the clock.
        EXPECT_GE(seen[k].wakeUps, static_cast<int>(k)) << k;
        EXPECT_LE(seen[k].wakeUps, static_cast<int>(k + 2)) << k;
    }
    // Hand 1 settled once its pace was out; hand 2 was closed in its wait.
    EXPECT_EQ(seen[4].hand, 2);
    EXPECT_EQ(seen[4].wakeInMs, 10000);
    EXPECT_EQ(guard->phase(), SpeedTrainingScreen::Phase::Stopped);
    EXPECT_EQ(guard->table().handsDealt(), 2);
    EXPECT_EQ(guard->table().stats(Seat::EvTeacher).handsSettled(), 1);
}

TEST(MatchStatsRowsTest, TheLargestReturnRatesAreDrawnWhole) {
    // A royal flush dealt at max bet as the first hand: 4000 coins back for
    // 5, the highest rate a seat can show.
    const testing_support::ProgramFont font;
    QWidget host;
    auto* rows = new screens::MatchStatsRows(&host, QStringLiteral("あなた"), true);
    host.resize(rows->size());
    host.show();
    vp::MatchTable table;
    table.deal({1, 10, 11, 12, 13, 2, 3, 4, 5, 6}, vp::stakeFromTexts("＄１", "×５"));
    for (int i = 0; i < vp::kSeatCount; ++i) table.setHold(static_cast<Seat>(i), 0b11111);
    table.settle(vp::kSpeedSettleOrder);
    rows->showReturnRates(table);
    for (int i = 0; i < vp::kSeatCount; ++i)
        testing_support::expectLabelDrawsWholeOrMarked(*host.findChild<QLabel*>(QStringLiteral("Label4_%1").arg(i)),
                                                       "80000.00%");
}

}  // namespace
