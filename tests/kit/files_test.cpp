#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <optional>
#include <set>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "kit/paths.h"
#include "kit/random.h"
#include "kit/data_file.h"
#include "support/disk_full.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// n numbered lines "t<i>,<filler>" ended by CR LF, from `from` on.
QByteArray numberedLines(int from, int n, int filler = 20) {
    QByteArray out;
    for (int i = from; i < from + n; ++i) out += "\"t" + QByteArray::number(i) + "\"," + QByteArray(filler, 'x') + "\r\n";
    return out;
}

using kit::DataFileWriter;
using kit::FileFailure;
using Mode = kit::DataFileWriter::Mode;

class DataFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("kitaiti001.csv")) const { return dir.filePath(name); }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The lines written as one save: whole, or streamed line by line through
    // one writer (the large differing-hands file).
    static FileFailure save(const QString& target, Mode mode, const QByteArray& lines, bool streamed) {
        if (!streamed)
            return mode == Mode::Replace ? kit::replaceFile(target, lines) : kit::appendLines(target, lines);
        DataFileWriter w;
        bool ok = w.open(target, mode);
        for (const QByteArray& line : lines.split('\n')) {
            if (!ok || line.isEmpty()) continue;
            ok = w.writeLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size() - 1)));
        }
        return ok && w.commit() ? FileFailure::None : w.failure();
    }

    QTemporaryDir dir;
};

