#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <string_view>
#include <optional>
#include <set>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <iostream>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/paths.h"
#include "kit/random.h"
#include "kit/files/data_file.h"
#include "kit/files/file_calls_testing.h"
#include "kit/files/file_steps.h"
#include "sim/worker_threads.h"
#include "support/disk_full.h"
#include "support/file_hooks.h"
#include "kit/data_file_testing.h"
#include "support/hang_guard.h"

namespace {

using namespace data_file_testing;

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

// Every byte the file held stays, in order; an unended last line is ended
// before the new lines, which follow whole. A failed append, and one that
// adds nothing, leave the bytes exactly as they were.
TEST_F(DataFileTest, AnAppendKeepsEveryOldByteAndEndsAnUnendedLastLine) {
    const QByteArray whole = "\"t295\",\"1\"\r\n\"t296\",\"2\"\r\n";
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray ending;  // what goes between the old bytes and the new lines
    };
    const Case cases[] = {
        {"lines ended by CR LF", whole, ""},
        {"lines ended by LF alone", "a\nb\n", ""},
        {"lines ended by CR alone", "\"a\",1\r\"b\",2\r", "\n"},
        {"a complete record without its line end", whole + "\"t297\",\"3\"", "\r\n"},
        {"a torn fragment", whole + "\"t297\",\"144", "\r\n"},
        {"torn between CR and LF", whole + "\"t297\",\"3\"\r", "\n"},
        {"no line end at all", "\"t1\",\"12", "\r\n"},
        {"a last line longer than a write buffer", whole + QByteArray(200'000, 'z'), "\r\n"},
        {"an empty file", "", ""},
    };
    const QByteArray added = "\"t298\",\"4\"\r\n";
    for (const Case& c : cases) {
        for (const bool streamed : {false, true}) {
            const std::string label = std::string(c.what) + (streamed ? " (line by line)" : " (whole)");
            writeRaw(path(), c.before);
            ASSERT_EQ(kit::appendLines(path(), {}), FileFailure::None) << label;
            EXPECT_EQ(readAll(path()), c.before) << label;
            {
                DiskFullAfter full(1);  // the line end's first byte, then a full disk
                EXPECT_EQ(save(path(), Mode::Append, added, streamed), FileFailure::Write) << label;
            }
            EXPECT_EQ(readAll(path()), c.before) << label;
            ASSERT_EQ(save(path(), Mode::Append, added, streamed), FileFailure::None) << label;
            EXPECT_EQ(readAll(path()), c.before + c.ending + added) << label;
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

// A save let go without its commit, with no memory left while its undo
// removes its mark: the program goes on (a destructor that threw would end
// it), and the next save finds the file as it was before.
TEST_F(DataFileTest, NoMemoryWhileAnUncommittedSaveIsUndoneEndsNothing) {
    class NoMemoryAtTheMark : public kit::file_calls::Layer {
    public:
        int unlink(const char* path) override {
            if (std::string_view(path).ends_with(".undo")) throw std::bad_alloc();
            return Layer::unlink(path);
        }
    };
    writeRaw(path(), "old\r\n");
    {
        const kit::file_calls::ScopedLayer<NoMemoryAtTheMark> noMemory;
        DataFileWriter w;
        ASSERT_TRUE(w.open(path(), Mode::Append));
        for (int i = 0; i < 50'000; ++i) ASSERT_TRUE(w.writeLine("\"t1\",\"0\",\"12,34\""));
        ASSERT_TRUE(QFile::exists(dir.filePath(".kitaiti001.csv.undo"))) << "the save made no mark";
    }
    ASSERT_EQ(kit::appendLines(path(), "a,1\r\n"), FileFailure::None);
    EXPECT_EQ(readAll(path()), "old\r\na,1\r\n");
    EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"});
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

// Each sync goes through the call in force: first the new file, then the
// folder that holds its new name.
TEST_F(DataFileTest, TheFileIsSyncedThenItsFolder) {
    struct Case {
        const char* what;
        Mode mode;
        bool fileThere;
    };
    const Case cases[] = {
        {"replace", Mode::Replace, true},
        {"replace making the file", Mode::Replace, false},
        {"new file", Mode::CreateNew, false},
        {"append making the file", Mode::Append, false},
    };
    for (const Case& c : cases) {
        QFile::remove(path());
        if (c.fileThere) writeRaw(path(), "old\r\n");
        QStringList synced;
        bool saved = false;
        {
            const FileHooks hooks([&synced](int fd) {
                struct stat st {};
                if (::fstat(fd, &st) != 0) synced << "?";
                else synced << (S_ISREG(st.st_mode) ? "file" : S_ISDIR(st.st_mode) ? "folder" : "other");
                return ::fsync(fd);
            });
            DataFileWriter w;
            saved = w.open(path(), c.mode) && w.write("new\r\n") && w.commit();
        }
        ASSERT_TRUE(saved) << c.what;
        EXPECT_EQ(synced, (QStringList{"file", "folder"})) << c.what;
        EXPECT_EQ(readAll(path()), "new\r\n") << c.what;
    }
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

// A pipe, a socket, a device or a folder where a file should be: refused at
// once, whatever the call. No one is at the other end of the pipe: a call
// that opened it would wait there for good, and the test would not go on.
// The device is one of the test's own (the null device, made in the
// temporary folder when the test may make devices), so that no fault can
// write outside the folder.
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
    QStringList targets = {fifo, path("folder.csv"), socketPath};
    QStringList expected = {"folder.csv", "kitaiti001.csv", "socket.csv"};
    if (::mknod(QFile::encodeName(path("device.csv")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        targets << path("device.csv");
        expected.prepend("device.csv");
    } else {
        std::cout << "[ note     ] no device made here (" << std::strerror(errno) << "): the device case is skipped\n";
    }
    for (const QString& target : targets) {
        const std::string label = target.toStdString();
        EXPECT_EQ(kit::replaceFile(target, "x\r\n"), FileFailure::NotRegular) << label;
        EXPECT_EQ(kit::appendLines(target, "x\r\n"), FileFailure::NotRegular) << label;
        EXPECT_EQ(kit::createNewFile(target, "x"), FileFailure::NotRegular) << label;
        QFile in;
        EXPECT_EQ(kit::openForReading(in, target), FileFailure::NotRegular) << label;
        EXPECT_FALSE(in.isOpen()) << label;
        EXPECT_FALSE(QFileInfo(target).isFile()) << label;  // nothing was put in its place
    }
    ::close(socket);
    // Nothing at all beside them, not even a lock file.
    EXPECT_EQ(entries(), expected);

    QFile in;
    EXPECT_EQ(kit::openForReading(in, path("missing.csv")), FileFailure::Missing);
    writeRaw(path("data.csv"), "a\r\n");
    ASSERT_EQ(kit::openForReading(in, path("data.csv")), FileFailure::None);
    EXPECT_EQ(in.readAll(), "a\r\n");
}

// Two writers on two threads, each with its own descriptors as two running
// copies of the program have, appending to and replacing one file: every
// save lands whole, one after the other, and each is told its own outcome.
// So too when the lock file's name is taken (by a link to nowhere): the saves
// then take turns on the file itself, a replace giving it a new one. The
// threads start as the program's do: one the system refuses leaves the work
// to those that started.
TEST_F(DataFileTest, SavesOfOneFileFromTwoWritersNeverMix) {
    const FileHooks noSyncs([](int) { return 0; });  // the disk's speed is not tested
    for (const bool lockNameTaken : {false, true}) {
        const std::string label = lockNameTaken ? "the lock file's name taken" : "a lock file";
        QFile::remove(path());
        if (lockNameTaken) {
            ASSERT_EQ(::symlink("nowhere", local(path(".kitaiti001.csv.lock")).c_str()), 0);
        }
        std::mutex orderMutex;
        struct Landed {
            Mode mode;
            QByteArray content;
            bool committed;
        };
        std::vector<Landed> order;  // in the order the saves held the file
        std::atomic<int> next{0};
        const auto copy = [&] {
            for (int i = next++; i < 200; i = next++) {
                const Mode mode = i % 10 == 9 ? Mode::Replace : Mode::Append;
                // Line by line, several write buffers' worth, so that unguarded
                // saves overlap.
                QByteArray content;
                DataFileWriter w;
                bool ok = w.open(path(), mode);
                for (int k = 0; ok && k < 4000; ++k) {
                    const QByteArray line = "s" + QByteArray::number(i) + "-" + QByteArray::number(k) + ",0123456789abcdef";
                    content += line + "\r\n";
                    ok = w.writeLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
                }
                std::lock_guard lock(orderMutex);  // the file is held: nobody else can land meanwhile
                ok = ok && w.commit();
                order.push_back({mode, content, ok});
            }
        };
        const unsigned threads = vp::sim::runOnThreads(2, copy);
        if (threads < 2) std::cout << "[ note     ] one thread only: the saves did not overlap\n";
        QByteArray expected;
        for (const Landed& l : order) {
            EXPECT_TRUE(l.committed) << label;
            if (!l.committed) continue;
            if (l.mode == Mode::Replace) expected = l.content;
            else expected += l.content;
        }
        const QByteArray got = readAll(path());
        EXPECT_EQ(got.size(), expected.size()) << label;
        EXPECT_TRUE(got == expected) << label;  // not printed: megabytes
        QStringList left = {"kitaiti001.csv"};
        if (lockNameTaken) left.prepend(".kitaiti001.csv.lock");
        EXPECT_EQ(entries(), left) << label;
        if (lockNameTaken) QFile::remove(path(".kitaiti001.csv.lock"));
    }
}

// Two copies of the program appending to one file at once where no lock file
// can be made beside it: every line of both lands, each save whole, in each
// copy's order, nothing glued. As root, the copies run as nobody (a folder
// that takes no new file stops only them).
TEST_F(DataFileTest, TwoCopiesAppendingWhereNoLockFileCanBeMadeKeepEveryLine) {
    struct Case {
        const char* what;
        bool asNobody;  // run the copies without root's rights
        std::function<void(const QString& folder)> prepare;
    };
    const Case cases[] = {
        {"a folder that takes no new file", true,
         [](const QString& folder) { ASSERT_EQ(::chmod(local(folder).c_str(), 0555), 0); }},
        {"the lock file's name taken by a link", false,
         [](const QString& folder) {
             ASSERT_EQ(::symlink("nowhere", local(folder + "/.kitaiti001.csv.lock").c_str()), 0);
         }},
        {"the lock file's name taken by a folder", false,
         [](const QString& folder) { ASSERT_TRUE(QDir(folder).mkdir(".kitaiti001.csv.lock")); }},
    };
    constexpr int kSaves = 30, kLines = 3000;  // each save line by line, two write buffers' worth
    const auto lineOf = [](char who, int save, int k) {
        return QByteArray(1, who) + QByteArray::number(save) + "-" + QByteArray::number(k) + ",0123456789abcdef\r\n";
    };
    ASSERT_EQ(::chmod(local(dir.path()).c_str(), 0755), 0);  // nobody may pass through
    int folderNumber = 0;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::number(++folderNumber));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString file = folder + "/kitaiti001.csv";
        writeRaw(file, "head\r\n");
        ASSERT_EQ(::chmod(local(file).c_str(), 0666), 0);
        c.prepare(folder);
        // Both copies start when the gate opens (its write end closed).
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> copies;
        for (const char who : {'a', 'b'}) {
            copies.push_back(inChild([&, who] {
                ::close(gate[1]);
                if (c.asNobody && !dropRights()) return kNoRightsDropped;
                kit::file_calls::install(std::make_shared<HookedCalls>([](int) { return 0; }));  // the disk's speed is not tested
                char none = 0;
                if (::read(gate[0], &none, 1) != 0) return 2;
                for (int n = 0; n < kSaves; ++n) {
                    QByteArray lines;
                    for (int k = 0; k < kLines; ++k) lines += lineOf(who, n, k);
                    if (save(file, Mode::Append, lines, true) != FileFailure::None) return 1;
                }
                return 0;
            }));
        }
        ::close(gate[0]);
        ::close(gate[1]);
        int codes[2];
        for (int i = 0; i < 2; ++i) codes[i] = exitCodeOf(copies[static_cast<std::size_t>(i)]);
        ::chmod(local(folder).c_str(), 0755);
        if (codes[0] == kNoRightsDropped || codes[1] == kNoRightsDropped) {
            std::cout << "[ note     ] rights cannot be dropped here: " << c.what << " is skipped\n";
            continue;
        }
        EXPECT_EQ(codes[0], 0) << c.what;
        EXPECT_EQ(codes[1], 0) << c.what;
        // Save after save, each whole: its first line names it.
        const QByteArray got = readAll(file);
        ASSERT_TRUE(got.startsWith("head\r\n")) << c.what;
        qsizetype at = 6;
        int saves[2] = {0, 0};
        bool whole = true;
        while (whole && at < got.size()) {
            const char who = got[at];
            if (who != 'a' && who != 'b') break;
            int& save = saves[who - 'a'];
            for (int k = 0; whole && k < kLines; ++k) {
                const QByteArray line = lineOf(who, save, k);
                whole = got.mid(at, line.size()) == line;
                at += line.size();
            }
            if (whole) ++save;
        }
        EXPECT_TRUE(whole && at == got.size()) << c.what << ": a save cut, glued or out of order near byte " << at;
        EXPECT_EQ(saves[0], kSaves) << c.what;
        EXPECT_EQ(saves[1], kSaves) << c.what;
    }
}

// An append cut short, as by a kill between two writes or in the middle of
// one: the next save cuts the file back to its bytes before that append, so
// the old bytes are followed by whole new lines only. An unended last line
// the file had before (an editor's) is still kept and ended. After a replace
// nothing of the cut save is left to undo.
TEST_F(DataFileTest, ASaveCutShortIsUndoneByTheNextSave) {
    const QByteArray ended = numberedLines(1, 40);
    const QByteArray unended = ended + "\"t41\",\"edited";
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray cut;  // the save a kill cuts short
        bool streamed;  // written line by line: a write call a buffer
        int cutAtWrite;  // the write call cut: its bytes half written
        QByteArray between;  // what comes between the old bytes and the next save's
    };
    const Case cases[] = {
        {"killed between writes", ended, numberedLines(100, 20000), true, 1, ""},
        {"killed in its one write", ended, numberedLines(100, 300), false, 0, ""},
        {"killed in a large single write", ended, numberedLines(100, 20000), false, 0, ""},
        {"killed after an unended line", unended, numberedLines(100, 20000), true, 2, "\r\n"},
    };
    const QByteArray next = numberedLines(900, 2);
    for (const Case& c : cases) {
        for (const Mode nextMode : {Mode::Append, Mode::Replace}) {
            const std::string label = std::string(c.what) + (nextMode == Mode::Append ? ", then an append" : ", then a replace");
            writeRaw(path(), c.before);
            const std::string killed = killDuringAppend(path(), c.cut, c.streamed, KillPoint::inWrite(c.cutAtWrite));
            ASSERT_TRUE(killed.empty()) << label << ": " << killed;
            ASSERT_GT(readAll(path()).size(), c.before.size()) << label;  // part of the cut save is there
            ASSERT_EQ(save(path(), nextMode, next, false), FileFailure::None) << label;
            const QByteArray saved = nextMode == Mode::Append ? c.before + c.between + next : next;
            QByteArray got = readAll(path());
            EXPECT_TRUE(got == saved) << label << ": " << got.size() << " bytes, not " << saved.size();
            ASSERT_EQ(kit::appendLines(path(), next), FileFailure::None) << label;
            got = readAll(path());
            EXPECT_TRUE(got == saved + next) << label << ": " << got.size() << " bytes, not " << (saved + next).size();
            EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
        }
    }
}

// Whole numbered lines ending `gap` bytes before the page boundary at
// `boundary`.
QByteArray linesEndingBefore(int boundary, int gap) {
    QByteArray out = numberedLines(1, (boundary - gap) / 30);
    const int rest = boundary - gap - static_cast<int>(out.size());
    return out + "\"end\"," + QByteArray(rest - 8, 'x') + "\r\n";
}

// A small append, as the practical log's one record a save, killed where its
// one write crosses a page boundary of the file (the system stops a cut
// write there): the next save, the log's opening check (an append of
// nothing) or an append of lines, leaves the old lines and whole lines only.
TEST_F(DataFileTest, ASmallAppendCutAtAPageBoundaryLeavesOnlyWholeRecords) {
    struct Case {
        const char* what;
        int boundary, gap;  // the write starts gap bytes before the boundary
        QByteArray cut;     // the save a kill cuts at the boundary
    };
    const Case cases[] = {
        {"one record across the first page's end", 4096, 10, numberedLines(100, 1)},
        {"three records, the boundary inside the second", 8192, 40, numberedLines(100, 3)},
    };
    for (const Case& c : cases) {
        for (const QByteArray& next : {QByteArray(), numberedLines(900, 2)}) {
            const std::string label = std::string(c.what) + (next.isEmpty() ? ", then the opening check" : ", then an append");
            const QByteArray before = linesEndingBefore(c.boundary, c.gap);
            ASSERT_EQ(before.size(), c.boundary - c.gap);
            writeRaw(path(), before);
            const std::string killed = killDuringAppend(path(), c.cut, false, KillPoint::inWrite(0));
            ASSERT_TRUE(killed.empty()) << label << ": " << killed;
            ASSERT_TRUE(readAll(path()) == before + c.cut.left(c.gap)) << label << ": not cut at the boundary";
            ASSERT_EQ(kit::appendLines(path(), next), FileFailure::None) << label;
            const QByteArray got = readAll(path());
            EXPECT_TRUE(got == before + next) << label << ": ends with " << got.right(60).toStdString();
            EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
        }
    }
}

// Another program adding lines while an append is under way (taking no lock,
// as a shell's >> does): the append's later writes go after them, and every
// line of both stays whole.
TEST_F(DataFileTest, AnAppendWritesAfterLinesAnotherProgramAddsMeanwhile) {
    const QByteArray old = numberedLines(1, 40), ours = numberedLines(100, 20000);
    const QByteArray theirs = "\"x1\",\"theirs\"\r\n\"x2\",\"theirs\"\r\n";
    writeRaw(path(), old);
    long long written = 0, theirsAt = -1;
    int calls = 0;
    FileFailure saved = FileFailure::None;
    {
        const FileHooks hooks(HookedCalls::Sync(), [&](int fd, const char* data, size_t size) {
            if (!kit::file_calls::sameFile(fd, local(path()))) return ::write(fd, data, size);  // the undo mark
            if (calls++ == 1) {  // between the append's first two writes
                theirsAt = written;
                appendInPlace(path(), theirs);
            }
            const ssize_t n = ::write(fd, data, size);
            if (n > 0) written += n;
            return n;
        });
        saved = save(path(), Mode::Append, ours, true);
    }
    ASSERT_EQ(saved, FileFailure::None);
    ASSERT_GT(theirsAt, 0) << "the append was one write";
    const QByteArray expected = old + ours.left(theirsAt) + theirs + ours.mid(theirsAt);
    const QByteArray got = readAll(path());
    EXPECT_TRUE(got == expected) << got.size() << " bytes, not " << expected.size();
}

namespace {

// Tells when the file at path (the file there now) is next opened, by
// anyone: an inotify watch, read without waiting.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, local(path).c_str(), IN_OPEN) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool watching() const { return fd_ >= 0; }
    bool opened() const {
        alignas(inotify_event) char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
};

// A child process, killed and reaped when a test leaves early.
struct ChildGuard {
    pid_t pid = -1;
    ~ChildGuard() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

}  // namespace

// Another copy of the program waits for the file while a replace puts a new
// one in its place; where no lock file can be used (its name taken) the
// saves hold the file itself. Once let go, the waiting save takes the file
// there now: its lines land in it, and it holds it (a third save finds it
// taken) until it ends.
TEST_F(DataFileTest, ASaveThatWaitedWhileTheFileWasReplacedTakesTheNewOne) {
    ASSERT_EQ(::symlink("nowhere", local(path(".kitaiti001.csv.lock")).c_str()), 0);
    for (const Mode mode : {Mode::Append, Mode::Replace}) {
        const std::string label = mode == Mode::Append ? "an append waiting" : "a replace waiting";
        writeRaw(path(), "old\r\n");
        int go[2], opened[2], gate[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(opened), 0);
        ASSERT_EQ(::pipe(gate), 0);
        ChildGuard waiting;
        // Started before the replace holds anything, so that it shares none of it.
        waiting.pid = inChild([&] {
            ::close(go[1]);
            ::close(opened[0]);
            ::close(gate[1]);
            char none = 0;
            if (::read(go[0], &none, 1) != 0) return 1;  // until the replace holds the file
            DataFileWriter w;
            if (!w.open(path(), mode)) return 2;
            if (::write(opened[1], "o", 1) != 1) return 3;
            while (::read(gate[0], &none, 1) > 0) {
            }
            return w.writeLine("waited") && w.commit() ? 0 : 4;
        });
        ASSERT_GT(waiting.pid, 0);
        ::close(go[0]);
        ::close(opened[1]);
        ::close(gate[0]);
        DataFileWriter replacing;
        ASSERT_TRUE(replacing.open(path(), Mode::Replace)) << label;
        ASSERT_TRUE(replacing.write("new\r\n")) << label;
        const OpenWatch watch(path());  // the old file, which the other copy opens and waits for
        ASSERT_TRUE(watch.watching()) << label;
        ::close(go[1]);
        ASSERT_TRUE(testing_support::waitUntil([&] { return watch.opened(); }))
            << label << ": the other copy never opened the file";
        ASSERT_TRUE(replacing.commit()) << label;
        ASSERT_EQ(::fcntl(opened[0], F_SETFL, O_NONBLOCK), 0);
        char mark = 0;
        ASSERT_TRUE(testing_support::waitUntil([&] { return ::read(opened[0], &mark, 1) == 1; }))
            << label << ": the waiting save never opened";
        {
            const std::atomic<bool> stop{true};  // fails at once instead of waiting
            DataFileWriter third(&stop);
            EXPECT_FALSE(third.open(path(), Mode::Append)) << label << ": the waiting save does not hold the new file";
            EXPECT_EQ(third.failure(), FileFailure::Cancelled) << label;
        }
        ::close(gate[1]);
        EXPECT_EQ(exitCodeOf(waiting.pid), 0) << label;
        waiting.pid = -1;
        ::close(opened[0]);
        EXPECT_EQ(readAll(path()), mode == Mode::Append ? "new\r\nwaited\r\n" : "waited\r\n") << label;
    }
}

// A file no one may write (no write right at all) is refused by every kind of
// save, whoever runs the program, root included: its bytes, rights and owner
// stay as they were, and nothing is left beside it.
TEST_F(DataFileTest, AFileNoOneMayWriteIsRefusedByEverySave) {
    const QByteArray old = numberedLines(1, 3);
    struct Save {
        const char* what;
        std::function<FileFailure(const QString&)> run;
        FileFailure expected;
    };
    const Save saves[] = {
        {"replace", [](const QString& p) { return kit::replaceFile(p, "new\r\n"); }, FileFailure::Open},
        {"append", [](const QString& p) { return kit::appendLines(p, "new\r\n"); }, FileFailure::Open},
        {"append of nothing (the file is there)", [](const QString& p) { return kit::appendLines(p, {}); },
         FileFailure::Open},
        {"append line by line", [](const QString& p) { return save(p, Mode::Append, numberedLines(5, 20000), true); },
         FileFailure::Open},
        {"new file", [](const QString& p) { return kit::createNewFile(p, "new\r\n"); }, FileFailure::Exists},
    };
    for (const unsigned mode : {0444u, 0400u, 0555u}) {
        for (const Save& s : saves) {
            const std::string label = s.what + std::string(" on mode ") + std::to_string(mode);
            QFile::remove(path());
            writeRaw(path(), old);
            ASSERT_EQ(::chmod(local(path()).c_str(), mode), 0);
            const struct stat before = statOf(path());
            EXPECT_EQ(s.run(path()), s.expected) << label;
            EXPECT_EQ(readAll(path()), old) << label;
            const struct stat after = statOf(path());
            EXPECT_EQ(after.st_mode, before.st_mode) << label;
            EXPECT_EQ(after.st_uid, before.st_uid) << label;
            EXPECT_EQ(after.st_ino, before.st_ino) << label;
            EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
        }
    }
}

// A replace keeps the old file's owner and group as well as its rights. Only
// root can give a file to another user: as another user it is skipped.
TEST_F(DataFileTest, AReplaceKeepsTheFilesOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    writeRaw(path(), "old\r\n");
    ASSERT_EQ(::chown(local(path()).c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(local(path()).c_str(), 0640), 0);
    ASSERT_EQ(kit::replaceFile(path(), "new\r\n"), FileFailure::None);
    EXPECT_EQ(readAll(path()), "new\r\n");
    const struct stat st = statOf(path());
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A save waiting for another save of its file is stopped by its stop flag
// and leaves the other save to finish. A new file under a name another save
// is making finds the name taken at once.
TEST_F(DataFileTest, ASaveWaitingForTheFileIsStoppedByItsFlag) {
    writeRaw(path(), "old\r\n");
    {
        DataFileWriter making;
        ASSERT_TRUE(making.open(path("new.pdf"), Mode::CreateNew));
        DataFileWriter second;
        EXPECT_FALSE(second.open(path("new.pdf"), Mode::CreateNew));
        EXPECT_EQ(second.failure(), FileFailure::Exists);
        ASSERT_TRUE(making.write("pdf"));
        ASSERT_TRUE(making.commit());
        EXPECT_EQ(readAll(path("new.pdf")), "pdf");
        QFile::remove(path("new.pdf"));
    }
    for (const Mode mode : {Mode::Replace, Mode::Append}) {
        DataFileWriter holder;
        ASSERT_TRUE(holder.open(path(), Mode::Append));
        ASSERT_TRUE(holder.writeLine("held"));
        // Stopped before it looks: a save that waited on regardless would
        // never come back, the holder being on this same thread.
        const std::atomic<bool> stop{true};
        DataFileWriter waiting(&stop);
        EXPECT_FALSE(waiting.open(path(), mode)) << static_cast<int>(mode);
        EXPECT_EQ(waiting.failure(), FileFailure::Cancelled) << static_cast<int>(mode);
        ASSERT_TRUE(holder.commit());
    }
    EXPECT_EQ(readAll(path()), "old\r\nheld\r\nheld\r\n");
    EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"});
}

// Replace leaves alone what the user may not write: a write-protected file
// and a link to nothing. A link to a file is written through and stays a link.
// Run by a user who is not root: as root, in a child that gives up its rights.
TEST_F(DataFileTest, ReplaceRefusesAProtectedFileAndALinkToNothing) {
    const QString linkToFile = path("link.csv");
    ASSERT_EQ(::symlink("kitaiti001.csv", QFile::encodeName(linkToFile).constData()), 0);
    const QString dangling = path("dangling.csv");
    ASSERT_EQ(::symlink("nowhere.csv", QFile::encodeName(dangling).constData()), 0);
    const QString protectedFile = path("protected.csv");
    writeRaw(protectedFile, "mine\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(protectedFile).constData(), 0444), 0);
    writeRaw(path(), "old\r\n");

    // Each failure a bit of the exit code.
    const auto check = [&]() -> int {
        int faults = 0;
        if (kit::replaceFile(dangling, "new\r\n") != FileFailure::Open) faults |= 1;
        if (kit::replaceFile(protectedFile, "new\r\n") != FileFailure::Open) faults |= 2;
        if (kit::replaceFile(linkToFile, "linked\r\n") != FileFailure::None) faults |= 4;
        return faults;
    };
    int faults = 0;
    if (::geteuid() != 0) {
        faults = check();
    } else {
        // The folder opened to the unprivileged user, who owns nothing in it.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0666), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
            ::_exit(check());
        }
        int status = 0;
        ASSERT_TRUE(testing_support::waitForChild(child, &status)) << "the child had not ended at the hang limit";
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "rights cannot be dropped here";
        faults = WEXITSTATUS(status);
    }
    EXPECT_EQ(faults & 1, 0) << "a link to nothing was replaced";
    EXPECT_EQ(faults & 2, 0) << "a protected file was replaced";
    EXPECT_EQ(faults & 4, 0) << "a link to a file was refused";
    QFileInfo link(dangling);
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), path("nowhere.csv"));
    EXPECT_FALSE(QFileInfo::exists(path("nowhere.csv")));
    EXPECT_EQ(readAll(protectedFile), "mine\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(protectedFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(QFileInfo(linkToFile).isSymLink());
    EXPECT_EQ(readAll(path()), "linked\r\n");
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
