// A whole program run for the sound test: starts an application, plays
// through the real player (never the silent one), ends the application and
// returns. Mode "quit" ends through the event loop as the program does;
// mode "scope" lets the application object go without an event loop, as a
// test program does. The player's thread runs at the end (it talks to the
// sound server the environment names, if any). Prints what it saw for the
// test to check.
#include <QApplication>
#include <QEventLoop>
#include <cstdio>
#include <cstring>

#include "kit/assets.h"
#include "kit/sound.h"
#include "kit/sound_testing.h"

namespace {
void print(const char* when, const kit::SystemSound& player) {
    const kit::SoundCounts c = kit::SoundProbe::counts(player);
    std::printf("%s: posted=%lld handed=%lld last=%s running=%d ended=%d\n", when, static_cast<long long>(c.posted),
                static_cast<long long>(c.handedOut), qPrintable(c.lastHandedOut), c.running ? 1 : 0, c.ended ? 1 : 0);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool viaEventLoop = std::strcmp(argv[1], "quit") == 0;
    const QString assets = QString::fromLocal8Bit(argv[2]);
    kit::SystemSound* player = nullptr;
    {
        QApplication app(argc, argv);
        kit::Assets::instance().setFolder(assets);
        player = new kit::SystemSound;
        kit::setSound(std::unique_ptr<kit::SoundPlayer>(player));
        kit::sound().play(QStringLiteral("CardDeal.wav"));
        kit::sound().play(QStringLiteral("Bigcoin.wav"));  // cuts the first
        kit::sound().play(QStringLiteral("CardDeal.wav"));
        print("played", *player);
        QEventLoop loop;
        // Queued after the player's call: runs once the sound is handed out.
        QMetaObject::invokeMethod(
            &app,
            [&] {
                print("handed", *player);
                if (viaEventLoop) QApplication::quit();
                else loop.quit();
            },
            Qt::QueuedConnection);
        if (viaEventLoop) {
            app.exec();
            print("after-quit", *player);
        } else {
            loop.exec();
        }
    }
    print("after-app", *player);
    std::fflush(stdout);
    return 0;
}
