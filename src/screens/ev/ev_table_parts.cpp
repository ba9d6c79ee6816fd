/*
 * Supplies the working parts of the expected-value screens: a hold table around a grid view, a
 * card picture, and a base screen with pickers, pay boxes and table buttons. A picker click
 * changes just the selection; a picture click goes to the derived class, which can call
 * placeSelectedCard to turn the selection into decoded entries. recalculateHoldTable rebuilds the
 * hand from those entries and weighs it with payTable_, which follows the pay boxes only through
 * applyPayTable. A derived constructor must call buildCommon before any handler runs, because the
 * controls and grid_ are null until then.
 */
#include "screens/ev/ev_table_parts.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

#include "cards/decode.h"
#include "kit/assets.h"
#include "kit/fit_text.h"
#include "kit/geometry.h"
#include "kit/grid_view.h"
#include "kit/prompt.h"
#include "screens/common/pay_box.h"

namespace screens {

namespace {
// The index of a letter is the suit number that makeCard takes, and option button i stands for
// index i - 1. The captions below must keep the same order.
const char kSuitLetters[] = "CDHS";
const char* const kSuitCaptions[] = {"ｸﾗﾌﾞ", "ﾀﾞｲﾔ", "ﾊｰﾄ", "ｽﾍﾟｰﾄﾞ"};

// Rank from the selection: a RankChar ("A", "2".."9", "T", "J", "Q", "K") or
// decimal text ("1".."13"); 0 when it is neither.
int rankOfSelection(const std::string& text) {
    // A single digit matches no case and goes on to the decimal loop.
    if (text.size() == 1) {
        switch (text[0]) {
            case 'A': return 1;
            case 'T': return 10;
            case 'J': return 11;
            case 'Q': return 12;
            case 'K': return 13;
            default: break;
        }
    }
    // An empty text skips the loop and so also gives 0.
    int r = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        r = r * 10 + (c - '0');
        // Leaving as soon as the value passes 13 also keeps a long row of digits from overflowing
        // r.
        if (r > 13) return 0;
    }
    return r;
}

// The largest font, at most the view's own, in which the widest texts of
// the value, rate and count columns fit their widths.
QFont fittingFont(const QFont& base, const std::array<int, vp::kHoldTableCols>& widths) {
    // 1533939 is the number of ways to draw five cards from the 47 left, the largest count a hold
    // can have.
    const std::pair<int, const char*> widest[] = {
        {vp::kColExpectedValue, "4000.0000"}, {vp::kColCompletionRate, "100.000%"},
        {vp::kColTotal, "1533939"}, {vp::kColNot, "1533939"}};
    QFont font = base;
    // QFontInfo gives the real pixel size even when the font was set in points, where
    // QFont::pixelSize would return -1. The start is never below 9, so at least one size is tried;
    // if none fits, 9 remains.
    for (int px = std::max(QFontInfo(base).pixelSize(), 9); px >= 9; --px) {
        font.setPixelSize(px);
        const QFontMetrics fm(font);
        bool fits = true;
        // Column widths are twips and text widths are pixels, hence the conversion; the 2 is a
        // small margin.
        for (const auto& [col, text] : widest)
            fits = fits && fm.horizontalAdvance(QLatin1String(text)) + 2 <= kit::twips(widths[static_cast<std::size_t>(col)]);
        if (fits) break;
    }
    return font;
}

// Keeps the double click from an option: the second click of a pair does
// not click the option again, so its warning shows once.
class SingleClickFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true swallows the event. Qt buttons treat a double click as another press, so
        // without it the second release would produce a second click.
        if (event->type() == QEvent::MouseButtonDblClick) return true;
        return QObject::eventFilter(watched, event);
    }
};

// An unknown letter falls back to 0, clubs; the selection code here stores only letters from the
// list.
int suitIndexOfLetter(char letter) {
    for (int s = 0; s < 4; ++s)
        if (kSuitLetters[s] == letter) return s;
    return 0;
}
}  // namespace

// The rank goes in as a number, without letters for ace or court cards: 'S' and 13 give S13.GIF.
QString pictureFileOf(char suitLetter, int rank) {
    return QStringLiteral("%1%2.GIF").arg(QChar(suitLetter)).arg(rank);
}

