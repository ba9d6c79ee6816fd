// The expected-value screens, headless: the full table (期待値計算), the
// simplified table (簡易版期待値), the peek screens and the timed drill.
// Scripted cards, scripted prompts, silent sound and a fake clock.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "cards/stake.h"
#include "ev/hold_table.h"
#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/grid_view.h"
#include "kit/prompt.h"
#include "kit/random.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "screens/ev/ev_peek.h"
#include "screens/ev/ev_table.h"
#include "screens/ev/simple_ev_table.h"
#include "screens/ev/timed_drill.h"
#include "shell/start_menu.h"
#include "support/drawn_cells.h"
#include "support/hang_guard.h"

namespace {

using screens::EvTableScreen;
using screens::SimpleEvTableScreen;
using screens::TimedDrillScreen;

constexpr int c(int rank) { return rank; }
constexpr int d(int rank) { return 13 + rank; }
constexpr int h(int rank) { return 26 + rank; }
constexpr int s(int rank) { return 39 + rank; }

const QStringList kScreens = {"KHyou", "KHyoukani", "KHyoutime", "KaH", "KaH2", "基本step03", "Kihonstep055kairyo"};

using Table = std::vector<std::vector<std::string>>;

Table rowsOf(const vp::TextGrid& g) {
    Table t;
    for (int r = 0; r < g.rows(); ++r) {
        std::vector<std::string> row;
        for (int col = 0; col < g.cols(); ++col) row.push_back(g.textMatrix(r, col));
        t.push_back(row);
    }
    return t;
}

double number(const std::string& text) {
    double v = 0;
    EXPECT_TRUE(vp::TextGrid::readNumber(text, v)) << text;
    return v;
}

// True when the column, read as numbers, never increases down rows 1..32.
bool nonIncreasing(const vp::TextGrid& g, int col) {
    for (int r = 2; r < vp::kHoldTableRows; ++r)
        if (number(g.textMatrix(r, col)) > number(g.textMatrix(r - 1, col))) return false;
    return true;
}

bool rowsEmpty(const vp::TextGrid& g) {
    for (int r = 1; r < g.rows(); ++r)
        for (int col = 0; col < g.cols(); ++col)
            if (!g.textMatrix(r, col).empty()) return false;
    return true;
}

// The table the engine gives for a hand and pays, sorted by expected value.
Table referenceTable(const vp::Hand& hand, const vp::PayTable& pays) {
    vp::TextGrid g = vp::makeHoldTableGrid();
    vp::recalculateHoldTable(g, hand, pays);
    return rowsOf(g);
}

class EvScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto& r = kit::Registry::instance();
        r.registerScreen("KHyou", [] { return new EvTableScreen; });
        r.registerScreen("KHyoukani", [] { return new SimpleEvTableScreen; });
        r.registerScreen("KHyoutime", [] { return new TimedDrillScreen; });
        r.registerScreen("KaH", [] { return new screens::EvCheatScreen; });
        r.registerScreen("KaH2", [] { return new screens::EvCheckScreen; });
        // Stand-ins for the two openers of the peek screens.
        r.registerScreen("基本step03", [] { return new kit::Screen("基本step03", "トータルトレーニング"); });
        r.registerScreen("Kihonstep055kairyo",
                         [] { return new kit::Screen("Kihonstep055kairyo", "VP期待値シュミレーション"); });
    }
    void SetUp() override { kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS)); }
    void TearDown() override {
        kit::Registry::instance().unloadAll(kScreens);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::setRandomFactory({});
    }

    // Shows a screen whose one generator gives the script first.
    template <class T>
    T* open(const QString& name, std::vector<int> script = {}) {
        kit::setRandomFactory([script] { return std::make_unique<kit::ScriptedRandom>(script); });
        T* screen = qobject_cast<T*>(kit::Registry::instance().show(name));
        EXPECT_NE(screen, nullptr) << name.toStdString();
        return screen;
    }

    template <class W>
    static W* child(QWidget* screen, const QString& name) {
        W* w = screen->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static void click(QWidget* screen, const QString& name) {
        QTest::mouseClick(child<QWidget>(screen, name), Qt::LeftButton);
    }
    // Types a pay as the user does (the old text selected and typed over)
    // and finishes the edit with Return.
    static void enterPay(QLineEdit* box, const QString& text) {
        box->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Delete);
        } else {
            QTest::keyClicks(box, text);
        }
        QTest::keyClick(box, Qt::Key_Return);
    }
    static QStringList payCaptions(QWidget* screen) {
        QStringList out;
        for (int k = 0; k < 9; ++k) out << child<QLabel>(screen, QStringLiteral("Label1_%1").arg(k))->text();
        return out;
    }
    static QString pictureOf(QWidget* screen, int p) {
        return child<screens::EvCardPicture>(screen, QStringLiteral("Image1_%1").arg(p))->fileName();
    }

    kit::ScopedScriptedPrompter prompts;
    kit::ScopedSilentSound sound;
};

// ---------------------------------------------------------------------------
// 期待値計算

