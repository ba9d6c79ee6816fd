// A private sound server for a test, the way a desktop has one: PulseAudio
// run from the test's own temporary folder (its socket, its runtime and
// configuration folders, never the user's), with one sink that plays to
// nothing as its default, and a recorder of that sink's monitor. While it
// lives, this process's sound clients are pointed at it; at its end both
// processes are killed (and they die with the test program, should it die
// first). A test marks the recording, makes a sound, and waits to hear it,
// sample for sample: the sink plays 16-bit mono at the recording's rate, so
// what is recorded is what was played.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <signal.h>
#include <sys/prctl.h>
#include <vector>

#include "support/hang_guard.h"

namespace testing_support {

// An environment variable set for a scope, then put back as it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (old_) qputenv(name_, *old_);
        else qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

class PrivateSoundServer {
public:
    static constexpr int kRate = 44100;      // what the recording holds: 16-bit mono at this rate
    static constexpr int kHeardLevel = 1000;  // a sample this loud or louder is sound

    // Starts the server and the recorder; ok() tells whether both run.
    PrivateSoundServer() {
        if (!dir_.isValid()) {
            failure_ = "no temporary folder";
            return;
        }
        socket_ = dir_.filePath(QStringLiteral("native"));
        QDir(dir_.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(dir_.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile conf(dir_.filePath(QStringLiteral("client.conf")));
        if (!conf.open(QIODevice::WriteOnly) ||
            conf.write("autospawn = no\ncookie-file = " + dir_.filePath(QStringLiteral("cookie")).toLocal8Bit() + "\n") < 0) {
            failure_ = "cannot write client.conf in the temporary folder";
            return;
        }
        conf.close();
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, &recorder_,
                         [this] { recorded_ += recorder_.readAllStandardOutput(); });
        // What the recorder says: that its stream is made (then the times
        // it prints on and on, let go).
        QObject::connect(&recorder_, &QProcess::readyReadStandardError, &recorder_, [this] {
            if (recorder_.readAllStandardError().contains("Stream successfully created")) recording_ = true;
        });
        pointedAt_.emplace("PULSE_SERVER", server().toLocal8Bit());
        configured_.emplace("PULSE_CLIENTCONFIG", conf.fileName().toLocal8Bit());
        start();
    }
    ~PrivateSoundServer() { stop(); }  // the variables are put back after
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool ok() const { return failure_.isEmpty(); }
    // Why the server or the recorder is not running.
    std::string failure() const { return "no private sound server: " + failure_.toStdString(); }
    QString server() const { return QStringLiteral("unix:") + socket_; }

    // Stops the server as a hung one (it takes connections and answers
    // nothing), and lets it go on.
    void freeze() { ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP); }
    void thaw() { ::kill(static_cast<pid_t>(server_.processId()), SIGCONT); }

