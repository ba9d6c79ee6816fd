// Every call a save makes, failed or killed in turn. For each kind of save
// (appends of several shapes, a replace, a new file, and the recovery of an
// undo mark or a redo mark with lines another program added after it, or
// with the file cut back by another program), the calls the save makes on
// the disk are failed one at a time (EIO), N = 1, 2, … until the save ends
// without reaching N; and separately the save is killed at each call N, in a
// child process, a write that crosses a page boundary also cut at its first
// and its last boundary; and the disk is filled at each of its writes in
// turn (that write cut short, every later one refused). After each, the next save, made as usual, leaves
// the old bytes, every byte another program added and whole lines, no zero
// byte, and nothing beside the file or in the state folder but what counts
// for nothing. The tried save's lines are there whole when it said it
// succeeded, or when a kill came once all of them were written; else none of
// them is: a save that failed said so.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

#include "kit/files/data_file.h"
#include "kit/data_file_testing.h"
#include "kit/files/file_calls_testing.h"
#include "support/file_faults.h"
#include "support/file_hooks.h"

namespace {

using namespace data_file_testing;

const QString kMarkName = QStringLiteral(".kitaiti001.csv.undo");

// `size` bytes of old lines, the last one ended.
QByteArray oldBytes(qsizetype size) { return numberedLines(1, 400).left(size - 2) + "\r\n"; }

// Lines of another program, in a form of their own.
QByteArray theirLines(const char* tag, int n) {
    QByteArray out;
    for (int i = 1; i <= n; ++i) out += QByteArray(tag) + QByteArray::number(i) + ",\"theirs\"\r\n";
    return out;
}

// The save a scenario puts through faults, run on the file at path; what it
// reports.
using FaultySave = std::function<FileFailure(const QString& path)>;

// A starting state: the file's bytes and its mark's (none when empty), made
// once by real saves and kills and put back in place before each trial; the
// save then tried; and what the file holds once the next save has appended
// `next`, whether the tried save's lines landed (done) or not (undone).
struct Start {
    QByteArray file;
    bool fileThere = true;
    QByteArray mark;
    FaultySave save;
    QByteArray done, undone;
};

const QByteArray kNext = numberedLines(9000, 2);

FaultySave appendOf(const QByteArray& lines, bool streamed) {
    return [lines, streamed](const QString& p) { return data_file_testing::save(p, Mode::Append, lines, streamed); };
}

struct Scenario {
    const char* id;  // in the test's name
    const char* name;
    // Makes the starting state in the folder of the file at path.
    std::function<Start(const QString& path)> make;
};

Start plainAppend(const QString&, const QByteArray& old, const QByteArray& lines, bool streamed) {
    return {old, true, {}, appendOf(lines, streamed), old + lines + kNext, old + kNext};
}

// A killed append of `killed` (streamed), then lines of another program.
void killedThenAdded(const QString& path, const QByteArray& old, const QByteArray& killed, const KillPoint& at,
                     const QByteArray& added) {
    writeRaw(path, old);
    const std::string stopped = killDuringAppend(path, killed, true, at);
    ASSERT_TRUE(stopped.empty()) << stopped;
    appendInPlace(path, added);
}

// A redo mark left by a kill at `redoKilled` during the next save's
// recovery of a killed append with another program's lines after it, then
// more of that program's lines.
Start redoMarkLeft(const QString& p, const KillPoint& redoKilled) {
    const QByteArray old = numberedLines(1, 40), added = theirLines("X", 800), more = theirLines("Y", 2);
    const QByteArray lines = numberedLines(500, 2);
    killedThenAdded(p, old, numberedLines(100, 3000), KillPoint::inWrite(1), added);
    const std::string stopped = killDuringAppend(p, numberedLines(700, 2), false, redoKilled);
    EXPECT_TRUE(stopped.empty()) << stopped;
    appendInPlace(p, more);
    return Start{readAll(p), true, {}, appendOf(lines, false), old + added + more + lines + kNext,
                 old + added + more + kNext};
}

const Scenario kScenarios[] = {
    {"SmallAppend", "a small append inside a page",
     [](const QString& p) { return plainAppend(p, oldBytes(1000), numberedLines(100, 1), false); }},
    {"AppendCrossingAPageByOneByte", "an append crossing a page boundary by one byte",
     [](const QString& p) {
         const QByteArray line = numberedLines(100, 1);
         return plainAppend(p, oldBytes(4097 - line.size()), line, false);
     }},
    {"AppendEndingOnAPageBoundary", "an append ending on a page boundary",
     [](const QString& p) {
         const QByteArray line = numberedLines(100, 1);
         return plainAppend(p, oldBytes(4096 - line.size()), line, false);
     }},
    {"AppendOfManyWrites", "an append of many writes",
     [](const QString& p) { return plainAppend(p, oldBytes(1000), numberedLines(100, 8000), true); }},
    {"Replace", "a replace",
     [](const QString&) {
         const QByteArray old = oldBytes(1000), lines = numberedLines(100, 3000);
         return Start{old, true, {},
                      [lines](const QString& p) { return data_file_testing::save(p, Mode::Replace, lines, true); },
                      lines + kNext, old + kNext};
     }},
    {"NewFile", "a new file",
     [](const QString&) {
         const QByteArray lines = numberedLines(100, 300);
         return Start{{}, false, {}, [lines](const QString& p) { return kit::createNewFile(p, lines); }, lines + kNext,
                      kNext};
     }},
    {"UndoMarkLinesAdded", "the recovery of an undo mark, lines added after it",
     [](const QString& p) {
         const QByteArray old = numberedLines(1, 40), added = theirLines("X", 2), lines = numberedLines(500, 2);
         killedThenAdded(p, old, numberedLines(100, 3000), KillPoint::inWrite(1), added);
         return Start{readAll(p), true, {}, appendOf(lines, false), old + added + lines + kNext, old + added + kNext};
     }},
    {"RedoMarkCutLinesAdded",
     "the recovery of a redo mark cut part-way through its put-back, lines added after it",
     [](const QString& p) { return redoMarkLeft(p, KillPoint::inWrite(0)); }},
    {"RedoMarkNotPutBackLinesAdded", "the recovery of a redo mark not yet put back, lines added after it",
     [](const QString& p) { return redoMarkLeft(p, KillPoint::atMarksSync(1)); }},
    {"UndoMarkFileCutBack",
     "the recovery of an undo mark, the file cut back by another program inside the killed save's earlier writes",
     [](const QString& p) {
         const QByteArray old = numberedLines(1, 40), kept = numberedLines(100, 1000), lines = numberedLines(500, 2);
         writeRaw(p, old);
         const std::string stopped = killDuringAppend(p, numberedLines(100, 3000), true, KillPoint::inWrite(1));
         EXPECT_TRUE(stopped.empty()) << stopped;
         EXPECT_EQ(::truncate(local(p).c_str(), static_cast<off_t>(old.size() + kept.size())), 0);
         return Start{readAll(p), true, {}, appendOf(lines, false), old + kept + lines + kNext, old + kept + kNext};
     }},
    {"RedoMarkLongLineAddedAlike",
     "the recovery of a redo mark cut at a page boundary in a long line, a line added after it that begins as the "
     "put-back's next bytes for more than a page",
     [](const QString& p) {
         const QByteArray old = numberedLines(1, 40), lines = numberedLines(500, 2);
         const QByteArray added = "A1,\"theirs\"\r\nZ," + QByteArray(9000, 'z') + "\r\n";
         killedThenAdded(p, old, numberedLines(100, 3000), KillPoint::inWrite(1), added);
         KillPoint putBack = KillPoint::inWrite(0);
         putBack.atFirstPage = true;
         const std::string stopped = killDuringAppend(p, numberedLines(700, 2), false, putBack);
         EXPECT_TRUE(stopped.empty()) << stopped;
         const qsizetype put = readAll(p).size() - old.size();
         EXPECT_EQ((old.size() + put) % 4096, 0) << "the put-back was not cut at a page boundary";
         const QByteArray more = added.mid(put, 5000) + "-other\r\n";
         appendInPlace(p, more);
         return Start{readAll(p), true, {}, appendOf(lines, false), old + added + more + lines + kNext,
                      old + added + more + kNext};
     }},
};

enum class Fault { Fail, Full, Kill };

class EveryCall : public DataFileTest, public ::testing::WithParamInterface<std::tuple<int, Fault>> {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        const Scenario& s = kScenarios[std::get<0>(GetParam())];
        start_ = s.make(path());
        if (::testing::Test::HasFatalFailure()) return;
        const QString mark = dir.filePath(kMarkName);
        if (QFile::exists(mark)) start_.mark = readAll(mark);
        ASSERT_TRUE(stateMarks().isEmpty()) << "the starting state has a mark in the state folder";
        if (start_.fileThere && !QFile::exists(path())) writeRaw(path(), start_.file);
    }

