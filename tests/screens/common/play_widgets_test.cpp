// The shared pieces of the play screens: the card labels, the card row, the stake controls and the sounds.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/assets.h"
#include "kit/sound.h"
#include "screens/common/play_widgets.h"
#include "support/drawn_cells.h"
#include "support/scripts.h"

namespace {

using vp::Money;

using vp::test::money;

// Points the process-wide asset store at the test images before each test, because the card row
// takes its pictures from there. The card label test needs no pictures and runs without this
// fixture.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS)); }
};

// Codes run from 1 to 52 in blocks of 13, clubs, diamonds, hearts, spades, with the ace first in
// each: 23 is 13 + 10, the ten of diamonds, and 35 is 26 + 9, the nine of hearts.
TEST(CardLabels, RankCharacterThenLowerCaseSuit) {
    EXPECT_EQ(screens::cardLabel(1), "Ac");
    EXPECT_EQ(screens::cardLabel(23), "Td");
    EXPECT_EQ(screens::cardLabel(35), "9h");
    EXPECT_EQ(screens::cardLabel(52), "Ks");
    EXPECT_EQ(screens::handLabels({11, 24, 37, 50, 2}), "JcJdJhJs2c");
}

TEST_F(WidgetTest, CardRowTogglesByCardOrMarkerOnlyWhileInteractive) {
    QWidget host;
    auto* row = new screens::CardRow(&host);
    host.resize(row->size());
    host.show();
    QSignalSpy toggled(row, &screens::CardRow::holdToggled);

    ASSERT_NE(host.findChild<QLabel*>("Image1_1"), nullptr);
    ASSERT_NE(host.findChild<QLabel*>("Image2_5"), nullptr);
    ASSERT_NE(host.findChild<QLabel*>("Label13_3"), nullptr);
    EXPECT_EQ(row->shownCard(1), 0);  // card back
    EXPECT_FALSE(host.findChild<QLabel*>("Image1_1")->pixmap().isNull());

    QTest::mouseClick(row->card(2), Qt::LeftButton);
    EXPECT_EQ(row->holdMask(), 0);  // not interactive yet
    EXPECT_EQ(toggled.count(), 0);

    row->setInteractive(true);
    QTest::mouseClick(row->card(2), Qt::LeftButton);
    // Bit 4 stands for card 1 and bit 0 for card 5, so card 2 is 0b01000.
    EXPECT_EQ(row->holdMask(), 0b01000);
    EXPECT_TRUE(row->markerShown(2));
    QTest::mouseClick(row->marker(2), Qt::LeftButton);  // the marker releases it
    EXPECT_EQ(row->holdMask(), 0);
    EXPECT_FALSE(row->markerShown(2));
    // The marker label takes clicks even while its card is not held, so either label can switch a
    // hold on or off.
    QTest::mouseClick(row->marker(5), Qt::LeftButton);
    EXPECT_EQ(row->holdMask(), 0b00001);
    // Card 2 on, card 2 off and card 5 on make three signals; the click before interactive mode
    // sent none. Each carries the position, counted from 1, and the new state.
    ASSERT_EQ(toggled.count(), 3);
    EXPECT_EQ(toggled.at(2).at(0).toInt(), 5);
    EXPECT_TRUE(toggled.at(2).at(1).toBool());

    // New holds are merged with the old: 0b00001 | 0b10010 gives 0b10011, cards 1, 4 and 5.
    row->addHolds(0b10010);
    EXPECT_EQ(row->holdMask(), 0b10011);
    row->clearMarkers();
    EXPECT_EQ(row->holdMask(), 0b10011);  // the flags stay
    for (int p = 1; p <= 5; ++p) EXPECT_FALSE(row->markerShown(p));
    row->clearHolds();
    EXPECT_EQ(row->holdMask(), 0);

    row->showCard(3, 40);
    EXPECT_EQ(row->shownCard(3), 40);
    EXPECT_FALSE(row->card(3)->pixmap().isNull());  // s1.GIF found as S1.GIF
}

TEST_F(WidgetTest, StakeControlsSetTheStakeOnEverySelection) {
    QWidget host;
    auto* stake = new screens::StakeControls(&host);
    // The spy is attached after construction, so it counts just the signals of later selections.
    QSignalSpy changed(stake, &screens::StakeControls::stakeChanged);
    EXPECT_EQ(stake->stakeCaption()->text(), "1");
    EXPECT_EQ(stake->coinValueBox()->count(), 8);
    EXPECT_EQ(stake->coinsBox()->itemText(4), "×５");

    stake->selectDefault();
    EXPECT_EQ(changed.count(), 2);  // each box reports, even when already on its entry
    EXPECT_EQ(stake->coinValueBox()->currentText(), "＄１");
    EXPECT_EQ(stake->stakeCaption()->text(), "1");

    // The first two numbers are box indexes, not amounts: {0, 2} is 5 cents x 3 = 0.15 and {2, 2}
    // is 20 cents x 3 = 0.6, shown without a trailing zero. The max bet flag follows the coin
    // count, so 25 cents x 5 has it as well as $5 x 5.
    const struct {
        int coinValue, coins;
        const char* caption;
        bool maxBet;
    } cases[] = {{0, 2, "0.15", false}, {3, 4, "1.25", true}, {7, 4, "25", true}, {2, 2, "0.6", false}};
    for (const auto& c : cases) {
        stake->select(c.coinValue, c.coins);
        EXPECT_EQ(stake->stakeCaption()->text(), c.caption);
        EXPECT_EQ(stake->stake().amount(), money(c.caption));
        EXPECT_EQ(stake->stake().isMaxBet(), c.maxBet);
    }

    QWidget host10;
    // Declared after its parent, so it is destroyed first and leaves host10's child list; in the
    // other order the parent would try to delete a stack object.
    screens::StakeControls multi(&host10, 10);
    multi.select(0, 2);
    EXPECT_EQ(multi.stakeCaption()->text(), "1.5");  // ten hands of 0.15
}

