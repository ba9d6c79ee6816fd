// VP期待値シュミレーション shown offscreen at its largest settings (2000H x
// 100000 = 200,000,000 hands), sounds muted: how long the GUI thread goes
// without handling events (a 1 ms timer's longest gap) while the store is
// made and while a run builds its table of deals, and how long a close takes
// from its request until the screen is gone.
//
//   velmora_ui_bench --benchmark_filter=EvSimScreen
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "stall_probe.h"
#include <sys/resource.h>

#include <string>
#include <utility>

#include "kit/random.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "screens/sim/ev_simulation.h"

namespace {

const QString kName = QStringLiteral("Kihonstep055kairyo");

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

screens::EvSimulationScreen* showLargest() {
    kit::setRandomFactory([] { return std::make_unique<vp::SeededRandom>(20261217); });
    auto* screen = qobject_cast<screens::EvSimulationScreen*>(kit::Registry::instance().show(kName));
    screen->findChild<QComboBox*>(QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("2000H"));
    screen->findChild<QComboBox*>(QStringLiteral("Combo4"))->setCurrentText(QStringLiteral("100000"));
    QCoreApplication::processEvents();
    return screen;
}

void click(screens::EvSimulationScreen* screen, const char* button) {
    QTest::mouseClick(screen->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

// From the close request until the screen has been deleted (its store freed).
struct CloseTimer {
    QElapsedTimer since;
    double ms = -1;
};

void closeAfter(int delayMs, bool byMenu, CloseTimer& timer) {
    QTimer::singleShot(delayMs, [byMenu, &timer] {
        timer.since.start();
        if (byMenu)
            kit::Registry::instance().closeAllForExit();  // what closing the main menu does
        else
            kit::Registry::instance().unload(kName);
    });
}

double finishClose(QPointer<screens::EvSimulationScreen>& screen, CloseTimer& timer) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return screen.isNull() && timer.since.isValid() ? static_cast<double>(timer.since.nsecsElapsed()) / 1e6 : -1;
}

// "カードを作成" at 200,000,000 hands, to its end.
void BM_EvSimScreenMakeStore(benchmark::State& state) {
    kit::ScopedSilentSound silent;
    for (auto _ : state) {
        state.PauseTiming();
        auto* screen = showLargest();
        state.ResumeTiming();
        StallProbe probe;
        click(screen, "Command1");
        state.counters["stall_ms"] = probe.longestMs();
        state.PauseTiming();
        state.counters["hands"] = static_cast<double>(screen->store().size());
        state.counters["rss_peak_MB"] = peakResidentMb();
        kit::Registry::instance().unload(kName);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EvSimScreenMakeStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Clicks the button and closes the screen `afterMs` in, by its close box
// (arg 0) or by the main menu (arg 1): the longest stall of the window and
// the time from the close request until the screen is gone.
void clickAndClose(benchmark::State& state, screens::EvSimulationScreen* made, const char* button, int afterMs) {
    QPointer<screens::EvSimulationScreen> screen = made;
    CloseTimer timer;
    closeAfter(afterMs, state.range(0) == 1, timer);
    StallProbe probe;
    click(made, button);
    state.counters["stall_ms"] = probe.longestMs();
    state.counters["close_ms"] = finishClose(screen, timer);
}

// "カードを作成" at the largest setting, closed 200 ms in.
void BM_EvSimScreenCloseWhileMakingStore(benchmark::State& state) {
    kit::ScopedSilentSound silent;
    for (auto _ : state) {
        clickAndClose(state, showLargest(), "Command1", 200);
    }
}
BENCHMARK(BM_EvSimScreenCloseWhileMakingStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// "期待値自動スタート" on the 200,000,000 stored hands, closed as soon as the
// run first looks at the events: while it builds its table of best holds.
void BM_EvSimScreenCloseWhileBuildingTheTable(benchmark::State& state) {
    kit::ScopedSilentSound silent;
    for (auto _ : state) {
        state.PauseTiming();
        auto* made = showLargest();
        click(made, "Command1");
        state.ResumeTiming();
        clickAndClose(state, made, "Command4", 0);
    }
}
BENCHMARK(BM_EvSimScreenCloseWhileBuildingTheTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The three steps a user waits for at 200,000,000 hands, through the
// screen: the store, the best-play run with its table, the chart run.
void BM_EvSimScreenStoreAndBothRuns(benchmark::State& state) {
    kit::ScopedSilentSound silent;
    for (auto _ : state) {
        state.PauseTiming();
        auto* screen = showLargest();
        state.ResumeTiming();
        QElapsedTimer step;
        step.start();
        for (const auto& [button, name] : {std::pair{"Command1", "store"}, std::pair{"Command4", "best"},
                                           std::pair{"Command2", "chart"}}) {
            StallProbe probe;
            click(screen, button);
            state.counters[std::string(name) + "_ms"] = static_cast<double>(step.restart());
            state.counters[std::string(name) + "_stall_ms"] = probe.longestMs();
        }
        state.PauseTiming();
        state.counters["rss_peak_MB"] = peakResidentMb();
        kit::Registry::instance().unload(kName);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EvSimScreenStoreAndBothRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
