// Pieces every play screen is built from: the row of five cards with their
// HOLD markers, the stake choices, a row of player statistics, the sounds
// (silenced by the screen's "効果音なし" box) and card labels.
//
// Control arrays: element i of a control array `Name(i)` carries the
// objectName "Name_i" (Image1(3) is "Image1_3", Label15(12) is "Label15_12").
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QPixmap>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <string_view>

#include "cards/card.h"
#include "cards/deal.h"
#include "cards/player_stats.h"
#include "cards/score.h"
#include "cards/settle.h"
#include "cards/stake.h"
#include "kit/assets.h"
#include "kit/click_picture.h"

namespace screens {

using kit::arrayName;

// ---------------------------------------------------------------- cards

// The practical screens' two-character card label: "Ac", "9h", "Td".
QString cardLabel(vp::CardNumber card);
// The labels of a hand run together ("Ac9hTd2s5c").
QString handLabels(const vp::Hand& hand);

// ---------------------------------------------------------------- sounds

// The screen's sounds, each played only while its mute box is unticked.
class PlaySounds {
public:
    explicit PlaySounds(QCheckBox* muteBox = nullptr) : mute_(muteBox) {}
    void setMuteBox(QCheckBox* muteBox) { mute_ = muteBox; }
    bool muted() const { return mute_ && mute_->isChecked(); }

    void play(const QString& fileName) const;
    void beep() const;
    // The deal's, the draw's and a hold's sound; their names are made once,
    // so a long run pays nothing for them.
    void deal() const;
    void draw() const;
    void hold() const;
    // The coin sound of a final hand's category (nothing for None).
    void coin(vp::CoinSound category) const;

private:
    QPointer<QCheckBox> mute_;
};

// The "効果音なし" box, objectName "Check4", unticked, its caption white (the
// play screens' green) with the style's own box and tick.
QCheckBox* makeMuteBox(QWidget* parent);

// A check box whose caption is drawn in `caption` (in `disabledCaption`
// while the box is disabled, when given); the box and its tick keep the
// style's own look, so a box that works looks enabled, ticked or not.
void setCheckCaptionColour(QCheckBox* box, const QColor& caption, const QColor& disabledCaption = QColor());

// ---------------------------------------------------------------- cards

using kit::ClickPicture;

// Sizes in twips. The HOLD marker keeps the marker picture's proportions at
// the card's width and sits over the lower part of the card.
struct CardRowGeometry {
    int cardWidth = 1545;
    int cardHeight = 2310;
    int gap = 240;
    int captionHeight = 255;    // 0: no captions under the cards
    bool markersOnTop = false;  // the marker over the upper part of the card
};

// Five card pictures left to right, a HOLD marker over each, and optional
// captions under them. The row keeps the hold flags: a click on a card or on
// its marker flips that position's hold, but only while the row is
// interactive. Positions are 1..5.
class CardRow : public QWidget {
    Q_OBJECT
public:
    // Cards are named cardName_1..5, markers markerName_1..5, captions
    // captionName_1..5 (no captions with an empty captionName, no markers
    // with an empty markerName: a row that only shows cards).
    explicit CardRow(QWidget* parent, const QString& cardName = QStringLiteral("Image1"),
                     const QString& markerName = QStringLiteral("Image2"),
                     const QString& captionName = QStringLiteral("Label13"), CardRowGeometry geometry = {});

    void showBacks();
    void showCard(int position, vp::CardNumber card);
    void showHand(const vp::Hand& hand);
    void setCaption(int position, const QString& text);

    bool isHeld(int position) const { return held_[static_cast<std::size_t>(position - 1)]; }
    // HoldMask of the held positions: card 1 is 16 down to card 5 is 1.
    int holdMask() const;
    void setHeld(int position, bool held);
    // Holds the positions of the mask on top of what is held (markers shown).
    void addHolds(int holdMask);
    // Every hold released and every marker cleared.
    void clearHolds();
    // Markers cleared, hold flags kept (the settled hand shows no marker).
    void clearMarkers();

    // Whether clicks toggle holds (a dealt hand waiting for its draw).
    void setInteractive(bool on) { interactive_ = on; }
    bool isInteractive() const { return interactive_; }

    ClickPicture* card(int position) const { return cards_[static_cast<std::size_t>(position - 1)]; }
    ClickPicture* marker(int position) const { return markers_[static_cast<std::size_t>(position - 1)]; }
    QLabel* caption(int position) const { return captions_[static_cast<std::size_t>(position - 1)]; }
    // The card shown at a position, 0 for the card back.
    vp::CardNumber shownCard(int position) const { return shown_[static_cast<std::size_t>(position - 1)]; }
    bool markerShown(int position) const;

    // Flips a position's hold as a click does (only while interactive).
    void toggle(int position);

signals:
    // A click flipped the hold of a position; held is its new state.
    void holdToggled(int position, bool held);

private:
    void showMarker(int position, bool on);
    // A card picture at the size of the row's cards, kept for the row's life.
    const QPixmap& cardPicture(const QString& file);