void makeFixedWindow(QWidget* window, int widthTwips, int heightTwips) {
    // Call this before the window is shown, because setWindowFlags hides a widget that is already
    // visible.
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    window->setFixedSize(kit::twips(widthTwips), kit::twips(heightTwips));
}

// ---------------------------------------------------------------------------

HoldGrid::HoldGrid(QWidget* parent, const std::array<int, vp::kHoldTableCols>& widths)
    : view_(new kit::GridView(parent)) {
    // The parent widget owns the view, so a HoldGrid must not be used after its parent is gone.
    view_->setObjectName(QStringLiteral("MG"));
    vp::TextGrid& t = view_->grid();
    // t refers to the grid inside the view, and this assignment replaces all of it; widths and
    // alignment therefore have to be set afterwards.
    t = vp::makeHoldTableGrid();
    // Every column 700 wide first, then the widths of this screen; all
    // columns centred.
    t.setColWidth(-1, 700);
    for (int c = 0; c < vp::kHoldTableCols; ++c) t.setColWidth(c, widths[static_cast<std::size_t>(c)]);
    t.setColAlignment(-1, vp::TextGrid::CenterCenter);
    // The kit's fit rule with a one-pixel margin instead of its wider one, so
    // that the widest texts keep as large a type as the narrow columns allow.
    kit::fitCellsOf(view_, 1);
    const QFont font = fittingFont(view_->font(), widths);
    view_->setFont(font);
    // The row height follows the chosen font, so it is set after the font.
    view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 2);
    // Narrow columns keep their widths; the header would widen them to fit
    // its own margins otherwise.
    view_->horizontalHeader()->setMinimumSectionSize(1);
    resetHeadings();
}

// Whoever changes texts through this reference has to call refresh() afterwards, as the methods
// below do.
vp::TextGrid& HoldGrid::table() { return view_->grid(); }
const vp::TextGrid& HoldGrid::table() const { return view_->grid(); }

void HoldGrid::resetHeadings() {
    // Clearing takes the headings away too, so they are written again before the view is
    // refreshed.
    table().clear();
    vp::writeHoldTableHeaders(table());
    refresh();
}

void HoldGrid::writeHeadings() {
    vp::writeHoldTableHeaders(table());
    refresh();
}

void HoldGrid::blankRows() {
    // Starts at row 1 because row 0 holds the headings.
    for (int r = 1; r < vp::kHoldTableRows; ++r)
        for (int c = 0; c < vp::kHoldTableCols; ++c) table().setTextMatrix(r, c, std::string());
    refresh();
}

bool HoldGrid::rowsEmpty() const {
    for (int r = 1; r < vp::kHoldTableRows; ++r)
        for (int c = 0; c < vp::kHoldTableCols; ++c)
            if (!table().textMatrix(r, c).empty()) return false;
    return true;
}

void HoldGrid::recalculate(const vp::Hand& hand, const vp::PayTable& pays) {
    vp::recalculateHoldTable(table(), hand, pays);
    refresh();
}

void HoldGrid::sortByExpectedValue() {
    // Sorting sees just the grid, neither hand nor pays, so it reorders the values already in the
    // rows.
    vp::sortByExpectedValue(table());
    refresh();
}

void HoldGrid::sortByCompletionRate() {
    vp::sortByCompletionRate(table());
    refresh();
}

void HoldGrid::refresh() { view_->refresh(); }

// ---------------------------------------------------------------------------

EvCardPicture::EvCardPicture(QWidget* parent) : kit::ClickPicture(parent) { setScaledContents(true); }

void EvCardPicture::showFile(const QString& fileName) {
    // The name is kept beside the pixmap, which cannot tell what file it came from.
    file_ = fileName;
    setPixmap(kit::Assets::instance().picture(fileName));
}

// ---------------------------------------------------------------------------

PickerTableScreen::PickerTableScreen(const QString& name, const QString& title) : kit::Screen(name, title) {}

void PickerTableScreen::buildCommon(const Layout& l) {
    buildCardPickers(l);
    buildCardPictures(l);
    buildTableControls(l);
    buildPayBoxes(l);
}

