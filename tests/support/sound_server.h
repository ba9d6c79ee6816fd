// A private sound server for a test, the way a desktop has one: PulseAudio
// run from the test's own temporary folder (its socket, its runtime and
// configuration folders, never the user's), with one sink that plays to
// nothing as its default, and a recorder of that sink's monitor. While it
// lives, this process's sound clients are pointed at it; at its end both
// processes are killed (and they die with the test program, should it die
// first). A test marks the recording, makes a sound, and waits to hear it.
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

    // Kills the server and the recorder (a server gone during a session).
    void stop() {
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
                       "-L", "module-null-sink sink_name=velmora_test_sink",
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
        recorder_.start(QStringLiteral("parec"),
                        {"--server=" + server(), "--device=velmora_test_sink.monitor", "--raw", "--format=s16le",
                         "--rate=44100", "--channels=1", "--latency-msec=10"});
        if (!waitForStarted(recorder_)) {
            failure_ = "parec did not start (" + recorder_.errorString() + "); ./test.sh installs pulseaudio-utils";
            return;
        }
        // Recording: the sink's silence comes in.
        if (!waitUntil([this] { return !recorded_.isEmpty() || recorder_.state() == QProcess::NotRunning; }) ||
            recorded_.isEmpty())
            failure_ = "parec records nothing: " + QString::fromLocal8Bit(recorder_.readAllStandardError());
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

    // A sound heard after the mark and the quiet after it, as samples from
    // its first loud sample to its last; none when the hang limit came
    // first. The sound has ended once quietMs of quiet follow it.
    std::optional<std::vector<qint16>> hearWhole(qint64 from, int quietMs = 400) {
        const qint64 quiet = qint64(kRate) * quietMs / 1000;
        qint64 scanned = from, first = -1, last = -1;
        const bool done = waitUntil([&] {
            for (; scanned < mark(); ++scanned) {
                if (std::abs(sample(scanned)) < kHeardLevel) continue;
                if (first < 0) first = scanned;
                last = scanned;
            }
            return (first >= 0 && mark() - last > quiet) || recorder_.state() == QProcess::NotRunning;
        });
        if (!done || first < 0 || mark() - last <= quiet) return std::nullopt;
        std::vector<qint16> out;
        for (qint64 i = first; i <= last; ++i) out.push_back(sample(i));
        return out;
    }

private:
    QTemporaryDir dir_;
    QString socket_;
    QString failure_;
    std::optional<ScopedEnv> pointedAt_, configured_;  // this process's clients pointed at the server
    QProcess server_, recorder_;
    QByteArray recorded_;
};

}  // namespace testing_support
