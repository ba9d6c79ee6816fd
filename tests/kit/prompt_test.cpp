// The program's real message boxes: Japanese standard buttons from Qt's own
// translations, and the program's title.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <gtest/gtest.h>

#include "kit/prompt.h"
#include "kit/startup.h"

namespace {

struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;  // in the box's order
};

// Waits (up to three seconds) for the next message box on screen, notes what
// it shows and presses the given button.
std::shared_ptr<SeenBox> answerNextBox(QMessageBox::StandardButton press) {
    auto seen = std::make_shared<SeenBox>();
    auto* poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, seen, press] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        if (!box) {
            if (++*tries > 300) poll->deleteLater();
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
        seen->buttons.sort();
        if (QAbstractButton* b = box->button(press)) b->click();
        else box->reject();
        poll->deleteLater();
    });
    poll->start(10);
    return seen;
}

class RealPrompts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(kit::installQtJapanese()); }
};

TEST_F(RealPrompts, QtsOwnTranslationGivesJapaneseStandardButtons) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("いいえ(&N)"));
    EXPECT_TRUE(kit::installQtJapanese());  // a second call changes nothing
}

TEST_F(RealPrompts, QuestionsReadHaiIieAndCarryTheirTitleOrTheProgramsOne) {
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
        EXPECT_EQ(seen->buttons, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
    }
}

TEST_F(RealPrompts, AMessageHasTheProgramsTitleAndAnOkButton) {
    const auto seen = answerNextBox(QMessageBox::Ok);
    kit::prompter().message(nullptr, QStringLiteral("使っています"));
    EXPECT_EQ(seen->title, kit::programTitle());
    EXPECT_EQ(seen->title, QStringLiteral("Velmora 9/6"));
    EXPECT_EQ(seen->text, QStringLiteral("使っています"));
    EXPECT_EQ(seen->buttons, QStringList{QStringLiteral("OK")});
}

}  // namespace
