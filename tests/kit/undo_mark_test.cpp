// The undo marks of appends: a kill never leaves a torn record, and no file
// but this program's own mark, of this user, ever cuts a file or stops a save.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/files/data_file.h"
#include "kit/data_file_testing.h"
#include "support/file_hooks.h"

namespace {

using namespace data_file_testing;

const QString kMarkName = QStringLiteral(".kitaiti001.csv.undo");
// Where this user's mark is written before it takes its name.
const QString kTemporaryMarkName = kMarkName + "-" + QString::number(::geteuid()) + ".new";

// A mark in this program's form for the file at path: the size before a
// killed save and the journal of what it was writing from there (one write).
QByteArray markFor(const QString& path, long long before, const QByteArray& journal) {
    return markHeader(before, before + journal.size(), statOf(path), 0, journal.size()) + journal;
}

// A redo mark of the user's own for the file at path, left by a kill while
// `put` was being written again after the cut back to `before`.
QByteArray redoMarkFor(const QString& path, long long before, const QByteArray& put) {
    QByteArray mark = markHeader(before, before + put.size(), statOf(path), 160, put.size()) + put;
    return mark.replace(0, 14, "velmora-redo 2");
}

// A save of `lines` to path in a child whose data may take no more than
// `limit` bytes: 0 when it went through, 1 when it failed, 3 when no limit
// could be set, 4 when it ran out of memory.
int savedWithin(const QString& path, const QByteArray& lines, unsigned long long limit) {
    return exitCodeOf(inChild([&] {
        const rlimit noCore{0, 0};
        const rlimit memory{limit, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_DATA, &memory) != 0) return 3;
        try {
            return save(path, Mode::Append, lines, false) == FileFailure::None ? 0 : 1;
        } catch (const std::bad_alloc&) {
            return 4;  // the test program is not to go on in this copy
        }
    }));
}

// The file's bytes in [from, from + size), read a piece at a time.
QByteArray bytesAt(const QString& path, long long from, long long size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) return "<unreadable>";
    return file.read(size);
}

// What the next append puts after bytes that may end in an unended line.
QByteArray endingAfter(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.endsWith('\n')) return {};
    return bytes.endsWith('\r') ? "\n" : "\r\n";
}

// `size` bytes of old lines, the last one ended.
QByteArray oldBytes(qsizetype size) { return numberedLines(1, 400).left(size - 2) + "\r\n"; }

// `work` run as nobody in a child (with its own state folder), or here; its
// result, kNoRightsDropped when nobody's rights cannot be had.
int runAs(bool asNobody, const QString& stateHome, const std::function<int()>& work) {
    if (!asNobody) return work();
    return exitCodeOf(inChild([&] {
        if (!dropRights()) return kNoRightsDropped;
        ::setenv("XDG_STATE_HOME", local(stateHome).c_str(), 1);
        return work();
    }));
}

// Another user's file at the mark's name, in a mark's format or not, left by
// a user who is not the one saving: it cuts nothing, is left as it is, and
// every save goes on, a large one marking in the saver's state folder. So
// too a mark of root's, naming a file of root's, in a folder where the user
// saving may make no new file (no right to remove it: nothing is cut by it).
TEST_F(DataFileTest, AMarkNotThisUsersOwnNeverCutsNorStopsASave) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    enum class Content { Mark, OldMark, FirstFormMark, Empty };
    struct Case {
        const char* what;
        mode_t folderMode;
        bool savedByNobody;
        uid_t fileOwner, markOwner;
        Content content;
    };
    const Case cases[] = {
        {"root's mark in a shared folder, nobody saving", 01777, true, kNobody, 0, Content::Mark},
        {"nobody's mark in a shared folder, root saving", 01777, false, 0, kNobody, Content::Mark},
        {"an empty file of root's at the mark's name", 01777, true, kNobody, 0, Content::Empty},
        {"root's mark of root's file in a folder that takes no new file", 0555, true, 0, 0, Content::Mark},
        {"a mark of an earlier format, of the user's own", 0755, false, 0, 0, Content::OldMark},
        {"a mark of the first \"velmora-undo\" form, of the user's own", 0755, false, 0, 0, Content::FirstFormMark},
    };
    ASSERT_EQ(::chmod(local(dir.path()).c_str(), 0755), 0);
    const QString nobodysHome = nobodysStateHome();
    const QByteArray old = numberedLines(1, 3);
    const QByteArray first = numberedLines(10, 1), large = numberedLines(100, 20000), last = numberedLines(30000, 2);
    int number = 0;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::number(++number));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString file = folder + "/kitaiti001.csv", mark = folder + "/" + kMarkName;
        writeRaw(file, old);
        ASSERT_EQ(::chown(local(file).c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(local(file).c_str(), 0666), 0);
        const struct stat st = statOf(file);
        // Each mark, were it honoured, would cut the file back to nothing.
        QByteArray markText;
        if (c.content == Content::Mark) markText = markFor(file, 0, old + numberedLines(4, 100));
        if (c.content == Content::OldMark)
            markText = QByteArray::number(0) + " " + QByteArray::number(st.st_dev) + " " + QByteArray::number(st.st_ino) + "\n";
        if (c.content == Content::FirstFormMark) {
            char text[128];
            const int n = std::snprintf(text, sizeof text, "velmora-undo %020lld %020lld %020llu %020llu\n", 0LL, 1'000'000LL,
                                        static_cast<unsigned long long>(st.st_dev),
                                        static_cast<unsigned long long>(st.st_ino));
            markText = QByteArray(text, n);
        }
        writeRaw(mark, markText);
        ASSERT_EQ(::chown(local(mark).c_str(), c.markOwner, c.markOwner), 0);
        ASSERT_EQ(::chmod(local(folder).c_str(), c.folderMode), 0);
        // Each failed save a bit of the result.
        const int failed = runAs(c.savedByNobody, nobodysHome, [&] {
            int bits = 0;
            if (save(file, Mode::Append, first, false) != FileFailure::None) bits |= 1;
            if (save(file, Mode::Append, large, true) != FileFailure::None) bits |= 2;
            if (save(file, Mode::Append, last, false) != FileFailure::None) bits |= 4;
            return bits;
        });
        ::chmod(local(folder).c_str(), 0755);
        if (failed == kNoRightsDropped) GTEST_SKIP() << "rights cannot be dropped here";
        EXPECT_EQ(failed, 0) << c.what << ": the saves that failed, a bit each";
        const QByteArray got = readAll(file);
        EXPECT_TRUE(got == old + first + large + last) << c.what << ": " << got.size() << " bytes, not "
                                                       << (old + first + large + last).size();
        EXPECT_EQ(readAll(mark), markText) << c.what;
        EXPECT_EQ(statOf(mark).st_uid, c.markOwner) << c.what;
        EXPECT_EQ(entriesOf(folder), (QStringList{kMarkName, "kitaiti001.csv"})) << c.what;
        EXPECT_TRUE(entriesOf(nobodysHome + "/velmora").isEmpty()) << c.what;
        EXPECT_TRUE(stateMarks().isEmpty()) << c.what;
    }
}