// A full disk at every stage of a save: the old file survives whole.
TEST_F(DataFileTest, AFailedSaveLeavesTheOldBytesAndNoTemporaryFile) {
    const QByteArray old = numberedLines(1, 40);   // 1,040 bytes
    const QByteArray small = numberedLines(100, 3);  // inside the write buffer: fails at the final flush
    const QByteArray large = numberedLines(1000, 20000);  // many buffers
    struct Fault {
        const char* what;
        long long budget;  // bytes let through; -1 none of the writes fail
        bool syncFails;
        FileFailure expected;
    };
    const Fault faults[] = {
        {"disk full at once", 0, false, FileFailure::Write},
        {"disk full mid-line", 7, false, FileFailure::Write},
        {"disk full after a buffer", 70'000, false, FileFailure::Write},
        {"disk full at the last bytes", -2, false, FileFailure::Write},  // all but the last byte
        {"final sync fails", -1, true, FileFailure::Sync},
    };
    for (const Mode mode : {Mode::Replace, Mode::Append})
        for (const bool streamed : {false, true})
            for (const QByteArray* lines : {&small, &large})
                for (const Fault& f : faults) {
                    if (f.budget == 70'000 && lines == &small) continue;
                    const std::string label = std::string(mode == Mode::Replace ? "replace " : "append ") +
                                              (streamed ? "streamed " : "whole ") +
                                              (lines == &small ? "small: " : "large: ") + f.what;
                    writeRaw(path(), old);
                    {
                        std::optional<DiskFullAfter> full;
                        std::optional<SyncFails> sync;
                        if (f.budget >= 0) full.emplace(f.budget);
                        if (f.budget == -2) full.emplace(lines->size() - 1);
                        if (f.syncFails) sync.emplace();
                        EXPECT_EQ(save(path(), mode, *lines, streamed), f.expected) << label;
                    }
                    EXPECT_EQ(readAll(path()), old) << label;
                    EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
                    // Room again: the next save is whole, and nothing is glued.
                    ASSERT_EQ(save(path(), mode, small, streamed), FileFailure::None) << label;
                    EXPECT_EQ(readAll(path()), mode == Mode::Replace ? small : old + small) << label;
                }
}

TEST_F(DataFileTest, AFileThatWasMissingIsNotLeftBehindByAFailedSave) {
    for (const Mode mode : {Mode::Replace, Mode::Append}) {
        DiskFullAfter full(3);
        EXPECT_EQ(save(path(), mode, numberedLines(1, 2), false), FileFailure::Write);
        EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
    }
}

TEST_F(DataFileTest, ATornLastLineIsCutBackBeforeAnAppend) {
    const QByteArray whole = "\"t295\",\"1\"\r\n\"t296\",\"2\"\r\n";
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray kept;
    };
    const Case cases[] = {
        {"torn line", whole + "\"t297\",\"144", whole},
        {"torn in its line end", whole + "\"t297\",\"3\"\r", whole},
        {"torn first line", "\"t1\",\"12", ""},
        {"torn line longer than a read block", whole + QByteArray(200'000, 'z'), whole},
        {"whole lines", whole, whole},
        {"lines ended by LF alone", "a\nb\n", "a\nb\n"},
    };
    const QByteArray added = "\"t298\",\"4\"\r\n";
    for (const Case& c : cases) {
        for (const bool streamed : {false, true}) {
            writeRaw(path(), c.before);
            DataFileWriter w;
            ASSERT_TRUE(w.open(path(), Mode::Append)) << c.what;
            EXPECT_EQ(w.tornBytesCut(), c.before.size() - c.kept.size()) << c.what;
            if (streamed) {
                ASSERT_TRUE(w.writeLine("\"t298\",\"4\"")) << c.what;
            } else {
                ASSERT_TRUE(w.write(added.toStdString())) << c.what;
            }
            ASSERT_TRUE(w.commit()) << c.what;
            EXPECT_EQ(readAll(path()), c.kept + added) << c.what;
        }
    }
}

TEST_F(DataFileTest, AStaleTemporaryFileIsRemovedByTheNextSave) {
    for (const Mode mode : {Mode::Replace, Mode::Append}) {
        writeRaw(path(), "old\r\n");
        writeRaw(path("kitaiti001.csv.tmp"), "half a recreate");
        ASSERT_EQ(save(path(), mode, "new\r\n", false), FileFailure::None);
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"});
    }
}

TEST_F(DataFileTest, AStoppedSaveIsUndone) {
    for (const Mode mode : {Mode::Replace, Mode::Append}) {
        writeRaw(path(), "old\r\n");
        std::atomic<bool> stop{false};
        DataFileWriter w(&stop);
        ASSERT_TRUE(w.open(path(), mode));
        int written = 0;
        for (; written < 100'000; ++written) {
            if (written == 50'000) stop = true;  // several buffers already on the disk
            if (!w.writeLine("\"t1\",\"0\",\"12,34\"")) break;
        }
        EXPECT_EQ(written, 50'000);
        EXPECT_FALSE(w.commit());
        EXPECT_EQ(w.failure(), FileFailure::Cancelled);
        EXPECT_EQ(readAll(path()), "old\r\n");
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"});
    }
}

// The real calls, nothing injected: write, sync, rename and sync the folder.
TEST_F(DataFileTest, RealSavesReplaceAppendAndKeepTheFilesRights) {
    ASSERT_EQ(kit::appendLines(path(), {}), FileFailure::None);  // made, empty
    EXPECT_EQ(readAll(path()), "");
    ASSERT_EQ(kit::appendLines(path(), "a,1\r\n"), FileFailure::None);
    ASSERT_EQ(kit::appendLines(path(), "b,2\r\nc,3\r\n"), FileFailure::None);
    EXPECT_EQ(readAll(path()), "a,1\r\nb,2\r\nc,3\r\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ASSERT_EQ(kit::replaceFile(path(), "head\r\n"), FileFailure::None);
    EXPECT_EQ(readAll(path()), "head\r\n");
    EXPECT_EQ(QFile::permissions(path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ReadGroup);
    ASSERT_EQ(kit::replaceFile(path(), {}), FileFailure::None);
    EXPECT_EQ(readAll(path()), "");
    EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"});
    // A missing folder, or a file where the folder should be.
    EXPECT_EQ(kit::replaceFile(dir.filePath("missing/x.csv"), "x\r\n"), FileFailure::Open);
    EXPECT_EQ(kit::appendLines(dir.filePath("kitaiti001.csv/x.csv"), "x\r\n"), FileFailure::Open);
}

TEST_F(DataFileTest, ANewFileNeverReplacesOne) {
    writeRaw(path("a.wfr"), "mine");
    EXPECT_EQ(kit::createNewFile(path("a.wfr"), "made"), FileFailure::Exists);
    EXPECT_EQ(readAll(path("a.wfr")), "mine");
    // A name taken after the content was written: another name is tried.
    DataFileWriter w;
    ASSERT_TRUE(w.open(path("b.pdf"), Mode::CreateNew));
    ASSERT_TRUE(w.write("pdf"));
    writeRaw(path("b.pdf"), "theirs");
    EXPECT_FALSE(w.commit());
    EXPECT_EQ(w.failure(), FileFailure::Exists);
    ASSERT_TRUE(w.commitAs(path("b (2).pdf")));
    EXPECT_EQ(readAll(path("b.pdf")), "theirs");
    EXPECT_EQ(readAll(path("b (2).pdf")), "pdf");
    EXPECT_EQ(entries(), (QStringList{"a.wfr", "b (2).pdf", "b.pdf"}));
}

// A pipe, a socket or a folder where a file should be: refused at once,
// whatever the call. No one is at the other end of the pipe: a call that
// opened it would wait there for good, and the test would not go on.
TEST_F(DataFileTest, OnlyRegularFilesAreOpenedAndAPipeNeverBlocks) {
    const QString fifo = path();
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QDir().mkpath(path("folder.csv"));
    const QString socketPath = path("socket.csv");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<std::size_t>(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), static_cast<std::size_t>(socketName.size()));
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const QString& target : {fifo, path("folder.csv"), socketPath}) {
        const std::string label = target.toStdString();
        EXPECT_EQ(kit::replaceFile(target, "x\r\n"), FileFailure::NotRegular) << label;
        EXPECT_EQ(kit::appendLines(target, "x\r\n"), FileFailure::NotRegular) << label;
        EXPECT_EQ(kit::createNewFile(target, "x"), FileFailure::NotRegular) << label;
        QFile in;
        EXPECT_EQ(kit::openForReading(in, target), FileFailure::NotRegular) << label;
        EXPECT_FALSE(in.isOpen()) << label;
    }
    ::close(socket);
    EXPECT_FALSE(QFileInfo(fifo).isFile());  // still the pipe: nothing was put in its place
    EXPECT_FALSE(QFileInfo(socketPath).isFile());
    EXPECT_EQ(entries(), (QStringList{"folder.csv", "kitaiti001.csv", "socket.csv"}));

    QFile in;
    EXPECT_EQ(kit::openForReading(in, path("missing.csv")), FileFailure::Missing);
    writeRaw(path("data.csv"), "a\r\n");
    ASSERT_EQ(kit::openForReading(in, path("data.csv")), FileFailure::None);
    EXPECT_EQ(in.readAll(), "a\r\n");
}

TEST(Paths, TheDataFolderIsCreatedWhenMissing) {
    QTemporaryDir dir;
    kit::paths::setProgramDir(dir.path());
    EXPECT_FALSE(QDir(dir.filePath("FData")).exists());
    EXPECT_EQ(kit::paths::dataFile("x.csv"), QDir(dir.filePath("FData")).filePath("x.csv"));
    EXPECT_TRUE(QDir(dir.filePath("FData")).exists());
    kit::paths::setProgramDir(QString());
}

TEST(Random, ScriptedValuesComeFirstThenASeededSequence) {
    kit::ScriptedRandom r({7, 60, 0});
    EXPECT_EQ(r.uniform(1, 52), 7);
    EXPECT_EQ(r.uniform(1, 52), 52);  // clamped into the range asked
    EXPECT_EQ(r.uniform(1, 52), 1);
    for (int i = 0; i < 100; ++i) {
        const int v = r.uniform(1, 52);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 52);
    }
}

TEST(Random, GeneratorsMadeTogetherDoNotRepeatEachOther) {
    std::set<std::vector<int>> sequences;
    for (int g = 0; g < 20; ++g) {
        auto source = kit::newRandomSource();
        std::vector<int> deal;
        for (int i = 0; i < 10; ++i) deal.push_back(source->uniform(1, 52));
        sequences.insert(deal);
    }
    EXPECT_EQ(sequences.size(), 20u);
}

TEST(Random, AnInstalledFactoryServesTheScreens) {
    kit::setRandomFactory([] { return std::make_unique<kit::ScriptedRandom>(std::vector<int>{3, 4}); });
    auto r = kit::newRandomSource();
    EXPECT_EQ(r->uniform(1, 52), 3);
    EXPECT_EQ(r->uniform(1, 52), 4);
    kit::setRandomFactory({});
}

}  // namespace
