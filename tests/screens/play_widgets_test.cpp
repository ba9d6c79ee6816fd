// The shared pieces of the play screens: the ten-card deal, the draws, the
// statistics rules, the card row, the stake controls and the sounds.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/assets.h"
#include "kit/sound.h"
#include "screens/play_widgets.h"
#include "screens/player_stats.h"

namespace {

using screens::TenCards;
using vp::Money;

// Dereferences the parse result unchecked, so text must be an amount that Money::parse accepts.
Money money(const char* text) { return *Money::parse(text); }

TEST(DealTenCards, DistinctCardsAndARepeatRestartsTheWholePass) {
    // The repeat at card 10 throws away all ten, not just the tenth.
    kit::ScriptedRandom random({1, 2, 3, 4, 5, 6, 7, 8, 9, 1,                 // 1 repeats
                                52, 51, 50, 49, 48, 47, 46, 45, 44, 43});
    // The result is the second pass in the order drawn, with no sorting.
    EXPECT_EQ(screens::dealTenCards(random), (TenCards{52, 51, 50, 49, 48, 47, 46, 45, 44, 43}));
    // Nothing left over means exactly twenty numbers were used: ten thrown away and ten kept.
    EXPECT_EQ(random.remaining(), 0u);

    kit::ScriptedRandom early({7, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    // A repeat ends the pass at once. Were all ten drawn before the check, the second pass would
    // start at 18 with only two numbers left instead of at 10.
    EXPECT_EQ(screens::dealTenCards(early), (TenCards{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

    // Whatever the source gives, ten distinct cards of 1..52.
    kit::SeededRandom seeded(7);
    for (int hand = 0; hand < 500; ++hand) {
        const TenCards c = screens::dealTenCards(seeded);
        for (std::size_t i = 0; i < c.size(); ++i) {
            ASSERT_TRUE(vp::isValidCard(c[i]));
            // Comparing each card with the earlier ones covers every pair once.
            for (std::size_t j = 0; j < i; ++j) ASSERT_NE(c[i], c[j]);
        }
    }
}

TEST(Draws, DiscardedPositionsTakeTheReplacements) {
    const TenCards c = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        // The highest of the five bits is position 1 and the lowest is position 5; a set bit means
        // the card is held.
        int mask;
        // Discarded positions, left to right, take cards 6, 7, 8 and so on with no gaps: mask
        // 0b01010 discards 1, 3 and 5, which get 6, 7 and 8.
        vp::Hand inOrder;
        // Each position has its own replacement five places further on, so with mask 0b01010
        // positions 1, 3 and 5 get 6, 8 and 10. The two rules agree when the discards run unbroken
        // from position 1, as with 0b00001.
        vp::Hand byPosition;
    } cases[] = {
        {0b00000, {6, 7, 8, 9, 10}, {6, 7, 8, 9, 10}},
        {0b11111, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {0b01010, {6, 2, 7, 4, 8}, {6, 2, 8, 4, 10}},   // positions 2 and 4 held
        {0b10001, {1, 6, 7, 8, 5}, {1, 7, 8, 9, 5}},    // positions 1 and 5 held
        {0b00001, {6, 7, 8, 9, 5}, {6, 7, 8, 9, 5}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(screens::drawInOrder(c, k.mask), k.inOrder) << k.mask;
        EXPECT_EQ(screens::drawByPosition(c, k.mask), k.byPosition) << k.mask;
    }
}

TEST(CardLabels, RankCharacterThenLowerCaseSuit) {
    // Cards are numbered suit by suit, thirteen each, ace first, in the order c, d, h, s. So 23 is
    // 13 + 10, the ten of d, and 35 is 26 + 9, the nine of h.
    EXPECT_EQ(screens::cardLabel(1), "Ac");
    EXPECT_EQ(screens::cardLabel(23), "Td");
    EXPECT_EQ(screens::cardLabel(35), "9h");
    EXPECT_EQ(screens::cardLabel(52), "Ks");
    EXPECT_EQ(screens::handLabels({11, 24, 37, 50, 2}), "JcJdJhJs2c");
}

TEST(PlayerStats, ChargeAtTheDealSettleAtTheDraw) {
    screens::PlayerStats s;
    s.charge(Money::units(1));
    EXPECT_EQ(s.staked, Money::units(1));
    EXPECT_EQ(s.wallet, Money::units(-1));
    EXPECT_EQ(s.highest, Money{});  // extremes wait for the settle
    EXPECT_EQ(s.lowest, Money{});

    // A zero payout counts as a loss, and only now does the wallet of -1 reach the lowest.
    s.settle(Money{});
    EXPECT_EQ(s.losses, 1);
    EXPECT_EQ(s.wins, 0);
    EXPECT_EQ(s.lowest, Money::units(-1));
    EXPECT_EQ(s.highest, Money{});

    // Back to exactly 0: the lowest stays, the highest is (re)written 0.
    s.charge(Money::units(1));
    s.settle(Money::units(2));
    EXPECT_EQ(s.wallet, Money{});
    EXPECT_EQ(s.highest, Money{});
    EXPECT_EQ(s.lowest, Money::units(-1));
    EXPECT_EQ(s.wins, 1);
    // The payout as paid, not the net gain of 1.
    EXPECT_EQ(s.handWin, Money::units(2));
}

TEST(PlayerStats, EarlierHandsKeepTheirStake) {
    screens::PlayerStats s;
    for (int i = 0; i < 10; ++i) {
        s.charge(Money::units(1));
        s.settle(Money{});
    }
    // Charged but not settled: the wallet falls to -15 while the lowest stays at the -10 of the
    // last settled hand.
    s.charge(Money::units(5));
    // The total adds up each stake as it was charged; multiplying eleven hands by the current
    // stake would give 55.
    EXPECT_EQ(s.staked, Money::units(15));  // ten hands at 1 and one at 5
    EXPECT_EQ(s.wallet, Money::units(-15));
    EXPECT_EQ(s.lowest, Money::units(-10));
}

TEST(PlayerStats, ExactMoneyAndEveryPayingHandIsAWin) {
    screens::PlayerStats s;
    s.charge(money("0.05"));
    s.settle(money("0.05"));  // jacks or better at 5 cents
    // The hand only returns its stake, yet any of these positive payouts counts as a win.
    EXPECT_EQ(s.wins, 1);
    EXPECT_EQ(s.wallet, Money{});
    s.charge(money("0.25"));
    s.settle(money("0.5"));  // two pair at 25 cents
    EXPECT_EQ(s.wins, 2);
    EXPECT_EQ(s.wallet, money("0.25"));
    s.charge(money("0.25"));
    s.settle(money("2.25"));
    EXPECT_EQ(s.wallet, money("2.25"));
    // Payouts are summed without taking off the stakes: 0.05 + 0.5 + 2.25.
    EXPECT_EQ(s.won, money("2.8"));

    // Far beyond 16 bits: the extremes are wide.
    screens::PlayerStats big;
    for (int i = 0; i < 3; ++i) {
        big.charge(Money::units(25));
        big.settle(Money::units(20000));
    }
    // Three nets of 20000 - 25, so 3 × 19975; a signed 16-bit value would stop at 32767.
    EXPECT_EQ(big.highest, Money::units(59925));
}

TEST(PlayerStats, ExtremesKeepTheWalletInWholeUnitsHalvesToEven) {
    // Each case: the wallet after one settle from a fresh row (stake, payout)
    // and the extremes it leaves.
    const struct {
        const char *stake, *payout;
        const char *wallet, *highest, *lowest;
    } cases[] = {
        {"0.5", "3", "2.5", "2", "0"},       // a half goes to the even 2
        {"0.5", "4", "3.5", "4", "0"},       // ... and to the even 4
        {"0.25", "0.5", "0.25", "0", "0"},   // under a half: 0, rewritten
        {"0.25", "1", "0.75", "1", "0"},
        {"2.5", "0", "-2.5", "0", "-2"},
        {"0.5", "0", "-0.5", "0", "0"},      // -0.5 goes to 0
        {"1.75", "0", "-1.75", "0", "-2"},
        {"1", "1", "0", "0", "0"},
    };
    for (const auto& k : cases) {
        // A new row for each case starts both extremes at 0, so the one on the other side of the
        // wallet stays 0.
        screens::PlayerStats s;
        s.charge(money(k.stake));
        s.settle(money(k.payout));
        EXPECT_EQ(s.wallet, money(k.wallet)) << k.wallet;
        EXPECT_EQ(s.highest, money(k.highest)) << k.wallet;
        EXPECT_EQ(s.lowest, money(k.lowest)) << k.wallet;
    }

    // A wallet equal to or past the whole extreme rewrites it; one between
    // leaves it.
    screens::PlayerStats s;
    s.charge(money("1"));
    s.settle(money("3.6"));  // wallet 2.6: highest 3
    EXPECT_EQ(s.highest, money("3"));
    s.charge(money("1"));
    // The exact wallet, 2.6 - 1 + 1.2, is what gets compared with the stored whole number.
    s.settle(money("1.2"));  // wallet 2.8 is below 3: stays
    EXPECT_EQ(s.highest, money("3"));
    s.charge(money("1"));
    s.settle(money("1.2"));  // wallet 3 rewrites 3
    s.charge(money("1"));
    s.settle(money("1.4"));  // wallet 3.4 >= 3: highest 3 again
    EXPECT_EQ(s.wallet, money("3.4"));
    // The rewrite stores the rounded wallet, so the highest can stand below the wallet itself.
    EXPECT_EQ(s.highest, money("3"));
    s.charge(money("1"));
    s.settle(money("1.2"));  // wallet 3.6: highest 4
    EXPECT_EQ(s.highest, money("4"));
}

class WidgetTest : public ::testing::Test {
protected:
    // The assets object is shared by the whole process, so the folder is set before a test builds
    // widgets that load pictures from it.
    void SetUp() override { kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS)); }
};

TEST_F(WidgetTest, CardRowTogglesByCardOrMarkerOnlyWhileInteractive) {
    QWidget host;
    // The host is the parent and deletes the row when it goes out of scope, so the test must not
    // delete it.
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
    // Same bit order as the draws: position 2 is the second bit from the left.
    EXPECT_EQ(row->holdMask(), 0b01000);
    EXPECT_TRUE(row->markerShown(2));
    QTest::mouseClick(row->marker(2), Qt::LeftButton);  // the marker releases it
    EXPECT_EQ(row->holdMask(), 0);
    EXPECT_FALSE(row->markerShown(2));
    QTest::mouseClick(row->marker(5), Qt::LeftButton);
    EXPECT_EQ(row->holdMask(), 0b00001);
    ASSERT_EQ(toggled.count(), 3);
    // The signal carries the position first, then the new hold state; index 2 is the third toggle,
    // made through marker 5.
    EXPECT_EQ(toggled.at(2).at(0).toInt(), 5);
    EXPECT_TRUE(toggled.at(2).at(1).toBool());

    // Holds are merged into those already set: 0b00001 with 0b10010 gives 0b10011.
    row->addHolds(0b10010);
    EXPECT_EQ(row->holdMask(), 0b10011);
    // Hides the markers only; clearHolds is what resets the mask.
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
    QSignalSpy changed(stake, &screens::StakeControls::stakeChanged);
    EXPECT_EQ(stake->stakeCaption()->text(), "1");
    EXPECT_EQ(stake->coinValueBox()->count(), 8);
    EXPECT_EQ(stake->coinsBox()->itemText(4), "×５");

    stake->selectDefault();
    EXPECT_EQ(changed.count(), 2);  // each box reports, even when already on its entry
    EXPECT_EQ(stake->coinValueBox()->currentText(), "＄１");
    EXPECT_EQ(stake->stakeCaption()->text(), "1");

    const struct {
        // Zero-based entries of the two boxes, so the coin count is the index plus one: {0, 2} is
        // 0.05 × 3 = 0.15, and {3, 4} is 0.25 × 5 = 1.25.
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
    // Declared after its parent, so it is destroyed first and the host does not try to delete a
    // stack object.
    screens::StakeControls multi(&host10, 10);
    multi.select(0, 2);
    EXPECT_EQ(multi.stakeCaption()->text(), "1.5");  // ten hands of 0.15
}

TEST_F(WidgetTest, SoundsFollowTheMuteBox) {
    // Records the names of the sounds in call order instead of playing them.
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
    sounds.coin(vp::CoinSound::None);
    sounds.beep();
    // Six calls leave five entries, because CoinSound::None adds nothing.
    EXPECT_EQ(sound->played, QStringList({"Card.wav", "Bigcoin.wav", "Smcoin.wav", "Micoin.wav", "beep"}));
    // The box is ticked after PlaySounds was built, so its state has to be looked up at play time,
    // not copied at construction.
    mute->setChecked(true);
    sounds.play("Card.wav");
    sounds.coin(vp::CoinSound::Big);
    sounds.beep();
    EXPECT_EQ(sound->played.size(), 5);
}

TEST_F(WidgetTest, StatsRowShowsExactMoney) {
    QWidget host;
    screens::StatsRowNames names;
    // The order of the names decides which figure each label shows: staked, won, wallet, highest,
    // lowest, wins, losses.
    names.cells = {"S", "W", "L", "H", "Lo", "Wi", "Lx"};
    names.minus = "Minus";
    auto* row = new screens::StatsRow(&host, "あなた", names);
    EXPECT_EQ(host.findChild<QLabel*>("Minus")->text(), "－");
    for (const char* n : {"S", "W", "L", "H", "Lo", "Wi", "Lx"}) EXPECT_EQ(host.findChild<QLabel*>(n)->text(), "0");

    screens::PlayerStats s;
    s.charge(money("0.75"));
    s.settle(money("0.05"));
    // Left unsettled on purpose: staked and wallet include this stake (-0.7 - 0.75 = -1.45), while
    // the extremes and the win count still describe the first hand.
    s.charge(money("0.75"));
    row->display(s);
    EXPECT_EQ(host.findChild<QLabel*>("S")->text(), "1.5");
    EXPECT_EQ(host.findChild<QLabel*>("W")->text(), "0.05");
    EXPECT_EQ(host.findChild<QLabel*>("L")->text(), "-1.45");
    EXPECT_EQ(host.findChild<QLabel*>("H")->text(), "0");
    EXPECT_EQ(host.findChild<QLabel*>("Lo")->text(), "-1");  // the settled -0.7 in whole units
    // A payout of 0.05 on a stake of 0.75 loses money but is still a win.
    EXPECT_EQ(host.findChild<QLabel*>("Wi")->text(), "1");
    EXPECT_EQ(host.findChild<QLabel*>("Lx")->text(), "0");
}

}  // namespace
