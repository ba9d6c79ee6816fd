/*
 * Builds the row of stake boxes, deal and draw buttons and time labels on a bare host widget and
 * checks how it is named, placed and reset. The first test moves this row and a card row away from
 * their defaults, advances a fake clock and then starts a session, so the checks that follow see
 * values that had to change. The second looks the controls up by object name and compares them
 * with the pointers in the returned row.
 */
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "kit/assets.h"
#include "kit/clock.h"
#include "screens/common/hand_session.h"

namespace {

using screens::CardRow;
using screens::HandSessionRow;

class HandSessionTest : public ::testing::Test {
protected:
    void SetUp() override { kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS)); }
};

// A session started after a hand in play: the default stake, card backs
// without holds or clicks, the deal button back in view, and the clock's
// time as its start.
TEST_F(HandSessionTest, ANewSessionStartsFromTheDefaults) {
    kit::ScopedFakeClock clock;
    QWidget host;
    const HandSessionRow row = screens::makeHandSessionRow(&host, 3330, QStringLiteral("カードを交換"));
    auto* cards = new CardRow(&host);
    // isVisible() is false for a child of a hidden window, so without this the deal button could
    // not be seen to return.
    host.show();

    // A hand waiting for its holds at $5 x 3.
    row.stake->coinValueBox()->setCurrentIndex(7);
    row.stake->coinsBox()->setCurrentIndex(2);
    ASSERT_EQ(row.stake->stake().amount(), vp::Money::units(15));
    cards->showHand({1, 14, 27, 40, 13});
    cards->setInteractive(true);
    // Position p is bit 5 - p, so 0b11000 holds cards 1 and 2.
    cards->addHolds(0b11000);
    screens::showDealOrDraw(row.buttons, true);
    ASSERT_FALSE(row.buttons.deal->isVisible());

    clock->advanceMs(61000);
    EXPECT_EQ(screens::startHandSession(row.stake, cards, row.buttons), 61000);
    EXPECT_EQ(row.stake->coinValueBox()->currentText(), "＄１");
    EXPECT_EQ(row.stake->coinsBox()->currentText(), "×１");
    EXPECT_EQ(row.stake->stake().amount(), vp::Money::units(1));
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(cards->shownCard(p), 0) << p;
    EXPECT_EQ(cards->holdMask(), 0);
    EXPECT_FALSE(cards->isInteractive());
    EXPECT_TRUE(row.buttons.deal->isVisible());
    EXPECT_FALSE(row.buttons.draw->isVisible());
}

TEST_F(HandSessionTest, TheRowNamesItsControlsAndSharesTheButtonsPlace) {
    QWidget host;
    const HandSessionRow row = screens::makeHandSessionRow(&host, 3090, QStringLiteral("カードを交換する"));
    EXPECT_EQ(row.seconds, host.findChild<QLabel*>("Label4"));
    EXPECT_EQ(row.rate, host.findChild<QLabel*>("Label33"));
    EXPECT_EQ(row.seconds->text(), "秒");
    EXPECT_EQ(row.rate->text(), "回/分");
    EXPECT_EQ(row.buttons.deal, host.findChild<QPushButton*>("Command1"));
    EXPECT_EQ(row.buttons.draw, host.findChild<QPushButton*>("Command3"));
    EXPECT_EQ(row.buttons.deal->text(), "カードを配る");
    EXPECT_EQ(row.buttons.draw->text(), "カードを交換する");
    // One button replaces the other on screen, so both must fill the same rectangle.
    EXPECT_EQ(row.buttons.deal->geometry(), row.buttons.draw->geometry());
}

}  // namespace
