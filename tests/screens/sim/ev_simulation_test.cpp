// VP期待値シュミレーション, headless: seeded or scripted stores, a fake clock,
// scripted prompts, silent sound and a temporary program folder.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <sys/resource.h>

#include "kit/assets.h"
#include "kit/files/data_file.h"
#include "kit/geometry.h"
#include "kit/grid_view.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/random.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "screens/ev/ev_peek.h"
#include "screens/families.h"
#include "screens/play/play_screen_test.h"
#include "screens/sim/covered_check.h"
#include "screens/sim/ev_simulation.h"
#include "sim/evsim_table.h"
#include "support/drawn_cells.h"
#include "support/file_hooks.h"
#include "support/hang_guard.h"

namespace {

using screens::EvSimulationScreen;

using playtest::c;
using playtest::d;
using playtest::h;
using playtest::s;
using vp::test::repeated;

const char* const kName = "Kihonstep055kairyo";

// Jc Jd 2h 5s 8c dealt; 3c 4d 9h Ks 7d to draw.
const std::vector<int> kJacks = {c(11), d(11), h(2), s(5), c(8), c(3), d(4), h(9), s(13), d(7)};
// A dealt royal flush in spades.
const std::vector<int> kRoyal = {s(10), s(11), s(12), s(13), s(1), c(2), c(3), c(4), c(5), c(6)};

class EvSimScreenTest : public playtest::PlayScreenTest<EvSimulationScreen> {
protected:
    EvSimScreenTest() : PlayScreenTest(kName) {}
    static void SetUpTestSuite() { screens::registerEvScreens(); }

    void TearDown() override {
        kit::Registry::instance().unload("KaH2");
        PlayScreenTest::TearDown();
    }

    EvSimulationScreen* openSeeded(std::uint64_t seed = 17) {
        return openWith([seed] { return std::make_unique<kit::SeededRandom>(seed); });
    }
    EvSimulationScreen* openScripted(std::vector<int> script) { return open(std::move(script)); }

    // Ten stored hands Jc Jd 2h 5s 8c | 3c 4d 9h Ks 7d, played both ways with
    // every pay at 0: the best play keeps nothing (NO), the chart keeps the
    // jacks (JB); the differing list shows all ten.
    bool listTenDifferingJacks() { return listDifferingJacks("1H", "10"); }
    // The same for hours x hands per hour hands.
    bool listDifferingJacks(const QString& hours, const QString& perHour) {
        QString h = hours;
        h.chop(1);
        if (!openScripted(repeated(kJacks, h.toInt() * perHour.toInt()))) return false;
        select("Combo3", hours);
        select("Combo4", perHour);
        for (int box = 0; box < 10; ++box) typePay(box, "0");
        click("Command1");
        click("Command8");
        click("Command10");
        return true;
    }

    // Ten stored hands of jacks, one hour of ten: the best play run at
    // $1 x 1, then the chart at 25 cents x 2.
    bool runEachMethodAtItsOwnStake() {
        if (!openScripted(repeated(kJacks, 10))) return false;
        select("Combo3", "1H");
        select("Combo4", "10");
        click("Command1");
        click("Command4");
        select("Combo1", "２５￠");
        select("Combo2", "×２");
        click("Command2");
        return true;
    }