// A kill, then another program adds to the file in place (same file, as a
// shell's >> or a logger does). The next save keeps what was added, whole,
// and no part of the killed save, unless all of that save's lines had landed
// (a kill at the sync of its lines): they are whole and stay. An unended
// last line is ended.
TEST_F(DataFileTest, LinesAddedInPlaceAfterAKillSurviveTheNextSave) {
    struct Kill {
        const char* what;
        KillPoint at;
        bool landedWhole;
    };
    const Kill kills[] = {
        {"killed at the sync of its lines", KillPoint::atSync(), true},
        {"killed at the first sync of its mark", KillPoint::atMarksSync(0), false},
        {"killed at the sync of its mark before its second write", KillPoint::atMarksSync(1), false},
        {"killed between two writes", KillPoint::beforeWrite(1), false},
        {"killed inside its second write (a torn line)", KillPoint::inWrite(1), false},
        {"killed inside its first write (a torn line)", KillPoint::inWrite(0), false},
    };
    struct Added {
        const char* what;
        QByteArray bytes;
        QByteArray ending;  // what the next save puts after them
    };
    const Added addeds[] = {
        {"two lines of the file's own form", "\"x1\",\"in place\"\r\n\"x2\",\"in place\"\r\n", ""},
        {"two short lines", "a\nb\n", ""},
        {"a line and half a line", "\"x1\",\"in place\"\r\n\"x2\",\"in pl", "\r\n"},
        {"nothing", "", ""},
    };
    const QByteArray before = numberedLines(1, 40), killed = numberedLines(100, 20000), next = numberedLines(900, 2);
    for (const Kill& k : kills) {
        for (const Added& a : addeds) {
            const std::string label = std::string(k.what) + ", " + a.what + " added";
            writeRaw(path(), before);
            const std::string stopped = killDuringAppend(path(), killed, true, k.at);
            ASSERT_TRUE(stopped.empty()) << label << ": " << stopped;
            // Killed before its mark was synced, the save left it under its
            // temporary name only.
            const QString left = k.at.atMarkSync == 0 ? kTemporaryMarkName : kMarkName;
            ASSERT_TRUE(entries().contains(left)) << label << ": the killed save left no mark";
            appendInPlace(path(), a.bytes);
            ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << label;
            const QByteArray saved = before + (k.landedWhole ? killed : QByteArray()) + a.bytes + a.ending + next;
            const QByteArray got = readAll(path());
            const qsizetype parted = std::mismatch(got.begin(), got.end(), saved.begin(), saved.end()).first - got.begin();
            EXPECT_TRUE(got == saved) << label << ": " << got.size() << " bytes, not " << saved.size()
                                      << "; they part at byte " << parted << ": \"" << got.mid(parted, 40).toStdString()
                                      << "\"";
            EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
        }
    }
}

// A second kill while the next save puts the added lines back: as it makes
// its redo mark, after it has cut the file back, while it writes them again
// or before it syncs them; then another program adds more lines, or none.
// The save after it still ends with the old bytes, every added line whole,
// once, and its own, and nothing of the first killed save.
TEST_F(DataFileTest, AKillWhileAddedLinesArePutBackLosesNoneOfThem) {
    struct Case {
        const char* what;
        KillPoint at;
    };
    const Case cases[] = {
        {"killed as the added lines go into the mark", KillPoint::atMarksSync(0)},
        {"killed once the mark is a redo mark", KillPoint::atMarksSync(1)},
        {"killed after the cut, before the lines are written again", KillPoint::beforeWrite(0)},
        {"killed while the lines are written again", KillPoint::inWrite(0)},
        {"killed before the lines written again are synced", KillPoint::atSync()},
    };
    const QByteArray before = numberedLines(1, 40), killed = numberedLines(100, 20000), next = numberedLines(900, 2);
    // More than a page, so that a kill can cut the lines' writing again.
    QByteArray added;
    for (int i = 1; i <= 400; ++i) added += "\"x" + QByteArray::number(i) + "\",\"in place\"\r\n";
    for (const Case& c : cases) {
        for (const QByteArray& more : {QByteArray(), QByteArray("Y1,more\r\nY2,more\r\n")}) {
            const std::string label = std::string(c.what) + (more.isEmpty() ? "" : ", then two more lines");
            writeRaw(path(), before);
            std::string stopped = killDuringAppend(path(), killed, true, KillPoint::inWrite(1));
            ASSERT_TRUE(stopped.empty()) << label << ": " << stopped;
            appendInPlace(path(), added);
            stopped = killDuringAppend(path(), numberedLines(500, 2), false, c.at);
            ASSERT_TRUE(stopped.empty()) << label << ": " << stopped;
            appendInPlace(path(), more);
            ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << label;
            const QByteArray got = readAll(path()), saved = before + added + more + next;
            EXPECT_TRUE(got == saved) << label << ": " << got.size() << " bytes, not " << saved.size();
            EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
        }
    }
}

