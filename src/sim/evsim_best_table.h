// Tables of every one of the 2,598,960 deals for runs over many hands: the
// hold of best expected value (built once per pay table) and the hold of the
// strategy chart (the same for every run).
//
// A table keeps its holds as HoldMasks over a deal's ascending cards, by the
// deal's number (evsim_deal_numbers.h); a dealt hand's DealKey turns a hold
// back into dealt order. Deals that differ only in the names of their suits
// share their holds card for card, so only one of each is valued.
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
#include "sim/evsim_deal_numbers.h"
#include "sim/evsim_pays.h"
#include "sim/worker_threads.h"

namespace vp::sim {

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

    // Values every deal under the pays, over `threads` threads (0: all; fewer
    // when the system will not start them all, `start` starting them).
    // False, and no table, when `stop` was set before the work was done.
    bool build(const EvSimPays& pays, unsigned threads = 0, const std::atomic<bool>* stop = nullptr,
               const ThreadStarter& start = {});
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

    // Threads as for the best-hold table. False, and no table, when `stop`
    // was set before the work was done.
    bool build(unsigned threads = 0, const std::atomic<bool>* stop = nullptr, const ThreadStarter& start = {});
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

}  // namespace vp::sim