void PickerTableScreen::buildCardPickers(const Layout& l) {
    // One filter, a child of the screen, serves all 17 option buttons.
    auto* singleClick = new SingleClickFilter(this);

    suitFrame_ = new QGroupBox(QStringLiteral("スート"), this);
    suitFrame_->setObjectName(QStringLiteral("Frame1"));
    kit::placeTwips(suitFrame_, l.suitFrame);
    // For a frame 4800 wide the pitch is 4590 / 4 = 1147, and the last button ends at 105 + 3441 +
    // 1117 = 4663, inside the frame.
    const int suitPitch = (l.suitFrame.width() - 210) / 4;
    for (int i = 1; i <= 4; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(kSuitCaptions[i - 1]), suitFrame_);
        o->setObjectName(kit::arrayName(QStringLiteral("Option1"), i));
        kit::placeTwips(o, 105 + suitPitch * (i - 1), 210, suitPitch - 30, 255);
        o->installEventFilter(singleClick);
        connect(o, &QRadioButton::clicked, this, [this, i] { selectSuit(i); });
        suitOptions_[static_cast<std::size_t>(i - 1)] = o;
    }
    // setChecked emits no clicked signal, so selectSuit does not run while the screen is being
    // built.
    suitOptions_[0]->setChecked(true);

    // The ranks need a frame of their own: radio buttons exclude each other within one parent, and
    // a shared one would let a rank uncheck the suit.
    rankFrame_ = new QGroupBox(QStringLiteral("番号"), this);
    rankFrame_->setObjectName(QStringLiteral("Frame2"));
    kit::placeTwips(rankFrame_, l.rankFrame);
    const int rankPitch = (l.rankFrame.width() - 150) / 13;
    for (int i = 1; i <= 13; ++i) {
        auto* o = new QRadioButton(QString(QChar(vp::rankCharOf(i, vp::AceChar::A))), rankFrame_);
        o->setObjectName(kit::arrayName(QStringLiteral("Option2"), i));
        kit::placeTwips(o, 105 + rankPitch * (i - 1), 255, rankPitch - 15, 270);
        o->installEventFilter(singleClick);
        connect(o, &QRadioButton::clicked, this, [this, i] { selectRank(i); });
        rankOptions_[static_cast<std::size_t>(i - 1)] = o;
    }
    rankOptions_[0]->setChecked(true);
}

void PickerTableScreen::buildCardPictures(const Layout& l) {
    for (int p = 1; p <= 5; ++p) {
        auto* pic = new EvCardPicture(this);
        pic->setObjectName(kit::arrayName(QStringLiteral("Image1"), p));
        kit::placeTwips(pic, l.cardLefts[static_cast<std::size_t>(p - 1)], l.cardTop, l.cardWidth, l.cardHeight);
        // The lambda copies p, and the virtual call is made at click time, when the derived object
        // is complete.
        connect(pic, &EvCardPicture::clicked, this, [this, p] { cardClicked(p); });
        pictures_[static_cast<std::size_t>(p - 1)] = pic;
    }
}

void PickerTableScreen::buildTableControls(const Layout& l) {
    fiveCoins_ = new QCheckBox(QStringLiteral("5倍計算"), this);
    fiveCoins_->setObjectName(QStringLiteral("Check1"));
    fiveCoins_->setChecked(true);
    kit::placeTwips(fiveCoins_, l.fiveCoins);
    // Both options report to one handler, and applyPayTable reads the two check boxes itself.
    connect(fiveCoins_, &QCheckBox::clicked, this, [this] { payOptionClicked(); });

    tax_ = kit::makeControl<QCheckBox>(this, QStringLiteral("３０％税金を計算に反映"), QStringLiteral("Check2"), l.tax);
    connect(tax_, &QCheckBox::clicked, this, [this] { payOptionClicked(); });

    recalc_ = kit::makeControl<QPushButton>(this, QStringLiteral("再計算"), QStringLiteral("Command1"), l.recalc);
    byValue_ = kit::makeControl<QPushButton>(this, QStringLiteral("期待値順"), QStringLiteral("Command3"), l.byValue);
    byRate_ = kit::makeControl<QPushButton>(this, QStringLiteral("成約率順"), QStringLiteral("Command4"), l.byRate);
    connect(recalc_, &QPushButton::clicked, this, [this] { recalculateHoldTable(); });
    connect(byValue_, &QPushButton::clicked, this, [this] { sortByExpectedValue(); });
    connect(byRate_, &QPushButton::clicked, this, [this] { sortByCompletionRate(); });

    grid_ = std::make_unique<HoldGrid>(this, kTableColumnWidths);
    kit::placeTwips(grid_->view(), l.grid);
}

