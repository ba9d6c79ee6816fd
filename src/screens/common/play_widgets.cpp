/*
 * Builds the widgets and text helpers the play screens share: the cards with their hold markers,
 * the stake boxes, the statistics row, labels, buttons and sounds. A click on a card or its marker
 * ends in toggle, which changes the hold, redraws the marker and then tells listeners; holds set
 * by the program take the same path without the signal. A choice in a stake box ends in apply,
 * which rebuilds the stake from both texts, shows it and then tells listeners. Card positions run
 * from 1 to 5, the arrays behind them from 0.
 */
#include "screens/common/play_widgets.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "cards/decode.h"
#include "cards/numfmt.h"
#include "kit/assets.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "kit/sound.h"

namespace screens {


QString moneyText(vp::Money money) { return QString::fromStdString(money.text()); }

QColor resultColour(vp::ResultColour colour) {
    const vp::Rgb rgb = vp::rgbOf(colour);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The colour goes into the palette, which works as long as the label's style sheet sets no text
// colour; the one makeResultLabel gives sets only the background.
void showResult(QLabel* label, const vp::ResultLine& line) {
    label->setText(fromStd(line.text));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, resultColour(line.colour));
    label->setPalette(pal);
}

QString cardLabel(vp::CardNumber card) { return QString::fromStdString(vp::cardLabelOf(card)); }

// The labels follow each other in position order with no separator.
QString handLabels(const vp::Hand& hand) {
    QString out;
    for (vp::CardNumber c : hand) out += cardLabel(c);
    return out;
}

// ---------------------------------------------------------------- sounds

void PlaySounds::play(const QString& fileName) const {
    // The deal, draw, hold and coin sounds all come through here, so this one test mutes them;
    // beep makes its own.
    if (!muted()) kit::sound().play(fileName);
}

void PlaySounds::beep() const {
    if (!muted()) kit::sound().beep();
}

void PlaySounds::deal() const {
    // Static, so the name is converted once, on the first deal.
    static const QString name = QString::fromLatin1(kit::kDealSound);
    play(name);
}

void PlaySounds::draw() const {
    static const QString name = QString::fromLatin1(kit::kDrawSound);
    play(name);
}

void PlaySounds::hold() const {
    static const QString name = QString::fromLatin1(kit::kHoldSound);
    play(name);
}

void PlaySounds::coin(vp::CoinSound category) const {
    // Indexed by the category's numeric value, so the order here must match the values of
    // vp::CoinSound.
    static const QString names[] = {fromStd(vp::coinSoundFile(vp::CoinSound::None)),
                                    fromStd(vp::coinSoundFile(vp::CoinSound::Big)),
                                    fromStd(vp::coinSoundFile(vp::CoinSound::Small)),
                                    fromStd(vp::coinSoundFile(vp::CoinSound::Mini))};
    const QString& name = names[static_cast<int>(category)];
    // A category with an empty file name plays nothing.
    if (!name.isEmpty()) play(name);
}

QCheckBox* makeMuteBox(QWidget* parent) {
    auto* box = new QCheckBox(QStringLiteral("効果音なし"), parent);
    box->setObjectName(QStringLiteral("Check4"));
    box->setChecked(false);
    setCheckCaptionColour(box, Qt::white);
    return box;
}

void setCheckCaptionColour(QCheckBox* box, const QColor& caption, const QColor& disabledCaption) {
    // Only the caption's role: a style sheet's colour would reach the tick too.
    QPalette pal = box->palette();
    // Without a group this sets the colour for all groups, the disabled one too, so the disabled
    // colour must be set after it or it would be overwritten.
    pal.setColor(QPalette::WindowText, caption);
    // An invalid disabledCaption leaves disabled boxes in the normal caption colour.
    if (disabledCaption.isValid()) pal.setColor(QPalette::Disabled, QPalette::WindowText, disabledCaption);
    box->setPalette(pal);
}

// ---------------------------------------------------------------- cards

CardRow::CardRow(QWidget* parent, const QString& cardName, const QString& markerName, const QString& captionName,
                 CardRowGeometry g)
    : QWidget(parent) {
    const QPixmap markerPicture = kit::Assets::instance().picture(QString::fromLatin1(kit::kHoldMarker));
    // The marker keeps its picture's proportions (71 x 20 at card size).
    const int markerHeight = markerPicture.isNull() || markerPicture.width() == 0
                                 ? g.cardWidth * 20 / 71
                                 : g.cardWidth * markerPicture.height() / markerPicture.width();
    // The marker stays a twelfth of the card's height away from the edge. With a card 1800 high
    // and a marker 300 high, it starts at 150 on top, or at 1800 - 300 - 150 = 1350 at the bottom.
    const int markerTop = g.markersOnTop ? g.cardHeight / 12 : g.cardHeight - markerHeight - g.cardHeight / 12;
    // Captions need both a name and a height; without them no label is made and setCaption has
    // nothing to write to.
    const bool withCaptions = !captionName.isEmpty() && g.captionHeight > 0;
    for (int i = 0; i < 5; ++i) {
        const int left = i * (g.cardWidth + g.gap);
        auto* card = new ClickPicture(this);
        card->setObjectName(arrayName(cardName, i + 1));
        card->setScaledContents(true);
        kit::placeTwips(card, left, 0, g.cardWidth, g.cardHeight);
        // A copy for the lambdas to capture by value: i moves on with the loop, and positions
        // count from 1.
        const int position = i + 1;
        connect(card, &ClickPicture::clicked, this, [this, position] { toggle(position); });
        cards_[static_cast<std::size_t>(i)] = card;
        if (!markerName.isEmpty()) {
            auto* marker = new ClickPicture(this);
            marker->setObjectName(arrayName(markerName, i + 1));
            marker->setScaledContents(true);
            marker->setAttribute(Qt::WA_TranslucentBackground);
            kit::placeTwips(marker, left, markerTop, g.cardWidth, markerHeight);
            marker->raise();
            // The marker covers part of the card and takes the clicks there, so it must toggle the
            // same position.
            connect(marker, &ClickPicture::clicked, this, [this, position] { toggle(position); });
            markers_[static_cast<std::size_t>(i)] = marker;
        }
        if (withCaptions) {
            auto* caption = new QLabel(this);
            caption->setObjectName(arrayName(captionName, i + 1));
            caption->setAlignment(Qt::AlignCenter);
            caption->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
            kit::placeTwips(caption, left, g.cardHeight + 30, g.cardWidth, g.captionHeight);
            captions_[static_cast<std::size_t>(i)] = caption;
        }
    }
    const int height = g.cardHeight + (withCaptions ? 30 + g.captionHeight : 0);
    // Five cards and the four gaps between them: cards 1200 wide with a gap of 60 make 6000 + 240
    // = 6240 twips.
    resize(kit::twips(5 * g.cardWidth + 4 * g.gap), kit::twips(height));
    // Comes after the loop because it needs all five cards, and cardPicture scales to the size of
    // the first one.
    showBacks();
}

// Looks the picture up by file name and loads it only the first time. A null picture is kept too,
// so a file that gave none is not asked for again. The reference points into the cache, so use it
// before the next call, which may insert.
const QPixmap& CardRow::cardPicture(const QString& file) {
    auto it = pictures_.find(file);
    if (it == pictures_.end()) {
        // Scaled once to the card's size, so showing it again costs no scaling.
        QPixmap picture = kit::Assets::instance().picture(file);
        // All cards have the same size, so the first stands for the row. Pictures already cached
        // are not scaled again, so the cards must keep the size they were built with.
        const QSize size = cards_[0]->size();
        if (!picture.isNull() && picture.size() != size)
            picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        it = pictures_.insert(file, picture);
    }
    return *it;
}

void CardRow::showBacks() {
    const QPixmap& back = cardPicture(QString::fromLatin1(kit::kCardBack));
    for (std::size_t i = 0; i < 5; ++i) {
        cards_[i]->setPixmap(back);
        // In shown_, 0 stands for a card back; showCard puts the card's number there.
        shown_[i] = 0;
    }
}

// The position must be 1 to 5: it becomes an array index without a check.
void CardRow::showCard(int position, vp::CardNumber card) {
    const auto i = static_cast<std::size_t>(position - 1);
    // The practical screens name their pictures in lower case, the others in
    // upper case; the asset folder serves both.
    const QString file = QString::fromStdString(vp::cardPictureFileOf(card, vp::SuitCase::Lower));
    cards_[i]->setPixmap(cardPicture(file));
    shown_[i] = card;
}

void CardRow::showHand(const vp::Hand& hand) {
    for (int p = 1; p <= 5; ++p) showCard(p, hand[static_cast<std::size_t>(p - 1)]);
}

void CardRow::setCaption(int position, const QString& text) {
    // A row built without captions has no label here, and the text is dropped.
    if (QLabel* c = captions_[static_cast<std::size_t>(position - 1)]) c->setText(text);
}

// Position 1 is the highest of five bits and position 5 the lowest: holds on 1 and 3 give 16 + 4 =
// 20. addHolds reads the same layout.
int CardRow::holdMask() const {
    int mask = 0;
    for (std::size_t i = 0; i < 5; ++i)
        if (held_[i]) mask |= 16 >> i;
    return mask;
}

// Changes only the picture, never held_, so a marker can be hidden while its hold stands. A
// cleared marker stays in place over the card and still takes clicks.
void CardRow::showMarker(int position, bool on) {
    ClickPicture* m = markers_[static_cast<std::size_t>(position - 1)];
    if (!m) return;
    if (on) {
        m->setPixmap(kit::Assets::instance().picture(QString::fromLatin1(kit::kHoldMarker)));
    } else {
        m->clear();
    }
}

// Judged by the picture and not by held_: after clearMarkers this is false even for a held card.
bool CardRow::markerShown(int position) const {
    const ClickPicture* m = markers_[static_cast<std::size_t>(position - 1)];
    return m && !m->pixmap().isNull();
}

// Keeps the hold and its marker in step, and emits nothing; only toggle sends holdToggled.
void CardRow::setHeld(int position, bool held) {
    held_[static_cast<std::size_t>(position - 1)] = held;
    showMarker(position, held);
}

// Bits that are 0 leave existing holds alone. For 20, position 1 tests 20 >> 4 = 1 and position 3
// tests 20 >> 2 = 5, both odd, so these two are held; position 2 tests 20 >> 3 = 2 and is skipped.
void CardRow::addHolds(int holdMask) {
    for (int p = 1; p <= 5; ++p)
        if ((holdMask >> (5 - p)) & 1) setHeld(p, true);
}

void CardRow::clearHolds() {
    for (int p = 1; p <= 5; ++p) setHeld(p, false);
}

// The holds themselves stay, so holdMask gives the same value before and after; clearHolds drops
// both.
void CardRow::clearMarkers() {
    for (int p = 1; p <= 5; ++p) showMarker(p, false);
}

void CardRow::toggle(int position) {
    // Clicks are ignored while the row is not interactive; setHeld, addHolds and clearHolds work
    // regardless.
    if (!interactive_ || position < 1 || position > 5) return;
    const bool held = !isHeld(position);
    setHeld(position, held);
    // Sent last, so a listener that reads holdMask already sees the new hold.
    emit holdToggled(position, held);
}

// ---------------------------------------------------------------- stake

StakeControls::StakeControls(QWidget* parent, int hands) : QWidget(parent), hands_(hands) {
    coinValue_ = new QComboBox(this);
    coinValue_->setObjectName(QStringLiteral("Combo1"));
    for (std::string_view t : vp::kDenominationTexts)
        coinValue_->addItem(fromStd(t));
    coins_ = new QComboBox(this);
    coins_->setObjectName(QStringLiteral("Combo2"));
    for (std::string_view t : vp::kCoinsTexts)
        coins_->addItem(fromStd(t));
    auto* dollar = new QLabel(QStringLiteral("$"), this);
    dollar->setObjectName(QStringLiteral("Label18"));
    caption_ = new QLabel(QStringLiteral("1"), this);
    caption_->setObjectName(QStringLiteral("Label17"));
    for (QLabel* l : {dollar, caption_}) {
        l->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold; font-size: 14pt;"));
        l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    }
    kit::placeTwips(coinValue_, 0, 0, 1095, 360);
    kit::placeTwips(coins_, 1170, 0, 975, 360);
    kit::placeTwips(dollar, 2265, 0, 210, 360);
    kit::placeTwips(caption_, 2475, 0, 900, 360);
    resize(kit::twips(3375), kit::twips(360));
    // Until a selection is made the stake is the design caption's 1.
    stake_ = vp::stakeFromTexts("＄１", "×１", hands_);
    // Connected only after the boxes are filled: the first item added to an empty combo box makes
    // it current and sends this signal, which would run apply during construction.
    connect(coinValue_, &QComboBox::currentIndexChanged, this, [this] { apply(); });
    connect(coins_, &QComboBox::currentIndexChanged, this, [this] { apply(); });
}

// A negative index leaves that box as it is. When both boxes change, stakeChanged is sent twice,
// the first time with the new coin value and the old number of coins.
void StakeControls::select(int coinValueIndex, int coinsIndex) {
    // Each choice sets the stake, as a user's selection does.
    if (coinValueIndex >= 0) {
        // Setting the index a box already has sends no signal, so apply is called directly;
        // otherwise choosing the current entry again would not set the stake.
        if (coinValue_->currentIndex() == coinValueIndex) apply();
        coinValue_->setCurrentIndex(coinValueIndex);
    }
    if (coinsIndex >= 0) {
        if (coins_->currentIndex() == coinsIndex) apply();
        coins_->setCurrentIndex(coinsIndex);
    }
}

void StakeControls::apply() {
    // Both texts are read again whichever box changed, and stake_ is stored before the signal, so
    // listeners and later readers see the same stake.
    stake_ = vp::stakeFromTexts(coinValue_->currentText().toStdString(), coins_->currentText().toStdString(), hands_);
    kit::setFittedText(caption_, QString::fromStdString(stake_.caption()));
    emit stakeChanged(stake_);
}

// ---------------------------------------------------------------- statistics

namespace {
// Column widths in twips: the row's name, then the cells with "－" and "＝".
constexpr int kSignWidth = 300;
// Indexed by column, like the cells and headings of StatsRowNames; the widths add up to 7300 twips
// without signs and gaps.
constexpr std::array<int, StatsRowNames::kColumns> kCellWidths = {1200, 1200, 1200, 1100, 1100, 750, 750};
constexpr int kLineHeight = StatsRow::kLineTwips;
}  // namespace

StatsRowNames practicePlayerRowNames() {
    StatsRowNames n;
    // The lists are read by column index in StatsRow's constructor, so an entry moved here names a
    // different cell.
    n.cells = {QStringLiteral("Label15_12"), QStringLiteral("Label15_11"), QStringLiteral("Label15_13"),
               QStringLiteral("Label5"),     QStringLiteral("Label7"),     QStringLiteral("Label23"),
               QStringLiteral("Label26")};
    n.headings = {QStringLiteral("Label21_9"), QStringLiteral("Label21_8"), QStringLiteral("Label21_7"),
                  QStringLiteral("Label21_6"), QStringLiteral("Label21_5"), QStringLiteral("Label21_11"),
                  QStringLiteral("Label21_13")};
    n.rowHeading = QStringLiteral("Label21_17");
    n.minus = QStringLiteral("Label20_0");
    n.equals = QStringLiteral("Label20_1");
    return n;
}

// The row heading and the two signs get no names here, so those labels are left without an object
// name.
StatsRowNames practiceEvTeacherRowNames() {
    StatsRowNames n;
    n.cells = {QStringLiteral("Label15_18"), QStringLiteral("Label15_17"), QStringLiteral("Label15_19"),
               QStringLiteral("Label10"),    QStringLiteral("Label11"),    QStringLiteral("Label19"),
               QStringLiteral("Label31")};
    n.headings = {QStringLiteral("Label21_0"), QStringLiteral("Label21_1"), QStringLiteral("Label21_2"),
                  QStringLiteral("Label21_3"), QStringLiteral("Label21_4"), QStringLiteral("Label21_10"),
                  QStringLiteral("Label21_12")};
    return n;
}

StatsRow::StatsRow(QWidget* parent, const QString& rowCaption, const StatsRowNames& names, const StatsRowLook& look)
    : QWidget(parent) {
    auto named = [](QLabel* l, const QString& name) {
        if (!name.isEmpty()) l->setObjectName(name);
        return l;
    };
    const QString headingStyle = QStringLiteral("color: %1;").arg(look.headingColour);
    const QString cellStyle =
        QStringLiteral("background: %1; color: black; border: 1px solid #202020; padding-right: 3px;")
            .arg(look.cellBackground);
    // With headings the cells move down by one line and 15 twips; without them they start at the
    // top.
    const int cellTop = look.headings ? kLineHeight + 15 : 0;
    auto* head = named(new QLabel(rowCaption, this), names.rowHeading);
    head->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(look.captionColour));
    head->setAlignment(Qt::AlignCenter);
    kit::placeTwips(head, 0, cellTop, look.captionWidth, kLineHeight);
    int left = look.captionWidth;
    for (int c = 0; c < StatsRowNames::kColumns; ++c) {
        const int w = kCellWidths[static_cast<std::size_t>(c)];
        if (look.headings) {
            auto* h = named(new QLabel(QString::fromUtf8(kStatsHeadings[static_cast<std::size_t>(c)]), this),
                            names.headings[static_cast<std::size_t>(c)]);
            h->setStyleSheet(headingStyle);
            h->setAlignment(Qt::AlignCenter);
            kit::placeTwips(h, left, 0, w, kLineHeight);
        }
        // Shows 0 until the first call of display.
        auto* cell = named(new QLabel(QStringLiteral("0"), this), names.cells[static_cast<std::size_t>(c)]);
        cell->setStyleSheet(cellStyle);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        kit::placeTwips(cell, left, cellTop, w, kLineHeight);
        cells_[static_cast<std::size_t>(c)] = cell;
        left += w;
        // The minus sign follows the staked cell and the equals sign the won cell. A sign takes
        // 300 twips in place of the 30 twips left after the other cells.
        if (c == StatsRowNames::Staked || c == StatsRowNames::Won) {
            const bool minus = c == StatsRowNames::Staked;
            auto* sign = named(new QLabel(minus ? QStringLiteral("－") : QStringLiteral("＝"), this),
                               minus ? names.minus : names.equals);
            sign->setStyleSheet(headingStyle);
            sign->setAlignment(Qt::AlignCenter);
            kit::placeTwips(sign, left, cellTop, kSignWidth, kLineHeight);
            left += kSignWidth;
        } else {
            left += 30;
        }
    }
    // Takes off the gap added after the last cell, giving the right edge of the cells. With a
    // caption 1000 wide: 1000 + 7300 for the cells + 600 for the signs + 150 for five gaps - 30 =
    // 9020.
    cellsRight_ = left - 30;
    // The width is the same whatever the caption's width; only the height depends on the headings.
    resize(kit::twips(kWidthTwips), kit::twips(look.headings ? kHeightTwips : kLineHeight));
}

