// What an opener hands to an expected-value peek screen ("KaH" from the total
// training, "KaH2" from the expected-value simulation): the five dealt cards
// by position and the opener's pay table in money for its stake, by pay slot.
// The peek screen keeps the copy it was opened with, so a later deal on any
// screen never shows up in it.
#pragma once

#include <QString>

#include "cards/card.h"
#include "cards/stake.h"
#include "kit/screen.h"

namespace screens {

struct EvPeekHand {
    vp::Hand cards{};
    vp::MoneyPayTable pays{};
};

// Opens the peek screen of that name on the hand (not modal) and returns it;
// a peek screen already open is brought forward with the hand it shows.
kit::Screen* openEvPeek(const QString& peekName, const EvPeekHand& hand);

}  // namespace screens
