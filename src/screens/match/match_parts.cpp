/*
 * Supplies the window behaviour and the styled controls that a family of training screens is built
 * from. The base class sizes the window, ties the sounds to a mute box, measures time from
 * startMs_ and centres the window once. The free functions each create one kind of control under a
 * given parent, with its object name and a place in twips. A derived screen has to call
 * placeMuteBox before it can close, because both closing hooks use mute_ without a null test.
 */
#include "screens/match/match_parts.h"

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
    mute_->setStyleSheet(QStringLiteral("color: white;"));
    mute_->setChecked(ticked);
    sounds_.setMuteBox(mute_);
}

// Closing silences the screen (the box is ticked as it goes); a run in
// progress stops at its next look.
void MatchFamilyScreen::onQueryUnload() { mute_->setChecked(true); }
// Repeats the tick of onQueryUnload. setChecked(true) on a ticked box changes nothing and emits no
// signal, so both hooks may run.
void MatchFamilyScreen::onUnload() { mute_->setChecked(true); }

// startMs_ is 0 until a derived screen stores its load time; before that the result is the bare
// clock reading.
qint64 MatchFamilyScreen::sinceLoadMs() const { return kit::clock().elapsedMs() - startMs_; }

void MatchFamilyScreen::showEvent(QShowEvent* event) {
    kit::Screen::showEvent(event);
    // Show events also come when a hidden window is shown again; the flag keeps the place the user
    // has moved it to.
    if (centred_) return;
    centred_ = true;
    centrePlayWindow(this);
}

QLabel* makeResultLabel(QWidget* parent, const QString& name, const QRect& twipsRect) {
    auto* l = kit::makeControl<QLabel>(parent, QString(), name, twipsRect);
    // 21.75 points, as the design's result captions.
    QFont f = l->font();
    f.setPointSizeF(21.75);
    f.setBold(true);
    l->setFont(f);
    // Only the background is set here: a colour in the style sheet would override the palette
    // colour set below.
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, resultColour(vp::ResultColour::Yellow));
    l->setPalette(pal);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel* makeTimeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& twipsRect) {
    auto* l = kit::makeControl<QLabel>(parent, caption, name, twipsRect);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel* makeHiddenCaption(QWidget* parent, const QString& name, const QString& text) {
    auto* l = kit::makeControl<QLabel>(parent, text, name, QRect(0, 0, 900, 255));
    // An explicitly hidden child stays hidden when its parent is shown.
    l->hide();
    return l;
}

QPushButton* makeBigButton(QWidget* parent, const QString& caption, const QString& name, const QRect& twipsRect) {
    auto* button = kit::makeControl<QPushButton>(parent, caption, name, twipsRect);
    QFont f = button->font();
    f.setBold(true);
    // Needs a font sized in points, for example 9 becomes 11; pointSize() gives -1 for a font
    // sized in pixels.
    f.setPointSize(f.pointSize() + 2);
    button->setFont(f);
    return button;
}

DealDrawButtons makeDealDrawButtons(QWidget* parent, const QString& drawCaption, const QRect& twipsRect) {
    // Both buttons get the same rectangle, so the caller must show one at a time.
    return {makeBigButton(parent, QStringLiteral("カードを配る"), QStringLiteral("Command1"), twipsRect),
            makeBigButton(parent, drawCaption, QStringLiteral("Command3"), twipsRect)};
}

QCheckBox* makeTaxBox(QWidget* parent, const QString& caption, const QRect& twipsRect) {
    auto* box = kit::makeControl<QCheckBox>(parent, caption, QStringLiteral("Check1"), twipsRect);
    box->setStyleSheet(QStringLiteral("color: white;"));
    return box;
}

}  // namespace screens
