#include "kit/sound.h"

#include <QApplication>
#include <QFile>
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
#include <cstring>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>

#include "kit/assets.h"
#include "kit/clock.h"

namespace kit {

// ---------------------------------------------------------------- samples

namespace {

quint32 le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (quint32(u[3]) << 24);
}
quint16 le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<quint16>(u[0] | (u[1] << 8));
}

// One sample of a PCM frame's channel as a value in [-1, 1].
double sampleAt(const char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        return std::isfinite(f) ? std::clamp(static_cast<double>(f), -1.0, 1.0) : 0.0;
    }
    switch (bits) {
    case 8: return (static_cast<unsigned char>(p[0]) - 128) / 128.0;
    case 16: return static_cast<qint16>(le16(p)) / 32768.0;
    case 24: {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        const auto top = static_cast<qint32>((quint32(u[0]) << 8) | (quint32(u[1]) << 16) | (quint32(u[2]) << 24));
        return (top >> 8) / 8388608.0;
    }
    default: return static_cast<qint32>(le32(p)) / 2147483648.0;
    }
}

qint16 toSample(double v) { return static_cast<qint16>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

}  // namespace

std::vector<qint16> wavSamples(const QByteArray& wav) {
    const char* b = wav.constData();
    const qsizetype size = wav.size();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return {};
    int format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    const char* data = nullptr;
    qsizetype dataSize = 0;
    for (qsizetype at = 12; at + 8 <= size;) {
        const quint32 chunk = le32(b + at + 4);
        const qsizetype body = at + 8;
        const qsizetype inFile = std::min<qsizetype>(chunk, size - body);
        if (std::memcmp(b + at, "fmt ", 4) == 0 && inFile >= 16) {
            format = le16(b + body);
            channels = le16(b + body + 2);
            rate = le32(b + body + 4);
            bits = le16(b + body + 14);
            if (format == 0xFFFE && inFile >= 26) format = le16(b + body + 24);  // the extensible form's sub-format
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            data = b + body;
            dataSize = inFile;
        }
        at = body + chunk + (chunk & 1);
    }
    const bool isFloat = format == 3 && bits == 32;
    const bool isInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!data || channels < 1 || rate < 1000 || rate > 384000 || !(isFloat || isInt)) return {};
    const int frameBytes = channels * bits / 8;
    const qsizetype frames = dataSize / frameBytes;
    // One channel: the mean of the frame's channels.
    std::vector<double> mono(static_cast<size_t>(frames));
    for (qsizetype f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) sum += sampleAt(data + f * frameBytes + c * bits / 8, bits, isFloat);
        mono[static_cast<size_t>(f)] = sum / channels;
    }
    std::vector<qint16> out;
    if (rate == static_cast<quint32>(kSoundRate)) {
        out.reserve(mono.size());
        for (double v : mono) out.push_back(toSample(v));
        return out;
    }
    // Another rate: read between the samples, in a straight line.
    const double step = static_cast<double>(rate) / kSoundRate;
    const auto count = static_cast<size_t>(static_cast<double>(frames) / step);
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto lo = static_cast<size_t>(at);
        const double frac = at - static_cast<double>(lo);
        const double next = lo + 1 < mono.size() ? mono[lo + 1] : mono[lo];
        out.push_back(toSample(mono[lo] * (1 - frac) + next * frac));
    }
    return out;
}

std::vector<qint16> beepSamples() {
    constexpr int kLength = kSoundRate * 120 / 1000;
    constexpr int kFade = kSoundRate * 8 / 1000;
    constexpr double kHz = 880.0, kLevel = 0.45;
    std::vector<qint16> out(kLength);
    for (int i = 0; i < kLength; ++i) {
        const double fade = std::min({1.0, static_cast<double>(i) / kFade, static_cast<double>(kLength - 1 - i) / kFade});
        out[static_cast<size_t>(i)] =
            toSample(kLevel * fade * std::sin(2 * std::numbers::pi * kHz * i / kSoundRate));
    }
    return out;
}

// ---------------------------------------------------------------- the output

