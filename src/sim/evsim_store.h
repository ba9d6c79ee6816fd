// The hand store of the expected-value simulation: every hand of a run dealt
// in advance, each with its five dealt cards and its five replacement cards
// in draw order. Both playing methods, the lists, the files and the hand-over
// read the same cards from it.
//
// A hand takes eight bytes (ten cards of six bits). A seeded store is dealt
// in blocks of kBlockHands hands; each block has its own random stream,
// derived from the store's one seed and the block's number, so a hand's cards
// never depend on how the work was split across threads. Each hand is an
// exactly uniform choice of ten distinct cards in order, drawn from one
// 64-bit word of its block's stream (see dealTenCards below). A store dealt
// from a given random source (tests script it) takes the hands from that
// source one after the other, as the play screens deal.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cards/deal.h"
#include "cards/random.h"
#include "sim/instruction_set.h"
#include "sim/worker_threads.h"

namespace vp::sim {

// Shared with the making of a store on other threads: a stop request, and the
// hands made so far (for a progress caption).
struct HandStoreControl {
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> handsMade{0};
    // How the worker threads are started (empty: as usual; tests: one that
    // refuses).
    ThreadStarter startThread;
};

class HandStore {
public:
    static constexpr std::int64_t kBlockHands = 1 << 16;
    // The largest count the settings allow: 2000 hours of 100,000 hands.
    static constexpr std::int64_t kMaxHands = 200'000'000;
    static constexpr std::size_t kBytesPerHand = sizeof(std::uint64_t);
    // What a run of the screen holds per stored hand at its peak: the hand,
    // the other method's codes and the codes being made (a byte each).
    static constexpr std::size_t kRunBytesPerHand = kBytesPerHand + 2;

    HandStore() = default;
    HandStore(HandStore&&) noexcept = default;
    HandStore& operator=(HandStore&&) noexcept = default;

    enum class Outcome { Made, BadCount, NoMemory, Stopped };

    // Deals `count` hands from the seed, spread over `threads` threads (0: one
    // per hardware thread; fewer when the system will not start them all).
    // The cards are the same for any thread count. With a control, a stop
    // request ends the work within a block of hands and leaves the store
    // empty (Stopped).
    Outcome makeSeeded(std::int64_t count, std::uint64_t seed, unsigned threads = 0,
                       HandStoreControl* control = nullptr,
                       InstructionSet instructions = InstructionSet::detected());
    // Deals `count` hands one after the other from the source: each hand is
    // ten draws of 1..52, and a card drawn twice starts its hand again.
    Outcome makeFrom(std::int64_t count, RandomSource& random);
    // The store of a run of `count` hands, made afresh from a screen's random
    // source: NoMemory unless the store and the two runs' codes (a byte a hand
    // each) fit in the available bytes of memory (availableMemoryBytes() for
    // the program; 0, unknown, lets it try). A source with scripted cards
    // left (tests) gives the hands in turn; any other draws the seed of a
    // seeded store, made under the control as by makeSeeded.
    Outcome makeForRun(std::int64_t count, RandomSource& random, unsigned threads, std::uint64_t availableBytes,
                       HandStoreControl* control = nullptr);
    // The pieces of makeForRun: whether a store of `count` hands and its runs
    // fit in the available memory (checked before any work), and the seed a
    // random source gives a store.
    static bool fitsForRun(std::int64_t count, std::uint64_t availableBytes);
    static std::uint64_t seedFrom(RandomSource& random);

    std::int64_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Hand n, 1..size(): cards 1 to 5 dealt, 6 to 10 the replacements.
    TenCards hand(std::int64_t n) const { return unpack(packed_[static_cast<std::size_t>(n - 1)]); }

    static std::uint64_t pack(const TenCards& cards);
    static TenCards unpack(std::uint64_t packed) {
        TenCards cards{};
        for (std::size_t k = 0; k < cards.size(); ++k) cards[k] = static_cast<CardNumber>((packed >> (6 * k)) & 63);
        return cards;
    }
    std::uint64_t packedHand(std::int64_t n) const { return packed_[static_cast<std::size_t>(n - 1)]; }
    // The five dealt cards of a packed hand.
    static Hand dealtOf(std::uint64_t packed) {
        Hand hand{};
        for (std::size_t k = 0; k < hand.size(); ++k) hand[k] = static_cast<CardNumber>((packed >> (6 * k)) & 63);
        return hand;
    }
    // Hand n at index n - 1.
    const std::uint64_t* packedHands() const { return packed_.get(); }

    void clear() {
        packed_.reset();
        count_ = 0;
    }

private:
    bool allocate(std::int64_t count);

    struct Free {
        void operator()(std::uint64_t* p) const;
    };
    std::unique_ptr<std::uint64_t[], Free> packed_;
    std::int64_t count_ = 0;
};

// The fast stream of one block of a seeded store (splitmix64), with exact
// uniform whole numbers (multiply and reject).
class BlockStream {
public:
    static constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;
    BlockStream(std::uint64_t seed, std::uint64_t block);
    std::uint64_t next() { return mix(state_ += kStep); }
    // Moves the stream n words on, for a caller that makes them itself: word
    // k of the n (1..n) is mix(the returned state + k * kStep).
    std::uint64_t skip(std::uint64_t n) {
        const std::uint64_t before = state_;
        state_ += n * kStep;
        return before;
    }
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// Ten distinct cards from a block stream, every ordered choice of ten of the
// 52 cards equally likely. Each half h of a word of the stream (32 bits) is
// multiplied in turn by five factors, keeping the low 32 bits: the high halves
// of the products are the digits of a number D below P, and the last low half
// L satisfies h x P = D x 2^32 + L, so rejecting L < 2^32 mod P leaves D
// exactly uniform. The first half takes 52, 51, ..., 48 (P = 52!/47!, a word
// in 18 rejected), the second 47, ..., 43 (P = 47!/42!, a word in 70); a word
// with either half rejected is dropped whole, so the two numbers, and the ten
// digits, are uniform and independent. The digits choose the cards of a
// partial shuffle of `deck` (any order of the 52 cards; the shuffle leaves it
// in another). The store deals the same hands in batches; the tests deal them
// one at a time with this to check the batches against it.
TenCards dealTenCards(BlockStream& stream, std::array<std::uint8_t, 52>& deck);
// A fresh deck, cards 1 to 52 in order.
std::array<std::uint8_t, 52> orderedDeck();

// Memory for a large array that many threads fill: whole huge pages where the
// system offers them (fewer page faults and address misses). Null when there
// is none; freed with std::free.
void* allocateHugePages(std::size_t bytes);

// Physical memory that can still be had, in bytes (0 when unknown).
std::uint64_t availableMemoryBytes();

}  // namespace vp::sim
