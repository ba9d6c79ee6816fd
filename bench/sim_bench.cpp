// The simulation machine alone: a run of 1000 hours x 1000 hands by the chart.
#include <benchmark/benchmark.h>

#include "sim/machine.h"

namespace {

void BM_SimMachineMillionHands(benchmark::State& state) {
    for (auto _ : state) {
        vp::sim::SimMachine m(vp::sim::SimKind::Strategy);
        m.setPlannedHours(1000);
        m.setHandsPerHour(1000);
        vp::SeededRandom random(20261217);
        m.beginRun();
        while (m.runHasHands()) m.playRunHand(random);
        m.endRun();
        benchmark::DoNotOptimize(m.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_SimMachineMillionHands)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
