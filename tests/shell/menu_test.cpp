#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "screens/play/practical.h"
#include "shell/start_menu.h"
#include "support/finish_log.h"
#include "support/hang_guard.h"
#include "support/held_sync.h"
#include "support/message_box_watch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QStringList kMenuScreens = {
    "基本step03", "Jitusen", "JitusenMulti", "Kyousou", "Kyousouauto", "Kyousoukitaiti",
    "Kihonstep04", "Kihonstep044", "Kihonstep055kairyo", "KHyou", "KHyoukani", "KHyoutime",
    "insatu", "insatuGendo", "insatuKihon", "insatuKitaiti", "insatuSenryaku", "insatuSoui"};

// What the practical training needs in a menu test: a temporary program
// folder, a fake clock, scripted prompts and no sound.
struct PracticeFolder {
    PracticeFolder() {
        EXPECT_TRUE(dir.isValid());
        kit::paths::setProgramDir(dir.path());
        kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS));
    }
    ~PracticeFolder() { kit::paths::setProgramDir(QString()); }
    PracticeFolder(const PracticeFolder&) = delete;
    PracticeFolder& operator=(const PracticeFolder&) = delete;

    int logLines() const {
        QFile log(QDir(dir.path()).filePath("FData/実戦明細.csv"));
        return log.open(QIODevice::ReadOnly) ? static_cast<int>(log.readAll().count("\r\n")) : -1;
    }
    QStringList dataFiles() const {
        return QDir(dir.path() + "/FData").entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir dir;
    kit::ScopedFakeClock clock;
    kit::ScopedScriptedPrompter prompts;
    kit::ScopedSilentSound sound;
};

class MenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shell::registerScreens(); }
    void SetUp() override { menu = std::make_unique<shell::StartMenu>(); }
    void TearDown() override {
        kit::Registry::instance().unloadAll(kMenuScreens);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu.reset();
    }
    void openAll() {
        for (const QString& s : kMenuScreens) kit::Registry::instance().show(s);
    }
    QStringList loaded() const {
        QStringList out;
        for (const QString& s : kMenuScreens)
            if (kit::Registry::instance().isLoaded(s)) out << s;
        return out;
    }
    void press(int number) {
        auto* b = menu->findChild<QPushButton*>(QStringLiteral("Command%1").arg(number));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The menu shown and 実践トレーニング opened from it, once its log is
    // ready; null when it did not open.
    screens::PracticalScreen* openPractice() {
        menu->show();
        press(10);
        auto* practical = kit::Registry::instance().findAs<screens::PracticalScreen>("Jitusen");
        if (practical) testing_support::finishLog(practical->detailLog());
        return practical;
    }
    std::unique_ptr<shell::StartMenu> menu;
};

TEST_F(MenuTest, WindowAndSeventeenCaptions) {
    EXPECT_EQ(menu->windowTitle(), "Velmora 9/6");
    const QMap<int, QString> captions = {
        {1, "トータルトレーニング"}, {2, "期待値・成約率表"}, {3, "スピード・トレーニング"},
        {4, "対戦トレーニング"}, {5, "限度額設定ｼｭﾐﾚｰｼｮﾝ"}, {6, "戦略シュミレーション"},
        {7, "期待値でトレーニング"}, {8, "期待値ｼｭﾐﾚｰｼｮﾝおまけ"}, {9, "簡易版期待値"},
        {10, "実践トレーニング"}, {11, "結果・印刷"}, {12, "結果・印刷"}, {13, "結果・印刷"},
        {14, "期待値\u3000\u3000結果・印刷"}, {15, "戦略値\u3000\u3000結果・印刷"},
        {16, "相違カード結果・印刷"}, {17, "マルチプレーおまけ"}};
    for (auto it = captions.begin(); it != captions.end(); ++it) {
        auto* b = menu->findChild<QPushButton*>(QStringLiteral("Command%1").arg(it.key()));
        ASSERT_NE(b, nullptr) << it.key();
        EXPECT_EQ(b->text(), it.value()) << it.key();
    }
    // Print buttons stand level with the screens they print.
    EXPECT_EQ(menu->button(13)->geometry().top(), 55);
    EXPECT_EQ(menu->button(6)->geometry().left(), 9);
}

