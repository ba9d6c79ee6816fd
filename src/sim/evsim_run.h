// The two runs of the expected-value simulation over its hand store: every
// stored hand played once, by the hold of best expected value or by the
// strategy chart, counted hour by hour.
//
// Per hand: the method picks the hold of the five dealt cards; the discarded
// positions, left to right, take the replacement cards 6, 7, ... in order; the
// final hand is scored by the fixed 9/6 pays times the stake (the royal flush
// 800 per coin at five coins, never taxed) and its result code is kept. Every
// handsPerHour hands close an hour; hands after the last full hour are coded
// but belong to no hour.
//
// The work is split across threads in blocks of whole hours; every hour's
// figures, the highest and lowest net included, are those of its hands in
// order, so the result is the same for any number of threads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/card.h"
#include "cards/deal.h"
#include "cards/money.h"
#include "cards/stake.h"
#include "sim/evsim_pays.h"
#include "sim/evsim_store.h"

namespace vp {

enum class EvSimMode : std::uint8_t { BestEv = 1, Chart = 2 };

// A vector whose new elements are left for their writers (no zero fill):
// the runs' code lists, written hand by hand on the workers.
template <class T>
struct UnfilledAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <class U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// One byte per played hand (index n - 1 for hand n): its final category + 1
// (0 is never a code).
using EvSimCodes = std::vector<std::uint8_t, UnfilledAllocator<std::uint8_t>>;
constexpr std::uint8_t codeOf(HandCategory c) { return static_cast<std::uint8_t>(static_cast<int>(c) + 1); }
// "RF", "SF", "4K", "FH", "FL", "SR", "3K", "2P", "JB", "NO"; empty for 0.
std::string_view evSimCodeText(std::uint8_t code);

// The final hand of a stored hand under a hold (HoldMask, card 1 = 16).
inline Hand evSimFinalHand(const TenCards& cards, int holdMask) { return drawInOrder(cards, holdMask); }
// The category of a final hand as classify gives it, found from the counts
// of its ranks and suits (no sort): the runs' scorer. Per card 1..52: a one
// in its rank's four-bit count (ace lowest), its rank's bit and its suit's.
struct CardCountBits {
    std::array<std::uint64_t, 53> count{};
    std::array<std::uint32_t, 53> rankAndSuit{};  // rank bit in bits 0..12, suit bit in bits 16..19
    constexpr CardCountBits() {
        for (int c = 1; c <= 52; ++c) {
            count[static_cast<std::size_t>(c)] = std::uint64_t{1} << (4 * ((c - 1) % 13));
            rankAndSuit[static_cast<std::size_t>(c)] = (1u << ((c - 1) % 13)) | (1u << (16 + (c - 1) / 13));
        }
    }
};
inline constexpr CardCountBits kCardCountBits;

// The category of every combination of the tests below, in the order in
// which classify makes them.
struct CountedCategories {
    static constexpr unsigned Four = 1, Three = 2, Pair = 4, TwoPairs = 8, HighPair = 16, Flush = 32, Run = 64,
                              Broadway = 128;
    std::array<HandCategory, 256> byTests{};
    constexpr CountedCategories() {
        using C = HandCategory;
        for (int t = 0; t < 256; ++t) {
            C c = C::Nothing;
            if (t & Four)
                c = C::FourOfAKind;
            else if (t & Three)
                c = (t & Pair) ? C::FullHouse : C::ThreeOfAKind;
            else if (t & Pair)
                c = (t & TwoPairs) ? C::TwoPair : (t & HighPair) ? C::JacksOrBetter : C::Nothing;
            else if (t & Flush)
                c = (t & Broadway) ? C::RoyalFlush : (t & Run) ? C::StraightFlush : C::Flush;
            else if (t & (Run | Broadway))
                c = C::Straight;
            byTests[static_cast<std::size_t>(t)] = c;
        }
    }
};
inline constexpr CountedCategories kCountedCategories;

// From the sums (counts) and unions (ranks, suits) of five cards' bits,
// without a branch.
inline HandCategory classifyCounted(std::uint64_t counts, unsigned ranks, unsigned suits) {
    using T = CountedCategories;
    constexpr std::uint64_t kLowBits = 0x1111111111111ull;  // bit 0 of each rank's count
    constexpr std::uint64_t kHighPairRanks = 1ull | 1ull << 40 | 1ull << 44 | 1ull << 48;  // A, J, Q, K
    constexpr unsigned kBroadway = 1u | 0xFu << 9;  // A, 10, J, Q, K
    const std::uint64_t threes = counts & (counts >> 1) & kLowBits;
    const std::uint64_t twos = (counts >> 1) & ~counts & kLowBits;
    const unsigned tests = ((counts & (kLowBits << 2)) != 0 ? T::Four : 0u) | (threes != 0 ? T::Three : 0u) |
                           (twos != 0 ? T::Pair : 0u) | ((twos & (twos - 1)) != 0 ? T::TwoPairs : 0u) |
                           ((twos & kHighPairRanks) != 0 ? T::HighPair : 0u) |
                           ((suits & (suits - 1)) == 0 ? T::Flush : 0u) |
                           ((ranks >> __builtin_ctz(ranks)) == 0x1Fu ? T::Run : 0u) |
                           (ranks == kBroadway ? T::Broadway : 0u);
    return kCountedCategories.byTests[tests];
}

inline HandCategory classifyByCounts(const Hand& hand) {
    std::uint64_t counts = 0;
    std::uint32_t rankAndSuit = 0;
    for (CardNumber c : hand) {
        counts += kCardCountBits.count[static_cast<std::size_t>(c)];
        rankAndSuit |= kCardCountBits.rankAndSuit[static_cast<std::size_t>(c)];
    }
    return classifyCounted(counts, rankAndSuit & 0x1FFFu, rankAndSuit >> 16);
}
// The hold each method keeps on a dealt hand.
int evSimHold(EvSimMode mode, const Hand& dealt, const EvSimPays& pays);

struct EvSimHour {
    std::int64_t handCount = 0;                      // hands of the run up to this hour's end
    std::array<std::int64_t, kCategoryCount> counts{};  // final hands by category
    Money net;                                       // payouts minus stakes of the hour
    std::int64_t highestNet = 0, lowestNet = 0;      // extremes after any hand, whole, halves to even
    friend bool operator==(const EvSimHour&, const EvSimHour&) = default;
};

struct EvSimRunSettings {
    EvSimMode mode = EvSimMode::BestEv;
    std::int64_t handsPerHour = 100;
    Stake stake{Money::units(1), 1};
    EvSimPays pays;  // the hold choice of the best-play run
    unsigned threads = 0;  // 0: one per hardware thread
    // From this many hands on, a run looks its holds up in a table of every
    // deal (built first, same holds) instead of choosing on each hand.
    std::int64_t dealTableFromHands = 1'000'000;
};

// Shared with a run in progress: a stop request (heard while the table of
// deals is built too), and the hands finished so far (for a progress
// caption).
struct EvSimRunControl {
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> handsFinished{0};
    // Tests: stop as a closed screen would be found right after this hand.
    std::int64_t stopAfterHand = -1;
};

struct EvSimRunResult {
    std::vector<EvSimHour> hours;  // the closed hours, in order
    std::int64_t handsPlayed = 0;  // hands 1..handsPlayed are coded
    bool stopped = false;
};

// Plays hands 1..store.size(). `codes` is made anew and holds the code of
// every played hand afterwards. A run stopped after hand k keeps the codes of
// hands 1..k (codes has k entries) and the hours that closed before hand k.
EvSimRunResult playEvSimRun(const HandStore& store, const EvSimRunSettings& settings, EvSimCodes& codes,
                            EvSimRunControl* control = nullptr);

// The hands whose two codes differ, in increasing order (hand numbers).
std::vector<std::uint32_t> differingHands(const EvSimCodes& bestEv, const EvSimCodes& chart);

}  // namespace vp
