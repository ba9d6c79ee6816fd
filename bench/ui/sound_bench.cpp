// What sound costs. The strategy simulation screen, shown offscreen, runs
// 100H x 1000 hands with the real player: muted (効果音なし ticked), with
// sound and no sound server, and with sound played to a private server
// (a sink that plays to nothing). With sound a run should cost at most 1.1x
// the muted one. And one call to play() alone.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <optional>

#include "kit/random.h"
#include "kit/registry.h"
#include "kit/sound.h"
#include "kit/sound_testing.h"
#include "screens/sim/strategy_simulation.h"
#include "support/sound_server.h"

namespace {

enum class Sound { Muted, NoServer, Server };

// The real player, pointed at the private server or at a socket no server
// listens on; put back as it was at the end.
class RealPlayer {
public:
    explicit RealPlayer(Sound sound) {
        if (sound == Sound::Server) server_.emplace();
        else noServer_.emplace("PULSE_SERVER", "unix:/nonexistent/velmora-bench-no-server");
        player_.emplace();
    }
    std::string failure() const { return server_ && !server_->ok() ? server_->failure() : std::string(); }
    const kit::SystemSound& player() { return player_->get(); }
    testing_support::PrivateSoundServer* server() { return server_ ? &*server_ : nullptr; }

private:
    std::optional<testing_support::PrivateSoundServer> server_;
    std::optional<testing_support::ScopedEnv> noServer_;
    std::optional<kit::ScopedSystemSound> player_;  // goes first
};

void strategyRun(benchmark::State& state, Sound sound) {
    RealPlayer real(sound);
    if (!real.failure().empty()) {
        state.SkipWithError(real.failure().c_str());
        return;
    }
    kit::setRandomFactory([] { return std::make_unique<vp::SeededRandom>(20261218); });
    const QString name = QStringLiteral("Kihonstep04");
    const qint64 heardFrom = real.server() ? real.server()->mark() : 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* screen = qobject_cast<screens::SimScreen*>(kit::Registry::instance().show(name));
        screen->findChild<QComboBox*>(QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("100H"));
        screen->findChild<QComboBox*>(QStringLiteral("Combo4"))->setCurrentText(QStringLiteral("1000"));
        screen->findChild<QCheckBox*>(QStringLiteral("Check4"))->setChecked(sound == Sound::Muted);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        screen->runSimulation();
        state.PauseTiming();
        state.counters["hands"] = static_cast<double>(screen->machine().runHandIndex());
        kit::Registry::instance().unload(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    const kit::SoundCounts c = kit::SoundProbe::counts(real.player());
    state.counters["handed_out"] = static_cast<double>(c.handedOut);
    state.counters["opened"] = static_cast<double>(c.opened);
    if (real.server()) state.counters["heard"] = real.server()->waitToHear(heardFrom) ? 1 : 0;
    kit::setRandomFactory({});
}

void BM_StrategyRunMuted(benchmark::State& state) { strategyRun(state, Sound::Muted); }
void BM_StrategyRunSoundNoServer(benchmark::State& state) { strategyRun(state, Sound::NoServer); }
void BM_StrategyRunSoundServer(benchmark::State& state) { strategyRun(state, Sound::Server); }
BENCHMARK(BM_StrategyRunMuted)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StrategyRunSoundNoServer)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StrategyRunSoundServer)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

// One call, the sound wanted noted; the one queued call it may post is run
// outside the timing now and then.
void BM_PlayCall(benchmark::State& state) {
    RealPlayer real(Sound::NoServer);
    const QString names[] = {QStringLiteral("Card.wav"), QStringLiteral("Bigcoin.wav")};
    int i = 0;
    for (auto _ : state) {
        kit::sound().play(names[i & 1]);
        if (++i % 4096 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PlayCall);

// The same with the name made for each call, as the screens did before they
// kept their names (the name alone costs most of it).
void BM_PlayCallWithItsName(benchmark::State& state) {
    RealPlayer real(Sound::NoServer);
    const char* names[] = {"Card.wav", "Bigcoin.wav"};
    int i = 0;
    for (auto _ : state) {
        kit::sound().play(QString::fromLatin1(names[i & 1]));
        if (++i % 4096 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PlayCallWithItsName);

}  // namespace
