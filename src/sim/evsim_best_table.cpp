#include "sim/evsim_best_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cards/decode.h"
#include "ev/engine.h"
#include "sim/evsim_deal_numbers.h"
#include "sim/evsim_store.h"
#include "strategy/chart_uses.h"

namespace vp::sim {
namespace {

bool stopAsked(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// Runs work(top) for every highest card 4..51 of a deal (the largest, with
// the most deals, first) over the threads; false when stopped.
template <class Work>
bool forEachTopCard(unsigned threads, const std::atomic<bool>* stop, const ThreadStarter& start, Work work) {
    std::atomic<int> taken{0};
    std::atomic<bool> stopped{false};
    auto run = [&] {
        for (int top; (top = 51 - taken.fetch_add(1, std::memory_order_relaxed)) >= 4;) {
            if (stopAsked(stop)) {
                stopped = true;
                return;
            }
            work(top);
        }
    };
    runOnThreads(threadsOrAll(threads), run, start);
    return !stopped && !stopAsked(stop);
}

// Every deal (cards 0..51 ascending) with the given highest card.
template <class Visit>
void forEachDealUnder(int top, Visit visit) {
    int card[5];
    card[4] = top;
    for (card[3] = 3; card[3] < top; ++card[3])
        for (card[2] = 2; card[2] < card[3]; ++card[2])
            for (card[1] = 1; card[1] < card[2]; ++card[1])
                for (card[0] = 0; card[0] < card[1]; ++card[0]) visit(card);
}

// A deal with its suits renamed so that the suits' rank sets stand in
// descending order: deals that differ only in the names of their suits share
// this one, and so share their holds' values. place[i] is where card i of the
// deal stands among the ascending cards of the shared deal.
struct SuitFreeDeal {
    std::uint32_t index;
    int place[5];
    explicit SuitFreeDeal(const int* card) {
        int ranks[4] = {};
        for (int i = 0; i < 5; ++i) ranks[card[i] / 13] |= 1 << (card[i] % 13);
        // Suits by descending rank set, equal sets in suit order.
        int order[4] = {0, 1, 2, 3};
        for (int k = 1; k < 4; ++k)
            for (int j = k; j > 0 && ranks[order[j]] > ranks[order[j - 1]]; --j) std::swap(order[j], order[j - 1]);
        int rename[4];
        for (int k = 0; k < 4; ++k) rename[order[k]] = k;
        int key[5];
        for (int i = 0; i < 5; ++i) key[i] = (rename[card[i] / 13] * 13 + card[i] % 13) * 8 + i;
        sortFiveKeys(key[0], key[1], key[2], key[3], key[4]);
        int shared[5];
        for (int j = 0; j < 5; ++j) {
            shared[j] = key[j] >> 3;
            place[key[j] & 7] = j;
        }
        index = indexOfAscending(shared);
    }
    // The order (as DealKey::order) that turns a hold over the shared deal's
    // ascending cards into one over this deal's: card i stands at place[i].
    std::uint32_t order() const {
        int digit[4] = {};
        for (int i = 0; i < 4; ++i)
            for (int k = i + 1; k < 5; ++k) digit[i] += place[k] < place[i];
        return static_cast<std::uint32_t>(digit[0] * 24 + digit[1] * 6 + digit[2] * 2 + digit[3]);
    }
};

std::uint32_t tiedBestHolds(const int* card, const EvSimPays& pays) {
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
    return tied;
}

// The different tied sets, with a small open hash to find them.
class SetPalette {
public:
    SetPalette() { slot_.fill(kEmpty); }
    std::size_t size() const { return sets_.size(); }
    void add(std::uint32_t set) {
        std::size_t h = slotOf(set);
        if (slot_[h] == kEmpty) {
            slot_[h] = static_cast<std::uint16_t>(sets_.size());
            sets_.push_back(set);
        }
    }
    // Entries in ascending order of the sets (the same table for the same
    // pays, whatever the order of finding).
    void sort() {
        std::sort(sets_.begin(), sets_.end());
        slot_.fill(kEmpty);
        for (std::size_t k = 0; k < sets_.size(); ++k) slot_[slotOf(sets_[k])] = static_cast<std::uint16_t>(k);
    }
    std::uint8_t entryOf(std::uint32_t set) const { return static_cast<std::uint8_t>(slot_[slotOf(set)]); }
    const std::vector<std::uint32_t>& sets() const { return sets_; }

private:
    static constexpr std::uint16_t kEmpty = 0xFFFF;
    std::size_t slotOf(std::uint32_t set) const {
        std::size_t h = (set * 0x9E3779B1u) >> 20;  // 12 bits
        while (slot_[h] != kEmpty && sets_[slot_[h]] != set) h = (h + 1) & (slot_.size() - 1);
        return h;
    }
    std::array<std::uint16_t, 4096> slot_;
    std::vector<std::uint32_t> sets_;
};

// Runs work(begin, end) on each of threadsOrAll(threads) equal shares of
// 0..n, the shares taken in turn by the threads.
template <class Work>
void parallelChunks(unsigned threads, std::size_t n, const ThreadStarter& start, Work work) {
    const unsigned count = threadsOrAll(threads);
    const std::size_t step = (n + count - 1) / count;
    std::atomic<unsigned> next{0};
    runOnThreads(
        count,
        [&] {
            for (unsigned t; (t = next.fetch_add(1, std::memory_order_relaxed)) < count;)
                work(std::min(n, t * step), std::min(n, (t + 1) * step));
        },
        start);
}

// Deals that differ only in the names of their suits share their holds,
// card for card (the holds' values, and the chart's holds, know nothing of
// which suit is which). Runs own(card, index) on every deal that is its own
// suit-renamed deal, then, once all of those are done, copy(index, shared,
// order) on every other deal: `order` turns a hold over the ascending cards
// of deal `shared` into one over this deal's (see dealtOrderMask). False
// when stopped.
// A word for every deal, while a table is built: pages of their own, given
// back whole afterwards (memory the heap kept would raise the peak of a run).
class DealWords {
public:
    DealWords() {
        void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        words_ = static_cast<std::uint32_t*>(p);
    }
    ~DealWords() { munmap(words_, kBytes); }
    DealWords(const DealWords&) = delete;
    DealWords& operator=(const DealWords&) = delete;
    std::uint32_t& operator[](std::size_t i) { return words_[i]; }

private:
    static constexpr std::size_t kBytes = kDealCount * sizeof(std::uint32_t);
    std::uint32_t* words_;
};

template <class Own, class Copy>
bool forEachDealBySuitFreeDeal(unsigned threads, const std::atomic<bool>* stop, const ThreadStarter& start, Own own,
                               Copy copy) {
    constexpr std::uint32_t kOwn = 0xFFFFFFFFu;
    DealWords shared;  // the shared deal's number | order << 22, or kOwn
    const bool owned = forEachTopCard(threads, stop, start, [&](int top) {
        forEachDealUnder(top, [&](const int* card) {
            const SuitFreeDeal deal(card);
            const std::uint32_t index = indexOfAscending(card);
            if (deal.index == index) {
                shared[index] = kOwn;
                own(card, index);
            } else {
                shared[index] = deal.index | deal.order() << 22;
            }
        });
    });
    if (!owned) return false;
    parallelChunks(threads, kDealCount, start, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if ((i & 0xFFFF) == 0 && stopAsked(stop)) return;
            if (shared[i] != kOwn) copy(static_cast<std::uint32_t>(i), shared[i] & 0x3FFFFFu, shared[i] >> 22);
        }
    });
    return !stopAsked(stop);
}

}  // namespace

