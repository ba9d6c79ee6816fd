// 対戦トレーニング, headless: scripted cards, a fake clock, silent sound.
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include "screens/play/play_screen_test.h"
#include "screens/match/match.h"

namespace {

using namespace playtest;
using screens::MatchScreen;
using vp::Seat;

// Kh Qh Jh Th 3h dealt (a flush with four to a royal); 2c 4d 7s 8c Ah to draw.
const std::vector<int> kFourRoyalFlush = {h(13), h(12), h(11), h(10), h(3), c(2), d(4), s(7), c(8), h(1)};
// Jh Th 5c 5d 2s dealt; 5h Jc 9d 5s 3c to draw.
const std::vector<int> kFivesOrJack = {h(11), h(10), c(5), d(5), s(2), h(5), c(11), d(9), s(5), c(3)};
// A dealt royal Ts Js Qs Ks As; 2c 3c 4c 5c 6c to draw.
const std::vector<int> kRoyal = {s(10), s(11), s(12), s(13), s(1), c(2), c(3), c(4), c(5), c(6)};

// Cells of one statistics row: staked, won, wallet, highest, lowest, wins, losses.
struct RowCells {
    const char* who;
    std::array<const char*, 7> names;
};
const RowCells kStrategyRow = {"戦略先生", {"Label15_15", "Label15_14", "Label15_16", "Label8", "Label9", "Label14", "Label30"}};
const RowCells kEvRow = {"期待値先生", {"Label15_18", "Label15_17", "Label15_19", "Label10", "Label11", "Label19", "Label31"}};
const RowCells kCompletionRow = {"成約率小僧", {"Label15_21", "Label15_20", "Label15_22", "Label12", "Label13", "Label22", "Label32"}};
const RowCells kPlayerRow = {"あなた", {"Label15_12", "Label15_11", "Label15_13", "Label5", "Label7", "Label23", "Label26"}};

class MatchScreenTest : public PlayScreenTest<MatchScreen> {
protected:
    MatchScreenTest() : PlayScreenTest("Kyousou") {}

