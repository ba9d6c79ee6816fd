/*
 * Checks the pictures and sounds from three sides: that they load and are found by name, that the
 * generator program writes them with the right modes, and that a user who cannot read some of them
 * is told so at start. The lookup tests share the one Assets instance, so each sets its folder and
 * resets it afterwards. The mode tests compare what stat reports with the list from
 * kit::assetFileNames. The start tests spoil a copy of the folder, then run the report in a child
 * process with lesser rights and read its messages back through a pipe.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "kit/assets.h"
#include "kit/data_file_testing.h"
#include "kit/prompt.h"
#include "support/hang_guard.h"

namespace {

using data_file_testing::local;
using data_file_testing::statOf;

// Keeps the permission bits and the set-id and sticky bits, without the file type. A path that
// cannot be examined gives 0, because statOf clears the mode then.
mode_t modeOf(const QString& path) { return statOf(path).st_mode & 07777; }

// Every file of a folder by name, with its mode.
std::map<QString, mode_t> filesOf(const QString& folder) {
    // Hidden files are listed too, so a leftover temporary file shows up when the files are
    // counted.
    std::map<QString, mode_t> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) files[name] = modeOf(dir.filePath(name));
    return files;
}

// The Assets instance outlives each test, so TearDown resets its folder lest the next test inherit
// this one.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override { kit::Assets::instance().setFolder(VELMORA_TEST_ASSETS); }
    void TearDown() override { kit::Assets::instance().setFolder(QString()); }
};

TEST_F(AssetsTest, EveryCardAndMarkerPictureLoads) {
    auto& assets = kit::Assets::instance();
    QStringList names = {kit::kCardBack, kit::kHoldMarker, kit::kAdviceMarker};
    for (int card = 1; card <= 52; ++card) names << kit::cardPictureName(card);
    QSize cardSize;
    for (const QString& name : names) {
        const QPixmap p = assets.picture(name);
        EXPECT_FALSE(p.isNull()) << name.toStdString();
        // The ending "1.GIF" fits the aces and also the jacks, such as C11.GIF. These and the card
        // back must share one size; the back comes first in the list and so sets it.
        if (name.endsWith(QStringLiteral("1.GIF")) || name == QLatin1String(kit::kCardBack)) {
            if (cardSize.isEmpty()) cardSize = p.size();
            EXPECT_EQ(p.size(), cardSize) << name.toStdString();
        }
    }
    // Cards run through clubs, diamonds, hearts and spades, 13 each: 26 is 13 + 13, the last
    // diamond, and 27 starts the hearts.
    EXPECT_EQ(kit::cardPictureName(1), "C1.GIF");
    EXPECT_EQ(kit::cardPictureName(26), "D13.GIF");
    EXPECT_EQ(kit::cardPictureName(27), "H1.GIF");
    EXPECT_EQ(kit::cardPictureName(52), "S13.GIF");
}

TEST_F(AssetsTest, EverySoundIsAWaveFile) {
    for (const char* name : {"Card.wav", "CardDeal.wav", "Hold.wav", "Bigcoin.wav", "Smcoin.wav", "Micoin.wav"}) {
        QFile f(kit::Assets::instance().findFile(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        // A wave file starts with "RIFF", four bytes of length, then "WAVE" at offset 8, so 12
        // bytes are enough to tell.
        const QByteArray head = f.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") << name;
        EXPECT_GT(f.size(), 1000) << name;
    }
}

TEST_F(AssetsTest, LookupIgnoresLetterCaseAndMissingPicturesAreEmpty) {
    auto& assets = kit::Assets::instance();
    const QString upper = assets.findFile("C1.GIF");
    // Without this, two failed lookups would both be empty and the next comparison would pass.
    ASSERT_FALSE(upper.isEmpty());
    EXPECT_EQ(assets.findFile("c1.gif"), upper);
    EXPECT_EQ(assets.findFile("hOLDb.GIF"), assets.findFile("HoldB.GIF"));
    EXPECT_TRUE(assets.findFile("nothing.GIF").isEmpty());
    EXPECT_TRUE(assets.picture("nothing.GIF").isNull());
}

// Runs without the fixture, so it resets the shared folder itself before the temporary one is
// deleted.
TEST(AssetsFolder, APictureInAnotherFolderIsFoundByAnyCase) {
    QTemporaryDir dir;
    QFile::copy(QDir(VELMORA_TEST_ASSETS).filePath("S13.GIF"), dir.filePath("s13.gif"));
    kit::Assets::instance().setFolder(dir.path());
    EXPECT_FALSE(kit::Assets::instance().picture("S13.GIF").isNull());
    kit::Assets::instance().setFolder(QString());
}

}  // namespace

namespace {

// The build's own asset folder: every picture and sound is there, and each
// can be read by everyone who may open the folder (read by others under the
// usual umask), so a copy of the build or the build itself runs for any user.
TEST(AssetModes, TheBuildsPicturesAndSoundsAreReadableByWhoeverMayOpenTheFolder) {
    // Only the read bits of the folder count. With a folder of mode 0750 this is 0440, so a file
    // of mode 0640 passes and one of 0600 fails.
    const mode_t folderReaders = modeOf(VELMORA_TEST_ASSETS) & 0444;
    // A missing folder has mode 0 here, and then the mask below would accept any file.
    ASSERT_NE(folderReaders, 0u);
    const auto files = filesOf(VELMORA_TEST_ASSETS);
    for (const QString& name : kit::assetFileNames()) {
        const auto it = files.find(name);
        ASSERT_NE(it, files.end()) << name.toStdString() << " is missing";
        EXPECT_EQ(it->second & folderReaders, folderReaders)
            << name.toStdString() << " has mode " << std::oct << it->second << " in a folder of mode "
            << modeOf(VELMORA_TEST_ASSETS);
    }
}

struct GeneratorCase {
    const char* name;
    bool olderFilesThere;  // a build before made every file, owner-only
};

class AssetGenerator : public ::testing::TestWithParam<GeneratorCase> {};

// The generator run under the usual umask 022 makes exactly the files the
// program reads, every one with mode 0644, also over files an older build
// left readable by their owner only.
TEST_P(AssetGenerator, MakesEveryFileReadableByEveryUserUnderTheUsualUmask) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("toranpu"));
    ASSERT_TRUE(QDir().mkpath(folder));
    if (GetParam().olderFilesThere) {
        for (const QString& name : kit::assetFileNames()) {
            data_file_testing::writeRaw(QDir(folder).filePath(name), "old");
            // Opening an existing file for writing keeps its mode, so the umask alone cannot turn
            // this 0600 into 0644: the case passes only if the mode is changed or the file is made
            // anew.
            ASSERT_EQ(::chmod(local(QDir(folder).filePath(name)).c_str(), 0600), 0);
        }
    }
    QProcess run;
    // Runs in the child before the generator starts, so the test program's own umask stays as it
    // is.
    run.setChildProcessModifier([] { ::umask(022); });
    run.start(QStringLiteral(VELMORA_GEN_ASSETS), {folder});
    ASSERT_TRUE(testing_support::waitForStarted(run));
    ASSERT_TRUE(testing_support::waitForFinished(run));
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();

    const auto files = filesOf(folder);
    const QStringList expected = kit::assetFileNames();
    // With the same count and every expected name found below, no extra file can be there.
    EXPECT_EQ(files.size(), static_cast<std::size_t>(expected.size()));
    for (const QString& name : expected) {
        const auto it = files.find(name);
        ASSERT_NE(it, files.end()) << name.toStdString() << " was not made";
        EXPECT_EQ(it->second, 0644u) << name.toStdString() << " has mode " << std::oct << it->second;
        // The old content was the three bytes "old", so a larger size shows that the generator
        // wrote the file.
        EXPECT_GT(QFileInfo(QDir(folder).filePath(name)).size(), 3) << name.toStdString() << " was not written";
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, AssetGenerator,
                         ::testing::Values(GeneratorCase{"IntoAnEmptyFolder", false},
                                           GeneratorCase{"OverAnOlderBuildsFiles", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
    const char* name;
    // Spoils a copy of the asset folder (all files 0644, folders 0755).
    std::function<void(const QString& folder)> spoil;
    QStringList unreadable;  // named as not readable
    QStringList missing;     // named as missing
    // The message is about the whole folder, and no single file is named.
    bool folderNamed = false;
    // False when the start must stay silent.
    bool message = true;
};

// A failed assertion here leaves only this helper, so the test has to ask for it afterwards. Mode
// 0 shuts out the owner too, which matters when the test does not run as root.
void makeUnreadable(const QString& path) { ASSERT_EQ(::chmod(local(path).c_str(), 0), 0); }

class StartMessage : public ::testing::TestWithParam<StartCase> {};

// At start, as another user than the build's owner (nobody, 65534): the
// pictures and sounds that user cannot read are named in one message, and
// nothing else is.
TEST_P(StartMessage, NamesWhatThisUserCannotReadInOneMessage) {
    const StartCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("toranpu"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Works on a copy, so the build's own folder keeps its modes. Each mode is set outright,
    // whatever the umask of the test run is.
    for (const QString& name : kit::assetFileNames()) {
        const QString copy = QDir(folder).filePath(name);
        data_file_testing::writeRaw(copy, data_file_testing::readAll(QDir(VELMORA_TEST_ASSETS).filePath(name)));
        ASSERT_EQ(::chmod(local(copy).c_str(), 0644), 0);
    }
    // A temporary folder is made for its owner alone; another user could not even reach the copy
    // inside it.
    ASSERT_EQ(::chmod(local(dir.path()).c_str(), 0755), 0);
    ASSERT_EQ(::chmod(local(folder).c_str(), 0755), 0);
    // Comes after the chmod calls, which would otherwise give an unreadable folder its rights
    // back.
    c.spoil(folder);
    // An assertion that failed in spoil returned from spoil only; going on would test a folder
    // that was never spoiled.
    if (HasFatalFailure()) return;

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // A process of its own, because given-up rights cannot be taken back, and the test program
    // needs its own for the other tests and for cleaning up.
    const pid_t child = data_file_testing::inChild([&] {
        ::close(pipeEnds[0]);
        // Has to come before the report: root can read files whatever their mode, and nothing
        // would be found unreadable. A test not run as root goes on as its own user.
        if (!data_file_testing::dropRights()) return data_file_testing::kNoRightsDropped;
        kit::ScopedScriptedPrompter prompts;
        kit::Assets::instance().setFolder(folder);
        kit::reportUnreadableAssets(nullptr);
        // Messages hold line breaks themselves, so a control character separates them.
        const QByteArray out = prompts->messages.join(QChar(0x1e)).toUtf8();
        const bool sent = ::write(pipeEnds[1], out.constData(), static_cast<size_t>(out.size())) == out.size();
        return sent ? 0 : 1;
    });
    ::close(pipeEnds[1]);
    QByteArray got;
    char buffer[4096];
    // Reads before waiting for the child, so a full pipe cannot block it. The end of the data is
    // seen only because this process closed its own write end; the wait for input limits a child
    // that hangs.
    for (ssize_t n; testing_support::waitForReadable(pipeEnds[0]) && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    ::close(pipeEnds[0]);
    const int exitCode = data_file_testing::exitCodeOf(child);
    if (exitCode == data_file_testing::kNoRightsDropped) GTEST_SKIP() << "rights cannot be dropped here";
    ASSERT_EQ(exitCode, 0);

    // Splitting an empty text would give one empty message instead of none.
    const QStringList messages =
        got.isEmpty() ? QStringList() : QString::fromUtf8(got).split(QChar(0x1e));
    if (!c.message) {
        EXPECT_TRUE(messages.isEmpty()) << got.constData();
        return;
    }
    ASSERT_EQ(messages.size(), 1) << got.constData();
    const QString text = messages.front();
    EXPECT_TRUE(text.startsWith(c.folderNamed ? QStringLiteral("次のフォルダを読めません")
                                              : QStringLiteral("次のファイルを読めません")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder))) << text.toStdString();
    // The names the message lists, each as a whole word of it.
    const QSet<QString> words = [&] {
        // The opening bracket is a separator too, so "dosei.GIF（ありません）" yields the word
        // "dosei.GIF" and a missing file is found like an unreadable one.
        const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\\n、:（]")));
        return QSet<QString>(parts.begin(), parts.end());
    }();
    for (const QString& name : kit::assetFileNames()) {
        const bool named = c.unreadable.contains(name) || c.missing.contains(name);
        // Holds in both directions: a name in neither list must not appear, so in the folder cases
        // no file may be named at all.
        EXPECT_EQ(words.contains(name), named) << name.toStdString() << "\n" << text.toStdString();
        // The note "（ありません）", meaning the file is not there, must follow the missing names and no
        // others.
        EXPECT_EQ(text.contains(name + QStringLiteral("（ありません）")), c.missing.contains(name))
            << name.toStdString() << "\n" << text.toStdString();
    }
}

// The last two flags of a case are folderNamed and message. The first case expects silence; an
// unreadable folder and a missing one both expect the folder message with empty file lists.
INSTANTIATE_TEST_SUITE_P(
    Folders, StartMessage,
    ::testing::Values(
        StartCase{"EverythingReadable", [](const QString&) {}, {}, {}, false, false},
        StartCase{"APictureAndASoundUnreadable",
                  [](const QString& folder) {
                      makeUnreadable(QDir(folder).filePath(QStringLiteral("H12.GIF")));
                      makeUnreadable(QDir(folder).filePath(QStringLiteral("Hold.wav")));
                  },
                  {QStringLiteral("H12.GIF"), QStringLiteral("Hold.wav")},
                  {},
                  false,
                  true},
        StartCase{"AMarkerMissingAndTheCardBackUnreadable",
                  [](const QString& folder) {
                      // Removed rather than made unreadable, so a single message has to tell both
                      // kinds of trouble apart.
                      ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("dosei.GIF"))));
                      makeUnreadable(QDir(folder).filePath(QStringLiteral("Face.GIF")));
                  },
                  {QStringLiteral("Face.GIF")},
                  {QStringLiteral("dosei.GIF")},
                  false,
                  true},
        StartCase{"TheFolderUnreadable", [](const QString& folder) { makeUnreadable(folder); }, {}, {}, true, true},
        StartCase{"TheFolderMissing",
                  [](const QString& folder) { ASSERT_TRUE(QDir(folder).removeRecursively()); },
                  {},
                  {},
                  true,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