// The player's own thread and everything it owns: a PulseAudio main loop,
// and while sounds play a connection to the server with one stream. The
// stream asks for samples as it plays them; it is fed the current sound and
// then silence, and closed once the silence has lasted kIdleMs. A new sound
// drops what the stream still holds and starts at once.
class SystemSound::Output {
public:
    // A sound handed over: a file's path, or empty for the beep; with the
    // kit's clock at the moment, which paces the attempts to open.
    struct Request {
        QString path;
        qint64 atMs = 0;
        qint64 number = 0;  // in the order handed out, from 1
    };

    Output() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), madeOn_(std::this_thread::get_id()) {}
    ~Output() { stop(); }

    // Latest wins: a sound not yet taken up by the thread is replaced.
    void hand(Request r) {
        if (wakeFd_ < 0) return;
        {
            std::lock_guard lock(mutex_);
            request_ = std::move(r);
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake();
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

    void addCounts(Counts& c) const {
        c.opens = opens_;
        c.opensOnGuiThread = opensOnGuiThread_;
        c.opened = opened_;
        c.closed = closed_;
        c.failed = failed_;
        c.takenUpTo = takenUpTo_;
        c.outputOpen = outputOpen_;
        c.running = thread_.joinable();
    }

private:
    // Long enough that a player's pauses between clicks keep the output
    // open: a sink woken from idle may take a while to start a new stream
    // (PulseAudio's null sink up to 2 s), and a sound asked for meanwhile
    // would only replace the one waiting.
    static constexpr int kIdleMs = 5000;
    static constexpr qint64 kFirstRetryMs = 250, kLongestRetryMs = 8000;
    static constexpr size_t kFrameBytes = sizeof(qint16);
    using Samples = std::shared_ptr<const std::vector<qint16>>;

    void wake() {
        const quint64 one = 1;
        if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);  // never blocks; a full count is awake anyway
    }

    void run() {
        loop_ = pa_mainloop_new();
        if (loop_) {
            pa_mainloop_api* api = pa_mainloop_get_api(loop_);
            pa_io_event* woken = api->io_new(api, wakeFd_, PA_IO_EVENT_INPUT, &Output::onWake, this);
            for (;;) {
                settle();  // what the last pass left to do
                std::optional<Request> next;
                {
                    std::lock_guard lock(mutex_);
                    if (quit_) break;
                    next.swap(request_);
                }
                if (next) {
                    begin(*next);
                    takenUpTo_ = next->number;
                    settle();  // an opening refused at once
                }
                if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) break;
            }
            close();
            api->io_free(woken);
            pa_mainloop_free(loop_);
            loop_ = nullptr;
        }
    }

    // An output lost is let go; one quiet long enough is closed.
    void settle() {
        if (lost_) fail();
        else if (idle_) close();
    }

    static void onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void*) {
        quint64 count;
        (void)!::read(fd, &count, sizeof count);
    }

    Samples samplesFor(const QString& path) {
        if (path.isEmpty()) {
            if (!beep_) beep_ = std::make_shared<const std::vector<qint16>>(beepSamples());
            return beep_;
        }
        Samples& s = files_[path];
        if (!s) {
            QFile file(path);
            std::vector<qint16> samples;
            if (file.open(QIODevice::ReadOnly)) samples = wavSamples(file.readAll());
            s = samples.empty() ? samplesFor(QString()) : std::make_shared<const std::vector<qint16>>(std::move(samples));
        }
        return s;
    }

    void begin(const Request& r) {
        current_ = samplesFor(r.path);
        at_ = 0;
        silentBytes_ = 0;
        idle_ = false;
        if (!context_) {
            open(r.atMs);
            return;
        }
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
            // Cut: what the server still holds of the last sound is dropped,
            // and the new one follows at once.
            if (pa_operation* o = pa_stream_flush(stream_, nullptr, nullptr)) pa_operation_unref(o);
            feed(pa_stream_writable_size(stream_));
        }
    }

    void open(qint64 atMs) {
        if (atMs < nextOpenMs_) return;  // refused a moment ago: this sound goes unheard
        lastOpenMs_ = atMs;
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
        // A short buffer, so a cut is heard at once.
        const auto bytesOf = [](int ms) { return static_cast<uint32_t>(kSoundRate * ms / 1000 * kFrameBytes); };
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = bytesOf(40);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = bytesOf(10);
        attr.fragsize = static_cast<uint32_t>(-1);
        pa_stream_set_state_callback(stream_, &Output::onStreamState, this);
        pa_stream_set_write_callback(stream_, &Output::onWritable, this);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            lost_ = true;
    }

    static void onStreamState(pa_stream* s, void* self) {
        auto* o = static_cast<Output*>(self);
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            o->outputOpen_ = true;
            ++o->opened_;
            o->backoffMs_ = kFirstRetryMs;
            o->nextOpenMs_ = 0;
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED: o->lost_ = true; break;
        default: break;
        }
    }

    static void onWritable(pa_stream*, size_t bytes, void* self) { static_cast<Output*>(self)->feed(bytes); }

    // Writes what the stream asks for: the rest of the current sound, then
    // silence, counted towards closing.
    void feed(size_t bytes) {
        while (bytes > 0 && stream_) {
            void* buffer = nullptr;
            size_t n = bytes;
            if (pa_stream_begin_write(stream_, &buffer, &n) < 0 || !buffer || n == 0) return;
            n -= n % kFrameBytes;
            if (n == 0) {
                pa_stream_cancel_write(stream_);
                return;
            }
            auto* out = static_cast<qint16*>(buffer);
            const size_t frames = n / kFrameBytes;
            size_t done = 0;
            if (current_) {
                done = std::min(frames, current_->size() - at_);
                std::copy_n(current_->data() + at_, done, out);
                at_ += done;
                if (at_ >= current_->size()) current_.reset();
            }
            std::fill(out + done, out + frames, qint16{0});
            silentBytes_ += (frames - done) * kFrameBytes;
            if (pa_stream_write(stream_, buffer, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                lost_ = true;
                return;
            }
            bytes -= std::min(bytes, n);
        }
        if (silentBytes_ >= static_cast<size_t>(kSoundRate) * kIdleMs / 1000 * kFrameBytes) idle_ = true;
    }

    // Closes the output after a silence; the next sound opens it again.
    void close() {
        if (context_ && outputOpen_ && idle_) ++closed_;
        idle_ = false;
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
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
        outputOpen_ = false;
    }

    // No server, or the one there went away: silent until the next attempt,
    // each refusal doubling the wait before it (up to kLongestRetryMs).
    void fail() {
        ++failed_;
        const bool wasPlaying = outputOpen_;
        lost_ = false;
        idle_ = false;
        current_.reset();
        close();
        if (wasPlaying) {
            nextOpenMs_ = 0;
            backoffMs_ = kFirstRetryMs;
        } else {
            nextOpenMs_ = lastOpenMs_ + backoffMs_;
            backoffMs_ = std::min(backoffMs_ * 2, kLongestRetryMs);
        }
    }

    int wakeFd_;
    const std::thread::id madeOn_;  // the thread the player was made on
    std::thread thread_;
    std::mutex mutex_;
    std::optional<Request> request_;  // guarded by mutex_
    bool quit_ = false;               // guarded by mutex_

    // The thread's own.
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    Samples current_, beep_;
    QHash<QString, Samples> files_;
    size_t at_ = 0, silentBytes_ = 0;
    bool lost_ = false, idle_ = false;
    qint64 lastOpenMs_ = 0, nextOpenMs_ = 0, backoffMs_ = kFirstRetryMs;

    // Read by counts() from any thread.
    std::atomic<qint64> opens_{0}, opensOnGuiThread_{0}, opened_{0}, closed_{0}, failed_{0}, takenUpTo_{0};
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

SystemSound::Counts SystemSound::counts() const {
    Counts c;
    c.posted = posted_;
    c.handedOut = handedOut_;
    c.lastHandedOut = lastHandedOut_;
    c.ended = !receiver_;
    if (output_) output_->addCounts(c);
    return c;
}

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