    QString dataPath(const QString& name) const { return QDir(dir.path()).filePath("FData/" + name); }
    void writeData(const QString& name, const QByteArray& bytes) {
        kit::paths::dataDir();
        QFile f(dataPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    bool enabled(const QString& name) const { return w<QWidget>(name)->isEnabled(); }
    void select(const QString& combo, const QString& item) { w<QComboBox>(combo)->setCurrentText(item); }
    // Types into a pay box as the user does, without finishing the edit.
    QLineEdit* typeInto(int box, const QString& t) {
        auto* e = w<QLineEdit>(QStringLiteral("Text2_%1").arg(box));
        e->selectAll();
        if (t.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else if (t.toLatin1() != t.toUtf8())
            e->insert(t);  // text an input method gives, not key by key
        else
            QTest::keyClicks(e, t);
        return e;
    }
    // The same, and the edit finished.
    void typePay(int box, const QString& t) { emit typeInto(box, t)->editingFinished(); }
    std::vector<std::string> pays() const {
        std::vector<std::string> out;
        for (const vp::Money& m : screen->payTableInMoney()) out.push_back(m.text());
        return out;
    }
    int beeps() { return static_cast<int>(sound->played.count(QStringLiteral("beep"))); }
    void clickListRow(int row) {
        auto* view = w<QTableView>("MG3");
        const QModelIndex index = view->model()->index(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
};

TEST_F(EvSimScreenTest, LoadsWithItsSettingsAndEveryRunButtonOff) {
    ASSERT_NE(openSeeded(), nullptr);
    EXPECT_EQ(screen->windowTitle(), "VP期待値シュミレーション");
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "1000");
    EXPECT_FALSE(enabled("Text1"));
    EXPECT_EQ(text("Label17"), "1");
    EXPECT_EQ(w<QComboBox>("Combo1")->currentText(), "＄１");
    EXPECT_EQ(w<QComboBox>("Combo2")->currentText(), "×１");
    EXPECT_EQ(w<QComboBox>("Combo3")->currentText(), "10H");
    EXPECT_EQ(w<QComboBox>("Combo3")->count(), 31);
    EXPECT_EQ(w<QComboBox>("Combo4")->currentText(), "100");
    EXPECT_EQ(w<QComboBox>("Combo4")->count(), 24);
    EXPECT_EQ(pays(), (std::vector<std::string>{"250", "50", "25", "9", "0", "6", "4", "3", "0", "2", "1"}));
    EXPECT_TRUE(enabled("Command1"));
    EXPECT_TRUE(enabled("Command12"));
    for (const char* b : {"Command2", "Command4", "Command6", "Command3", "Command77", "Command78", "Command5",
                          "Command8", "Command9", "Command10", "Command82", "Command11", "MG3"})
        EXPECT_FALSE(enabled(b)) << b;
    EXPECT_FALSE(w<QWidget>("MG")->isVisible());
    EXPECT_FALSE(w<QWidget>("MG2")->isVisible());
}

TEST_F(EvSimScreenTest, TheTaxBoxLooksEnabled) {
    ASSERT_NE(openSeeded(), nullptr);
    playtest::expectCheckBoxLooksEnabled(w<QCheckBox>("Check1"));
}

TEST_F(EvSimScreenTest, TheResultsTableShowsEveryNumberWholeAtTheLargestRun) {
    const testing_support::ProgramFont font;
    ASSERT_NE(openSeeded(), nullptr);
    // 2000H of 100000 hands at $5 x 5, the hands made about as often as
    // best play makes them.
    const std::int64_t hands = 200000000;
    vp::sim::EvSimHour run;
    run.handCount = hands;
    run.counts = {5200, 23000, 472307, 2302440, 2202860, 2245780, 14889720, 25855780, 42917000, 0};
    std::int64_t made = 0;
    for (std::size_t k = 0; k < 9; ++k) made += run.counts[k];
    run.counts[9] = hands - made;
    run.net = -vp::Money::units(117654321) - *vp::Money::parse("0.75");
    run.highestNet = 1234567;
    run.lowestNet = -117999999;
    vp::sim::EvSimTableSettings settings;
    settings.stake = vp::stakeFromTexts("＄５", "×５");
    auto* view = w<kit::GridView>("MG");
    vp::sim::buildEvSimResultsTable(view->grid(), {run}, settings);
    view->grid().setVisible(true);
    view->refresh();
    view->raise();
    ASSERT_EQ(view->grid().textMatrix(vp::sim::moneyRowOf(1), 7), "295,191,875");  // four of a kind

    const auto drawn = testing_support::drawnCells(*view);
    int cells = 0;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        for (int col = 0; col < view->model()->columnCount(); ++col) {
            const QString whole = view->model()->index(r, col).data().toString();
            if (whole.isEmpty()) continue;
            ++cells;
            ASSERT_TRUE(drawn.count({r, col})) << whole.toStdString();
            EXPECT_EQ(drawn.at({r, col}), whole) << "row " << r << ", column " << col;
        }
    }
    EXPECT_GE(cells, 50);
}

TEST_F(EvSimScreenTest, PayBoxesShowTheLargestPayWhole) {
    const testing_support::ProgramFont font;
    ASSERT_NE(openSeeded(), nullptr);
    for (int box = 0; box < 10; ++box) {
        auto* edit = w<QLineEdit>(QStringLiteral("Text2_%1").arg(box));
        typePay(box, "1000000");
        testing_support::expectBoxDrawsWhole(*edit);
        // Ended by Return with the focus still in the box.
        testing_support::typeAndReturn(*edit, "999999");
        ASSERT_EQ(edit->text(), "999999");
        testing_support::expectBoxDrawsWhole(*edit);
    }
}

TEST_F(EvSimScreenTest, PayTableFollowsStakeCoinsAndTaxBox) {
    ASSERT_NE(openSeeded(), nullptr);
    select("Combo2", "×５");
    EXPECT_EQ(pays()[0], "4000");
    click("Check1");
    EXPECT_EQ(pays()[0], "2800");
    click("Check1");
    EXPECT_EQ(pays()[0], "4000");
    click("Check1");
    for (const char* coins : {"×１", "×２", "×３", "×４"}) {
        select("Combo2", coins);
        EXPECT_EQ(pays()[0], std::to_string(250 * vp::coinsOf(coins))) << coins;
    }
    select("Combo1", "５０￠");
    select("Combo2", "×３");
    EXPECT_EQ(text("Label17"), "1.5");
    EXPECT_EQ(pays()[1], "75");
    EXPECT_EQ(pays()[10], "1.5");
    select("Combo1", "５￠");
    EXPECT_EQ(text("Label17"), "0.15");
    select("Combo3", "2000H");
    select("Combo4", "100000");
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "200000000");
}

TEST_F(EvSimScreenTest, PayBoxesTakeValidPaysAndShowTheLastValidOneOtherwise) {
    ASSERT_NE(openSeeded(), nullptr);
    typePay(3, "8");
    EXPECT_EQ(pays()[3], "8");
    typePay(8, "2.5");
    EXPECT_EQ(pays()[10], "2.5");
    for (const char* bad : {"abc", "", "1.00001", "-1", "1000001", "1e3", "nan"}) {
        typePay(8, bad);
        EXPECT_EQ(w<QLineEdit>("Text2_8")->text(), "2.5") << bad;
        EXPECT_EQ(pays()[10], "2.5") << bad;
    }
    // The five-coin royal box counts only at five coins.
    typePay(9, "1000");
    EXPECT_EQ(pays()[0], "250");
    select("Combo2", "×５");
    EXPECT_EQ(pays()[0], "5000");
    click("Command12");
    EXPECT_EQ(w<QLineEdit>("Text2_9")->text(), "800");
    EXPECT_EQ(w<QLineEdit>("Text2_8")->text(), "1");
    EXPECT_EQ(pays(), (std::vector<std::string>{"4000", "250", "125", "45", "0", "30", "20", "15", "0", "10", "5"}));
    // An edit not yet finished when a run starts is taken (or refused) first.
    click("Command1");
    typeInto(8, "3");
    typeInto(7, "x");
    screen->runEvMode();
    EXPECT_EQ(pays()[10], "15");
    EXPECT_EQ(pays()[9], "10");
    EXPECT_EQ(w<QLineEdit>("Text2_7")->text(), "2");
}

TEST_F(EvSimScreenTest, PayBoxesTakeFullWidthDigitsAsHalfWidthOnes) {
    ASSERT_NE(openSeeded(), nullptr);
    typePay(3, QStringLiteral("４７"));
    EXPECT_EQ(pays()[3], "47");
    EXPECT_EQ(w<QLineEdit>("Text2_3")->text(), "47");
    typePay(8, QStringLiteral("１．５"));
    EXPECT_EQ(pays()[10], "1.5");
    for (const char* refused : {"－１", "１，０００", "４７円", "１。５"}) {
        typePay(8, QString::fromUtf8(refused));
        EXPECT_EQ(w<QLineEdit>("Text2_8")->text(), "1.5") << refused;
        EXPECT_EQ(pays()[10], "1.5") << refused;
    }
}

// A grey caption: no white pixel in the right part of the check box.
bool captionLooksWhite(QWidget* box) {
    const QImage image = box->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 3; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && c.red() >= 250 && c.green() >= 250 && c.blue() >= 250) return true;
        }
    return false;
}

TEST_F(EvSimScreenTest, DuringARunEveryControlThatDoesNothingLooksDisabled) {
    ASSERT_NE(openSeeded(), nullptr);
    select("Combo3", "100H");
    select("Combo4", "10000");  // a million hands: the run is closed long before its end
    screen->setRunThreads(1);
    click("Command1");
    EXPECT_TRUE(captionLooksWhite(w<QWidget>("Check1")));
    struct Seen {
        bool looked = false, running = false, taxEnabled = true, taxWhite = true, chartRun = true, bothRun = true,
             evRun = true;
    } seen;
    // Looked at the first time the run lets events through, with the run
    // under way, then closed.
    QMetaObject::invokeMethod(qApp, [&] {
        seen.looked = true;
        seen.running = screen->isRunning();
        seen.taxEnabled = enabled("Check1");
        seen.taxWhite = captionLooksWhite(w<QWidget>("Check1"));
        seen.chartRun = enabled("Command2");
        seen.bothRun = enabled("Command8");
        seen.evRun = enabled("Command4");
        kit::Registry::instance().unload(kName);
    }, Qt::QueuedConnection);
    screen->runEvMode();
    screen = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(seen.looked);
    EXPECT_TRUE(seen.running);
    EXPECT_FALSE(seen.taxEnabled);
    EXPECT_FALSE(seen.taxWhite);
    EXPECT_FALSE(seen.chartRun);
    EXPECT_FALSE(seen.bothRun);
    EXPECT_FALSE(seen.evRun);
}

TEST_F(EvSimScreenTest, AfterARunTheOtherRunButtonsAreBack) {
    ASSERT_NE(openSeeded(), nullptr);
    click("Command1");
    click("Command4");
    EXPECT_FALSE(enabled("Command4"));  // one run of each mode per store
    EXPECT_TRUE(enabled("Command2"));
    EXPECT_TRUE(enabled("Command8"));
    EXPECT_TRUE(enabled("Check1"));
    EXPECT_TRUE(captionLooksWhite(w<QWidget>("Check1")));
    click("Command2");
    EXPECT_FALSE(enabled("Command2"));
    EXPECT_TRUE(enabled("Command8"));
}

TEST_F(EvSimScreenTest, ListsAfterSeparateRunsCanBeScrolledAndTheirRowsPickNothing) {
    ASSERT_NE(openScripted(repeated(kJacks, 60)), nullptr);
    select("Combo3", "1H");
    select("Combo4", "50");
    for (int box = 0; box < 10; ++box) typePay(box, "0");
    click("Command1");
    click("Command4");
    click("Command2");
    auto* view = w<QTableView>("MG3");
    for (const char* list : {"Command10", "Command9"}) {
        SCOPED_TRACE(list);
        click(list);
        ASSERT_EQ(screen->handList().handRows(), 50);
        EXPECT_TRUE(view->isEnabled());
        QScrollBar* bar = view->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        EXPECT_EQ(view->rowAt(view->viewport()->height() - 2), 49);  // the last hand can be reached
        // The list does not take clicks after separate runs: no hand is picked.
        clickListRow(49);
        EXPECT_FALSE(enabled("Command11"));
        EXPECT_FALSE(screen->listTakesClicks());
        bar->setValue(0);
    }
    // The list of all hands takes clicks again.
    click("Command5");
    EXPECT_TRUE(screen->listTakesClicks());
    clickListRow(2);
    EXPECT_TRUE(enabled("Command11"));
}

TEST_F(EvSimScreenTest, EveryListFilledAnewStartsAtItsFirstRow) {
    ASSERT_TRUE(listDifferingJacks("1H", "50"));
    auto* view = w<QTableView>("MG3");
    // Each list after the one before was scrolled to its end.
    for (const char* list : {"Command5", "Command10", "Command9", "Command10", "Command5"}) {
        SCOPED_TRACE(list);
        QScrollBar* bar = view->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        ASSERT_GT(view->rowAt(0), 0);
        click(list);
        ASSERT_EQ(screen->handList().handRows(), 50);
        EXPECT_EQ(view->rowAt(0), 0);
        EXPECT_EQ(bar->value(), 0);
    }
}

TEST_F(EvSimScreenTest, ACountThatCannotBeHeldGetsAMessageAndTheButtonStays) {
    ASSERT_NE(openSeeded(), nullptr);
    screen->setAvailableMemory(5000);  // less than 1000 hands need
    click("Command1");
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].contains("メモリが足りません")) << prompts->messages[0].toStdString();
    EXPECT_TRUE(enabled("Command1"));
    EXPECT_FALSE(enabled("Command4"));
    EXPECT_TRUE(screen->store().empty());
    screen->setAvailableMemory(std::nullopt);
    click("Command1");
    EXPECT_EQ(screen->store().size(), 1000);
    EXPECT_FALSE(enabled("Command1"));
    for (const char* b : {"Command2", "Command4", "Command8", "Command5"}) EXPECT_TRUE(enabled(b)) << b;
    EXPECT_EQ(text("Label2"), "配る札の作成が終わりました。");
    EXPECT_EQ(beeps(), 1);
    // Later settings do not change the store.
    select("Combo3", "2H");
    EXPECT_EQ(screen->store().size(), 1000);
}

