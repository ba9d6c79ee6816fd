#include <QString>

#include "kit/registry.h"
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

// Screens that are still placeholders; each built screen registers itself
// below instead.
const Entry kPlaceholders[] = {
    {"基本step03", "トータルトレーニング", true, false},
    {"Jitusen", "実戦トレーニング", true, false},
    {"JitusenMulti", "実戦マルチトレーニング", true, false},
    {"Kyousou", "対戦トレーニング", true, true},
    {"Kyousouauto", "スピードトレーニング", true, true},
    {"Kyousoukitaiti", "期待値と勝負", true, false},
    {"Kihonstep04", "戦略シュミレーション", true, true},
    {"Kihonstep044", "上限・下限設定シュミレーション", true, true},
    {"Kihonstep055kairyo", "VP期待値シュミレーション", false, false},
    {"KHyou", "期待値計算", false, false},
    {"KHyoukani", "簡易版期待値", false, false},
    {"KHyoutime", "期待値計算", false, false},
    {"KaH", "期待値計算", false, false},
    {"KaH2", "期待値計算", false, false},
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
}

}  // namespace shell