// Every button, with every screen open beforehand: what stays open.
TEST_F(MenuTest, EachButtonShowsItsScreenAndUnloadsItsList) {
    for (const auto& spec : shell::StartMenu::buttons()) {
        openAll();
        press(spec.number);
        const QString shown = QString::fromUtf8(spec.shows);
        QStringList expected;
        for (const QString& s : kMenuScreens)
            if (!spec.unloads.contains(s)) expected << s;
        EXPECT_EQ(loaded(), expected) << "Command" << spec.number;
        ASSERT_TRUE(kit::Registry::instance().isLoaded(shown));
        EXPECT_TRUE(kit::Registry::instance().find(shown)->isVisible());
    }
}

TEST_F(MenuTest, EdgeCasesOfTheUnloadLists) {
    auto& r = kit::Registry::instance();
    r.show("Kyousouauto");
    press(4);  // 対戦トレーニング
    EXPECT_TRUE(r.isLoaded("Kyousou"));
    EXPECT_FALSE(r.isLoaded("Kyousouauto"));

    r.show("Kihonstep04");
    r.show("Kihonstep044");
    press(1);  // トータルトレーニング leaves both simulations open
    EXPECT_TRUE(r.isLoaded("Kihonstep04"));
    EXPECT_TRUE(r.isLoaded("Kihonstep044"));
    press(6);  // 戦略シュミレーション closes the limit simulation
    EXPECT_FALSE(r.isLoaded("Kihonstep044"));
    press(5);  // 限度額設定 closes the strategy simulation
    EXPECT_FALSE(r.isLoaded("Kihonstep04"));
    EXPECT_TRUE(r.isLoaded("Kihonstep044"));
}

TEST_F(MenuTest, PrintAndPracticeButtonsCloseNothing) {
    for (int number : {10, 11, 12, 13, 14, 15, 16, 17}) {
        openAll();
        press(number);
        EXPECT_EQ(loaded(), kMenuScreens) << "Command" << number;
    }
}

TEST_F(MenuTest, PressingTheButtonOfAnOpenScreenKeepsItsStateAndStillUnloads) {
    auto& r = kit::Registry::instance();
    press(4);
    kit::Screen* match = r.find("Kyousou");
    match->setProperty("hands", 7);
    r.show("KHyou");
    press(4);
    EXPECT_EQ(r.find("Kyousou"), match);
    EXPECT_EQ(match->property("hands").toInt(), 7);
    EXPECT_FALSE(r.isLoaded("KHyou"));
}

TEST_F(MenuTest, UnloadedScreensTickTheirMuteBox) {
    auto& r = kit::Registry::instance();
    r.show("Kyousoukitaiti");
    auto* mute = r.find("Kyousoukitaiti")->findChild<QCheckBox*>("Check4");
    ASSERT_NE(mute, nullptr);
    EXPECT_FALSE(mute->isChecked());
    QSignalSpy ticked(mute, &QCheckBox::toggled);
    press(2);
    ASSERT_GE(ticked.count(), 1);
    EXPECT_TRUE(ticked.first().first().toBool());
}

TEST_F(MenuTest, TheMenusOwnFocusListLeavesTheTotalTrainingOpen) {
    openAll();
    menu->unloadScreensOnFocus();
    for (const char* gone : {"Kihonstep044", "KHyou", "Kyousouauto", "Kyousou", "Kyousoukitaiti", "Kihonstep04"})
        EXPECT_FALSE(kit::Registry::instance().isLoaded(gone)) << gone;
    EXPECT_TRUE(kit::Registry::instance().isLoaded("基本step03"));
}

TEST_F(MenuTest, ClosingTheMenuClosesEveryScreen) {
    openAll();
    menu->show();
    menu->close();
    EXPECT_TRUE(loaded().isEmpty());
}

