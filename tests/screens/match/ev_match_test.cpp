// 期待値と勝負, headless: scripted cards, a fake clock, silent sound.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QPushButton>

#include "screens/play/play_screen_test.h"
#include "screens/match/ev_match.h"

namespace {

using namespace playtest;
using screens::EvMatchScreen;

// Ac Tc Jd Js 5h dealt; 2c 3d Jh 4s 6h to draw. Holding the jacks is worth
// 1.5365 a unit staked.
const std::vector<int> kJacks = {c(1), c(10), d(11), s(11), h(5), c(2), d(3), h(11), s(4), h(6)};
// Four nines and a king; 2c 3d 4h 5s 7c to draw.
const std::vector<int> kQuads = {c(9), d(9), h(9), s(9), c(13), c(2), d(3), h(4), s(5), c(7)};
// 2c 5d 8h Js Kd dealt; 3c 4d 9c 6s 7h to draw.
const std::vector<int> kJunk = {c(2), d(5), h(8), s(11), d(13), c(3), d(4), c(9), s(6), h(7)};
// A dealt royal; 2c 3c 4c 5c 6c to draw.
const std::vector<int> kRoyal = {s(10), s(11), s(12), s(13), s(1), c(2), c(3), c(4), c(5), c(6)};

class EvMatchTest : public PlayScreenTest<EvMatchScreen> {
protected:
    EvMatchTest() : PlayScreenTest("Kyousoukitaiti") {}
    bool shown(const char* name) { return w<QWidget>(name)->isVisible(); }
    QColor colour(const char* label) { return w(label)->palette().color(QPalette::WindowText); }
    void expectVerdict(bool circle, bool cross) {
        EXPECT_EQ(shown("Shape1"), circle);
        EXPECT_EQ(shown("Line1"), cross);
        EXPECT_EQ(shown("Line2"), cross);
    }
};

TEST_F(EvMatchTest, LoadsWithSoundsOnAndNoVerdict) {
    ASSERT_NE(open({}), nullptr);
    EXPECT_EQ(screen->windowTitle(), "期待値と勝負");
    EXPECT_FALSE(w<QCheckBox>("Check4")->isChecked());
    EXPECT_EQ(w<QCheckBox>("Check1")->text(), "期待値計算に３０％税金を反映");
    EXPECT_EQ(w<QPushButton>("Command3")->text(), "カードを交換");
    expectVerdict(false, false);
    EXPECT_EQ(text("Label9"), "0");
    EXPECT_EQ(text("Label12"), "0");
    EXPECT_EQ(text("Label21_15"), "期待値先生");
    EXPECT_EQ(text("Label21_17"), "あなた");
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(screen->cardRow()->shownCard(p), 0);
        EXPECT_EQ(screen->evTeacherCardRow()->shownCard(p), 0);
    }
    // 期待値先生's row above the player's.
    EXPECT_LT(w("Label15_18")->mapTo(screen, QPoint()).y(), w("Image1_1")->mapTo(screen, QPoint()).y());
    EXPECT_LT(w("Image1_1")->mapTo(screen, QPoint()).y(), w("Label15_12")->mapTo(screen, QPoint()).y());
}

TEST_F(EvMatchTest, CheckBoxesWithWhiteCaptionsLookEnabled) {
    ASSERT_NE(open({}), nullptr);
    for (const char* name : {"Check1", "Check4"}) expectCheckBoxLooksEnabled(w<QCheckBox>(name));
}