struct RunOutcome {
    std::vector<std::string> evTable, chartTable;
    vp::sim::EvSimCodes evCodes, chartCodes;
    bool operator==(const RunOutcome&) const = default;
};

TEST_F(EvSimScreenTest, BothRunsGiveTheSameTablesAndCodesInAnyOrderAndOnAnyThreads) {
    const auto outcome = [this] {
        return RunOutcome{simtest::cells(screen->evTable()), simtest::cells(screen->strategyTable()),
                          screen->evResultCodes(), screen->strategyResultCodes()};
    };
    // Best play first, on one thread.
    ASSERT_NE(openSeeded(5), nullptr);
    screen->setRunThreads(1);
    click("Command1");
    click("Command4");
    EXPECT_EQ(text("Label2"), "計算が終了しました、結果表示ボタンを押してください。");
    EXPECT_EQ(text("Label1"), "1000");
    EXPECT_TRUE(enabled("Command6"));
    EXPECT_FALSE(enabled("Command4"));
    EXPECT_FALSE(enabled("Command9"));
    click("Command2");
    EXPECT_TRUE(enabled("Command9"));
    EXPECT_TRUE(enabled("Command10"));
    const RunOutcome first = outcome();
    ASSERT_EQ(screen->evTable().rows(), 14);
    EXPECT_EQ(screen->evTable().textMatrix(0, 0), "期待値回数");
    EXPECT_EQ(screen->strategyTable().textMatrix(0, 0), "戦略回数");
    for (int hr = 1; hr <= 10; ++hr) {
        EXPECT_EQ(screen->evTable().textMatrix(hr, 0), std::to_string(100 * hr));
        EXPECT_EQ(screen->strategyTable().textMatrix(hr, 1), std::to_string(hr));
    }
    EXPECT_EQ(screen->evTable().textMatrix(13, 2), "1000");
    EXPECT_EQ(screen->evResultCodes().size(), 1000u);
    EXPECT_NE(screen->evResultCodes(), screen->strategyResultCodes());
    closeScreen();

    // The chart first, on several threads.
    ASSERT_NE(openSeeded(5), nullptr);
    screen->setRunThreads(6);
    click("Command1");
    click("Command2");
    click("Command4");
    EXPECT_EQ(outcome(), first);

    // Both at once: the list of hands follows, four beeps in all.
    const int before = beeps();
    click("Command8");
    EXPECT_EQ(outcome(), first);
    EXPECT_EQ(beeps() - before, 4);
    EXPECT_EQ(text("Label2"), "作成したカードを保存しています。");
    EXPECT_EQ(screen->handList().handRows(), 1000);
    EXPECT_TRUE(enabled("MG3"));
    for (const char* b : {"Command6", "Command3", "Command9", "Command10", "Command8"}) EXPECT_TRUE(enabled(b)) << b;
    for (const char* b : {"Command2", "Command4", "Command77", "Command78", "Command82", "Command11"})
        EXPECT_FALSE(enabled(b)) << b;
    EXPECT_FALSE(w<QWidget>("MG")->isVisible());
    EXPECT_FALSE(w<QWidget>("MG2")->isVisible());
}