void PickerTableScreen::buildPayBoxes(const Layout& l) {
    for (int k = 0; k < 9; ++k) {
        // A string_view promises no terminating zero, so the byte length is passed along with the
        // data.
        auto* h = new QLabel(QString::fromUtf8(kPayHeadings[static_cast<std::size_t>(k)].data(),
                                               static_cast<int>(kPayHeadings[static_cast<std::size_t>(k)].size())),
                             this);
        h->setObjectName(kit::arrayName(QStringLiteral("Label3"), k));
        h->setFrameShape(QFrame::Box);
        h->setAlignment(Qt::AlignCenter);
        // Heading k and box k share this left edge, for example 120 + 615 * 8 = 5040 for k = 8.
        // Box 9 has a place of its own in the layout.
        kit::placeTwips(h, l.payLeft + l.payWidth * k, l.payHeadingTop, l.payWidth, l.payHeadingHeight);
        payHeadings_[static_cast<std::size_t>(k)] = h;
    }
    for (int j = 0; j < kPayBoxCount; ++j) {
        auto* box = new QLineEdit(this);
        box->setObjectName(kit::arrayName(QStringLiteral("Text2"), j));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setText(QString::fromStdString(defaultPayText(j)));
        if (j == kRoyalMaxBetBox)
            kit::placeTwips(box, l.royalMaxBetBox);
        else
            kit::placeTwips(box, l.payLeft + l.payWidth * j, l.payBoxTop, l.payWidth, l.payBoxHeight);
        // Read when an edit is finished; a text that is no pay shows the
        // last pay again.
        makePayBox(box, [this, j](vp::PayPerCoin pay) {
            // The pay is stored before the notification, because the derived handler rebuilds its
            // pay table from payEntry_.
            payEntry_.setPay(j, pay);
            payBoxChanged();
        });
        payBoxes_[static_cast<std::size_t>(j)] = box;
    }
    restore_ = new QPushButton(QStringLiteral("規定値"), this);
    restore_->setObjectName(QStringLiteral("Command12"));
    kit::placeTwips(restore_, l.restore);
    connect(restore_, &QPushButton::clicked, this, [this] { restoreDefaultPayTable(); });
}

// A card code of 0 marks an empty position and stays 0. Otherwise a suit code of 200 gives suit 1,
// which with rank 7 makes card 20.
vp::Hand PickerTableScreen::decodedHand() const {
    vp::Hand hand{};
    for (std::size_t i = 0; i < 5; ++i)
        hand[i] = cardCodes_[i] == 0 ? 0 : vp::makeCard(suitCodes_[i] / 100 - 1, handRanks_[i]);
    return hand;
}

bool PickerTableScreen::handComplete() const { return vp::isValidHand(decodedHand()); }

void PickerTableScreen::recalculateHoldTable() {
    // With an empty position or a repeated card the call ends quietly and the table stays as it
    // was.
    if (!handComplete()) return;
    // Uses payTable_ as applyPayTable last built it; the boxes are not read again here.
    grid_->recalculate(decodedHand(), payTable_);
}

void PickerTableScreen::sortByExpectedValue() {
    if (!handComplete()) return;
    grid_->sortByExpectedValue();
}

void PickerTableScreen::sortByCompletionRate() {
    if (!handComplete()) return;
    grid_->sortByCompletionRate();
}

void PickerTableScreen::restoreDefaultPayTable() {
    writeDefaultPayTexts();
    // Called after all ten pays are written, so the derived screen builds its table from the
    // complete defaults.
    payBoxChanged();
}

void PickerTableScreen::resetSelection() {
    selectedSuit_ = 'C';
    // The digit 1 stands until a rank is clicked, whereas a click on the ace stores "A";
    // rankOfSelection reads both as rank 1.
    selectedRank_.assign(1, '1');
    selectedCardName_.assign({'C', '1'});
}

