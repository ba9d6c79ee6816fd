// 戦略シュミレーション with sound, heard through a private sound server: a
// run of 10,000 hands sounds, and 実戦トレーニング sounds after it.
#include <QCheckBox>
#include <QComboBox>

#include "kit/assets.h"
#include "kit/sound.h"
#include "kit/sound_testing.h"
#include "screens/play/play_screen_test.h"
#include "screens/play/practical.h"
#include "screens/sim/strategy_simulation.h"
#include "support/sound_server.h"

namespace {

class SimSoundTest : public playtest::PlayScreenTest<screens::StrategySimulationScreen> {
protected:
    SimSoundTest() : PlayScreenTest("Kihonstep04") {
        kit::Registry::instance().registerScreen(QStringLiteral("Jitusen"), [] { return new screens::PracticalScreen; });
    }
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_TRUE(server.ok()) << server.failure();
    }
    void TearDown() override {
        kit::Registry::instance().unload(QStringLiteral("Jitusen"));
        PlayScreenTest::TearDown();
    }
    kit::SoundCounts counts() { return kit::SoundProbe::counts(player.get()); }
    // Waits for a sound after the mark; fails the test when none comes.
    void expectHeard(qint64 mark, const char* what) {
        EXPECT_TRUE(server.waitToHear(mark)) << what << ": no sound heard (output opened " << counts().opened
                                             << " times, failed " << counts().failed << " times)";
    }

    testing_support::PrivateSoundServer server;
    kit::ScopedSystemSound player;  // over the fixture's silent player, which it puts back at the end
};

TEST_F(SimSoundTest, ARunOfTenThousandHandsIsHeardAndThePracticalScreenAfterIt) {
    openWith([] { return std::make_unique<kit::ScriptedRandom>(std::vector<int>{}, 46); });
    for (const auto& [combo, item] : {std::pair{"Combo3", "10H"}, std::pair{"Combo4", "1000"}}) {
        auto* box = w<QComboBox>(combo);
        ASSERT_GE(box->findText(item), 0) << item;
        box->setCurrentIndex(box->findText(item));
    }
    w<QCheckBox>("Check4")->setChecked(false);
    clock->stepMs = 1;  // time passes as the run reads the clock: it lets events through
    const qint64 beforeRun = server.mark();
    const qint64 handedBefore = counts().handedOut;
    click("Command4");
    ASSERT_EQ(screen->machine().runHandIndex(), 10000);
    EXPECT_GT(counts().handedOut - handedBefore, 100);  // each hand's sound cut the last at each pass
    expectHeard(beforeRun, "the run");
    // A beep of the test's own cuts what the run left playing; heard whole,
    // it leaves the output quiet, so the next sound stands apart.
    const qint64 afterRun = server.mark();
    kit::sound().beep();
    QCoreApplication::processEvents();
    ASSERT_GE(server.waitToHearWhole(afterRun, kit::beepSamples()), 0);

    closeScreen();
    auto* practical = qobject_cast<screens::PracticalScreen*>(kit::Registry::instance().show(QStringLiteral("Jitusen")));
    ASSERT_NE(practical, nullptr);
    auto* mute = practical->findChild<QCheckBox*>(QStringLiteral("Check4"));
    ASSERT_NE(mute, nullptr);
    EXPECT_FALSE(mute->isChecked());  // unticked as the screen loads
    const qint64 beforeDeal = server.mark();
    QTest::mouseClick(practical->findChild<QWidget*>(QStringLiteral("Command1")), Qt::LeftButton);
    const std::vector<qint16> deal = kit::wavFileSamples(kit::Assets::instance().findFile(QString::fromLatin1(kit::kDealSound)));
    EXPECT_EQ(server.hearFirst(beforeDeal, deal), "") << "the practical screen's deal";
    EXPECT_EQ(counts().failed, 0);
}

}  // namespace
