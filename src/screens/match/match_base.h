// The base of the match, speed and expected-value match screens.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <string_view>

#include "kit/screen.h"
#include "screens/common/play_widgets.h"

namespace screens {

// A screen of this family: a fixed green window centred when first shown,
// and a "効果音なし" box (Check4) that its sounds obey and that closing ticks.
class MatchFamilyScreen : public kit::Screen {
    Q_OBJECT
public:
    void onQueryUnload() override;
    void onUnload() override;

protected:
    MatchFamilyScreen(const QString& name, const QString& title, int clientWidthTwips, int clientHeightTwips,
                      QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Makes the box, ticked or not, at its place.
    void placeMuteBox(const QRect& twipsRect, bool ticked);
    // Milliseconds on the kit's clock since the screen loaded (startMs_).
    qint64 sinceLoadMs() const;

    PlaySounds sounds_;
    QCheckBox* mute_ = nullptr;  // Check4
    qint64 startMs_ = 0;

private:
    bool centred_ = false;
};

}  // namespace screens
