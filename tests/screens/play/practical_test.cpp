// 実戦トレーニング, headless: scripted cards, a fake clock, scripted prompts,
// silent sound and a temporary program folder.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "screens/play/practical.h"
#include "screens/play/play_screen_test.h"
#include "support/hang_guard.h"
#include "support/disk_full.h"
#include "support/finish_log.h"
#include "support/held_sync.h"
#include "screens/play/writer_gate.h"

namespace {

using namespace playtest;
using screens::PracticalScreen;

const QByteArray kHeaderLine =
    "\"日付\",\"賭金\",\"交換札\",\"配札\",\"自分最終札\",\"期待最終札\",\"自結\",\"期結\",\"自配当\",\"期配当\","
    "\"自分期待値\",\"期待期待値\"\r\n";

class PracticalTest : public PlayScreenTest<PracticalScreen> {
protected:
    PracticalTest() : PlayScreenTest("Jitusen") {}

    QString logPath() const { return QDir(dir.path()).filePath("FData/実戦明細.csv"); }
    // Once the saves queued are done and their outcomes told.
    void settle() const {
        if (screen) testing_support::finishLog(screen->detailLog());
    }
    QByteArray logBytes() const {
        settle();
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll();
    }
    // Closes the screen while the disk holds a record's sync, which the
    // close's watch lets go (or the program ends, with exit). A close that
    // returns while the disk still holds it did not wait for its records:
    // that fails here, and the disk lets go so that the screen can go.
    // Closes the screen with the writer held at `gate`, letting it go should
    // the close end without it (a close that never showed its window).
    void closeGated(WriterGate& gate) {
        kit::Registry::instance().unload(name_);
        gate.open();
        closeScreen();
    }
    void closeHolding(HeldSync& disk, bool exit = false) {
        if (exit) {
            kit::Registry::instance().closeAllForExit();
        } else {
            kit::Registry::instance().unload(name_);
        }
        if (!disk.released()) {
            ADD_FAILURE() << "the close ended while the disk still held its records";
            disk.release();
        }
        closeScreen();
    }
};

// Jc Jd 2h 7s 9c dealt; Jh 3d Ks 4c 8d to draw.
const std::vector<int> kJacksHand = {c(11), d(11), h(2), s(7), c(9), h(11), d(3), s(13), c(4), d(8)};
// A dealt flush 2h 5h 8h Jh Kh; As 3c 4d 6s 7c to draw.
const std::vector<int> kFlushHand = {h(2), h(5), h(8), h(11), h(13), s(1), c(3), d(4), s(6), c(7)};
// Qc Qd 3h 8s Tc dealt; 2d 4h 6s 7d 9h to draw.
const std::vector<int> kQueensHand = {c(12), d(12), h(3), s(8), c(10), d(2), h(4), s(6), d(7), h(9)};

TEST_F(PracticalTest, LoadsIdleWithItsStakeAndAnEmptyLog) {
    ASSERT_NE(open({}), nullptr);
    EXPECT_EQ(screen->windowTitle(), "実戦トレーニング");
    EXPECT_EQ(screen->size(), QSize(642, 342));
    EXPECT_EQ(text("Label17"), "1");
    EXPECT_EQ(w<QComboBox>("Combo1")->currentText(), "＄１");
    EXPECT_EQ(w<QComboBox>("Combo2")->currentText(), "×１");
    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    EXPECT_FALSE(w<QPushButton>("Command3")->isVisible());
    EXPECT_EQ(w<QPushButton>("Command1")->geometry(), w<QPushButton>("Command3")->geometry());
    EXPECT_FALSE(w<QCheckBox>("Check1")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("Check4")->isChecked());
    EXPECT_EQ(text("Label21_17"), "あなた");
    for (const char* cell : {"Label15_12", "Label15_11", "Label15_13", "Label5", "Label7", "Label23", "Label26"})
        EXPECT_EQ(text(cell), "0") << cell;
    EXPECT_FALSE(w("Label15_18")->isVisible());  // 期待値先生's row is never shown
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(screen->cardRow()->shownCard(p), 0);
    // The log is there, empty, in a data folder made for it.
    EXPECT_EQ(logBytes(), QByteArray());
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(PracticalTest, CheckBoxesLookEnabledTickedOrNot) {
    ASSERT_NE(open({}), nullptr);
    for (const char* name : {"Check1", "Check4"}) playtest::expectCheckBoxLooksEnabled(w<QCheckBox>(name));
}

TEST_F(PracticalTest, AScriptedHandFromDealToSettle) {
    ASSERT_NE(open(kJacksHand), nullptr);
    clock->advanceMs(2000);
    click("Command1");

    // Dealt, the jacks pre-held, the stake charged at once.
    EXPECT_EQ(screen->phase(), PracticalScreen::Phase::Holding);
    EXPECT_EQ(text("Label4"), "2.0秒");
    const QStringList dealtLabels = {"Jc", "Jd", "2h", "7s", "9c"};
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(screen->cardRow()->shownCard(p), kJacksHand[static_cast<std::size_t>(p - 1)]);
        EXPECT_EQ(text(QStringLiteral("Label13_%1").arg(p)), dealtLabels[p - 1]);
    }
    EXPECT_EQ(screen->playerHoldMask(), 0b11000);
    EXPECT_TRUE(screen->cardRow()->markerShown(1));
    EXPECT_TRUE(screen->cardRow()->markerShown(2));
    EXPECT_FALSE(screen->cardRow()->markerShown(3));
    EXPECT_EQ(text("Label3"), "1");
    EXPECT_EQ(text("Label15_12"), "1");
    EXPECT_EQ(text("Label15_13"), "-1");
    EXPECT_EQ(text("Label5"), "0");
    EXPECT_EQ(text("Label7"), "0");
    EXPECT_EQ(text("Label15_18"), "1");  // 期待値先生 is charged too
    EXPECT_FALSE(w<QPushButton>("Command1")->isVisible());
    EXPECT_TRUE(w<QPushButton>("Command3")->isVisible());

    // The player lets both jacks go: one by its card, one by its marker.
    clock->advanceMs(10300);
    click("Image1_1");
    click("Image2_2");
    EXPECT_EQ(screen->playerHoldMask(), 0);
    EXPECT_FALSE(screen->cardRow()->markerShown(1));
    EXPECT_EQ(text("Label4"), "12.3秒");

    click("Command3");
    // Holding nothing: the five replacements in order.
    const vp::Hand replacements = {h(11), d(3), s(13), c(4), d(8)};
    EXPECT_EQ(screen->playerFinal(), replacements);
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(screen->cardRow()->shownCard(p), replacements[static_cast<std::size_t>(p - 1)]);
        EXPECT_FALSE(screen->cardRow()->markerShown(p));
        EXPECT_EQ(text(QStringLiteral("Label13_%1").arg(p)), dealtLabels[p - 1]);  // still the dealt labels
    }
    EXPECT_EQ(text("Label6"), "NOTHING!!");
    // The practical screen's result keeps its yellow for nothing too.
    EXPECT_EQ(w<QLabel>("Label6")->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(text("Label33"), "0.0回/分");
    // 期待値先生 keeps the jacks and makes three of a kind with the same cards.
    EXPECT_EQ(screen->bestHoldMask(), 0b11000);
    EXPECT_EQ(screen->bestFinal(), (vp::Hand{c(11), d(11), h(11), d(3), s(13)}));
    EXPECT_EQ(text("Label8"), "3 of a Kind");
    // The player's row.
    EXPECT_EQ(text("Label15_12"), "1");
    EXPECT_EQ(text("Label15_11"), "0");
    EXPECT_EQ(text("Label15_13"), "-1");
    EXPECT_EQ(text("Label5"), "0");
    EXPECT_EQ(text("Label7"), "-1");
    EXPECT_EQ(text("Label23"), "0");
    EXPECT_EQ(text("Label26"), "1");
    EXPECT_EQ(text("Label15_23"), "0");
    // 期待値先生's hidden row.
    EXPECT_EQ(text("Label15_17"), "3");
    EXPECT_EQ(text("Label15_19"), "2");
    EXPECT_EQ(text("Label10"), "2");
    EXPECT_EQ(text("Label11"), "0");
    EXPECT_EQ(text("Label19"), "1");
    EXPECT_EQ(text("Label31"), "0");
    EXPECT_EQ(text("Label15_25"), "3");
    // Expected values in money: the player's "-----" row and the jacks' row.
    EXPECT_EQ(text("Label12").toStdString(), screen->grid().expectedValueTextOfHold(0));
    EXPECT_EQ(text("Label9").toStdString(), screen->grid().expectedValueTextOfHold(0b11000));
    EXPECT_GT(text("Label12").toDouble(), 0.25);
    EXPECT_LT(text("Label12").toDouble(), 0.40);
    EXPECT_GT(text("Label9").toDouble(), 1.5);
    EXPECT_LT(text("Label9").toDouble(), 1.6);
    // Settled: the deal button back, the cards no longer toggle.
    EXPECT_EQ(screen->phase(), PracticalScreen::Phase::Settled);
    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    EXPECT_FALSE(w<QPushButton>("Command3")->isVisible());
    click("Image1_3");
    EXPECT_FALSE(screen->cardRow()->markerShown(3));

    // Sounds: the deal, two beeps, the draw, then only 期待値先生's coins.
    EXPECT_EQ(sound->played, QStringList({"CardDeal.wav", "beep", "beep", "Card.wav", "Micoin.wav"}));

    // One record, written at once.
    const QByteArray record = "\"26/01/02 03:04:17\",1,\"Jh3dKs4c8d\",\"JcJd2h7s9c\",\"Jh3dKs4c8d\",\"JcJdJh3dKs\","
                              "\"NO\",\"3K\",0,3,\"" +
                              text("Label12").toLatin1() + "\",\"" + text("Label9").toLatin1() + "\"\r\n";
    EXPECT_EQ(logBytes(), record);
}

TEST_F(PracticalTest, ADoubleClickOnACardIsOneToggle) {
    ASSERT_NE(open(kJacksHand), nullptr);
    click("Command1");
    ASSERT_EQ(screen->playerHoldMask(), 0b11000);
    // What the window system delivers for a double click: press, release,
    // the double click in place of the second press, release.
    auto doubleClick = [this](const QString& name) {
        QWidget* target = w<QWidget>(name);
        QTest::mousePress(target, Qt::LeftButton);
        QTest::mouseRelease(target, Qt::LeftButton);
        QTest::mouseDClick(target, Qt::LeftButton);
        QTest::mouseRelease(target, Qt::LeftButton);
    };
    doubleClick("Image1_3");  // held, not held and released again
    EXPECT_EQ(screen->playerHoldMask(), 0b11100);
    EXPECT_TRUE(screen->cardRow()->markerShown(3));
    doubleClick("Image2_1");  // the marker likewise
    EXPECT_EQ(screen->playerHoldMask(), 0b01100);
    EXPECT_EQ(sound->played, QStringList({"CardDeal.wav", "beep", "beep"}));
    // Two separate clicks still flip it twice.
    click("Image1_5");
    click("Image1_5");
    EXPECT_EQ(screen->playerHoldMask(), 0b01100);
}

TEST_F(PracticalTest, MadeHandsArePreHeldWithTheirMarkers) {
    const std::vector<int> rest = {c(6), d(10), h(12), s(3), d(1)};
    const struct {
        const char* what;
        std::vector<int> dealt;
        int mask;
    } cases[] = {
        {"two pair", {c(5), d(5), h(9), s(9), c(13)}, 0b11110},
        {"three of a kind", {c(8), d(8), h(8), s(4), c(13)}, 0b11100},
        {"pair of sevens", {c(7), d(7), h(2), s(9), c(13)}, 0},
        {"straight A-5", {c(1), d(2), h(3), s(4), c(5)}, 0b11111},
        {"full house", {c(8), d(4), h(8), s(4), s(8)}, 0b11111},
        {"kings apart", {c(13), d(2), h(7), s(9), h(13)}, 0b10001},
    };
    for (const auto& k : cases) {
        ASSERT_NE(open(concat({k.dealt, rest})), nullptr);
        click("Command1");
        EXPECT_EQ(screen->playerHoldMask(), k.mask) << k.what;
        for (int p = 1; p <= 5; ++p)
            EXPECT_EQ(screen->cardRow()->markerShown(p), bool((k.mask >> (5 - p)) & 1)) << k.what << p;
        // A click on a pre-held card releases it.
        if (k.mask & 0b10000) {
            click("Image1_1");
            EXPECT_EQ(screen->playerHoldMask(), k.mask & 0b01111) << k.what;
        }
        closeScreen();
    }
}

TEST_F(PracticalTest, BestPlayerAtFiveDollarsAndTheLoggedValues) {
    ASSERT_NE(open(kFlushHand), nullptr);
    w<QComboBox>("Combo1")->setCurrentIndex(7);  // ＄５
    EXPECT_EQ(text("Label17"), "5");
    click("Command1");
    EXPECT_EQ(screen->playerHoldMask(), 0b11111);
    click("Image1_5");  // gives up the king for a fifth card
    click("Command3");

    EXPECT_EQ(screen->playerFinal(), (vp::Hand{h(2), h(5), h(8), h(11), s(1)}));
    EXPECT_EQ(text("Label6"), "NOTHING!!");
    // Four hearts with the jack: (8 flushes x 6 + 3 jacks x 1) / 47 x 5 = 5.42553..
    EXPECT_EQ(text("Label12"), "5.4255");
    // The made flush kept whole: 6 x 5.
    EXPECT_EQ(screen->bestHoldMask(), 0b11111);
    EXPECT_EQ(text("Label9"), "30");
    EXPECT_EQ(text("Label8"), "Flush");
    EXPECT_EQ(text("Label15_25"), "30");
    EXPECT_EQ(logBytes(), "\"26/01/02 03:04:05\",5,\"As3c4d6s7c\",\"2h5h8hJhKh\",\"2h5h8hJhAs\",\"2h5h8hJhKh\","
                          "\"NO\",\"FL\",0,30,\"5.4255\",\"30\"\r\n");
    EXPECT_EQ(sound->played, QStringList({"CardDeal.wav", "beep", "Card.wav", "Smcoin.wav"}));
}

TEST_F(PracticalTest, TheDrawSoundsThePlayersCoinsThenTheTeachersAndTheMuteBoxSilencesAll) {
    // Jc Jd Jh 5s 5c dealt, the full house pre-held; Js 2d come for the
    // fives the player lets go: four jacks for the player, the full house
    // kept whole by 期待値先生.
    const std::vector<int> fullHouse = {c(11), d(11), h(11), s(5), c(5), s(11), d(2), h(3), s(4), c(6)};
    expectTheDrawsCoinsPlayerFirstAndNoneWhileMuted(fullHouse);
}

TEST_F(PracticalTest, EachHandKeepsTheStakeItWasDealtWith) {
    ASSERT_NE(open(concat({kFlushHand, kQueensHand, kJacksHand})), nullptr);
    // Hand 1 at 1: the pre-held flush pays 6.
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label15_11"), "6");
    EXPECT_EQ(text("Label5"), "5");

    // Hand 2 dealt at 5 cents; the stake goes to 5 before its draw.
    w<QComboBox>("Combo1")->setCurrentIndex(0);
    EXPECT_EQ(text("Label17"), "0.05");
    click("Command1");
    EXPECT_EQ(text("Label15_12"), "1.05");  // hand 1 keeps its 1
    w<QComboBox>("Combo1")->setCurrentIndex(7);
    click("Command3");
    // Queens kept, jacks or better: paid at the hand's 5 cents, a win.
    EXPECT_EQ(text("Label6"), "Jacks or Better");
    EXPECT_EQ(text("Label15_12"), "1.05");
    EXPECT_EQ(text("Label15_11"), "6.05");
    EXPECT_EQ(text("Label15_13"), "5");
    EXPECT_EQ(text("Label5"), "5");
    EXPECT_EQ(text("Label23"), "2");
    EXPECT_EQ(text("Label26"), "0");
    EXPECT_EQ(text("Label15_23"), "0.05");

    // Hand 3 at 5.
    click("Command1");
    EXPECT_EQ(text("Label15_12"), "6.05");
    EXPECT_EQ(text("Label15_13"), "0");
    click("Image1_1");
    click("Image1_2");
    click("Command3");  // nothing held: nothing made
    EXPECT_EQ(text("Label15_13"), "0");
    EXPECT_EQ(text("Label7"), "0");
    EXPECT_EQ(text("Label26"), "1");

    const QList<QByteArray> lines = logBytes().split('\n');
    ASSERT_EQ(lines.size(), 4);  // three records and the empty rest
    EXPECT_TRUE(lines[0].startsWith("\"26/01/02 03:04:05\",1,")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("\"26/01/02 03:04:05\",0.05,\"2d4h6s7d9h\",\"QcQd3h8sTc\",\"QcQd2d4h6s\","))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(",\"JB\",\"JB\",0.05,0.05,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("\"26/01/02 03:04:05\",5,")) << lines[2].toStdString();
}

