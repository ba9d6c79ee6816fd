// トータルトレーニング, headless: scripted cards, silent sound, a fake clock.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/random.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "screens/ev/ev_peek.h"
#include "screens/play/play_screen_test.h"
#include "screens/play/total_training.h"
#include "support/event_pass.h"

namespace {

using screens::TotalTrainingScreen;
using vp::Money;

using playtest::c;
using playtest::concat;
using playtest::d;
using playtest::h;
using playtest::s;

const QString kName = QString::fromUtf8(TotalTrainingScreen::kName);

class TotalTest : public playtest::PlayScreenTest<TotalTrainingScreen> {
protected:
    TotalTest() : PlayScreenTest(TotalTrainingScreen::kName) {}
    static void SetUpTestSuite() { kit::Registry::instance().registerScreen("KaH", [] { return new screens::EvCheatScreen; }); }
    void TearDown() override {
        kit::Registry::instance().unloadAll({"KaH", kName});
        PlayScreenTest::TearDown();
    }

    TotalTrainingScreen* openSeeded(std::uint64_t seed) {
        return openWith([seed] { return std::make_unique<kit::SeededRandom>(seed); });
    }

    void tick(const char* box, bool on = true) { w<QCheckBox>(box)->setChecked(on); }
    QStringList column(const QString& prefix, int from, int to) const {
        QStringList out;
        for (int i = from; i <= to; ++i) out << text(QStringLiteral("%1_%2").arg(prefix).arg(i));
        return out;
    }
    // The counters of a strategy-table column, rows 0..21.
    QString count(const char* prefix, int row) const { return text(QStringLiteral("%1_%2").arg(prefix).arg(row)); }
    QColor rowBackground(int row) const {
        return w<QLabel>(QStringLiteral("Label4_%1").arg(row))->palette().color(QPalette::Window);
    }
};

// ---------------------------------------------------------------- start-up

TEST_F(TotalTest, StartsWithDefaultsAndTheFullDeckTable) {
    ASSERT_NE(open({}), nullptr);
    EXPECT_EQ(screen->windowTitle(), "トータルトレーニング");
    EXPECT_EQ(w<QComboBox>("Combo1")->currentText(), "＄１");
    EXPECT_EQ(w<QComboBox>("Combo2")->currentText(), "×１");
    EXPECT_EQ(w<QComboBox>("Combo3")->currentText(), "1H");
    EXPECT_EQ(w<QComboBox>("Combo3")->count(), 27);
    EXPECT_EQ(w<QComboBox>("Combo4")->currentText(), "100");
    EXPECT_EQ(w<QComboBox>("Combo4")->count(), 19);
    EXPECT_EQ(text("Label17"), "1");
    EXPECT_EQ(column("Label24", 0, 10),
              QStringList({"250", "50", "25", "9", "0", "6", "4", "3", "0", "2", "1"}));
    EXPECT_EQ(w<QLineEdit>("Text1")->text(), "100");
    EXPECT_FALSE(w<QLineEdit>("Text1")->isEnabled());
    EXPECT_TRUE(w<QCheckBox>("Check4")->isChecked());
    for (const char* box : {"Check1", "Check2", "Check3", "Check5"}) EXPECT_FALSE(w<QCheckBox>(box)->isChecked());

    EXPECT_EQ(column("Label26", 0, 10), QStringList({"4", "36", "624", "3744", "5108", "10200", "54912", "123552",
                                                     "337920", "2062860", "2598960"}));
    EXPECT_EQ(column("Label30", 0, 10),
              QStringList({"0.00015%", "0.00139%", "0.02401%", "0.14406%", "0.19654%", "0.39246%", "2.11285%",
                           "4.75390%", "13.00212%", "79.37252%", "100%"}));
    EXPECT_EQ(text("Label31"), "$0.3360");
    EXPECT_EQ(text("Label33"), "20.6275%");
    EXPECT_EQ(text("Label4_32"), "RF");
    EXPECT_EQ(text("Label4_22"), "NOT");
    EXPECT_EQ(text("Label4_33"), "計");

    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    EXPECT_FALSE(w<QPushButton>("Command3")->isVisible());
    for (const char* b : {"Command6", "Command8", "Command2_1", "Command2_5"})
        EXPECT_FALSE(w<QPushButton>(b)->isEnabled()) << b;
    for (const char* prefix : {"Label5", "Label7", "Label14", "Label8"})
        for (int r : {0, 10, 11, 21}) EXPECT_EQ(count(prefix, r), "0") << prefix << r;
    for (const char* label : {"Label10", "Label11", "Label12", "Label13", "Label15_0", "Label15_11", "Label15_12",
                              "Label15_13", "Label22", "Label23", "Label3"})
        EXPECT_EQ(text(label), "0") << label;
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(screen->cardRow()->shownCard(p), 0);
}

TEST_F(TotalTest, CheckBoxesLookEnabledTickedOrNot) {
    ASSERT_NE(open({}), nullptr);
    for (const char* name : {"Check4", "Check5"}) playtest::expectCheckBoxLooksEnabled(w<QCheckBox>(name));
    // On their coloured bands.
    for (const char* name : {"Check1", "Check2", "Check3"}) playtest::expectBandedCheckBoxLooksEnabled(w<QCheckBox>(name));
    // Each band keeps its colour beside the box.
    const std::vector<std::pair<const char*, QColor>> bands = {
        {"Check1", QColor(128, 255, 255)}, {"Check2", QColor(255, 255, 0)}, {"Check3", QColor(0, 255, 0)}};
    for (const auto& [name, colour] : bands) {
        const QImage image = w<QCheckBox>(name)->grab().toImage();
        EXPECT_EQ(QColor(image.pixel(image.width() - 3, image.height() / 2)), colour) << name;
    }
}

TEST_F(TotalTest, PayColumnFollowsStakeCoinsAndTax) {
    ASSERT_NE(open({}), nullptr);
    struct Case {
        int coinValue, coins;
        bool tax;
        const char* stake;
        QStringList pays;  // slots 0, 1, 2, 3, 5, 6, 7, 9, 10
    };
    const Case cases[] = {
        {5, 0, false, "1", {"250", "50", "25", "9", "6", "4", "3", "2", "1"}},
        {5, 0, true, "1", {"250", "50", "25", "9", "6", "4", "3", "2", "1"}},  // tax only at five coins
        {0, 0, false, "0.05", {"12.5", "2.5", "1.25", "0.45", "0.3", "0.2", "0.15", "0.1", "0.05"}},
        {0, 2, false, "0.15", {"37.5", "7.5", "3.75", "1.35", "0.9", "0.6", "0.45", "0.3", "0.15"}},
        {0, 4, false, "0.25", {"200", "12.5", "6.25", "2.25", "1.5", "1", "0.75", "0.5", "0.25"}},
        {0, 4, true, "0.25", {"140", "12.5", "6.25", "2.25", "1.5", "1", "0.75", "0.5", "0.25"}},
        {5, 4, false, "5", {"4000", "250", "125", "45", "30", "20", "15", "10", "5"}},
        {5, 4, true, "5", {"2800", "250", "125", "45", "30", "20", "15", "10", "5"}},
        {7, 4, false, "25", {"20000", "1250", "625", "225", "150", "100", "75", "50", "25"}},
        {7, 4, true, "25", {"14000", "1250", "625", "225", "150", "100", "75", "50", "25"}},
    };
    for (const Case& k : cases) {
        w<QComboBox>("Combo1")->setCurrentIndex(k.coinValue);
        w<QComboBox>("Combo2")->setCurrentIndex(k.coins);
        tick("Check5", k.tax);
        EXPECT_EQ(text("Label17"), k.stake);
        QStringList shown;
        for (int slot : {0, 1, 2, 3, 5, 6, 7, 9, 10}) shown << text(QStringLiteral("Label24_%1").arg(slot));
        EXPECT_EQ(shown, k.pays) << k.stake << " tax " << k.tax;
        EXPECT_EQ(text("Label24_4"), "0");
        EXPECT_EQ(text("Label24_8"), "0");
    }
}

TEST_F(TotalTest, TrialCountIsPlannedHoursTimesHandsPerHour) {
    ASSERT_NE(open({}), nullptr);
    struct Case {
        const char* hours;
        const char* perHour;
        const char* trials;
    };
    for (const Case& k : {Case{"30M", "150", "75"}, Case{"100H", "1000", "100000"}, Case{"1H", "100", "100"},
                          Case{"24H", "550", "13200"}, Case{"50H", "100", "5000"}}) {
        w<QComboBox>("Combo3")->setCurrentText(k.hours);
        w<QComboBox>("Combo4")->setCurrentText(k.perHour);
        EXPECT_EQ(w<QLineEdit>("Text1")->text(), k.trials) << k.hours << " x " << k.perHour;
        EXPECT_EQ(screen->trialCount(), QString(k.trials).toLongLong());
    }
}

// ---------------------------------------------------------------- one hand

// Ah Kh Qh Jh 2c dealt; the ten of hearts comes for the club.
const vp::Hand kFourRoyal = {h(1), h(13), h(12), h(11), c(2)};

TEST_F(TotalTest, LiveOddsFollowEveryToggleAndTheDrawPaysTheRoyal) {
    ASSERT_NE(open(concat({{kFourRoyal.begin(), kFourRoyal.end()}, {h(10)}})), nullptr);
    click("Command1");
    EXPECT_FALSE(w<QPushButton>("Command1")->isVisible());
    EXPECT_TRUE(w<QPushButton>("Command3")->isVisible());
    EXPECT_TRUE(w<QPushButton>("Command6")->isEnabled());
    EXPECT_TRUE(w<QPushButton>("Command8")->isEnabled());
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(screen->cardRow()->shownCard(p), kFourRoyal[static_cast<std::size_t>(p - 1)]);
    // Nothing held yet: the odds of drawing five.
    // Nothing held, five drawn: three royals (the hearts are broken), 448410
    // coins over 1533939 draws.
    const QStringList none = {"3",      "30",     "344",    "2124",    "3459",   "7507",
                              "31502",  "71802",  "129552", "1287616", "1533939"};
    EXPECT_EQ(column("Label26", 0, 10), none);
    EXPECT_EQ(column("Label30", 0, 10),
              QStringList({"0.00020%", "0.00196%", "0.02243%", "0.13847%", "0.22550%", "0.48939%", "2.05367%",
                           "4.68089%", "8.44571%", "83.94180%", "100%"}));
    EXPECT_EQ(text("Label31"), "$0.2923");
    EXPECT_EQ(text("Label33"), "16.0582%");

    // The four hearts held by button, card and marker; the sound of each toggle.
    tick("Check4", false);
    click("Command2_1");
    click("Image1_2");
    click("Command2_3");
    click("Image2_4");  // the marker of an unheld card is clickable too
    EXPECT_EQ(screen->session().holdMask(), 0b11110);
    EXPECT_EQ(sound->played, QStringList({"Hold.wav", "Hold.wav", "Hold.wav", "Hold.wav"}));
    // One royal, eight flushes, three straights, twelve high pairs of 47 draws.
    const QStringList four = {"1", "0", "0", "0", "8", "3", "0", "0", "12", "23", "47"};
    EXPECT_EQ(column("Label26", 0, 10), four);
    EXPECT_EQ(column("Label30", 0, 10),
              QStringList({"2.12766%", "0.00000%", "0.00000%", "0.00000%", "17.02128%", "6.38298%", "0.00000%",
                           "0.00000%", "25.53191%", "48.93617%", "100%"}));
    EXPECT_EQ(text("Label31"), "$6.8511");  // (250 + 48 + 12 + 12) / 47
    EXPECT_EQ(text("Label33"), "51.0638%");
    // Toggling a card twice gives the same table back.
    click("Image1_5");
    EXPECT_EQ(text("Label26_10"), "1");
    click("Image1_5");
    EXPECT_EQ(column("Label26", 0, 10), four);
    EXPECT_EQ(text("Label31"), "$6.8511");

    // A stake change after the deal leaves the odds until the next toggle;
    // the hand is still paid at the stake of its deal.
    w<QComboBox>("Combo1")->setCurrentIndex(7);  // ＄５
    EXPECT_EQ(text("Label31"), "$6.8511");
    sound->played.clear();
    click("Command3");
    EXPECT_EQ(sound->played, QStringList({"Card.wav", "Bigcoin.wav"}));
    EXPECT_EQ(screen->session().finalHand(), (vp::Hand{h(1), h(13), h(12), h(11), h(10)}));
    EXPECT_EQ(text("Label6"), "Royal Flush");
    EXPECT_EQ(w<QLabel>("Label6")->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(count("Label8", 0), "1");
    EXPECT_EQ(text("Label12"), "1");
    EXPECT_EQ(text("Label15_0"), "250");
    EXPECT_EQ(text("Label15_11"), "250");
    EXPECT_EQ(text("Label15_12"), "1");
    EXPECT_EQ(text("Label15_13"), "249");
    EXPECT_EQ(text("Label22"), "249");
    EXPECT_EQ(text("Label23"), "0");
    EXPECT_EQ(rowBackground(0), QColor(255, 0, 0));
    EXPECT_EQ(w<QLabel>("Label30_0")->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The odds of the hold just played stay; holds and markers are gone.
    EXPECT_EQ(text("Label26_10"), "47");
    EXPECT_EQ(screen->session().holdMask(), 0);
    for (int p = 1; p <= 5; ++p) EXPECT_FALSE(screen->cardRow()->markerShown(p));
    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    EXPECT_FALSE(w<QPushButton>("Command6")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("Command2_1")->isEnabled());
    // Clicks on the settled hand hold nothing.
    click("Image1_1");
    EXPECT_EQ(screen->session().holdMask(), 0);
}

TEST_F(TotalTest, TheDrawTakesOnlyUnseenCards) {
    // Nothing held: a dealt card and an earlier replacement are drawn again.
    ASSERT_NE(open({c(2), d(7), h(9), s(12), c(5),  // the deal
                    d(7), s(1), s(1), c(5), s(2), s(3), s(4), s(5)}),
              nullptr);
    click("Command1");
    click("Command3");
    EXPECT_EQ(screen->session().finalHand(), (vp::Hand{s(1), s(2), s(3), s(4), s(5)}));
    EXPECT_EQ(text("Label6"), "Staight Flush");
    EXPECT_EQ(text("Label15_1"), "50");
}

TEST_F(TotalTest, AllFiveHeldDrawsNoCardAndIsStillSettled) {
    ASSERT_NE(open({c(3), d(3), h(3), s(9), c(9), h(13)}), nullptr);
    tick("Check1");
    click("Command1");
    EXPECT_EQ(screen->session().holdMask(), 0b11111);  // the full house held whole
    EXPECT_EQ(count("Label5", 3), "1");
    click("Command3");
    EXPECT_EQ(screen->session().finalHand(), (vp::Hand{c(3), d(3), h(3), s(9), c(9)}));
    EXPECT_EQ(text("Label6"), "Full House");
    EXPECT_EQ(text("Label15_3"), "9");
    // The sixth scripted card is still there for the next deal.
    click("Command1");
    EXPECT_EQ(screen->session().dealt()[0], h(13));
}

// ---------------------------------------------------------------- the aids

TEST_F(TotalTest, AidsAloneAndTogether) {
    struct Case {
        const char* what;
        vp::Hand dealt;
        bool made, advice, hold;
        int holdMask, markerMask;
        int madeRow, adviceRow, holdRow;  // -1: not counted
        QColor rowColourOf;               // background of the chart's row after the deal
        QStringList odds;                 // the counts of the hold the aids left, every draw dealt out
    };
    const QColor yellow(255, 255, 0), green(0, 255, 0), white(255, 255, 255);
    const Case cases[] = {
        // A dealt flush held whole; a pair of fives neither held nor its own row.
        {"flush", {h(2), h(5), h(8), h(11), h(13)}, true, false, false, 0b11111, 0, 5, -1, -1, white,
         {"0", "0", "0", "0", "1", "0", "0", "0", "0", "0", "1"}},
        {"fives", {c(5), d(5), h(8), s(11), h(13)}, true, false, false, 0, 0, 21, -1, -1, white,
         {"2", "17", "387", "2271", "2819", "5357", "33075", "73683", "184944", "1231384", "1533939"}},
        // Advice marks, holds nothing.
        {"advice", {h(5), c(5), h(8), h(11), h(2)}, false, true, false, 0, 0b10111, -1, 12, -1, yellow,
         {"3", "22", "387", "2271", "3467", "5479", "33075", "73683", "212868", "1202684", "1533939"}},
        // The chart's hold breaks the pair of fives for four hearts.
        {"hold", {h(5), c(5), h(8), h(11), h(2)}, false, false, true, 0b10111, 0b10111, -1, -1, 12, green,
         {"0", "0", "0", "0", "9", "0", "0", "0", "3", "35", "47"}},
        // A flush A K Q J 9: the made hand holds five, the chart lets the nine go.
        {"royal draw in a flush", {s(1), s(13), s(12), s(11), s(9)}, true, true, true, 0b11110, 0b11110, 5, 4, 4,
         green, {"1", "0", "0", "0", "7", "3", "0", "0", "12", "24", "47"}},
        // A pair of jacks with four to a royal: the chart adds its four to the pair.
        {"jacks and four royal", {h(1), h(13), h(12), h(11), c(11)}, true, false, true, 0b11111, 0b11110, 10, -1, 4,
         green, {"0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "1"}},
    };
    for (const Case& k : cases) {
        ASSERT_NE(open({k.dealt.begin(), k.dealt.end()}), nullptr);
        tick("Check1", k.made);
        tick("Check2", k.advice);
        tick("Check3", k.hold);
        click("Command1");
        EXPECT_EQ(screen->session().holdMask(), k.holdMask) << k.what;
        EXPECT_EQ(screen->session().adviceMarkerMask(), k.markerMask) << k.what;
        for (int p = 1; p <= 5; ++p) {
            const bool held = (k.holdMask >> (5 - p)) & 1;
            const bool marked = (k.markerMask >> (5 - p)) & 1;
            EXPECT_EQ(screen->cardRow()->markerShown(p), held) << k.what << p;
            EXPECT_EQ(!w<QLabel>(QStringLiteral("Image3_%1").arg(p))->pixmap().isNull(), marked) << k.what << p;
        }
        struct Col {
            const char* prefix;
            const char* total;
            int row;
        };
        for (const Col& col : {Col{"Label5", "Label10", k.madeRow}, Col{"Label7", "Label11", k.adviceRow},
                               Col{"Label14", "Label13", k.holdRow}}) {
            EXPECT_EQ(text(col.total), col.row >= 0 ? "1" : "0") << k.what << col.prefix;
            if (col.row >= 0) {
                EXPECT_EQ(count(col.prefix, col.row), "1") << k.what << col.prefix;
            }
        }
        const int chartRow = k.holdRow >= 0 ? k.holdRow : k.adviceRow;
        if (chartRow >= 0) {
            EXPECT_EQ(rowBackground(chartRow), k.rowColourOf) << k.what;
        }
        // The odds are those of the hold the aids left.
        EXPECT_EQ(column("Label26", 0, 10), k.odds) << k.what;
        kit::Registry::instance().unload(kName);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TotalTest, EveryPeekThatShowsTheAdviceCountsItAndKeepsTheHolds) {
    const vp::Hand dealt = {h(5), c(5), h(8), h(11), h(2)};  // four hearts, row 12
    ASSERT_NE(open({dealt.begin(), dealt.end()}), nullptr);
    tick("Check2");
    click("Command1");
    EXPECT_EQ(count("Label7", 12), "1");
    // The player holds the fives; the peek marks the hearts and keeps the fives.
    click("Image1_1");
    click("Image1_2");
    const QStringList odds = column("Label26", 0, 10);
    click("Command6");
    EXPECT_EQ(count("Label7", 12), "2");
    EXPECT_EQ(screen->session().holdMask(), 0b11000);
    EXPECT_EQ(screen->session().adviceMarkerMask(), 0b10111);
    EXPECT_TRUE(screen->cardRow()->markerShown(2));
    EXPECT_EQ(column("Label26", 0, 10), odds);
    // The second press takes the markers away and leaves the holds.
    click("Command6");
    EXPECT_EQ(screen->session().adviceMarkerMask(), 0);
    EXPECT_EQ(screen->session().holdMask(), 0b11000);
    EXPECT_TRUE(w<QLabel>("Image3_1")->pixmap().isNull());
    click("Command6");
    EXPECT_EQ(count("Label7", 12), "3");
    EXPECT_EQ(text("Label11"), "3");
    EXPECT_EQ(rowBackground(12), QColor(255, 255, 0));
}

// ---------------------------------------------------------------- money

TEST_F(TotalTest, RowsKeepThePayoutsTheyWereCreditedWith) {
    // A royal at $1, a royal at 5 cents (one coin), then jacks at 5 cents.
    const std::vector<int> royal = {s(1), s(13), s(12), s(11), s(10)};
    const std::vector<int> royal2 = {d(1), d(13), d(12), d(11), d(10)};
    const std::vector<int> jacks = {c(11), d(11), h(2), s(7), c(9), s(2), d(3), h(4)};
    ASSERT_NE(open(concat({royal, royal2, jacks})), nullptr);
    tick("Check1");
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label15_0"), "250");
    w<QComboBox>("Combo1")->setCurrentIndex(0);  // ５￠
    EXPECT_EQ(text("Label15_0"), "250");          // a stake change reprices nothing
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label15_0"), "262.5");
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label6"), "Jacks or Better");
    EXPECT_EQ(text("Label15_10"), "0.05");
    EXPECT_EQ(text("Label15_0"), "262.5");
    EXPECT_EQ(count("Label8", 0), "2");
    EXPECT_EQ(count("Label8", 10), "1");
    EXPECT_EQ(text("Label12"), "3");
    EXPECT_EQ(text("Label15_11"), "262.55");
    EXPECT_EQ(text("Label15_12"), "1.1");  // 1 + 0.05 + 0.05, each at its deal
    EXPECT_EQ(text("Label15_13"), "261.45");
    EXPECT_EQ(text("Label22"), "261.45");
    EXPECT_EQ(text("Label23"), "0");
    EXPECT_EQ(text("Label3"), "3");
}

TEST_F(TotalTest, WalletExtremesKeepTheirFractions) {
    // At 50 cents: a flush pays 3 (wallet 2.5), then a hand of nothing (2).
    ASSERT_NE(open({h(2), h(5), h(8), h(11), h(13), c(2), d(4), h(6), s(9), c(12), d(13), s(3), c(7), d(8), h(10)}),
              nullptr);
    w<QComboBox>("Combo1")->setCurrentIndex(4);  // ５０￠
    tick("Check1");
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label15_13"), "2.5");
    EXPECT_EQ(text("Label22"), "2.5");
    click("Command1");
    click("Command3");
    EXPECT_EQ(text("Label6"), "NOTHING!!");
    EXPECT_EQ(w<QLabel>("Label6")->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(count("Label8", 21), "1");
    EXPECT_EQ(text("Label15_13"), "2");
    EXPECT_EQ(text("Label22"), "2.5");
    EXPECT_EQ(text("Label23"), "0");
}

TEST_F(TotalTest, ClearingBeforeTheDrawKeepsTheOpenHandCharged) {
    ASSERT_NE(open({c(11), d(11), h(2), s(7), c(9), s(2), d(3), h(4)}), nullptr);
    w<QComboBox>("Combo2")->setCurrentIndex(1);  // ×２: a stake of 2
    tick("Check1");
    click("Command1");
    EXPECT_EQ(text("Label15_13"), "-2");
    click("Command5");
    EXPECT_EQ(text("Label3"), "1");
    EXPECT_EQ(text("Label15_12"), "2");
    EXPECT_EQ(text("Label15_13"), "-2");
    EXPECT_EQ(text("Label10"), "0");
    EXPECT_EQ(count("Label5", 10), "0");
    // The cards and holds stay; the draw pays the jacks against their stake.
    EXPECT_EQ(screen->session().holdMask(), 0b11000);
    click("Command3");
    EXPECT_EQ(text("Label15_11"), "2");
    EXPECT_EQ(text("Label15_13"), "0");
    EXPECT_EQ(text("Label12"), "1");
}

// ---------------------------------------------------------------- the peek screen

TEST_F(TotalTest, ExpectedValueTableGetsTheHandAndDisablesTheScreenUntilItCloses) {
    ASSERT_NE(open({kFourRoyal.begin(), kFourRoyal.end()}), nullptr);
    w<QComboBox>("Combo2")->setCurrentIndex(4);  // ×５
    tick("Check5");                              // the table counts the taxed royal
    click("Command1");
    click("Command8");
    auto& r = kit::Registry::instance();
    auto* peek = r.findAs<screens::EvCheatScreen>("KaH");
    ASSERT_NE(peek, nullptr);
    EXPECT_EQ(peek->handCards(), kFourRoyal);
    EXPECT_EQ(peek->payTable()[0], 2800);
    EXPECT_EQ(peek->payTable()[1], 250);
    EXPECT_EQ(peek->payTable()[10], 5);
    EXPECT_FALSE(screen->isEnabled());
    peek->close();
    EXPECT_FALSE(r.isLoaded("KaH"));
    EXPECT_TRUE(screen->isEnabled());
    // The hand goes on to its draw.
    EXPECT_EQ(screen->session().phase(), screens::TotalSession::Phase::Holding);
}

TEST_F(TotalTest, ClosingThePeekAfterTheScreenWasUnloaded) {
    ASSERT_NE(open({kFourRoyal.begin(), kFourRoyal.end()}), nullptr);
    click("Command1");
    click("Command8");
    auto& r = kit::Registry::instance();
    r.unload(kName);  // a menu button unloads the total training
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    screen = nullptr;
    ASSERT_TRUE(r.isLoaded("KaH"));
    r.find("KaH")->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(r.isLoaded("KaH"));
    EXPECT_FALSE(r.isLoaded(kName));
}

// ---------------------------------------------------------------- automatic run

TEST_F(TotalTest, AutomaticRunEndsWithConsistentTotals) {
    ASSERT_NE(openSeeded(20261217), nullptr);
    w<QComboBox>("Combo3")->setCurrentText("1H");
    w<QComboBox>("Combo4")->setCurrentText("300");
    tick("Check1");
    tick("Check2");
    tick("Check3");
    w<QComboBox>("Combo1")->setCurrentIndex(3);  // ２５￠
    // Presses of the run's own button and of the deal button during the run,
    // and a stake change between two hands.
    int presses = 0;
    {
        const testing_support::EveryPass press([&] {
            if (!screen->autoRunning()) return;
            ++presses;
            if (presses == 5) w<QComboBox>("Combo2")->setCurrentIndex(2);  // ×３
            QTest::mouseClick(w<QWidget>("Command4"), Qt::LeftButton);
            screen->dealHand();
            screen->runAutoTraining();
        });
        click("Command4");
    }
    EXPECT_GT(presses, 10);

    const auto& session = screen->session();
    EXPECT_EQ(session.handsDealt(), 300);
    EXPECT_EQ(text("Label3"), "300");
    EXPECT_EQ(text("Label12"), "300");
    EXPECT_EQ(text("Label10"), "300");
    EXPECT_EQ(text("Label11"), "300");
    EXPECT_EQ(text("Label13"), "300");
    EXPECT_EQ(session.finals().hands(), 300);
    EXPECT_EQ(session.finals().totalWon(), session.player().won);
    EXPECT_EQ(session.player().wallet, session.player().won - session.player().staked);
    // Some hands at 0.25, the rest at 0.75 each.
    const Money staked = session.player().staked;
    EXPECT_GT(staked, Money::parse("0.25").value() * 300);
    EXPECT_LT(staked, Money::parse("0.75").value() * 300);
    const Money extra = (staked - Money::units(75)) * 2;  // 0.5 more for each hand at 0.75
    EXPECT_EQ(extra, Money::units(extra.roundedUnits()));
    // What the screen shows is the final state.
    Money rows;
    for (int r = 0; r <= 10; ++r) rows += Money::parse(text(QStringLiteral("Label15_%1").arg(r)).toStdString()).value();
    EXPECT_EQ(rows, session.player().won);
    EXPECT_EQ(text("Label15_11").toStdString(), session.player().won.text());
    EXPECT_EQ(text("Label15_12").toStdString(), staked.text());
    std::int64_t finals = 0;
    for (int r = 0; r < 22; ++r) finals += count("Label8", r).toLongLong();
    EXPECT_EQ(finals, 300);
    EXPECT_EQ(text("Label22").toStdString(), session.player().highest.text());
    EXPECT_EQ(text("Label23").toStdString(), session.player().lowest.text());
    EXPECT_GE(session.player().highest, Money{});
    EXPECT_LE(session.player().lowest, Money{});
    EXPECT_EQ(session.phase(), screens::TotalSession::Phase::Settled);
    EXPECT_TRUE(w<QPushButton>("Command1")->isVisible());
    // Muted throughout: not a sound.
    EXPECT_TRUE(sound->played.isEmpty());
}

TEST_F(TotalTest, TheButtonsTheRunIgnoresLookDisabledUntilItEnds) {
    ASSERT_NE(openSeeded(7), nullptr);
    w<QComboBox>("Combo3")->setCurrentText("1H");
    w<QComboBox>("Combo4")->setCurrentText("100");
    int looks = 0, enabledLooks = 0;
    {
        const testing_support::EveryPass look([&] {
            if (!screen->autoRunning()) return;
            ++looks;
            for (const char* name : {"Command1", "Command4"}) enabledLooks += w<QWidget>(name)->isEnabled() ? 1 : 0;
            EXPECT_TRUE(w<QWidget>("Command5")->isEnabled());  // clearing the totals still works
        });
        click("Command4");
    }
    ASSERT_GT(looks, 0);
    EXPECT_EQ(enabledLooks, 0);
    EXPECT_TRUE(w<QWidget>("Command1")->isEnabled());
    EXPECT_TRUE(w<QWidget>("Command4")->isEnabled());
    // Both work again.
    click("Command1");
    EXPECT_EQ(screen->session().handsDealt(), 101);
}

// The sound a hand of the run ends on: its coins, Card.wav when it pays nothing.
QString handEndSound(const vp::FinalScore& score) {
    const std::string_view coins = vp::coinSoundFile(score.sound());
    return coins.empty() ? QString::fromLatin1(kit::kDrawSound) : QString::fromLatin1(coins.data(), coins.size());
}

TEST_F(TotalTest, AutomaticRunPlaysAtMostOneSoundPerRefresh) {
    ASSERT_NE(openSeeded(7), nullptr);
    w<QComboBox>("Combo3")->setCurrentText("1H");
    w<QComboBox>("Combo4")->setCurrentText("200");
    // Each hand lets 5 ms pass; the sounds are switched on during the run.
    const std::int64_t before = screen->runRefreshes();
    qsizetype heard = 0;
    int paying = 0, wrong = 0;
    {
        const testing_support::EveryPass hand([&] {
            clock->advanceMs(5);
            if (screen->autoRunning() && screen->findChild<QCheckBox*>("Check4")->isChecked())
                screen->findChild<QCheckBox*>("Check4")->setChecked(false);
            // A sound started since the last pass is the end of the hand just played.
            if (sound->played.size() == heard) return;
            heard = sound->played.size();
            if (sound->played.last() != handEndSound(screen->session().lastScore())) ++wrong;
            if (sound->played.last() != QString::fromLatin1(kit::kDrawSound)) ++paying;
        });
        click("Command4");
    }
    const std::int64_t refreshes = screen->runRefreshes() - before;
    EXPECT_EQ(screen->session().handsDealt(), 200);
    EXPECT_GT(refreshes, 10);
    EXPECT_LT(refreshes, 100);
    EXPECT_GT(sound->played.size(), 0);
    EXPECT_LE(sound->played.size(), refreshes);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(paying, 0);  // coins heard during the run, not only Card.wav
    // What is heard last is the last hand's end.
    ASSERT_FALSE(sound->played.isEmpty());
    EXPECT_EQ(sound->played.last(), handEndSound(screen->session().lastScore()));
    EXPECT_FALSE(sound->played.contains(QString::fromLatin1(kit::kDealSound)));
}

TEST_F(TotalTest, AHandSoundsItsDealHoldsAndDrawOnlyWhileSoundsAreOn) {
    // Four hearts and a pair of fives: the aids hold the hearts at the deal
    // (no sound of their own), the peek marks the advice (none either), the
    // five of clubs held by hand (Hold.wav); all five held, the fives pay
    // nothing: the draw ends on Card.wav alone.
    const vp::Hand dealt = {h(5), c(5), h(8), h(11), h(2)};
    const struct {
        bool muted;
        QStringList sounds;
    } cases[] = {
        {false, {"CardDeal.wav", "Hold.wav", "Card.wav"}},
        {true, {}},
    };
    for (const auto& k : cases) {
        ASSERT_NE(open({dealt.begin(), dealt.end()}), nullptr);
        tick("Check4", k.muted);
        tick("Check1");
        tick("Check3");
        click("Command1");
        ASSERT_EQ(screen->session().holdMask(), 0b10111);
        click("Command6");
        click("Command2_2");
        ASSERT_EQ(screen->session().holdMask(), 0b11111);
        click("Command3");
        EXPECT_EQ(text("Label6"), "NOTHING!!") << k.muted;
        EXPECT_EQ(sound->played, k.sounds) << k.muted << ": " << sound->played.join(',').toStdString();
        sound->played.clear();
        closeScreen();
    }
}

TEST_F(TotalTest, AnOpenHandIsDrawnBeforeTheRunDeals) {
    ASSERT_NE(openSeeded(3), nullptr);
    w<QComboBox>("Combo3")->setCurrentText("30M");  // 50 hands
    click("Command1");
    click("Command4");
    EXPECT_EQ(screen->session().handsDealt(), 51);
    EXPECT_EQ(screen->session().finals().hands(), 51);
}

TEST_F(TotalTest, HidingOrClosingTheScreenStopsTheRun) {
    for (const bool close : {false, true}) {
        ASSERT_NE(openSeeded(11), nullptr);
        w<QComboBox>("Combo3")->setCurrentText("100H");
        w<QComboBox>("Combo4")->setCurrentText("1000");
        QPointer<TotalTrainingScreen> watched = screen;
        int pumps = 0;
        {
            const testing_support::EveryPass stopAtFifty([&] {
                if (!watched || !watched->autoRunning() || ++pumps != 50) return;
                if (close) {
                    kit::Registry::instance().unload(kName);
                } else {
                    watched->hide();
                }
            });
            click("Command4");
        }
        if (close) {
            // The screen outlived its run and is deleted afterwards.
            ASSERT_TRUE(watched);
            EXPECT_LT(watched->session().handsDealt(), 100);
            EXPECT_TRUE(watched->findChild<QCheckBox*>("Check4")->isChecked());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(watched);
            EXPECT_FALSE(kit::Registry::instance().isLoaded(kName));
        } else {
            EXPECT_LT(screen->session().handsDealt(), 100);
            EXPECT_EQ(screen->session().finals().hands(), screen->session().handsDealt());
            kit::Registry::instance().unload(kName);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        screen = nullptr;
    }
}

}  // namespace