TEST_F(EvMatchTest, TheSameHoldGetsTheCircle) {
    ASSERT_NE(open(kJacks), nullptr);
    click("Command1");
    // Both rows show the dealt cards; the jacks are pre-held for the player.
    const QStringList names = {"C1", "C10", "D11", "S11", "H5"};
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(screen->cardRow()->shownCard(p), kJacks[static_cast<std::size_t>(p - 1)]);
        EXPECT_EQ(screen->evTeacherCardRow()->shownCard(p), kJacks[static_cast<std::size_t>(p - 1)]);
        EXPECT_FALSE(screen->evTeacherCardRow()->markerShown(p));
        EXPECT_EQ(text(QStringLiteral("Label13_%1").arg(p)), names[p - 1]);
    }
    EXPECT_EQ(screen->playerHoldMask(), 0b00110);
    expectVerdict(false, false);
    EXPECT_EQ(text("Label15_12"), "1");
    EXPECT_EQ(text("Label15_18"), "1");

    click("Command3");
    EXPECT_EQ(screen->evTeacherHoldMask(), 0b00110);
    EXPECT_EQ(text("Label12"), "$1.5365/$1");
    EXPECT_EQ(text("Label9"), "$1.5365/$1");
    expectVerdict(true, false);
    // Both keep the jacks: positions 1, 2 and 5 take cards 6, 7 and 10.
    const vp::Hand final = {c(2), d(3), d(11), s(11), h(6)};
    EXPECT_EQ(screen->playerFinal(), final);
    EXPECT_EQ(screen->evTeacherFinal(), final);
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(screen->evTeacherCardRow()->shownCard(p), final[static_cast<std::size_t>(p - 1)]);
        EXPECT_EQ(screen->cardRow()->shownCard(p), final[static_cast<std::size_t>(p - 1)]);
        const bool held = p == 3 || p == 4;
        EXPECT_EQ(screen->evTeacherCardRow()->markerShown(p), held) << p;
        EXPECT_EQ(screen->cardRow()->markerShown(p), held) << p;  // the player's markers stay
        EXPECT_EQ(text(QStringLiteral("Label13_%1").arg(p)), names[p - 1]);  // still the dealt cards
    }
    EXPECT_EQ(text("Label6"), "Jacks or Better");
    EXPECT_EQ(text("Label8"), "Jacks or Better");
    EXPECT_EQ(text("Label15_11"), "1");
    EXPECT_EQ(text("Label15_17"), "1");
    EXPECT_EQ(text("Label23"), "1");
    EXPECT_EQ(text("Label19"), "1");
    EXPECT_EQ(text("Label15_25"), "1");
    // No more clicks until the next deal, which takes the verdict away.
    click("Image1_1");
    EXPECT_EQ(screen->playerHoldMask(), 0b00110);
    click("Command1");
    expectVerdict(false, false);
    EXPECT_EQ(text("Label9"), "0");
}

TEST_F(EvMatchTest, ADifferentHoldGetsTheCrossAndTheColoursFollowTheHands) {
    ASSERT_NE(open(concat({kJacks, kJunk})), nullptr);
    click("Command1");
    click("Image1_3");
    click("Image2_4");  // the player lets both jacks go
    click("Command3");
    expectVerdict(false, true);
    EXPECT_EQ(screen->playerFinal(), (vp::Hand{c(2), d(3), h(11), s(4), h(6)}));
    EXPECT_TRUE(text("Label12").startsWith("$0."));
    EXPECT_TRUE(text("Label12").endsWith("/$1"));
    EXPECT_EQ(text("Label9"), "$1.5365/$1");
    EXPECT_EQ(text("Label6"), "NOTHING!!");
    EXPECT_EQ(colour("Label6"), QColor(255, 255, 0));
    EXPECT_EQ(text("Label8"), "Jacks or Better");
    EXPECT_EQ(colour("Label8"), QColor(255, 0, 0));
    // Coins: the player's (none), then 期待値先生's.
    EXPECT_EQ(sound->played, QStringList({"CardDeal.wav", "beep", "beep", "Card.wav", "Micoin.wav"}));
    EXPECT_EQ(text("Label26"), "1");
    EXPECT_EQ(text("Label7"), "-1");
    EXPECT_EQ(text("Label19"), "1");

    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label8"), "NOTHING!!");
    EXPECT_EQ(colour("Label8"), QColor(0, 0, 0));
    EXPECT_EQ(colour("Label6"), QColor(255, 255, 0));
    EXPECT_EQ(text("Label31"), "1");
}

// Red as the verdict draws it (its smoothed edges included).
bool verdictRed(QRgb p) { return qRed(p) > 160 && qGreen(p) < 110 && qBlue(p) < 110; }

