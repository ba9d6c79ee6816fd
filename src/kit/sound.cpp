#include "kit/sound.h"

#include <QApplication>
#include <QHash>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/sound_testing.h"
#include "kit/wav.h"

namespace kit {

// ---------------------------------------------------------------- the beep

std::vector<qint16> beepSamples() {
    constexpr int kLength = kSoundRate * 120 / 1000;
    constexpr int kFade = kSoundRate * 8 / 1000;
    constexpr double kHz = 880.0, kLevel = 0.45;
    std::vector<qint16> out(kLength);
    for (int i = 0; i < kLength; ++i) {
        const double fade = std::min({1.0, static_cast<double>(i) / kFade, static_cast<double>(kLength - 1 - i) / kFade});
        out[static_cast<size_t>(i)] =
            static_cast<qint16>(std::lround(kLevel * fade * std::sin(2 * std::numbers::pi * kHz * i / kSoundRate) * 32767.0));
    }
    return out;
}

// ---------------------------------------------------------------- the output

// The player's own thread and everything it owns: a PulseAudio main loop,
// and while sounds play a connection to the server with one stream. A sound
// is handed to the server whole as it starts, so no lateness of this thread
// can starve it; a new sound first drops what the server still holds of the
// last one. In between the thread sleeps: it wakes for a sound handed over,
// for the server, and for the next thing due on the kit's clock (the retry
// of an output refused, the close of one quiet for kQuietMs).
class SystemSound::Output {
public:
    // A sound handed over: a file's path, or empty for the beep; with the
    // kit's clock at the moment, by which it grows stale.
    struct Request {
        QString path;
        qint64 atMs = 0;
        qint64 number = 0;  // in the order handed out, from 1
    };

    Output() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), madeOn_(std::this_thread::get_id()) {}
    ~Output() { stop(); }

    // Latest wins: a sound not yet taken up by the thread is replaced. When
    // the thread cannot be started, the sound goes unheard and the next one
    // tries again.
    void hand(Request r) {
        if (wakeFd_ < 0) return;
        {
            std::lock_guard lock(mutex_);
            request_ = std::move(r);
        }
        if (!thread_.joinable() && !startThread()) return;
        wake();
    }
    // A wake that a test waits to see answered (its number).
    qint64 askWake() {
        const qint64 n = ++wakesAsked_;
        wake();
        return n;
    }
    void wake() {
        const quint64 one = 1;
        if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);  // never blocks; a full count is awake anyway
    }
    void stop() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                quit_ = true;
            }
            wake();
            thread_.join();
        }
        if (wakeFd_ >= 0) ::close(wakeFd_);
        wakeFd_ = -1;
    }

    void setThreadStarter(vp::sim::ThreadStarter start) { start_ = std::move(start); }
    void setTakeUpWatch(SoundProbe::TakeUpWatch watch) {
        std::lock_guard lock(mutex_);
        watch_ = std::move(watch);
    }

    void addCounts(SoundCounts& c) const {
        c.opens = opens_;
        c.opensOnGuiThread = opensOnGuiThread_;
        c.opened = opened_;
        c.started = started_;
        c.stale = stale_;
        c.closed = closed_;
        c.failed = failed_;
        c.noMemory = noMemory_;
        c.refusedStarts = refusedStarts_;
        c.wakesAnswered = wakesAnswered_;
        c.takenUpTo = takenUpTo_;
        c.outputOpen = outputOpen_;
        c.running = thread_.joinable();
    }

