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

Replaceable<SoundPlayer>& slot() {
    static Replaceable<SoundPlayer> s([]() -> std::unique_ptr<SoundPlayer> {
        // Headless runs have no audio to play to.
        if (QApplication::platformName() == QLatin1String("offscreen")) return std::make_unique<SilentSound>();
        return std::make_unique<QtSound>();
    });
    return s;
}

}  // namespace

SoundPlayer& sound() { return slot().get(); }
std::unique_ptr<SoundPlayer> setSound(std::unique_ptr<SoundPlayer> s) { return slot().replace(std::move(s)); }

}  // namespace kit