// Writes by column name, so the order of these lines does not matter; the money cells and the two
// counts replace whatever stood there.
void StatsRow::display(const vp::PlayerStats& s) {
    kit::setFittedText(cells_[StatsRowNames::Staked], moneyText(s.staked));
    kit::setFittedText(cells_[StatsRowNames::Won], moneyText(s.won));
    kit::setFittedText(cells_[StatsRowNames::Wallet], moneyText(s.wallet));
    kit::setFittedText(cells_[StatsRowNames::Highest], moneyText(s.highest));
    kit::setFittedText(cells_[StatsRowNames::Lowest], moneyText(s.lowest));
    kit::setFittedText(cells_[StatsRowNames::Wins], QString::number(s.wins));
    kit::setFittedText(cells_[StatsRowNames::Losses], QString::number(s.losses));
}

// ---------------------------------------------------------------- controls

QLabel* makeResultLabel(QWidget* parent, const QString& name, const QRect& twipsRect) {
    auto* l = kit::makeControl<QLabel>(parent, QString(), name, twipsRect);
    // 21.75 points, as the design's result captions.
    QFont f = l->font();
    f.setPointSizeF(21.75);
    f.setBold(true);
    l->setFont(f);
    // Leaves out the text colour on purpose: one set here would win over the palette that
    // showResult changes.
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    QPalette pal = l->palette();
    // The colour until showResult sets that of a result.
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
    // The label is hidden at once, so the size only has to be some valid rectangle.
    auto* l = kit::makeControl<QLabel>(parent, text, name, QRect(0, 0, 900, 255));
    l->hide();
    return l;
}