// A kill in the middle of a large append where no mark can be made beside
// the file: the mark is made in the user's state folder, and the next save
// cuts the killed save's bytes, leaving the old bytes then whole lines only.
TEST_F(DataFileTest, AKillWhereNoMarkFitsBesideTheFileLeavesNoTornRecord) {
    struct Case {
        const char* what;
        bool asNobody;
        bool needsRoot;
        std::function<void(const QString& folder)> prepare;
    };
    const Case cases[] = {
        {"a folder at the mark's name", false, false, [](const QString& folder) { ASSERT_TRUE(QDir(folder).mkdir(kMarkName)); }},
        {"a link at the mark's name", false, false,
         [](const QString& folder) { ASSERT_EQ(::symlink("nowhere", local(folder + "/" + kMarkName).c_str()), 0); }},
        {"another user's empty file at the mark's name", false, true,
         [](const QString& folder) {
             writeRaw(folder + "/" + kMarkName, {});
             ASSERT_EQ(::chown(local(folder + "/" + kMarkName).c_str(), kNobody, kNobody), 0);
         }},
        {"a folder that takes no new file, for a user who is not root", true, true,
         [](const QString& folder) { ASSERT_EQ(::chmod(local(folder).c_str(), 0555), 0); }},
    };
    ASSERT_EQ(::chmod(local(dir.path()).c_str(), 0755), 0);
    const QString nobodysHome = nobodysStateHome();
    const QByteArray before = numberedLines(1, 40), next = numberedLines(900, 2);
    int number = 0;
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[ note     ] needs root to act as two users: " << c.what << " is skipped\n";
            continue;
        }
        const QString folder = dir.filePath(QString::number(++number));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString file = folder + "/kitaiti001.csv";
        writeRaw(file, before);
        if (c.asNobody) {
            ASSERT_EQ(::chown(local(file).c_str(), kNobody, kNobody), 0);
        }
        c.prepare(folder);
        const QStringList beside = entriesOf(folder);
        const QString home = c.asNobody ? nobodysHome : state.path();
        KillPoint at = KillPoint::inWrite(0);
        at.asNobody = c.asNobody;
        at.stateHome = home;
        const std::string stopped = killDuringAppend(file, numberedLines(100, 20000), true, at);
        if (stopped == "rights cannot be dropped here") GTEST_SKIP() << stopped;
        ASSERT_TRUE(stopped.empty()) << c.what << ": " << stopped;
        ASSERT_GT(readAll(file).size(), before.size()) << c.what;  // part of the killed save is there
        const struct stat st = statOf(file);
        EXPECT_EQ(entriesOf(home + "/velmora"),
                  QStringList{QStringLiteral("undo-%1-%2").arg(st.st_dev).arg(st.st_ino)})
            << c.what;
        const int failed = runAs(c.asNobody, home, [&] { return static_cast<int>(save(file, Mode::Append, next, false)); });
        EXPECT_EQ(failed, 0) << c.what;
        const QByteArray got = readAll(file);
        EXPECT_TRUE(got == before + next) << c.what << ": " << got.size() << " bytes, not " << (before + next).size();
        EXPECT_TRUE(entriesOf(home + "/velmora").isEmpty()) << c.what;
        ::chmod(local(folder).c_str(), 0755);
        EXPECT_EQ(entriesOf(folder), beside) << c.what;
    }
}

// The mark is on the disk before the bytes it guards: synced (with its
// folder, once made) before the append's first write, and again each time
// its end moves on, before the next write. Beside the file and in the state
// folder alike.
TEST_F(DataFileTest, TheMarkIsSyncedBeforeEachWriteItGuards) {
    for (const bool besideTaken : {false, true}) {
        const std::string label = besideTaken ? "in the state folder" : "beside the file";
        QFile::remove(path());
        writeRaw(path(), numberedLines(1, 40));
        if (besideTaken) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(kMarkName));
        }
        const std::string data = local(path());
        const auto isData = [&](int fd) {
            struct stat a {}, b {};
            return ::fstat(fd, &a) == 0 && ::stat(data.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
        };
        const auto isFolder = [](int fd) {
            struct stat a {};
            return ::fstat(fd, &a) == 0 && S_ISDIR(a.st_mode);
        };
        std::string events;  // M the mark synced, F a folder synced, D the data synced, W a write of the data
        FileFailure saved = FileFailure::None;
        {
            const FileHooks hooks(
                [&](int fd) {
                    events += isData(fd) ? 'D' : isFolder(fd) ? 'F' : 'M';
                    return ::fsync(fd);
                },
                [&](int fd, const char* bytes, size_t size) {
                    if (isData(fd)) events += 'W';
                    return ::write(fd, bytes, size);
                });
            saved = save(path(), Mode::Append, numberedLines(100, 20000), true);
        }
        ASSERT_EQ(saved, FileFailure::None) << label;
        ASSERT_GE(events.find('W'), 2u) << label << ": " << events;
        EXPECT_EQ(events.substr(0, 2), "MF") << label << ": " << events;  // made, named for good
        // Between two writes, and before the first, the mark was synced.
        std::size_t from = 0;
        for (std::size_t w = events.find('W'); w != std::string::npos; w = events.find('W', w + 1)) {
            EXPECT_NE(events.find('M', from), std::string::npos) << label << ": " << events;
            EXPECT_LT(events.find('M', from), w) << label << ": " << events;
            from = w + 1;
        }
        EXPECT_GT(std::count(events.begin(), events.end(), 'W'), 2) << label << ": " << events;
        QDir(dir.path()).rmdir(kMarkName);
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
        EXPECT_TRUE(stateMarks().isEmpty()) << label;
    }
}

