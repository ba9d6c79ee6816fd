// Saving the differing hands of a large store on the expected-value
// simulation screen, shown offscreen: how long the GUI thread goes without
// handling an event (see stall_probe.h)
// while the file is written.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "stall_probe.h"

#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/random.h"
#include "kit/registry.h"
#include "screens/sim/ev_simulation.h"

namespace {

// Jc Jd 2h 5s 8c dealt, 3c 4d 9h Ks 7d to draw: with every pay at 0 the best
// play keeps nothing and the chart keeps the jacks, so every hand differs.
std::vector<int> jacksHands(int hands) {
    const int one[] = {11, 24, 28, 44, 8, 3, 17, 35, 52, 20};
    std::vector<int> script;
    script.reserve(static_cast<std::size_t>(hands) * 10);
    for (int h = 0; h < hands; ++h) script.insert(script.end(), std::begin(one), std::end(one));
    return script;
}

void BM_EvSimSaveDifferingHands(benchmark::State& state) {
    const int hours = static_cast<int>(state.range(0));  // of 10,000 hands each
    QTemporaryDir dir;
    kit::paths::setProgramDir(dir.path());
    kit::ScopedScriptedPrompter prompts;
    prompts->defaultAnswer = true;  // recreate
    const std::vector<int> script = jacksHands(hours * 10000);
    kit::setRandomFactory([&script] { return std::make_unique<kit::ScriptedRandom>(script); });
    auto* screen =
        qobject_cast<screens::EvSimulationScreen*>(kit::Registry::instance().show(QStringLiteral("Kihonstep055kairyo")));
    screen->findChild<QComboBox*>(QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("%1H").arg(hours));
    screen->findChild<QComboBox*>(QStringLiteral("Combo4"))->setCurrentText(QStringLiteral("10000"));
    for (int box = 0; box < 10; ++box) {
        auto* e = screen->findChild<QLineEdit*>(QStringLiteral("Text2_%1").arg(box));
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("0"));  // typed, as the user does
        emit e->editingFinished();
    }
    screen->createHands();
    state.counters["stored"] = static_cast<double>(screen->store().size());
    screen->runBothModes();
    screen->showDifferingHands();

    double worstGapMs = 0;
    for (auto _ : state) {
        StallProbe probe;
        screen->saveDifferingHandsCsv();
        const double gap = probe.longestMs();  // up to the save's end
        worstGapMs = std::max(worstGapMs, gap);
    }
    state.counters["lines"] = static_cast<double>(screen->handList().handRows());
    state.counters["file_MB"] =
        static_cast<double>(QFile(QDir(dir.path()).filePath(QStringLiteral("FData/souicard001.csv"))).size()) / 1e6;
    state.counters["longest_gui_stall_ms"] = worstGapMs;
    state.counters["messages"] = prompts->messages.size();
    kit::Registry::instance().unload(QStringLiteral("Kihonstep055kairyo"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit::setRandomFactory({});
    kit::paths::setProgramDir(QString());
}

BENCHMARK(BM_EvSimSaveDifferingHands)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
