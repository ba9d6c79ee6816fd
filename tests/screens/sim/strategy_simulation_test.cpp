// 戦略シュミレーション and 上限・下限設定シュミレーション, headless: seeded or
// scripted cards, a fake clock, scripted prompts, silent sound and a
// temporary program folder.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QPointer>

#include "kit/geometry.h"
#include "screens/play/play_screen_test.h"
#include "screens/sim/strategy_simulation.h"
#include "screens/sim/covered_check.h"
#include "support/message_box_watch.h"

namespace {

using screens::SimScreen;
using vp::test::repeated;

// 2c 4d 6h 8s Tc dealt, all replaced by 3c 5d 7h 9s Jc: nothing.
const std::vector<int> kLosingHand = {2, 17, 32, 47, 10, 3, 18, 33, 48, 11};
// Ac Ad Kc Kd 2h, the chart holds the two pairs, 3c comes: two pair, +1.
const std::vector<int> kTwoPairHand = {1, 14, 13, 26, 28, 3};
// Jc Jd 2h 5s 9c, the chart holds the jacks, 3h 6s 8d come: the stake back.
const std::vector<int> kJacksHand = {11, 24, 28, 44, 9, 29, 45, 21};

// The money row, the totals row's wallet sum and the row in stakes of the table shown.
struct ShownMoney {
    std::string label, staked, paid, wallets, hands, paidInStakes;
    bool operator==(const ShownMoney&) const = default;
};
void PrintTo(const ShownMoney& m, std::ostream* os) {
    *os << m.label << " staked " << m.staked << " paid " << m.paid << " wallets " << m.wallets << " hands " << m.hands
        << " in stakes " << m.paidInStakes;
}
ShownMoney shownMoney(const vp::TextGrid& g) {
    const int n = g.rows() - 4;
    return {g.textMatrix(vp::sim::moneyRowOf(n), 0),  g.textMatrix(vp::sim::moneyRowOf(n), 2),
            g.textMatrix(vp::sim::moneyRowOf(n), 3),  g.textMatrix(vp::sim::totalsRowOf(n), 2),
            g.textMatrix(vp::sim::stakesRowOf(n), 2), g.textMatrix(vp::sim::stakesRowOf(n), 3)};
}

template <class Screen>
class SimTest : public playtest::PlayScreenTest<Screen> {
protected:
    explicit SimTest(const char* name) : playtest::PlayScreenTest<Screen>(name) {}