bool DealBytes::allocate() {
    void* memory = allocateHugePages(kDealCount);
    if (!memory) return false;
    std::memset(memory, 0, kDealCount);
    data_.reset(static_cast<std::uint8_t*>(memory));
    return true;
}

void DealBytes::Free::operator()(std::uint8_t* p) const { std::free(p); }

bool BestHoldTable::build(const EvSimPays& pays, unsigned threads, const std::atomic<bool>* stop,
                          const ThreadStarter& start) {
    built_ = false;
    entry_.reset();
    palette_.clear();
    holdByOrder_.clear();
    pays_ = pays;
    std::vector<std::uint32_t> tied(kDeals, 0);
    // The deals that are their own suit-renamed deal are valued in full;
    // every other takes the holds of its suit-renamed deal.
    const bool renamed = forEachDealBySuitFreeDeal(
        threads, stop, start, [&](const int* card, std::uint32_t index) { tied[index] = tiedBestHolds(card, pays); },
        [&](std::uint32_t index, std::uint32_t shared, std::uint32_t order) {
            std::uint32_t to = 0;
            for (std::uint32_t from = tied[shared]; from; from &= from - 1)
                to |= 1u << kDealtOrderMasks.mask[order][__builtin_ctz(from)];
            tied[index] = to;
        });
    if (!renamed) {
        wide_.clear();
        wide_.shrink_to_fit();
        return false;
    }
    // A byte a deal when the tied sets are few (they are a few dozen for
    // every usual pay table).
    // The sets are found by each thread in its share of the deals, then
    // put together.
    std::vector<SetPalette> found(threadsOrAll(threads));
    std::atomic<unsigned> nextShare{0};
    parallelChunks(threads, kDeals, start, [&](std::size_t begin, std::size_t end) {
        SetPalette& mine = found[nextShare.fetch_add(1)];
        for (std::size_t i = begin; i < end && mine.size() <= 256; ++i) mine.add(tied[i]);
    });
    SetPalette palette;
    for (const SetPalette& share : found)
        for (std::uint32_t set : share.sets()) palette.add(set);
    if (palette.size() <= 256) {
        palette.sort();
        if (!entry_.allocate()) throw std::bad_alloc();
        parallelChunks(threads, kDeals, start, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) entry_[i] = palette.entryOf(tied[i]);
        });
        palette_ = palette.sets();
        holdByOrder_.assign(palette_.size() * 120, 0);
        for (std::size_t e = 0; e < palette_.size(); ++e)
            for (std::uint32_t order = 0; order < 120; ++order) {
                DealKey key;
                key.order = order;
                holdByOrder_[e * 120 + order] = static_cast<std::uint8_t>(lowestTiedHold(palette_[e], key));
            }
        wide_.clear();
        wide_.shrink_to_fit();
    } else {
        wide_ = std::move(tied);
    }
    built_ = true;
    return true;
}