private:
    // Long enough that a player's pauses between clicks keep the output
    // open: a sink woken from idle may take a while to start a new stream,
    // and a sound asked for meanwhile would only replace the one waiting.
    static constexpr qint64 kQuietMs = 5000;
    // A sound waiting for the output (a server slow to answer, or away) is
    // played once it opens only if asked for this recently; an older one
    // would sound out of its place.
    static constexpr qint64 kFreshMs = 500;
    static constexpr qint64 kFirstRetryMs = 250, kLongestRetryMs = 1000;
    using Samples = std::shared_ptr<const std::vector<qint16>>;
    struct Wanted {
        Samples samples;
        qint64 atMs = 0;
    };

    bool startThread() {
        try {
            std::function<void()> body = [this] { run(); };
            thread_ = start_ ? start_(std::move(body)) : std::thread(std::move(body));
            return true;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        ++refusedStarts_;
        return false;
    }

    void run() {
        loop_ = pa_mainloop_new();
        if (!loop_) return;  // silent from now on
        pa_mainloop_api* api = pa_mainloop_get_api(loop_);
        pa_io_event* woken = api->io_new(api, wakeFd_, PA_IO_EVENT_INPUT, &Output::onWake, this);
        for (;;) {
            const qint64 wakesAsked = wakesAsked_;  // before the clock is read
            std::optional<Request> next;
            SoundProbe::TakeUpWatch watch;
            {
                std::lock_guard lock(mutex_);
                if (quit_) break;
                next.swap(request_);
                if (next) watch = watch_;
            }
            if (next) takeUp(*next, watch);
            const qint64 now = clock().elapsedMs();
            step(now);
            if (next) takenUpTo_ = next->number;
            wakesAnswered_ = wakesAsked;
            if (!waitForEvents(untilNext(now))) break;
        }
        close();
        api->io_free(woken);
        pa_mainloop_free(loop_);
        loop_ = nullptr;
    }

    static void onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void*) {
        quint64 count;
        (void)!::read(fd, &count, sizeof count);
    }

    // Sleeps until an event, or for at most ms (none: no limit); false once
    // the main loop cannot go on.
    bool waitForEvents(qint64 ms) {
        const int timeoutUs = ms < 0 ? -1 : static_cast<int>(std::min<qint64>(ms, 1000000) * 1000);
        return pa_mainloop_prepare(loop_, timeoutUs) >= 0 && pa_mainloop_poll(loop_) >= 0 &&
               pa_mainloop_dispatch(loop_) >= 0;
    }

    // The sound's samples, read now unless read before; without memory for
    // them the sound goes unheard.
    void takeUp(const Request& r, const SoundProbe::TakeUpWatch& watch) {
        wanted_.reset();
        try {
            if (watch) watch(r.path);
            wanted_ = Wanted{samplesFor(r.path), r.atMs};
        } catch (const std::bad_alloc&) {
            ++noMemory_;
        }
    }

    // Does what is due: lets a lost output go; starts the sound wanted on
    // the open output, opens one for it, or lets it go once stale; closes
    // an output quiet for long enough.
    void step(qint64 now) {
        if (lost_) fail();
        if (wanted_ && now - wanted_->atMs > kFreshMs) {
            wanted_.reset();
            ++stale_;
        }
        if (wanted_ && ready_) {
            start(*wanted_->samples, now);
            wanted_.reset();
        } else if (wanted_ && !context_ && now >= nextOpenMs_) {
            open(now);
            if (lost_) fail();  // refused at once: tried again when due
        }
        if (ready_ && !wanted_ && now >= quietFromMs_ + kQuietMs) {
            ++closed_;
            close();
        }
    }

    // How long the thread may sleep before the next thing due: the retry
    // of an output for the sound wanted, or the close of a quiet one; -1
    // when nothing is due but what an event brings.
    qint64 untilNext(qint64 now) const {
        if (lost_) return 0;
        if (wanted_ && !context_) return std::max<qint64>(0, nextOpenMs_ - now);
        if (ready_ && !wanted_) return std::max<qint64>(0, quietFromMs_ + kQuietMs - now);
        return -1;
    }

    Samples samplesFor(const QString& path) {
        if (path.isEmpty()) {
            if (!beep_) beep_ = std::make_shared<const std::vector<qint16>>(beepSamples());
            return beep_;
        }
        Samples& s = files_[path];
        if (!s) {
            std::vector<qint16> samples = wavFileSamples(path);
            s = samples.empty() ? samplesFor(QString()) : std::make_shared<const std::vector<qint16>>(std::move(samples));
        }
        return s;
    }

    // Cuts what the server still holds of the sound before and hands it the
    // whole new one.
    void start(const std::vector<qint16>& samples, qint64 now) {
        if (pa_operation* o = pa_stream_flush(stream_, nullptr, nullptr)) pa_operation_unref(o);
        if (pa_stream_write(stream_, samples.data(), samples.size() * sizeof(qint16), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            lost_ = true;
            return;
        }
        // Plays at once, however short the sound (the server would
        // otherwise wait for as much as its start buffer holds).
        if (pa_operation* o = pa_stream_trigger(stream_, nullptr, nullptr)) pa_operation_unref(o);
        ++started_;
        quietFromMs_ = now + static_cast<qint64>(samples.size()) * 1000 / kSoundRate;
    }

    void open(qint64 now) {
        lastOpenMs_ = now;
        ++opens_;
        if (std::this_thread::get_id() == madeOn_) ++opensOnGuiThread_;
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "Velmora3");
        if (!context_) {
            lost_ = true;
            return;
        }
        pa_context_set_state_callback(context_, &Output::onContextState, this);
        // Never starts a server: one that is not running stays so.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) lost_ = true;
    }

    static void onContextState(pa_context* c, void* self) {
        auto* o = static_cast<Output*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY: o->openStream(); break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: o->lost_ = true; break;
        default: break;
        }
    }

    void openStream() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kSoundRate, 1};
        stream_ = pa_stream_new(context_, "effects", &spec, nullptr);
        if (!stream_) {
            lost_ = true;
            return;
        }
        // The server holds as much as it can (megabytes, more than the
        // longest sound); the short target only asks the sink for a short
        // latency, so that a sound handed over is soon heard.
        const auto bytesOf = [](int ms) { return static_cast<uint32_t>(kSoundRate * ms / 1000 * sizeof(qint16)); };
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = bytesOf(40);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = bytesOf(10);
        attr.fragsize = static_cast<uint32_t>(-1);
        pa_stream_set_state_callback(stream_, &Output::onStreamState, this);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            lost_ = true;
    }

    static void onStreamState(pa_stream* s, void* self) {
        auto* o = static_cast<Output*>(self);
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            o->ready_ = true;
            o->outputOpen_ = true;
            ++o->opened_;
            o->backoffMs_ = kFirstRetryMs;
            o->nextOpenMs_ = 0;
            o->quietFromMs_ = clock().elapsedMs();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED: o->lost_ = true; break;
        default: break;
        }
    }

    void close() {
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        ready_ = false;
        outputOpen_ = false;
    }

    // No server, or the one there went away. The sound wanted is kept; an
    // output lost while open is tried again at once, a refused one after a
    // wait that doubles with each refusal up to kLongestRetryMs.
    void fail() {
        ++failed_;
        const bool wasOpen = ready_;
        lost_ = false;
        close();
        if (wasOpen) {
            nextOpenMs_ = 0;
            backoffMs_ = kFirstRetryMs;
        } else {
            nextOpenMs_ = lastOpenMs_ + backoffMs_;
            backoffMs_ = std::min(backoffMs_ * 2, kLongestRetryMs);
        }
    }

    int wakeFd_;
    const std::thread::id madeOn_;  // the thread the player was made on
    vp::sim::ThreadStarter start_;
    std::thread thread_;
    std::mutex mutex_;
    std::optional<Request> request_;  // guarded by mutex_
    bool quit_ = false;               // guarded by mutex_
    SoundProbe::TakeUpWatch watch_;   // guarded by mutex_

    // The thread's own.
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::optional<Wanted> wanted_;  // taken up, not yet started
    Samples beep_;
    QHash<QString, Samples> files_;
    bool lost_ = false, ready_ = false;
    qint64 quietFromMs_ = 0;  // when the last sound handed to the server ends
    qint64 lastOpenMs_ = 0, nextOpenMs_ = 0, backoffMs_ = kFirstRetryMs;

    // Read by counts() from any thread.
    std::atomic<qint64> opens_{0}, opensOnGuiThread_{0}, opened_{0}, started_{0}, stale_{0}, closed_{0}, failed_{0},
        noMemory_{0}, refusedStarts_{0}, takenUpTo_{0}, wakesAsked_{0}, wakesAnswered_{0};
    std::atomic<bool> outputOpen_{false};
};