// A mark whose file another program has since replaced (a new file, another
// inode, under the name) cuts nothing of the new file, and is removed: one
// holding other bytes, and one holding the very bytes the killed save left,
// where only the file's device and inode tell the mark is not its own.
TEST_F(DataFileTest, AMarkOfAFileReplacedSinceCutsNothing) {
    const QByteArray before = numberedLines(1, 40), next = numberedLines(900, 2);
    for (const bool sameBytes : {false, true}) {
        const std::string label = sameBytes ? "the bytes the killed save left" : "other bytes";
        writeRaw(path(), before);
        const std::string stopped = killDuringAppend(path(), numberedLines(100, 20000), true, KillPoint::inWrite(1));
        ASSERT_TRUE(stopped.empty()) << label << ": " << stopped;
        ASSERT_TRUE(entries().contains(kMarkName)) << label;
        // Other bytes: longer than the old bytes, shorter than where the
        // killed save was going.
        const QByteArray theirs = sameBytes ? readAll(path()) : numberedLines(5000, 100);
        writeRaw(path("theirs.csv"), theirs);
        ASSERT_EQ(::rename(local(path("theirs.csv")).c_str(), local(path()).c_str()), 0);
        ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << label;
        const QByteArray got = readAll(path()), saved = theirs + endingAfter(theirs) + next;
        EXPECT_TRUE(got == saved) << label << ": " << got.size() << " bytes, not " << saved.size();
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
    }
}

// A killed save whose lines had all landed, in a file grown since far beyond
// them: the next save tells so from as many of the file's bytes as the mark
// journals, never reading the rest, and every byte stays. It runs with much
// less memory than the file holds.
TEST_F(DataFileTest, AFileGrownFarBeyondItsMarkIsNotReadWhole) {
    const QByteArray before = numberedLines(1, 40), journal = numberedLines(100, 20), next = numberedLines(900, 2);
    const QByteArray added = "\"x1\",\"in place\"\r\n";
    writeRaw(path(), before + journal);
    writeRaw(dir.filePath(kMarkName), markFor(path(), before.size(), journal));
    // 16 GiB more as a hole, which takes no room on the disk, then a line.
    const long long grown = before.size() + journal.size() + (16LL << 30);
    ASSERT_EQ(::truncate(local(path()).c_str(), static_cast<off_t>(grown)), 0);
    appendInPlace(path(), added);
    // Far more than the save needs, far less than the file holds.
    const int saved = savedWithin(path(), next, 8ULL << 30);
    ASSERT_EQ(saved, 0) << "1: the save failed; 3: no memory limit could be set; 4: it ran out of memory";
    const QByteArray tail = added + next, head = before + journal;
    EXPECT_EQ(statOf(path()).st_size, grown + tail.size());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(head.size()) == head);
    ASSERT_TRUE(file.seek(grown));
    EXPECT_TRUE(file.readAll() == tail);
    EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"});
}


// A recovery reads and puts back what it finds a piece at a time: a file
// grown by far more than the save may hold in memory after a killed save
// (a hole, then another program's line), and a mark of the user's own whose
// header counts far more bytes (a sparse file), are saved to in a child
// whose data may take a quarter of a GiB. Every old byte stays, the hole and
// the other line are kept, the killed save's part is gone.
TEST_F(DataFileTest, ARecoveryTakesBoundedMemoryWhateverTheFileOrItsMarkHolds) {
    const long long before = 4000;  // the killed save was cut at the next page boundary
    const QByteArray old = oldBytes(before), journal = numberedLines(100, 400), torn = journal.left(4096 - before);
    const QByteArray line = "\"x1\",\"in place\"\r\n", next = numberedLines(900, 2);
    const unsigned long long limit = 256ULL << 20;
    struct Case {
        const char* what;
        long long hole;       // after the killed save's part, then the other line
        long long markClaims;  // a mark of the user's own counting this many bytes, a hole
    };
    const Case cases[] = {
        {"a file grown by 512 MiB after a killed save", 512LL << 20, 0},
        {"a mark whose header counts 8 GiB", 0, 8LL << 30},
    };
    for (const Case& c : cases) {
        QFile::remove(path());
        writeRaw(path(), old + torn);
        ASSERT_EQ(::truncate(local(path()).c_str(), static_cast<off_t>(before + torn.size() + c.hole)), 0);
        appendInPlace(path(), line);
        const QString mark = dir.filePath(kMarkName);
        if (c.markClaims == 0) {
            writeRaw(mark, markFor(path(), before, journal));
        } else {
            writeRaw(mark, markHeader(before, before + c.markClaims, statOf(path()), 0, c.markClaims));
            ASSERT_EQ(::truncate(local(mark).c_str(), static_cast<off_t>(160 + c.markClaims)), 0);
        }
        const int saved = savedWithin(path(), next, limit);
        if (saved != 0) {
            ADD_FAILURE() << c.what << ": " << saved
                          << " (1: the save failed; 3: no memory limit could be set; 4: it ran out of memory)";
            continue;
        }
        // With the hole the killed save's part is cut, and the hole starts
        // where it stood; with the forged mark nothing is cut.
        const QByteArray kept = c.hole > 0 ? QByteArray(torn.size(), '\0') : torn;
        const long long size = before + (c.hole > 0 ? c.hole : torn.size()) + line.size() + next.size();
        EXPECT_EQ(statOf(path()).st_size, size) << c.what;
        EXPECT_TRUE(bytesAt(path(), 0, before) == old) << c.what;
        EXPECT_TRUE(bytesAt(path(), before, torn.size()) == kept) << c.what;
        EXPECT_TRUE(bytesAt(path(), size - line.size() - next.size(), line.size() + next.size()) == line + next) << c.what;
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << c.what;
    }
}


