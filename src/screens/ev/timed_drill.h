// "期待値計算" (TimedDrillScreen), the timed drill: a random hand with a blank
// table; half a pace later its table is revealed, a full pace later the next
// hand comes with a beep. The five level buttons set the pace; nothing runs
// before the first of them.
//
// The two timers are kept as due times on the program clock and served by
// one pulse: when the reveal and the next hand fall due together, the
// reveal is served first, so a hand's table never shows at once and is
// never skipped. No handler lets other events run.
#pragma once

#include <QPushButton>
#include <QTimer>
#include <array>
#include <memory>

#include "cards/card.h"
#include "ev/engine.h"
#include "kit/random.h"
#include "kit/screen.h"
#include "screens/ev/ev_table_parts.h"

namespace screens {

class TimedDrillScreen : public kit::Screen {
    Q_OBJECT
public:
    // A drill timer: its interval (0 idle) and when it next falls due.
    struct DrillTimer {
        qint64 intervalMs = 0;
        qint64 dueMs = 0;
        bool running() const { return intervalMs > 0; }
    };

    struct Level {
        int command;  // CommandN
        const char* caption;
        int nextHandMs, revealMs;
    };
    static const std::array<Level, 5>& levels();

    TimedDrillScreen();

    // InitTimedDrill: fixed pays, a random hand, an empty table.
    void onLoad() override;

    // Level buttons: the two intervals of the level, from now on.
    void selectLevel(int levelIndex);  // 0 "入門" .. 4 "神様"
    // Tick of Timer1 and of Timer2.
    void showNextHand();
    void revealTable();
    // Serves whatever fell due by the program clock (the reveal first).
    void poll();

    const DrillTimer& nextHandTimer() const { return timer1_; }
    const DrillTimer& revealTimer() const { return timer2_; }
    const vp::Hand& handCards() const { return handCards_; }
    const vp::PayTable& payTable() const { return payTable_; }
    HoldGrid& grid() { return *grid_; }

private:
    void dealRandomHandEv();
    void schedulePulse();
    static void serve(DrillTimer& t, qint64 now);

    std::unique_ptr<kit::RandomSource> random_;
    vp::Hand handCards_{};
    vp::PayTable payTable_{};
    DrillTimer timer1_, timer2_;
    QTimer pulse_;
    std::array<EvCardPicture*, 5> pictures_{};
    std::unique_ptr<HoldGrid> grid_;
};

}  // namespace screens
