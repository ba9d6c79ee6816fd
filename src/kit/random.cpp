#include "kit/random.h"

#include <atomic>
#include <random>

namespace kit {
namespace {
RandomFactory& factory() {
    static RandomFactory f;
    return f;
}
}  // namespace

std::unique_ptr<RandomSource> newRandomSource() {
    if (factory()) return factory()();
    // The system's entropy, and a count so that two sources made at once
    // differ even where random_device is a fixed generator.
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t n = counter.fetch_add(1);
    std::random_device entropy;
    std::seed_seq seq{entropy(), entropy(), static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n >> 32)};
    std::uint32_t words[2];
    seq.generate(words, words + 2);
    return std::make_unique<SeededRandom>((std::uint64_t{words[0]} << 32) | words[1]);
}

void setRandomFactory(RandomFactory f) { factory() = std::move(f); }

}  // namespace kit
