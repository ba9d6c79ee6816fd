#include "kit/sound.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>
#include <vector>

#include "kit/assets.h"

namespace kit {
namespace {

// The real player. Its effects are children of one holder object owned by
// the application, and are let go when the application is about to quit or
// (without an event loop) when it begins to end: the multimedia back end they
// use does not outlive the application, so no effect may either. After that
// the player stays silent.
class QtSound : public SoundPlayer {
public:
    QtSound() {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            holder_ = new QObject(app);
            QObject::connect(app, &QCoreApplication::aboutToQuit, holder_, [this] { release(); });
            registerPostRoutine();
            live().push_back(this);
        }
    }
    ~QtSound() override {
        release();
        std::erase(live(), this);
    }

    void play(const QString& fileName) override {
        if (!holder_) return;
        const QString path = Assets::instance().findFile(fileName);
        if (path.isEmpty()) {
            beep();
            return;
        }
        if (current_) current_->stop();
        QPointer<QSoundEffect>& effect = effects_[path];
        if (!effect) {
            effect = new QSoundEffect(holder_);
            effect->setSource(QUrl::fromLocalFile(path));
        }
        current_ = effect;
        effect->play();
    }
    void beep() override {
        if (holder_) QApplication::beep();
    }

private:
    void release() {
        current_ = nullptr;
        effects_.clear();
        delete holder_;  // and its effects with it
    }

    // Players alive now; never destroyed, so a player ended after the
    // program's statics still finds it.
    static std::vector<QtSound*>& live() {
        static auto* players = new std::vector<QtSound*>;
        return *players;
    }
    // Runs as the application object begins to end, while the back end
    // still works.
    static void registerPostRoutine() {
        static const bool once = [] {
            qAddPostRoutine([] {
                for (QtSound* p : live()) p->release();
            });
            return true;
        }();
        (void)once;
    }

    QPointer<QObject> holder_;
    QHash<QString, QPointer<QSoundEffect>> effects_;
    QPointer<QSoundEffect> current_;
};

Replaceable<SoundPlayer>& slot() {
    static Replaceable<SoundPlayer> s([]() -> std::unique_ptr<SoundPlayer> {
        // Headless runs have no audio to play to.
        if (QApplication::platformName() == QLatin1String("offscreen")) return std::make_unique<SilentSound>();
        return makeSystemSound();
    });
    return s;
}

}  // namespace

SoundPlayer& sound() { return slot().get(); }
std::unique_ptr<SoundPlayer> setSound(std::unique_ptr<SoundPlayer> s) { return slot().replace(std::move(s)); }
std::unique_ptr<SoundPlayer> makeSystemSound() { return std::make_unique<QtSound>(); }

}  // namespace kit