    void expectRow(const RowCells& row, std::array<const char*, 7> values) {
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ(text(row.names[i]), values[i]) << row.who << " " << row.names[i];
    }
    void mute(bool on) { w<QCheckBox>("Check4")->setChecked(on); }
    QColor colour(const char* label) { return w(label)->palette().color(QPalette::WindowText); }
};

TEST_F(MatchScreenTest, LoadsWithSoundsOffAndFourEmptyRows) {
    ASSERT_NE(open({}), nullptr);
    EXPECT_EQ(screen->windowTitle(), "対戦トレーニング");
    EXPECT_TRUE(w<QCheckBox>("Check4")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(w<QCheckBox>("Check1")->text(), "期待値計算に３０％税金を反映させる");
    EXPECT_EQ(text("Label17"), "1");
    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    EXPECT_FALSE(w<QPushButton>("Command3")->isVisible());
    EXPECT_EQ(w<QPushButton>("Command3")->text(), "カードを交換する");
    EXPECT_EQ(w<QPushButton>("Command1")->geometry(), w<QPushButton>("Command3")->geometry());
    for (const RowCells* row : {&kStrategyRow, &kEvRow, &kCompletionRow, &kPlayerRow})
        expectRow(*row, {"0", "0", "0", "0", "0", "0", "0"});
    EXPECT_EQ(text("Label21_14"), "戦略先生");
    EXPECT_EQ(text("Label21_15"), "期待値先生");
    EXPECT_EQ(text("Label21_16"), "成約率小僧");
    EXPECT_EQ(text("Label21_17"), "あなた");
    // Computer rows in yellow, the player's in white; the rows stack in that order.
    EXPECT_TRUE(w("Label21_14")->styleSheet().contains("yellow"));
    EXPECT_TRUE(w("Label21_17")->styleSheet().contains("white"));
    EXPECT_LT(w("Label15_15")->mapTo(screen, QPoint()).y(), w("Label15_18")->mapTo(screen, QPoint()).y());
    EXPECT_LT(w("Label15_21")->mapTo(screen, QPoint()).y(), w("Label15_12")->mapTo(screen, QPoint()).y());
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(screen->cardRow()->shownCard(p), 0);
    click("Image1_1");  // no hand: no hold
    EXPECT_EQ(screen->playerHoldMask(), 0);
}

TEST_F(MatchScreenTest, FlushWithFourToARoyal) {
    ASSERT_NE(open(kFourRoyalFlush), nullptr);
    clock->advanceMs(83400);
    click("Command1");
    EXPECT_EQ(text("Label4"), "83.4秒");
    EXPECT_EQ(text("Label3"), "1");
    // Every row is charged at the deal.
    for (const RowCells* row : {&kStrategyRow, &kEvRow, &kCompletionRow, &kPlayerRow})
        expectRow(*row, {"1", "0", "-1", "0", "0", "0", "0"});
    // The flush is pre-held for the player; the teachers take the four royals.
    EXPECT_EQ(screen->playerHoldMask(), 0b11111);
    for (int p = 1; p <= 5; ++p) EXPECT_TRUE(screen->cardRow()->markerShown(p));
    EXPECT_EQ(screen->table().hold(Seat::StrategyTeacher), 0b11110);
    EXPECT_EQ(screen->table().hold(Seat::EvTeacher), 0b11110);
    EXPECT_EQ(screen->table().hold(Seat::CompletionKid), 0b11111);
    EXPECT_TRUE(w<QPushButton>("Command3")->isVisible());

    click("Command3");
    // Settled in the order 期待値先生, 成約率小僧, 戦略先生, the player.
    const vp::HandResults& r = screen->lastResults();
    ASSERT_EQ(r[0].seat, Seat::EvTeacher);
    ASSERT_EQ(r[1].seat, Seat::CompletionKid);
    ASSERT_EQ(r[2].seat, Seat::StrategyTeacher);
    ASSERT_EQ(r[3].seat, Seat::Fourth);
    // Position 5, discarded, takes card 10: the royal.
    const vp::Hand royal = {h(13), h(12), h(11), h(10), h(1)};
    EXPECT_EQ(r[0].finalHand, royal);
    EXPECT_EQ(r[2].finalHand, royal);
    EXPECT_EQ(r[1].score.category, vp::HandCategory::Flush);
    EXPECT_EQ(r[3].score.category, vp::HandCategory::Flush);
    // The player's final cards, markers gone, no more clicks.
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(screen->cardRow()->shownCard(p), kFourRoyalFlush[static_cast<std::size_t>(p - 1)]);
        EXPECT_FALSE(screen->cardRow()->markerShown(p));
    }
    click("Image1_2");
    EXPECT_EQ(screen->playerHoldMask(), 0);
    EXPECT_EQ(text("Label6"), "Flush");
    EXPECT_EQ(colour("Label6"), QColor(255, 255, 0));
    EXPECT_EQ(text("Label33"), "0.0回/分");
    expectRow(kEvRow, {"1", "250", "249", "249", "0", "1", "0"});
    expectRow(kCompletionRow, {"1", "6", "5", "5", "0", "1", "0"});
    expectRow(kStrategyRow, {"1", "250", "249", "249", "0", "1", "0"});
    expectRow(kPlayerRow, {"1", "6", "5", "5", "0", "1", "0"});
    EXPECT_EQ(text("Label15_25"), "250");
    EXPECT_EQ(text("Label15_23"), "6");
    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    EXPECT_TRUE(sound->played.isEmpty());  // "効果音なし" is ticked from the start
}

TEST_F(MatchScreenTest, FivesOrAJackAndThePlayersOwnHold) {
    ASSERT_NE(open(kFivesOrJack), nullptr);
    click("Command1");
    EXPECT_EQ(screen->playerHoldMask(), 0);  // a low pair is not pre-held
    EXPECT_EQ(screen->table().hold(Seat::StrategyTeacher), 0b00110);
    EXPECT_EQ(screen->table().hold(Seat::EvTeacher), 0b00110);
    EXPECT_EQ(screen->table().hold(Seat::CompletionKid), 0b10000);
    click("Image1_1");
    click("Image2_2");
    EXPECT_EQ(screen->playerHoldMask(), 0b11000);
    click("Command3");

    const vp::HandResults& r = screen->lastResults();
    // The fives: positions 1, 2 and 5 take cards 6, 7 and 10.
    EXPECT_EQ(r[0].finalHand, (vp::Hand{h(5), c(11), c(5), d(5), c(3)}));
    EXPECT_EQ(r[0].score.category, vp::HandCategory::ThreeOfAKind);
    EXPECT_EQ(r[1].finalHand, (vp::Hand{h(11), c(11), d(9), s(5), c(3)}));
    EXPECT_EQ(r[1].score.category, vp::HandCategory::JacksOrBetter);
    EXPECT_EQ(r[3].finalHand, (vp::Hand{h(11), h(10), d(9), s(5), c(3)}));
    EXPECT_EQ(text("Label6"), "NOTHING!!");
    EXPECT_EQ(colour("Label6"), QColor(255, 255, 255));
    expectRow(kEvRow, {"1", "3", "2", "2", "0", "1", "0"});
    expectRow(kStrategyRow, {"1", "3", "2", "2", "0", "1", "0"});
    expectRow(kCompletionRow, {"1", "1", "0", "0", "0", "1", "0"});
    expectRow(kPlayerRow, {"1", "0", "-1", "0", "-1", "0", "1"});
}

TEST_F(MatchScreenTest, ADealtRoyalIsHeldWholeByAllFour) {
    ASSERT_NE(open(kRoyal), nullptr);
    click("Command1");
    EXPECT_EQ(screen->playerHoldMask(), 0b11111);
    for (Seat seat : {Seat::StrategyTeacher, Seat::EvTeacher, Seat::CompletionKid})
        EXPECT_EQ(screen->table().hold(seat), 0b11111);
    click("Command3");
    for (const vp::SeatResult& r : screen->lastResults()) {
        EXPECT_EQ(r.holdMask, 0b11111);
        EXPECT_EQ(r.score.category, vp::HandCategory::RoyalFlush);
    }
    EXPECT_EQ(text("Label6"), "Royal Flush");
    for (const RowCells* row : {&kStrategyRow, &kEvRow, &kCompletionRow, &kPlayerRow})
        expectRow(*row, {"1", "250", "249", "249", "0", "1", "0"});
}

TEST_F(MatchScreenTest, SoundsInSettleOrderOnlyWhileSoundsAreOn) {
    ASSERT_NE(open(concat({kFourRoyalFlush, kFivesOrJack, kRoyal})), nullptr);
    mute(false);
    click("Command1");
    click("Image1_5");  // the player gives up the three: a royal draw as well
    click("Command3");
    // 期待値先生's royal, 成約率小僧's flush, 戦略先生's royal, the player's royal.
    EXPECT_EQ(sound->played, QStringList({"CardDeal.wav", "beep", "Card.wav", "Bigcoin.wav", "Smcoin.wav",
                                          "Bigcoin.wav", "Bigcoin.wav"}));
    EXPECT_EQ(text("Label6"), "Royal Flush");

    sound->played.clear();
    click("Command1");
    click("Command3");  // the player draws five: nothing, no coins of its own
    EXPECT_EQ(sound->played, QStringList({"CardDeal.wav", "Card.wav", "Micoin.wav", "Micoin.wav", "Micoin.wav"}));

    sound->played.clear();
    mute(true);
    click("Command1");
    click("Image1_1");
    click("Command3");
    EXPECT_TRUE(sound->played.isEmpty()) << sound->played.join(',').toStdString();
}

TEST_F(MatchScreenTest, AHandKeepsTheStakeOfItsDeal) {
    // Qc Qd 3h 8s Tc dealt; 2d 4h 6s 7d 9h to draw: the queens stay a pair.
    const std::vector<int> queens = {c(12), d(12), h(3), s(8), c(10), d(2), h(4), s(6), d(7), h(9)};
    ASSERT_NE(open(concat({queens, kRoyal})), nullptr);
    w<QComboBox>("Combo1")->setCurrentIndex(3);  // ２５￠
    click("Command1");
    EXPECT_EQ(screen->playerHoldMask(), 0b11000);
    w<QComboBox>("Combo1")->setCurrentIndex(7);  // ＄５ before the draw
    EXPECT_EQ(text("Label17"), "5");
    click("Command3");
    // Jacks or better at 25 cents pays 0.25 exactly, and is a win.
    EXPECT_EQ(text("Label6"), "Jacks or Better");
    expectRow(kPlayerRow, {"0.25", "0.25", "0", "0", "0", "1", "0"});
    EXPECT_EQ(text("Label15_23"), "0.25");

    // The next hand at 5 with five coins and the tax box ticked: the royal
    // is paid 800 a coin all the same.
    w<QComboBox>("Combo2")->setCurrentIndex(4);
    w<QCheckBox>("Check1")->setChecked(true);
    EXPECT_EQ(text("Label17"), "25");
    click("Command1");
    click("Command3");
    expectRow(kEvRow, {"25.25", "20000.25", "19975", "19975", "0", "2", "0"});
    expectRow(kPlayerRow, {"25.25", "20000.25", "19975", "19975", "0", "2", "0"});
}

TEST_F(MatchScreenTest, ClosingTicksTheSoundBox) {
    ASSERT_NE(open(kRoyal), nullptr);
    mute(false);
    QPointer<QCheckBox> box = w<QCheckBox>("Check4");
    kit::Registry::instance().unload("Kyousou");
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isChecked());
    closeScreen();
    EXPECT_TRUE(box.isNull());
}

TEST_F(MatchScreenTest, TimeLabelsCountFromTheLoad) {
    ASSERT_NE(open(concat({kRoyal, kFivesOrJack, kFourRoyalFlush})), nullptr);
    click("Command1");
    click("Command3");
    clock->advanceMs(30000);
    click("Command1");
    EXPECT_EQ(text("Label4"), "30.0秒");
    clock->advanceMs(2500);
    click("Image1_3");
    EXPECT_EQ(text("Label4"), "32.5秒");
    clock->advanceMs(7500);
    click("Command3");
    // One hand settled before this draw, in 40 seconds.
    EXPECT_EQ(text("Label33"), "1.5回/分");
    EXPECT_EQ(text("Label4"), "40.0秒");
}

}  // namespace
