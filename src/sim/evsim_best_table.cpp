#include "sim/evsim_best_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "cards/decode.h"
#include "ev/engine.h"

namespace vp {
namespace {

// C(n, k) for n < 52, k <= 5: the combinatorial number system that numbers
// the deals 0 .. 2,598,959 by their cards in ascending order.
struct Binomials {
    std::uint32_t c[52][6] = {};
    constexpr Binomials() {
        for (int n = 0; n < 52; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= 5; ++k) c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
        }
    }
};
constexpr Binomials kBinomials;

// Cards 0..51 ascending.
std::uint32_t dealIndex(const int* card) {
    return kBinomials.c[card[0]][1] + kBinomials.c[card[1]][2] + kBinomials.c[card[2]][3] + kBinomials.c[card[3]][4] +
           kBinomials.c[card[4]][5];
}

}  // namespace

void BestHoldTable::build(const EvSimPays& pays, unsigned threads) {
    pays_ = pays;
    tied_.assign(kDeals, 0);
    // Work items by the highest card of a deal, the largest (51) first.
    std::atomic<int> taken{0};
    auto work = [&] {
        for (int top; (top = 51 - taken.fetch_add(1, std::memory_order_relaxed)) >= 4;) {
            int card[5];
            card[4] = top;
            for (card[3] = 3; card[3] < top; ++card[3])
                for (card[2] = 2; card[2] < card[3]; ++card[2])
                    for (card[1] = 1; card[1] < card[2]; ++card[1])
                        for (card[0] = 0; card[0] < card[1]; ++card[0]) {
                            const Hand hand{card[0] + 1, card[1] + 1, card[2] + 1, card[3] + 1, card[4] + 1};
                            const auto counts = countHoldOutcomes(hand);
                            std::int64_t values[32];
                            std::int64_t best = -1;
                            for (int m = 0; m < 32; ++m) {
                                values[m] = evSimHoldValue(counts[static_cast<std::size_t>(m)], pays);
                                best = std::max(best, values[m]);
                            }
                            std::uint32_t tied = 0;
                            for (int m = 0; m < 32; ++m)
                                if (values[m] == best) tied |= 1u << m;
                            tied_[dealIndex(card)] = tied;
                        }
        }
    };
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

namespace {

// A hand's cards 0..51 in ascending order, with each one's HoldMask bit in
// dealt order (card numbers never tie: key = card x 8 + position).
struct SortedDeal {
    int card[5], dealtBit[5];
    explicit SortedDeal(const Hand& dealt) {
        int k0 = (dealt[0] - 1) * 8, k1 = (dealt[1] - 1) * 8 + 1, k2 = (dealt[2] - 1) * 8 + 2,
            k3 = (dealt[3] - 1) * 8 + 3, k4 = (dealt[4] - 1) * 8 + 4;
        sortFiveKeys(k0, k1, k2, k3, k4);
        const int key[5] = {k0, k1, k2, k3, k4};
        for (int i = 0; i < 5; ++i) {
            card[i] = key[i] >> 3;
            dealtBit[i] = 16 >> (key[i] & 7);
        }
    }
};

}  // namespace

void BestHoldTable::prefetch(const Hand& dealt) const {
    __builtin_prefetch(&tied_[dealIndex(SortedDeal(dealt).card)]);
}

int BestHoldTable::bestHold(const Hand& dealt) const {
    const SortedDeal sorted(dealt);
    const int* dealtBit = sorted.dealtBit;
    std::uint32_t tied = tied_[dealIndex(sorted.card)];
    int best = 32;
    while (tied) {
        const int m = __builtin_ctz(tied);
        tied &= tied - 1;
        int mask = 0;
        for (int i = 0; i < 5; ++i)
            if (m & (16 >> i)) mask |= dealtBit[i];
        best = std::min(best, mask);
    }
    return best;
}

}  // namespace vp
