/*
 * Opens the named screen through the registry, handing it the hand as its argument.
 */
#include "screens/common/ev_peek_hand.h"

#include "kit/registry.h"

namespace screens {

kit::Screen* openEvPeek(const QString& peekName, const EvPeekHand& hand) {
    return kit::Registry::instance().open(peekName, hand);
}

}  // namespace screens
