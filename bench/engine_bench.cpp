// Speed of the exact hold engine: one hand's 32 holds, and the whole game.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ev/engine.h"
#include "ev/sweep.h"

namespace {

// The fixed seed gives every call with the same count the same hands, so runs stay comparable.
// Five independent draws can repeat a card, so a hand that isValidHand turns down is drawn again
// whole, until exactly `count` are kept.
std::vector<vp::Hand> randomHands(std::size_t count) {
    std::mt19937 rng(12345);
    std::vector<vp::Hand> hands;
    while (hands.size() < count) {
        vp::Hand h{};
        for (auto& c : h) c = std::uniform_int_distribution<int>(1, vp::kDeckSize)(rng);
        if (vp::isValidHand(h)) hands.push_back(h);
    }
    return hands;
}

void BM_CountHoldOutcomes(benchmark::State& state) {
    const auto hands = randomHands(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division and works only because 4096 is a power of
        // two: i = 4096 gives hand 0 again. Change the count and the mask together.
        auto counts = vp::countHoldOutcomes(hands[i++ & 4095]);
        benchmark::DoNotOptimize(counts);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountHoldOutcomes);

// Counts plus the expected value of every hold, as a table screen needs.
void BM_CountAndValueHolds(benchmark::State& state) {
    const auto hands = randomHands(4096);
    const vp::PayTable pays = {4000, 250, 125, 45, 0, 30, 20, 15, 0, 10, 5};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto counts = vp::countHoldOutcomes(hands[i++ & 4095]);
        // Taking the maximum makes the result depend on every hold's value, so none can be
        // optimized away.
        double best = 0;
        for (const auto& c : counts) best = std::max(best, vp::expectedValue(c, pays));
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CountAndValueHolds);

void BM_WholeGameSweep(benchmark::State& state) {
    // The pays of BM_CountAndValueHolds divided by five: 4000 / 5 = 800, 45 / 5 = 9.
    const vp::PayTable perCoin = {800, 50, 25, 9, 0, 6, 4, 3, 0, 2, 1};
    for (auto _ : state) {
        const double ret = vp::averageBestExpectedValue(perCoin, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(ret);
    }
    // Items here are deals, kDealCount a sweep, not sweeps.
    state.SetItemsProcessed(state.iterations() * vp::kDealCount);
}
BENCHMARK(BM_WholeGameSweep)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
