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
#include "sim/instruction_set.h"
#include "sim/worker_threads.h"

namespace vp::sim {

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
// The category of a final hand as classify gives it, found from one sum over
// its five cards (no sort): the runs' scorer. Per card 1..52 a word with a
// one in its rank's four-bit count (bits 0..51, ace lowest) and in its suit's
// three-bit count (bits 52..63).
struct CardCountWords {
    std::array<std::uint64_t, 53> word{};
    constexpr CardCountWords() {
        for (int c = 1; c <= 52; ++c)
            word[static_cast<std::size_t>(c)] =
                std::uint64_t{1} << (4 * ((c - 1) % 13)) | std::uint64_t{1} << (52 + 3 * ((c - 1) / 13));
    }
};
inline constexpr CardCountWords kCardCountWords;

// The category by the tests below: bits 0-1 the number of different ranks
// less 2, then a rank three or four times, a rank four times, a pair or
// three of jacks or better, one suit, five ranks in a row, ten to ace.
struct CountedCategories {
    static constexpr unsigned ThreeOrMore = 4, Four = 8, HighPair = 16, Flush = 32, Run = 64, Broadway = 128;
    std::array<HandCategory, 256> byTests{};
    constexpr CountedCategories() {
        using C = HandCategory;
        for (unsigned t = 0; t < 256; ++t) {
            C c = C::Nothing;
            switch ((t & 3) + 2) {
                case 2: c = (t & Four) ? C::FourOfAKind : C::FullHouse; break;
                case 3: c = (t & ThreeOrMore) ? C::ThreeOfAKind : C::TwoPair; break;
                case 4: c = (t & HighPair) ? C::JacksOrBetter : C::Nothing; break;
                default:
                    if (t & Flush)
                        c = (t & Broadway) ? C::RoyalFlush : (t & Run) ? C::StraightFlush : C::Flush;
                    else if (t & (Run | Broadway))
                        c = C::Straight;
            }
            byTests[t] = c;
        }
    }
};
inline constexpr CountedCategories kCountedCategories;

// From the sum of five cards' words, without a branch.
inline HandCategory classifyCounted(std::uint64_t sum) {
    using T = CountedCategories;
    constexpr std::uint64_t kLowBits = 0x1111111111111ull;  // bit 0 of each rank's count
    constexpr std::uint64_t kHighPairRanks = 1ull | 1ull << 40 | 1ull << 44 | 1ull << 48;  // A, J, Q, K
    constexpr std::uint64_t kBroadway = 1ull | 1ull << 36 | 1ull << 40 | 1ull << 44 | 1ull << 48;  // A, 10, J, Q, K
    const std::uint64_t present = (sum | sum >> 1 | sum >> 2) & kLowBits;  // a count of 1 to 4
    const unsigned different = static_cast<unsigned>(__builtin_popcountll(present));
    const std::uint64_t suits = sum >> 52;
    const unsigned tests =
        (different - 2) | (((sum + 5 * kLowBits) & (8 * kLowBits)) != 0 ? T::ThreeOrMore : 0u) |
        ((sum & (4 * kLowBits)) != 0 ? T::Four : 0u) | (((sum >> 1) & kHighPairRanks) != 0 ? T::HighPair : 0u) |
        ((suits & (suits >> 2) & 01111u) != 0 ? T::Flush : 0u) |  // a count of 5 (no other has bits 0 and 2)
        ((present >> __builtin_ctzll(present)) == 0x11111u ? T::Run : 0u) | (present == kBroadway ? T::Broadway : 0u);
    return kCountedCategories.byTests[tests & 255];
}

inline HandCategory classifyByCounts(const Hand& hand) {
    std::uint64_t sum = 0;
    for (CardNumber c : hand) sum += kCardCountWords.word[static_cast<std::size_t>(c)];
    return classifyCounted(sum);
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
    // The processor's wider instructions the run may use.
    InstructionSet instructions = InstructionSet::detected();
};

// Shared with a run in progress: a stop request (heard while the table of
// deals is built too), and the hands finished so far (for a progress
// caption).
struct EvSimRunControl {
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> handsFinished{0};
    // Tests: stop as a closed screen would be found right after this hand.
    std::int64_t stopAfterHand = -1;
    // How the run's worker threads, and its table's, are started (empty: as
    // usual; tests: one that refuses). A thread that will not start leaves
    // its share to the others.
    ThreadStarter startThread;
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

}  // namespace vp::sim
