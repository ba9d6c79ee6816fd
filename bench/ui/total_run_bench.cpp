// The total training's automatic run with the screen shown (offscreen
// platform, sounds muted, all three aids ticked): "100H" x "1000" hands, from
// the click on "自動スタート" until the run's last refresh.
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>

#include "kit/registry.h"
#include "kit/sound.h"
#include "screens/play/total_training.h"

namespace {

void BM_TotalTrainingAutoRun(benchmark::State& state) {
    kit::ScopedSilentSound silent;
    auto& registry = kit::Registry::instance();
    const QString name = QString::fromUtf8(screens::TotalTrainingScreen::kName);
    std::int64_t hands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* screen = qobject_cast<screens::TotalTrainingScreen*>(registry.show(name));
        screen->findChild<QComboBox*>("Combo3")->setCurrentText("100H");
        screen->findChild<QComboBox*>("Combo4")->setCurrentText("1000");
        for (const char* box : {"Check1", "Check2", "Check3", "Check4"})
            screen->findChild<QCheckBox*>(box)->setChecked(true);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QTest::mouseClick(screen->findChild<QPushButton*>("Command4"), Qt::LeftButton);

        state.PauseTiming();
        hands += screen->session().handsDealt();
        state.counters["refreshes"] = static_cast<double>(screen->runRefreshes());
        registry.unload(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(hands);
}
BENCHMARK(BM_TotalTrainingAutoRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
