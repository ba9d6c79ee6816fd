/*
 * Shows the hold table of a hand received from another screen, in two windows that share one class
 * and differ in a constant record of names, sizes and places. takeHandOver stores the hand and
 * pays, onLoad converts the pays into payTable_, and loadHandOver fills the pictures and the grid.
 * The hand-over has to arrive before onLoad, which reads it once. After that the buttons merely
 * reorder the rows.
 */
#include "screens/ev/ev_peek.h"

#include "kit/assets.h"
#include "kit/geometry.h"
#include "kit/grid_view.h"
#include "kit/registry.h"
#include "screens/common/play_widgets.h"

namespace screens {

namespace {
// Left edges in twips, 1110 apart; a picture is 975 wide, which leaves 135 between neighbours.
constexpr std::array<int, 5> kCardLefts = {120, 1230, 2340, 3450, 4560};

// The values follow the member order of Window. The third one must be the registry name of the
// opener, because onUnload looks it up by that text.
const EvPeekScreen::Window kEvCheatWindow = {
    "KaH", "期待値カンニング", "基本step03", 8865, 6300, true,
    QRect(0, 1560, 8775, 4575), QRect(6000, 120, 1215, 375), QRect(6000, 720, 1215, 375)};
const EvPeekScreen::Window kEvCheckWindow = {
    "KaH2", "期待値確認", "Kihonstep055kairyo", 7155, 3615, false,
    QRect(15, 1560, 7035, 1875), QRect(5775, 285, 1215, 375), QRect(5775, 870, 1215, 375)};
}  // namespace

EvPeekScreen::EvPeekScreen(const Window& w)
    : kit::Screen(QString::fromUtf8(w.name), QString::fromUtf8(w.title)),
      opener_(QString::fromUtf8(w.opener)),
      centred_(w.centred) {
    makeFixedWindow(this, w.width, w.height);
    for (int p = 1; p <= 5; ++p) {
        auto* pic = new EvCardPicture(this);
        pic->setObjectName(kit::arrayName(QStringLiteral("Image1"), p));
        kit::placeTwips(pic, kCardLefts[static_cast<std::size_t>(p - 1)], 120, 975, 1335);
        pictures_[static_cast<std::size_t>(p - 1)] = pic;
    }
    // The view belongs to the screen as its child widget; grid_ owns just the wrapper around it.
    grid_ = std::make_unique<HoldGrid>(this, kPeekColumnWidths);
    kit::placeTwips(grid_->view(), w.grid);
    byValue_ = kit::makeControl<QPushButton>(this, QStringLiteral("期待値順"), QStringLiteral("Command3"), w.byValue);
    byRate_ = kit::makeControl<QPushButton>(this, QStringLiteral("成約率順"), QStringLiteral("Command4"), w.byRate);
    connect(byValue_, &QPushButton::clicked, this, [this] { sortByExpectedValueEv(); });
    connect(byRate_, &QPushButton::clicked, this, [this] { sortByCompletionRateEv(); });
}

void EvPeekScreen::takeHandOver(const std::any& values) {
    // The pointer form of any_cast yields null for another type instead of throwing, so a foreign
    // value leaves handOver_ unchanged.
    if (const auto* hand = std::any_cast<EvPeekHand>(&values)) handOver_ = *hand;
}

void EvPeekScreen::onLoad() {
    byValue_->setEnabled(false);
    byRate_->setEnabled(false);
    grid_->resetHeadings();
    // The pays in money, exact to the thousandth of a unit.
    for (std::size_t s = 0; s < payTable_.size(); ++s) payTable_[s] = handOver_.pays[s].toDouble();
    if (centred_) centreOnScreen(this);
    loadHandOver();
}

void EvPeekScreen::loadHandOver() {
    grid_->resetHeadings();
    handCards_ = handOver_.cards;
    // One flag governs both the buttons and the sort methods, so a direct call to a sort does
    // nothing while there is no table.
    tableShown_ = vp::isValidHand(handCards_);
    byValue_->setEnabled(tableShown_);
    byRate_->setEnabled(tableShown_);
    if (!tableShown_) {
        for (EvCardPicture* pic : pictures_) pic->showFile(QString::fromLatin1(kit::kCardBack));
        return;
    }
    for (std::size_t i = 0; i < 5; ++i) {
        const vp::CardNumber c = handCards_[i];
        // The suit number indexes the letters: card 20 is suit 1, rank 7, so its file is D7.GIF.
        pictures_[i]->showFile(pictureFileOf("CDHS"[vp::suitOf(c)], vp::rankOf(c)));
    }
    grid_->recalculate(handCards_, payTable_);
}

void EvPeekScreen::sortByExpectedValueEv() {
    if (tableShown_) grid_->sortByExpectedValue();
}

void EvPeekScreen::sortByCompletionRateEv() {
    if (tableShown_) grid_->sortByCompletionRate();
}

// The opener is remembered by name and looked up now, so no pointer to a destroyed screen can be
// left over.
void EvPeekScreen::onUnload() {
    // An opener closed in the meantime is not brought back.
    if (kit::Screen* opener = kit::Registry::instance().find(opener_)) opener->setEnabled(true);
}

EvCheatScreen::EvCheatScreen() : EvPeekScreen(kEvCheatWindow) {}
EvCheckScreen::EvCheckScreen() : EvPeekScreen(kEvCheckWindow) {}

}  // namespace screens
