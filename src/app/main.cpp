#include <QApplication>
#include <QFont>

#include "kit/sound.h"
#include "shell/start_menu.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora3"));
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), font.family()});
    QApplication::setFont(font);

    shell::registerScreens();
    shell::StartMenu menu;
    menu.show();
    const int result = app.exec();
    // The sound player's effects go while the application still stands.
    kit::setSound(std::make_unique<kit::SilentSound>());
    return result;
}
