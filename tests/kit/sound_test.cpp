// The real sound player: its rule without a sound server (a call only notes
// the sound, once per event pass one is handed out, the latest wins, nothing
// waits for the server, the retries), the samples it plays and the files it
// refuses, its end with the application, a thread it cannot start or memory
// it cannot get, and what a private server with a recorded sink hears.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cmath>
#include <cstring>
#include <functional>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/sound.h"
#include "kit/sound_testing.h"
#include "kit/wav.h"
#include "support/hang_guard.h"
#include "support/refusing_threads.h"
#include "support/sound_server.h"

namespace {

using kit::SoundCounts;
using kit::SoundProbe;
using kit::SystemSound;
using testing_support::PrivateSoundServer;

const QStringList kSounds = {"Card.wav", "CardDeal.wav", "Hold.wav", "Bigcoin.wav", "Smcoin.wav", "Micoin.wav"};

// ---------------------------------------------------------------- samples

// A WAV's bytes; its data chunk says it holds dataBytes (by default, as
// many as it does).
QByteArray wav(int format, int channels, int rate, int bits, const QByteArray& data, qint64 dataBytes = -1) {
    if (dataBytes < 0) dataBytes = data.size();
    QByteArray out;
    const auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto u16 = [&out](quint16 v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(static_cast<quint32>(4 + 8 + 16 + 8 + dataBytes));
    out += "WAVEfmt ";
    u32(16);
    u16(static_cast<quint16>(format));
    u16(static_cast<quint16>(channels));
    u32(static_cast<quint32>(rate));
    u32(static_cast<quint32>(rate * channels * bits / 8));
    u16(static_cast<quint16>(channels * bits / 8));
    u16(static_cast<quint16>(bits));
    out += "data";
    u32(static_cast<quint32>(dataBytes));
    return out + data;
}
QByteArray floats(std::initializer_list<float> values) {
    QByteArray out;
    for (float f : values) out.append(reinterpret_cast<const char*>(&f), sizeof f);
    return out;
}
QByteArray shorts(std::initializer_list<qint16> values) {
    QByteArray out;
    for (qint16 v : values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
    return out;
}

struct WavCase {
    const char* name;
    QByteArray bytes;
    std::vector<qint16> expected;
};

TEST(SoundSamples, EveryWavFormIsOneChannelAtTheOutputRate) {
    const std::vector<WavCase> cases = {
        {"16-bit mono", wav(1, 1, 44100, 16, QByteArray("\x00\x00\xe8\x03\x18\xfc", 6)), {0, 1000, -1000}},
        {"16-bit at full scale, as it is", wav(1, 1, 44100, 16, shorts({32767, -32768, 20001})), {32767, -32768, 20001}},
        // Left full, right at its middle: half; at half the rate, twice the samples.
        {"8-bit stereo at 22050", wav(1, 2, 22050, 8, QByteArray("\xff\x80\xff\x80", 4)), {16256, 16256, 16256, 16256}},
        // Between two samples, their mean; after the last, the last.
        {"16-bit mono at 22050", wav(1, 1, 22050, 16, shorts({0, 1000})), {0, 500, 1000, 1000}},
        {"24-bit mono, a half and a negative half", wav(1, 1, 44100, 24, QByteArray("\x00\x00\x40\x00\x00\xc0", 6)),
         {16384, -16384}},
        {"32-bit float stereo", wav(3, 2, 44100, 32, floats({0.25f, 0.75f, -1.0f, -1.0f})), {16384, -32767}},
        {"not a WAV", QByteArray("RIFX\x10\x00\x00\x00WAVE", 12), {}},
        {"no data", wav(1, 1, 44100, 16, {}).left(36), {}},
        {"12-bit", wav(1, 1, 44100, 12, QByteArray("\x00\x10", 2)), {}},
    };
    for (const WavCase& c : cases) EXPECT_EQ(kit::wavSamples(c.bytes), c.expected) << c.name;
}

// A WAV of any length as a device: the header, then as many zero bytes as
// it says it holds, never kept; counts the bytes read from it.
class WavDevice : public QIODevice {
public:
    WavDevice(const QByteArray& header, qint64 size) : header_(header), size_(size) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return size_; }
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 at = pos();
        const qint64 n = std::min(max, size_ - at);
        for (qint64 i = 0; i < n; ++i) data[i] = at + i < header_.size() ? header_[at + i] : '\0';
        bytesRead += std::max<qint64>(n, 0);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray header_;
    qint64 size_;
};

// A sound too large or too long is known from the size and the header
// alone: none of its samples is read. One at the limits is read whole.
TEST(SoundSamples, ASoundTooLargeOrTooLongIsRefusedBeforeItsSamplesAreRead) {
    struct Case {
        const char* name;
        int rate, bits;
        qint64 dataBytes;
        size_t expectedSamples;
    };
    const qint64 huge = qint64(500) << 20;
    const std::vector<Case> cases = {
        {"500 MiB", 44100, 16, huge, 0},
        {"one byte over the largest file", 384000, 32, kit::kLargestSoundFileBytes - 43, 0},
        {"a frame longer than the longest sound", 8000, 8, 8 * kit::kLongestSoundMs + 1, 0},
        {"as long as the longest sound", 8000, 8, 8 * kit::kLongestSoundMs,
         static_cast<size_t>(kit::kSoundRate * kit::kLongestSoundMs / 1000)},
    };
    for (const Case& c : cases) {
        const QByteArray header = wav(1, 1, c.rate, c.bits, {}, c.dataBytes);
        WavDevice device(header, header.size() + c.dataBytes);
        EXPECT_EQ(kit::readWav(device).size(), c.expectedSamples) << c.name;
        if (c.expectedSamples == 0) {
            EXPECT_LE(device.bytesRead, header.size()) << c.name;
        }
    }
}

TEST(SoundSamples, AFileLargerThanASoundIsRefusedAndNeverAPipe) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 5 MiB, though less than 2 s long (32-bit stereo at 384 kHz).
    QFile large(dir.filePath(QStringLiteral("large.wav")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    const qint64 size = qint64(5) << 20;
    ASSERT_GT(large.write(wav(1, 2, 384000, 32, {}, size - 44)), 0);
    ASSERT_TRUE(large.resize(size));
    large.close();
    EXPECT_TRUE(kit::wavFileSamples(large.fileName()).empty());
    ASSERT_EQ(::mkfifo(qPrintable(dir.filePath(QStringLiteral("pipe.wav"))), 0600), 0);
    EXPECT_TRUE(kit::wavFileSamples(dir.filePath(QStringLiteral("pipe.wav"))).empty());  // and no wait for a writer
}

TEST(SoundSamples, TheBeepIsAFadedTone) {
    const std::vector<qint16> beep = kit::beepSamples();
    ASSERT_EQ(beep.size(), static_cast<size_t>(kit::kSoundRate * 120 / 1000));
    // Starts and ends at rest (no click), loud in the middle.
    EXPECT_LE(std::abs(beep.front()), 100);
    EXPECT_LE(std::abs(beep.back()), 100);
    int loudest = 0, crossings = 0;
    for (size_t i = 1; i < beep.size(); ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(beep[i])));
        if ((beep[i - 1] < 0) != (beep[i] < 0)) ++crossings;
    }
    EXPECT_GT(loudest, 10000);
    EXPECT_NEAR(crossings, 2 * 880 * 0.12, 3);  // 880 Hz
}

TEST(SoundSamples, TheProgramsSixSoundsAreRead) {
    kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS));
    for (const QString& name : kSounds) {
        EXPECT_GT(kit::wavFileSamples(kit::Assets::instance().findFile(name)).size(), 1000u) << name.toStdString();
    }
}

