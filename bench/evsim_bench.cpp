// Speed of the expected-value simulation's store and runs, at 10,000,000
// hands on every hardware thread. EVSIM_BENCH_HANDS sets another count (the
// largest store, 200000000, for a peak-memory figure); EVSIM_BENCH_THREADS
// another thread count (to see how the work scales).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "sim/evsim_best_table.h"
#include "sim/evsim_pays.h"
#include "sim/evsim_run.h"
#include "sim/evsim_store.h"

namespace {

std::int64_t benchHands() {
    if (const char* text = std::getenv("EVSIM_BENCH_HANDS")) return std::atoll(text);
    return 10'000'000;
}

// EVSIM_BENCH_THREADS: the threads of the store and the runs (0, the
// default: every hardware thread).
unsigned benchThreads() {
    if (const char* text = std::getenv("EVSIM_BENCH_THREADS")) return static_cast<unsigned>(std::atoi(text));
    return 0;
}

const vp::sim::HandStore& sharedStore() {
    static const vp::sim::HandStore store = [] {
        vp::sim::HandStore s;
        s.makeSeeded(benchHands(), 20260101, benchThreads());
        return s;
    }();
    return store;
}

void BM_EvSimMakeStore(benchmark::State& state) {
    for (auto _ : state) {
        vp::sim::HandStore store;
        store.makeSeeded(benchHands(), 7, benchThreads());
        benchmark::DoNotOptimize(store.packedHand(1));
    }
    state.SetItemsProcessed(state.iterations() * benchHands());
}
BENCHMARK(BM_EvSimMakeStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void runMode(benchmark::State& state, vp::sim::EvSimMode mode) {
    const vp::sim::HandStore& store = sharedStore();
    vp::sim::EvSimRunSettings settings;
    settings.mode = mode;
    settings.handsPerHour = 100'000;
    settings.threads = benchThreads();
    settings.pays = vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), false, false);
    vp::sim::EvSimCodes codes;
    for (auto _ : state) {
        const auto result = vp::sim::playEvSimRun(store, settings, codes);
        benchmark::DoNotOptimize(result.hours.data());
    }
    state.SetItemsProcessed(state.iterations() * store.size());
}

void BM_EvSimBestPlayRun(benchmark::State& state) { runMode(state, vp::sim::EvSimMode::BestEv); }
BENCHMARK(BM_EvSimBestPlayRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_EvSimChartRun(benchmark::State& state) { runMode(state, vp::sim::EvSimMode::Chart); }
BENCHMARK(BM_EvSimChartRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The tables of every deal that a large run builds before its first hand.
void BM_EvSimBestHoldTable(benchmark::State& state) {
    const auto pays = vp::sim::evSimPays(vp::sim::defaultEvSimPayBoxes(), false, false);
    for (auto _ : state) {
        vp::sim::BestHoldTable table;
        benchmark::DoNotOptimize(table.build(pays));
    }
}
BENCHMARK(BM_EvSimBestHoldTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EvSimChartHoldTable(benchmark::State& state) {
    for (auto _ : state) {
        vp::sim::ChartHoldTable table;
        benchmark::DoNotOptimize(table.build());
    }
}
BENCHMARK(BM_EvSimChartHoldTable)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
