#include "shell/start_menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

#include "kit/geometry.h"
#include "kit/prompt.h"
#include "kit/registry.h"
#include "kit/wrap_button.h"

namespace shell {

namespace {
const QString kTotal = QStringLiteral("基本step03");
}

const QList<StartMenu::ButtonSpec>& StartMenu::buttons() {
    static const QList<ButtonSpec> specs = {
        {2, "期待値・成約率表", 135, 150, 2175, 375, "KHyou",
         {kTotal, "Kyousou", "Kyousouauto", "Kihonstep04", "Kyousoukitaiti"}},
        {6, "戦略シュミレーション", 135, 750, 2175, 375, "Kihonstep04",
         {kTotal, "Kihonstep044", "KHyou", "Kyousouauto", "Kyousou", "Kyousoukitaiti"}},
        {13, "結果・印刷", 2445, 825, 1020, 315, "insatuKihon", {}},
        {5, "限度額設定ｼｭﾐﾚｰｼｮﾝ", 135, 1350, 2175, 375, "Kihonstep044",
         {kTotal, "Kihonstep04", "KHyou", "Kyousouauto", "Kyousou", "Kyousoukitaiti"}},
        {12, "結果・印刷", 2445, 1410, 1020, 315, "insatuGendo", {}},
        {1, "トータルトレーニング", 135, 1950, 2175, 375, "基本step03",
         {"KHyou", "KHyoutime", "Kyousou", "Kyousouauto", "Kyousoukitaiti"}},
        {7, "期待値でトレーニング", 135, 2550, 2175, 375, "Kyousoukitaiti",
         {kTotal, "KHyou", "Kyousou", "Kyousouauto", "Kihonstep044", "Kihonstep04"}},
        {4, "対戦トレーニング", 135, 3150, 2175, 375, "Kyousou",
         {kTotal, "KHyou", "Kyousouauto", "Kihonstep04", "Kyousoukitaiti"}},
        {3, "スピード・トレーニング", 135, 3750, 2175, 375, "Kyousouauto",
         {kTotal, "KHyou", "Kyousou", "Kihonstep04", "Kyousoukitaiti"}},
        {16, "相違カード結果・印刷", 2445, 4080, 1020, 555, "insatuSoui", {}},
        {9, "簡易版期待値", 150, 4350, 2145, 345, "KHyoukani",
         {kTotal, "KHyou", "Kyousouauto", "Kyousou", "Kyousoukitaiti", "Kihonstep044", "Kihonstep04"}},
        {14, "期待値\u3000\u3000結果・印刷", 2445, 4725, 1020, 555, "insatuKitaiti", {}},
        {8, "期待値ｼｭﾐﾚｰｼｮﾝおまけ", 150, 4920, 2145, 945, "Kihonstep055kairyo",
         {kTotal, "KHyou", "Kyousouauto", "Kyousou", "Kyousoukitaiti", "Kihonstep044", "Kihonstep04"}},
        {15, "戦略値\u3000\u3000結果・印刷", 2445, 5340, 1020, 555, "insatuSenryaku", {}},
        {17, "マルチプレーおまけ", 150, 6060, 2145, 345, "JitusenMulti", {}},
        {10, "実践トレーニング", 150, 6945, 2145, 345, "Jitusen", {}},
        {11, "結果・印刷", 2445, 6960, 1020, 315, "insatu", {}},
    };
    return specs;
}

StartMenu::StartMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StartMenu"));
    setWindowTitle(kit::programTitle());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Outer 3570 x 7485 twips; the client area holds every button.
    setFixedSize(kit::twips(3570), kit::twips(7485));
    setFocusPolicy(Qt::StrongFocus);

    buttons_.resize(18);
    for (const ButtonSpec& spec : buttons()) {
        auto* b = new kit::WrapButton(QString::fromUtf8(spec.caption), this);
        b->setObjectName(QStringLiteral("Command%1").arg(spec.number));
        kit::placeTwips(b, spec.left, spec.top, spec.width, spec.height);
        connect(b, &QPushButton::clicked, this, [this, &spec] { pressed(spec); });
        buttons_[spec.number] = b;
    }
    initMainMenu();
}

QPushButton* StartMenu::button(int number) const {
    return number >= 1 && number <= 17 ? buttons_[number] : nullptr;
}

void StartMenu::initMainMenu() {
    kit::Registry::instance().unloadAll(
        {kTotal, "Kihonstep044", "KHyou", "Kyousouauto", "Kyousou", "Kyousoukitaiti", "Kihonstep04"});
}

void StartMenu::unloadScreensOnFocus() {
    kit::Registry::instance().unloadAll(
        {"Kihonstep044", "KHyou", "Kyousouauto", "Kyousou", "Kyousoukitaiti", "Kihonstep04"});
}

void StartMenu::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Only the window itself, never one of its buttons, runs the list.
    if (QApplication::focusWidget() == this) unloadScreensOnFocus();
}

void StartMenu::pressed(const ButtonSpec& spec) {
    auto& registry = kit::Registry::instance();
    registry.show(QString::fromUtf8(spec.shows));
    registry.unloadAll(spec.unloads);
}

void StartMenu::closeEvent(QCloseEvent* event) {
    // Already ending: the records still being saved are waited for.
    if (ending_) {
        event->ignore();
        return;
    }
    ending_ = true;
    // While this close waits, the window system's close box reaches the
    // menu's window and not this handler: left to Qt, it would close the
    // window and end the program under the wait, before its message.
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
    // Ending the program: every open screen closes without its unload
    // handling; their long runs see the screen gone and stop. Records still
    // being saved are written meanwhile, the menu answering no more.
    setEnabled(false);
    kit::Registry::instance().closeAllForExit();
    event->accept();
    QApplication::quit();
}

bool StartMenu::eventFilter(QObject* watched, QEvent* event) {
    // Already ending: the close is refused until the end is done.
    if (ending_ && event->type() == QEvent::Close && watched == windowHandle()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace shell