TEST_F(EvMatchTest, TheCrossLeavesEveryStatisticsBoxReadable) {
    ASSERT_NE(open(concat({kJacks, kJunk})), nullptr);
    click("Command1");
    click("Image1_3");
    click("Image2_4");
    click("Command3");
    expectVerdict(false, true);
    const QImage shot = screen->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // The cross is drawn (a point a tenth along its falling stroke, left of
    // the cards), and runs across 期待値先生's row of boxes.
    const QRect falling = w<QWidget>("Line1")->geometry();
    const QPoint centre = falling.topLeft() + QPoint(falling.width() / 10, falling.height() / 10);
    int red = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            red += verdictRed(shot.pixel(static_cast<int>((centre.x() + dx) * ratio),
                                         static_cast<int>((centre.y() + dy) * ratio))) ? 1 : 0;
    ASSERT_GT(red, 0);
    int crossed = 0;
    for (const char* box : {"Label15_18", "Label15_17", "Label15_19", "Label10", "Label11", "Label19", "Label31"}) {
        SCOPED_TRACE(box);
        const QRect r(w(box)->mapTo(screen, QPoint()), w(box)->size());
        const QRect mark(w<QWidget>("Line1")->geometry());
        if (mark.intersects(r)) ++crossed;
        int inside = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                inside += verdictRed(shot.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio))) ? 1 : 0;
        EXPECT_EQ(inside, 0);
    }
    EXPECT_GT(crossed, 0);
}

TEST_F(EvMatchTest, AnEqualValueHeldOtherwiseGetsTheCross) {
    ASSERT_NE(open(concat({kQuads, kQuads})), nullptr);
    click("Command1");
    EXPECT_EQ(screen->playerHoldMask(), 0b11110);
    click("Command3");
    EXPECT_EQ(screen->evTeacherHoldMask(), 0b11110);
    expectVerdict(true, false);
    EXPECT_EQ(text("Label9"), "$25/$1");

    // Holding all five is worth as much, but it is not the same hold.
    click("Command1");
    click("Image1_5");
    EXPECT_EQ(screen->playerHoldMask(), 0b11111);
    click("Command3");
    EXPECT_EQ(screen->evTeacherHoldMask(), 0b11110);
    EXPECT_EQ(text("Label12"), "$25/$1");
    EXPECT_EQ(text("Label9"), "$25/$1");
    expectVerdict(false, true);
}

TEST_F(EvMatchTest, TheCaptionsKeepTheStakeOfTheDeal) {
    ASSERT_NE(open(kJacks), nullptr);
    click("Command1");
    w<QComboBox>("Combo1")->setCurrentIndex(7);  // ＄５ before the draw
    EXPECT_EQ(text("Label17"), "5");
    click("Command3");
    EXPECT_EQ(text("Label9"), "$1.5365/$1");
    EXPECT_EQ(text("Label12"), "$1.5365/$1");
    EXPECT_EQ(text("Label15_11"), "1");  // paid at the deal's 1
    EXPECT_EQ(text("Label15_12"), "1");
}

TEST_F(EvMatchTest, TheTaxLowersTheValueNeverThePayout) {
    ASSERT_NE(open(kRoyal), nullptr);
    w<QComboBox>("Combo2")->setCurrentIndex(4);  // ×５ at ＄１
    w<QCheckBox>("Check1")->setChecked(true);
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label9"), "$2800/$5");
    EXPECT_EQ(text("Label12"), "$2800/$5");
    EXPECT_EQ(text("Label8"), "Royal Flush");
    EXPECT_EQ(text("Label15_11"), "4000");
    EXPECT_EQ(text("Label15_17"), "4000");
    EXPECT_EQ(text("Label5"), "3995");
}

TEST_F(EvMatchTest, TheDrawSoundsThePlayersCoinsThenTheTeachersAndTheMuteBoxSilencesAll) {
    // Jc Jd Jh 5s 5c dealt, the full house pre-held; the player lets the
    // fives go and gets Js 6c (cards 9 and 10): four jacks, then
    // 期待値先生's full house kept whole.
    const std::vector<int> fullHouse = {c(11), d(11), h(11), s(5), c(5), d(2), h(3), s(4), s(11), c(6)};
    expectTheDrawsCoinsPlayerFirstAndNoneWhileMuted(fullHouse);
}

TEST_F(EvMatchTest, ClosingTicksTheSoundBox) {
    ASSERT_NE(open(kRoyal), nullptr);
    QPointer<QCheckBox> box = w<QCheckBox>("Check4");
    kit::Registry::instance().unload("Kyousoukitaiti");
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isChecked());
}

}  // namespace
