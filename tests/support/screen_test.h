// A fixture for screen tests, headless: a temporary program folder, the test
// assets, a fake clock, scripted prompts, silent sound, and the screen's one
// random generator giving a script first. Widgets are found by objectName.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/random.h"
#include "kit/registry.h"
#include "kit/sound.h"

namespace testsupport {

template <class ScreenT>
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        kit::paths::setProgramDir(dir.path());
        kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS));
    }
    void TearDown() override {
        closeScreen();
        kit::setRandomFactory({});
        kit::paths::setProgramDir(QString());
    }

    // Loads and shows a screen by name; its one generator gives the script
    // first, then goes on from the seed.
    ScreenT* showScreen(const QString& name, std::vector<int> script = {}, std::uint64_t seed = 1) {
        shownName = name;
        kit::setRandomFactory([script, seed] { return std::make_unique<kit::ScriptedRandom>(script, seed); });
        screen = qobject_cast<ScreenT*>(kit::Registry::instance().show(name));
        return screen;
    }
    // Unloads the screen under test (or the one shown last) and lets its
    // deletion happen.
    void closeScreen() {
        const QString name = screen ? screen->screenName() : shownName;
        if (!name.isEmpty()) kit::Registry::instance().unload(name);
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

    // A file of the data folder, "<missing>" when there is none.
    QString dataPath(const QString& fileName) const { return QDir(dir.path()).filePath("FData/" + fileName); }
    QByteArray dataFileBytes(const QString& fileName) const {
        QFile f(dataPath(fileName));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll();
    }

    QTemporaryDir dir;
    kit::ScopedFakeClock clock;
    kit::ScopedScriptedPrompter prompts;
    kit::ScopedSilentSound sound;
    ScreenT* screen = nullptr;
    QString shownName;
};

}  // namespace testsupport
