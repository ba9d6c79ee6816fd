// The program's real message boxes: Japanese standard buttons from Qt's own
// translations, and the program's title.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "kit/prompt.h"
#include "kit/startup.h"
#include "support/message_box_watch.h"

namespace {

// Checks the kit's yes/no question and its plain message on real QMessageBox windows. Each test
// that opens a box first arms a handler for the next one, then makes the kit call. The handler
// runs while the box is open, notes what it shows in a struct shared with the test, and ends it so
// that the call can return. The expectations on those notes therefore come after the call.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;  // in the box's order
};

using testing_support::whenNextMessageBoxShows;

// Notes what the next message box shows and presses the given button.
std::shared_ptr<SeenBox> answerNextBox(QMessageBox::StandardButton press) {
    // Shared because the handler runs after this function has returned; its copy of the pointer
    // keeps the notes alive.
    auto seen = std::make_shared<SeenBox>();
    whenNextMessageBoxShows([seen, press](QMessageBox* box) {
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
        // Sorted so that the comparison doesn't depend on the button order the platform's layout
        // picks.
        seen->buttons.sort();
        // A box without the wanted button is rejected instead, so the waiting call still ends and
        // the test can go on to its expectations.
        if (QAbstractButton* b = box->button(press)) b->click();
        else box->reject();
    });
    return seen;
}

class RealPrompts : public ::testing::Test {
protected:
    // Translators belong to the application, so one installation serves the whole suite.
    static void SetUpTestSuite() { ASSERT_TRUE(kit::installQtJapanese()); }
};

TEST_F(RealPrompts, QtsOwnTranslationGivesJapaneseStandardButtons) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("いいえ(&N)"));
    EXPECT_TRUE(kit::installQtJapanese());  // a second call changes nothing
}

TEST_F(RealPrompts, QuestionsReadHaiIieAndCarryTheirTitleOrTheProgramsOne) {
    // The third row passes a null title and expects the program's own in its place.
    const struct {
        QString title;
        QMessageBox::StandardButton press;
        QString expectedTitle;
        bool expectedAnswer;
    } cases[] = {
        {QStringLiteral("ファイル作り直し"), QMessageBox::Yes, QStringLiteral("ファイル作り直し"), true},
        {QStringLiteral("ファイル作り直し"), QMessageBox::No, QStringLiteral("ファイル作り直し"), false},
        {QString(), QMessageBox::Yes, QStringLiteral("Velmora 9/6"), true},
    };
    for (const auto& c : cases) {
        const auto seen = answerNextBox(c.press);
        EXPECT_EQ(kit::prompter().askYesNo(nullptr, QStringLiteral("作り直しますか?"), c.title), c.expectedAnswer);
        EXPECT_EQ(seen->title, c.expectedTitle);
        EXPECT_EQ(seen->text, QStringLiteral("作り直しますか?"));
        // In sorted order い (U+3044) comes before は (U+306F), so No stands first.
        EXPECT_EQ(seen->buttons, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
    }
}

TEST_F(RealPrompts, AMessageHasTheProgramsTitleAndAnOkButton) {
    const auto seen = answerNextBox(QMessageBox::Ok);
    kit::prompter().message(nullptr, QStringLiteral("使っています"));
    EXPECT_EQ(seen->title, kit::programTitle());
    // The literal also catches a change in programTitle() itself, which the line above would let
    // through.
    EXPECT_EQ(seen->title, QStringLiteral("Velmora 9/6"));
    EXPECT_EQ(seen->text, QStringLiteral("使っています"));
    EXPECT_EQ(seen->buttons, QStringList{QStringLiteral("OK")});
}

// Backing out of a question: Escape and the window's close are tried on the
// open box, then the given button answers it. What the box showed and
// whether it stayed open through each try are noted.
struct BackOut {
    // The starting values differ from what the test expects, so a note that was never taken fails.
    bool stayedAfterEscape = false;
    bool stayedAfterClose = false;
    QMessageBox::Icon icon = QMessageBox::Question;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool seen = false;
};

std::shared_ptr<BackOut> backOutOfNextBox(QMessageBox::StandardButton answer) {
    auto out = std::make_shared<BackOut>();
    whenNextMessageBoxShows([out, answer](QMessageBox* box) {
        out->seen = true;
        out->icon = box->icon();
        if (QPushButton* d = box->defaultButton()) out->defaultButton = box->standardButton(d);
        // keyClick delivers the key before it returns, so the next line already sees its effect.
        QTest::keyClick(box, Qt::Key_Escape);
        out->stayedAfterEscape = box->isVisible();
        // If Escape closed the box, the close is not tried and stayedAfterClose stays false.
        if (box->isVisible()) {
            box->close();
            out->stayedAfterClose = box->isVisible();
        }
        if (box->isVisible()) {
            if (QAbstractButton* b = box->button(answer)) b->click();
            else box->done(QMessageBox::Cancel);
        }
    });
    return out;
}

TEST_F(RealPrompts, AQuestionHasNoIconAndOnlyItsTwoButtonsAnswerIt) {
    // Both answers are tried, so a fixed result left by Escape or the close could not pass twice.
    for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        const auto out = backOutOfNextBox(answer);
        const bool yes = kit::prompter().askYesNo(nullptr, QStringLiteral("作り直しますか?"),
                                                  QStringLiteral("ファイル作り直し"));
        ASSERT_TRUE(out->seen);
        EXPECT_TRUE(out->stayedAfterEscape);
        EXPECT_TRUE(out->stayedAfterClose);
        EXPECT_EQ(yes, answer == QMessageBox::Yes);  // the button's answer, not Escape's
        EXPECT_EQ(out->icon, QMessageBox::NoIcon);
        EXPECT_EQ(out->defaultButton, QMessageBox::Yes);
    }
}

}  // namespace