    // Shows the screen; its one generator gives the script, then goes on from the seed.
    Screen* open(std::vector<int> script = {}, std::uint64_t seed = 1) {
        return this->openWith([script, seed] { return std::make_unique<kit::ScriptedRandom>(script, seed); });
    }
    bool enabled(const QString& name) const { return this->template w<QWidget>(name)->isEnabled(); }
    void choose(const QString& combo, const QString& item) {
        QComboBox* box = this->template w<QComboBox>(combo);
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        box->setCurrentIndex(index);
    }
    QStringList payColumn() const {
        QStringList pays;
        for (int s = 0; s <= 10; ++s) pays << this->text(QStringLiteral("Label24_%1").arg(s));
        return pays;
    }
    // Shows the table again, lets change set other boxes while it shows, and
    // appends: the file then holds the saved lines twice.
    void expectTheSameLinesAppended(const QString& file, const QByteArray& lines, const std::function<void()>& change) {
        this->click("Command6");
        change();
        this->prompts->answers = {false};
        this->click("Command7");
        EXPECT_EQ(this->dataFileBytes(file).toStdString(), (lines + lines).toStdString());
    }
    // After a run at $5 x 5 (the widest captions) the results table, at its
    // size, leaves no control showing cut beside it; hidden again, it gives
    // back every control it hid.
    void expectTheTableCutsNoControl() {
        this->choose("Combo1", "＄５");
        this->choose("Combo2", "×５");
        ASSERT_EQ(this->text("Label17"), "25");
        this->click("Command4");
        const std::vector<std::string> before = simtest::visibleNames(this->screen);
        this->click("Command6");
        auto* table = this->template w<QWidget>("MG");
        ASSERT_TRUE(table->isVisible());
        EXPECT_EQ(table->geometry(), QRect(0, 0, kit::twips(11505), kit::twips(5985)));
        EXPECT_EQ(simtest::controlsCoveredInPart(table), std::vector<std::string>{});
        this->click("Command6");
        EXPECT_EQ(simtest::visibleNames(this->screen), before);
    }
    // A run at $1 x 1 and its table read; the stake then set to $5 x 5 with
    // the tax box ticked, and changed again while the table shows: shown
    // again each time, the table is the same.
    void expectTheTablePricesItsRun(const char* staked, const char* paid) {
        this->click("Command4");
        this->click("Command6");
        const vp::TextGrid& g = this->screen->resultsGrid();
        const int records = g.rows() - 4;
        ASSERT_GE(records, 1);
        EXPECT_EQ(g.textMatrix(vp::sim::moneyRowOf(records), 0), "＄１×１");
        EXPECT_EQ(g.textMatrix(vp::sim::moneyRowOf(records), 2), staked);
        EXPECT_EQ(g.textMatrix(vp::sim::moneyRowOf(records), 3), paid);
        const std::vector<std::string> shown = simtest::cells(g);
        this->click("Command6");
        this->choose("Combo1", "＄５");
        this->choose("Combo2", "×５");
        this->click("Check1");
        ASSERT_EQ(this->text("Label17"), "25");
        this->click("Command6");
        EXPECT_EQ(simtest::cells(g), shown);
        this->choose("Combo1", "５￠");
        this->click("Command6");
        this->click("Command6");
        EXPECT_EQ(simtest::cells(g), shown);
    }
    // A run of twenty hands after `settings`: five of two pair at $1, then
    // fifteen of jacks at $2 (chosen after the fifth hand). midRun, when
    // given, gets the captions staked, won and wallet after the tenth.
    void runAtTwoStakes(const std::function<void()>& settings, QStringList* midRun = nullptr) {
        std::vector<int> script = repeated(kTwoPairHand, 5);
        for (int k = 0; k < 15; ++k) script.insert(script.end(), kJacksHand.begin(), kJacksHand.end());
        open(script);
        settings();
        QObject::connect(this->screen, &SimScreen::handPlayed, this->screen, [this, midRun](qint64 hand) {
            if (hand == 5) choose("Combo1", "＄２");
            if (hand == 10 && midRun) {
                this->screen->refreshDisplay();
                *midRun << this->text("Label15_12") << this->text("Label15_11") << this->text("Label15_13");
            }
        });
        this->click("Command4");
    }
    // After runAtTwoStakes: 35 staked, 40 won, the wallet 5 in the captions;
    // the table's money as given; the table saved anew, the file's bytes.
    QByteArray expectTheTwoStakesRunSaved(const ShownMoney& money, const QString& file) {
        EXPECT_EQ(this->text("Label15_12"), "35");
        EXPECT_EQ(this->text("Label15_11"), "40");
        EXPECT_EQ(this->text("Label15_13"), "5");
        this->click("Command6");
        EXPECT_EQ(shownMoney(this->screen->resultsGrid()), money);
        this->prompts->answers = {true};
        this->click("Command7");
        return this->dataFileBytes(file);
    }
    // Closes the screen from inside its run after hand `k`; the run must stop there.
    void closeMidRun(qint64 k) {
        this->choose("Combo3", "1000H");
        this->template w<QCheckBox>("Check4")->setChecked(false);
        qint64 last = 0;
        QObject::connect(this->screen, &SimScreen::handPlayed, this->screen, [&](qint64 hand) {
            last = hand;
            if (hand == k) this->screen->close();
        });
        QPointer<Screen> alive(this->screen);
        this->click("Command4");
        EXPECT_EQ(last, k);
        // Closed: muted, unloaded, and gone once deferred deletes run.
        ASSERT_FALSE(alive.isNull());
        EXPECT_TRUE(this->template w<QCheckBox>("Check4")->isChecked());
        EXPECT_FALSE(kit::Registry::instance().isLoaded(this->name_));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
        this->screen = nullptr;
    }
};

class StrategySimTest : public SimTest<screens::StrategySimulationScreen> {
protected:
    StrategySimTest() : SimTest("Kihonstep04") {}
};

class LimitSimTest : public SimTest<screens::LimitSimulationScreen> {
protected:
    LimitSimTest() : SimTest("Kihonstep044") {}
};

TEST_F(StrategySimTest, StrategyScreenAfterLoad) {
    open();
    EXPECT_EQ(screen->windowTitle(), "戦略シュミレーション");
    EXPECT_EQ(w<QComboBox>("Combo1")->currentText(), "＄１");
    EXPECT_EQ(w<QComboBox>("Combo2")->currentText(), "×１");
    EXPECT_EQ(w<QComboBox>("Combo3")->currentText(), "1H");
    EXPECT_EQ(w<QComboBox>("Combo3")->count(), 30);
    EXPECT_EQ(w<QComboBox>("Combo4")->currentText(), "20");
    EXPECT_EQ(w<QComboBox>("Combo4")->count(), 22);
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "20");
    EXPECT_EQ(text("Label17"), "1");
    EXPECT_EQ(payColumn(), QStringList({"250", "50", "25", "9", "0", "6", "4", "3", "0", "2", "1"}));
    for (const char* name : {"Label3", "Label30", "Label12", "Label13", "Label22", "Label23", "Label15_11",
                             "Label15_12", "Label15_13", "Label8_21", "Label14_0"})
        EXPECT_EQ(text(name), "0") << name;
    EXPECT_FALSE(w<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("Check3")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("Check4")->isChecked());
    for (const char* name : {"Command6", "Command7", "Command9", "Command10", "Command2_1", "Command2_5"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("Command4"));
    EXPECT_FALSE(w<QWidget>("MG")->isVisible());
    EXPECT_FALSE(w<QWidget>("Command1")->isVisible());
}

TEST_F(StrategySimTest, CheckBoxesWithWhiteCaptionsLookEnabled) {
    open();
    for (const char* name : {"Check1", "Check3", "Check4"}) playtest::expectCheckBoxLooksEnabled(w<QCheckBox>(name));
}

TEST_F(LimitSimTest, LimitScreenAfterLoad) {
    open();
    EXPECT_EQ(screen->windowTitle(), "上限・下限設定シュミレーション");
    EXPECT_EQ(w<QComboBox>("Combo3")->currentText(), "2H");
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "40");
    EXPECT_EQ(w<QComboBox>("Combo5")->currentText(), "１０倍");
    EXPECT_EQ(w<QComboBox>("Combo5")->count(), 9);
    EXPECT_EQ(w<QComboBox>("Combo6")->currentText(), "２５倍");
    EXPECT_EQ(w<QComboBox>("Combo6")->count(), 8);
    EXPECT_EQ(screen->machine().upperStop(), vp::Money::units(10));
    EXPECT_EQ(screen->machine().lowerStop(), vp::Money::units(25));
    EXPECT_EQ(text("Label5_0"), "１賭金の");
    EXPECT_EQ(text("Label7_1"), "以上に財布の中がマイナスしたら終了し、次の勝負に移ろう。");
}

struct PayCase {
    const char* coinValue;
    const char* coins;
    bool tax;
    const char* stake;
    QStringList pays;
};