TEST_F(EvSimScreenTest, HourRecordsFollowTheStoreWhenTheHourSettingsChange) {
    ASSERT_NE(openSeeded(), nullptr);
    click("Command1");  // 1000 hands for 10 hours of 100
    select("Combo4", "10");  // now 100 hours of 10 would be needed
    click("Command4");
    EXPECT_EQ(screen->evTable().rows(), 104);
    EXPECT_EQ(screen->evTable().textMatrix(100, 0), "1000");
    select("Combo4", "300");  // 3 full hours, 100 hands after them
    click("Command8");
    EXPECT_EQ(screen->strategyTable().rows(), 7);
    EXPECT_EQ(screen->strategyTable().textMatrix(6, 2), "900");
    EXPECT_EQ(std::count(screen->strategyResultCodes().begin(), screen->strategyResultCodes().end(), 0), 0);
}

TEST_F(EvSimScreenTest, ListsOfAllHandsStopAtTenThousandRowsWithAMessageAboveThat) {
    ASSERT_NE(openSeeded(), nullptr);
    select("Combo4", "1000");  // 10 x 1000 = 10,000
    click("Command1");
    click("Command5");
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(screen->handList().handRows(), 10000);
    EXPECT_EQ(screen->handList().columnCount(), 3);
    closeScreen();

    ASSERT_NE(openSeeded(), nullptr);
    select("Combo3", "17H");
    select("Combo4", "600");  // 10,200
    click("Command1");
    click("Command5");
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0],
              "動作維持のため10,000回までの配り札の表示しか行いませんが、データは全数保持されています。");
    EXPECT_EQ(screen->handList().handRows(), 10000);
    EXPECT_EQ(screen->handList().cell(9999, 0), "10000");
    click("Command8");
    click("Command9");
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(prompts->messages[1], "動作維持のため10,000回までの表示しか行いませんが、データは全数保持されています。");
    EXPECT_EQ(screen->handList().columnCount(), 5);
    // The differing list holds every differing hand, with no message.
    click("Command10");
    EXPECT_EQ(prompts->messages.size(), 2);
    const auto differing = vp::sim::differingHands(screen->evResultCodes(), screen->strategyResultCodes());
    EXPECT_EQ(screen->handList().handRows(), static_cast<int>(differing.size()));
    EXPECT_EQ(screen->handList().cell(0, 0).toStdString(), std::to_string(differing[0]));
}

TEST(EvSimHandListModel, AllHandsStopAtTenThousandButDifferingHandsDoNot) {
    vp::sim::HandStore store;
    store.makeSeeded(10001, 3);
    vp::sim::EvSimCodes ev(10001, 1), chart(10001, 2);
    screens::EvSimHandList list(store, ev, chart, nullptr);
    list.showAll(screens::EvSimHandList::Kind::Results);
    EXPECT_EQ(list.rowCount(), 10000);
    EXPECT_EQ(list.cell(9999, 0), "10000");
    EXPECT_EQ(list.cell(0, 3), "RF");
    EXPECT_EQ(list.cell(0, 4), "SF");
    EXPECT_EQ(list.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "交換用のカード");
    list.showDiffering(vp::sim::differingHands(ev, chart));
    EXPECT_EQ(list.rowCount(), 10001);
    EXPECT_EQ(list.handAt(10000), 10001);
    EXPECT_EQ(list.cell(10000, 1).toStdString(), vp::sim::cardLabelsText(store.hand(10001), 0));
}