// ---------------------------------------------------------------- the rule

// Sets the kit's fake clock and waits until the player's thread has looked
// at it.
void setClockSeen(kit::FakeClock& clock, SystemSound& player, qint64 ms) {
    clock.ms = ms;
    const qint64 wake = SoundProbe::wake(player);
    ASSERT_TRUE(testing_support::waitUntil([&] { return SoundProbe::counts(player).wakesAnswered >= wake; }));
}

// The real player installed, pointed at a server that is not there (or at
// whatever the test names), on the kit's fake clock.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS));
        pointAt(QStringLiteral("unix:") + dir.filePath(QStringLiteral("no-server")));
    }
    void TearDown() override { removePlayer(); }
    void pointAt(const QString& server) { pointedAt.emplace("PULSE_SERVER", server.toLocal8Bit()); }
    void install() { player.emplace(); }
    void removePlayer() {
        player.reset();
        pointedAt.reset();
    }
    SoundCounts counts() { return SoundProbe::counts(player->get()); }
    // Until the player's thread has acted on the last sound handed out, and
    // the output has failed `failures` times.
    void settle(qint64 failures) {
        ASSERT_TRUE(testing_support::waitUntil([&] {
            const SoundCounts c = counts();
            return c.takenUpTo == c.handedOut && c.failed == failures;
        })) << "failed " << counts().failed << ", waited for " << failures;
    }
    void setClock(qint64 ms) { setClockSeen(clock.get(), player->get(), ms); }

    QTemporaryDir dir;
    kit::ScopedFakeClock clock;
    std::optional<testing_support::ScopedEnv> pointedAt;
    std::optional<kit::ScopedSystemSound> player;
};