// ---------------------------------------------------------------- the player

namespace {

// Players alive now; never destroyed, so a player ended after the
// program's statics still finds it.
std::vector<SystemSound*>& livePlayers() {
    static auto* players = new std::vector<SystemSound*>;
    return *players;
}

}  // namespace

SystemSound::SystemSound() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    receiver_ = new QObject(app);
    output_ = std::make_unique<Output>();
    QObject::connect(app, &QCoreApplication::aboutToQuit, receiver_, [this] { end(); });
    // Runs as the application object begins to end, also without an event
    // loop.
    static const bool once = [] {
        qAddPostRoutine(&SystemSound::endAll);
        return true;
    }();
    (void)once;
    livePlayers().push_back(this);
}

SystemSound::~SystemSound() {
    end();
    std::erase(livePlayers(), this);
}

void SystemSound::endAll() {
    for (SystemSound* p : livePlayers()) p->end();
}

void SystemSound::end() {
    if (output_) output_->stop();
    delete receiver_;  // and any call still queued to it
}

void SystemSound::play(const QString& fileName) {
    wanted_ = fileName;
    wantBeep_ = false;
    post();
}

void SystemSound::beep() {
    wantBeep_ = true;
    post();
}

void SystemSound::post() {
    if (pending_ || !receiver_) return;
    pending_ = true;
    ++posted_;
    QMetaObject::invokeMethod(receiver_, [this] { handOut(); }, Qt::QueuedConnection);
}

