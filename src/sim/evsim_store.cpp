#include "sim/evsim_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <atomic>
#include <new>
#include <thread>
#include <vector>

namespace vp {
namespace {

std::atomic<std::int64_t> gMemoryForTests{-1};

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

BlockStream::BlockStream(std::uint64_t seed, std::uint64_t block)
    : state_(mix(seed ^ mix(block + 0x632BE59BD9B4E019ull))) {}

namespace {

// The ordered choices of the first five cards (52 x ... x 48) and of the
// last five (47 x ... x 43), and 2^32 mod each.
constexpr std::uint64_t kFirstFive = 52ull * 51 * 50 * 49 * 48;
constexpr std::uint64_t kLastFive = 47ull * 46 * 45 * 44 * 43;
constexpr std::uint64_t kRejectFirstBelow = (std::uint64_t{1} << 32) % kFirstFive;
constexpr std::uint64_t kRejectLastBelow = (std::uint64_t{1} << 32) % kLastFive;

}  // namespace

std::array<std::uint8_t, 52> orderedDeck() {
    std::array<std::uint8_t, 52> deck{};
    for (int k = 0; k < 52; ++k) deck[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k + 1);
    return deck;
}

namespace {

// Digit K of a half word h < 2^32 (see dealTenCards): below 52 - K.
template <unsigned K>
inline void digitOf(std::uint64_t& h, unsigned* digit) {
    h *= 52 - K;
    digit[K] = static_cast<unsigned>(h >> 32);
    h &= 0xFFFFFFFFu;
}

// Ten cards packed six bits each, card 1 lowest.
inline std::uint64_t dealPacked(BlockStream& stream, std::array<std::uint8_t, 52>& deck) {
    unsigned digit[10];
    for (;;) {
        const std::uint64_t w = stream.next();
        // Two chains of five short multiplies, side by side.
        std::uint64_t first = w >> 32, last = w & 0xFFFFFFFFu;
        digitOf<0>(first, digit);
        digitOf<5>(last, digit);
        digitOf<1>(first, digit);
        digitOf<6>(last, digit);
        digitOf<2>(first, digit);
        digitOf<7>(last, digit);
        digitOf<3>(first, digit);
        digitOf<8>(last, digit);
        digitOf<4>(first, digit);
        digitOf<9>(last, digit);
        if ((first >= kRejectFirstBelow) & (last >= kRejectLastBelow)) break;
    }
    std::uint64_t packed = 0;
    for (unsigned i = 0; i < 10; ++i) {
        const unsigned j = i + digit[i];
        const std::uint8_t card = deck[j];
        deck[j] = deck[i];
        deck[i] = card;
        packed |= static_cast<std::uint64_t>(card) << (6 * i);
    }
    return packed;
}

}  // namespace

TenCards dealTenCards(BlockStream& stream, std::array<std::uint8_t, 52>& deck) {
    return HandStore::unpack(dealPacked(stream, deck));
}

std::uint64_t HandStore::pack(const TenCards& cards) {
    std::uint64_t p = 0;
    for (std::size_t k = 0; k < cards.size(); ++k) p |= static_cast<std::uint64_t>(cards[k]) << (6 * k);
    return p;
}

void HandStore::Free::operator()(std::uint64_t* p) const { std::free(p); }

bool HandStore::allocate(std::int64_t count) {
    clear();
    // Whole huge pages where the system offers them: the threads that deal
    // into the store take fewer page faults.
    constexpr std::size_t kHugePage = std::size_t{1} << 21;
    const std::size_t bytes = static_cast<std::size_t>(count) * kBytesPerHand;
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory) return false;
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    packed_.reset(static_cast<std::uint64_t*>(memory));
    count_ = count;
    return true;
}

HandStore::Outcome HandStore::makeSeeded(std::int64_t count, std::uint64_t seed, unsigned threads,
                                         HandStoreControl* control) {
    if (count < 1 || count > kMaxHands) return Outcome::BadCount;
    if (!allocate(count)) return Outcome::NoMemory;
    const std::int64_t blocks = (count + kBlockHands - 1) / kBlockHands;
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> stopped{false};
    std::uint64_t* const out = packed_.get();
    auto work = [&] {
        for (std::int64_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
            if (control && control->stop.load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            BlockStream stream(seed, static_cast<std::uint64_t>(b));
            std::array<std::uint8_t, 52> deck = orderedDeck();
            const std::int64_t begin = b * kBlockHands;
            const std::int64_t end = std::min(count, begin + kBlockHands);
            for (std::int64_t i = begin; i < end; ++i)
                out[static_cast<std::size_t>(i)] = dealPacked(stream, deck);
            if (control) control->handsMade.fetch_add(end - begin, std::memory_order_relaxed);
        }
    };
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::int64_t>(threads, blocks));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (stopped) {
        clear();
        return Outcome::Stopped;
    }
    return Outcome::Made;
}

HandStore::Outcome HandStore::makeFrom(std::int64_t count, RandomSource& random) {
    if (count < 1 || count > kMaxHands) return Outcome::BadCount;
    if (!allocate(count)) return Outcome::NoMemory;
    for (std::int64_t i = 0; i < count; ++i) packed_[static_cast<std::size_t>(i)] = pack(vp::dealTenCards(random));
    return Outcome::Made;
}

bool HandStore::fitsForRun(std::int64_t count) {
    const std::uint64_t needed = static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)) * kRunBytesPerHand;
    const std::uint64_t available = availableMemoryBytes();
    return available == 0 || needed <= available;
}

std::uint64_t HandStore::seedFrom(RandomSource& random) {
    return (static_cast<std::uint64_t>(random.uniform(0, 0x7FFFFFFF)) << 32) ^
           static_cast<std::uint64_t>(random.uniform(0, 0x7FFFFFFF));
}

HandStore::Outcome HandStore::makeForRun(std::int64_t count, RandomSource& random, unsigned threads) {
    clear();
    if (!fitsForRun(count)) return Outcome::NoMemory;
    if (auto* scripted = dynamic_cast<ScriptedRandom*>(&random); scripted && scripted->remaining() > 0)
        return makeFrom(count, *scripted);
    return makeSeeded(count, seedFrom(random), threads);
}

std::uint64_t availableMemoryBytes() {
    const std::int64_t forTests = gMemoryForTests.load();
    if (forTests >= 0) return static_cast<std::uint64_t>(forTests);
    // What the system could hand out without swapping, page cache included.
    std::ifstream meminfo("/proc/meminfo");
    for (std::string key; meminfo >> key;) {
        std::uint64_t kib = 0;
        if (key == "MemAvailable:" && meminfo >> kib) return kib * 1024;
        meminfo.ignore(1 << 10, '\n');
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

void setAvailableMemoryForTests(std::int64_t bytes) { gMemoryForTests.store(bytes); }

}  // namespace vp