TEST_F(PracticalTest, HighestWalletShowsWholeUnitsHalvesToEven) {
    ASSERT_NE(open(concat({kFlushHand, kJacksHand})), nullptr);
    w<QComboBox>("Combo1")->setCurrentIndex(4);  // ５０￠
    EXPECT_EQ(text("Label17"), "0.5");
    click("Command1");
    click("Command3");  // the pre-held flush pays 3
    EXPECT_EQ(text("Label15_13"), "2.5");
    EXPECT_EQ(text("Label5"), "2");
    EXPECT_EQ(text("Label10"), "2");  // 期待値先生 played the same flush
    click("Command1");
    click("Command3");  // the jacks make three of a kind: 1.5
    EXPECT_EQ(text("Label15_13"), "3.5");
    EXPECT_EQ(text("Label5"), "4");
    EXPECT_EQ(text("Label7"), "0");
}

TEST_F(PracticalTest, HandsPerMinuteCountTheHandsSettledBefore) {
    ASSERT_NE(open(concat({kJacksHand, kQueensHand, kFlushHand})), nullptr);
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label33"), "0.0回/分");
    click("Command1");
    click("Command3");  // no time has passed: still 0.0, not a division by zero
    EXPECT_EQ(text("Label33"), "0.0回/分");
    clock->advanceMs(40000);
    click("Command1");
    click("Command3");  // two hands in 40 seconds
    EXPECT_EQ(text("Label33"), "3.0回/分");
    EXPECT_EQ(text("Label4"), "40.0秒");
}

