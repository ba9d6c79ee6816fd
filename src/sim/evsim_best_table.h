// Tables of every one of the 2,598,960 deals for runs over many hands: the
// hold of best expected value (built once per pay table) and the hold of the
// strategy chart (the same for every run).
//
// A deal is numbered by its five cards in ascending card order; a table keeps
// its holds as HoldMasks over those ascending cards. A dealt hand finds its
// deal's number and the order its cards were dealt in (DealKey), which turns
// a hold back into dealt order. Deals that differ only in the names of their
// suits share their holds card for card, so only one of each is valued.
//
// The best-hold table keeps every hold that ties for the best value; a dealt
// hand takes, among them, the lowest HoldMask in dealt order, so the answer is
// exactly bestEvHold's. The chart table keeps the chart's hold where it does
// not depend on the order in which equal ranks were dealt, and sends the few
// deals where it does back to the chart itself: the answer is exactly the
// chart's.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "cards/card.h"
#include "sim/evsim_pays.h"

namespace vp {

inline constexpr std::size_t kDealCount = 2'598'960;

// C(n, k) for n < 52, k <= 5: the combinatorial number system that numbers
// the deals 0 .. 2,598,959 by their cards (0..51) in ascending order.
struct DealBinomials {
    std::uint32_t c[52][6] = {};
    constexpr DealBinomials() {
        for (int n = 0; n < 52; ++n) {
            c[n][0] = 1;
            for (int k = 1; k <= 5; ++k) c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
        }
    }
};
inline constexpr DealBinomials kDealBinomials;

struct DealKey {
    std::uint32_t index = 0;
    // The order the ascending cards were dealt in, 0..119: for each dealt
    // position but the last, how many cards dealt after it lie below it
    // (digits 5, 4, 3 and 2 wide, the first highest).
    std::uint32_t order = 0;
};

// By the order of a deal (DealKey::order), each HoldMask over the ascending
// cards as a HoldMask over the dealt positions.
struct DealtOrderMasks {
    std::uint8_t mask[120][32] = {};
    constexpr DealtOrderMasks() {
        for (int order = 0; order < 120; ++order) {
            // Each dealt position takes the digit-th lowest place still free.
            const int digit[5] = {order / 24, order / 6 % 4, order / 2 % 3, order % 2, 0};
            bool taken[5] = {};
            int place[5] = {};
            for (int p = 0; p < 5; ++p) {
                int q = 0;
                for (int below = digit[p];; ++q)
                    if (!taken[q] && below-- == 0) break;
                taken[q] = true;
                place[p] = q;
            }
            for (int m = 0; m < 32; ++m) {
                int dealt = 0;
                for (int p = 0; p < 5; ++p) dealt |= ((m >> (4 - place[p])) & 1) << (4 - p);
                mask[order][m] = static_cast<std::uint8_t>(dealt);
            }
        }
    }
};
inline constexpr DealtOrderMasks kDealtOrderMasks;

inline DealKey dealKey(const Hand& dealt) {
    const int c0 = dealt[0], c1 = dealt[1], c2 = dealt[2], c3 = dealt[3], c4 = dealt[4];
    // lpq: card q lies below card p; b: the place of each card.
    const int l01 = c1 < c0, l02 = c2 < c0, l03 = c3 < c0, l04 = c4 < c0, l12 = c2 < c1, l13 = c3 < c1,
              l14 = c4 < c1, l23 = c3 < c2, l24 = c4 < c2, l34 = c4 < c3;
    const int b0 = l01 + l02 + l03 + l04;
    const int b1 = 1 - l01 + l12 + l13 + l14;
    const int b2 = 2 - l02 - l12 + l23 + l24;
    const int b3 = 3 - l03 - l13 - l23 + l34;
    const int b4 = 4 - l04 - l14 - l24 - l34;
    const auto& c = kDealBinomials.c;
    DealKey key;
    key.index = c[c0 - 1][b0 + 1] + c[c1 - 1][b1 + 1] + c[c2 - 1][b2 + 1] + c[c3 - 1][b3 + 1] + c[c4 - 1][b4 + 1];
    key.order = static_cast<std::uint32_t>(b0 * 24 + (l12 + l13 + l14) * 6 + (l23 + l24) * 2 + l34);
    return key;
}

// The keys of n stored hands at once (HandStore's packed hands: the five
// dealt cards are bits 0..29): keys[i] is dealKey of hand i's dealt cards.
// Eight hands a step in the processor's wide registers where it has them.
void dealKeys(const std::uint64_t* packedHands, std::size_t n, DealKey* keys);

// A HoldMask over the ascending cards, in dealt order.
inline int dealtOrderMask(int ascendingMask, const DealKey& key) {
    return kDealtOrderMasks.mask[key.order][ascendingMask];
}

// A byte for every deal, kept in huge pages where the system offers them:
// a run's lookups jump all over the table, and misses of the address
// translation would cost more than the lookups.
class DealBytes {
public:
    bool allocate();  // every byte 0; false when there is no memory
    void reset() { data_.reset(); }
    bool empty() const { return !data_; }
    std::uint8_t& operator[](std::size_t i) { return data_[i]; }
    std::uint8_t operator[](std::size_t i) const { return data_[i]; }
    const std::uint8_t* data() const { return data_.get(); }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t[], Free> data_;
};

class BestHoldTable {
public:
    static constexpr std::size_t kDeals = kDealCount;