TEST_F(StrategySimTest, PayColumnForStakesWithAndWithoutTax) {
    const std::vector<PayCase> cases = {
        {"５￠", "×１", false, "0.05", {"12.5", "2.5", "1.25", "0.45", "0", "0.3", "0.2", "0.15", "0", "0.1", "0.05"}},
        {"＄１", "×５", false, "5", {"4000", "250", "125", "45", "0", "30", "20", "15", "0", "10", "5"}},
        {"＄１", "×５", true, "5", {"2800", "250", "125", "45", "0", "30", "20", "15", "0", "10", "5"}},
        {"２５￠", "×５", true, "1.25", {"700", "62.5", "31.25", "11.25", "0", "7.5", "5", "3.75", "0", "2.5", "1.25"}},
        {"２５￠", "×４", true, "1", {"250", "50", "25", "9", "0", "6", "4", "3", "0", "2", "1"}},
        {"５￠", "×５", true, "0.25", {"140", "12.5", "6.25", "2.25", "0", "1.5", "1", "0.75", "0", "0.5", "0.25"}},
    };
    open();
    for (const PayCase& c : cases) {
        if (w<QCheckBox>("Check1")->isChecked() != c.tax) click("Check1");
        choose("Combo1", c.coinValue);
        choose("Combo2", c.coins);
        EXPECT_EQ(text("Label17"), c.stake) << c.coinValue << c.coins;
        EXPECT_EQ(payColumn(), c.pays) << c.coinValue << c.coins << c.tax;
    }
}

TEST_F(StrategySimTest, DefaultRunPlaysOneHourOfTwentyHands) {
    std::vector<int> script = repeated(kLosingHand, 19);
    script.insert(script.end(), kTwoPairHand.begin(), kTwoPairHand.end());
    open(script);
    click("Command4");
    EXPECT_EQ(screen->machine().recordCount(), 1);
    EXPECT_EQ(text("Label3"), "20");
    EXPECT_EQ(text("Label12"), "20");
    EXPECT_EQ(text("Label13"), "20");
    EXPECT_EQ(text("Label30"), "1");
    EXPECT_EQ(text("Label15_12"), "20");
    // One beep for the hour, one for showing it.
    EXPECT_EQ(sound->played, QStringList({"beep", "beep"}));
    for (const char* name : {"Command4", "Command6", "Command9", "Command10", "Combo3", "Combo4"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("Command7"));
    EXPECT_TRUE(prompts->messages.isEmpty());
    // The cards show the last hand's final cards, Ac Ad Kc Kd 3c, and its result.
    const auto* cards = screen->findChild<screens::CardRow*>();
    ASSERT_NE(cards, nullptr);
    const vp::Hand last = {1, 14, 13, 26, 3};
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(cards->shownCard(p), last[static_cast<std::size_t>(p - 1)]) << p;
    EXPECT_EQ(text("Label6"), "2 Pair");
}

TEST_F(StrategySimTest, ThreeHoursOfTenAndBrowsingPastEitherEnd) {
    open({}, 7);
    choose("Combo3", "3H");
    choose("Combo4", "10");
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "30");
    click("Command4");
    ASSERT_EQ(screen->machine().recordCount(), 3);
    EXPECT_EQ(text("Label3"), "10");
    click("Command10");
    EXPECT_EQ(prompts->messages, QStringList({"記録ありません"}));
    EXPECT_EQ(text("Label3"), "10");
    EXPECT_EQ(text("Label30"), "1");
    click("Command9");
    EXPECT_EQ(text("Label3"), "20");
    click("Command9");
    EXPECT_EQ(text("Label3"), "30");
    EXPECT_EQ(text("Label30"), "3");
    click("Command9");
    EXPECT_EQ(prompts->messages, QStringList({"記録ありません", "記録ありません"}));
    EXPECT_EQ(text("Label3"), "30");
    EXPECT_EQ(text("Label30"), "3");
    EXPECT_EQ(text("Label12"), "10");
    // "累計数字クリアー" keeps the records; the hour display counts again from 0.
    click("Command5");
    EXPECT_EQ(text("Label3"), "0");
    EXPECT_EQ(text("Label12"), "0");
    EXPECT_EQ(text("Label30"), "0");
    click("Command10");
    EXPECT_EQ(text("Label3"), "20");
    EXPECT_EQ(text("Label30"), "-1");
}

TEST_F(StrategySimTest, RunLocksWhatWouldCorruptItAndNeverNests) {
    open({}, 3);
    choose("Combo4", "10");
    int hands = 0;
    bool checked = false;
    QObject::connect(screen, &SimScreen::handPlayed, screen, [&](qint64 hand) {
        ++hands;
        if (hand != 5) return;
        for (const char* name : {"Command4", "Command6", "Command7", "Command9", "Command10", "Combo3", "Combo4"})
            EXPECT_FALSE(enabled(name)) << name;
        for (const char* name : {"Command5", "Combo1", "Combo2", "Check1", "Check3", "Check4"})
            EXPECT_TRUE(enabled(name)) << name;
        screen->runSimulation();  // refused: a run is going on
        checked = true;
    });
    click("Command4");
    EXPECT_TRUE(checked);
    EXPECT_EQ(hands, 10);
    EXPECT_EQ(screen->machine().counters().totalHands, 10);
}

// A run lets events through once 4 ms have passed on the kit's clock since
// its last pass, and shows its captions anew once 30 ms have passed since
// their last refresh.
TEST_F(StrategySimTest, ARunLetsEventsThroughAndRefreshesItsCaptionsByTheKitsClock) {
    open({}, 5);
    choose("Combo4", "50");
    // Hand numbers after which a call queued before the run, and one queued
    // after hand 20, ran.
    auto ranAfter = std::make_shared<std::vector<qint64>>();
    const auto queueCall = [this, ranAfter] {
        QMetaObject::invokeMethod(
            screen, [this, ranAfter] { ranAfter->push_back(screen->machine().runHandIndex()); }, Qt::QueuedConnection);
    };
    queueCall();
    QStringList shown;  // Label3 as each hand ends, before any pass after it
    QObject::connect(screen, &SimScreen::handPlayed, screen, [&](qint64 hand) {
        shown << text("Label3");
        if (hand == 5) clock->advanceMs(4);   // a pass; 4 ms since the refresh
        if (hand == 10) clock->advanceMs(26);  // a pass and a refresh
        if (hand == 20) {
            queueCall();
            clock->advanceMs(3);  // too soon for a pass
        }
        if (hand == 30) clock->advanceMs(1);  // 4 ms: a pass, no refresh
    });
    click("Command4");
    EXPECT_EQ(*ranAfter, (std::vector<qint64>{5, 30}));
    ASSERT_EQ(shown.size(), 50);
    for (int k = 0; k < 50; ++k) EXPECT_EQ(shown[k].toStdString(), k < 10 ? "0" : "10") << "hand " << k + 1;
}