TEST_F(PracticalTest, OneGeneratorPerScreenAndNoDealInsideADeal) {
    int generators = 0;
    const std::vector<int> script = concat({kJacksHand, kQueensHand});
    kit::setRandomFactory([&] {
        ++generators;
        return std::make_unique<kit::ScriptedRandom>(script);
    });
    screen = qobject_cast<PracticalScreen*>(kit::Registry::instance().show("Jitusen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(generators, 1);

    // A second press while the card backs show does nothing.
    int pressedAgain = 0;
    QMetaObject::invokeMethod(
        screen,
        [&] {
            ++pressedAgain;
            screen->dealHand();
        },
        Qt::QueuedConnection);
    screen->dealHand();
    QCoreApplication::processEvents();
    EXPECT_EQ(pressedAgain, 1);
    EXPECT_EQ(screen->handsDealt(), 1);
    EXPECT_EQ(screen->dealtCards()[0], c(11));
    click("Command3");
    click("Command1");
    EXPECT_EQ(screen->dealtCards()[0], c(12));  // the script goes on: no reseeding
    EXPECT_EQ(generators, 1);
}

TEST_F(PracticalTest, ClosingWhileTheCardBacksShowStopsTheDeal) {
    ASSERT_NE(open(kJacksHand), nullptr);
    QPointer<PracticalScreen> guard = screen;
    QMetaObject::invokeMethod(screen, [] { kit::Registry::instance().unload("Jitusen"); }, Qt::QueuedConnection);
    screen->dealHand();
    EXPECT_FALSE(kit::Registry::instance().isLoaded("Jitusen"));
    ASSERT_FALSE(guard.isNull());  // still alive until the deal returned
    EXPECT_EQ(guard->handsDealt(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    screen = nullptr;
    // The log is made as the screen opened it, even though the close came
    // before the writer had begun (nobody else holds the log).
    EXPECT_EQ(logBytes(), QByteArray());
}

TEST_F(PracticalTest, RecreatingTheLogYesAndNo) {
    // A log already there keeps its lines at load.
    QDir(dir.path()).mkpath("FData");
    {
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old line\r\n");
    }
    ASSERT_NE(open(concat({kJacksHand, kQueensHand, kFlushHand})), nullptr);
    EXPECT_EQ(logBytes(), "old line\r\n");

    // No: nothing changes, the next record follows the old lines.
    prompts->answers = {false};
    click("Command2");
    ASSERT_EQ(prompts->questions.size(), 1);
    EXPECT_EQ(prompts->questions[0], "保存ファイルを新規に作り直しますか？過去のデータを消しますか?");
    EXPECT_EQ(prompts->questionTitles[0], "ファイル作り直し");
    EXPECT_EQ(logBytes(), "old line\r\n");
    click("Command1");
    click("Command3");
    QByteArray content = logBytes();
    EXPECT_TRUE(content.startsWith("old line\r\n\"26/01/02"));
    EXPECT_EQ(content.count("\r\n"), 2);

    // Yes: exactly the header, in UTF-8; later records follow it.
    prompts->answers = {true};
    click("Command2");
    EXPECT_EQ(logBytes(), kHeaderLine);
    click("Command1");
    click("Command3");
    content = logBytes();
    EXPECT_TRUE(content.startsWith(kHeaderLine + "\"26/01/02 03:04:05\",1,\"2d4h6s7d9h\"")) << content.toStdString();
    EXPECT_EQ(content.count("\r\n"), 2);

    // Yes in the middle of a hand: the hand's record still follows.
    click("Command1");
    prompts->answers = {true};
    click("Command2");
    click("Command3");
    content = logBytes();
    EXPECT_TRUE(content.startsWith(kHeaderLine + "\"26/01/02 03:04:05\",1,\"As3c4d6s7c\"")) << content.toStdString();
    settle();
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(PracticalTest, RecordsOnDiskAtOnceAndAfterTheScreenCloses) {
    ASSERT_NE(open(concat({kJacksHand, kQueensHand})), nullptr);
    click("Command1");
    click("Command3");
    // On disk while the screen is still open: a kill now loses nothing.
    EXPECT_EQ(logBytes().count("\r\n"), 1);
    click("Command1");  // dealt, never drawn: never logged
    closeScreen();
    EXPECT_EQ(logBytes().count("\r\n"), 1);
    EXPECT_TRUE(logBytes().startsWith("\"26/01/02 03:04:05\",1,\"Jh3dKs4c8d\""));

    // Reopened: a new session, records go after the old ones.
    ASSERT_NE(open(kFlushHand), nullptr);
    EXPECT_EQ(text("Label15_12"), "0");
    click("Command1");
    click("Command3");
    const QList<QByteArray> lines = logBytes().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].contains("\"2h5h8hJhKh\""));
}

TEST_F(PracticalTest, ALogThatCannotBeOpenedIsReportedOnceAndPlayGoesOn) {
    // The log's name is taken by a folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath("FData/実戦明細.csv"));
    ASSERT_NE(open(concat({kJacksHand, kQueensHand})), nullptr);
    settle();
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].contains("実戦明細.csv"));
    click("Command1");
    click("Command3");
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label3"), "2");
    EXPECT_EQ(text("Label26").toInt() + text("Label23").toInt(), 2);
    settle();
    EXPECT_EQ(prompts->messages.size(), 1);
}

TEST_F(PracticalTest, ASlowDiskNeverHoldsTheWindowAndClosingKeepsEveryRecord) {
    ASSERT_NE(open(concat({kJacksHand, kQueensHand, kFlushHand, kJacksHand})), nullptr);
    settle();
    HeldSync disk;
    click("Command1");
    click("Command3");  // its record's sync is held
    disk.waitForSync();
    ASSERT_FALSE(disk.syncedOnWindowThread());
    // The window goes on: events are handled, hands are played and their
    // records queued, 初期化 answered No.
    bool handled = false;
    QMetaObject::invokeMethod(screen, [&handled] { handled = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
    for (int hand = 2; hand <= 4; ++hand) {
        click("Command1");
        click("Command3");
    }
    prompts->answers = {false};
    click("Command2");
    EXPECT_EQ(text("Label3"), "4");
    EXPECT_FALSE(disk.syncedOnWindowThread());
    // Closing waits for the records queued.
    disk.release();
    closeScreen();
    const QList<QByteArray> lines = logBytes().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("\"26/01/02 03:04:05\",1,\"Jh3dKs4c8d\""));
    EXPECT_TRUE(lines[1].startsWith("\"26/01/02 03:04:05\",1,\"2d4h6s7d9h\""));
    EXPECT_TRUE(lines[2].startsWith("\"26/01/02 03:04:05\",1,\"As3c4d6s7c\""));
    EXPECT_TRUE(lines[3].startsWith("\"26/01/02 03:04:05\",1,\"Jh3dKs4c8d\""));
    EXPECT_TRUE(prompts->messages.isEmpty());
}

// What a close's wait shows, pass by pass, for the length of a test.
class ScopedCloseWatch {
public:
    explicit ScopedCloseWatch(screens::DetailLog::CloseWatch watch)
        : previous_(screens::DetailLog::setCloseWatch(std::move(watch))) {}
    ~ScopedCloseWatch() { screens::DetailLog::setCloseWatch(std::move(previous_)); }
    ScopedCloseWatch(const ScopedCloseWatch&) = delete;
    ScopedCloseWatch& operator=(const ScopedCloseWatch&) = delete;

private:
    screens::DetailLog::CloseWatch previous_;
};

QString noticeText(QWidget* notice) {
    auto* label = notice->findChild<QLabel*>(screens::DetailLog::noticeTextName());
    return label ? label->text() : QStringLiteral("<no text>");
}

// The close window's stop button as the user finds it: its text, and
// whether it was on, and so pressed.
struct StopPress {
    QString text;
    bool pressed = false;
};
StopPress pressStop(QWidget* notice) {
    auto* stop = notice->findChild<QPushButton*>(screens::DetailLog::stopButtonName());
    if (!stop) return {QStringLiteral("<no button>"), false};
    const StopPress press{stop->text(), stop->isEnabled()};
    if (press.pressed) QTest::mouseClick(stop, Qt::LeftButton);
    return press;
}

// The data folder's files, hidden ones included.
QStringList dataFolderFiles(const QString& programDir) {
    return QDir(QDir(programDir).filePath("FData")).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The disk holds the first record's sync while three more hands are played;
// then the screen closes, or the program ends. The close waits however long
// the disk takes (an hour on the kit's clock here), showing how many records
// are left, and every record reaches the log in its order; no lock file stays.
TEST_F(PracticalTest, ClosingWithRecordsQueuedWritesEveryOneHoweverLongTheDiskTakes) {
    const struct {
        const char* how;
        bool programEnds;
    } cases[] = {{"the screen closes", false}, {"the program ends", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.how);
        QFile::remove(logPath());
        ASSERT_NE(open(concat({kJacksHand, kQueensHand, kFlushHand, kJacksHand})), nullptr);
        settle();
        int passes = 0;
        QString shown;
        {
            HeldSync disk;
            click("Command1");
            click("Command3");
            disk.waitForSync();
            for (int hand = 2; hand <= 4; ++hand) {
                click("Command1");
                click("Command3");
            }
            ScopedCloseWatch watch([&](QWidget* notice) {
                if (++passes == 1) {
                    clock->advanceMs(3600 * 1000);
                    return;
                }
                if (passes == 2) shown = notice ? noticeText(notice) : QStringLiteral("<not shown>");
                disk.release();
            });
            closeHolding(disk, k.programEnds);
        }
        EXPECT_GE(passes, 2);
        EXPECT_EQ(shown, "実戦明細.csv に手の記録を保存しています。残り 4 件です。");
        const QList<QByteArray> lines = logBytes().split('\n');
        ASSERT_EQ(lines.size(), 5);
        EXPECT_TRUE(lines[0].contains(",1,\"Jh3dKs4c8d\"")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].contains(",1,\"2d4h6s7d9h\"")) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].contains(",1,\"As3c4d6s7c\"")) << lines[2].toStdString();
        EXPECT_TRUE(lines[3].contains(",1,\"Jh3dKs4c8d\"")) << lines[3].toStdString();
        EXPECT_EQ(dataFolderFiles(dir.path()), QStringList{"実戦明細.csv"});
        EXPECT_TRUE(prompts->messages.isEmpty());
    }
}

