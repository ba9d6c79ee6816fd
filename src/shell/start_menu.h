// "Velmora 9/6", the main menu: the program's start-up screen. Each button
// shows one screen and some then unload a fixed list of others; closing the
// menu ends the program.
#pragma once

#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace shell {

class StartMenu : public QWidget {
    Q_OBJECT
public:
    explicit StartMenu(QWidget* parent = nullptr);

    QPushButton* button(int number) const;  // Command1 .. Command17

    // Runs the unload list of the menu's own focus event.
    void unloadScreensOnFocus();

    struct ButtonSpec {
        int number;
        const char* caption;
        int left, top, width, height;  // twips
        const char* shows;
        QStringList unloads;
    };
    static const QList<ButtonSpec>& buttons();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initMainMenu();
    void pressed(const ButtonSpec& spec);
    QList<QPushButton*> buttons_;
    bool ending_ = false;
};

// Registers every screen the menu names with the screen registry.
void registerScreens();

}  // namespace shell