    std::array<ClickPicture*, 5> cards_{};
    std::array<ClickPicture*, 5> markers_{};
    std::array<QLabel*, 5> captions_{};
    std::array<bool, 5> held_{};
    std::array<vp::CardNumber, 5> shown_{};
    bool interactive_ = false;
    QHash<QString, QPixmap> pictures_;
};

// ---------------------------------------------------------------- stake

// The coin value box (Combo1), the coins box (Combo2), "$" (Label18) and the
// stake caption (Label17, "1" by design). Choosing an entry, by the user or
// from code, sets the stake and reports it.
class StakeControls : public QWidget {
    Q_OBJECT
public:
    // hands: the hands one stake covers (10 on the multi-hand screen).
    explicit StakeControls(QWidget* parent, int hands = 1);

    QComboBox* coinValueBox() const { return coinValue_; }
    QComboBox* coinsBox() const { return coins_; }
    QLabel* stakeCaption() const { return caption_; }

    vp::Stake stake() const { return stake_; }
    // Selects entries by their list index; -1 leaves a box as it is.
    void select(int coinValueIndex, int coinsIndex);
    // The loading choice: "＄１" and "×１".
    void selectDefault() { select(5, 0); }

signals:
    void stakeChanged(const vp::Stake& stake);

private:
    void apply();

    QComboBox* coinValue_;
    QComboBox* coins_;
    QLabel* caption_;
    int hands_;
    vp::Stake stake_;
};

// ---------------------------------------------------------------- statistics

// Object names of one statistics row; columns in the order staked, won,
// wallet, highest, lowest, wins, losses. An empty name leaves that control
// unnamed.
struct StatsRowNames {
    enum Column { Staked, Won, Wallet, Highest, Lowest, Wins, Losses };
    static constexpr int kColumns = 7;
    std::array<QString, kColumns> cells;
    std::array<QString, kColumns> headings;
    QString rowHeading;
    QString minus;   // "－" between staked and won
    QString equals;  // "＝" between won and wallet
};

// The player's row ("あなた") of the practical screens: cells Label15_12,
// Label15_11, Label15_13, Label5, Label7, Label23, Label26 under the
// headings Label21_9, _8, _7, _6, _5, _11, _13, the row's name Label21_17,
// "－" Label20_0 and "＝" Label20_1.
StatsRowNames practicePlayerRowNames();
// 期待値先生's row of the practical and expected-value match screens: cells
// Label15_18, Label15_17, Label15_19, Label10, Label11, Label19, Label31
// under the headings Label21_0 .. _4, _10, _12.
StatsRowNames practiceEvTeacherRowNames();

// How a statistics row looks: a headings line above the cells or none, the
// width of its name, the colours of its name and headings, and the cells'
// background.
struct StatsRowLook {
    bool headings = true;
    int captionWidth = 900;  // twips
    QString captionColour = QStringLiteral("yellow");
    QString headingColour = QStringLiteral("white");
    QString cellBackground = QStringLiteral("white");
};

// Column headings of a statistics row.
inline constexpr std::array<const char*, StatsRowNames::kColumns> kStatsHeadings = {
    "注ぎ込んだ額", "勝った額", "財布の中", "最大額", "最小額", "勝数", "負数"};

// A row of statistics: headings above, the row's name at the left, then
// staked "－" won "＝" wallet, highest, lowest, wins, losses. Every cell
// starts at "0".
class StatsRow : public QWidget {
    Q_OBJECT
public:
    StatsRow(QWidget* parent, const QString& rowCaption, const StatsRowNames& names, const StatsRowLook& look = {});

    void display(const vp::PlayerStats& stats);
    QLabel* cell(StatsRowNames::Column column) const { return cells_[column]; }
    // Where the last cell ends, in twips from the row's left.
    int cellsRightTwips() const { return cellsRight_; }

    // Natural size in twips (a row without headings is one line high).
    static constexpr int kWidthTwips = 9300;
    static constexpr int kHeightTwips = 600;
    static constexpr int kLineTwips = 285;

private:
    std::array<QLabel*, StatsRowNames::kColumns> cells_{};
    int cellsRight_ = 0;
};

// UTF-8 text from the core as a QString.
inline QString fromStd(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Money as a caption: exact, "." decimal mark, no grouping (-1.25, 0.05, 800).
QString moneyText(vp::Money money);

// The colour of a result line as a QColor.
QColor resultColour(vp::ResultColour colour);
// Shows a result line: its text, in its colour (through the label's palette,
// so the label's style sheet must not set a colour).
void showResult(QLabel* label, const vp::ResultLine& line);

// ---------------------------------------------------------------- controls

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

// ---------------------------------------------------------------- window

// A play screen's window: a fixed inside of the given twips, no minimise or
// maximise box, dark green with white text.
void setUpPlayWindow(QWidget* window, int clientWidthTwips, int clientHeightTwips);
// Puts a window in the middle of the free area of its screen (the primary
// screen while it has none yet).
void centreOnScreen(QWidget* window);

// "12.3秒": the seconds since the screen loaded, one decimal.
QString elapsedSecondsText(qint64 elapsedMs);
// "3.5回/分": hands settled per minute since the screen loaded; "0.0回/分"
// before any time has passed.
QString handsPerMinuteText(std::int64_t handsSettled, qint64 elapsedMs);

}  // namespace screens