// The menu closed while the practical training's disk still holds its
// records: the program's end waits for every one, the menu answering no
// more meanwhile, and leaves no lock file.
TEST_F(MenuTest, ClosingTheMenuWritesEveryPracticeRecordStillQueued) {
    PracticeFolder folder;
    auto* practical = openPractice();
    ASSERT_NE(practical, nullptr);
    constexpr int kHands = 12;
    int passes = 0;
    bool menuEnabled = true;
    {
        HeldSync disk;
        for (int hand = 1; hand <= kHands; ++hand) {
            practical->dealHand();
            practical->drawAndSettle();
            if (hand == 1) disk.waitForSync();
        }
        const auto previous = screens::DetailLog::setCloseWatch([&](QWidget*) {
            if (++passes == 1) menuEnabled = menu->isEnabled();
            disk.release();
        });
        menu->close();
        screens::DetailLog::setCloseWatch(previous);
        if (!disk.released()) {
            ADD_FAILURE() << "the program's end did not wait for the records";
            disk.release();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the log waits as it goes
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_GE(passes, 1);
    EXPECT_FALSE(menuEnabled);
    EXPECT_EQ(folder.logLines(), kHands);
    EXPECT_EQ(folder.dataFiles(), QStringList{"実戦明細.csv"});
    EXPECT_TRUE(folder.prompts->messages.isEmpty());
}

// 実戦トレーニング closed by its close box while the disk still holds a
// record, and its menu button pressed during the close's wait: the closing
// screen is not handed back, and once the record is written and the old
// screen gone, a new one is open, ready to play.
TEST_F(MenuTest, APracticeScreenAskedForDuringItsCloseOpensAnewOnceClosed) {
    PracticeFolder folder;
    auto& registry = kit::Registry::instance();
    menu->show();
    press(10);
    QPointer<screens::PracticalScreen> old = registry.findAs<screens::PracticalScreen>("Jitusen");
    ASSERT_NE(old, nullptr);
    testing_support::finishLog(old->detailLog());
    bool asked = false;
    {
        HeldSync disk;
        old->dealHand();
        old->drawAndSettle();
        disk.waitForSync();
        const auto previous = screens::DetailLog::setCloseWatch([&](QWidget*) {
            if (disk.released()) return;
            press(10);
            asked = true;
            EXPECT_EQ(registry.find("Jitusen"), nullptr) << "the closing screen is handed back as open";
            disk.release();
        });
        old->close();
        screens::DetailLog::setCloseWatch(previous);
        if (!disk.released()) {
            ADD_FAILURE() << "the close ended while the disk still held its record";
            disk.release();
            if (old) testing_support::finishLog(old->detailLog());
        }
    }
    ASSERT_TRUE(asked);
    auto* again = registry.findAs<screens::PracticalScreen>("Jitusen");
    ASSERT_NE(again, nullptr) << "the screen asked for during its close is not open";
    EXPECT_NE(again, old.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "the old screen stays";
    EXPECT_EQ(registry.find("Jitusen"), again);
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(again->isEnabled());
    auto* deal = again->findChild<QPushButton*>("Command1");
    ASSERT_NE(deal, nullptr);
    EXPECT_TRUE(deal->isEnabled());
    testing_support::finishLog(again->detailLog());
    EXPECT_EQ(folder.logLines(), 1);
    EXPECT_TRUE(folder.prompts->messages.isEmpty());
    registry.unload("Jitusen");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A close as the window system delivers it when the user clicks a window's
// close box: to the window, not the widget.
void closeBoxClicked(QWidget* widget) {
    ASSERT_NE(widget->windowHandle(), nullptr);
    QCloseEvent close;
    QCoreApplication::sendEvent(widget->windowHandle(), &close);
}

// Four records are held up, and the program ends: from the menu's close
// box, or from it while 実戦トレーニング's own close waits. The menu's close
// box is clicked twice more during the wait. The records wait for another
// copy of the program holding the log's lock (as `flock` run on the file
// does), and the user stops waiting once the close's window shows; or the
// disk holds their sync and then fails, before any window shows. Run in the
// program's own event loop, with real message boxes: the message that
// counts the four records lost shows and stays until answered, before the
// program's loop ends, and the log holds none of them.
TEST_F(MenuTest, ClosingTheMenuAgainDuringTheEndsWaitStillTellsTheRecordsLost) {
    const struct {
        const char* how;
        bool screenFirst;  // 実戦トレーニング's close box first
        bool diskFails;    // else another copy holds the lock
    } cases[] = {{"the menu closed, a stop", false, false},
                 {"the menu closed while the screen closes, a stop", true, false},
                 {"the menu closed, the disk fails", false, true},
                 {"the menu closed while the screen closes, the disk fails", true, true}};
    constexpr int kHands = 4;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.how);
        menu = std::make_unique<shell::StartMenu>();
        PracticeFolder folder;
        auto* practical = openPractice();
        ASSERT_NE(practical, nullptr);
        const QString logPath = QDir(folder.dir.path()).filePath("FData/実戦明細.csv");
        int other = -1;
        std::optional<HeldSync> disk;
        if (k.diskFails) {
            disk.emplace();
        } else {
            other = ::open(QFile::encodeName(logPath).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            ASSERT_EQ(::flock(other, LOCK_EX), 0);
        }
        for (int hand = 1; hand <= kHands; ++hand) {
            practical->dealHand();
            practical->drawAndSettle();
            if (disk && hand == 1) disk->waitForSync();
        }
        // The real message box, not the scripted one: it waits in its own
        // event loop, which an application asked to quit does not run.
        std::unique_ptr<kit::Prompter> scripted = kit::setPrompter(nullptr);
        QString told;
        bool answered = false;
        testing_support::whenNextMessageBoxShows([&](QMessageBox* box) {
            told = box->text();
            answered = true;
            box->accept();
        });
        QString button;
        int menuCloses = k.screenFirst ? 0 : 1;
        const testing_support::HangDeadline deadline;
        const auto previous = screens::DetailLog::setCloseWatch([&](QWidget* notice) {
            if (menuCloses < 3) {
                ++menuCloses;
                closeBoxClicked(menu.get());
                return;
            }
            if (disk) {
                disk->release(EIO);
                return;
            }
            if (other < 0) return;
            if (!notice) {
                folder.clock->advanceMs(screens::DetailLog::kCloseNoticeMs);
                return;
            }
            auto* stop = notice->findChild<QPushButton*>(screens::DetailLog::stopButtonName());
            if (button.isEmpty() && stop && stop->isEnabled()) {
                button = stop->text();
                QTest::mouseClick(stop, Qt::LeftButton);
            } else if (deadline.passed()) {
                ADD_FAILURE() << "the stop did not end the wait";
                ::close(other);
                other = -1;
            }
        });
        QWidget* first = k.screenFirst ? static_cast<QWidget*>(practical) : menu.get();
        QMetaObject::invokeMethod(first, [first] { closeBoxClicked(first); }, Qt::QueuedConnection);
        EXPECT_TRUE(testing_support::runApplication());
        screens::DetailLog::setCloseWatch(previous);
        kit::setPrompter(std::move(scripted));
        if (other >= 0) ::close(other);
        disk.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(menuCloses, 3);
        const QString notSaved = QStringLiteral("4 件の記録は保存されませんでした。");
        if (k.diskFails) {
            EXPECT_EQ(told.toStdString(),
                      (QStringLiteral("記録ファイル %1 に書き込めませんでした。").arg(logPath) + notSaved).toStdString());
        } else {
            EXPECT_EQ(button.toStdString(), "待たずに閉じる（4 件の記録は保存されません）");
            EXPECT_EQ(told.toStdString(), notSaved.toStdString());
        }
        EXPECT_TRUE(answered) << "the message did not stay until answered";
        EXPECT_EQ(folder.logLines(), 0);
    }
}

}  // namespace