QPushButton* makeBigButton(QWidget* parent, const QString& caption, const QString& name, const QRect& twipsRect) {
    auto* button = kit::makeControl<QPushButton>(parent, caption, name, twipsRect);
    QFont f = button->font();
    f.setBold(true);
    // Relative to the font the control already has, so the button grows with it.
    f.setPointSize(f.pointSize() + 2);
    button->setFont(f);
    return button;
}

// Both buttons get the same rectangle, so a caller must hide one, as showDealOrDraw does. The
// order in the braces is that of the struct: deal, then draw.
DealDrawButtons makeDealDrawButtons(QWidget* parent, const QString& drawCaption, const QRect& twipsRect) {
    return {makeBigButton(parent, QStringLiteral("カードを配る"), QStringLiteral("Command1"), twipsRect),
            makeBigButton(parent, drawCaption, QStringLiteral("Command3"), twipsRect)};
}

QCheckBox* makeTaxBox(QWidget* parent, const QString& caption, const QRect& twipsRect) {
    auto* box = kit::makeControl<QCheckBox>(parent, caption, QStringLiteral("Check1"), twipsRect);
    setCheckCaptionColour(box, Qt::white);
    return box;
}

// ---------------------------------------------------------------- window

void setUpPlayWindow(QWidget* window, int clientWidthTwips, int clientHeightTwips) {
    // CustomizeWindowHint turns off the default title bar buttons, so only the title and the close
    // button asked for here are given; there is none to minimise or maximise.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(kit::twips(clientWidthTwips), kit::twips(clientHeightTwips));
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    // Child widgets inherit this palette, so labels without a colour of their own are white on the
    // green.
    pal.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(pal);
}