// The close's window shows once the wait has lasted half a second on the
// kit's clock (not at 499 ms, at 500 ms); its button stops waiting for the
// records not yet given to the disk, says how many will be lost, and the
// message after the close says the same number, which is what the log lacks.
TEST_F(PracticalTest, StoppingTheCloseWaitDropsTheRecordsNotYetWrittenAndSaysHowMany) {
    ASSERT_NE(open(concat({kJacksHand, kQueensHand, kFlushHand, kJacksHand, kQueensHand})), nullptr);
    settle();
    constexpr int kHands = 5;
    int stage = 0;
    bool shownEarly = false;
    QString waiting, button, stopping;
    {
        HeldSync disk;
        click("Command1");
        click("Command3");
        disk.waitForSync();
        for (int hand = 2; hand <= kHands; ++hand) {
            click("Command1");
            click("Command3");
        }
        ScopedCloseWatch watch([&](QWidget* notice) {
            if (stage < 2) {
                if (notice) shownEarly = true;
                clock->advanceMs(stage == 0 ? 499 : 1);
                ++stage;
                return;
            }
            if (!notice) {
                ADD_FAILURE() << "no window at half a second";
                disk.release();
                return;
            }
            if (stage == 2) {
                waiting = noticeText(notice);
                button = pressStop(notice).text;
                ++stage;
                return;
            }
            if (stage == 3) stopping = noticeText(notice);
            ++stage;
            disk.release();
        });
        closeHolding(disk);
    }
    EXPECT_FALSE(shownEarly);
    EXPECT_EQ(waiting, "実戦明細.csv に手の記録を保存しています。残り 5 件です。");
    EXPECT_EQ(button, "待たずに閉じる（4 件の記録は保存されません）");
    EXPECT_EQ(stopping, "保存を待たずに閉じます。書き込み中の記録 1 件を書き終えるまでお待ちください。");
    // The record the disk was syncing is written; the others are not.
    const int written = static_cast<int>(logBytes().count("\r\n"));
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(logBytes().startsWith("\"26/01/02 03:04:05\",1,\"Jh3dKs4c8d\""));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(prompts->messages[0], QStringLiteral("%1 件の記録は保存されませんでした。").arg(kHands - written));
    EXPECT_EQ(dataFolderFiles(dir.path()), QStringList{"実戦明細.csv"});
}

