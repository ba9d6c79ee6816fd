// A screen of the menu that is not built yet: its window, its title and the
// load and unload handling the rest of the program relies on.
#pragma once

#include <QCheckBox>

#include "kit/screen.h"

namespace shell {

class PlaceholderScreen : public kit::Screen {
    Q_OBJECT
public:
    // With a mute box, the screen carries "効果音なし" (Check4), ticked as
    // it unloads.
    PlaceholderScreen(const QString& name, const QString& title, bool hasMuteBox, bool muteTicked);

    void onQueryUnload() override;
    void onUnload() override;

private:
    QCheckBox* mute_ = nullptr;
};

}  // namespace shell