void centreOnScreen(QWidget* window) {
    // Falls back to the primary screen when the window has none; with no screen at all the window
    // stays where it is.
    const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    // The available area leaves out task bars and the like, so the window is centred in the space
    // that is free.
    const QRect area = s->availableGeometry();
    // Half the window's size back from the centre: in an area of 1920 x 1040 at the origin the
    // centre is (959, 519), so an 800 x 600 window goes to (559, 219). The window needs its final
    // size before this runs.
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

QString elapsedSecondsText(qint64 elapsedMs) {
    // The milliseconds are passed as a whole number with three decimal places, so 12300 reads as
    // 12.3 seconds.
    return QString::fromStdString(vp::formatScaled(elapsedMs, 3, "###0.0")) + QStringLiteral("秒");
}

QString handsPerMinuteText(std::int64_t handsSettled, qint64 elapsedMs) {
    // 12 hands in 90000 ms give 12 * 60000 / 90000 = 8.0 a minute. With no time elapsed the rate
    // is 0, which avoids dividing by zero at the start of a session.
    const double perMinute = elapsedMs > 0 ? static_cast<double>(handsSettled) * 60000.0 / static_cast<double>(elapsedMs)
                                           : 0.0;
    return QString::fromStdString(vp::formatNumber(perMinute, "##0.0")) + QStringLiteral("回/分");
}

}  // namespace screens