    // The starting state again: the file's bytes written in place (its
    // device and inode, which its mark names, stay), the mark as it was,
    // nothing else in the folder or the state folder.
    void restore() {
        for (const QString& name : entries()) {
            if (name != "kitaiti001.csv") {
                ASSERT_TRUE(QFile::remove(path(name))) << name.toStdString();
            }
        }
        QDir(state.filePath("velmora")).removeRecursively();
        if (start_.fileThere) writeRaw(path(), start_.file);
        else QFile::remove(path());
        if (!start_.mark.isEmpty()) writeRaw(dir.filePath(kMarkName), start_.mark);
    }

    // After the trial: the next save, then the file and the folder as they
    // must be. landed: the tried save's lines are there, else none of them.
    void check(std::string label, bool landed, bool emptyMarkAllowed) {
        label = std::string(kScenarios[std::get<0>(GetParam())].name) + ", " + label;
        {
            const FileHooks noSyncs([](int) { return 0; });
            ASSERT_EQ(kit::appendLines(path(), kNext), FileFailure::None) << label << ": the next save failed";
        }
        const QByteArray got = readAll(path());
        EXPECT_FALSE(got.contains('\0')) << label << ": a zero byte was written";
        if (got != (landed ? start_.done : start_.undone)) {
            const QByteArray& like = landed ? start_.done : start_.undone;
            const qsizetype parted = std::mismatch(got.begin(), got.end(), like.begin(), like.end()).first - got.begin();
            ADD_FAILURE() << label << ": " << got.size() << " bytes, not " << like.size()
                          << (landed ? " (its lines landed)" : " (its lines undone)")
                          << "; they part at byte " << parted << ": \"" << got.mid(parted, 60).toStdString() << "\"";
        }
        QStringList left = entries();
        left.removeOne("kitaiti001.csv");
        // A mark that could not be removed is emptied, and counts for nothing.
        if (emptyMarkAllowed && left.contains(kMarkName) && readAll(dir.filePath(kMarkName)).isEmpty())
            left.removeOne(kMarkName);
        EXPECT_TRUE(left.isEmpty()) << label << ": left beside the file: " << left.join(' ').toStdString();
        EXPECT_TRUE(stateMarks().isEmpty()) << label << ": left in the state folder: "
                                            << stateMarks().join(' ').toStdString();
    }