TEST_F(WidgetTest, SoundsFollowTheMuteBox) {
    kit::ScopedSilentSound sound;
    QWidget host;
    QCheckBox* mute = screens::makeMuteBox(&host);
    EXPECT_EQ(mute->objectName(), "Check4");
    EXPECT_EQ(mute->text(), "効果音なし");
    screens::PlaySounds sounds(mute);
    sounds.play("Card.wav");
    sounds.coin(vp::CoinSound::Big);
    sounds.coin(vp::CoinSound::Small);
    sounds.coin(vp::CoinSound::Mini);
    // None adds no entry, so six calls leave five names.
    sounds.coin(vp::CoinSound::None);
    sounds.beep();
    EXPECT_EQ(sound->played, QStringList({"Card.wav", "Bigcoin.wav", "Smcoin.wav", "Micoin.wav", "beep"}));
    // The box is read on each call, so ticking it after PlaySounds was built silences files, coins
    // and the beep alike.
    mute->setChecked(true);
    sounds.play("Card.wav");
    sounds.coin(vp::CoinSound::Big);
    sounds.beep();
    EXPECT_EQ(sound->played.size(), 5);
}

TEST_F(WidgetTest, StatsRowShowsExactMoney) {
    QWidget host;
    screens::StatsRowNames names;
    names.cells = {"S", "W", "L", "H", "Lo", "Wi", "Lx"};
    names.minus = "Minus";
    auto* row = new screens::StatsRow(&host, "あなた", names);
    EXPECT_EQ(host.findChild<QLabel*>("Minus")->text(), "－");
    for (const char* n : {"S", "W", "L", "H", "Lo", "Wi", "Lx"}) EXPECT_EQ(host.findChild<QLabel*>(n)->text(), "0");

    vp::PlayerStats s;
    // The wallet goes 0, -0.75, -0.7, -1.45: a charge takes the stake at once and settling adds
    // the return. The second hand is still open, so it counts in the stakes and the wallet but in
    // neither wins nor losses.
    s.charge(money("0.75"));
    s.settle(money("0.05"));
    s.charge(money("0.75"));
    row->display(s);
    EXPECT_EQ(host.findChild<QLabel*>("S")->text(), "1.5");
    EXPECT_EQ(host.findChild<QLabel*>("W")->text(), "0.05");
    EXPECT_EQ(host.findChild<QLabel*>("L")->text(), "-1.45");
    EXPECT_EQ(host.findChild<QLabel*>("H")->text(), "0");
    EXPECT_EQ(host.findChild<QLabel*>("Lo")->text(), "-1");  // the settled -0.7 in whole units
    // A return of 0.05 on a stake of 0.75 still counts as a win.
    EXPECT_EQ(host.findChild<QLabel*>("Wi")->text(), "1");
    EXPECT_EQ(host.findChild<QLabel*>("Lx")->text(), "0");
}

TEST_F(WidgetTest, StatsRowShowsTheLargestFiguresWhole) {
    // A million hands at $5 x 5, and the same at 5 cents with cents left over.
    const testing_support::ProgramFont font;
    QWidget host;
    screens::StatsRowNames names;
    names.cells = {"S", "W", "L", "H", "Lo", "Wi", "Lx"};
    auto* row = new screens::StatsRow(&host, "あなた", names);
    host.resize(row->size());
    host.show();
    for (const char* cents : {"", ".95"}) {
        vp::PlayerStats s;
        // Setting the fields directly skips charge and settle, so these totals need no million
        // hands played.
        s.staked = money((std::string("25000000") + cents).c_str());
        s.won = money((std::string("24123456") + cents).c_str());
        s.wallet = money((std::string("-24999999") + cents).c_str());
        s.highest = money((std::string("12345678") + cents).c_str());
        s.lowest = money((std::string("-24999999") + cents).c_str());
        s.wins = 1000000;
        s.losses = 1000000;
        row->display(s);
        const std::pair<const char*, Money> cells[] = {{"S", s.staked},  {"W", s.won},     {"L", s.wallet},
                                                       {"H", s.highest}, {"Lo", s.lowest}};
        for (const auto& [name, amount] : cells)
            testing_support::expectLabelDrawsWholeOrMarked(*host.findChild<QLabel*>(name),
                                                           QString::fromStdString(amount.text()));
        testing_support::expectLabelDrawsWholeOrMarked(*host.findChild<QLabel*>("Wi"), "1000000");
        testing_support::expectLabelDrawsWholeOrMarked(*host.findChild<QLabel*>("Lx"), "1000000");
    }
}

}  // namespace