TEST_F(PlayerTest, AHundredThousandCallsQueueOneCallPerEventPass) {
    install();
    int passes = 0;
    for (int i = 0; i < 100000; ++i) {
        if (i % 7 == 3) kit::sound().beep();
        else kit::sound().play(kSounds[i % 6]);
        if (i % 1000 == 999) {
            QCoreApplication::processEvents();
            ++passes;
        }
    }
    QCoreApplication::processEvents();  // nothing left to hand out
    const SoundCounts c = counts();
    EXPECT_EQ(c.posted, passes);
    EXPECT_EQ(c.handedOut, passes);
    EXPECT_EQ(c.lastHandedOut, kSounds[99999 % 6]);
    settle(1);
    EXPECT_EQ(counts().opens, 1);  // no server: one try, then the wait before the next
    EXPECT_EQ(counts().opensOnGuiThread, 0);
    EXPECT_FALSE(counts().outputOpen);
}

TEST_F(PlayerTest, TheLatestSoundOfAnEventPassIsTheOneHandedOut) {
    struct Case {
        const char* name;
        std::function<void()> calls;
        const char* handedOut;
    };
    const std::vector<Case> cases = {
        {"two files", [] { kit::sound().play("Card.wav"), kit::sound().play("Hold.wav"); }, "Hold.wav"},
        {"a file, then the beep", [] { kit::sound().play("Bigcoin.wav"), kit::sound().beep(); }, "beep"},
        {"the beep, then a file", [] { kit::sound().beep(), kit::sound().play("Micoin.wav"); }, "Micoin.wav"},
        {"the same file again", [] { kit::sound().play("Smcoin.wav"), kit::sound().play("Smcoin.wav"); }, "Smcoin.wav"},
    };
    install();
    qint64 posted = 0;
    for (const Case& c : cases) {
        c.calls();
        ++posted;
        EXPECT_EQ(counts().handedOut, posted - 1) << c.name << ": handed out before the event pass";
        QCoreApplication::processEvents();
        EXPECT_EQ(counts().posted, posted) << c.name;
        EXPECT_EQ(counts().handedOut, posted) << c.name;
        EXPECT_EQ(counts().lastHandedOut, c.handedOut) << c.name;
    }
}

// Refused, the output is tried again only once the wait has passed on the
// kit's clock, each refusal doubling the wait, up to a second.
TEST_F(PlayerTest, WithoutAServerTheOutputIsTriedEverLessOftenUpToASecondApart) {
    struct Step {
        qint64 atMs;
        qint64 opens;
    };
    const std::vector<Step> steps = {{0, 1},    {100, 1},  {249, 1},  {250, 2},  {740, 2},  {750, 3},  {1700, 3},
                                     {1750, 4}, {2749, 4}, {2750, 5}, {3749, 5}, {3750, 6}, {20000, 7}};
    install();
    for (const Step& s : steps) {
        clock->ms = s.atMs;
        kit::sound().play("Card.wav");
        QCoreApplication::processEvents();
        settle(s.opens);
        EXPECT_EQ(counts().opens, s.opens) << "at " << s.atMs << " ms";
    }
}