TEST_F(StrategySimTest, ClosingMidRunStopsTheRunAndMutes) {
    open({}, 9);
    closeMidRun(25);
}

TEST_F(LimitSimTest, ClosingMidRunStopsTheRunAndMutes) {
    open({}, 9);
    closeMidRun(25);
}

TEST_F(StrategySimTest, UnloadByTheMenuMidRunStopsTheRun) {
    open({}, 13);
    choose("Combo3", "1000H");
    qint64 last = 0;
    QObject::connect(screen, &SimScreen::handPlayed, screen, [&](qint64 hand) {
        last = hand;
        if (hand == 3) kit::Registry::instance().unload("Kihonstep04");
    });
    click("Command4");
    EXPECT_EQ(last, 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen = nullptr;
}

TEST_F(StrategySimTest, SoundsOnlyWhenUnmutedAndMutedAtUnload) {
    // One dealt straight flush, held whole: deal, draw and the big coin.
    open({9, 10, 11, 12, 13});
    choose("Combo3", "1H");
    w<QCheckBox>("Check4")->setChecked(false);
    choose("Combo4", "10");
    sound->played.clear();
    click("Command4");
    ASSERT_GE(sound->played.size(), 3);
    EXPECT_EQ(sound->played.mid(0, 3), QStringList({"CardDeal.wav", "Card.wav", "Bigcoin.wav"}));
    EXPECT_EQ(text("Label8_1"), "1");  // the hour closed; slot 1 is shown
    EXPECT_EQ(screen->machine().record(1).finals.count[1], 1);
    kit::Registry::instance().unload("Kihonstep04");
    EXPECT_TRUE(w<QCheckBox>("Check4")->isChecked());
}

// ---------------------------------------------------------------- limit

TEST_F(LimitSimTest, StopsFollowTheStakeAndAnUnknownTypedTextGivesWayToTheStopInForce) {
    open();
    choose("Combo2", "×５");
    EXPECT_EQ(screen->machine().upperStop(), vp::Money::units(50));
    EXPECT_EQ(screen->machine().lowerStop(), vp::Money::units(125));
    QComboBox* upper = w<QComboBox>("Combo5");
    upper->setCurrentIndex(upper->findText("１倍"));
    emit upper->textActivated(upper->currentText());
    EXPECT_EQ(screen->machine().upperStop(), vp::Money::units(5));
    QComboBox* lower = w<QComboBox>("Combo6");
    lower->setCurrentIndex(lower->findText("５倍"));
    emit lower->textActivated(lower->currentText());
    EXPECT_EQ(screen->machine().lowerStop(), vp::Money::units(25));

    // A typed text that is no item: the box shows the stop in force again,
    // which follows a stake change.
    upper->setEditText(QStringLiteral("７倍"));
    QTest::keyClick(upper->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(upper->currentText(), "１倍");
    EXPECT_EQ(screen->machine().upperStop(), vp::Money::units(5));
    choose("Combo1", "５￠");
    choose("Combo2", "×１");
    EXPECT_EQ(screen->machine().upperStop(), *vp::Money::parse("0.05"));
    EXPECT_EQ(screen->machine().lowerStop(), *vp::Money::parse("0.25"));
}

// At the defaults (2H of 20 hands, upper stop 10 x $1): ten hands of two pair
// reach the upper stop at hand 10; the second session then runs its own 20
// hands and closes at hand 30.
TEST_F(LimitSimTest, LimitDefaultsRunTwoSessions) {
    std::vector<int> script = repeated(kTwoPairHand, 10);
    for (int k = 0; k < 30; ++k) script.insert(script.end(), kJacksHand.begin(), kJacksHand.end());
    open(script);
    click("Command4");
    ASSERT_EQ(screen->machine().recordCount(), 2);
    const auto& m = screen->machine();
    EXPECT_EQ(m.record(1).finalTotal(), 10);
    EXPECT_EQ(m.record(1).totalHands, 10);
    EXPECT_EQ(m.record(1).money.wallet, vp::Money::units(10));
    EXPECT_EQ(m.record(2).finalTotal(), 20);
    EXPECT_EQ(m.record(2).totalHands, 30);
    EXPECT_EQ(m.record(2).money.wallet, vp::Money{});
    EXPECT_EQ(text("Label30"), "1");
    EXPECT_EQ(text("Label12"), "10");
    EXPECT_TRUE(enabled("Command4"));
}

TEST_F(LimitSimTest, EveryCloseEveryBrowseStepAndTheEndBeepSoundsOnOrOff) {
    // Three sessions of ten hands, the upper stop at one stake: every hand of
    // two pair (+1) closes a session. Hands 1 to 3 close sessions 1 to 3;
    // hand 4's close is beyond them and ends the run. Then browsing: slots
    // 2 and 3, past the end, back to 2.
    const QStringList hand = {"CardDeal.wav", "Card.wav", "Micoin.wav"};
    const struct {
        bool muted;
        QStringList handSounds;
    } cases[] = {{true, {}}, {false, hand}};
    for (const auto& k : cases) {
        open(repeated(kTwoPairHand, 4));
        choose("Combo3", "3H");
        choose("Combo4", "10");
        QComboBox* upper = w<QComboBox>("Combo5");
        upper->setCurrentIndex(upper->findText("１倍"));
        emit upper->textActivated(upper->currentText());
        ASSERT_EQ(screen->machine().upperStop(), vp::Money::units(1));
        w<QCheckBox>("Check4")->setChecked(k.muted);
        sound->played.clear();
        click("Command4");
        EXPECT_EQ(screen->machine().recordCount(), 3) << k.muted;
        EXPECT_EQ(text("Label3"), "1") << k.muted;  // session 1 shown
        QStringList expected;
        for (int h = 1; h <= 4; ++h) expected << k.handSounds << "beep";  // hand 4's close is dropped
        expected << "beep";                                                // the end shows session 1
        EXPECT_EQ(sound->played, expected) << k.muted << ": " << sound->played.join(',').toStdString();

        sound->played.clear();
        for (const char* step : {"Command9", "Command9", "Command9", "Command10"}) click(step);
        EXPECT_EQ(prompts->messages, QStringList({"記録ありません"})) << k.muted;
        EXPECT_EQ(text("Label3"), "2") << k.muted;
        EXPECT_EQ(sound->played, QStringList({"beep", "beep", "beep", "beep"})) << k.muted;
        prompts->messages.clear();
        closeScreen();
    }
}

// ---------------------------------------------------------------- table and files

TEST_F(StrategySimTest, ResultsTableShowsTheHoursOfTheRunAndTheirTotals) {
    // Hour 1: 20 hands of two pair (+20); hour 2: 10 of two pair and 10 of jacks (+10).
    std::vector<int> script = repeated(kTwoPairHand, 30);
    for (int k = 0; k < 10; ++k) script.insert(script.end(), kJacksHand.begin(), kJacksHand.end());
    open(script);
    choose("Combo3", "2H");
    click("Command4");
    click("Command6");
    ASSERT_TRUE(screen->resultsTableShown());
    EXPECT_TRUE(w<QWidget>("MG")->isVisible());
    EXPECT_TRUE(enabled("Command7"));
    const vp::TextGrid& g = screen->resultsGrid();
    ASSERT_EQ(g.rows(), 6);
    EXPECT_EQ(g.textMatrix(1, 0), "20");
    EXPECT_EQ(g.textMatrix(2, 0), "40");
    EXPECT_EQ(g.textMatrix(1, 2), "20");
    EXPECT_EQ(g.textMatrix(2, 2), "10");
    EXPECT_EQ(g.textMatrix(1, 12), "20");  // 2P
    EXPECT_EQ(g.textMatrix(2, 12), "10");
    EXPECT_EQ(g.textMatrix(2, 13), "10");  // JB
    EXPECT_EQ(g.textMatrix(3, 12), "30");
    EXPECT_EQ(g.textMatrix(3, 13), "10");
    // Priced at $1 x 1: 30 two pairs at 2 and 10 jacks at 1, the same in stakes.
    EXPECT_EQ(g.textMatrix(4, 0), "＄１×１");
    EXPECT_EQ(g.textMatrix(4, 2), "40");
    EXPECT_EQ(g.textMatrix(5, 2), "40");
    EXPECT_EQ(g.textMatrix(4, 12), "60");
    EXPECT_EQ(g.textMatrix(5, 12), "60");
    EXPECT_EQ(g.textMatrix(4, 13), "10");
    EXPECT_EQ(g.textMatrix(5, 13), "10");
    // The three summary rows are selected (the header is no model row).
    const QModelIndexList selected = w<QTableView>("MG")->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.size(), 3 * 15);
    for (const QModelIndex& i : selected) EXPECT_GE(i.row(), 2);
    click("Command6");
    EXPECT_FALSE(screen->resultsTableShown());
    EXPECT_FALSE(w<QWidget>("MG")->isVisible());
    EXPECT_FALSE(enabled("Command7"));
}

// A run at $1 x 1, then the stake set to $5 x 5: the table shown again
// prices the run as it was played.
TEST_F(StrategySimTest, TheResultsTablePricesItsRunWhateverTheStakeBoxesShowLater) {
    // 10 hands of two pair (+1 each) and 10 of jacks.
    std::vector<int> script = repeated(kTwoPairHand, 10);
    for (int k = 0; k < 10; ++k) script.insert(script.end(), kJacksHand.begin(), kJacksHand.end());
    open(script);
    expectTheTablePricesItsRun("20", "30");
}

TEST_F(LimitSimTest, TheResultsTablePricesItsRunWhateverTheStakeBoxesShowLater) {
    // Two sessions closed at the upper stop ($10) by ten hands of two pair each.
    open(repeated(kTwoPairHand, 20));
    expectTheTablePricesItsRun("20.00", "40.00");
}

// The tax box the run played at prices its royal flushes, ticked or not later.
TEST_F(StrategySimTest, TheTaxBoxOfTheRunPricesItsRoyalFlushes) {
    // Ten dealt royal flushes in clubs, each held whole.
    open(repeated({10, 11, 12, 13, 1}, 10));
    choose("Combo2", "×５");
    choose("Combo4", "10");
    click("Check1");
    click("Command4");
    click("Command6");
    const vp::TextGrid& g = screen->resultsGrid();
    ASSERT_EQ(g.rows(), 5);
    ASSERT_EQ(g.textMatrix(1, 5), "10");
    // 10 x 560 x 5 coins at $1.
    EXPECT_EQ(g.textMatrix(3, 5), "28,000");
    EXPECT_EQ(g.textMatrix(4, 5), "5,600");
    const std::vector<std::string> shown = simtest::cells(g);
    click("Command6");
    click("Check1");
    ASSERT_EQ(text("Label24_0"), "4000");
    click("Command6");
    EXPECT_EQ(simtest::cells(g), shown);
}

// The stake changed between two hours of a run: each hour is priced at its own.
TEST_F(StrategySimTest, EachHourOfTheTableIsPricedAtTheStakeItWasPlayedAt) {
    open(repeated(kTwoPairHand, 40));
    choose("Combo3", "2H");
    QObject::connect(screen, &SimScreen::handPlayed, screen, [this](qint64 hand) {
        if (hand == 20) choose("Combo1", "＄５");
    });
    click("Command4");
    click("Command6");
    const vp::TextGrid& g = screen->resultsGrid();
    ASSERT_EQ(g.rows(), 6);
    EXPECT_EQ(g.textMatrix(2, 2), "100");  // the second hour won 20 x $5
    // Staked 20 x 1 + 20 x 5; two pairs paid 20 x 2 + 20 x 10.
    EXPECT_EQ(g.textMatrix(4, 0), "＄５×１");
    EXPECT_EQ(g.textMatrix(4, 2), "120");
    EXPECT_EQ(g.textMatrix(4, 12), "240");
    EXPECT_EQ(g.textMatrix(4, 3), "240");
    EXPECT_EQ(g.textMatrix(5, 2), "40");
    EXPECT_EQ(g.textMatrix(5, 12), "80");
}

// With the results table shown, no key from any control beside it reaches a
// control beneath it; hidden, the table gives each back as it was.
TEST_F(StrategySimTest, NoKeyReachesAControlBeneathTheResultsTable) {
    open({}, 3);
    click("Command4");
    simtest::expectNoKeyReachesBeneath(w<QWidget>("MG"), [this] { click("Command6"); }, [this] { click("Command6"); });
}

TEST_F(LimitSimTest, NoKeyReachesAControlBeneathTheResultsTable) {
    open({}, 3);
    click("Command4");
    simtest::expectNoKeyReachesBeneath(w<QWidget>("MG"), [this] { click("Command6"); }, [this] { click("Command6"); });
}

TEST_F(StrategySimTest, TheResultsTableLeavesNoControlShowingCutBesideIt) {
    open({}, 3);
    expectTheTableCutsNoControl();
}

TEST_F(LimitSimTest, TheResultsTableLeavesNoControlShowingCutBesideIt) {
    open({}, 3);
    expectTheTableCutsNoControl();
}

TEST_F(StrategySimTest, StrategyFileLinesRecreateAndAppend) {
    open(repeated(kLosingHand, 20));
    click("Check3");  // the chart off: every card drawn
    click("Command4");
    click("Command6");
    prompts->answers = {true};
    click("Command7");
    const QByteArray line =
        "\"20\",\"1\",\"-20\",\"0\",\"-20\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"20\",1,1,#03:04:05#\r\n";
    EXPECT_EQ(dataFileBytes("Senryaku.csv"), line);
    EXPECT_EQ(prompts->questions,
              QStringList({"戦略ファイルを新規に作り直しますか？いいえの場合以前のデータの後ろに追加されます。"}));
    EXPECT_EQ(prompts->questionTitles, QStringList({"ファイル作り直し"}));
    // Saved: the table hidden, the counters cleared, the records kept.
    EXPECT_FALSE(screen->resultsTableShown());
    EXPECT_FALSE(enabled("Command7"));
    EXPECT_EQ(text("Label3"), "0");
    EXPECT_EQ(screen->machine().recordCount(), 1);

    click("Command6");
    prompts->answers = {true};
    clock->advanceMs(1000);
    click("Command7");
    const QByteArray second = QByteArray(line).replace("03:04:05", "03:04:06");
    EXPECT_EQ(dataFileBytes("Senryaku.csv"), second);
    click("Command6");
    prompts->answers = {false};
    click("Command7");
    EXPECT_EQ(dataFileBytes("Senryaku.csv"), second + second);
}

TEST_F(LimitSimTest, LimitFileLineCarriesTheStops) {
    open(repeated(kLosingHand, 40));
    click("Check3");
    choose("Combo1", "５￠");
    click("Command4");
    click("Command6");
    EXPECT_EQ(screen->resultsGrid().textMatrix(3, 0), "合計");
    EXPECT_EQ(screen->resultsGrid().textMatrix(3, 2), "-2");
    EXPECT_EQ(screen->resultsGrid().textMatrix(4, 2), "2.00");
    EXPECT_EQ(screen->resultsGrid().textMatrix(5, 2), "40.0");
    prompts->answers = {true};
    click("Command7");
    EXPECT_EQ(prompts->questions,
              QStringList({"限度額ファイルを新規に作り直しますか？いいえの場合以前のデータの後ろに追加されます。"}));
    EXPECT_EQ(dataFileBytes("Gendogaku.csv"),
              "\"20\",\"1\",\"-1\",\"0\",\"-1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"20\","
              "0.05,1,#03:04:05#,0.5,1.25\r\n"
              "\"40\",\"2\",\"-1\",\"0\",\"-1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"20\","
              "0.05,1,#03:04:05#,0.5,1.25\r\n");
}

// Types into a stop box as an input method gives the text (over the old
// one); the edit ends with Return or with the focus leaving the box.
void typeStop(QComboBox* box, const QString& text, bool byReturn) {
    box->lineEdit()->selectAll();
    box->lineEdit()->insert(text);
    if (byReturn) {
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    } else {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
}

TEST_F(LimitSimTest, ATypedStopIsTheStopOfTheRunAndARefusedOneShowsTheStopInForce) {
    open(repeated(kLosingHand, 40));
    click("Check3");
    choose("Combo1", "５￠");
    QComboBox* upper = w<QComboBox>("Combo5");
    QComboBox* lower = w<QComboBox>("Combo6");
    for (bool byReturn : {true, false}) {
        SCOPED_TRACE(byReturn ? "Return" : "focus out");
        typeStop(upper, byReturn ? QStringLiteral("5倍") : QStringLiteral("３倍"), byReturn);
        typeStop(lower, byReturn ? QStringLiteral("３０倍") : QStringLiteral("4０倍"), byReturn);
        EXPECT_EQ(upper->currentText(), byReturn ? "５倍" : "３倍");
        EXPECT_EQ(lower->currentText(), byReturn ? "３０倍" : "４０倍");
        EXPECT_EQ(screen->machine().upperStop(), *vp::Money::parse(byReturn ? "0.25" : "0.15"));
        EXPECT_EQ(screen->machine().lowerStop(), *vp::Money::parse(byReturn ? "1.5" : "2"));
    }
    // Texts that are no stop: the boxes show the stops in force again.
    for (const char* refused : {"47", "１０００００００倍", "", "5 倍"}) {
        SCOPED_TRACE(refused);
        typeStop(upper, QString::fromUtf8(refused), true);
        typeStop(lower, QString::fromUtf8(refused), false);
        EXPECT_EQ(upper->currentText(), "３倍");
        EXPECT_EQ(lower->currentText(), "４０倍");
        EXPECT_EQ(screen->machine().upperStop(), *vp::Money::parse("0.15"));
        EXPECT_EQ(screen->machine().lowerStop(), *vp::Money::parse("2"));
    }
    typeStop(upper, QStringLiteral("5倍"), true);
    typeStop(lower, QStringLiteral("３０倍"), false);

    // The run and its file line carry the typed stops.
    click("Command4");
    click("Command6");
    prompts->answers = {true};
    click("Command7");
    const QList<QByteArray> lines = dataFileBytes("Gendogaku.csv").split('\n');
    ASSERT_EQ(lines.size(), 3);  // two lines and the empty rest
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(lines[i].endsWith(",0.25,1.5\r")) << lines[i].toStdString();
}

// Three hours of 20 hands at $1 x 1; "記録戻" twice leaves hour 1 shown, on
// which the next run goes on counting; coins x 5 and a second run: its
// first hour holds 20 hands at $1 and 20 at $5. Every hand is two pair.
TEST_F(StrategySimTest, AnHourPlayedAtTwoStakesIsPricedHandByHand) {
    open(repeated(kTwoPairHand, 120));
    choose("Combo3", "3H");
    click("Command4");
    click("Command10");
    click("Command10");
    ASSERT_EQ(prompts->messages, QStringList({"記録ありません", "記録ありません"}));
    ASSERT_EQ(text("Label15_12"), "20");
    choose("Combo2", "×５");
    click("Command4");
    // Hour 1 of the second run, shown at its end.
    EXPECT_EQ(text("Label3"), "40");
    EXPECT_EQ(text("Label15_12"), "120");
    EXPECT_EQ(text("Label15_11"), "240");
    EXPECT_EQ(text("Label15_13"), "120");
    EXPECT_EQ(text("Label15_9"), "240");  // the two pairs' row

    click("Command6");
    const vp::TextGrid& g = screen->resultsGrid();
    ASSERT_EQ(g.rows(), 7);
    EXPECT_EQ(g.textMatrix(1, 2), "120");
    EXPECT_EQ(g.textMatrix(2, 2), "100");
    // 20 x $1 + 60 x $5 staked; 640 paid; 80 hands of 2 stakes each paid.
    EXPECT_EQ(shownMoney(g), (ShownMoney{"＄１×５", "320", "640", "320", "80", "160"}));
    EXPECT_EQ(g.textMatrix(5, 12), "640");
    EXPECT_EQ(g.textMatrix(6, 12), "160");
}

// The same steps on dealt cards (every result may come): 320 staked, and
// the money row's paid less staked is the totals row's wallet sum.
TEST_F(StrategySimTest, AnHourPlayedAtTwoStakesAgreesWithTheTotalsRowOnDealtCards) {
    open({}, 43);
    choose("Combo3", "3H");
    click("Command4");
    click("Command10");
    click("Command10");
    choose("Combo2", "×５");
    click("Command4");
    click("Command6");
    const ShownMoney m = shownMoney(screen->resultsGrid());
    EXPECT_EQ(m.staked, "320");
    EXPECT_EQ(m.hands, "80");
    const vp::Money paid = vp::Money::parse(m.paid).value(), wallets = vp::Money::parse(m.wallets).value();
    EXPECT_EQ(paid - vp::Money::units(320), wallets) << m.paid << " paid, " << m.wallets << " in the wallets";
}

// The stake changed during a run, between two hands of an hour: the live
// captions, the table and the saved line count each hand at its own stake.
// Five hands of two pair at $1, then fifteen of jacks at $2.
TEST_F(StrategySimTest, AStakeChangedDuringARunCountsEachHandAtItsOwnStake) {
    QStringList midRun;
    runAtTwoStakes([] {}, &midRun);
    // After ten hands: 5 + 5 x 2 staked, 5 x 2 + 5 x 2 won.
    EXPECT_EQ(midRun, QStringList({"15", "20", "5"}));
    const QByteArray saved = expectTheTwoStakesRunSaved({"＄２×１", "35", "40", "5", "20", "25"}, "Senryaku.csv");
    EXPECT_EQ(saved.toStdString(),
              "\"20\",\"1\",\"5\",\"5\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"5\",\"15\",\"0\","
              "2,1,#03:04:05#\r\n");
}

// The same on the limit machine: one session of 20 hands (its stops far
// off), the stake changed after its fifth hand.
TEST_F(LimitSimTest, AStakeChangedDuringASessionCountsEachHandAtItsOwnStake) {
    runAtTwoStakes([this] {
        choose("Combo3", "1H");
        typeStop(w<QComboBox>("Combo5"), QStringLiteral("５０倍"), true);
    });
    ASSERT_EQ(screen->machine().recordCount(), 1);
    const QByteArray saved =
        expectTheTwoStakesRunSaved({"＄２×１", "35.00", "40.00", "5", "20.0", "25.0"}, "Gendogaku.csv");
    EXPECT_TRUE(saved.startsWith("\"20\",\"1\",\"5\",")) << saved.toStdString();
    EXPECT_TRUE(saved.endsWith(",2,1,#03:04:05#,100,50\r\n")) << saved.toStdString();
}

// A run at $1 x 1 and its stops, then the boxes set to $5 x 5 (and other
// stops) before the table is shown and again while it shows: every saved
// line holds the stake and stops the run played at.
TEST_F(StrategySimTest, SavedLinesHoldTheStakeOfTheirRunWhateverTheBoxesShowLater) {
    open(repeated(kLosingHand, 20));
    click("Check3");
    click("Command4");
    choose("Combo1", "＄５");
    choose("Combo2", "×５");
    click("Command6");
    prompts->answers = {true};
    click("Command7");
    const QByteArray line =
        "\"20\",\"1\",\"-20\",\"0\",\"-20\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"20\",1,1,#03:04:05#\r\n";
    EXPECT_EQ(dataFileBytes("Senryaku.csv").toStdString(), line.toStdString());
    expectTheSameLinesAppended("Senryaku.csv", line, [this] {
        choose("Combo1", "５￠");
        choose("Combo2", "×３");
    });
}

TEST_F(LimitSimTest, SavedLinesHoldTheStakeAndStopsOfTheirRunWhateverTheBoxesShowLater) {
    open(repeated(kLosingHand, 40));
    click("Check3");
    click("Command4");  // $1 x 1, stops 10 and 25: two sessions of 20 lost hands
    choose("Combo1", "＄５");
    choose("Combo2", "×５");
    typeStop(w<QComboBox>("Combo5"), QStringLiteral("１倍"), true);
    typeStop(w<QComboBox>("Combo6"), QStringLiteral("５倍"), false);
    ASSERT_EQ(screen->machine().upperStop(), vp::Money::units(25));
    ASSERT_EQ(screen->machine().lowerStop(), vp::Money::units(125));
    click("Command6");
    prompts->answers = {true};
    click("Command7");
    const QByteArray lines =
        "\"20\",\"1\",\"-20\",\"0\",\"-20\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"20\","
        "1,1,#03:04:05#,10,25\r\n"
        "\"40\",\"2\",\"-20\",\"0\",\"-20\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"20\","
        "1,1,#03:04:05#,10,25\r\n";
    EXPECT_EQ(dataFileBytes("Gendogaku.csv").toStdString(), lines.toStdString());
    expectTheSameLinesAppended("Gendogaku.csv", lines, [this] {
        choose("Combo1", "５０￠");
        typeStop(w<QComboBox>("Combo5"), QStringLiteral("５０倍"), true);
    });
}

TEST_F(LimitSimTest, EscapeOnTheRecreateQuestionAnswersNothing) {
    open(repeated(kLosingHand, 40));
    click("Check3");
    click("Command4");
    click("Command6");
    prompts->answers = {true};
    click("Command7");
    const QByteArray saved = dataFileBytes("Gendogaku.csv");
    ASSERT_EQ(saved.count("\r\n"), 2);

    // The real question: Escape must neither append nor recreate; only はい
    // (pressed after it here) answers.
    click("Command6");
    std::unique_ptr<kit::Prompter> scripted = kit::setPrompter(nullptr);
    bool seen = false, stayedAfterEscape = false;
    QMessageBox::Icon icon = QMessageBox::Question;
    testing_support::whenNextMessageBoxShows([&](QMessageBox* box) {
        seen = true;
        icon = box->icon();
        QTest::keyClick(box, Qt::Key_Escape);
        stayedAfterEscape = box->isVisible();
        if (box->isVisible()) box->button(QMessageBox::Yes)->click();
    });
    click("Command7");
    kit::setPrompter(std::move(scripted));

    ASSERT_TRUE(seen);
    EXPECT_TRUE(stayedAfterEscape);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(dataFileBytes("Gendogaku.csv"), saved);  // written anew by はい: the same two lines
}

TEST_F(StrategySimTest, LiveHourExtremesShowFractionsAndTheHourKeepsWholeUnits) {
    open(repeated(kLosingHand, 20));
    click("Check3");  // every card drawn: each hand loses its stake
    choose("Combo1", "５￠");
    QStringList lowest;
    QObject::connect(screen, &SimScreen::handPlayed, screen, [&](qint64 hand) {
        if (hand == 1 || hand == 9) {
            screen->refreshDisplay();
            lowest << text("Label23");
        }
    });
    click("Command4");
    EXPECT_EQ(lowest, QStringList({"-0.05", "-0.45"}));
    // Hour 1 is shown: its lowest wallet, -1, in whole units.
    EXPECT_EQ(text("Label23"), "-1");
    EXPECT_EQ(text("Label22"), "0");
}

TEST_F(StrategySimTest, ResultsTableKeepsTheHourColumnAtItsWidth) {
    // The program's own type, whose header would ask more than 500 twips.
    const QFont before = QApplication::font();
    QFont font = before;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), before.family()});
    QApplication::setFont(font);
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{before};
    open({}, 3);
    click("Command4");
    click("Command6");
    auto* view = w<QTableView>("MG");
    EXPECT_EQ(view->columnWidth(1), kit::twips(500));
    int widths = 0;
    for (int c = 0; c < 15; ++c) widths += view->columnWidth(c);
    EXPECT_LE(widths, view->viewport()->width());  // the last column stands whole in the grid
}

