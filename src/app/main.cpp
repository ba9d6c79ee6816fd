#include <QApplication>
#include <QFont>

#include "kit/assets.h"
#include "kit/prompt.h"
#include "kit/startup.h"
#include "shell/start_menu.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kit::programTitle());
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), font.family()});
    QApplication::setFont(font);
    // Standard buttons in Japanese (はい/いいえ); Qt's English ones otherwise.
    kit::installQtJapanese();

    shell::registerScreens();
    shell::StartMenu menu;
    menu.show();
    // Pictures and sounds this user cannot read are named before any is
    // shown blank or stays silent.
    kit::reportUnreadableAssets(&menu);
    return app.exec();
}
