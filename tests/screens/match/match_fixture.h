// What the match, speed and expected-value match screen tests share: a
// scripted card source, a fake clock, silent sound and the screen found by
// name through the registry.
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/random.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "screens/families.h"

namespace matchtest {

// Cards by rank and suit: c(11) is the jack of clubs.
constexpr int c(int rank) { return rank; }
constexpr int d(int rank) { return 13 + rank; }
constexpr int h(int rank) { return 26 + rank; }
constexpr int s(int rank) { return 39 + rank; }

inline std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

template <class Screen>
class ScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screens::registerMatchScreens(); }

    void SetUp() override { kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS)); }
    void TearDown() override {
        closeScreen();
        kit::setRandomFactory({});
    }

    // Loads and shows the screen; its one generator gives the script.
    Screen* open(const QString& name, std::vector<int> script) {
        return openWith(name, [script] { return std::make_unique<kit::ScriptedRandom>(script); });
    }
    Screen* openWith(const QString& name, kit::RandomFactory factory) {
        name_ = name;
        kit::setRandomFactory(std::move(factory));
        screen = qobject_cast<Screen*>(kit::Registry::instance().show(name));
        return screen;
    }
    void closeScreen() {
        if (!name_.isEmpty()) kit::Registry::instance().unload(name_);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen = nullptr;
    }

    template <class T = QLabel>
    T* w(const QString& name) const {
        T* found = screen->template findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString text(const QString& name) const { return w<QLabel>(name)->text(); }
    void click(const QString& name) { QTest::mouseClick(w<QWidget>(name), Qt::LeftButton); }

    kit::ScopedFakeClock clock;
    kit::ScopedSilentSound sound;
    Screen* screen = nullptr;

private:
    QString name_;
};

}  // namespace matchtest
