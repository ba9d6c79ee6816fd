// 実戦マルチトレーニング, headless: scripted cards (the ten-card deal, then
// each hand's draws in hand order), a fake clock, silent sound.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <set>

#include "screens/play/multi_hand.h"
#include "screens/play/play_screen_test.h"
#include "support/drawn_cells.h"
#include "support/event_pass.h"

namespace {

using namespace playtest;
using screens::MultiHandScreen;
using vp::Money;

using vp::test::money;


// The scripted source, counting the numbers the screen takes.
class CountingRandom : public vp::RandomSource {
public:
    CountingRandom(std::vector<int> script, int* taken) : inner_(std::move(script)), taken_(taken) {}
    int uniform(int lo, int hi) override {
        ++*taken_;
        return inner_.uniform(lo, hi);
    }

private:
    vp::ScriptedRandom inner_;
    int* taken_;
};

// The five cards after the dealt hand in every script: the deal draws ten,
// this screen uses five.
const std::vector<int> kUnused = {d(1), d(6), c(13), h(10), s(3)};

class MultiHandTest : public PlayScreenTest<MultiHandScreen> {
protected:
    MultiHandTest() : PlayScreenTest("JitusenMulti") {}

    // Shows the screen; its one generator gives the script first and counts
    // the numbers taken.
    MultiHandScreen* open(std::vector<int> script) {
        return openWith([this, script] { return std::make_unique<CountingRandom>(script, &taken); });
    }
    void chooseStake(int coinValueIndex, int coinsIndex) {
        w<QComboBox>("Combo1")->setCurrentIndex(coinValueIndex);
        w<QComboBox>("Combo2")->setCurrentIndex(coinsIndex);
    }
    QColor textColour(QLabel* label) const {
        label->ensurePolished();
        return label->palette().color(QPalette::WindowText);
    }

    int taken = 0;
};

const QStringList kSmallResults = {"Label9",  "Label10", "Label11", "Label14", "Label19",
                                   "Label22", "Label30", "Label31", "Label32"};

TEST_F(MultiHandTest, LoadsWithTheStakeOfTenHandsAndCardBacks) {
    ASSERT_NE(open({}), nullptr);
    EXPECT_EQ(screen->windowTitle(), "実戦マルチトレーニング");
    EXPECT_EQ(screen->size(), QSize(666, 494));
    EXPECT_EQ(w<QComboBox>("Combo1")->currentText(), "＄１");
    EXPECT_EQ(w<QComboBox>("Combo2")->currentText(), "×１");
    EXPECT_EQ(text("Label17"), "10");
    EXPECT_EQ(text("Label35"), "0");
    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    EXPECT_FALSE(w<QPushButton>("Command3")->isVisible());
    EXPECT_EQ(w<QPushButton>("Command1")->geometry(), w<QPushButton>("Command3")->geometry());
    EXPECT_FALSE(w<QCheckBox>("Check4")->isChecked());
    for (const char* hidden : {"Label3", "Label4", "Label33", "Label15_23"}) EXPECT_FALSE(w(hidden)->isVisible());
    EXPECT_FALSE(w<QCheckBox>("Check1")->isVisible());
    EXPECT_EQ(text("Label21_17"), "あなた");
    for (int hand = 1; hand <= MultiHandScreen::kHands; ++hand)
        for (int p = 1; p <= 5; ++p) EXPECT_EQ(screen->handRow(hand)->shownCard(p), 0) << hand;
    // The small hands: 495 x 645 twips a card, in three rows of three.
    for (int hand = 2; hand <= 10; ++hand) {
        QLabel* card = w(QStringLiteral("Image%1_1").arg(hand + 1));
        EXPECT_EQ(card->size(), QSize(33, 43)) << hand;
        EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("Image2_%1").arg(hand)) != nullptr, hand <= 5);
    }
    EXPECT_EQ(w("Image3_1")->mapTo(screen, QPoint()), QPoint(18, 11));
    EXPECT_EQ(w("Image11_1")->mapTo(screen, QPoint()), QPoint(456, 155));
    EXPECT_EQ(w("Image1_1")->mapTo(screen, QPoint()), QPoint(38, 234));
}

