// The real sound player: its rule without a sound server (a call only notes
// the sound, once per event pass one is handed out, the latest wins, nothing
// waits for the server), the samples it plays, its end with the
// application, and what a private server with a recorded sink hears.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cmath>
#include <cstring>
#include <functional>

#include "kit/assets.h"
#include "kit/clock.h"
#include "kit/sound.h"
#include "support/hang_guard.h"
#include "support/sound_server.h"

namespace {

using kit::SystemSound;
using testing_support::PrivateSoundServer;

const QStringList kSounds = {"Card.wav", "CardDeal.wav", "Hold.wav", "Bigcoin.wav", "Smcoin.wav", "Micoin.wav"};

// ---------------------------------------------------------------- samples

QByteArray wav(int format, int channels, int rate, int bits, const QByteArray& data) {
    QByteArray out;
    const auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto u16 = [&out](quint16 v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(static_cast<quint32>(4 + 8 + 16 + 8 + data.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(static_cast<quint16>(format));
    u16(static_cast<quint16>(channels));
    u32(static_cast<quint32>(rate));
    u32(static_cast<quint32>(rate * channels * bits / 8));
    u16(static_cast<quint16>(channels * bits / 8));
    u16(static_cast<quint16>(bits));
    out += "data";
    u32(static_cast<quint32>(data.size()));
    return out + data;
}
QByteArray floats(std::initializer_list<float> values) {
    QByteArray out;
    for (float f : values) out.append(reinterpret_cast<const char*>(&f), sizeof f);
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
        // Left full, right at its middle: half; at half the rate, twice the samples.
        {"8-bit stereo at 22050", wav(1, 2, 22050, 8, QByteArray("\xff\x80\xff\x80", 4)), {16256, 16256, 16256, 16256}},
        {"24-bit mono, a half and a negative half", wav(1, 1, 44100, 24, QByteArray("\x00\x00\x40\x00\x00\xc0", 6)),
         {16384, -16384}},
        {"32-bit float stereo", wav(3, 2, 44100, 32, floats({0.25f, 0.75f, -1.0f, -1.0f})), {16384, -32767}},
        {"not a WAV", QByteArray("RIFX\x10\x00\x00\x00WAVE", 12), {}},
        {"no data", wav(1, 1, 44100, 16, {}).left(36), {}},
        {"12-bit", wav(1, 1, 44100, 12, QByteArray("\x00\x10", 2)), {}},
    };
    for (const WavCase& c : cases) EXPECT_EQ(kit::wavSamples(c.bytes), c.expected) << c.name;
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
        QFile f(kit::Assets::instance().findFile(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_GT(kit::wavSamples(f.readAll()).size(), 1000u) << name.toStdString();
    }
}

// ---------------------------------------------------------------- the rule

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
    SystemSound::Counts counts() { return player->get().counts(); }
    // Until the player's thread has acted on the last sound handed out, and
    // the output has failed `failures` times.
    void settle(qint64 failures) {
        ASSERT_TRUE(testing_support::waitUntil([&] {
            const SystemSound::Counts c = counts();
            return c.takenUpTo == c.handedOut && c.failed == failures;
        })) << "failed " << counts().failed << ", waited for " << failures;
    }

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
    const SystemSound::Counts c = counts();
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
// kit's clock, each refusal doubling the wait.
TEST_F(PlayerTest, WithoutAServerTheOutputIsTriedEverLessOften) {
    struct Step {
        qint64 atMs;
        qint64 opens;
    };
    const std::vector<Step> steps = {{0, 1},    {100, 1},  {249, 1},  {250, 2},  {740, 2},
                                     {750, 3},  {1700, 3}, {1750, 4}, {3750, 5}, {20000, 6}};
    install();
    for (const Step& s : steps) {
        clock->ms = s.atMs;
        kit::sound().play("Card.wav");
        QCoreApplication::processEvents();
        settle(s.opens);
        EXPECT_EQ(counts().opens, s.opens) << "at " << s.atMs << " ms";
    }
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

// From the first loud sample to the last, as the player plays it.
std::vector<qint16> loudPart(const std::vector<qint16>& s) {
    const auto loud = [](qint16 v) { return std::abs(v) >= PrivateSoundServer::kHeardLevel; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    const auto last = std::find_if(s.rbegin(), s.rend(), loud);
    if (first == s.end()) return {};
    return {first, last.base()};
}
std::vector<qint16> samplesOf(const QString& name) {
    QFile f(kit::Assets::instance().findFile(name));
    return f.open(QIODevice::ReadOnly) ? kit::wavSamples(f.readAll()) : std::vector<qint16>{};
}

// A private server recording its sink, and the real player.
class HeardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.failure();
        kit::Assets::instance().setFolder(QStringLiteral(VELMORA_TEST_ASSETS));
    }
    // The sound heard next, whole; fails the test when none comes.
    std::vector<qint16> hear(qint64 mark) {
        std::optional<std::vector<qint16>> heard = server.hearWhole(mark);
        EXPECT_TRUE(heard.has_value()) << "no sound heard (output opened " << player->counts().opened << " times, failed "
                                       << player->counts().failed << " times)";
        return heard.value_or(std::vector<qint16>{});
    }

    PrivateSoundServer server;
    kit::ScopedFakeClock clock;
    kit::ScopedSystemSound player;  // made once the server is there; goes before it
};

// How far the end of a sound heard is from the end of the samples played:
// the mean difference over their last 2000 samples, or fewer when either is
// shorter.
double endDistance(const std::vector<qint16>& heard, const std::vector<qint16>& played) {
    const size_t n = std::min({heard.size(), played.size(), size_t{2000}});
    if (n == 0) return 1e9;
    double sum = 0;
    for (size_t i = 1; i <= n; ++i) sum += std::abs(heard[heard.size() - i] - played[played.size() - i]);
    return sum / static_cast<double>(n);
}

// Which of the player's sounds (the six and the beep) a sound heard whole
// is: the one whose end it matches. (The server plays the samples as they
// are, but may lose some at the start of a sound, never at its end.)
QString identify(const std::vector<qint16>& heard) {
    QString best;
    double nearest = 0;
    const auto consider = [&](const QString& name, const std::vector<qint16>& samples) {
        const double d = endDistance(heard, loudPart(samples));
        if (best.isEmpty() || d < nearest) best = name, nearest = d;
    };
    consider(QStringLiteral("beep"), kit::beepSamples());
    for (const QString& name : kSounds) consider(name, samplesOf(name));
    if (nearest > 50) return QStringLiteral("none of them (a difference of %1)").arg(nearest);
    return best;
}

// What is heard is the last sound asked for before the event pass, whole.
TEST_F(HeardTest, TheLatestSoundOfAnEventPassIsHeardWhole) {
    struct Case {
        const char* name;
        std::function<void()> calls;
        const char* heard;
    };
    const std::vector<Case> cases = {
        {"a coin sound cut by the beep", [] { kit::sound().play("Bigcoin.wav"), kit::sound().beep(); }, "beep"},
        {"the beep cut by a coin sound", [] { kit::sound().beep(), kit::sound().play("Bigcoin.wav"); }, "Bigcoin.wav"},
        {"the deal cut by the draw", [] { kit::sound().play("CardDeal.wav"), kit::sound().play("Card.wav"); }, "Card.wav"},
        {"the draw cut by the hold", [] { kit::sound().play("Card.wav"), kit::sound().play("Hold.wav"); }, "Hold.wav"},
        {"a missing file: the beep", [] { kit::sound().play("Missing.wav"); }, "beep"},
    };
    for (const Case& c : cases) {
        const qint64 mark = server.mark();
        c.calls();
        QCoreApplication::processEvents();
        EXPECT_EQ(identify(hear(mark)), c.heard) << c.name;
    }
}

TEST_F(HeardTest, AfterThreeHundredQuickSoundsOneMoreIsHeard) {
    const qint64 start = server.mark();
    for (int i = 0; i < 300; ++i) {
        if (i % 11 == 5) kit::sound().beep();
        else kit::sound().play(kSounds[i % 6]);
        if (i % 4 != 0) QCoreApplication::processEvents();  // none after every fourth
    }
    QCoreApplication::processEvents();
    hear(start);  // the burst, to its end
    const qint64 mark = server.mark();
    kit::sound().play("Card.wav");
    QCoreApplication::processEvents();
    EXPECT_EQ(identify(hear(mark)), "Card.wav");
    EXPECT_EQ(player->counts().failed, 0);
}

// Quiet, the output closes (an idle program plays nothing to the server);
// the next sound opens it again.
TEST_F(HeardTest, TheOutputClosesWhenQuietAndOpensForTheNextSound) {
    qint64 mark = server.mark();
    kit::sound().play("Micoin.wav");
    QCoreApplication::processEvents();
    EXPECT_EQ(identify(hear(mark)), "Micoin.wav");
    ASSERT_TRUE(testing_support::waitUntil([&] { return !player->counts().outputOpen; }));
    EXPECT_EQ(player->counts().opened, 1);
    EXPECT_EQ(player->counts().closed, 1);
    mark = server.mark();
    kit::sound().play("Hold.wav");
    QCoreApplication::processEvents();
    EXPECT_EQ(identify(hear(mark)), "Hold.wav");
    EXPECT_EQ(player->counts().opened, 2);
    EXPECT_EQ(player->counts().failed, 0);
}

// The server goes away and comes back: meanwhile nothing is heard and
// nothing waits; once it is back, the next sound after the wait is heard.
TEST_F(HeardTest, AServerGoneAndBackIsHeardAgain) {
    qint64 mark = server.mark();
    kit::sound().play("Hold.wav");
    QCoreApplication::processEvents();
    hear(mark);
    server.stop();
    for (int i = 0; i < 3; ++i) {
        kit::sound().play("Card.wav");
        QCoreApplication::processEvents();
        clock->advanceMs(1);
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return player->counts().failed >= 1; }));
    server.start();
    ASSERT_TRUE(server.ok()) << server.failure();
    clock->advanceMs(60000);  // past any wait before the next try
    mark = server.mark();
    kit::sound().play("Hold.wav");
    QCoreApplication::processEvents();
    hear(mark);
}

}  // namespace
