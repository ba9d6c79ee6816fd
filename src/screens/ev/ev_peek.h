// "期待値カンニング" (EvCheatScreen) and "期待値確認" (EvCheckScreen), the peek screens: the hold
// table of a hand that another screen hands over when it opens the screen
// (openEvPeek with an EvPeekHand), in money for the opener's stake.
// EvCheatScreen is opened by the total training, EvCheckScreen by the expected-value
// simulation; each enables its opener again when it closes.
#pragma once

#include <QPushButton>
#include <array>
#include <memory>

#include "cards/card.h"
#include "ev/engine.h"
#include "kit/screen.h"
#include "screens/common/ev_peek_hand.h"
#include "screens/ev/ev_table_parts.h"

namespace screens {

class EvPeekScreen : public kit::Screen {
    Q_OBJECT
public:
    struct Window {
        const char* name;
        const char* title;
        const char* opener;
        int width, height;  // twips
        bool centred;
        QRect grid, byValue, byRate;
    };

    // The hand and pays of the opener, kept for the screen's whole life.
    // Anything else (a screen opened by name alone) leaves no hand.
    void takeHandOver(const std::any& values) override;
    // InitEvPeek: the grid, the pays and the hand of the hand-over.
    void onLoad() override;
    // CloseEvPeek / CloseEvConfirm: the opener, if still open, is enabled.
    void onUnload() override;

    // Takes the hand-over into the screen and computes its table. A hand
    // that is not five distinct cards leaves card backs and an empty table.
    void loadHandOver();
    void sortByExpectedValueEv();
    void sortByCompletionRateEv();

    const vp::Hand& handCards() const { return handCards_; }
    const vp::PayTable& payTable() const { return payTable_; }
    HoldGrid& grid() { return *grid_; }

protected:
    explicit EvPeekScreen(const Window& window);

private:
    QString opener_;
    bool centred_;
    EvPeekHand handOver_{};
    vp::Hand handCards_{};
    vp::PayTable payTable_{};
    bool tableShown_ = false;
    std::array<EvCardPicture*, 5> pictures_{};
    QPushButton* byValue_ = nullptr;  // Command3
    QPushButton* byRate_ = nullptr;   // Command4
    std::unique_ptr<HoldGrid> grid_;
};

class EvCheatScreen : public EvPeekScreen {
    Q_OBJECT
public:
    EvCheatScreen();
};

class EvCheckScreen : public EvPeekScreen {
    Q_OBJECT
public:
    EvCheckScreen();
};

}  // namespace screens