TEST_F(MultiHandTest, CheckBoxesLookEnabledTickedOrNot) {
    ASSERT_NE(open({}), nullptr);
    for (const char* name : {"Check1", "Check4"}) playtest::expectCheckBoxLooksEnabled(w<QCheckBox>(name));
}

TEST_F(MultiHandTest, TheStakeCaptionHoldsTheStakeOfTenHands) {
    const struct {
        int coinValue, coins;
        const char* caption;
    } cases[] = {
        {5, 0, "10"},   // ＄１ ×１
        {0, 0, "0.5"},  // ５￠ ×１
        {1, 2, "3"},    // １０￠ ×３
        {3, 2, "7.5"},  // ２５￠ ×３
        {7, 4, "250"},  // ＄５ ×５
    };
    ASSERT_NE(open({}), nullptr);
    for (const auto& k : cases) {
        chooseStake(k.coinValue, k.coins);
        EXPECT_EQ(text("Label17"), k.caption);
        EXPECT_EQ(screen->stakeControls()->stake().amount(), money(k.caption));
    }
}

TEST_F(MultiHandTest, TheDealStandsOnTenHandsAndAHeldTwoPairStaysOnEveryHand) {
    // 5c 5d Jh Js 9c: the two pair is pre-held; every hand draws one card
    // for the nine, hand 1 first.
    const vp::Hand dealt = {c(5), d(5), h(11), s(11), c(9)};
    const std::vector<int> draws = {c(2), c(3), c(4), c(6), c(7), c(8), c(10), c(12), c(13), d(2)};
    ASSERT_NE(open(concat({{dealt.begin(), dealt.end()}, kUnused, draws})), nullptr);
    clock->advanceMs(1500);
    click("Command1");

    EXPECT_EQ(screen->phase(), MultiHandScreen::Phase::Holding);
    const QStringList labels = {"5c", "5d", "Jh", "Js", "9c"};
    for (int hand = 1; hand <= 10; ++hand)
        for (int p = 1; p <= 5; ++p)
            EXPECT_EQ(screen->handRow(hand)->shownCard(p), dealt[static_cast<std::size_t>(p - 1)]) << hand;
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(text(QStringLiteral("Label13_%1").arg(p)), labels[p - 1]);
    EXPECT_EQ(screen->holdMask(), 0b11110);
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(screen->handRow(1)->markerShown(p), p <= 4);
    EXPECT_EQ(text("Label6"), "ＨＯＬＤ");
    EXPECT_EQ(textColour(w("Label6")), QColor(Qt::red));
    for (const QString& r : kSmallResults) EXPECT_TRUE(text(r).isEmpty()) << r.toStdString();
    EXPECT_EQ(text("Label35"), "0");
    EXPECT_EQ(text("Label3"), "1");
    EXPECT_EQ(text("Label4"), "1.5秒");
    EXPECT_EQ(playerRow(), "10 0 -10 0 0 0 0");
    EXPECT_EQ(taken, 10);  // the ten-card deal

    click("Command3");
    for (int hand = 1; hand <= 10; ++hand) {
        const vp::Hand expected = {c(5), d(5), h(11), s(11), draws[static_cast<std::size_t>(hand - 1)]};
        EXPECT_EQ(screen->finalHand(hand), expected) << hand;
        EXPECT_EQ(screen->handRow(hand)->shownCard(5), expected[4]) << hand;
        EXPECT_EQ(screen->score(hand).category, vp::HandCategory::TwoPair) << hand;
        EXPECT_EQ(text(hand == 1 ? QStringLiteral("Label6") : kSmallResults[hand - 2]), "2 Pair");
        EXPECT_EQ(textColour(screen->resultLabel(hand)), QColor(Qt::yellow)) << hand;
    }
    EXPECT_EQ(taken, 20);
    // Ten two pairs at 1 a hand: 2 each.
    EXPECT_EQ(text("Label35"), "20");
    EXPECT_EQ(playerRow(), "10 20 10 10 -8 10 0");
    EXPECT_EQ(text("Label15_23"), "20");  // hand 10's payout at the stake of the deal
    // Settled: no marker, the dealt labels stay, the main cards no longer respond.
    for (int p = 1; p <= 5; ++p) {
        EXPECT_FALSE(screen->handRow(1)->markerShown(p));
        EXPECT_EQ(text(QStringLiteral("Label13_%1").arg(p)), labels[p - 1]);
    }
    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    EXPECT_FALSE(w<QPushButton>("Command3")->isVisible());
    click("Image1_5");
    click("Image2_1");
    EXPECT_FALSE(screen->handRow(1)->markerShown(5));
    EXPECT_FALSE(screen->handRow(1)->markerShown(1));
    EXPECT_EQ(screen->holdMask(), 0b11110);

    // The next deal clears the results and charges another ten.
    click("Command1");
    for (const QString& r : kSmallResults) EXPECT_TRUE(text(r).isEmpty()) << r.toStdString();
    EXPECT_EQ(text("Label6"), "ＨＯＬＤ");
    EXPECT_EQ(text("Label35"), "0");
    EXPECT_EQ(text("Label15_12"), "20");
    EXPECT_EQ(text("Label3"), "2");
}