int BestHoldTable::lowestTiedHold(std::uint32_t tied, const DealKey& key) {
    int best = 32;
    while (tied) {
        const int m = __builtin_ctz(tied);
        tied &= tied - 1;
        best = std::min(best, dealtOrderMask(m, key));
    }
    return best;
}

int ChartHoldTable::chartHold(const Hand& dealt) {
    return chooseStrategyHoldEvSim(dealt, sortHandRanks(dealt), 0).holdMask;
}

bool ChartHoldTable::build(unsigned threads, const std::atomic<bool>* stop, const ThreadStarter& start) {
    // By the pattern of equal neighbours among five sorted ranks (bit k: rank
    // k equals rank k + 1), the other orders of the sorted cards that only
    // swap equal ranks: the sorted hands of the same cards dealt in another
    // order.
    static const auto kReorders = [] {
        std::array<std::vector<std::array<int, 5>>, 16> reorders;
        for (int pattern = 0; pattern < 16; ++pattern) {
            int run[5] = {0};
            for (int k = 1; k < 5; ++k) run[k] = run[k - 1] + ((pattern >> (k - 1)) & 1 ? 0 : 1);
            std::array<int, 5> order{0, 1, 2, 3, 4};
            while (std::next_permutation(order.begin(), order.end())) {
                bool withinRuns = true;
                for (int k = 0; k < 5; ++k) withinRuns = withinRuns && run[order[static_cast<std::size_t>(k)]] == run[k];
                if (withinRuns) reorders[static_cast<std::size_t>(pattern)].push_back(order);
            }
        }
        return reorders;
    }();
    DealBytes entry;
    if (!entry.allocate()) throw std::bad_alloc();
    // The chart's holds on deals that differ only in the names of their suits
    // are the same cards: each suit-renamed deal is asked, the others copy it.
    const bool done = forEachDealBySuitFreeDeal(
        threads, stop, start,
        [&](const int* card, std::uint32_t index) {
            const Hand hand{card[0] + 1, card[1] + 1, card[2] + 1, card[3] + 1, card[4] + 1};
            const SortedHand sorted = sortHandRanks(hand);
            const int hold = chooseStrategyHoldEvSim(hand, sorted, 0).holdMask;
            int pattern = 0;
            for (int k = 0; k < 4; ++k)
                pattern |= (sorted.ranks[static_cast<std::size_t>(k)] == sorted.ranks[static_cast<std::size_t>(k + 1)]) << k;
            bool sameForEveryOrder = true;
            for (const auto& order : kReorders[static_cast<std::size_t>(pattern)]) {
                SortedHand other;
                for (std::size_t k = 0; k < 5; ++k) {
                    const auto from = static_cast<std::size_t>(order[k]);
                    other.ranks[k] = sorted.ranks[from];
                    other.positions[k] = sorted.positions[from];
                    other.suitCodes[k] = sorted.suitCodes[from];
                }
                if (chooseStrategyHoldEvSim(hand, other, 0).holdMask != hold) {
                    sameForEveryOrder = false;
                    break;
                }
            }
            entry[index] = sameForEveryOrder ? static_cast<std::uint8_t>(hold) : kAskTheChart;
        },
        [&](std::uint32_t index, std::uint32_t shared, std::uint32_t order) {
            const std::uint8_t e = entry[shared];
            entry[index] = (e & kAskTheChart) ? kAskTheChart : kDealtOrderMasks.mask[order][e];
        });
    if (!done) {
        entry_.reset();
        return false;
    }
    entry_ = std::move(entry);
    return true;
}

}  // namespace vp::sim