TEST_F(EvSimScreenTest, WhenBothMethodsAgreeTheDifferingListAndItsFileAreEmpty) {
    ASSERT_NE(openScripted(repeated(kRoyal, 10)), nullptr);
    select("Combo3", "1H");
    select("Combo4", "10");
    click("Command1");
    click("Command8");
    click("Command10");
    EXPECT_EQ(screen->handList().handRows(), 0);
    EXPECT_TRUE(enabled("Command82"));
    clickListRow(0);
    EXPECT_FALSE(enabled("Command11"));  // no hand row to hand over
    kit::paths::dataDir();
    QFile old(QDir(dir.path()).filePath("FData/souicard001.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();
    prompts->answers = {false};
    click("Command82");
    EXPECT_EQ(dataFileBytes("souicard001.csv"), "old\r\n");  // No appends nothing
    prompts->answers = {true};
    click("Command82");
    EXPECT_EQ(dataFileBytes("souicard001.csv"), "");
    EXPECT_EQ(prompts->questions.last(), "相違カードファイルを新規に作り直しますか？いいえの場合以前のデータの後ろに追加されます。");
    EXPECT_EQ(prompts->questionTitles.last(), "ファイル作り直し");
    for (vp::sim::EvSimCodes codes : {screen->evResultCodes(), screen->strategyResultCodes()})
        for (std::uint8_t code : codes) EXPECT_EQ(vp::sim::evSimCodeText(code), "RF");
}

TEST_F(EvSimScreenTest, FilesHoldTheListedHandsAndTheTablesHourRowsByteForByte) {
    ASSERT_TRUE(listTenDifferingJacks());
    ASSERT_EQ(screen->handList().handRows(), 10);
    prompts->answers = {true, true, true, false};
    click("Command82");
    QByteArray expected;
    for (int n = 1; n <= 10; ++n)
        expected += QStringLiteral("\"%1\",\"Jc Jd 2h 5s 8c\",\"3c 4d 9h Ks 7d\",\"NO\",\"JB\",#03:04:05#\r\n").arg(n).toUtf8();
    EXPECT_EQ(dataFileBytes("souicard001.csv"), expected);

    click("Command6");
    EXPECT_TRUE(w<QWidget>("MG")->isVisible());
    click("Command77");
    EXPECT_EQ(dataFileBytes("kitaiti001.csv"),
              "\"10\",\"1\",\"-10\",\"0\",\"-10\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"10\",1,1,"
              "#03:04:05#\r\n");
    EXPECT_TRUE(w<QWidget>("MG")->isVisible());  // a save keeps the table shown
    EXPECT_TRUE(enabled("Command77"));
    click("Command3");
    EXPECT_FALSE(enabled("Command77"));
    clock->advanceMs(1000);
    click("Command78");
    const QByteArray chartLine =
        "\"10\",\"1\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"10\",\"0\",1,1,";
    EXPECT_EQ(dataFileBytes("senryaku001.csv"), chartLine + "#03:04:06#\r\n");
    click("Command78");  // No: the same hour row again, with its own time
    EXPECT_EQ(dataFileBytes("senryaku001.csv"), chartLine + "#03:04:06#\r\n" + chartLine + "#03:04:06#\r\n");
}

// Each table saves the stake its own run played at: best play at $1 x 1, the
// chart at 25c x 2, both saved with the boxes at $5 x 5.
TEST_F(EvSimScreenTest, EachTableSavesTheStakeOfItsOwnRun) {
    ASSERT_TRUE(runEachMethodAtItsOwnStake());
    select("Combo1", "＄５");
    select("Combo2", "×５");
    ASSERT_EQ(text("Label17"), "25");
    click("Command6");
    prompts->answers = {true, true};
    click("Command77");
    click("Command3");
    click("Command78");
    const QByteArray ev = dataFileBytes("kitaiti001.csv");
    const QByteArray chart = dataFileBytes("senryaku001.csv");
    EXPECT_EQ(ev.count("\r\n"), 1);
    EXPECT_TRUE(ev.endsWith("\",1,1,#03:04:05#\r\n")) << ev.toStdString();
    EXPECT_EQ(chart.count("\r\n"), 1);
    EXPECT_TRUE(chart.endsWith("\",0.25,2,#03:04:05#\r\n")) << chart.toStdString();
}

// A stake chosen while a run goes on: the boxes are locked for the run, so
// every hand of it is played, priced and saved at the stake it began with,
// and the money row agrees with the totals row. Two royal flushes and eight
// jacks at 25 cents x 2.
TEST_F(EvSimScreenTest, AStakeChosenDuringARunLeavesEveryHandAtTheRunsStake) {
    std::vector<int> script = repeated(kRoyal, 2);
    for (int k = 0; k < 8; ++k) script.insert(script.end(), kJacks.begin(), kJacks.end());
    ASSERT_NE(openScripted(script), nullptr);
    select("Combo3", "1H");
    select("Combo4", "10");
    select("Combo1", "２５￠");
    select("Combo2", "×２");
    click("Command1");
    bool locked = false;
    QTimer::singleShot(0, screen, [&] {
        auto* denomination = w<QComboBox>("Combo1");
        auto* coins = w<QComboBox>("Combo2");
        locked = !denomination->isEnabled() && !coins->isEnabled();
        QTest::keyClick(denomination, Qt::Key_Down);
        QTest::keyClick(coins, Qt::Key_Up);
    });
    click("Command4");
    EXPECT_TRUE(locked);
    ASSERT_EQ(text("Label17"), "0.5");
    const vp::TextGrid& g = screen->evTable();
    ASSERT_EQ(g.rows(), 5);
    const int money = vp::sim::moneyRowOf(1), stakes = vp::sim::stakesRowOf(1);
    EXPECT_EQ(g.textMatrix(1, 2), "249");
    EXPECT_EQ(g.textMatrix(vp::sim::totalsRowOf(1), 2), "249");
    // 10 x 0.5 staked; 2 x 125 and 8 x 0.5 paid.
    EXPECT_EQ(g.textMatrix(money, 0), "２５￠×２");
    EXPECT_EQ(g.textMatrix(money, 2), "5");
    EXPECT_EQ(g.textMatrix(money, 3), "254");
    EXPECT_EQ(g.textMatrix(money, 5), "250");
    EXPECT_EQ(g.textMatrix(stakes, 2), "10");
    EXPECT_EQ(g.textMatrix(stakes, 3), "508");
    click("Command6");
    prompts->answers = {true};
    click("Command77");
    const QByteArray saved = dataFileBytes("kitaiti001.csv");
    EXPECT_TRUE(saved.endsWith("\",0.25,2,#03:04:05#\r\n")) << saved.toStdString();
}

// Each table prices its own run: the best-play run at $1 x 1 and the chart
// run at 25 cents x 2, then the boxes set to $5 x 5 with the tax box ticked;
// shown again, hidden and shown, both tables are as they were.
TEST_F(EvSimScreenTest, EachTablePricesItsOwnRunWhateverTheStakeBoxesShowLater) {
    ASSERT_TRUE(runEachMethodAtItsOwnStake());
    const int money = vp::sim::moneyRowOf(1);
    click("Command6");
    const std::vector<std::string> ev = simtest::cells(screen->evTable());
    EXPECT_EQ(screen->evTable().textMatrix(money, 0), "＄１×１");
    EXPECT_EQ(screen->evTable().textMatrix(money, 2), "10");
    click("Command3");
    const std::vector<std::string> chart = simtest::cells(screen->strategyTable());
    EXPECT_EQ(screen->strategyTable().textMatrix(money, 0), "２５￠×２");
    EXPECT_EQ(screen->strategyTable().textMatrix(money, 2), "5");
    click("Command6");  // hides both

    select("Combo1", "＄５");
    select("Combo2", "×５");
    click("Check1");
    ASSERT_EQ(text("Label17"), "25");
    for (const char* toggle : {"Command6", "Command6", "Command3", "Command3", "Command3"}) {
        click(toggle);
        EXPECT_EQ(simtest::cells(screen->evTable()), ev) << toggle;
        EXPECT_EQ(simtest::cells(screen->strategyTable()), chart) << toggle;
    }
}

// With either table shown, no key from any control beside it reaches a
// control beneath it; hidden, the table gives each back as it was.
TEST_F(EvSimScreenTest, NoKeyReachesAControlBeneathEitherTable) {
    ASSERT_NE(openSeeded(), nullptr);
    select("Combo3", "1H");
    select("Combo4", "10");
    click("Command1");
    click("Command8");
    ASSERT_TRUE(w<QWidget>("MG3")->isVisible());
    for (const char* toggle : {"Command6", "Command3"}) {
        SCOPED_TRACE(toggle);
        simtest::expectNoKeyReachesBeneath(w<QWidget>(std::string_view(toggle) == "Command6" ? "MG" : "MG2"),
                                           [&] { click(toggle); }, [&] { click(toggle); });
    }
}

// A list filled while a table covers it shows only once the table hides.
TEST_F(EvSimScreenTest, AListFilledUnderATableShowsWhenTheTableHides) {
    ASSERT_NE(openSeeded(), nullptr);
    select("Combo3", "1H");
    select("Combo4", "10");
    click("Command1");
    click("Command8");
    click("Command6");
    click("Command9");
    EXPECT_EQ(screen->handList().kind(), screens::EvSimHandList::Kind::Results);
    EXPECT_FALSE(w<QWidget>("MG3")->isVisible());
    click("Command6");
    EXPECT_TRUE(w<QWidget>("MG3")->isVisible());
}

TEST_F(EvSimScreenTest, AFileThatCannotBeWrittenGivesAMessageAndChangesNothing) {
    ASSERT_TRUE(listTenDifferingJacks());
    // A file where the folder FData should be: nothing can be written there.
    QFile blocker(QDir(dir.path()).filePath("FData"));
    ASSERT_FALSE(blocker.exists());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompts->answers = {true, false};
    click("Command82");
    click("Command6");
    click("Command77");
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_TRUE(prompts->messages[0].contains("souicard001.csv")) << prompts->messages[0].toStdString();
    EXPECT_TRUE(prompts->messages[1].contains("kitaiti001.csv")) << prompts->messages[1].toStdString();
    EXPECT_EQ(screen->handList().handRows(), 10);
    EXPECT_TRUE(enabled("Command82"));
    EXPECT_TRUE(w<QWidget>("MG")->isVisible());
}

TEST_F(EvSimScreenTest, TogglesHideBothTablesAndDisableTheOtherSaveButton) {
    ASSERT_NE(openSeeded(), nullptr);
    click("Command1");
    click("Command8");
    click("Command6");
    EXPECT_TRUE(w<QWidget>("MG")->isVisible());
    EXPECT_TRUE(enabled("Command77"));
    click("Command3");
    EXPECT_TRUE(w<QWidget>("MG")->isVisible());
    EXPECT_TRUE(w<QWidget>("MG2")->isVisible());
    EXPECT_FALSE(enabled("Command77"));
    EXPECT_TRUE(enabled("Command78"));
    click("Command6");  // hides both
    EXPECT_FALSE(w<QWidget>("MG")->isVisible());
    EXPECT_FALSE(w<QWidget>("MG2")->isVisible());
    EXPECT_FALSE(enabled("Command77"));
    EXPECT_FALSE(enabled("Command78"));
    EXPECT_TRUE(screen->strategyTableShown());
    click("Command3");  // its flag was still set: the hide branch
    EXPECT_FALSE(w<QWidget>("MG2")->isVisible());
    click("Command3");
    EXPECT_TRUE(w<QWidget>("MG2")->isVisible());
}

// Either table, shown after runs at $5 x 5 (the widest captions), leaves no
// control showing cut beside it; hidden, it gives back every control it hid.
TEST_F(EvSimScreenTest, ATableShownLeavesNoControlShowingCutBesideIt) {
    ASSERT_NE(openSeeded(), nullptr);
    select("Combo1", "＄５");
    select("Combo2", "×５");
    ASSERT_EQ(text("Label17"), "25");
    select("Combo3", "1H");
    select("Combo4", "10");
    click("Command1");
    click("Command8");
    const std::vector<std::string> before = simtest::visibleNames(screen);
    for (const char* toggle : {"Command6", "Command3"}) {
        SCOPED_TRACE(toggle);
        click(toggle);
        auto* table = w<QWidget>(std::string_view(toggle) == "Command6" ? "MG" : "MG2");
        ASSERT_TRUE(table->isVisible());
        EXPECT_EQ(table->geometry(), QRect(0, 0, kit::twips(12210), kit::twips(4400)));
        EXPECT_EQ(simtest::controlsCoveredInPart(table), std::vector<std::string>{});
    }
    click("Command6");  // hides both
    EXPECT_EQ(simtest::visibleNames(screen), before);
}

TEST_F(EvSimScreenTest, AListedHandGoesToTheCheckScreenWithTheCurrentPays) {
    ASSERT_TRUE(listTenDifferingJacks());
    // Pays changed after the runs are what the check screen receives.
    click("Command12");
    typePay(8, "1.5");
    select("Combo1", "２５￠");
    select("Combo2", "×５");
    click("Check1");
    EXPECT_FALSE(enabled("Command11"));
    clickListRow(3);
    ASSERT_TRUE(enabled("Command11"));
    click("Command11");
    auto* check = kit::Registry::instance().findAs<screens::EvCheckScreen>("KaH2");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->handCards(), (vp::Hand{c(11), d(11), h(2), s(5), c(8)}));
    EXPECT_DOUBLE_EQ(check->payTable()[0], 700);   // 800 x 1.25 x 0.7
    EXPECT_DOUBLE_EQ(check->payTable()[3], 11.25);
    EXPECT_DOUBLE_EQ(check->payTable()[10], 1.875);
    EXPECT_FALSE(screen->isEnabled());
    EXPECT_FALSE(enabled("Command11"));
    kit::Registry::instance().unload("KaH2");
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_FALSE(enabled("Command11"));
}

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Closing waits in the event queue when the work starts: the work's first
// look at the events finds it, whatever the speed of the machine.
void closeAtTheFirstLook(const QString& how) {
    QMetaObject::invokeMethod(
        qApp,
        [how] {
            if (how == "menu")
                kit::Registry::instance().closeAllForExit();
            else
                kit::Registry::instance().unload(kName);
        },
        Qt::QueuedConnection);
}

TEST_F(EvSimScreenTest, ClosingDuringTheBestPlayRunStopsItAndStartsNoChartRun) {
    ASSERT_NE(openSeeded(), nullptr);
    select("Combo3", "100H");
    select("Combo4", "10000");  // a million hands: the table of deals is built first
    screen->setRunThreads(1);
    click("Command1");
    const int before = beeps();
    QPointer<EvSimulationScreen> open = screen;
    closeAtTheFirstLook("screen");
    screen->runBothModes();
    screen = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(beeps(), before);  // no closing steps, no second run, no list
}


TEST_F(EvSimScreenTest, AnAppendOntoATornLineKeepsItAsALineOfItsOwnAndAPipeGetsAMessage) {
    ASSERT_TRUE(listTenDifferingJacks());
    // A save cut short by a crash left half a line.
    const QByteArray whole = "\"9\",\"Jc Jd 2h 5s 8c\",\"3c 4d 9h Ks 7d\",\"NO\",\"JB\",#01:00:00#\r\n";
    writeData("souicard001.csv", whole + "\"10\",\"Jc Jd 2h");
    prompts->answers = {false};
    click("Command82");
    const QByteArray saved = dataFileBytes("souicard001.csv");
    EXPECT_TRUE(saved.startsWith(whole + "\"10\",\"Jc Jd 2h\r\n\"1\",\"Jc Jd 2h 5s 8c\""))
        << saved.left(200).toStdString();
    EXPECT_EQ(saved.count("\r\n"), 12);
    EXPECT_TRUE(prompts->messages.isEmpty());

    // A named pipe in place of the file: a message at once, nothing waits.
    for (const char* name : {"souicard001.csv", "kitaiti001.csv"}) {
        QFile::remove(dataPath(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(dataPath(name)).constData(), 0644), 0);
    }
    click("Command6");
    // With no one at the other end of either pipe, a save that opened one
    // would wait there for good and the clicks would not return.
    for (const bool recreate : {true, false}) {
        prompts->answers = {recreate, recreate};
        click("Command82");
        click("Command77");
    }
    ASSERT_EQ(prompts->messages.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString name = i % 2 == 0 ? "souicard001.csv" : "kitaiti001.csv";
        EXPECT_TRUE(prompts->messages[i].startsWith(kit::notRegularFileText(name))) << prompts->messages[i].toStdString();
        EXPECT_TRUE(prompts->messages[i].contains("ファイルは変わっていません")) << prompts->messages[i].toStdString();
    }
    EXPECT_FALSE(QFileInfo(dataPath("souicard001.csv")).isFile());
    EXPECT_TRUE(enabled("Command82"));
}

// A large save held at the disk: the worker's first write waits there until
// atFirstWrite, run on the worker, has had the screen do what it needs (the
// screen handles events meanwhile); the later writes go straight through.
class HeldDisk {
public:
    explicit HeldDisk(std::function<void()> atFirstWrite)
        : hooks_(HookedCalls::Sync(), [calls = std::make_shared<std::atomic<int>>(0), first = std::move(atFirstWrite)](
                                          int fd, const char* data, size_t size) {
              if ((*calls)++ == 0) first();
              return ::write(fd, data, size);
          }) {}

private:
    FileHooks hooks_;
};

// Runs step on the GUI thread at its next look at events and waits, on the
// calling thread, until it has run. Past the hang limit the wait ends,
// failing the test, and the step no longer runs. Called on the GUI thread
// itself (a save that does not run on a worker), it does nothing: the step
// is never seen.
void onGuiThreadAndWait(QObject* context, std::function<void()> step) {
    if (QThread::currentThread() == qApp->thread()) return;
    struct Run {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false, givenUp = false;
    };
    const auto run = std::make_shared<Run>();
    QMetaObject::invokeMethod(
        context,
        [run, step = std::move(step)] {
            {
                std::lock_guard lock(run->mutex);
                if (run->givenUp) return;
            }
            step();
            std::lock_guard lock(run->mutex);
            run->done = true;
            run->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(run->mutex);
    if (!testing_support::waitUntil(run->changed, lock, [&run] { return run->done; })) {
        run->givenUp = true;
        ADD_FAILURE() << "the window did not run the step asked of it from the save within the hang limit";
    }
}

TEST_F(EvSimScreenTest, ASaveRunsOffTheGuiThreadWithItsRunAndSaveButtonsOff) {
    ASSERT_TRUE(listDifferingJacks("2H", "10000"));  // 20,000 differing hands, about 1.3 MB
    ASSERT_EQ(screen->handList().handRows(), 20000);
    bool checked = false;
    QStringList off, status;
    int questionsDuringSave = -1;
    {
        HeldDisk disk([&] {
            onGuiThreadAndWait(screen, [&] {
                for (const char* name : {"Command1", "Command4", "Command2", "Command8", "Command77", "Command78",
                                         "Command82", "Command6", "Command3"})
                    if (!enabled(name)) off << name;
                status << w<QLabel>("Label2")->text();
                click("Command82");  // a second save does not start
                questionsDuringSave = static_cast<int>(prompts->questions.size());
                checked = true;
            });
        });
        prompts->answers = {true};
        click("Command82");
    }
    ASSERT_TRUE(checked);
    EXPECT_EQ(off.size(), 9) << off.join(' ').toStdString();
    EXPECT_EQ(questionsDuringSave, 1);
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status[0].contains("souicard001.csv") && status[0].contains("%")) << status[0].toStdString();
    EXPECT_EQ(dataFileBytes("souicard001.csv").count("\r\n"), 20000);
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_TRUE(enabled("Command82"));
    EXPECT_TRUE(enabled("Command6"));
    EXPECT_FALSE(enabled("Command77"));  // as before the save
}

// The screen closed while its save is at the disk: the click returns once
// the worker has stopped, and the old file is as it was.
TEST_F(EvSimScreenTest, ClosingDuringASaveStopsItAndLeavesTheOldFile) {
    for (const bool recreate : {true, false}) {
        ASSERT_TRUE(listDifferingJacks("2H", "10000"));
        writeData("souicard001.csv", "old\r\n");
        QPointer<EvSimulationScreen> open = screen;
        bool closed = false;
        {
            HeldDisk disk([&] {
                onGuiThreadAndWait(qApp, [&] {
                    kit::Registry::instance().unload(kName);
                    closed = true;
                });
            });
            prompts->answers = {recreate};
            click("Command82");
        }
        ASSERT_TRUE(closed);
        screen = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open.isNull()) << recreate;
        EXPECT_EQ(dataFileBytes("souicard001.csv"), "old\r\n") << recreate;
        EXPECT_EQ(QDir(dataPath("")).entryList(QDir::Files | QDir::Hidden), QStringList{"souicard001.csv"}) << recreate;
        EXPECT_TRUE(prompts->messages.isEmpty()) << recreate;
    }
}

// The store of the largest settings, or of a million hands for the chart's
// table, stopped by closing the screen or the main menu: the click returns,
// no beep, and the screen is gone (AddressSanitizer watches that nothing
// touches it afterwards).
TEST_F(EvSimScreenTest, ClosingWhileTheStoreIsMadeOrATableIsBuiltStopsTheWork) {
    struct Case {
        const char* how;
        const char* button;  // after the store, or none: close while it is made
    };
    for (const Case& c : {Case{"screen", ""}, Case{"menu", ""}, Case{"screen", "Command4"}, Case{"menu", "Command2"}}) {
        SCOPED_TRACE(std::string(c.how) + " " + c.button);
        ASSERT_NE(openSeeded(), nullptr);
        screen->setAvailableMemory(std::uint64_t{4} << 30);  // room for 200,000,000 hands
        const bool storeOnly = std::string(c.button).empty();
        select("Combo3", storeOnly ? "2000H" : "100H");
        select("Combo4", storeOnly ? "100000" : "10000");
        screen->setRunThreads(2);
        if (!storeOnly) click("Command1");
        const int before = beeps();
        QPointer<EvSimulationScreen> open = screen;
        closeAtTheFirstLook(c.how);
        const double peakBefore = peakResidentMb();
        click(storeOnly ? "Command1" : c.button);
        // A finished store would have touched 1.6 GB.
        if (storeOnly) {
            EXPECT_LT(peakResidentMb() - peakBefore, 400.0);
        }
        screen = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open.isNull());
        EXPECT_EQ(beeps(), before);
        EXPECT_TRUE(prompts->messages.isEmpty());
    }
}