TEST_F(MultiHandTest, EachHandDrawsFromItsOwnDeckOfTheUnseenCards) {
    // Qc Qd 3h 8s Tc: the queens are kept; three cards a hand. Numbers that
    // hit a dealt card or a card the hand already drew are taken and passed.
    const vp::Hand dealt = {c(12), d(12), h(3), s(8), c(10)};
    const std::vector<std::vector<int>> draws = {
        {h(4), h(5), h(6)},                      // hand 1
        {h(3), s(8), h(4), h(4), c(12), s(2), d(9)},  // dealt cards and a repeat passed over
        {h(4), h(5), h(6)},                      // the same cards as hand 1 are open to hand 3
        {d(2), d(3), c(10), d(4)},
        {s(13), s(12), s(11)},
        {c(1), d(1), h(1)},
        {s(9), s(10), c(9)},
        {h(13), h(13), h(12), d(12), d(11)},
        {c(2), c(3), c(4)},
        {s(4), s(5), s(6)},
    };
    const std::vector<vp::Hand> expected = {
        {c(12), d(12), h(4), h(5), h(6)},   {c(12), d(12), h(4), s(2), d(9)},   {c(12), d(12), h(4), h(5), h(6)},
        {c(12), d(12), d(2), d(3), d(4)},   {c(12), d(12), s(13), s(12), s(11)}, {c(12), d(12), c(1), d(1), h(1)},
        {c(12), d(12), s(9), s(10), c(9)},  {c(12), d(12), h(13), h(12), d(11)}, {c(12), d(12), c(2), c(3), c(4)},
        {c(12), d(12), s(4), s(5), s(6)},
    };
    std::vector<int> script = concat({{dealt.begin(), dealt.end()}, kUnused});
    for (const auto& hand : draws) script.insert(script.end(), hand.begin(), hand.end());
    ASSERT_NE(open(script), nullptr);
    click("Command1");
    ASSERT_EQ(screen->holdMask(), 0b11000);  // the queens pre-held
    click("Command3");

    std::size_t drawn = 0;
    for (int hand = 1; hand <= 10; ++hand) {
        const vp::Hand& final = screen->finalHand(hand);
        EXPECT_EQ(final, expected[static_cast<std::size_t>(hand - 1)]) << hand;
        const std::set<int> distinct(final.begin(), final.end());
        EXPECT_EQ(distinct.size(), 5u) << hand;
        for (std::size_t p = 2; p < 5; ++p)
            EXPECT_EQ(std::count(dealt.begin(), dealt.end(), final[p]), 0) << hand;
        for (int p = 1; p <= 5; ++p)
            EXPECT_EQ(screen->handRow(hand)->shownCard(p), final[static_cast<std::size_t>(p - 1)]) << hand;
        drawn += draws[static_cast<std::size_t>(hand - 1)].size();
    }
    EXPECT_EQ(taken, static_cast<int>(10 + drawn));  // every number of the script, rejected ones too
    // Each hand scored on its own cards.
    using C = vp::HandCategory;
    const C categories[] = {C::JacksOrBetter, C::JacksOrBetter, C::JacksOrBetter, C::JacksOrBetter,
                            C::ThreeOfAKind,  C::FullHouse,     C::TwoPair,       C::ThreeOfAKind,
                            C::JacksOrBetter, C::JacksOrBetter};
    for (int hand = 1; hand <= 10; ++hand)
        EXPECT_EQ(screen->score(hand).category, categories[hand - 1]) << hand;
    EXPECT_EQ(text("Label19"), "Full House");
}