// The sound wanted is kept while no server answers: the thread wakes by
// itself to try the output again for it when due, until the sound is older
// than half a second; then it is let go and nothing more is tried.
TEST_F(PlayerTest, WhileASoundIsWantedTheOutputIsTriedAgainWithNoOtherCall) {
    install();
    kit::sound().play("Card.wav");
    QCoreApplication::processEvents();
    settle(1);  // refused at 0 ms; the next try is due at 250
    setClock(249);
    EXPECT_EQ(counts().opens, 1);
    clock->ms = 250;  // no wake: the thread's own
    settle(2);
    EXPECT_EQ(counts().opens, 2);
    setClock(500);
    EXPECT_EQ(counts().stale, 0);
    setClock(501);
    EXPECT_EQ(counts().stale, 1);
    setClock(750);  // the next try's time
    setClock(60000);
    EXPECT_EQ(counts().opens, 2);
    EXPECT_EQ(counts().stale, 1);
}

// The system will not start the player's thread (out of threads, or no
// memory for one): the sound goes unheard, the program goes on, and the
// next sound starts the thread.
TEST_F(PlayerTest, AThreadThatCannotBeStartedLeavesThePlayerSilentTillTheNextSound) {
    for (const bool noMemory : {false, true}) {
        SCOPED_TRACE(noMemory ? "no memory for the thread" : "out of threads");
        install();
        auto starts = std::make_shared<std::atomic<int>>(0);
        if (noMemory) {
            SoundProbe::setThreadStarter(player->get(), [starts](std::function<void()> work) {
                if (++*starts == 1) throw std::bad_alloc();
                return std::thread(std::move(work));
            });
        } else {
            SoundProbe::setThreadStarter(player->get(), vp::test::refusingStarts(1, 1, starts));
        }
        kit::sound().play("Card.wav");
        EXPECT_NO_THROW(QCoreApplication::processEvents());
        EXPECT_EQ(counts().refusedStarts, 1);
        EXPECT_FALSE(counts().running);
        kit::sound().play("Hold.wav");
        QCoreApplication::processEvents();
        settle(1);
        EXPECT_TRUE(counts().running);
        EXPECT_EQ(counts().opens, 1);
        EXPECT_EQ(*starts, 2);
        removePlayer();
        pointAt(QStringLiteral("unix:") + dir.filePath(QStringLiteral("no-server")));
    }
}

// No memory to take up a sound on the player's thread: that sound goes
// unheard, and the thread takes up the next.
TEST_F(PlayerTest, NoMemoryForASoundLeavesItUnheardAndTheThreadGoingOn) {
    install();
    SoundProbe::setTakeUpWatch(player->get(), [](const QString& path) {
        if (path.endsWith(QLatin1String("Bigcoin.wav"))) throw std::bad_alloc();
    });
    kit::sound().play("Bigcoin.wav");
    QCoreApplication::processEvents();
    settle(0);
    EXPECT_EQ(counts().noMemory, 1);
    EXPECT_EQ(counts().opens, 0);  // nothing to open the output for
    kit::sound().play("Card.wav");
    QCoreApplication::processEvents();
    settle(1);
    EXPECT_EQ(counts().noMemory, 1);
    EXPECT_EQ(counts().opens, 1);
    EXPECT_TRUE(counts().running);
}

