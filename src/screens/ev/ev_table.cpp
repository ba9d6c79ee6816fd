/*
 * Runs the full table window, where a hand comes from a random deal, a sample button or one card
 * placed by a click, and each route ends in recalculateHoldTable. The hand is held twice, as
 * handCards_ here and as decoded entries in the base class from which the table is computed, so a
 * change must reach both. Pays flow from the boxes through applyPayTable into payTable_, which
 * onLoad must fill before it deals, because the deal computes the table at once.
 */
#include "screens/ev/ev_table.h"

#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "screens/common/play_widgets.h"

namespace screens {

namespace {
// Same order as sampleHands and as the pay categories, since one index i serves the button, its
// hand and its pay label.
const char* const kSampleCaptions[] = {"RF", "SF", "4K", "FH", "FL", "SR", "3K", "2P", "JB"};

// Window and controls, in twips.
constexpr int kWindowWidth = 10335;
constexpr int kWindowHeight = 9150;
constexpr int kSampleLeft = 7440, kSampleWidth = 855, kSamplePitchX = 900;
// A row holds a button of 330 and a label of 225, together 555 of the 600 pitch. The third row
// ends at 660 + 1200 + 555 = 2415, just above the tax option at 2520.
constexpr int kSampleTop = 660, kSamplePitchY = 600, kSampleHeight = 330, kPayLabelHeight = 225;
}  // namespace

// Card numbers run by suit in the order clubs, diamonds, hearts, spades, 13 each: 31 is 26 + 5,
// the five of hearts, and 44 is 39 + 5, the five of spades.
const std::array<vp::Hand, 9>& EvTableScreen::sampleHands() {
    static const std::array<vp::Hand, 9> hands = {{
        {1, 10, 11, 12, 13},    // RF: clubs A T J Q K
        {16, 17, 18, 19, 20},   // SF: diamonds 3 to 7
        {5, 18, 31, 44, 20},    // 4K: four fives, seven of diamonds
        {6, 19, 32, 34, 47},    // FH: three sixes, two eights
        {15, 18, 20, 22, 26},   // FL: diamonds 2 5 7 9 K
        {15, 42, 30, 5, 19},    // SR: 2 to 6, mixed suits
        {22, 35, 48, 1, 29},    // 3K: three nines, ace, three
        {22, 9, 17, 30, 51},    // 2P: nines and fours, queen
        {11, 50, 48, 1, 29},    // JB: two jacks, nine, ace, three
    }};
    return hands;
}

EvTableScreen::EvTableScreen() : PickerTableScreen(QStringLiteral("KHyou"), QStringLiteral("期待値計算")), random_(kit::newRandomSource()) {
    makeFixedWindow(this, kWindowWidth, kWindowHeight);

    // The int members of Layout have no defaults, so each must be set before buildCommon reads it.
    Layout l;
    l.suitFrame = QRect(120, 60, 4800, 510);
    l.rankFrame = QRect(120, 630, 7080, 615);
    l.cardLefts = {120, 1230, 2340, 3450, 4560};
    l.cardTop = 1350;
    l.cardWidth = 975;
    l.cardHeight = 1335;
    l.fiveCoins = QRect(5700, 1380, 1500, 255);
    l.recalc = QRect(5700, 1755, 1200, 375);
    l.tax = QRect(kSampleLeft, 2520, 2655, 255);
    l.byValue = QRect(120, 3060, 1215, 375);
    l.byRate = QRect(1395, 3060, 1215, 375);
    l.grid = QRect(60, 3495, 10215, 4575);
    l.payLeft = 120;
    l.payWidth = 615;
    l.payHeadingTop = 8190;
    l.payHeadingHeight = 240;
    l.payBoxTop = 8430;
    l.payBoxHeight = 285;
    // Directly below the first pay box, whose bottom edge is 8430 + 285 = 8715.
    l.royalMaxBetBox = QRect(120, 8715, 615, 285);
    l.restore = QRect(5775, 8430, 900, 285);
    buildCommon(l);

    deal_ = new QPushButton(QStringLiteral("乱数カード発生"), this);
    deal_->setObjectName(QStringLiteral("Command2"));
    kit::placeTwips(deal_, kSampleLeft, 120, 2655, 420);
    connect(deal_, &QPushButton::clicked, this, [this] { dealRandomHand(); });

    for (int i = 0; i < 9; ++i) {
        // Three to a row: i = 5 gives column 2 and row 1, so left is 7440 + 1800 = 9240 and top is
        // 660 + 600 = 1260.
        const int left = kSampleLeft + kSamplePitchX * (i % 3);
        const int top = kSampleTop + kSamplePitchY * (i / 3);
        auto* b = new QPushButton(QString::fromLatin1(kSampleCaptions[i]), this);
        b->setObjectName(kit::arrayName(QStringLiteral("Command5"), i));
        kit::placeTwips(b, left, top, kSampleWidth, kSampleHeight);
        connect(b, &QPushButton::clicked, this, [this, i] { loadSampleHand(i); });
        samples_[static_cast<std::size_t>(i)] = b;
        auto* pay = new QLabel(this);
        pay->setObjectName(kit::arrayName(QStringLiteral("Label1"), i));
        pay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        kit::placeTwips(pay, left, top + kSampleHeight, kSampleWidth, kPayLabelHeight);
        payLabels_[static_cast<std::size_t>(i)] = pay;
    }

    for (int p = 1; p <= 5; ++p) {
        auto* a = new QCheckBox(this);
        a->setObjectName(kit::arrayName(QStringLiteral("Check3"), p));
        // Centred below its picture: 360 on either side of the 255 wide box makes up the card
        // width of 975.
        kit::placeTwips(a, 120 + 1110 * (p - 1) + 360, 2745, 255, 240);
        anchors_[static_cast<std::size_t>(p - 1)] = a;
    }
    auto* anchorNote = new QLabel(QStringLiteral("←アンカーチェッカー"), this);
    anchorNote->setObjectName(QStringLiteral("Label2"));
    kit::placeTwips(anchorNote, 5235, 2745, 2100, 240);

    // The count driver as a button of its own; never shown.
    auto* countDriver = new QPushButton(QStringLiteral("計算dummy"), this);
    countDriver->setObjectName(QStringLiteral("Command7"));
    countDriver->setVisible(false);
}

void EvTableScreen::onLoad() {
    setCommandsEnabled(false);
    grid_->resetHeadings();
    for (int p = 1; p <= 5; ++p) showCardBack(p);
    applyPayTable();
    showPayLabels();
    resetSelection();
    centreOnScreen(this);
    dealRandomHand();
}

void EvTableScreen::dealRandomHand() {
    setCommandsEnabled(true);
    grid_->resetHeadings();
    // Uniform over the cards that are neither anchored nor drawn before in
    // this deal: the anchored cards stay, all five are distinct.
    std::array<bool, 5> anchored{};
    // An anchor on a position without a valid card is ignored, and that position is drawn like the
    // others.
    for (std::size_t i = 0; i < 5; ++i) anchored[i] = anchors_[i]->isChecked() && vp::isValidCard(handCards_[i]);
    vp::Hand next = handCards_;
    // Counts the anchored positions anywhere but the others only below upTo, because later ones
    // still hold the previous deal. With only index 3 anchored, the draw for index 1 is checked
    // against 0 and 3, and the old cards at 2 and 4 may come again.
    const auto taken = [&](vp::CardNumber c, std::size_t upTo) {
        for (std::size_t j = 0; j < 5; ++j)
            if ((anchored[j] || j < upTo) && next[j] == c) return true;
        return false;
    };
    for (std::size_t i = 0; i < 5; ++i) {
        if (anchored[i]) continue;
        vp::CardNumber c;
        // At most four cards are taken at this point, so few draws have to be repeated.
        do {
            c = random_->uniform(1, vp::kDeckSize);
        } while (taken(c, i));
        next[i] = c;
    }
    handCards_ = next;
    showHand();
}

void EvTableScreen::loadSampleHand(int i) {
    if (i < 0 || i > 8) return;
    setCommandsEnabled(true);
    grid_->resetHeadings();
    // The anchor boxes play no part here; all five positions are replaced.
    handCards_ = sampleHands()[static_cast<std::size_t>(i)];
    showHand();
}

// setPosition has to run for all five first, because recalculateHoldTable reads the decoded
// entries and not handCards_.
void EvTableScreen::showHand() {
    for (int p = 1; p <= 5; ++p) setPosition(p, handCards_[static_cast<std::size_t>(p - 1)]);
    recalculateHoldTable();
}

void EvTableScreen::placeCardAndRecalculate(int p) {
    if (!placeSelectedCard(p)) return;
    // Brings handCards_ in step with the decoded entry, so that a later deal with position p
    // anchored keeps the card just placed.
    handCards_[static_cast<std::size_t>(p - 1)] = decodedHand()[static_cast<std::size_t>(p - 1)];
    recalculateHoldTable();
}

void EvTableScreen::showPayLabels() {
    // The options are read again here, so the captions match the check boxes whether or not
    // applyPayTable ran before.
    payEntry_.fiveCoins = fiveCoins_->isChecked();
    payEntry_.taxed = tax_->isChecked();
    for (int k = 0; k < 9; ++k)
        kit::setFittedText(payLabels_[static_cast<std::size_t>(k)], QString::fromStdString(payEntry_.caption(k)));
}

void EvTableScreen::applyPayOptions() {
    // The pay table must be rebuilt first, since the recalculation below weighs the hand with
    // payTable_.
    applyPayTable();
    showPayLabels();
    recalculateHoldTable();
}

// Unlike applyPayOptions this leaves the rows as they are; they keep the values of the earlier
// pays until the next recalculation.
void EvTableScreen::editPayTable() {
    applyPayTable();
    showPayLabels();
}

}  // namespace screens
