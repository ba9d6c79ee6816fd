/*
 * Builds a window with a fixed notice and an optional mute box, which both unload handlers leave
 * ticked whatever its state was.
 */
#include "shell/placeholder_screen.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shell {

PlaceholderScreen::PlaceholderScreen(const QString& name, const QString& title, bool hasMuteBox, bool muteTicked)
    : kit::Screen(name, title) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("この画面は準備中です。"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    if (hasMuteBox) {
        mute_ = new QCheckBox(QStringLiteral("効果音なし"), this);
        mute_->setObjectName(QStringLiteral("Check4"));
        mute_->setChecked(muteTicked);
        layout->addWidget(mute_);
    }
    resize(480, 200);
}

void PlaceholderScreen::onQueryUnload() {
    // mute_ stays null when the constructor got hasMuteBox false, so without this test such a
    // screen would crash here.
    if (mute_) mute_->setChecked(true);
}

void PlaceholderScreen::onUnload() {
    if (mute_) mute_->setChecked(true);
}

}  // namespace shell