TEST_F(LimitSimTest, StopBoxesTakeDigitsOfEitherWidth) {
    open();
    QComboBox* upper = w<QComboBox>("Combo5");
    for (const auto& [typed, units] : {std::pair{"5倍", 5}, std::pair{"２０倍", 20}, std::pair{"1５倍", 15},
                                       std::pair{"20", 15}, std::pair{"２０ 倍", 15}}) {
        upper->setEditText(QString::fromUtf8(typed));
        emit upper->textActivated(upper->currentText());
        EXPECT_EQ(screen->machine().upperStop(), vp::Money::units(units)) << typed;
    }
}

TEST_F(StrategySimTest, UnwritableFileKeepsTableAndCounters) {
    open(repeated(kLosingHand, 20));
    click("Check3");
    click("Command4");
    ASSERT_TRUE(QDir(dir.path()).mkpath("FData/Senryaku.csv"));  // a folder where the file should be
    for (bool recreate : {true, false}) {
        click("Command6");
        prompts->answers = {recreate};
        prompts->messages.clear();
        click("Command7");
        ASSERT_EQ(prompts->messages.size(), 1);
        EXPECT_TRUE(prompts->messages[0].contains("Senryaku.csv"));
        EXPECT_TRUE(screen->resultsTableShown());
        EXPECT_TRUE(enabled("Command7"));
        EXPECT_EQ(text("Label3"), "20");
        click("Command6");
    }
}

}  // namespace
