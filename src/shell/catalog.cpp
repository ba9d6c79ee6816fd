#include <QString>

#include "kit/registry.h"
#include "screens/jitusen.h"
#include "screens/kah.h"
#include "screens/khyou.h"
#include "screens/khyoukani.h"
#include "screens/khyoutime.h"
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
    registry.registerScreen(QStringLiteral("Jitusen"), [] { return new screens::Jitusen; });
    registry.registerScreen(QStringLiteral("KHyou"), [] { return new screens::KHyou; });
    registry.registerScreen(QStringLiteral("KHyoukani"), [] { return new screens::KHyoukani; });
    registry.registerScreen(QStringLiteral("KHyoutime"), [] { return new screens::KHyoutime; });
    registry.registerScreen(QStringLiteral("KaH"), [] { return new screens::KaH; });
    registry.registerScreen(QStringLiteral("KaH2"), [] { return new screens::KaH2; });
}

}  // namespace shell
