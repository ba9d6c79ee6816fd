// Every five-card hand of the deck, in ascending card-number order.
#pragma once

#include "cards/card.h"

namespace vp {

constexpr int kDealCount = 2598960;

template <typename Visit>
void forEachDeal(Visit&& visit) {
    Hand h{};
    for (h[0] = 1; h[0] <= 48; ++h[0])
        for (h[1] = h[0] + 1; h[1] <= 49; ++h[1])
            for (h[2] = h[1] + 1; h[2] <= 50; ++h[2])
                for (h[3] = h[2] + 1; h[3] <= 51; ++h[3])
                    for (h[4] = h[3] + 1; h[4] <= 52; ++h[4]) visit(static_cast<const Hand&>(h));
}

}  // namespace vp