    // The save failed at call n; false once it ends without reaching n.
    bool failAt(long long n) {
        restore();
        const kit::file_calls::ScopedLayer<FaultyCalls> faults(n, FaultyCalls::Action::Fail);
        const FileFailure saved = start_.save(path());
        if (!faults->reached()) return false;
        const std::string label = "failed at " + faults->what();
        // An append that failed here, and one that went on, are both told
        // by the next save's outcome.
        check(label, saved == FileFailure::None, true);
        return true;
    }

    // The disk filled up at the save's nth write: that write cut short off
    // a page boundary, every later one refused. False once the save ends
    // without reaching n.
    bool fillAt(long long n) {
        restore();
        const kit::file_calls::ScopedLayer<FaultyCalls> faults(n, FaultyCalls::Action::Full);
        const FileFailure saved = start_.save(path());
        if (!faults->reached()) return false;
        check("the disk full at " + faults->what(), saved == FileFailure::None, true);
        return true;
    }

    // The save killed at call n, cut as `cut` when it is a write crossing a
    // page boundary; how many boundaries it crossed, or -1 once the save
    // ends without reaching n.
    int killAt(long long n, FaultyCalls::Cut cut) {
        restore();
        int told[2];
        if (::pipe(told) != 0) {
            ADD_FAILURE() << "no pipe";
            return -1;
        }
        const QString target = path();
        const FaultySave& save = start_.save;
        const pid_t child = inChild([&] {
            ::close(told[0]);
            auto layer = std::make_shared<FaultyCalls>(n, FaultyCalls::Action::Kill, FileCall::Any, cut);
            layer->tellKillsTo(told[1]);
            kit::file_calls::install(layer);
            return save(target) == FileFailure::None ? 0 : 1;
        });
        ::close(told[1]);
        std::string what;
        char c = 0;
        while (::read(told[0], &c, 1) == 1 && c != '\n') what += c;
        ::close(told[0]);
        const int code = exitCodeOf(child);
        if (code == 0 || code == 1) return -1;  // ended without reaching n
        if (code < FaultyCalls::kKilled || code > FaultyCalls::kKilled + 2) {
            ADD_FAILURE() << "the child ended with " << code << " at call " << n;
            return -1;
        }
        const char* cutName = cut == FaultyCalls::Cut::Nothing     ? ""
                              : cut == FaultyCalls::Cut::FirstPage ? ", cut at its first page boundary"
                                                                   : ", cut at its last page boundary";
        // The killed save's lines count as landed only when all of them are
        // there, as it wrote them: a torn one made whole again by chance (a
        // line end cut after its CR, then ended by the next save) is not.
        const bool landed = readAll(path()) == start_.done.chopped(kNext.size());
        check("killed at " + what + cutName, landed, false);
        return code - FaultyCalls::kKilled;
    }