TEST_F(EvScreensTest, OpensOnARandomHandWithItsSortedTableAndDefaultPays) {
    // A repeated card is drawn again: 7 comes twice.
    EvTableScreen* k = open<EvTableScreen>("KHyou", {7, 7, h(1), s(13), d(10), c(2)});
    EXPECT_EQ(k->windowTitle(), "期待値計算");
    EXPECT_EQ(k->handCards(), (vp::Hand{7, h(1), s(13), d(10), c(2)}));
    for (int p = 1; p <= 5; ++p) {
        EXPECT_NE(pictureOf(k, p), "Face.GIF");
        EXPECT_FALSE(child<screens::EvCardPicture>(k, QStringLiteral("Image1_%1").arg(p))->pixmap().isNull());
    }
    EXPECT_EQ(pictureOf(k, 2), "H1.GIF");
    const vp::TextGrid& g = k->grid().table();
    EXPECT_EQ(g.textMatrix(0, 1), "期待値");
    EXPECT_TRUE(nonIncreasing(g, vp::kColExpectedValue));
    EXPECT_EQ(rowsOf(g), referenceTable(k->handCards(), {4000, 250, 125, 45, 0, 30, 20, 15, 0, 10, 5}));
    EXPECT_EQ(payCaptions(k), QStringList({"4000", "250", "125", "45", "30", "20", "15", "10", "5"}));
    EXPECT_TRUE(child<QCheckBox>(k, "Check1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(k, "Check2")->isChecked());
    for (const char* b : {"Command1", "Command3", "Command4"}) EXPECT_TRUE(child<QPushButton>(k, b)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(k, "Command7")->isVisibleTo(k));
    // The view shows the grid's texts with the column widths in twips.
    auto* view = child<kit::GridView>(k, "MG");
    EXPECT_EQ(view->model()->index(0, 1).data().toString().toStdString(), g.textMatrix(1, 1));
    EXPECT_EQ(view->columnWidth(1), 53);  // 800 twips
    EXPECT_EQ(view->columnWidth(5), 37);  // 550 twips
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(EvScreensTest, SampleHandsPutTheirBestHoldOnTop) {
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    struct Case {
        int button;
        vp::Hand hand;
        const char* label;
        const char* ev;
        const char* rate;
        const char* total;
    };
    const Case cases[] = {
        {0, {1, 10, 11, 12, 13}, "ATJQK", "4000.0000", "100.000%", "1"},
        {1, {16, 17, 18, 19, 20}, "34567", "250.0000", "100.000%", "1"},
        // Four fives: holding the four ties holding all five on value and
        // rate; the larger draw total goes first.
        {2, {5, 18, 31, 44, 20}, "5555-", "125.0000", "100.000%", "47"},
        {3, {6, 19, 32, 34, 47}, "66688", "45.0000", "100.000%", "1"},
        {4, {15, 18, 20, 22, 26}, "2579K", "30.0000", "100.000%", "1"},
        {5, {15, 42, 30, 5, 19}, "23456", "20.0000", "100.000%", "1"},
        // (46 x 25 + 66 x 9 + 969 x 3) / 1081 coins per coin, times five.
        {6, {22, 35, 48, 1, 29}, "999--", "21.5125", "100.000%", "1081"},
        // (4 x 9 + 43 x 2) / 47, times five.
        {7, {22, 9, 17, 30, 51}, "9944-", "12.9787", "100.000%", "47"},
        {8, {11, 50, 48, 1, 29}, "JJ---", nullptr, "100.000%", "16215"},
    };
    for (const Case& cs : cases) {
        click(k, QStringLiteral("Command5_%1").arg(cs.button));
        EXPECT_EQ(k->handCards(), cs.hand) << cs.button;
        const vp::TextGrid& g = k->grid().table();
        EXPECT_EQ(g.textMatrix(1, vp::kColHold), cs.label) << cs.button;
        if (cs.ev) {
            EXPECT_EQ(g.textMatrix(1, vp::kColExpectedValue), cs.ev) << cs.button;
        }
        EXPECT_EQ(g.textMatrix(1, vp::kColCompletionRate), cs.rate) << cs.button;
        EXPECT_EQ(g.textMatrix(1, vp::kColTotal), cs.total) << cs.button;
        EXPECT_TRUE(nonIncreasing(g, vp::kColExpectedValue)) << cs.button;
    }
    // The royal sample in the picker order A, T, J, Q, K of clubs.
    click(k, "Command5_0");
    EXPECT_EQ(pictureOf(k, 1), "C1.GIF");
    EXPECT_EQ(pictureOf(k, 5), "C13.GIF");
    const vp::TextGrid& g = k->grid().table();
    EXPECT_EQ(g.textMatrix(1, vp::kColNot), "0");
    EXPECT_EQ(g.textMatrix(1, vp::kColFirstOutcome), "1");
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(EvScreensTest, AceInHandWarnsOnSelectionAndRefusesEveryPlacement) {
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    click(k, "Command5_0");  // ace of clubs at position 1
    child<QRadioButton>(k, "Option2_1")->click();  // "A" while clubs is selected
    EXPECT_EQ(prompts->messages, QStringList({"使っています"}));
    EXPECT_EQ(k->selectedCardName(), "CA");
    const Table before = rowsOf(k->grid().table());
    for (int p = 1; p <= 5; ++p) {
        prompts->messages.clear();
        click(k, QStringLiteral("Image1_%1").arg(p));
        EXPECT_EQ(prompts->messages, QStringList({"そのカードは使っています"})) << p;
    }
    EXPECT_EQ(k->handCards(), (vp::Hand{1, 10, 11, 12, 13}));
    EXPECT_EQ(rowsOf(k->grid().table()), before);
    // Another suit names no card of the hand; clubs again does.
    prompts->messages.clear();
    child<QRadioButton>(k, "Option1_2")->click();
    EXPECT_TRUE(prompts->messages.isEmpty());
    child<QRadioButton>(k, "Option1_1")->click();
    EXPECT_EQ(prompts->messages, QStringList({"使っています"}));
}

TEST_F(EvScreensTest, BeforeAnyRankClickTheAceIsCaughtByItsCode) {
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    click(k, "Command5_0");
    // Sorted by rate, so a recalculation shows as the order by value again.
    click(k, "Command4");
    const Table byRate = rowsOf(k->grid().table());
    click(k, "Image1_4");
    EXPECT_EQ(prompts->messages, QStringList({"すでにカードがあります"}));
    EXPECT_EQ(k->handCards()[3], 12);
    EXPECT_EQ(pictureOf(k, 4), "C12.GIF");
    EXPECT_EQ(k->cardCodes()[3], 112);
    EXPECT_EQ(rowsOf(k->grid().table()), byRate);

    prompts->messages.clear();
    click(k, "Image1_1");  // the ace of clubs onto itself
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(k->handCards(), (vp::Hand{1, 10, 11, 12, 13}));
    EXPECT_EQ(rowsOf(k->grid().table()), referenceTable(k->handCards(), k->payTable()));
}

TEST_F(EvScreensTest, PlacesTheSelectedCardAndRecalculates) {
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    click(k, "Command5_0");
    child<QRadioButton>(k, "Option1_3")->click();  // ﾊｰﾄ
    child<QRadioButton>(k, "Option2_7")->click();  // 7
    EXPECT_EQ(k->selectedCardName(), "H7");
    click(k, "Image1_3");
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(pictureOf(k, 3), "H7.GIF");
    EXPECT_EQ(k->handCards()[2], 33);
    EXPECT_EQ(k->cardCodes()[2], 307);
    EXPECT_EQ(k->cardNames()[2], "H7");
    EXPECT_EQ(rowsOf(k->grid().table()), referenceTable({1, 10, 33, 12, 13}, k->payTable()));

    // The same card at another position is now refused by its name.
    click(k, "Image1_5");
    EXPECT_EQ(prompts->messages, QStringList({"そのカードは使っています"}));
    EXPECT_EQ(k->handCards()[4], 13);
}

// What the window system delivers for a double click: press, release, the
// double click in place of the second press, release.
void doubleClick(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

TEST_F(EvScreensTest, ADoubleClickIsOneClick) {
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    click(k, "Command5_0");
    child<QRadioButton>(k, "Option1_3")->click();  // ﾊｰﾄ
    child<QRadioButton>(k, "Option2_7")->click();  // 7
    ASSERT_TRUE(prompts->messages.isEmpty());

    // The seven of hearts is placed once; the second click of the pair is
    // not a second placement refused with a message.
    doubleClick(child<QWidget>(k, "Image1_3"));
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(k->handCards(), (vp::Hand{1, 10, 33, 12, 13}));
    EXPECT_EQ(rowsOf(k->grid().table()), referenceTable(k->handCards(), k->payTable()));

    // An option that names a card of the hand warns once.
    doubleClick(child<QWidget>(k, "Option2_7"));
    EXPECT_EQ(prompts->messages, QStringList({"使っています"}));

    // A press that leaves the picture before its release places nothing.
    prompts->messages.clear();
    child<QRadioButton>(k, "Option1_4")->click();  // ｽﾍﾟｰﾄﾞ: S7 is free
    auto* first = child<QWidget>(k, "Image1_1");
    QTest::mousePress(first, Qt::LeftButton);
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(k->handCards()[0], 1);
    EXPECT_EQ(pictureOf(k, 1), "C1.GIF");
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(k->handCards()[0], s(7));
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(EvScreensTest, RandomDealKeepsAnchoredCards) {
    // The opening deal takes the first five values of the script.
    EvTableScreen* k = open<EvTableScreen>("KHyou", {1, 10, 11, 12, 13, /* next deal */ 13, 12, 13, 1, 2});
    ASSERT_EQ(k->handCards(), (vp::Hand{1, 10, 11, 12, 13}));
    child<QCheckBox>(k, "Check3_2")->click();
    child<QCheckBox>(k, "Check3_4")->click();
    click(k, "Command2");
    // Position 1 may take the card that position 5 gives up (13); an
    // anchored card (12) and a card drawn before in this deal (13) are drawn
    // again.
    EXPECT_EQ(k->handCards(), (vp::Hand{13, 10, 1, 12, 2}));
    EXPECT_EQ(pictureOf(k, 1), "C13.GIF");
    EXPECT_EQ(rowsOf(k->grid().table()), referenceTable(k->handCards(), k->payTable()));

    // Beyond the script the generator goes on at random: the anchors hold
    // and the five cards stay distinct, and every free card turns up.
    std::set<int> seenAtFirst;
    for (int i = 0; i < 400; ++i) {
        click(k, "Command2");
        const vp::Hand hand = k->handCards();
        ASSERT_EQ(hand[1], 10);
        ASSERT_EQ(hand[3], 12);
        ASSERT_TRUE(vp::isValidHand(hand)) << i;
        seenAtFirst.insert(hand[0]);
    }
    EXPECT_EQ(seenAtFirst.size(), 50u);  // any card but the two anchored
    EXPECT_FALSE(seenAtFirst.count(10) || seenAtFirst.count(12));
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(EvScreensTest, WithEveryAnchorTickedTheDealOnlyRecalculates) {
    EvTableScreen* k = open<EvTableScreen>("KHyou", {c(2), d(9), h(11), s(1), c(5)});
    for (int p = 1; p <= 5; ++p) child<QCheckBox>(k, QStringLiteral("Check3_%1").arg(p))->click();
    click(k, "Command4");
    ASSERT_NE(rowsOf(k->grid().table()), referenceTable(k->handCards(), k->payTable()));
    click(k, "Command2");
    EXPECT_EQ(k->handCards(), (vp::Hand{c(2), d(9), h(11), s(1), c(5)}));
    EXPECT_EQ(rowsOf(k->grid().table()), referenceTable(k->handCards(), k->payTable()));
    // Samples ignore the anchors.
    click(k, "Command5_1");
    EXPECT_EQ(k->handCards(), (vp::Hand{16, 17, 18, 19, 20}));
}

TEST_F(EvScreensTest, SortButtonsReorderByRateAndBackByValue) {
    EvTableScreen* k = open<EvTableScreen>("KHyou", {c(1), d(10), h(9), s(13), c(3)});
    const Table byValue = rowsOf(k->grid().table());
    click(k, "Command4");
    const vp::TextGrid& g = k->grid().table();
    EXPECT_TRUE(nonIncreasing(g, vp::kColCompletionRate));
    EXPECT_NE(rowsOf(g), byValue);
    // Same rows, whole rows moved.
    auto sorted = [](Table t) { std::sort(t.begin(), t.end()); return t; };
    EXPECT_EQ(sorted(rowsOf(g)), sorted(byValue));
    click(k, "Command3");
    EXPECT_EQ(rowsOf(g), byValue);
    // The hold of cards 1 and 4 reads A at 1 and K at 4.
    bool found = false;
    for (int r = 1; r < vp::kHoldTableRows; ++r) found = found || g.textMatrix(r, 0) == "A--K-";
    EXPECT_TRUE(found);
}

// ---------------------------------------------------------------------------
// Pays and options

TEST_F(EvScreensTest, FiveCoinOptionSetsCaptionsAndRecalculates) {
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    click(k, "Command5_0");
    child<QCheckBox>(k, "Check1")->click();  // clear "5倍計算"
    EXPECT_EQ(payCaptions(k), QStringList({"250", "50", "25", "9", "6", "4", "3", "2", "1"}));
    EXPECT_EQ(k->grid().table().textMatrix(1, vp::kColExpectedValue), "250.0000");

    // The tax box has no effect per coin, but the table is recalculated.
    click(k, "Command4");
    const vp::PayTable perCoin = k->payTable();
    child<QCheckBox>(k, "Check2")->click();
    EXPECT_EQ(k->payTable(), perCoin);
    EXPECT_EQ(payCaptions(k), QStringList({"250", "50", "25", "9", "6", "4", "3", "2", "1"}));
    EXPECT_EQ(rowsOf(k->grid().table()), referenceTable(k->handCards(), perCoin));

    // Five coins with the tax: only the royal flush changes.
    child<QCheckBox>(k, "Check1")->click();
    EXPECT_EQ(payCaptions(k), QStringList({"2800", "250", "125", "45", "30", "20", "15", "10", "5"}));
    EXPECT_EQ(k->grid().table().textMatrix(1, vp::kColExpectedValue), "2800.0000");
}

TEST_F(EvScreensTest, FinishedPayEditsShowAtOnceAndReachTheTableOnRecalculation) {
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    click(k, "Command5_0");
    auto* royalMax = child<QLineEdit>(k, "Text2_9");
    royalMax->selectAll();
    QTest::keyClicks(royalMax, "9");
    EXPECT_EQ(payCaptions(k)[0], "4000");  // keystrokes are not read
    QTest::keyClicks(royalMax, "00");
    QTest::keyClick(royalMax, Qt::Key_Return);
    EXPECT_EQ(payCaptions(k)[0], "4500");
    EXPECT_EQ(k->payTable()[0], 4500);
    EXPECT_EQ(k->grid().table().textMatrix(1, vp::kColExpectedValue), "4000.0000");
    click(k, "Command1");
    EXPECT_EQ(k->grid().table().textMatrix(1, vp::kColExpectedValue), "4500.0000");

    // The per-coin royal box is not read at five coins.
    const vp::PayTable fiveCoin = k->payTable();
    const QStringList captions = payCaptions(k);
    enterPay(child<QLineEdit>(k, "Text2_0"), "999");
    EXPECT_EQ(k->payTable(), fiveCoin);
    EXPECT_EQ(payCaptions(k), captions);
    // Nor the max-bet box per coin.
    child<QCheckBox>(k, "Check1")->click();
    const vp::PayTable perCoin = k->payTable();
    EXPECT_EQ(perCoin[0], 999);
    enterPay(royalMax, "1200");
    EXPECT_EQ(k->payTable(), perCoin);
    child<QCheckBox>(k, "Check1")->click();

    // A fractional pay; then texts that are no pay: each shows the last pay
    // again, so the box, its caption and the table agree.
    auto* fullHouse = child<QLineEdit>(k, "Text2_3");
    enterPay(fullHouse, "2.5");
    EXPECT_EQ(payCaptions(k)[3], "12.5");
    EXPECT_EQ(k->payTable()[3], 12.5);
    for (const char* text : {"", "abc", "2,5,", "-2", "1e39", "1e3", "inf", "1000001", "0.00001",
                             "99999999999999999999"}) {
        enterPay(fullHouse, text);
        EXPECT_EQ(fullHouse->text(), "2.5") << text;
        EXPECT_EQ(payCaptions(k)[3], "12.5") << text;
        EXPECT_EQ(k->payTable()[3], 12.5) << text;
    }
    // The bounds of a pay are taken.
    enterPay(fullHouse, "1000000");
    EXPECT_EQ(payCaptions(k)[3], "5000000");
    enterPay(fullHouse, "0.0001");
    EXPECT_EQ(payCaptions(k)[3], "0.0005");
    EXPECT_TRUE(prompts->messages.isEmpty());

    // "規定値": default texts and pays, options and table as they were.
    const Table table = rowsOf(k->grid().table());
    click(k, "Command12");
    const QStringList defaults = {"250", "50", "25", "9", "6", "4", "3", "2", "1", "800"};
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(child<QLineEdit>(k, QStringLiteral("Text2_%1").arg(j))->text(), defaults[j]);
    EXPECT_EQ(payCaptions(k), QStringList({"4000", "250", "125", "45", "30", "20", "15", "10", "5"}));
    EXPECT_EQ(k->payTable(), (vp::PayTable{4000, 250, 125, 45, 0, 30, 20, 15, 0, 10, 5}));
    EXPECT_TRUE(child<QCheckBox>(k, "Check1")->isChecked());
    EXPECT_EQ(rowsOf(k->grid().table()), table);
}

TEST_F(EvScreensTest, PayBoxesShowTheLargestPayWhole) {
    const testing_support::ProgramFont font;
    for (const char* name : {"KHyou", "KHyoukani"}) {
        SCOPED_TRACE(name);
        QWidget* screen = kit::Registry::instance().show(QString::fromUtf8(name));
        ASSERT_NE(screen, nullptr);
        for (int j = 0; j < 10; ++j) {
            auto* box = child<QLineEdit>(screen, QStringLiteral("Text2_%1").arg(j));
            enterPay(box, "1000000");
            ASSERT_EQ(box->text(), "1000000");
            testing_support::expectBoxDrawsWhole(*box);
            // Ended by Return with the focus still in the box.
            testing_support::typeAndReturn(*box, "999999");
            ASSERT_EQ(box->text(), "999999");
            testing_support::expectBoxDrawsWhole(*box);
            testing_support::typeAndReturn(*box, "1000000");
            testing_support::expectBoxDrawsWhole(*box);
        }
    }
}

TEST_F(EvScreensTest, PayCaptionsShowTheLargestPaysWhole) {
    const testing_support::ProgramFont font;
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    child<QCheckBox>(k, "Check1")->setChecked(true);  // 5倍
    child<QCheckBox>(k, "Check2")->click();           // the tax
    ASSERT_TRUE(child<QCheckBox>(k, "Check2")->isChecked());
    for (int j = 0; j < 10; ++j) enterPay(child<QLineEdit>(k, QStringLiteral("Text2_%1").arg(j)), "999999.9999");
    // The tax takes its part of the royal flush only.
    for (int c = 0; c < 9; ++c) {
        auto* caption = child<QLabel>(k, QStringLiteral("Label1_%1").arg(c));
        testing_support::expectLabelDrawsWholeOrMarked(*caption, c == 0 ? "3499999.99965" : "4999999.9995");
    }
}

TEST_F(EvScreensTest, LeavingAPayBoxEndsItsEdit) {
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    k->activateWindow();
    ASSERT_TRUE(testing_support::waitForWindowActive(k));
    auto* royalMax = child<QLineEdit>(k, "Text2_9");
    auto* flush = child<QLineEdit>(k, "Text2_4");
    royalMax->setFocus();
    royalMax->selectAll();
    QTest::keyClicks(royalMax, "1e39");
    flush->setFocus();  // tabbing or clicking on
    EXPECT_EQ(royalMax->text(), "800");
    EXPECT_EQ(payCaptions(k)[0], "4000");
    flush->selectAll();
    QTest::keyClicks(flush, "7.25");
    royalMax->setFocus();
    EXPECT_EQ(flush->text(), "7.25");
    EXPECT_EQ(payCaptions(k)[4], "36.25");
    EXPECT_EQ(k->payTable()[5], 36.25);
}

// ---------------------------------------------------------------------------
// 簡易版期待値

TEST_F(EvScreensTest, SimpleTableWaitsForPickerClickAndForAFullHand) {
    SimpleEvTableScreen* k = open<SimpleEvTableScreen>("KHyoukani");
    EXPECT_EQ(k->windowTitle(), "簡易版期待値");
    const vp::TextGrid& g = k->grid().table();
    EXPECT_TRUE(rowsEmpty(g));
    EXPECT_EQ(g.textMatrix(0, 0), "Hold");
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(pictureOf(k, p), "Face.GIF");
    const QStringList buttons = {"Command1", "Command3", "Command4"};
    for (const QString& b : buttons) EXPECT_FALSE(child<QPushButton>(k, b)->isEnabled());
    EXPECT_EQ(k->findChild<QWidget*>("Command2"), nullptr);  // no random deal
    EXPECT_EQ(k->findChild<QWidget*>("Label1_0"), nullptr);  // no pay captions

    // The default selection places the ace of clubs; the buttons stay off.
    click(k, "Image1_1");
    EXPECT_EQ(pictureOf(k, 1), "C1.GIF");
    for (const QString& b : buttons) EXPECT_FALSE(child<QPushButton>(k, b)->isEnabled());
    click(k, "Image1_2");
    EXPECT_EQ(prompts->messages, QStringList({"すでにカードがあります"}));
    EXPECT_EQ(pictureOf(k, 2), "Face.GIF");

    // The first option click enables them; then the name test refuses.
    prompts->messages.clear();
    child<QRadioButton>(k, "Option2_1")->click();
    EXPECT_EQ(prompts->messages, QStringList({"使っています"}));
    for (const QString& b : buttons) EXPECT_TRUE(child<QPushButton>(k, b)->isEnabled());
    prompts->messages.clear();
    click(k, "Image1_2");
    EXPECT_EQ(prompts->messages, QStringList({"そのカードは使っています"}));

    // Three more cards: the hand is not complete and the table stays empty,
    // whatever button is pressed.
    const std::pair<int, int> picks[] = {{10, 2}, {11, 3}, {12, 4}};  // rank option, position
    for (const auto& [rank, pos] : picks) {
        child<QRadioButton>(k, QStringLiteral("Option2_%1").arg(rank))->click();
        click(k, QStringLiteral("Image1_%1").arg(pos));
        EXPECT_TRUE(rowsEmpty(g)) << pos;
    }
    for (const QString& b : buttons) click(k, b);
    EXPECT_TRUE(rowsEmpty(g));

    // The fifth card completes the hand: the table is computed.
    child<QRadioButton>(k, "Option2_13")->click();
    click(k, "Image1_5");
    EXPECT_EQ(g.textMatrix(1, 0), "ATJQK");
    EXPECT_EQ(g.textMatrix(1, 1), "4000.0000");
    EXPECT_EQ(rowsOf(g), referenceTable({1, 10, 11, 12, 13}, k->payTable()));
    // Placing onto an occupied position replaces that card.
    child<QRadioButton>(k, "Option1_4")->click();
    click(k, "Image1_5");
    EXPECT_EQ(pictureOf(k, 5), "S13.GIF");
    EXPECT_EQ(rowsOf(g), referenceTable({1, 10, 11, 12, s(13)}, k->payTable()));
}

TEST_F(EvScreensTest, SimpleTablePaysWaitForRecalculation) {
    SimpleEvTableScreen* k = open<SimpleEvTableScreen>("KHyoukani");
    // Clubs A T J Q K through the pickers.
    const std::pair<int, int> picks[] = {{1, 1}, {10, 2}, {11, 3}, {12, 4}, {13, 5}};
    for (const auto& [rank, pos] : picks) {
        child<QRadioButton>(k, QStringLiteral("Option2_%1").arg(rank))->click();
        click(k, QStringLiteral("Image1_%1").arg(pos));
    }
    const vp::TextGrid& g = k->grid().table();
    ASSERT_EQ(g.textMatrix(1, 1), "4000.0000");
    child<QCheckBox>(k, "Check1")->click();  // per coin: the pays change, the table not
    EXPECT_EQ(k->payTable()[0], 250);
    EXPECT_EQ(g.textMatrix(1, 1), "4000.0000");
    child<QCheckBox>(k, "Check2")->click();  // no effect per coin
    EXPECT_EQ(k->payTable()[0], 250);
    click(k, "Command1");
    EXPECT_EQ(g.textMatrix(1, 1), "250.0000");

    enterPay(child<QLineEdit>(k, "Text2_0"), "300");
    EXPECT_EQ(k->payTable()[0], 300);
    EXPECT_EQ(g.textMatrix(1, 1), "250.0000");
    const Table table = rowsOf(g);
    click(k, "Command12");
    EXPECT_EQ(child<QLineEdit>(k, "Text2_0")->text(), "250");
    EXPECT_EQ(k->payTable()[0], 250);
    EXPECT_FALSE(child<QCheckBox>(k, "Check1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(k, "Check2")->isChecked());
    EXPECT_EQ(rowsOf(g), table);
}

// ---------------------------------------------------------------------------
// Peek screens

screens::EvPeekHand handOver(const vp::Hand& hand, const char* denomination, const char* coins) {
    return {hand, vp::payTableFor(vp::stakeFromTexts(denomination, coins), false)};
}

template <class T>
T* openPeek(const char* name, const screens::EvPeekHand& hand) {
    T* peek = qobject_cast<T*>(screens::openEvPeek(QString::fromUtf8(name), hand));
    EXPECT_NE(peek, nullptr) << name;
    return peek;
}

// What the hold grid really draws: every cell in view shows its whole
// number, in a smaller type where needed, or its beginning with "…" and the
// whole number as its tooltip. Returns how many texts are wider than their
// cells in the grid's own type (the cells the rule had to work on).
int expectEveryHoldCellWholeOrMarked(kit::GridView& view) {
    view.show();
    EXPECT_TRUE(testing_support::waitForWindowExposed(view.window()));
    const auto drawn = testing_support::drawnCells(view);
    int tooWide = 0;
    for (int r = 0; r < view.model()->rowCount(); ++r) {
        for (int col = 0; col < view.model()->columnCount(); ++col) {
            const QModelIndex index = view.model()->index(r, col);
            const QString whole = index.data().toString();
            const QRect cell = view.visualRect(index);
            if (whole.isEmpty() || !view.viewport()->rect().contains(cell)) continue;
            SCOPED_TRACE(whole.toStdString() + " at " + std::to_string(r) + "," + std::to_string(col));
            if (QFontMetricsF(view.font()).horizontalAdvance(whole) > cell.width() - 2) ++tooWide;
            if (!drawn.count({r, col})) {
                ADD_FAILURE() << "not drawn";
                continue;
            }
            const QString shown = drawn.at({r, col});
            if (shown == whole) {
                EXPECT_TRUE(testing_support::toolTipAt(view, index).isEmpty());
                continue;
            }
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_EQ(testing_support::toolTipAt(view, index), whole);
        }
    }
    return tooWide;
}

TEST_F(EvScreensTest, HoldGridsDrawEveryNumberWholeOrMarkedAtTheLargestPays) {
    // 期待値計算 with 1000000 in the royal and the jacks boxes (five coins).
    EvTableScreen* k = open<EvTableScreen>("KHyou", {c(1), c(10), c(11), c(12), c(13)});
    enterPay(child<QLineEdit>(k, "Text2_9"), "1000000");
    enterPay(child<QLineEdit>(k, "Text2_8"), "1000000");
    click(k, "Command1");
    ASSERT_EQ(k->grid().table().textMatrix(1, vp::kColExpectedValue), "5000000.0000");
    EXPECT_GT(expectEveryHoldCellWholeOrMarked(*child<kit::GridView>(k, "MG")), 0);

    // 期待値確認 opened from the expected-value simulation at $5 x 5 with the
    // same pays: 25,000,000 dollars for the royal.
    screens::EvPeekHand hand = handOver({c(1), c(10), c(11), c(12), c(13)}, "＄５", "×５");
    hand.pays[0] = vp::Money::units(25000000);
    hand.pays[hand.pays.size() - 1] = vp::Money::units(25000000);
    auto* peek = openPeek<screens::EvCheckScreen>("KaH2", hand);
    ASSERT_EQ(peek->grid().table().textMatrix(1, vp::kColExpectedValue), "25000000.0000");
    EXPECT_GT(expectEveryHoldCellWholeOrMarked(*child<kit::GridView>(peek, "MG")), 0);
}

TEST_F(EvScreensTest, PeekTableEqualsTheFullTableForTheSamePays) {
    auto* peek = openPeek<screens::EvCheatScreen>("KaH", handOver({c(1), c(10), c(11), c(12), c(13)}, "＄１", "×１"));
    EXPECT_EQ(peek->windowTitle(), "期待値カンニング");
    EXPECT_EQ(pictureOf(peek, 1), "C1.GIF");
    // Money at $1 x 1 is the per-coin table of 期待値計算.
    EvTableScreen* k = open<EvTableScreen>("KHyou");
    click(k, "Command5_0");
    child<QCheckBox>(k, "Check1")->click();
    EXPECT_EQ(rowsOf(peek->grid().table()), rowsOf(k->grid().table()));
    EXPECT_EQ(peek->grid().table().textMatrix(1, 0), "ATJQK");
    auto* view = child<kit::GridView>(peek, "MG");
    EXPECT_EQ(view->columnWidth(5), 27);  // 400 twips
    EXPECT_EQ(view->columnWidth(9), 35);  // 520 twips
}

TEST_F(EvScreensTest, DoublingTheStakeDoublesOnlyTheExpectedValues) {
    const vp::Hand hand = {h(1), h(13), h(12), s(11), h(10)};
    auto* one = openPeek<screens::EvCheatScreen>("KaH", handOver(hand, "＄１", "×１"));
    std::map<std::string, std::vector<std::string>> single;
    for (const auto& row : rowsOf(one->grid().table())) single[row[0]] = row;
    kit::Registry::instance().unload("KaH");

    auto* two = openPeek<screens::EvCheatScreen>("KaH", handOver(hand, "＄２", "×１"));
    ASSERT_NE(one, two);
    int compared = 0;
    for (const auto& row : rowsOf(two->grid().table())) {
        if (row[0] == "Hold") continue;
        const auto& base = single.at(row[0]);
        EXPECT_NEAR(number(row[1]), 2 * number(base[1]), 0.00011) << row[0];
        for (int col = 2; col < vp::kHoldTableCols; ++col) EXPECT_EQ(row[col], base[col]) << row[0] << " " << col;
        ++compared;
    }
    EXPECT_EQ(compared, 32);
    EXPECT_TRUE(nonIncreasing(two->grid().table(), 1));
    // The ace reads "A" in the labels.
    EXPECT_TRUE(single.count("A----"));
    EXPECT_TRUE(single.count("AKQJT"));
}

TEST_F(EvScreensTest, PeekSortButtons) {
    auto* peek = openPeek<screens::EvCheckScreen>("KaH2", handOver({c(1), d(10), h(9), s(13), c(3)}, "５０￠", "×５"));
    EXPECT_EQ(peek->windowTitle(), "期待値確認");
    const Table byValue = rowsOf(peek->grid().table());
    click(peek, "Command4");
    EXPECT_TRUE(nonIncreasing(peek->grid().table(), vp::kColCompletionRate));
    EXPECT_NE(rowsOf(peek->grid().table()), byValue);
    click(peek, "Command3");
    EXPECT_EQ(rowsOf(peek->grid().table()), byValue);
    // Five coins of 50 cents: the royal flush counts 0.5 x 5 x 800 = 2000.
    EXPECT_EQ(peek->payTable()[0], 2000);
}

TEST_F(EvScreensTest, ClosingAPeekScreenEnablesItsOpenerIfStillOpen) {
    auto& r = kit::Registry::instance();
    struct Case {
        const char* peek;
        const char* opener;
    };
    for (const Case& cs : {Case{"KaH", "基本step03"}, Case{"KaH2", "Kihonstep055kairyo"}}) {
        kit::Screen* opener = r.show(cs.opener);
        openPeek<screens::EvPeekScreen>(cs.peek, handOver({c(2), c(3), c(4), c(5), d(9)}, "＄１", "×１"));
        opener->setEnabled(false);
        // A second request brings the open screen forward with its own hand.
        auto* peek = openPeek<screens::EvPeekScreen>(cs.peek, handOver({s(2), s(3), s(4), s(5), d(9)}, "＄１", "×１"));
        ASSERT_NE(peek, nullptr);
        EXPECT_EQ(peek->handCards(), (vp::Hand{c(2), c(3), c(4), c(5), d(9)}));
        peek->close();
        EXPECT_FALSE(r.isLoaded(cs.peek));
        EXPECT_TRUE(opener->isEnabled()) << cs.peek;
        // Opened again, the screen shows the hand handed over now.
        peek = openPeek<screens::EvPeekScreen>(cs.peek, handOver({s(2), s(3), s(4), s(5), d(9)}, "＄１", "×１"));
        EXPECT_EQ(peek->handCards(), (vp::Hand{s(2), s(3), s(4), s(5), d(9)}));

        // With the opener closed in the meantime, closing changes nothing.
        opener->setEnabled(false);
        r.unload(cs.opener);
        peek->close();
        EXPECT_FALSE(r.isLoaded(cs.opener)) << cs.peek;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opened by name alone (no hand handed over), a peek screen shows no hand:
// it has nothing to read but what its opener gives it.
TEST_F(EvScreensTest, PeekScreenOpenedWithoutAHandShowsNone) {
    auto* peek = open<screens::EvCheckScreen>("KaH2");
    EXPECT_TRUE(rowsEmpty(peek->grid().table()));
    EXPECT_EQ(pictureOf(peek, 3), "Face.GIF");
    EXPECT_FALSE(child<QPushButton>(peek, "Command4")->isEnabled());
}

TEST_F(EvScreensTest, PeekScreenRefusesAHandOverThatIsNoHand) {
    for (const vp::Hand& bad : {vp::Hand{1, 2, 3, 4, 4}, vp::Hand{0, 0, 0, 0, 0}, vp::Hand{1, 2, 3, 4, 53}}) {
        auto* peek = openPeek<screens::EvCheatScreen>("KaH", handOver(bad, "＄１", "×１"));
        EXPECT_TRUE(rowsEmpty(peek->grid().table()));
        EXPECT_EQ(pictureOf(peek, 1), "Face.GIF");
        EXPECT_FALSE(child<QPushButton>(peek, "Command3")->isEnabled());
        click(peek, "Command4");
        EXPECT_TRUE(rowsEmpty(peek->grid().table()));
        kit::Registry::instance().unload("KaH");
    }
}

// ---------------------------------------------------------------------------
// Timed drill

TEST_F(EvScreensTest, DrillWaitsForALevelThenDealsAndReveals) {
    kit::ScopedFakeClock clock;
    const vp::Hand first = {c(2), d(7), h(9), s(12), c(13)};
    const vp::Hand royal = {s(1), s(10), s(11), s(12), s(13)};
    std::vector<int> script(first.begin(), first.end());
    script.insert(script.end(), royal.begin(), royal.end());
    auto* drill = open<TimedDrillScreen>("KHyoutime", script);
    EXPECT_EQ(drill->windowTitle(), "期待値計算");
    EXPECT_EQ(drill->handCards(), first);
    EXPECT_EQ(pictureOf(drill, 2), "D7.GIF");
    const vp::TextGrid& g = drill->grid().table();
    EXPECT_TRUE(rowsEmpty(g));

    // Before any level nothing happens, however long.
    clock->advanceMs(600000);
    drill->poll();
    EXPECT_TRUE(rowsEmpty(g));
    EXPECT_EQ(drill->handCards(), first);
    EXPECT_TRUE(sound->played.isEmpty());

    click(drill, "Command10");  // 神様: a hand every 6 s, its table 3 s later
    clock->advanceMs(2999);
    drill->poll();
    EXPECT_TRUE(rowsEmpty(g));
    clock->advanceMs(1);
    drill->poll();
    EXPECT_EQ(rowsOf(g), referenceTable(first, {4000, 250, 125, 45, 0, 30, 20, 15, 0, 10, 5}));
    EXPECT_TRUE(sound->played.isEmpty());

    // At 6 s both fall due: the reveal goes first, so the new hand's table
    // is blank and stays so for half the pace.
    clock->advanceMs(3000);
    drill->poll();
    EXPECT_EQ(drill->handCards(), royal);
    EXPECT_TRUE(rowsEmpty(g));
    EXPECT_EQ(g.textMatrix(0, 1), "期待値");
    EXPECT_EQ(sound->played, QStringList({"beep"}));
    clock->advanceMs(2999);
    drill->poll();
    EXPECT_TRUE(rowsEmpty(g));
    clock->advanceMs(1);
    drill->poll();
    EXPECT_EQ(g.textMatrix(1, 0), "ATJQK");
    EXPECT_EQ(g.textMatrix(1, 1), "4000.0000");  // the fixed five-coin pays
}

TEST_F(EvScreensTest, DrillLevelsSetThePaceFromTheClick) {
    kit::ScopedFakeClock clock;
    auto* drill = open<TimedDrillScreen>("KHyoutime");
    const std::pair<const char*, std::pair<int, int>> levels[] = {
        {"Command6", {20000, 10000}}, {"Command5", {14000, 7000}}, {"Command8", {10000, 5000}},
        {"Command9", {8000, 4000}},   {"Command10", {6000, 3000}}};
    const QStringList captions = {"入門", "初級", "中級", "上級", "神様"};
    int i = 0;
    for (const auto& [button, intervals] : levels) {
        EXPECT_EQ(child<QPushButton>(drill, button)->text(), captions[i++]);
        click(drill, button);
        EXPECT_EQ(drill->nextHandTimer().intervalMs, intervals.first) << button;
        EXPECT_EQ(drill->revealTimer().intervalMs, intervals.second) << button;
    }

    // 入門 a while into 神様: the next reveal is 10 s after the click.
    click(drill, "Command10");
    clock->advanceMs(2000);
    click(drill, "Command6");
    const vp::TextGrid& g = drill->grid().table();
    clock->advanceMs(9999);
    drill->poll();
    EXPECT_TRUE(rowsEmpty(g));
    clock->advanceMs(1);
    drill->poll();
    EXPECT_FALSE(rowsEmpty(g));
    const vp::Hand shown = drill->handCards();
    clock->advanceMs(10000);
    drill->poll();
    EXPECT_NE(drill->handCards(), shown);
    EXPECT_TRUE(rowsEmpty(g));
    EXPECT_EQ(sound->played.size(), 1);

    // A long stall is not made up: one reveal, one hand.
    clock->advanceMs(95000);
    drill->poll();
    EXPECT_EQ(sound->played.size(), 2);
    EXPECT_TRUE(rowsEmpty(g));
    EXPECT_GT(drill->nextHandTimer().dueMs, clock->ms);
    EXPECT_GT(drill->revealTimer().dueMs, clock->ms);
}

// ---------------------------------------------------------------------------
// The menu opens the real screens.

TEST_F(EvScreensTest, MenuButtonsOpenTheTables) {
    shell::registerScreens();
    shell::StartMenu menu;
    QTest::mouseClick(menu.button(2), Qt::LeftButton);
    EXPECT_NE(kit::Registry::instance().findAs<EvTableScreen>("KHyou"), nullptr);
    QTest::mouseClick(menu.button(9), Qt::LeftButton);
    EXPECT_NE(kit::Registry::instance().findAs<SimpleEvTableScreen>("KHyoukani"), nullptr);
    EXPECT_NE(qobject_cast<TimedDrillScreen*>(kit::Registry::instance().load("KHyoutime")), nullptr);
    // The catalog registers its own openers; the tests after this one use
    // the stand-ins again.
    SetUpTestSuite();
}

}  // namespace
