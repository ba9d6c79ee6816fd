#include "kit/sound.h"

#include <QApplication>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

#include "kit/assets.h"

namespace kit {
namespace {

class QtSound : public SoundPlayer {
public:
    ~QtSound() override { qDeleteAll(effects_); }

    void play(const QString& fileName) override {
        const QString path = Assets::instance().findFile(fileName);
        if (path.isEmpty()) {
            beep();
            return;
        }
        if (current_) current_->stop();
        QSoundEffect*& effect = effects_[path];
        if (!effect) {
            effect = new QSoundEffect;
            effect->setSource(QUrl::fromLocalFile(path));
        }
        current_ = effect;
        effect->play();
    }
    void beep() override { QApplication::beep(); }

private:
    QHash<QString, QSoundEffect*> effects_;
    QSoundEffect* current_ = nullptr;
};

std::unique_ptr<SoundPlayer>& current() {
    static std::unique_ptr<SoundPlayer> s;
    if (!s) {
        // Headless runs have no audio to play to.
        if (QApplication::platformName() == QLatin1String("offscreen"))
            s = std::make_unique<SilentSound>();
        else
            s = std::make_unique<QtSound>();
    }
    return s;
}

}  // namespace

SoundPlayer& sound() { return *current(); }

std::unique_ptr<SoundPlayer> setSound(std::unique_ptr<SoundPlayer> s) {
    std::swap(current(), s);
    return s;
}

ScopedSilentSound::ScopedSilentSound() {
    auto s = std::make_unique<SilentSound>();
    current_ = s.get();
    previous_ = setSound(std::move(s));
}

ScopedSilentSound::~ScopedSilentSound() { setSound(std::move(previous_)); }

}  // namespace kit
