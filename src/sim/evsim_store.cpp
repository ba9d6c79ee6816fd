#include "sim/evsim_store.h"

#include <unistd.h>

#include <algorithm>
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

TenCards dealTenCards(BlockStream& stream) {
    TenCards cards{};
    for (;;) {
        std::uint64_t seen = 0;
        std::size_t j = 0;
        for (; j < cards.size(); ++j) {
            const int c = stream.card();
            const std::uint64_t bit = 1ull << c;
            if (seen & bit) break;
            seen |= bit;
            cards[j] = c;
        }
        if (j == cards.size()) return cards;
    }
}

std::uint64_t HandStore::pack(const TenCards& cards) {
    std::uint64_t p = 0;
    for (std::size_t k = 0; k < cards.size(); ++k) p |= static_cast<std::uint64_t>(cards[k]) << (6 * k);
    return p;
}

bool HandStore::allocate(std::int64_t count) {
    clear();
    // Pages are touched by the threads that deal into them.
    packed_.reset(new (std::nothrow) std::uint64_t[static_cast<std::size_t>(count)]);
    if (!packed_) return false;
    count_ = count;
    return true;
}

HandStore::Outcome HandStore::makeSeeded(std::int64_t count, std::uint64_t seed, unsigned threads) {
    if (count < 1 || count > kMaxHands) return Outcome::BadCount;
    if (!allocate(count)) return Outcome::NoMemory;
    const std::int64_t blocks = (count + kBlockHands - 1) / kBlockHands;
    std::atomic<std::int64_t> next{0};
    auto work = [&] {
        for (std::int64_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
            BlockStream stream(seed, static_cast<std::uint64_t>(b));
            const std::int64_t end = std::min(count, (b + 1) * kBlockHands);
            for (std::int64_t i = b * kBlockHands; i < end; ++i)
                packed_[static_cast<std::size_t>(i)] = pack(vp::dealTenCards(stream));
        }
    };
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::int64_t>(threads, blocks));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return Outcome::Made;
}

HandStore::Outcome HandStore::makeFrom(std::int64_t count, RandomSource& random) {
    if (count < 1 || count > kMaxHands) return Outcome::BadCount;
    if (!allocate(count)) return Outcome::NoMemory;
    for (std::int64_t i = 0; i < count; ++i) packed_[static_cast<std::size_t>(i)] = pack(vp::dealTenCards(random));
    return Outcome::Made;
}

HandStore::Outcome HandStore::makeForRun(std::int64_t count, RandomSource& random, unsigned threads) {
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * (kBytesPerHand + 2);
    const std::uint64_t available = availableMemoryBytes();
    clear();
    if (available != 0 && needed > available) return Outcome::NoMemory;
    if (auto* scripted = dynamic_cast<ScriptedRandom*>(&random); scripted && scripted->remaining() > 0)
        return makeFrom(count, *scripted);
    const std::uint64_t seed = (static_cast<std::uint64_t>(random.uniform(0, 0x7FFFFFFF)) << 32) ^
                               static_cast<std::uint64_t>(random.uniform(0, 0x7FFFFFFF));
    return makeSeeded(count, seed, threads);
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
