// The strategy and limit simulation screens, shown offscreen, running
// 1000 hours x 1000 hands with the sounds muted (the default).
#include <QCoreApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "kit/random.h"
#include "kit/registry.h"
#include "screens/sim/strategy_simulation.h"

namespace {

double maxResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the peak of
    // the whole process and never falls: a benchmark run second starts from the peak the first one
    // left.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void runScreen(benchmark::State& state, const QString& name) {
    // Each generator the factory makes starts from the same seed, so repeated runs time the same
    // sequence of draws.
    kit::setRandomFactory([] { return std::make_unique<vp::SeededRandom>(20261217); });
    double before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* screen = qobject_cast<screens::SimScreen*>(kit::Registry::instance().show(name));
        auto* hours = screen->findChild<QComboBox*>(QStringLiteral("Combo3"));
        auto* perHour = screen->findChild<QComboBox*>(QStringLiteral("Combo4"));
        hours->setCurrentIndex(hours->findText(QStringLiteral("1000H")));
        perHour->setCurrentIndex(perHour->findText(QStringLiteral("1000")));
        // Events queued by showing the screen and choosing the entries are handled here, outside
        // the timed part and before the memory reading.
        QCoreApplication::processEvents();
        before = maxResidentMb();
        state.ResumeTiming();
        screen->runSimulation();
        state.PauseTiming();
        // Both counters come from the screen's own machine, so they are read before unload(),
        // after which the screen pointer is not used again.
        state.counters["hands"] = static_cast<double>(screen->machine().runHandIndex());
        state.counters["records"] = screen->machine().recordCount();
        kit::Registry::instance().unload(name);
        // Carries out pending deleteLater() deletions while the clock is paused; processEvents()
        // alone would leave them waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = maxResidentMb();
}

void BM_StrategyScreenMillionHands(benchmark::State& state) { runScreen(state, QStringLiteral("Kihonstep04")); }
void BM_LimitScreenMillionHands(benchmark::State& state) { runScreen(state, QStringLiteral("Kihonstep044")); }
BENCHMARK(BM_StrategyScreenMillionHands)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LimitScreenMillionHands)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