TEST_F(MultiHandTest, AllFiveHeldTakesNoRandomNumber) {
    // A dealt flush, pre-held whole: every hand is the same flush.
    const vp::Hand dealt = {h(2), h(5), h(8), h(11), h(13)};
    ASSERT_NE(open(concat({{dealt.begin(), dealt.end()}, kUnused})), nullptr);
    click("Command1");
    ASSERT_EQ(screen->holdMask(), 0b11111);
    const int afterDeal = taken;
    click("Command3");
    EXPECT_EQ(taken, afterDeal);
    for (int hand = 1; hand <= 10; ++hand) {
        EXPECT_EQ(screen->finalHand(hand), dealt) << hand;
        EXPECT_EQ(screen->score(hand).payout, money("6")) << hand;
    }
    EXPECT_EQ(text("Label35"), "60");
    EXPECT_EQ(playerRow(), "10 60 50 50 -4 10 0");
    EXPECT_EQ(text("Label15_23"), "60");
}

// 2h 5h 8h Jh with Ks: the four hearts kept, one card a hand.
const vp::Hand kFourHearts = {h(2), h(5), h(8), h(11), s(13)};

TEST_F(MultiHandTest, EveryHandIsCreditedAndCountedOnItsOwn) {
    // Hand 1 pairs the jack, hands 2 to 9 make nothing, hand 10 the flush.
    const std::vector<int> draws = {c(11), c(3), d(4), s(6), c(7), d(9), s(10), c(12), d(13), h(3)};
    ASSERT_NE(open(concat({{kFourHearts.begin(), kFourHearts.end()}, kUnused, draws})), nullptr);
    click("Command1");
    ASSERT_EQ(screen->holdMask(), 0);
    EXPECT_EQ(w("Label6")->font().pointSizeF(), 21.75);  // "ＨＯＬＤ" fits in the large type
    for (const char* card : {"Image1_1", "Image1_2", "Image1_3", "Image2_4"}) click(card);
    ASSERT_EQ(screen->holdMask(), 0b11110);
    click("Command3");

    EXPECT_EQ(screen->score(1).category, vp::HandCategory::JacksOrBetter);
    EXPECT_EQ(screen->score(1).payout, money("1"));
    EXPECT_EQ(text("Label6"), "Jacks or Better");
    EXPECT_EQ(textColour(w("Label6")), QColor(Qt::yellow));
    // The long line shrinks to fit the main hand's label instead of being cut.
    const QWidget* mainLine = w("Label6");
    EXPECT_LE(QFontMetrics(mainLine->font()).horizontalAdvance(text("Label6")), mainLine->width());
    EXPECT_LT(mainLine->font().pointSizeF(), 21.75);
    for (int hand = 2; hand <= 9; ++hand) {
        EXPECT_EQ(screen->score(hand).payout, Money{}) << hand;
        EXPECT_EQ(text(kSmallResults[hand - 2]), "NOTHING!!");
        EXPECT_EQ(textColour(screen->resultLabel(hand)), QColor(Qt::white)) << hand;
    }
    EXPECT_EQ(text("Label32"), "Flush");
    EXPECT_EQ(textColour(w("Label32")), QColor(Qt::yellow));
    // The flush adds 6 to won at 1 a hand; its payout at the deal's stake is 60.
    EXPECT_EQ(text("Label15_23"), "60");
    EXPECT_EQ(text("Label35"), "7");
    // The lowest wallet is that after hand 1 (-10 + 1), not the deal's end.
    EXPECT_EQ(playerRow(), "10 7 -3 0 -9 2 8");
}