// A redo mark whose file another program cut shorter than the redo's start
// (or a damaged mark of the user's own that names a start past the file's
// end): no kill leaves a file so, and the lines the mark holds are nowhere
// else. They go back after what the file holds, its unended last line ended
// first, with no zero byte.
TEST_F(DataFileTest, LinesToPutBackGoAfterAFileCutShorterThanTheRedosStart) {
    const QByteArray before = numberedLines(1, 40), next = numberedLines(900, 2), shorter = "\"short\",\"line";
    const QByteArray added = "\"x1\",\"in place\"\r\n\"x2\",\"in place\"\r\n";
    for (const bool forged : {false, true}) {
        const std::string label = forged ? "a damaged redo mark" : "a redo mark left by a second kill";
        writeRaw(path(), before);
        if (forged) {
            writeRaw(dir.filePath(kMarkName), redoMarkFor(path(), before.size() + 16, added));
        } else {
            std::string stopped = killDuringAppend(path(), numberedLines(100, 20000), true, KillPoint::inWrite(1));
            ASSERT_TRUE(stopped.empty()) << label << ": " << stopped;
            appendInPlace(path(), added);
            stopped = killDuringAppend(path(), numberedLines(500, 2), false, KillPoint::atMarksSync(1));
            ASSERT_TRUE(stopped.empty()) << label << ": " << stopped;
            ASSERT_TRUE(readAll(dir.filePath(kMarkName)).startsWith("velmora-redo")) << label;
        }
        writeRaw(path(), shorter);  // the same file, cut short and written anew
        ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << label;
        const QByteArray got = readAll(path());
        EXPECT_FALSE(got.contains('\0')) << label;
        const QByteArray saved = shorter + "\r\n" + added + next;
        EXPECT_TRUE(got == saved) << label << ": \"" << got.toStdString() << "\"";
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
    }
}

// Lines another program added in place after a kill that begin as the killed
// save's next bytes did, across a page boundary or whole, are kept whole;
// a piece of the killed save torn where the system never stops a write is
// kept too, ended as an editor's unended line.
TEST_F(DataFileTest, AddedLinesThatBeginAsTheKilledSavesAreKeptWhole) {
    struct Case {
        const char* what;
        qsizetype before;
        QByteArray journal;  // the killed save's one write
        QByteArray found;    // what the file holds after its old bytes
    };
    const QByteArray ours = "K,1057,ours\r\nK,1059,ours\r\n";
    const Case cases[] = {
        {"a line sharing its first bytes, a page boundary among them", 4093, ours, "K,1058,FOREIGN-LINE\r\n"},
        {"a dated line sharing its date, a page boundary in it", 4084, "26/12/18 01:30:00,ours,1\r\n26/12/18 01:30:05,ours,2\r\n",
         "26/12/18 01:31:00,other,1\r\n"},
        {"a line the same as the save's first", 4093, ours, "K,1057,ours\r\n"},
        {"a piece of the save torn off a page boundary", 4093, ours, "K,1057,"},
    };
    const QByteArray next = numberedLines(900, 2);
    for (const Case& c : cases) {
        const QByteArray old = oldBytes(c.before);
        writeRaw(path(), old + c.found);
        writeRaw(dir.filePath(kMarkName), markFor(path(), old.size(), c.journal));
        ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << c.what;
        const QByteArray got = readAll(path()), saved = old + c.found + endingAfter(c.found) + next;
        EXPECT_TRUE(got == saved) << c.what << ": \"" << got.mid(old.size()).toStdString() << "\"";
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << c.what;
    }
}

// Marks of the user's own in this program's form, but not as it writes
// them: a header that counts more bytes than the mark holds, or with more
// after its numbers. Each, were it honoured, would cut the killed save's
// part; the file and the mark are left as they are.
TEST_F(DataFileTest, AMarkNotInThisProgramsOwnShapeIsLeftAlone) {
    const long long before = 4000;
    const QByteArray old = oldBytes(before), journal = numberedLines(100, 400), torn = journal.left(4096 - before);
    const QByteArray next = numberedLines(900, 2);
    struct Case {
        const char* what;
        QByteArray mark;
    };
    writeRaw(path(), old + torn);
    const struct stat st = statOf(path());
    const Case cases[] = {
        {"a header counting more bytes than the mark holds",
         markHeader(before, before + journal.size(), st, 0, journal.size()) + journal.left(torn.size() + 100)},
        {"a header with one more number", markHeader(before, before + journal.size(), st, 0, journal.size(), " 7") + journal},
        {"a header with a word after its numbers",
         markHeader(before, before + journal.size(), st, 0, journal.size(), " more") + journal},
    };
    for (const Case& c : cases) {
        writeRaw(path(), old + torn);
        writeRaw(dir.filePath(kMarkName), c.mark);
        ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << c.what;
        const QByteArray got = readAll(path());
        EXPECT_TRUE(got == old + torn + "\r\n" + next) << c.what << ": " << got.size() << " bytes, not "
                                                       << (old + torn + "\r\n" + next).size();
        EXPECT_TRUE(readAll(dir.filePath(kMarkName)) == c.mark) << c.what;
    }
}