void PickerTableScreen::setCommandsEnabled(bool enabled) {
    recalc_->setEnabled(enabled);
    byValue_->setEnabled(enabled);
    byRate_->setEnabled(enabled);
}

void PickerTableScreen::showCardBack(int p) { pictures_[static_cast<std::size_t>(p - 1)]->showFile(QString::fromLatin1(kit::kCardBack)); }

// Writes the four parallel arrays and the picture together so that they describe one card. Neither
// p nor the card is checked here; callers pass 1 to 5 and a real card.
void PickerTableScreen::setPosition(int p, vp::CardNumber card) {
    const auto i = static_cast<std::size_t>(p - 1);
    suitCodes_[i] = vp::suitCodeOf(card);
    handRanks_[i] = vp::rankOf(card);
    cardNames_[i] = vp::cardNameOf(card, vp::kTableStyle);
    cardCodes_[i] = vp::cardCodeOf(card);
    pictures_[i]->showFile(pictureFileOf("CDHS"[vp::suitOf(card)], vp::rankOf(card)));
}

void PickerTableScreen::applyPayTable() {
    payEntry_.fiveCoins = fiveCoins_->isChecked();
    payEntry_.taxed = tax_->isChecked();
    // This class sets payTable_ nowhere else, so a changed pay or option has no effect on the
    // table before this runs.
    payTable_ = payEntry_.payTable();
}

void PickerTableScreen::writeDefaultPayTexts() {
    for (int j = 0; j < kPayBoxCount; ++j) {
        const std::string text = defaultPayText(j);
        // Box and payEntry_ receive the same text, which keeps the pay shown and the pay used
        // equal.
        writePayText(payBoxes_[static_cast<std::size_t>(j)], QString::fromStdString(text));
        payEntry_.setText(j, text);
    }
}

// Only warns; the selection stands, and the refusal comes later in placeSelectedCard.
void PickerTableScreen::warnIfSelectionInHand() {
    for (const std::string& name : cardNames_)
        if (name == selectedCardName_) kit::prompter().message(this, QStringLiteral("使っています"));
}

void PickerTableScreen::selectSuit(int i) {
    if (i < 1 || i > 4) return;
    // Enabled buttons do not mean a complete hand; their handlers test that themselves.
    setCommandsEnabled(true);
    selectedSuit_ = kSuitLetters[i - 1];
    // The rank part is the last rank clicked, or "1" before any.
    selectedCardName_.front() = selectedSuit_;
    warnIfSelectionInHand();
}

void PickerTableScreen::selectRank(int i) {
    if (i < 1 || i > 13) return;
    setCommandsEnabled(true);
    selectedRank_ = std::string(1, vp::rankCharOf(i, vp::AceChar::A));
    selectedCardName_ = std::string(1, selectedSuit_) + selectedRank_;
    warnIfSelectionInHand();
}

bool PickerTableScreen::placeSelectedCard(int p) {
    if (p < 1 || p > 5) return false;
    // The name test: the selection names a card of the hand.
    for (const std::string& name : cardNames_) {
        // Position p is included in this test, so a card is also refused on the spot where it
        // already lies under the same name.
        if (name == selectedCardName_) {
            kit::prompter().message(this, QStringLiteral("そのカードは使っています"));
            return false;
        }
    }
    const int suit = suitIndexOfLetter(selectedSuit_);
    const int rank = rankOfSelection(selectedRank_);
    // A rank of 0 means the text could not be read, and it must not reach makeCard.
    if (rank < 1) return false;
    const vp::CardNumber card = vp::makeCard(suit, rank);
    // The code does not depend on the spelling of the ace: selections named C1 and CA lead to the
    // same card and the same code.
    const int code = vp::cardCodeOf(card);
    // The code test: the card lies at another position.
    for (int q = 1; q <= 5; ++q) {
        // Position p is left out because its entry is about to be overwritten.
        if (q != p && cardCodes_[static_cast<std::size_t>(q - 1)] == code) {
            kit::prompter().message(this, QStringLiteral("すでにカードがあります"));
            return false;
        }
    }
    setPosition(p, card);
    return true;
}

}  // namespace screens