TEST_F(EvSimScreenTest, TheSameSeedGivesTheSameStoreOnAnyThreadsInTheBackgroundOrNot) {
    // The screen's generator is seeded with 23; the store it deals in the
    // background equals the one dealt here at once from the same seed.
    vp::sim::HandStore direct;
    kit::SeededRandom random(23);
    ASSERT_EQ(direct.makeForRun(300'000, random, 1, vp::sim::availableMemoryBytes()), vp::sim::HandStore::Outcome::Made);
    for (unsigned threads : {1u, 3u, 8u}) {
        ASSERT_NE(openSeeded(23), nullptr);
        select("Combo3", "30H");
        select("Combo4", "10000");
        screen->setRunThreads(threads);
        click("Command1");
        ASSERT_EQ(screen->store().size(), direct.size()) << threads;
        for (std::int64_t n = 1; n <= direct.size(); ++n)
            ASSERT_EQ(screen->store().packedHand(n), direct.packedHand(n)) << "threads " << threads << " hand " << n;
        EXPECT_EQ(text("Label2"), "配る札の作成が終わりました。");
        for (const char* b : {"Command2", "Command4", "Command8", "Command5", "Combo1", "Combo3", "Check1", "Text2_0"})
            EXPECT_TRUE(enabled(b)) << b;
        EXPECT_FALSE(enabled("Command1"));
        closeScreen();
    }
}

}  // namespace