TEST_F(MultiHandTest, AtFiveCentsEveryPayingHandIsAWin) {
    // Jc Jd 4h 7s 9c: the jacks pre-held, three cards a hand. Hand 2 makes
    // two pair with two sevens, every other hand the jacks alone.
    const vp::Hand dealt = {c(11), d(11), h(4), s(7), c(9)};
    const std::vector<int> draws = concat({{c(2), c(3), d(5)}, {c(7), d(7), h(2)}, repeated({c(2), c(3), d(5)}, 8)});
    ASSERT_NE(open(concat({{dealt.begin(), dealt.end()}, kUnused, draws})), nullptr);
    chooseStake(0, 0);  // ５￠ ×１
    ASSERT_EQ(text("Label17"), "0.5");
    click("Command1");
    ASSERT_EQ(screen->holdMask(), 0b11000);
    click("Command3");

    EXPECT_EQ(screen->score(1).category, vp::HandCategory::JacksOrBetter);
    EXPECT_EQ(screen->score(1).payout, money("0.05"));
    EXPECT_EQ(screen->score(2).category, vp::HandCategory::TwoPair);
    EXPECT_EQ(screen->score(2).payout, money("0.1"));
    // Each credit is exactly one tenth of the payout at the deal's stake.
    for (int hand = 1; hand <= 10; ++hand)
        EXPECT_EQ(vp::scoreFinalHand(screen->finalHand(hand), screen->dealStake()).payout.dividedExactly(10),
                  screen->score(hand).payout)
            << hand;
    EXPECT_EQ(text("Label35"), "0.55");
    EXPECT_EQ(playerRow(), "0.5 0.55 0.05 0 0 10 0");
    EXPECT_EQ(text("Label15_23"), "0.5");  // hand 10's jacks at the deal's stake
}

TEST_F(MultiHandTest, RoyalFlushesAtFiveDollarsFiveCoins) {
    // Ts Js Qs Ks with 2c: hands 1 and 10 draw the ace of spades.
    const vp::Hand dealt = {s(10), s(11), s(12), s(13), c(2)};
    const std::vector<int> draws = {s(1), c(3), d(4), c(5), h(6), c(7), d(8), h(5), d(3), s(1)};
    ASSERT_NE(open(concat({{dealt.begin(), dealt.end()}, kUnused, draws})), nullptr);
    chooseStake(7, 4);
    ASSERT_EQ(text("Label17"), "250");
    click("Command1");
    click("Image1_1");
    click("Image1_2");
    click("Image1_3");
    click("Image1_4");
    ASSERT_EQ(screen->holdMask(), 0b11110);
    click("Command3");

    EXPECT_EQ(text("Label6"), "Royal Flush");
    EXPECT_EQ(text("Label32"), "Royal Flush");
    EXPECT_EQ(screen->score(1).payout, money("20000"));  // 25 a hand x 800
    EXPECT_EQ(text("Label15_23"), "200000");
    EXPECT_EQ(text("Label35"), "40000");
    EXPECT_EQ(playerRow(), "250 40000 39750 39750 0 2 8");
}

TEST_F(MultiHandTest, TheLargestWinningsOfADealAreDrawnWhole) {
    // A royal flush dealt at $5 x 5: ten hands of 20000.
    const testing_support::ProgramFont font;
    const vp::Hand dealt = {s(1), s(10), s(11), s(12), s(13)};
    ASSERT_NE(open(concat({{dealt.begin(), dealt.end()}, kUnused})), nullptr);
    chooseStake(7, 4);
    click("Command1");
    ASSERT_EQ(screen->holdMask(), 0b11111);  // a made royal flush is held for the player
    click("Command3");
    ASSERT_EQ(text("Label32"), "Royal Flush");
    testing_support::expectLabelDrawsWholeOrMarked(*w<QLabel>("Label35"), "200000");
    testing_support::expectLabelDrawsWholeOrMarked(*w<QLabel>("Label17"), "250");
}

TEST_F(MultiHandTest, CoinSoundsFollowTheHandsAndTheMuteBoxSilencesAll) {
    // Hand 1 the flush, hand 3 the jacks, hand 10 the flush again.
    const std::vector<int> draws = {h(3), c(3), c(11), s(6), c(7), d(9), s(10), c(12), d(13), h(4)};
    const std::vector<int> deal = concat({{kFourHearts.begin(), kFourHearts.end()}, kUnused});
    ASSERT_NE(open(concat({deal, draws, deal, draws})), nullptr);
    click("Command1");
    for (const char* card : {"Image1_1", "Image1_2", "Image1_3", "Image1_4"}) click(card);
    click("Command3");
    EXPECT_EQ(sound->played, QStringList({"CardDeal.wav", "beep", "beep", "beep", "beep", "Card.wav", "Smcoin.wav",
                                          "Micoin.wav", "Smcoin.wav"}));

    sound->played.clear();
    w<QCheckBox>("Check4")->setChecked(true);
    click("Command1");
    for (const char* card : {"Image1_1", "Image1_2", "Image1_3", "Image1_4"}) click(card);
    click("Command3");
    EXPECT_EQ(text("Label6"), "Flush");
    EXPECT_TRUE(sound->played.isEmpty()) << sound->played.join(',').toStdString();
}

