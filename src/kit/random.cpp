#include "kit/random.h"

#include <random>
#include <atomic>
#include <chrono>

namespace kit {
namespace {
RandomFactory& factory() {
    static RandomFactory f;
    return f;
}
}  // namespace

std::unique_ptr<RandomSource> newRandomSource() {
    if (factory()) return factory()();
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    const std::uint64_t n = counter.fetch_add(1);
    std::seed_seq seq{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32),
                      static_cast<std::uint32_t>(n), std::random_device{}()};
    std::uint32_t words[2];
    seq.generate(words, words + 2);
    return std::make_unique<SeededRandom>((std::uint64_t{words[0]} << 32) | words[1]);
}

void setRandomFactory(RandomFactory f) { factory() = std::move(f); }

}  // namespace kit
