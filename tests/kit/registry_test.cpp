#include <QApplication>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

#include "kit/registry.h"
#include "support/event_pass.h"

namespace {

// A screen that records its handlers and can run a long event-pumping loop.
class ProbeScreen : public kit::Screen {
public:
    explicit ProbeScreen(const QString& name, QStringList* log) : kit::Screen(name, name), log_(log) {}
    void takeHandOver(const std::any& values) override {
        const auto* text = std::any_cast<QString>(&values);
        *log_ << objectName() + ":given " + (text ? *text : QStringLiteral("?"));
    }
    void onLoad() override { *log_ << objectName() + ":load"; }
    void onQueryUnload() override { *log_ << objectName() + ":query"; }
    void onUnload() override {
        *log_ << objectName() + ":unload";
        if (whileUnloading) whileUnloading();
    }
    // Runs inside the unload handling, as a close that waits lets events
    // (a press of the menu) through.
    std::function<void()> whileUnloading;

    // Plays "hands" until the screen goes away; returns how many it played.
    int longRun(const std::function<void(int)>& eachHand) {
        kit::Screen::RunGuard guard(this);
        if (!guard.acquired()) return -1;
        int hands = 0;
        while (hands < 100000) {
            ++hands;
            eachHand(hands);
            if (!pumpAndContinue()) break;
        }
        return hands;
    }

private:
    QStringList* log_;
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = kit::Registry::instance();
        for (const char* n : {"probeA", "probeB"}) {
            const QString name = n;
            r.unload(name);
            r.registerScreen(name, [this, name] { return new ProbeScreen(name, &log); });
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        log.clear();
    }
    void TearDown() override {
        kit::Registry::instance().unloadAll({"probeA", "probeB"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList log;
};

// Opened with values, a screen gets them once, before its load handling; a
// second open while it is loaded only brings it forward, keeping its values.
TEST_F(RegistryTest, OpenHandsTheValuesToANewScreenOnly) {
    auto& r = kit::Registry::instance();
    kit::Screen* first = r.open("probeA", QStringLiteral("hand 1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(r.open("probeA", QStringLiteral("hand 2")), first);
    EXPECT_EQ(log, QStringList({"probeA:given hand 1", "probeA:load"}));
    r.unload("probeA");
    log.clear();
    r.open("probeA", QStringLiteral("hand 3"));
    r.show("probeB");  // shown by name alone: nothing is handed over
    EXPECT_EQ(log, QStringList({"probeA:given hand 3", "probeA:load", "probeB:load"}));
    EXPECT_EQ(r.open("no such screen", QStringLiteral("hand 4")), nullptr);
}

// While a screen's close waits, it counts as closed: it is not handed back,
// its close box does nothing more, and an opening asked for meanwhile opens
// a new screen with the values handed over once the close ends, unless an
// unload of the name came after it.
TEST_F(RegistryTest, AnOpeningAskedForDuringACloseIsCarriedOutOnceItEnds) {
    auto& r = kit::Registry::instance();
    for (const bool unloadedAgain : {false, true}) {
        SCOPED_TRACE(unloadedAgain ? "then unloaded again" : "opening asked for");
        log.clear();
        QPointer<ProbeScreen> old = static_cast<ProbeScreen*>(r.show("probeA"));
        ASSERT_NE(old, nullptr);
        old->whileUnloading = [&] {
            EXPECT_EQ(r.find("probeA"), nullptr);
            EXPECT_FALSE(r.isLoaded("probeA"));
            old->close();
            EXPECT_EQ(r.open("probeA", QStringLiteral("hand 2")), nullptr);
            EXPECT_EQ(r.load("probeA"), nullptr);
            if (unloadedAgain) r.unload("probeA");
        };
        r.unload("probeA");
        QStringList expected = {"probeA:load", "probeA:query", "probeA:unload"};
        if (!unloadedAgain) expected << "probeA:given hand 2" << "probeA:load";
        EXPECT_EQ(log.join(' ').toStdString(), expected.join(' ').toStdString());
        kit::Screen* again = r.find("probeA");
        EXPECT_EQ(again != nullptr, !unloadedAgain);
        if (again) {
            EXPECT_NE(again, old.data());
            EXPECT_TRUE(again->isVisible());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull());
        EXPECT_EQ(r.find("probeA"), again);
        r.unload("probeA");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RegistryTest, UnloadOfAScreenThatIsNotLoadedDoesNothing) {
    auto& r = kit::Registry::instance();
    r.unload("probeA");
    r.unload("no such screen");
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(r.isLoaded("probeA"));
}

TEST_F(RegistryTest, ShowLoadsOnceAndKeepsStateUntilUnloaded) {
    auto& r = kit::Registry::instance();
    kit::Screen* first = r.show("probeA");
    ASSERT_NE(first, nullptr);
    first->setProperty("state", 42);
    kit::Screen* again = r.show("probeA");
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->property("state").toInt(), 42);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(log, QStringList({"probeA:load"}));

    QPointer<kit::Screen> watch(first);
    r.unload("probeA");
    EXPECT_EQ(log, QStringList({"probeA:load", "probeA:query", "probeA:unload"}));
    EXPECT_FALSE(r.isLoaded("probeA"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());

    kit::Screen* fresh = r.show("probeA");
    EXPECT_FALSE(fresh->property("state").isValid());
}

TEST_F(RegistryTest, ClosingTheWindowRunsTheUnloadHandling) {
    auto& r = kit::Registry::instance();
    r.show("probeB")->close();
    EXPECT_EQ(log, QStringList({"probeB:load", "probeB:query", "probeB:unload"}));
    EXPECT_FALSE(r.isLoaded("probeB"));
}

TEST_F(RegistryTest, UnloadDuringTheScreensOwnLoopEndsTheLoopSafely) {
    auto& r = kit::Registry::instance();
    auto* screen = static_cast<ProbeScreen*>(r.show("probeA"));
    QPointer<kit::Screen> watch(screen);
    // Another screen's handler unloads this one while its run lets events through.
    const int hands = screen->longRun([&](int hand) {
        if (hand == 5) testing_support::onNextPass(screen, [&] { r.unload("probeA"); });
    });
    EXPECT_GE(hands, 5);
    EXPECT_LT(hands, 100000);
    EXPECT_FALSE(r.isLoaded("probeA"));
    ASSERT_FALSE(watch.isNull()) << "deleted while its run was on the stack";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(RegistryTest, ARunNeverStartsTwice) {
    auto& r = kit::Registry::instance();
    auto* screen = static_cast<ProbeScreen*>(r.show("probeA"));
    int nested = 0;
    const int hands = screen->longRun([&](int hand) {
        if (hand == 2) nested = screen->longRun([](int) {});
        if (hand == 3) r.unload("probeA");
    });
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(hands, 3);
}

TEST_F(RegistryTest, ProgramEndStopsRunsWithoutUnloadHandling) {
    auto& r = kit::Registry::instance();
    auto* screen = static_cast<ProbeScreen*>(r.show("probeA"));
    r.show("probeB");
    log.clear();
    const int hands = screen->longRun([&](int hand) {
        if (hand == 4) r.closeAllForExit();
    });
    EXPECT_EQ(hands, 4);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(r.isLoaded("probeA"));
    EXPECT_FALSE(r.isLoaded("probeB"));
}

}  // namespace
