// Controls the match, speed and expected-value match screens share.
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


// A large bold result caption, centred, yellow, on no background (its colour
// in its palette, for showResult).
QLabel* makeResultLabel(QWidget* parent, const QString& name, const QRect& twipsRect);
// The seconds and hands-per-minute captions: white, bold, right-aligned.
QLabel* makeTimeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& twipsRect);

// A hidden caption that holds a value ("Label3", the hands dealt).
QLabel* makeHiddenCaption(QWidget* parent, const QString& name, const QString& text);
// A large bold push button.
QPushButton* makeBigButton(QWidget* parent, const QString& caption, const QString& name, const QRect& twipsRect);

// "カードを配る" (Command1) and the draw button (Command3) on the same spot.
struct DealDrawButtons {
    QPushButton* deal;
    QPushButton* draw;
};
DealDrawButtons makeDealDrawButtons(QWidget* parent, const QString& drawCaption, const QRect& twipsRect);

// The tax box (Check1), unticked, white text.
QCheckBox* makeTaxBox(QWidget* parent, const QString& caption, const QRect& twipsRect);

}  // namespace screens