    Start start_;
};

TEST_P(EveryCall, TheNextSaveKeepsEveryByteAndWholeLines) {
    const Scenario& s = kScenarios[std::get<0>(GetParam())];
    // With no fault: the save's lines land.
    restore();
    {
        const kit::file_calls::ScopedLayer<FaultyCalls> counting(0, FaultyCalls::Action::Fail);
        ASSERT_EQ(start_.save(path()), FileFailure::None);
        check("no fault", true, false);
    }
    long long n = 1, cuts = 0;
    if (std::get<1>(GetParam()) == Fault::Fail) {
        while (failAt(n) && !HasFatalFailure()) ++n;
    } else if (std::get<1>(GetParam()) == Fault::Full) {
        while (fillAt(n) && !HasFatalFailure()) ++n;
    } else {
        for (int crossed = 0; (crossed = killAt(n, FaultyCalls::Cut::Nothing)) >= 0 && !HasFatalFailure(); ++n) {
            if (crossed >= 1) ++cuts, killAt(n, FaultyCalls::Cut::FirstPage);
            if (crossed >= 2) ++cuts, killAt(n, FaultyCalls::Cut::LastPage);
        }
    }
    std::cout << "[ note     ] " << s.name << ": " << n - 1 << " calls "
              << (std::get<1>(GetParam()) == Fault::Fail   ? "failed"
                  : std::get<1>(GetParam()) == Fault::Full ? "filling the disk"
                                                           : "killed at")
              << (cuts ? ", " : "")
              << (cuts ? std::to_string(cuts) + " more kills cutting a write at a page boundary" : "") << "\n";
    if (std::get<1>(GetParam()) != Fault::Full) EXPECT_GT(n, 10) << "the save made fewer calls than a save makes";
    else EXPECT_GT(n, 1) << "the save wrote nothing";
}

std::string trialName(const ::testing::TestParamInfo<std::tuple<int, Fault>>& info) {
    return std::string(kScenarios[std::get<0>(info.param)].id) +
           (std::get<1>(info.param) == Fault::Fail   ? "_Failed"
            : std::get<1>(info.param) == Fault::Full ? "_DiskFull"
                                                     : "_Killed");
}

INSTANTIATE_TEST_SUITE_P(FileFaults, EveryCall,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScenarios))),
                                            ::testing::Values(Fault::Fail, Fault::Full, Fault::Kill)),
                         trialName);

}  // namespace