// A socket that takes connections and never answers.
class SilentServer {
public:
    explicit SilentServer(const QString& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        if (fd_ < 0 || p.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return;
        std::memcpy(address.sun_path, p.constData(), static_cast<size_t>(p.size()));
        listening_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0;
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool listening() const { return listening_; }
    // A client has connected (and waits for an answer that never comes).
    bool called() const {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }
    QString path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
    bool listening_ = false;
};

// A server that takes the connection and never answers: the calls and the
// event passes go on, and the player ends without waiting for it.
TEST_F(PlayerTest, AServerThatNeverAnswersHoldsNothingUp) {
    SilentServer silent(dir.filePath(QStringLiteral("silent")));
    ASSERT_TRUE(silent.listening());
    removePlayer();
    pointAt(QStringLiteral("unix:") + silent.path());
    install();
    int passes = 0;
    for (int i = 0; i < 100000; ++i) {
        kit::sound().play(kSounds[i % 6]);
        if (i % 5000 == 0) {
            QCoreApplication::processEvents();
            ++passes;
        }
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(testing_support::waitUntil([&] { return silent.called(); }));
    EXPECT_EQ(counts().posted, passes + 1);
    EXPECT_EQ(counts().opens, 1);
    EXPECT_FALSE(counts().outputOpen);
    removePlayer();  // the thread ends though the server never answered
}

// ---------------------------------------------------------------- the end

struct ExitCase {
    const char* name;
    const char* mode;
    bool withServer;
    const char* expectedOutput;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class SoundExit : public ::testing::TestWithParam<ExitCase> {};

// The real player plays three sounds (one handed out, to the player's
// thread, which then runs), then the application ends; the whole run must
// end normally, the player with the application.
TEST_P(SoundExit, TheRealPlayerEndsWithTheApplication) {
    const ExitCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::optional<PrivateSoundServer> server;
    if (c.withServer) {
        server.emplace();
        ASSERT_TRUE(server->ok()) << server->failure();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!c.withServer)
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir.filePath(QStringLiteral("none")));
    // A runtime folder of the user's own, as a desktop session has (else Qt
    // says it makes one).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("run")));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(VELMORA_SOUND_EXIT_HELPER), {QString::fromLatin1(c.mode), QStringLiteral(VELMORA_TEST_ASSETS)});
    ASSERT_TRUE(testing_support::waitForStarted(run));
    const bool finished = testing_support::waitForFinished(run);
    if (!finished) {
        run.kill();
        testing_support::waitForFinished(run);
    }
    const QByteArray out = run.readAllStandardOutput();
    const QByteArray err = run.readAllStandardError();
    ASSERT_TRUE(finished) << "hung at its end\n" << out.constData() << err.constData();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << err.constData();
    EXPECT_EQ(run.exitCode(), 0) << err.constData();
    EXPECT_EQ(out.toStdString(), c.expectedOutput) << err.constData();
    EXPECT_EQ(err.toStdString(), "");  // no message, with a server or without
}

#define PLAYED "played: posted=1 handed=0 last= running=0 ended=0\n"
#define HANDED "handed: posted=1 handed=1 last=CardDeal.wav running=1 ended=0\n"
#define ENDED(when) when ": posted=1 handed=1 last=CardDeal.wav running=0 ended=1\n"

INSTANTIATE_TEST_SUITE_P(Endings, SoundExit,
                         ::testing::Values(ExitCase{"quit", "quit", false, PLAYED HANDED ENDED("after-quit") ENDED("after-app")},
                                           ExitCase{"scope", "scope", false, PLAYED HANDED ENDED("after-app")},
                                           ExitCase{"quitWithAServer", "quit", true,
                                                    PLAYED HANDED ENDED("after-quit") ENDED("after-app")},
                                           ExitCase{"scopeWithAServer", "scope", true, PLAYED HANDED ENDED("after-app")}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- heard

std::vector<qint16> samplesOf(const QString& name) {
    if (name == QLatin1String("beep")) return kit::beepSamples();
    return kit::wavFileSamples(kit::Assets::instance().findFile(name));
}

// A private server recording its sink, and the real player, on the kit's
// fake clock: it stands while the test does not move it, so no output
// closes for quiet and no sound grows stale behind the test's back.
class HeardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.failure();
        kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS));
    }
    SoundCounts counts() { return SoundProbe::counts(player.get()); }
    // The first sound after the mark is `name`'s, heard whole, sample for
    // sample.
    void expectHeardFirst(qint64 mark, const QString& name, const std::string& what) {
        EXPECT_EQ(server.hearFirst(mark, samplesOf(name)), "")
            << what << ": not " << name.toStdString() << " whole (output opened " << counts().opened
            << " times, failed " << counts().failed << " times)";
    }
    void setClock(qint64 ms) { setClockSeen(clock.get(), player.get(), ms); }

    PrivateSoundServer server;
    kit::ScopedFakeClock clock;
    kit::ScopedSystemSound player;  // made once the server is there; goes before it
};

// What is heard is the last sound asked for before the event pass, whole.
TEST_F(HeardTest, TheLatestSoundOfAnEventPassIsHeardWhole) {
    struct Case {
        const char* name;
        std::function<void()> calls;
        const char* heard;
    };
    const std::vector<Case> cases = {
        {"a coin sound cut by the beep", [] { kit::sound().play("Bigcoin.wav"), kit::sound().beep(); }, "beep"},
        {"the beep cut by a coin sound", [] { kit::sound().beep(), kit::sound().play("Micoin.wav"); }, "Micoin.wav"},
        {"the deal cut by the draw", [] { kit::sound().play("CardDeal.wav"), kit::sound().play("Card.wav"); }, "Card.wav"},
        {"the draw cut by the hold", [] { kit::sound().play("Card.wav"), kit::sound().play("Hold.wav"); }, "Hold.wav"},
        {"a missing file: the beep", [] { kit::sound().play("Missing.wav"); }, "beep"},
    };
    for (const Case& c : cases) {
        const qint64 mark = server.mark();
        c.calls();
        QCoreApplication::processEvents();
        expectHeardFirst(mark, QString::fromLatin1(c.heard), c.name);
    }
}

// A sound file too large for a sound (500 MiB, its header as good as any)
// gives the beep, as a missing one does.
TEST_F(HeardTest, AFileTooLargeForASoundGivesTheBeep) {
    QTemporaryDir assets;
    ASSERT_TRUE(assets.isValid());
    for (const QString& name : QDir(QStringLiteral(VELMORA_TEST_ASSETS)).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VELMORA_TEST_ASSETS)).filePath(name), assets.filePath(name)));
    QFile large(assets.filePath(QStringLiteral("CardDeal.wav")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const qint64 size = qint64(500) << 20;
    ASSERT_GT(large.write(wav(1, 1, 44100, 16, shorts({20000, -20000}), size - 44)), 0);
    ASSERT_TRUE(large.resize(size));  // the rest a hole: no disk taken
    large.close();
    kit::Assets::instance().setFolder(assets.path());
    const qint64 mark = server.mark();
    kit::sound().play("CardDeal.wav");
    QCoreApplication::processEvents();
    expectHeardFirst(mark, QStringLiteral("beep"), "the large file");
}

TEST_F(HeardTest, AfterThreeHundredQuickSoundsOneMoreIsHeard) {
    const qint64 start = server.mark();
    for (int i = 0; i < 300; ++i) {
        if (i % 11 == 5) kit::sound().beep();
        else kit::sound().play(kSounds[i % 6]);
        if (i % 4 != 0) QCoreApplication::processEvents();  // none after every fourth
    }
    QCoreApplication::processEvents();
    // The burst ends with the last sound handed out, heard whole.
    ASSERT_GE(server.waitToHearWhole(start, samplesOf(counts().lastHandedOut)), 0) << counts().lastHandedOut.toStdString();
    const qint64 mark = server.mark();
    kit::sound().play("Card.wav");
    QCoreApplication::processEvents();
    expectHeardFirst(mark, QStringLiteral("Card.wav"), "after the burst");
    EXPECT_EQ(counts().failed, 0);
}

// Quiet for 5 s after its last sound ended, the output closes (an idle
// program plays nothing to the server); the next sound opens it again.
TEST_F(HeardTest, TheOutputClosesWhenQuietAndOpensForTheNextSound) {
    qint64 mark = server.mark();
    kit::sound().play("Micoin.wav");
    QCoreApplication::processEvents();
    expectHeardFirst(mark, QStringLiteral("Micoin.wav"), "the first sound");
    const qint64 endsAtMs = static_cast<qint64>(samplesOf(QStringLiteral("Micoin.wav")).size()) * 1000 / kit::kSoundRate;
    setClock(endsAtMs + 4999);
    EXPECT_TRUE(counts().outputOpen);
    setClock(endsAtMs + 5000);
    EXPECT_FALSE(counts().outputOpen);
    EXPECT_EQ(counts().opened, 1);
    EXPECT_EQ(counts().closed, 1);
    mark = server.mark();
    kit::sound().play("Hold.wav");
    QCoreApplication::processEvents();
    expectHeardFirst(mark, QStringLiteral("Hold.wav"), "the sound after");
    EXPECT_EQ(counts().opened, 2);
    EXPECT_EQ(counts().failed, 0);
}

// The server goes away with the output open, and a sound is asked for
// meanwhile: nothing waits for it, and once the server is back the output
// is tried again for that sound when due. Then it is heard, unless it is
// older than half a second by then; the next one is heard all the same.
TEST_F(HeardTest, ASoundAskedForWhileTheServerIsAwayIsHeardWhenItComesBackInTime) {
    for (const qint64 backAfterMs : {250, 501}) {
        SCOPED_TRACE("back after " + std::to_string(backAfterMs) + " ms");
        const qint64 startMs = clock->ms;
        qint64 mark = server.mark();
        kit::sound().play("Hold.wav");
        QCoreApplication::processEvents();
        expectHeardFirst(mark, QStringLiteral("Hold.wav"), "before");
        const qint64 failedBefore = counts().failed;
        server.stop();
        ASSERT_TRUE(testing_support::waitUntil([&] { return counts().failed == failedBefore + 1; }));  // lost
        kit::sound().play("Card.wav");
        QCoreApplication::processEvents();
        ASSERT_TRUE(testing_support::waitUntil([&] { return counts().failed == failedBefore + 2; }));  // refused
        server.start();
        ASSERT_TRUE(server.ok()) << server.failure();
        mark = server.mark();
        setClock(startMs + backAfterMs);
        if (backAfterMs <= 500) {
            expectHeardFirst(mark, QStringLiteral("Card.wav"), "the sound asked for meanwhile");
            continue;
        }
        EXPECT_EQ(counts().stale, 1);
        kit::sound().play("Micoin.wav");
        QCoreApplication::processEvents();
        expectHeardFirst(mark, QStringLiteral("Micoin.wav"), "the next sound, and nothing before it");
    }
}

// A server that hangs while the output opens, then goes on: the sound that
// waited plays if it is still fresh; a stale one is let go unheard, and the
// next sound is the first one heard.
TEST_F(HeardTest, ASoundThatWaitedOutAFrozenServerPlaysOnlyIfStillFresh) {
    for (const qint64 thawAfterMs : {500, 501}) {
        SCOPED_TRACE("thawed after " + std::to_string(thawAfterMs) + " ms");
        kit::ScopedSystemSound fresh;  // no output open yet
        const qint64 startMs = clock->ms;
        server.freeze();
        const qint64 mark = server.mark();
        kit::sound().play("Card.wav");
        QCoreApplication::processEvents();
        ASSERT_TRUE(testing_support::waitUntil([&] { return SoundProbe::counts(fresh.get()).opens == 1; }));
        clock->ms = startMs + thawAfterMs;
        server.thaw();
        ASSERT_TRUE(testing_support::waitUntil([&] {
            const SoundCounts c = SoundProbe::counts(fresh.get());
            return c.started + c.stale == 1;
        }));
        if (thawAfterMs <= 500) {
            expectHeardFirst(mark, QStringLiteral("Card.wav"), "the sound that waited");
            continue;
        }
        kit::sound().play("Hold.wav");
        QCoreApplication::processEvents();
        expectHeardFirst(mark, QStringLiteral("Hold.wav"), "the next sound, and nothing before it");
    }
}

}  // namespace