void SystemSound::handOut() {
    pending_ = false;
    Output::Request r;
    if (!wantBeep_) r.path = Assets::instance().findFile(wanted_);  // none: the beep
    r.atMs = clock().elapsedMs();
    lastHandedOut_ = wantBeep_ ? QStringLiteral("beep") : wanted_;
    r.number = ++handedOut_;
    output_->hand(std::move(r));
}

SoundCounts SoundProbe::counts(const SystemSound& player) {
    SoundCounts c;
    c.posted = player.posted_;
    c.handedOut = player.handedOut_;
    c.lastHandedOut = player.lastHandedOut_;
    c.ended = !player.receiver_;
    if (player.output_) player.output_->addCounts(c);
    return c;
}

void SoundProbe::setThreadStarter(SystemSound& player, vp::sim::ThreadStarter start) {
    if (player.output_) player.output_->setThreadStarter(std::move(start));
}

void SoundProbe::setTakeUpWatch(SystemSound& player, TakeUpWatch watch) {
    if (player.output_) player.output_->setTakeUpWatch(std::move(watch));
}

qint64 SoundProbe::wake(SystemSound& player) { return player.output_ ? player.output_->askWake() : 0; }

// ---------------------------------------------------------------- the slot

namespace {

Replaceable<SoundPlayer>& slot() {
    static Replaceable<SoundPlayer> s([]() -> std::unique_ptr<SoundPlayer> {
        // Headless runs have no audio to play to.
        if (QApplication::platformName() == QLatin1String("offscreen")) return std::make_unique<SilentSound>();
        return makeSystemSound();
    });
    return s;
}

}  // namespace

SoundPlayer& sound() { return slot().get(); }
std::unique_ptr<SoundPlayer> setSound(std::unique_ptr<SoundPlayer> s) { return slot().replace(std::move(s)); }
std::unique_ptr<SoundPlayer> makeSystemSound() { return std::make_unique<SystemSound>(); }

}  // namespace kit