// When every record left is already being written, stopping would save
// nothing: the button is there, off.
TEST_F(PracticalTest, TheCloseWaitCannotBeStoppedWhenEveryRecordLeftIsBeingWritten) {
    ASSERT_NE(open(concat({kJacksHand})), nullptr);
    settle();
    bool enabled = true;
    QString button;
    {
        HeldSync disk;
        click("Command1");
        click("Command3");
        disk.waitForSync();
        ScopedCloseWatch watch([&](QWidget* notice) {
            if (!notice) {
                clock->advanceMs(500);
                return;
            }
            const StopPress press = pressStop(notice);
            button = press.text;
            enabled = press.pressed;
            disk.release();
        });
        closeHolding(disk);
    }
    EXPECT_EQ(button, "待たずに閉じる（0 件の記録は保存されません）");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(logBytes().count("\r\n"), 1);
    EXPECT_TRUE(prompts->messages.isEmpty());
}

// Another copy of the program is saving to the log and keeps its lock (as
// `flock` run on the file does): the records of this screen wait for it, or
// 初期化's new log, which holds no record, does. Closing then waits, but a
// stop drops every record, the one whose save waits for the lock included,
// or cancels the new log, and ends the close at once, while the other copy
// still holds the lock: the button, the notice and the message agree on the
// number, and the log is left as it was.
TEST_F(PracticalTest, AStopEndsAtOnceACloseWaitingForAnotherCopysLock) {
    const struct {
        int hands;
        bool recreate;  // 初期化 answered Yes after the hands
    } cases[] = {{1, false}, {8, false}, {0, true}};
    for (const auto& k : cases) {
        const int hands = k.hands;
        SCOPED_TRACE(testing::Message() << hands << " hands" << (k.recreate ? ", then 初期化" : ""));
        prompts->messages.clear();
        ASSERT_NE(open(repeated(kJacksHand, hands)), nullptr);
        settle();
        const QByteArray before = logBytes();
        int other = ::open(QFile::encodeName(logPath()).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        const auto letGo = [&other] {
            if (other < 0) return;
            ::close(other);
            other = -1;
        };
        for (int hand = 1; hand <= hands; ++hand) {
            click("Command1");
            click("Command3");
        }
        if (k.recreate) {
            prompts->answers = {true};
            click("Command2");
        }
        QString button, after;
        bool pressed = false;
        const testing_support::HangDeadline deadline;
        {
            ScopedCloseWatch watch([&](QWidget* notice) {
                if (other < 0) return;  // given up: the close goes on to its end
                if (!notice) {
                    clock->advanceMs(500);
                    return;
                }
                if (!pressed) {
                    pressed = true;
                    const StopPress press = pressStop(notice);
                    button = press.text;
                    if (press.pressed) return;
                    ADD_FAILURE() << "the button is off while the records wait for the lock";
                    letGo();
                    return;
                }
                after = noticeText(notice);
                if (!after.startsWith("保存を待たずに閉じます。")) {
                    ADD_FAILURE() << "the press did not stop the wait: " << after.toStdString();
                    letGo();
                } else if (deadline.passed()) {
                    ADD_FAILURE() << "the stopped close still waits for the other copy's lock";
                    letGo();
                }
            });
            kit::Registry::instance().unload(name_);
            if (!pressed) {
                ADD_FAILURE() << "the close ended without waiting for its records";
                letGo();  // the screen's log waits for its save as it goes
            }
            closeScreen();
        }
        EXPECT_GE(other, 0) << "the close ended only once the other copy let go";
        letGo();
        EXPECT_EQ(button.toStdString(), QStringLiteral("待たずに閉じる（%1 件の記録は保存されません）").arg(hands).toStdString());
        EXPECT_FALSE(after.contains("書き込み中")) << after.toStdString();
        EXPECT_EQ(prompts->messages.join('|').toStdString(),
                  hands > 0 ? QStringLiteral("%1 件の記録は保存されませんでした。").arg(hands).toStdString() : "");
        EXPECT_EQ(logBytes(), before);
        EXPECT_EQ(dataFolderFiles(dir.path()), QStringList{"実戦明細.csv"});
    }
}

// Another copy holds the log's lock while four hands are played, and the
// close's window shows: all four records can still be dropped. Then the
// other copy lets go, and the first save (the records queued when the
// writer took it) gets the lock and is being synced (the disk holds it):
// the button says at once, before the close's next pass, what a stop now
// drops, and a stop drops exactly that; the records being written reach
// the log.
TEST_F(PracticalTest, TheStopButtonFollowsTheWriterAsSoonAsASaveGetsTheLock) {
    ASSERT_NE(open(repeated(kJacksHand, 4)), nullptr);
    settle();
    int other = ::open(QFile::encodeName(logPath()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    QString waiting, writing;
    {
        HeldSync disk;
        for (int hand = 1; hand <= 4; ++hand) {
            click("Command1");
            click("Command3");
        }
        ScopedCloseWatch watch([&](QWidget* notice) {
            if (!notice) {
                clock->advanceMs(screens::DetailLog::kCloseNoticeMs);
                return;
            }
            if (other < 0) {
                disk.release();
                return;
            }
            auto* stop = notice->findChild<QPushButton*>(screens::DetailLog::stopButtonName());
            ASSERT_NE(stop, nullptr);
            waiting = stop->text();
            ::close(other);
            other = -1;
            disk.waitForSync();
            QCoreApplication::processEvents();  // what the writer told meanwhile, no pass
            writing = stop->text();
            QTest::mouseClick(stop, Qt::LeftButton);
        });
        closeHolding(disk);
    }
    if (other >= 0) ::close(other);
    EXPECT_EQ(waiting.toStdString(), "待たずに閉じる（4 件の記録は保存されません）");
    const int written = static_cast<int>(logBytes().count("\r\n"));
    EXPECT_GE(written, 1);
    EXPECT_EQ(writing.toStdString(),
              QStringLiteral("待たずに閉じる（%1 件の記録は保存されません）").arg(4 - written).toStdString());
    const QString lost = written < 4 ? QStringLiteral("%1 件の記録は保存されませんでした。").arg(4 - written) : QString();
    EXPECT_EQ(prompts->messages.join('|').toStdString(), lost.toStdString());
}

// What the close's window shows while the writer is held at one of its steps:
// the text, and the stop button's text and whether it is on. Read after the
// events the writer sent meanwhile, with no pass of the close between.
struct StepSeen {
    std::string step, text, button;
    bool on = false;
    bool operator==(const StepSeen&) const = default;
};
void PrintTo(const StepSeen& s, std::ostream* os) {
    *os << "{" << s.step << ": " << s.text << " / " << s.button << (s.on ? " on" : " off") << "}";
}

// Steps the writer from one held step to the next, inside the close's wait
// (the window shown), and notes what the window shows at each, `count`
// steps in all; then lets the writer go.
std::vector<StepSeen> stepThrough(WriterGate& gate, QWidget* notice, int count) {
    std::vector<StepSeen> seen;
    for (int i = 0; i < count; ++i) {
        if (i > 0) gate.pass();
        const auto at = gate.waitForWriter();
        if (!at) break;
        QCoreApplication::processEvents();  // what the writer told since, no pass
        auto* stop = notice->findChild<QPushButton*>(screens::DetailLog::stopButtonName());
        seen.push_back({stepName(*at), noticeText(notice).toStdString(),
                        stop ? stop->text().toStdString() : "<no button>", stop && stop->isEnabled()});
    }
    gate.open();
    return seen;
}

std::string leftText(int left) {
    return QStringLiteral("実戦明細.csv に手の記録を保存しています。残り %1 件です。").arg(left).toStdString();
}
// Closes the screen by `close`, under the close's wait; at its window steps
// the writer through `count` held steps and notes what the window shows.
template <class Clock>
std::vector<StepSeen> closeSteppingThrough(WriterGate& gate, Clock& clock, int count, const std::function<void()>& close) {
    std::vector<StepSeen> seen;
    ScopedCloseWatch watch([&](QWidget* notice) {
        if (!notice) {
            clock->advanceMs(screens::DetailLog::kCloseNoticeMs);
            return;
        }
        if (seen.empty()) seen = stepThrough(gate, notice, count);
    });
    close();
    return seen;
}
std::string buttonText(int dropped) {
    return QStringLiteral("待たずに閉じる（%1 件の記録は保存されません）").arg(dropped).toStdString();
}

// The writer is held at every step of its saves while the screen closes:
// the first hand's record taken, two more queued behind it. At each step the
// window shows, before its next pass, how many records are left and how many
// a stop would drop: a save taken or asking for the lock can still be
// dropped whole, one with the lock is being written, one ended is gone.
TEST_F(PracticalTest, TheCloseWindowCountsExactlyAtEveryStepOfTheWriter) {
    using Step = screens::DetailLog::WriterStep;
    ASSERT_NE(open(repeated(kJacksHand, 3)), nullptr);
    settle();
    WriterGate gate({Step::Taken, Step::WaitingForLock, Step::Locked, Step::Ended});
    screen->detailLog().setStepWatch(gate.watch());
    click("Command1");
    click("Command3");
    ASSERT_EQ(gate.waitForWriter(), Step::Taken);
    for (int hand = 2; hand <= 3; ++hand) {
        click("Command1");
        click("Command3");
    }
    const std::vector<StepSeen> seen = closeSteppingThrough(gate, clock, 8, [&] { closeGated(gate); });
    const std::vector<StepSeen> expected = {
        {"taken", leftText(3), buttonText(3), true},          // the first record and two queued
        {"waiting for the lock", leftText(3), buttonText(3), true},
        {"locked", leftText(3), buttonText(2), true},         // the first is being written
        {"ended", leftText(2), buttonText(2), true},
        {"taken", leftText(2), buttonText(2), true},          // the two, joined
        {"waiting for the lock", leftText(2), buttonText(2), true},
        {"locked", leftText(2), buttonText(0), false},
        {"ended", leftText(0), buttonText(0), false},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(logBytes().count("\r\n"), 3);
    EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join('|').toStdString();
}

// As above, and the stop button is pressed with the writer held at one of
// its steps: a stop drops exactly the number the button shows there, the
// message after the close says that number, and the log holds the others.
TEST_F(PracticalTest, AStopAtAnyStepOfTheWriterDropsWhatTheButtonSays) {
    using Step = screens::DetailLog::WriterStep;
    const struct {
        const char* where;
        int steps;  // held steps passed before the press
        int dropped;
    } cases[] = {
        {"the first save taken", 0, 3},        {"the first save asking for the lock", 1, 3},
        {"the first save locked", 2, 2},       {"the first save ended", 3, 2},
        {"the second save taken", 4, 2},       {"the second save asking for the lock", 5, 2},
        {"the second save locked (off)", 6, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        prompts->messages.clear();
        QFile::remove(logPath());
        ASSERT_NE(open(repeated(kJacksHand, 3)), nullptr);
        settle();
        WriterGate gate({Step::Taken, Step::WaitingForLock, Step::Locked, Step::Ended});
        screen->detailLog().setStepWatch(gate.watch());
        for (int hand = 1; hand <= 3; ++hand) {
            click("Command1");
            click("Command3");
            if (hand == 1) {
                ASSERT_EQ(gate.waitForWriter(), Step::Taken);
            }
        }
        std::optional<StopPress> press;
        {
            ScopedCloseWatch watch([&](QWidget* notice) {
                if (!notice) {
                    clock->advanceMs(screens::DetailLog::kCloseNoticeMs);
                    return;
                }
                if (press) return;
                for (int i = 0; i < k.steps; ++i) {
                    gate.pass();
                    gate.waitForWriter();
                }
                QCoreApplication::processEvents();  // what the writer told since, no pass
                press = pressStop(notice);
                gate.open();
            });
            closeGated(gate);
        }
        ASSERT_TRUE(press.has_value()) << "the close never showed its window";
        EXPECT_EQ(press->text.toStdString(), buttonText(k.dropped));
        EXPECT_EQ(press->pressed, k.dropped > 0);
        EXPECT_EQ(logBytes().count("\r\n"), 3 - k.dropped);
        EXPECT_EQ(prompts->messages.join('|').toStdString(),
                  k.dropped > 0 ? QStringLiteral("%1 件の記録は保存されませんでした。").arg(k.dropped).toStdString() : "");
    }
}

// The disk fails every sync, so the log could not be opened; 初期化 is
// answered Yes and the screen closes at once. The new log gets the lock and
// fails; then the old log is tried, which waits for the lock again, and a
// stop can end it: the button comes back on as soon as that second save asks
// for the lock, and goes off once it has it.
TEST_F(PracticalTest, TheStopButtonComesBackOnWhenAFailedNewLogFallsBackOnTheOld) {
    using Step = screens::DetailLog::WriterStep;
    SyncFails failing;
    ASSERT_NE(open({}), nullptr);
    settle();
    ASSERT_EQ(prompts->messages.size(), 1);  // the log cannot be opened
    ASSERT_FALSE(screen->detailLog().isLogging());
    WriterGate gate({Step::WaitingForLock, Step::Locked, Step::Ended});
    screen->detailLog().setStepWatch(gate.watch());
    prompts->answers = {true};
    click("Command2");
    ASSERT_EQ(gate.waitForWriter(), Step::WaitingForLock);
    const std::vector<StepSeen> seen = closeSteppingThrough(gate, clock, 5, [&] { closeGated(gate); });
    const std::vector<StepSeen> expected = {
        {"waiting for the lock", leftText(0), buttonText(0), true},  // the new log
        {"locked", leftText(0), buttonText(0), false},
        {"waiting for the lock", leftText(0), buttonText(0), true},  // the old one, once it failed
        {"locked", leftText(0), buttonText(0), false},
        {"ended", leftText(0), buttonText(0), false},
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(prompts->messages.size(), 2);
    EXPECT_TRUE(prompts->messages[1].endsWith("を作り直せません。記録せずに続けます。"))
        << prompts->messages[1].toStdString();
}

// The screen opens while another copy holds the log, so the log's opening
// check waits for the lock; no hand is played. Closing the screen, or ending
// the program, has nothing to save: it ends while the other copy still holds
// the file, with no message, and the file stays as it was.
TEST_F(PracticalTest, ACloseWithNoRecordDoesNotWaitForTheLogsOpeningCheck) {
    for (const bool programEnds : {false, true}) {
        SCOPED_TRACE(programEnds ? "the program ends" : "the screen closes");
        prompts->messages.clear();
        ASSERT_NE(open({}), nullptr);
        const QByteArray before = logBytes();  // the log is made
        closeScreen();
        int other = ::open(QFile::encodeName(logPath()).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        ASSERT_NE(open({}), nullptr);
        const testing_support::HangDeadline deadline;
        {
            // The kit's clock stands still: no close window is due. A close
            // that waits for the check waits for the other copy, until the
            // hang limit lets it go.
            ScopedCloseWatch watch([&](QWidget*) {
                if (other < 0 || !deadline.passed()) return;
                ADD_FAILURE() << "the close waits for the log's opening check";
                ::close(other);
                other = -1;
            });
            if (programEnds)
                kit::Registry::instance().closeAllForExit();
            else
                kit::Registry::instance().unload(name_);
            closeScreen();
        }
        EXPECT_GE(other, 0) << "the close ended only once the other copy let go";
        if (other >= 0) ::close(other);
        EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join('|').toStdString();
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

// The disk goes bad during the close: every sync fails (EIO, or ENOSPC as
// a disk that finds no room only when flushing). The close ends with one
// message that counts the records not saved, a stop's included, and the
// log keeps exactly the records saved before.
TEST_F(PracticalTest, ADiskFailingDuringTheCloseEndsWithTheCountOfRecordsNotSaved) {
    const struct {
        const char* how;
        int error;
        bool stop;  // the user stops waiting first
    } cases[] = {{"EIO", EIO, false}, {"ENOSPC", ENOSPC, false}, {"EIO after a stop", EIO, true}};
    constexpr int kSaved = 10, kHands = 15;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.how);
        prompts->messages.clear();
        QFile::remove(logPath());
        ASSERT_NE(open(repeated(kJacksHand, kHands)), nullptr);
        for (int hand = 1; hand <= kSaved; ++hand) {
            click("Command1");
            click("Command3");
        }
        ASSERT_EQ(logBytes().count("\r\n"), kSaved);
        QString button;
        {
            HeldSync disk;
            for (int hand = kSaved + 1; hand <= kHands; ++hand) {
                click("Command1");
                click("Command3");
                if (hand == kSaved + 1) disk.waitForSync();
            }
            ScopedCloseWatch watch([&](QWidget* notice) {
                if (disk.released()) return;
                if (!k.stop) {
                    disk.release(k.error);
                    return;
                }
                if (!notice) {
                    clock->advanceMs(500);
                    return;
                }
                button = pressStop(notice).text;
                disk.release(k.error);
            });
            closeHolding(disk);
        }
        if (k.stop) {
            EXPECT_EQ(button.toStdString(), "待たずに閉じる（4 件の記録は保存されません）");
        }
        EXPECT_EQ(logBytes().count("\r\n"), kSaved);
        EXPECT_EQ(prompts->messages.join('|').toStdString(),
                  QStringLiteral("記録ファイル %1 に書き込めませんでした。%2 件の記録は保存されませんでした。")
                      .arg(logPath())
                      .arg(kHands - kSaved)
                      .toStdString());
    }
}

}  // namespace