    // Values every deal under the pays, over `threads` threads (0: all).
    // False, and no table, when `stop` was set before the work was done.
    bool build(const EvSimPays& pays, unsigned threads = 0, const std::atomic<bool>* stop = nullptr);
    bool built() const { return built_; }
    const EvSimPays& pays() const { return pays_; }

    // The table's lookups through plain pointers, for a run's inner loop
    // (valid while the table lives and is not rebuilt).
    struct Lookup {
        const std::uint8_t* entry;
        const std::uint8_t* holdByOrder;  // by palette entry and deal order, 120 a row
        const std::uint32_t* wide;        // null with a palette
        int bestHold(const DealKey& key) const {
            if (!wide) return holdByOrder[entry[key.index] * 120u + key.order];
            const std::uint32_t tied = wide[key.index];
            if ((tied & (tied - 1)) == 0) return dealtOrderMask(__builtin_ctz(tied), key);
            return lowestTiedHold(tied, key);
        }
    };
    Lookup lookup() const { return {entry_.data(), holdByOrder_.data(), wide_.empty() ? nullptr : wide_.data()}; }

    int bestHold(const Hand& dealt) const { return bestHold(dealKey(dealt)); }
    int bestHold(const DealKey& key) const { return lookup().bestHold(key); }

private:
    static int lowestTiedHold(std::uint32_t tied, const DealKey& key);

    // By deal: the set of tied holds (bit m for HoldMask m over the ascending
    // cards), as an entry of a palette of the sets that occur, or in full
    // when more than 256 different sets occur.
    DealBytes entry_;
    std::vector<std::uint32_t> palette_;
    // For each set of the palette and each order of a deal's cards, the
    // hold a dealt hand takes: the lowest of the set's holds in dealt order.
    std::vector<std::uint8_t> holdByOrder_;
    std::vector<std::uint32_t> wide_;
    EvSimPays pays_;
    bool built_ = false;
};

class ChartHoldTable {
public:
    // An entry with this bit sends its deal back to the chart.
    static constexpr std::uint8_t kAskTheChart = 0x80;

    // False, and no table, when `stop` was set before the work was done.
    bool build(unsigned threads = 0, const std::atomic<bool>* stop = nullptr);
    bool built() const { return !entry_.empty(); }

    struct Lookup {
        const std::uint8_t* entry;
        int hold(const Hand& dealt, const DealKey& key) const {
            const std::uint8_t e = entry[key.index];
            if (e & kAskTheChart) return chartHold(dealt);
            return dealtOrderMask(e, key);
        }
        [[gnu::always_inline]] void prefetch(std::uint32_t index) const { __builtin_prefetch(entry + index); }
    };
    Lookup lookup() const { return {entry_.data()}; }

    int hold(const Hand& dealt) const { return hold(dealt, dealKey(dealt)); }
    int hold(const Hand& dealt, const DealKey& key) const { return lookup().hold(dealt, key); }

    // The chart's hold of one hand, asked directly.
    static int chartHold(const Hand& dealt);

private:
    DealBytes entry_;  // by deal: the hold over the ascending cards, or kAskTheChart
};

}  // namespace vp
