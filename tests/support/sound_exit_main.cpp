// A whole program run for the sound test: starts an application, plays
// through the real player (never the silent one), ends the application and
// returns. Mode "quit" ends through the event loop as the program does;
// mode "scope" lets the application object go without an event loop, as a
// test program does. Prints what it saw for the test to check.
#include <QApplication>
#include <QSoundEffect>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "kit/assets.h"
#include "kit/sound.h"

namespace {
int effectsOf(const QCoreApplication& app) { return static_cast<int>(app.findChildren<QSoundEffect*>().size()); }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool viaEventLoop = std::strcmp(argv[1], "quit") == 0;
    const QString assets = QString::fromLocal8Bit(argv[2]);
    {
        QApplication app(argc, argv);
        kit::Assets::instance().setFolder(assets);
        kit::setSound(kit::makeSystemSound());
        kit::sound().play(QStringLiteral("CardDeal.wav"));
        kit::sound().play(QStringLiteral("Bigcoin.wav"));  // cuts the first
        kit::sound().play(QStringLiteral("CardDeal.wav"));
        std::printf("effects=%d\n", effectsOf(app));
        if (viaEventLoop) {
            QTimer::singleShot(300, &app, [] { QApplication::quit(); });
            app.exec();
            std::printf("after-quit=%d\n", effectsOf(app));
        } else {
            QEventLoop loop;
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
            loop.exec();
        }
        std::fflush(stdout);
    }
    return 0;
}