// A replace drops the killed append's mark wherever it was made: beside the
// file, or in the user's state folder where none fitted beside it.
TEST_F(DataFileTest, AReplaceDropsTheMarkInTheStateFolderToo) {
    writeRaw(path(), numberedLines(1, 40));
    ASSERT_TRUE(QDir(dir.path()).mkdir(kMarkName));
    const std::string stopped = killDuringAppend(path(), numberedLines(100, 20000), true, KillPoint::inWrite(1));
    ASSERT_TRUE(stopped.empty()) << stopped;
    ASSERT_EQ(stateMarks().size(), 1);
    ASSERT_EQ(save(path(), Mode::Replace, numberedLines(900, 2), false), FileFailure::None);
    EXPECT_TRUE(stateMarks().isEmpty()) << stateMarks().join(' ').toStdString();
    EXPECT_TRUE(readAll(path()) == numberedLines(900, 2));
}


// Lines another program added after a kill cut the putting back short, that
// begin as the bytes being put back did: after a page boundary at a line
// start, or from the put-back's start across a page boundary. Each added
// line is kept once, whole, after every byte put back.
TEST_F(DataFileTest, LinesAddedAfterAKillDuringThePutBackAreKeptOnceAndWhole) {
    QByteArray put;
    for (int i = 1; i <= 40; ++i) put += "OTHER-A," + QByteArray::number(i % 10) + "\r\n";  // 11 bytes a line
    const QByteArray more = "OTHER-B,1\r\nOTHER-B,2\r\n", next = numberedLines(900, 2);
    struct Case {
        const char* what;
        qsizetype before;
        qsizetype putBack;  // how many bytes were put back before the kill
    };
    const Case cases[] = {
        {"killed at a page boundary that starts a line", 4096 - 110, 110},
        {"killed before a byte was put back, a page boundary in the shared start", 4093, 0},
        {"killed before a byte was put back, the shared start ending at a page boundary", 4096 - 6, 0},
    };
    for (const Case& c : cases) {
        const QByteArray old = oldBytes(c.before);
        writeRaw(path(), old + put.left(c.putBack) + more);
        writeRaw(dir.filePath(kMarkName), redoMarkFor(path(), old.size(), put));
        ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << c.what;
        const QByteArray got = readAll(path()), saved = old + put + more + next;
        EXPECT_TRUE(got == saved) << c.what << ": \"" << got.mid(old.size()).toStdString() << "\"";
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << c.what;
    }
}

// A kill while a save makes its own mark (before the mark's first byte, with
// a page of it written, or before it is synced), twice in a row, or an empty
// mark of the user's own (one emptied where it could not be removed): the
// next save goes through, and leaves nothing beside the file; a later save's
// mark is made beside the file again, not in the state folder.
TEST_F(DataFileTest, AKillWhileASaveMakesItsMarkLeavesNothingThatStopsLaterMarks) {
    struct Case {
        const char* what;
        KillPoint at;
        bool emptied;  // no kill: an empty mark of the user's own instead
    };
    const Case cases[] = {
        {"killed before the mark's first byte", KillPoint::pastFileSize(0), false},
        {"killed with a page of the mark written", KillPoint::pastFileSize(4096), false},
        {"killed before the mark is synced", KillPoint::atMarksSync(0), false},
        {"an emptied mark", {}, true},
    };
    const QByteArray before = numberedLines(1, 40), large = numberedLines(100, 20000);
    const QByteArray next = numberedLines(900, 2), last = numberedLines(950, 2);
    int number = 0;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::number(++number)), file = folder + "/kitaiti001.csv";
        ASSERT_TRUE(QDir().mkdir(folder));
        QDir(state.filePath("velmora")).removeRecursively();
        writeRaw(file, before);
        if (c.emptied) writeRaw(folder + "/" + kMarkName, {});
        for (int kill = 1; kill <= 2 && !c.emptied; ++kill) {
            const std::string stopped = killDuringAppend(file, large, true, c.at);
            ASSERT_TRUE(stopped.empty()) << c.what << ": " << stopped;
        }
        ASSERT_TRUE(readAll(file) == before) << c.what << ": the killed saves wrote to the file";
        ASSERT_EQ(save(file, Mode::Append, next, false), FileFailure::None) << c.what;
        EXPECT_EQ(entriesOf(folder), QStringList{"kitaiti001.csv"}) << c.what;
        // A later marked save, killed, marks beside the file.
        const std::string stopped = killDuringAppend(file, large, true, KillPoint::inWrite(1));
        ASSERT_TRUE(stopped.empty()) << c.what << ": " << stopped;
        EXPECT_TRUE(entriesOf(folder).contains(kMarkName)) << c.what << ": " << entriesOf(folder).join(' ').toStdString();
        EXPECT_TRUE(stateMarks().isEmpty()) << c.what << ": " << stateMarks().join(' ').toStdString();
        ASSERT_EQ(save(file, Mode::Append, last, false), FileFailure::None) << c.what;
        const QByteArray got = readAll(file), saved = before + next + last;
        EXPECT_TRUE(got == saved) << c.what << ": " << got.size() << " bytes, not " << saved.size();
        EXPECT_EQ(entriesOf(folder), QStringList{"kitaiti001.csv"}) << c.what;
        EXPECT_TRUE(stateMarks().isEmpty()) << c.what;
    }
}