TEST_F(MultiHandTest, AStakeChangedBeforeTheDrawDoesNotRepriceIt) {
    const vp::Hand dealt = {h(2), h(5), h(8), h(11), h(13)};
    const std::vector<int> deal = concat({{dealt.begin(), dealt.end()}, kUnused});
    ASSERT_NE(open(concat({deal, deal})), nullptr);
    click("Command1");  // at 10 a deal
    chooseStake(7, 0);  // ＄５: 50 a deal
    EXPECT_EQ(text("Label17"), "50");
    click("Command3");
    EXPECT_EQ(screen->score(1).payout, money("6"));
    EXPECT_EQ(playerRow(), "10 60 50 50 -4 10 0");
    // The next deal is staked and paid at the new stake.
    click("Command1");
    EXPECT_EQ(playerRow(), "60 60 0 50 -4 10 0");
    click("Command3");
    EXPECT_EQ(screen->score(1).payout, money("30"));
    EXPECT_EQ(playerRow(), "60 360 300 300 -4 20 0");
}

TEST_F(MultiHandTest, HandsPerMinuteCountTheHandsOfEarlierDeals) {
    const vp::Hand dealt = {h(2), h(5), h(8), h(11), h(13)};
    const std::vector<int> deal = concat({{dealt.begin(), dealt.end()}, kUnused});
    ASSERT_NE(open(concat({deal, deal})), nullptr);
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label33"), "0.0回/分");
    clock->advanceMs(30000);
    click("Command1");
    click("Command3");  // ten hands in half a minute
    EXPECT_EQ(text("Label33"), "20.0回/分");
    EXPECT_EQ(text("Label4"), "30.0秒");
}

TEST_F(MultiHandTest, OneGeneratorNoDealInsideADealAndNoLog) {
    int generators = 0;
    const vp::Hand dealt = {h(2), h(5), h(8), h(11), h(13)};
    const std::vector<int> script = concat({{dealt.begin(), dealt.end()}, kUnused, {c(12), d(12), h(3), s(8), c(10)}});
    kit::setRandomFactory([&] {
        ++generators;
        return std::make_unique<CountingRandom>(script, &taken);
    });
    screen = qobject_cast<MultiHandScreen*>(kit::Registry::instance().show("JitusenMulti"));
    ASSERT_NE(screen, nullptr);

    // A second press while the card backs show does nothing.
    int pressedAgain = 0;
    testing_support::onNextPass(screen, [&] {
        ++pressedAgain;
        screen->dealHand();
    });
    screen->dealHand();
    QCoreApplication::processEvents();
    EXPECT_EQ(pressedAgain, 1);
    EXPECT_EQ(screen->dealsPlayed(), 1);
    EXPECT_EQ(text("Label15_12"), "10");
    EXPECT_EQ(screen->dealtHand(), dealt);
    click("Command3");
    click("Command1");
    EXPECT_EQ(screen->dealtHand()[0], c(12));  // the script goes on: no reseeding
    EXPECT_EQ(generators, 1);
    // The practical training's log is neither made nor touched.
    EXPECT_FALSE(QDir(dir.path()).exists("FData/実戦明細.csv"));
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(MultiHandTest, ClosingWhileTheCardBacksShowStopsTheDeal) {
    ASSERT_NE(open({}), nullptr);
    QPointer<MultiHandScreen> guard = screen;
    testing_support::onNextPass(screen, [] { kit::Registry::instance().unload("JitusenMulti"); });
    screen->dealHand();
    EXPECT_FALSE(kit::Registry::instance().isLoaded("JitusenMulti"));
    ASSERT_FALSE(guard.isNull());  // still alive until the deal returned
    EXPECT_EQ(guard->dealsPlayed(), 0);
    EXPECT_EQ(taken, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    screen = nullptr;
}

}  // namespace
