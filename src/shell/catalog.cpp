#include <QString>

#include "kit/registry.h"
#include "screens/families.h"
#include "shell/placeholder_screen.h"
#include "shell/start_menu.h"

namespace shell {

namespace {
struct Entry {
    const char* name;
    const char* title;
    bool muteBox;
    bool muteTicked;
};

// Every screen of the menu starts as a placeholder with its title; each
// family then registers the screens it has built in their place.
const Entry kPlaceholders[] = {
    {"基本step03", "トータルトレーニング", true, false},
    {"JitusenMulti", "実戦マルチトレーニング", true, false},
    {"Kyousou", "対戦トレーニング", true, true},
    {"Kyousouauto", "スピードトレーニング", true, true},
    {"Kyousoukitaiti", "期待値と勝負", true, false},
    {"Kihonstep04", "戦略シュミレーション", true, true},
    {"Kihonstep044", "上限・下限設定シュミレーション", true, true},
    {"Kihonstep055kairyo", "VP期待値シュミレーション", false, false},
    {"insatu", "印刷", false, false},
    {"insatuGendo", "印刷", false, false},
    {"insatuKihon", "印刷", false, false},
    {"insatuKitaiti", "印刷", false, false},
    {"insatuSenryaku", "印刷", false, false},
    {"insatuSoui", "印刷", false, false},
};
}  // namespace

void registerScreens() {
    auto& registry = kit::Registry::instance();
    for (const Entry& e : kPlaceholders) {
        const QString name = QString::fromUtf8(e.name);
        const QString title = QString::fromUtf8(e.title);
        const bool muteBox = e.muteBox, muteTicked = e.muteTicked;
        registry.registerScreen(name, [=] { return new PlaceholderScreen(name, title, muteBox, muteTicked); });
    }
    screens::registerEvScreens();
    screens::registerPlayScreens();
    screens::registerMatchScreens();
    screens::registerSimScreens();
    screens::registerPrintScreens();
}

}  // namespace shell
