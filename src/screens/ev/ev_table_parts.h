// Parts shared by the expected-value screens: the hold grid with its column
// set-up, the clickable card pictures, and the screen of the suit and rank
// pickers with the pay boxes that the full and the simplified table share.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <memory>
#include <string>

#include "cards/card.h"
#include "kit/click_picture.h"
#include "ev/hold_table.h"
#include "ev/text_grid.h"
#include "kit/screen.h"
#include "screens/ev/ev_pay_boxes.h"

namespace kit {
class GridView;
}

namespace screens {

// Column widths in twips: the table screens and the drill, and the peek
// screens.
inline constexpr std::array<int, vp::kHoldTableCols> kTableColumnWidths = {
    700, 800, 700, 800, 800, 550, 550, 700, 700, 700, 700, 700, 700, 700};
inline constexpr std::array<int, vp::kHoldTableCols> kPeekColumnWidths = {
    700, 800, 700, 700, 700, 400, 400, 500, 500, 520, 530, 600, 600, 700};

// The hold table of a screen: the view (a child of the screen) and the grid
// of texts that it holds and shows.
class HoldGrid {
public:
    HoldGrid(QWidget* parent, const std::array<int, vp::kHoldTableCols>& widths);

    vp::TextGrid& table();
    const vp::TextGrid& table() const;
    kit::GridView* view() const { return view_; }

    // Empties every cell and writes the headings again.
    void resetHeadings();
    // Writes the headings, keeping the rows.
    void writeHeadings();
    // Empties rows 1 to 32.
    void blankRows();
    // True when no hold row holds a text.
    bool rowsEmpty() const;

    // Fills the 32 rows for the hand and sorts them by expected value.
    void recalculate(const vp::Hand& hand, const vp::PayTable& pays);
    void sortByExpectedValue();
    void sortByCompletionRate();

    // Shows the grid's texts after a change.
    void refresh();

private:
    kit::GridView* view_;
};

// A card picture: the picture stretched over the control; a click on it is
// reported.
class EvCardPicture : public kit::ClickPicture {
    Q_OBJECT
public:
    explicit EvCardPicture(QWidget* parent);
    // Shows the file of the asset folder ("C1.GIF", "Face.GIF").
    void showFile(const QString& fileName);
    const QString& fileName() const { return file_; }

private:
    QString file_;
};

// Picture file of a card named by its suit letter and rank (1..13): "H7.GIF".
QString pictureFileOf(char suitLetter, int rank);

// Window flags of the expected-value screens: a title and a close box, no
// minimize or maximize button.
void makeFixedWindow(QWidget* window, int widthTwips, int heightTwips);

// The screen of the full and the simplified table: suit and rank pickers, five
// card pictures, the pay boxes and options, and the hold table with its
// recalculation and sort buttons. The card positions are 1 to 5.
class PickerTableScreen : public kit::Screen {
    Q_OBJECT
public:
    // Decoded hand by position (index 0 is position 1).
    const std::array<int, 5>& suitCodes() const { return suitCodes_; }
    const std::array<std::string, 5>& cardNames() const { return cardNames_; }
    const std::array<int, 5>& cardCodes() const { return cardCodes_; }
    const std::string& selectedCardName() const { return selectedCardName_; }
    const vp::PayTable& payTable() const { return payTable_; }
    HoldGrid& grid() { return *grid_; }

    // Handlers of the pickers and the card pictures (indexes as the
    // controls: suit 1..4, rank 1..13, position 1..5).
    void selectSuit(int i);
    void selectRank(int i);
    // The table buttons ("再計算", "期待値順", "成約率順"): they work on a
    // complete hand only.
    void recalculateHoldTable();
    void sortByExpectedValue();
    void sortByCompletionRate();
    // "規定値": the default texts into the boxes, then the pays again.
    void restoreDefaultPayTable();

    // The hand as the decoded entries describe it (0 at an empty position).
    vp::Hand decodedHand() const;
    bool handComplete() const;

protected:
    PickerTableScreen(const QString& name, const QString& title);

    // Places and sizes of the shared controls, in twips.
    struct Layout {
        QRect suitFrame, rankFrame;
        std::array<int, 5> cardLefts;
        int cardTop, cardWidth, cardHeight;
        QRect fiveCoins, recalc, byValue, byRate, grid, tax;
        int payHeadingTop, payBoxTop, payLeft, payWidth, payHeadingHeight, payBoxHeight;
        QRect royalMaxBetBox, restore;
    };
    // Builds the shared controls, part by part: the suit and rank pickers,
    // the card pictures, the options with the table and its buttons, the
    // pay headings and boxes with "規定値".
    void buildCommon(const Layout& layout);
    void buildCardPickers(const Layout& layout);
    void buildCardPictures(const Layout& layout);
    void buildTableControls(const Layout& layout);
    void buildPayBoxes(const Layout& layout);

    // The placement of the selected card at position p: the name and code
    // tests with their messages, then the new entries and the picture.
    // Returns false when the placement is refused (nothing changes).
    bool placeSelectedCard(int p);
    virtual void cardClicked(int p) = 0;

    // Builds the pay table from the boxes and the two options.
    void applyPayTable();
    // Pay events: a box's edit finished with a new pay (and "規定値"), an
    // option clicked.
    virtual void payBoxChanged() = 0;
    virtual void payOptionClicked() = 0;
    // Writes the default texts into the boxes and their pays.
    void writeDefaultPayTexts();

    // The selection at load: clubs, rank "1", name C1 (the digit one).
    void resetSelection();
    void setCommandsEnabled(bool enabled);
    void showCardBack(int p);
    void setPosition(int p, vp::CardNumber card);  // decoded entries of a card

    std::array<int, 5> suitCodes_{};
    std::array<int, 5> handRanks_{};
    std::array<std::string, 5> cardNames_;
    std::array<int, 5> cardCodes_{};
    char selectedSuit_ = 'C';
    std::string selectedRank_ = "1";
    std::string selectedCardName_ = "C1";

    PayEntry payEntry_;
    vp::PayTable payTable_{};

    QGroupBox* suitFrame_ = nullptr;
    QGroupBox* rankFrame_ = nullptr;
    std::array<QRadioButton*, 4> suitOptions_{};
    std::array<QRadioButton*, 13> rankOptions_{};
    std::array<EvCardPicture*, 5> pictures_{};
    QCheckBox* fiveCoins_ = nullptr;  // Check1
    QCheckBox* tax_ = nullptr;        // Check2
    QPushButton* recalc_ = nullptr;   // Command1
    QPushButton* byValue_ = nullptr;  // Command3
    QPushButton* byRate_ = nullptr;   // Command4
    QPushButton* restore_ = nullptr;  // Command12
    std::array<QLabel*, 9> payHeadings_{};
    std::array<QLineEdit*, kPayBoxCount> payBoxes_{};
    std::unique_ptr<HoldGrid> grid_;

private:
    void warnIfSelectionInHand();
};

}  // namespace screens
