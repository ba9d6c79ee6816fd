// Speed of the strategy chart: one hand at a time and over the whole deck.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "cards/deck.h"
#include "cards/decode.h"
#include "strategy/chart.h"

namespace {

std::vector<vp::Hand> randomHands(std::size_t n) {
    std::mt19937 rng(12345);
    std::vector<vp::Hand> hands;
    hands.reserve(n);
    while (hands.size() < n) {
        vp::Hand h{};
        std::uint64_t used = 0;
        for (int i = 0; i < 5;) {
            const int c = static_cast<int>(rng() % 52) + 1;
            if (used & (std::uint64_t{1} << c)) continue;
            used |= std::uint64_t{1} << c;
            h[i++] = c;
        }
        hands.push_back(h);
    }
    return hands;
}

// Sort and cascade of one dealt hand, as a screen runs them after a deal.
void BM_StrategyChartOneHand(benchmark::State& state) {
    const auto hands = randomHands(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        const vp::Hand& h = hands[i++ & 4095];
        benchmark::DoNotOptimize(vp::matchStrategyChart(h, vp::sortHandRanks(h)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrategyChartOneHand);

// All 2,598,960 hands of the deck, as the chart's whole-deck check runs them.
void BM_StrategyChartWholeDeck(benchmark::State& state) {
    for (auto _ : state) {
        std::int64_t rows[vp::kStrategyRowCount] = {};
        vp::forEachDeal([&](const vp::Hand& h) {
            ++rows[vp::rowOf(vp::matchStrategyChart(h, vp::sortHandRanks(h)).category)];
        });
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * 2598960);
}
BENCHMARK(BM_StrategyChartWholeDeck)->Unit(benchmark::kMillisecond);

}  // namespace