// Root's save of a file in a shared folder killed while it makes its mark:
// what it leaves is root's own, and neither stops nobody's marks beside the
// file nor is touched by nobody's saves; root's next save removes it.
TEST_F(DataFileTest, AnotherUsersKilledMarkingNeverStopsThisUsersMarks) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    ASSERT_EQ(::chmod(local(dir.path()).c_str(), 0755), 0);
    const QString nobodysHome = nobodysStateHome();
    const QString folder = dir.filePath("shared"), file = folder + "/kitaiti001.csv";
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(local(folder).c_str(), 01777), 0);
    const QByteArray before = numberedLines(1, 40), large = numberedLines(100, 20000), next = numberedLines(900, 2);
    writeRaw(file, before);
    ASSERT_EQ(::chmod(local(file).c_str(), 0666), 0);
    std::string stopped = killDuringAppend(file, large, true, KillPoint::pastFileSize(0));
    ASSERT_TRUE(stopped.empty()) << stopped;
    const QString rootsLeft = folder + "/" + kTemporaryMarkName;
    ASSERT_TRUE(S_ISREG(statOf(rootsLeft).st_mode) && statOf(rootsLeft).st_uid == 0) << entriesOf(folder).join(' ').toStdString();
    KillPoint at = KillPoint::inWrite(1);
    at.asNobody = true;
    at.stateHome = nobodysHome;
    stopped = killDuringAppend(file, large, true, at);
    if (stopped == "rights cannot be dropped here") GTEST_SKIP() << stopped;
    ASSERT_TRUE(stopped.empty()) << stopped;
    EXPECT_EQ(statOf(folder + "/" + kMarkName).st_uid, kNobody) << entriesOf(folder).join(' ').toStdString();
    EXPECT_TRUE(entriesOf(nobodysHome + "/velmora").isEmpty());
    const int failed = runAs(true, nobodysHome, [&] { return static_cast<int>(save(file, Mode::Append, next, false)); });
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(entriesOf(folder).contains(kTemporaryMarkName)) << entriesOf(folder).join(' ').toStdString();
    EXPECT_FALSE(entriesOf(folder).contains(kMarkName)) << entriesOf(folder).join(' ').toStdString();
    ASSERT_EQ(save(file, Mode::Append, next, false), FileFailure::None);
    EXPECT_EQ(entriesOf(folder), QStringList{"kitaiti001.csv"}) << entriesOf(folder).join(' ').toStdString();
    EXPECT_TRUE(readAll(file) == before + next + next);
}

// A kill cut the putting back of added lines short, or came once the redo
// mark was made, before the cut; then another program cut the file where no
// kill could have left it (3,012 bytes: no page boundary, not where the
// redo started or was heading, inside a line). The lines the mark holds are
// nowhere else: the cut is undone, each of them back once. A put-back longer
// than the recovery writes at a time, killed between two of its writes, is
// still carried through.
TEST_F(DataFileTest, AFileAnotherProgramCutAfterAKilledRecoveryGetsItsLinesBack) {
    struct Case {
        const char* what;
        KillPoint at;        // where the recovery is killed
        long long added;     // bytes another program added after the first kill
        bool cut;            // then another program cuts the file to 3,012 bytes
    };
    const Case cases[] = {
        {"killed once the redo mark is made, the file cut inside the killed save's part", KillPoint::atMarksSync(1),
         8000, true},
        {"killed while the lines are written again, the file cut inside them", KillPoint::inWrite(0), 8000, true},
        {"killed between two writes of a put-back of more than a MiB, not cut", KillPoint::beforeWrite(1), 1'500'000,
         false},
    };
    const QByteArray before = numberedLines(1, 40), next = numberedLines(900, 2);
    for (const Case& c : cases) {
        QByteArray added;
        for (int i = 1; added.size() < c.added; ++i) added += "\"x" + QByteArray::number(i) + "\",\"in place\"\r\n";
        QFile::remove(path());
        writeRaw(path(), before);
        std::string stopped = killDuringAppend(path(), numberedLines(100, 20000), true, KillPoint::inWrite(1));
        ASSERT_TRUE(stopped.empty()) << c.what << ": " << stopped;
        appendInPlace(path(), added);
        stopped = killDuringAppend(path(), numberedLines(500, 2), false, c.at);
        ASSERT_TRUE(stopped.empty()) << c.what << ": " << stopped;
        ASSERT_TRUE(readAll(dir.filePath(kMarkName)).startsWith("velmora-redo")) << c.what;
        if (c.cut) {
            ASSERT_EQ(::truncate(local(path()).c_str(), 3012), 0);
            ASSERT_FALSE(readAll(path()).endsWith('\n')) << c.what << ": the cut is meant to end inside a line";
        }
        ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << c.what;
        const QByteArray got = readAll(path());
        const QByteArray saved = before + added + next;
        const qsizetype parted = std::mismatch(got.begin(), got.end(), saved.begin(), saved.end()).first - got.begin();
        EXPECT_TRUE(got == saved) << c.what << ": " << got.size() << " bytes, not " << saved.size()
                                  << "; they part at byte " << parted;
        EXPECT_FALSE(got.contains('\0')) << c.what;
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << c.what;
    }
}

