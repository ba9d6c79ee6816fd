// The narrow fitted boxes of the real screens, read from what their window
// shows: a long number typed into 簡易版期待値's and the expected-value
// simulation's pay boxes (555 twips) and the print screens' page boxes (495
// twips) shows its first digits once the edit ends, by Return, Tab or a click.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

#include "kit/assets.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "screens/print/print_screen.h"
#include "shell/start_menu.h"
#include "support/drawn_box.h"
#include "support/drawn_cells.h"
#include "support/hang_guard.h"

namespace {

class FittedBoxDrawnTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shell::registerScreens(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        kit::paths::setProgramDir(dir.path());
        kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS));
    }
    void TearDown() override {
        kit::Registry::instance().unloadAll(opened);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::paths::setProgramDir(QString());
    }

    // Types each text into each box of the screen as the user does, the
    // window painting every key, ends the edit by Return, by Tab and by a
    // click on the next box, and checks what the window shows.
    void checkBoxes(const QString& name, const QStringList& boxes) {
        SCOPED_TRACE(name.toStdString());
        opened << name;
        QWidget* screen = kit::Registry::instance().show(name);
        ASSERT_NE(screen, nullptr);
        screen->activateWindow();
        ASSERT_TRUE(testing_support::waitForWindowActive(screen));
        for (qsizetype b = 0; b < boxes.size(); ++b)
        for (const char* typed : {"987654.3210", "123456.7891", "999999.9999"})
        for (const char* ending : {"Return", "Tab", "a click"}) {
            SCOPED_TRACE(boxes[b].toStdString() + ": " + typed + " ended by " + ending);
            auto* box = screen->findChild<QLineEdit*>(boxes[b]);
            auto* next = screen->findChild<QLineEdit*>(boxes[(b + 1) % boxes.size()]);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(next, nullptr);
            next->setFocus();  // the box entered anew
            box->setFocus();
            ASSERT_TRUE(box->hasFocus());
            box->selectAll();
            for (const QChar c : QString::fromUtf8(typed)) {
                QTest::keyClicks(box, QString(c));
                testing_support::paintPending();
            }
            if (ending == std::string("Return"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (ending == std::string("Tab"))
                QTest::keyClick(box, Qt::Key_Tab);
            else
                QTest::mouseClick(next, Qt::LeftButton);
            ASSERT_EQ(box->text(), QString::fromUtf8(typed));
            ASSERT_EQ(box->hasFocus(), ending == std::string("Return"));
            testing_support::expectBoxShowsItsFirstCharacter(*box);
        }
    }

    static QStringList payBoxes() {
        QStringList names;
        for (int j = 0; j < 10; ++j) names << QStringLiteral("Text2_%1").arg(j);
        return names;
    }

    QTemporaryDir dir;
    QStringList opened;
    const testing_support::ProgramFont font;  // before the screens are made
    kit::ScopedScriptedPrompter prompts;
    kit::ScopedSilentSound sound;
};

TEST_F(FittedBoxDrawnTest, SimpleTablePayBoxesShowTheirFirstDigits) {
    checkBoxes(QStringLiteral("KHyoukani"), payBoxes());
}

TEST_F(FittedBoxDrawnTest, AClickIntoTheCutJacksOrBetterBoxLandsOnTheDigitUnderThePointer) {
    opened << QStringLiteral("KHyoukani");
    QWidget* screen = kit::Registry::instance().show(QStringLiteral("KHyoukani"));
    ASSERT_NE(screen, nullptr);
    screen->activateWindow();
    ASSERT_TRUE(testing_support::waitForWindowActive(screen));
    auto* jacks = screen->findChild<QLineEdit*>(QStringLiteral("Text2_8"));
    auto* twoPair = screen->findChild<QLineEdit*>(QStringLiteral("Text2_7"));
    ASSERT_NE(jacks, nullptr);
    ASSERT_NE(twoPair, nullptr);
    testing_support::typeAndReturn(*jacks, QStringLiteral("987654.3210"));
    testing_support::expectClicksLandOnTheCharactersShown(*jacks, *twoPair);
}

TEST_F(FittedBoxDrawnTest, EvSimulationPayBoxesShowTheirFirstDigits) {
    checkBoxes(QStringLiteral("Kihonstep055kairyo"), payBoxes());
}

TEST_F(FittedBoxDrawnTest, PrintScreenPageBoxesShowTheirFirstDigits) {
    for (const QString& name : screens::printScreenNames())
        checkBoxes(name, {QStringLiteral("Text1"), QStringLiteral("Text2")});
}

}  // namespace