    // Kills the server and the recorder (a server gone during a session).
    void stop() {
        thaw();
        for (QProcess* p : {&recorder_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            waitForFinished(*p);
        }
    }
    // Starts them again, on the same socket (the server back).
    void start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("run/pulse")));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), dir_.filePath(QStringLiteral("state")));
        env.remove(QStringLiteral("DISPLAY"));  // no publishing on an X server
        for (QProcess* p : {&server_, &recorder_}) {
            p->setProcessEnvironment(env);
            p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        }
        failure_.clear();
        QFile::remove(socket_);
        server_.start(QStringLiteral("pulseaudio"),
                      {"--daemonize=no", "--system=no", "-n", "--exit-idle-time=-1", "--disallow-exit",
                       "--use-pid-file=no", "--log-target=stderr", "--log-level=error",
                       "-L", "module-null-sink sink_name=velmora_test_sink format=s16le rate=44100 channels=1",
                       "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
        if (!waitForStarted(server_)) {
            failure_ = "pulseaudio did not start (" + server_.errorString() +
                       "); ./test.sh installs it (packages pulseaudio, pulseaudio-utils)";
            return;
        }
        if (!waitUntil([this] { return QFileInfo::exists(socket_) || server_.state() == QProcess::NotRunning; }) ||
            server_.state() == QProcess::NotRunning) {
            failure_ = "pulseaudio made no socket: " + QString::fromLocal8Bit(server_.readAllStandardError());
            return;
        }
        recorded_.clear();
        recording_ = false;
        recorder_.start(QStringLiteral("parec"),
                        {"-v", "--server=" + server(), "--device=velmora_test_sink.monitor", "--raw", "--format=s16le",
                         "--rate=44100", "--channels=1", "--latency-msec=10"});
        if (!waitForStarted(recorder_)) {
            failure_ = "parec did not start (" + recorder_.errorString() + "); ./test.sh installs pulseaudio-utils";
            return;
        }
        if (!waitUntil([this] { return recording_ || recorder_.state() == QProcess::NotRunning; }) || !recording_) {
            failure_ = "parec made no recording stream";
            return;
        }
        // The sink, idle since it started, renders in blocks of 2 s and
        // takes up the recorder's short latency only after the block under
        // way: suspended and resumed, it starts anew at that latency.
        for (const char* suspend : {"1", "0"}) {
            QProcess pactl;
            pactl.start(QStringLiteral("pactl"), {"--server=" + server(), "suspend-sink", "velmora_test_sink", suspend});
            if (!waitForFinished(pactl) || pactl.exitCode() != 0) {
                failure_ = "pactl cannot wake the sink: " + QString::fromLocal8Bit(pactl.readAllStandardError());
                return;
            }
        }
        // Recording: the sink's silence comes in.
        if (!waitUntil([this] { return !recorded_.isEmpty() || recorder_.state() == QProcess::NotRunning; }) ||
            recorded_.isEmpty())
            failure_ = "parec records nothing";
    }

    // The number of samples recorded so far: a mark to hear from.
    qint64 mark() const { return recorded_.size() / 2; }
    qint16 sample(qint64 i) const {
        const auto* b = reinterpret_cast<const unsigned char*>(recorded_.constData() + 2 * i);
        return static_cast<qint16>(b[0] | (b[1] << 8));
    }
    // The first sample from `from` on that is sound, or -1.
    qint64 firstHeard(qint64 from) const {
        for (qint64 i = from; i < mark(); ++i)
            if (std::abs(sample(i)) >= kHeardLevel) return i;
        return -1;
    }

    // Waits until something is heard after the mark; false when the hang
    // limit came first, or the recorder stopped.
    bool waitToHear(qint64 from) {
        return waitUntil([&] { return firstHeard(from) >= 0 || recorder_.state() == QProcess::NotRunning; }) &&
               firstHeard(from) >= 0;
    }

    // A sink that rewinds to start a stream at once (the null sink does, by
    // a block of the recorder's latency) may start a sound up to that block
    // into its samples; from there on the server plays every sample as it
    // is. A sound heard whole is its samples from at most this far after its
    // first loud one to its last loud one, sample for sample.
    static constexpr qint64 kLeadSamples = kRate * 10 / 1000;

    // Waits for the first sound after the mark and tells how it differs
    // from `sound` heard whole: empty when it does not.
    std::string hearFirst(qint64 from, const std::vector<qint16>& sound) {
        const Loud loud(sound);
        if (loud.empty()) return "nothing loud to listen for";
        qint64 start = -1;
        const bool done = waitUntil([&] {
            if (start < 0) start = firstHeard(from);
            return (start >= 0 && mark() - start >= loud.length()) || recorder_.state() == QProcess::NotRunning;
        });
        if (start < 0) return "nothing heard";
        if (!done) return "heard only " + std::to_string(mark() - start) + " samples";
        qint64 longest = -1, longestFrom = loud.first;
        for (qint64 j = loud.first; j <= loud.first + kLeadSamples && j <= loud.last; ++j) {
            const qint64 same = sameFor(start, sound, j, loud.last);
            if (same > loud.last - j) return {};
            if (same > longest) longest = same, longestFrom = j;
        }
        return "heard as played from its sample " + std::to_string(longestFrom) + " on for " + std::to_string(longest) +
               " samples of " + std::to_string(loud.last - longestFrom + 1) + ", then " +
               std::to_string(sample(start + longest)) + " where it has " +
               std::to_string(sound[static_cast<size_t>(longestFrom + longest)]);
    }

    // Waits until `sound` is heard whole anywhere after the mark; where its
    // samples from kLeadSamples after its first loud one are heard, or -1
    // when the hang limit came first or the recorder stopped.
    qint64 waitToHearWhole(qint64 from, const std::vector<qint16>& sound) {
        const Loud loud(sound);
        if (loud.empty()) return -1;
        const qint64 anchor = std::min(loud.first + kLeadSamples, loud.last);
        qint64 at = from, found = -1;
        waitUntil([&] {
            for (; at < mark(); ++at) {
                const qint64 same = sameFor(at, sound, anchor, loud.last);
                if (same > loud.last - anchor) {
                    found = at;
                    return true;
                }
                if (at + same == mark()) break;  // the same so far: wait for more
            }
            return recorder_.state() == QProcess::NotRunning;
        });
        return found;
    }

private:
    // Where a sound's loud part lies: its first and last sample this loud.
    struct Loud {
        explicit Loud(const std::vector<qint16>& s) {
            for (size_t i = 0; i < s.size(); ++i) {
                if (std::abs(s[i]) < kHeardLevel) continue;
                if (first < 0) first = static_cast<qint64>(i);
                last = static_cast<qint64>(i);
            }
        }
        bool empty() const { return first < 0; }
        qint64 length() const { return last - first + 1; }
        qint64 first = -1, last = -1;
    };

    // For how many samples the recording from `at` on is the sound's from
    // `from` on, up to its sample `last`, as far as recorded.
    qint64 sameFor(qint64 at, const std::vector<qint16>& sound, qint64 from, qint64 last) const {
        qint64 k = 0;
        while (from + k <= last && at + k < mark() && sample(at + k) == sound[static_cast<size_t>(from + k)]) ++k;
        return k;
    }

    QTemporaryDir dir_;
    QString socket_;
    QString failure_;
    std::optional<ScopedEnv> pointedAt_, configured_;  // this process's clients pointed at the server
    QProcess server_, recorder_;
    QByteArray recorded_;
    bool recording_ = false;  // the recorder's stream is made
};

}  // namespace testing_support
