#include "screens/match/match_base.h"

#include "kit/clock.h"
#include "kit/geometry.h"

namespace screens {

MatchFamilyScreen::MatchFamilyScreen(const QString& name, const QString& title, int clientWidthTwips,
                                     int clientHeightTwips, QWidget* parent)
    : kit::Screen(name, title, parent) {
    setUpPlayWindow(this, clientWidthTwips, clientHeightTwips);
}

void MatchFamilyScreen::placeMuteBox(const QRect& twipsRect, bool ticked) {
    mute_ = makeMuteBox(this);
    kit::placeTwips(mute_, twipsRect);
    mute_->setChecked(ticked);
    sounds_.setMuteBox(mute_);
}

// Closing silences the screen (the box is ticked as it goes); a run in
// progress stops at its next look.
void MatchFamilyScreen::onQueryUnload() { mute_->setChecked(true); }
void MatchFamilyScreen::onUnload() { mute_->setChecked(true); }

qint64 MatchFamilyScreen::sinceLoadMs() const { return kit::clock().elapsedMs() - startMs_; }

void MatchFamilyScreen::showEvent(QShowEvent* event) {
    kit::Screen::showEvent(event);
    if (centred_) return;
    centred_ = true;
    centreOnScreen(this);
}

}  // namespace screens