// A results file of 4,085 bytes; a save killed once its mark is made, before
// its first byte; another program adds a line whose first 11 bytes are those
// the save was about to write, up to the page boundary at 4,096. The next
// save keeps that line whole.
TEST_F(DataFileTest, ALineAddedAfterAKillSharingTheSavesBytesUpToAPageBoundaryIsKeptWhole) {
    const QByteArray old = oldBytes(4085), ours = "\"100\",\"1\",\"ours\"\r\n";
    const QByteArray foreign = "\"100\",\"1\",\"FOREIGN\"\r\n", next = numberedLines(900, 2);
    writeRaw(path(), old);
    const std::string stopped = killDuringAppend(path(), ours, false, KillPoint::beforeWrite(0));
    ASSERT_TRUE(stopped.empty()) << stopped;
    ASSERT_TRUE(entries().contains(kMarkName)) << "the killed save left no mark";
    appendInPlace(path(), foreign);
    ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None);
    const QByteArray got = readAll(path());
    EXPECT_TRUE(got == old + foreign + next) << "\"" << got.mid(old.size()).toStdString() << "\"";
    EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"});
}

// A save whose bytes have all landed is kept, however it went out: in one
// write of more than the writer gathers at a time (as a results table and
// the log's large saves go), or line by line. Killed as its lines are synced,
// or as its mark is about to go, the next save keeps every one of its 1,500
// lines.
TEST_F(DataFileTest, ASaveWhoseBytesAllLandedIsKeptHoweverItWasWritten) {
    const QByteArray before = numberedLines(1, 40), lines = numberedLines(100, 1500, 100), next = numberedLines(900, 2);
    ASSERT_GT(lines.size(), 64 * 1024);
    struct Kill {
        const char* what;
        KillPoint at;
    };
    const Kill kills[] = {
        {"killed at the sync of its lines", KillPoint::atSync()},
        {"killed as its mark is about to go", KillPoint::atMarksRemoval()},
    };
    for (const bool streamed : {false, true}) {
        for (const Kill& k : kills) {
            const std::string label = std::string(streamed ? "line by line, " : "in one write, ") + k.what;
            writeRaw(path(), before);
            const std::string stopped = killDuringAppend(path(), lines, streamed, k.at);
            ASSERT_TRUE(stopped.empty()) << label << ": " << stopped;
            ASSERT_TRUE(entries().contains(kMarkName)) << label << ": the killed save left no mark";
            ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << label;
            const QByteArray got = readAll(path()), saved = before + lines + next;
            EXPECT_TRUE(got == saved) << label << ": " << got.size() << " bytes, not " << saved.size();
            EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << label;
        }
    }
}

// Another program's 60 lines were being put back after a killed save when a
// second kill cut the putting back short: inside a line, at a page boundary,
// or before its first byte. That program then added bytes the same as the
// lines' own next ones: the rest of the line the file ends inside, or their
// first line again. The file so fits no place a kill leaves it, and the lines
// not yet put back are only in the mark: the next save puts every one of the
// 60 back, and keeps what that program added after them.
TEST_F(DataFileTest, LinesOfAPutBackCutShortThenAddedAgainByTheirProgramAreAllKept) {
    QByteArray added;
    for (int i = 1; i <= 60; ++i) added += "\"x" + QByteArray::number(i) + "\"," + QByteArray(90, 'y') + "\r\n";
    const QByteArray before = numberedLines(1, 40), next = numberedLines(900, 2);
    struct Case {
        const char* what;
        KillPoint at;
    };
    const Case cases[] = {
        {"killed inside a line as the lines are written again, then that line ended", KillPoint::inWrite(0)},
        {"killed before a byte was written again, then the first line added again", KillPoint::beforeWrite(0)},
    };
    for (const Case& c : cases) {
        QFile::remove(path());
        writeRaw(path(), before);
        std::string stopped = killDuringAppend(path(), numberedLines(100, 3000), true, KillPoint::inWrite(1));
        ASSERT_TRUE(stopped.empty()) << c.what << ": " << stopped;
        appendInPlace(path(), added);
        stopped = killDuringAppend(path(), numberedLines(500, 2), false, c.at);
        ASSERT_TRUE(stopped.empty()) << c.what << ": " << stopped;
        const qsizetype put = readAll(path()).size() - before.size();
        ASSERT_TRUE(readAll(path()) == before + added.left(put)) << c.what << ": not cut where meant";
        // Their bytes: up to the end of the line the file ends inside, or
        // the first line once more.
        const QByteArray theirs = added.mid(put, added.indexOf('\n', put) + 1 - put);
        ASSERT_FALSE(theirs.isEmpty() || (put > 0 && added.at(put - 1) == '\n')) << c.what;
        appendInPlace(path(), theirs);
        ASSERT_EQ(save(path(), Mode::Append, next, false), FileFailure::None) << c.what;
        const QByteArray got = readAll(path()), saved = before + added + added.left(put) + theirs + next;
        const qsizetype parted = std::mismatch(got.begin(), got.end(), saved.begin(), saved.end()).first - got.begin();
        EXPECT_TRUE(got == saved) << c.what << ": " << got.size() << " bytes, not " << saved.size()
                                  << "; they part at byte " << parted;
        QByteArray lost;
        for (int i = 1; i <= 60; ++i)
            if (!got.contains("\"x" + QByteArray::number(i) + "\",")) lost += " " + QByteArray::number(i);
        EXPECT_TRUE(lost.isEmpty()) << c.what << ": lines lost:" << lost.toStdString();
        EXPECT_EQ(entries(), QStringList{"kitaiti001.csv"}) << c.what;
    }
}

}  // namespace
