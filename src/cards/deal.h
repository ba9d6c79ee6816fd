// Deals and draws of the play screens: the ten-card deal and the three ways
// the discarded positions of a hand are filled.
#pragma once

#include <array>

#include "cards/card.h"
#include "cards/random.h"

namespace vp {

// Ten distinct cards 1..52: cards 1 to 5 (index 0..4) are dealt, 6 to 10 the
// replacements. Each card is drawn uniformly; a card equal to one drawn
// before it in the pass starts the whole pass of ten again.
using TenCards = std::array<CardNumber, 10>;
TenCards dealTenCards(RandomSource& random);

// Five distinct cards 1..52, each drawn uniformly; a card equal to one drawn
// before it starts the whole pass of five again (the total training deals
// only these and draws its replacements from the unseen cards).
Hand dealFiveCards(RandomSource& random);

// The five dealt cards of a ten-card deal.
inline Hand dealtHand(const TenCards& cards) { return {cards[0], cards[1], cards[2], cards[3], cards[4]}; }

// The final hand when the discarded positions, left to right, take the
// replacements in order (the first discarded position card 6, the next
// card 7, ...).
Hand drawInOrder(const TenCards& cards, int holdMask);
// The final hand when a discarded position k takes card k + 5.
Hand drawByPosition(const TenCards& cards, int holdMask);
// The final hand when each discarded position, left to right, draws afresh
// from the whole deck until the card is none of the dealt cards and none of
// the final cards at lower positions (a hand's own deck of the 47 unseen
// cards). A hand with all five held draws no random number.
Hand drawFromUnseen(const Hand& dealt, int holdMask, RandomSource& random);

}  // namespace vp
