// What the play screens' tests share: cards by rank and suit, scripts of
// card numbers, and a fixture that shows a screen by name with its one
// generator scripted, under a fake clock, scripted prompts, silent sound and
// a temporary program folder.
#pragma once

#include <QCheckBox>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/random.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "support/scripts.h"

namespace playtest {

// Cards by rank and suit: c(11) is the jack of clubs.
constexpr int c(int rank) { return rank; }
constexpr int d(int rank) { return 13 + rank; }
constexpr int h(int rank) { return 26 + rank; }
constexpr int s(int rank) { return 39 + rank; }

using vp::test::concat;
using vp::test::repeated;

// The texts of the player's statistics row: staked, won, wallet, highest,
// lowest, wins, losses.
inline const QStringList kPlayerRow = {"Label15_12", "Label15_11", "Label15_13", "Label5",
                                       "Label7",     "Label23",    "Label26"};

// A box that works looks it, ticked or not: its box and tick are drawn as
// the style draws a plain enabled check box beside it, whatever colour its
// caption has.
inline void expectCheckBoxLooksEnabled(QCheckBox* box) {
    ASSERT_NE(box, nullptr);
    SCOPED_TRACE(box->objectName().toStdString());
    ASSERT_TRUE(box->isEnabled());
    QCheckBox plain(box->text(), box->parentWidget());
    plain.setGeometry(box->geometry());
    plain.setFont(box->font());
    const bool was = box->isChecked();
    for (bool ticked : {true, false}) {
        box->setChecked(ticked);
        plain.setChecked(ticked);
        QStyleOptionButton option;
        option.initFrom(&plain);
        const QRect indicator = plain.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &plain);
        ASSERT_FALSE(indicator.isEmpty());
        EXPECT_TRUE(box->grab(indicator).toImage() == plain.grab(indicator).toImage()) << (ticked ? "ticked" : "not ticked");
    }
    box->setChecked(was);
}

// A box on a coloured band, whose square the style shades by the band:
// inside its square, a ticked box shows a dark tick on a light ground and an
// unticked one the light ground alone (a disabled look is a pale tick on
// grey).
inline void expectBandedCheckBoxLooksEnabled(QCheckBox* box) {
    ASSERT_NE(box, nullptr);
    SCOPED_TRACE(box->objectName().toStdString());
    ASSERT_TRUE(box->isEnabled());
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect inside = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).adjusted(2, 2, -2, -2);
    ASSERT_FALSE(inside.isEmpty());
    const bool was = box->isChecked();
    for (bool ticked : {true, false}) {
        box->setChecked(ticked);
        const QImage image = box->grab(inside).toImage();
        int darkest = 255, lightest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        EXPECT_GE(lightest, 230) << (ticked ? "ticked" : "not ticked");
        if (ticked) EXPECT_LE(darkest, 80) << "the tick is pale";
        else EXPECT_GE(darkest, 200) << "not ticked, yet marked";
    }
    box->setChecked(was);
}

template <class Screen>
class PlayScreenTest : public ::testing::Test {
protected:
    explicit PlayScreenTest(const char* name) : name_(QString::fromUtf8(name)) {
        kit::Registry::instance().registerScreen(name_, [] { return new Screen; });
    }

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

    // Shows the screen; its one generator is what the factory makes.
    Screen* openWith(kit::RandomFactory factory) {
        kit::setRandomFactory(std::move(factory));
        screen = qobject_cast<Screen*>(kit::Registry::instance().show(name_));
        return screen;
    }
    // Shows the screen; its one generator gives the script first.
    Screen* open(std::vector<int> script) {
        return openWith([script] { return std::make_unique<kit::ScriptedRandom>(script); });
    }
    void closeScreen() {
        kit::Registry::instance().unload(name_);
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
    // The player's statistics row as "staked won wallet highest lowest wins losses".
    std::string playerRow() const {
        QStringList out;
        for (const QString& n : kPlayerRow) out << text(n);
        return out.join(' ').toStdString();
    }
    // The draw of a screen where the player and 期待値先生 both play: Jc Jd
    // Jh 5s 5c dealt, the full house pre-held; the player lets the fives go
    // and `script` brings Js among the cards drawn for them: four jacks for
    // the player, the full house kept whole by 期待値先生. Its sounds, the
    // player's coin before the teacher's, and none while muted.
    void expectTheDrawsCoinsPlayerFirstAndNoneWhileMuted(const std::vector<int>& script) {
        const struct {
            bool muted;
            QStringList sounds;
        } cases[] = {
            {false, {"CardDeal.wav", "beep", "beep", "Card.wav", "Bigcoin.wav", "Smcoin.wav"}},
            {true, {}},
        };
        for (const auto& k : cases) {
            ASSERT_NE(open(script), nullptr);
            sound->played.clear();
            w<QCheckBox>("Check4")->setChecked(k.muted);
            click("Command1");
            ASSERT_EQ(screen->playerHoldMask(), 0b11111);
            click("Image1_4");
            click("Image2_5");
            click("Command3");
            EXPECT_EQ(text("Label6"), "4 of a Kind") << k.muted;
            EXPECT_EQ(text("Label8"), "Full House") << k.muted;
            EXPECT_EQ(sound->played, k.sounds) << k.muted << ": " << sound->played.join(',').toStdString();
            closeScreen();
        }
    }
    // The bytes of a file in the data folder, or "<missing>".
    QByteArray dataFileBytes(const QString& fileName) const {
        QFile f(QDir(dir.path()).filePath("FData/" + fileName));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll();
    }

    QString name_;
    QTemporaryDir dir;
    kit::ScopedFakeClock clock;
    kit::ScopedScriptedPrompter prompts;
    kit::ScopedSilentSound sound;
    Screen* screen = nullptr;
};

}  // namespace playtest
