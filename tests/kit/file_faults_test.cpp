// Every call a save makes, failed or killed in turn. For each kind of save
// (appends of several shapes, a replace, a new file, appends where no mark
// can be made or the file system has no rename that never replaces, and the
// recovery of an undo mark or a redo mark with or without lines another
// program added after it, with the file cut back by another program, or of a
// mark whose header's numbers disagree), the calls the save makes on the
// disk go wrong in turn (see Fault): each failed (EIO), N = 1, 2, … until the
// save ends without reaching N; two in a row failed; one failed and then the
// process killed at each later one; the process killed at each, a write that
// crosses a page boundary also cut at its first and its last boundary; a
// power cut at each, losing what no sync made the disk's (support/
// file_faults.h); and the disk filled at each of its writes in turn. A sync
// that fails loses what it was to make the disk's. After each, the next
// save, made as usual, leaves the old bytes, every byte another program added
// and whole lines, no zero byte, and nothing beside the file or in the state
// folder but what counts for nothing (or stood there before, as it was). The
// tried save's lines are there whole when it said it succeeded, or when a
// kill came once all of them were written; else none of them is: a save that
// failed said so.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <tuple>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "kit/files/data_file.h"
#include "kit/data_file_testing.h"
#include "kit/files/file_calls_testing.h"
#include "kit/files/file_steps.h"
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

// Where a scenario's file is: its path, its folder, and the saves' state
// folder (XDG_STATE_HOME).
struct Place {
    QString path, folder, stateHome;
};

// What the next save appends after each trial.
const QByteArray kNext = numberedLines(9000, 2);

// The save a scenario puts through faults, run on the file at path; what it
// reports.
using FaultySave = std::function<FileFailure(const QString& path)>;

// A starting state: the file's bytes and its mark's (none when empty), made
// once by real saves and kills and put back in place before each trial; the
// save then tried; and what the file holds once the next save has appended
// `next`, whether the tried save's lines landed (done) or not (undone).
struct Start {
    Start() = default;
    Start(QByteArray f, bool there, QByteArray m, FaultySave s, QByteArray d, QByteArray u)
        : file(std::move(f)), fileThere(there), mark(std::move(m)), save(std::move(s)), done(std::move(d)),
          undone(std::move(u)) {
        // The tried save's bytes: what its lines add to the file (an append),
        // or the whole file (a replace, a new file).
        const QByteArray with = done.chopped(kNext.size()), without = undone.chopped(kNext.size());
        lines = with.startsWith(without) ? with.mid(without.size()) : with;
    }

    QByteArray file;
    bool fileThere = true;
    QByteArray mark;
    FaultySave save;
    QByteArray done, undone;
    QByteArray lines;
    // No mark can be made: a kill that cuts the save's one write may leave a
    // piece of its lines, ended as an editor's unended line.
    bool pieceMayStay = false;
    // The mark is none of this program's as it writes them: it stays beside
    // the file, byte for byte, whatever goes wrong.
    bool markStays = false;
    // Made again after the state is put back: places that take no mark.
    std::function<void()> setting;
    // Beside the file, left as it is by every save (a folder at the mark's name).
    QString standing;
    // The file system the saves see (one without a rename that never replaces).
    std::function<void(FaultyCalls&)> disk;
};


// The lines saved in one write, or line by line through one writer (split
// once, so that a trial's save only writes).
FaultySave savedAs(Mode mode, const QByteArray& lines, bool streamed) {
    if (!streamed) {
        return [mode, lines](const QString& p) { return data_file_testing::save(p, mode, lines, false); };
    }
    auto split = std::make_shared<const std::vector<std::string>>(splitLines(lines));
    return [mode, split](const QString& p) { return saveStreamed(p, mode, *split); };
}

FaultySave appendOf(const QByteArray& lines, bool streamed) { return savedAs(Mode::Append, lines, streamed); }

struct Scenario {
    const char* id;  // in the test's name
    const char* name;
    // Makes the starting state in the folder of the file at path.
    std::function<Start(const Place& at)> make;
};

Start plainAppend(const QByteArray& old, const QByteArray& lines, bool streamed) {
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

// A mark of the user's own in this program's words, naming the file, whose
// header's numbers disagree; were it honoured, it would take `journal`, the
// file's bytes after `before`, for a killed save's and cut them.
Start forgedMark(const QString& p, long long from, long long endPastJournal) {
    const QByteArray old = numberedLines(1, 40), journal = numberedLines(100, 300), theirs = theirLines("X", 2);
    const QByteArray lines = numberedLines(500, 2);
    writeRaw(p, old + journal + theirs);
    const long long before = old.size();
    Start start(readAll(p), true,
                markHeader(before, before + journal.size() + endPastJournal, statOf(p), from, journal.size()) + journal,
                appendOf(lines, false), old + journal + theirs + lines + kNext, old + journal + theirs + kNext);
    start.markStays = true;
    return start;
}

// An append of many writes on a file system without a rename that never
// replaces: marks take their names by a link.
void withoutRenameNoReplace(Start& start) {
    start.disk = [](FaultyCalls& calls) { calls.refuseRenameNoReplace(); };
}

const Scenario kScenarios[] = {
    {"SmallAppend", "a small append inside a page",
     [](const Place&) { return plainAppend(oldBytes(1000), numberedLines(100, 1), false); }},
    {"AppendCrossingAPageByOneByte", "an append crossing a page boundary by one byte",
     [](const Place&) {
         const QByteArray line = numberedLines(100, 1);
         return plainAppend(oldBytes(4097 - line.size()), line, false);
     }},
    {"AppendEndingOnAPageBoundary", "an append ending on a page boundary",
     [](const Place&) {
         const QByteArray line = numberedLines(100, 1);
         return plainAppend(oldBytes(4096 - line.size()), line, false);
     }},
    {"AppendOfManyWrites", "an append of many writes",
     [](const Place&) { return plainAppend(oldBytes(1000), numberedLines(100, 8000), true); }},
    {"AppendOfOneLargeWrite", "an append of one write larger than the writer gathers",
     [](const Place&) { return plainAppend(oldBytes(1000), numberedLines(100, 1500, 100), false); }},
    {"AppendWhereNoMarkFits", "an append of many writes where no mark can be made anywhere",
     [](const Place& at) {
         Start start = plainAppend(oldBytes(1000), numberedLines(100, 3000), true);
         start.pieceMayStay = true;
         start.setting = [at] {
             // The mark's name beside the file taken by a folder, and the
             // state folder's name by a file.
             ASSERT_TRUE(QDir(at.folder).mkdir(kMarkName));
             writeRaw(at.stateHome + "/velmora", "not a folder");
         };
         start.standing = kMarkName;
         return start;
     }},
    {"AppendWithoutRenameNoReplace", "an append of many writes on a file system without a rename that never replaces",
     [](const Place&) {
         Start start = plainAppend(oldBytes(1000), numberedLines(100, 3000), true);
         withoutRenameNoReplace(start);
         return start;
     }},
    {"Replace", "a replace",
     [](const Place&) {
         const QByteArray old = oldBytes(1000), lines = numberedLines(100, 3000);
         return Start{old, true, {},
                      savedAs(Mode::Replace, lines, true),
                      lines + kNext, old + kNext};
     }},
    {"NewFile", "a new file",
     [](const Place&) {
         const QByteArray lines = numberedLines(100, 300);
         return Start{{}, false, {}, [lines](const QString& p) { return kit::createNewFile(p, lines); }, lines + kNext,
                      kNext};
     }},
    {"NewFileWithoutRenameNoReplace", "a new file on a file system without a rename that never replaces",
     [](const Place&) {
         const QByteArray lines = numberedLines(100, 300);
         Start start({}, false, {}, [lines](const QString& p) { return kit::createNewFile(p, lines); }, lines + kNext,
                     kNext);
         withoutRenameNoReplace(start);
         return start;
     }},
    {"UndoMarkNothingAdded", "the recovery of an undo mark, nothing added after it",
     [](const Place& at) {
         const QByteArray old = numberedLines(1, 40), lines = numberedLines(500, 2);
         killedThenAdded(at.path, old, numberedLines(100, 3000), KillPoint::inWrite(1), {});
         return Start{readAll(at.path), true, {}, appendOf(lines, false), old + lines + kNext, old + kNext};
     }},
    {"UndoMarkSameLinesAgain", "the recovery of an undo mark, the killed save's lines then saved again",
     [](const Place& at) {
         const QByteArray old = numberedLines(1, 40), lines = numberedLines(100, 2500);
         // Killed in its first write, with more to follow.
         killedThenAdded(at.path, old, lines, KillPoint::inWrite(0), {});
         return Start{readAll(at.path), true, {}, appendOf(lines, true), old + lines + kNext, old + kNext};
     }},
    {"UndoMarkLinesAdded", "the recovery of an undo mark, lines added after it",
     [](const Place& at) {
         const QByteArray old = numberedLines(1, 40), added = theirLines("X", 2), lines = numberedLines(500, 2);
         killedThenAdded(at.path, old, numberedLines(100, 3000), KillPoint::inWrite(1), added);
         return Start{readAll(at.path), true, {}, appendOf(lines, false), old + added + lines + kNext,
                      old + added + kNext};
     }},
    {"RedoMarkCutLinesAdded",
     "the recovery of a redo mark cut part-way through its put-back, lines added after it",
     [](const Place& at) { return redoMarkLeft(at.path, KillPoint::inWrite(0)); }},
    {"RedoMarkNotPutBackLinesAdded", "the recovery of a redo mark not yet put back, lines added after it",
     [](const Place& at) { return redoMarkLeft(at.path, KillPoint::atMarksSync(1)); }},
    {"UndoMarkFileCutBack",
     "the recovery of an undo mark, the file cut back by another program inside the killed save's earlier writes",
     [](const Place& at) {
         const QString p = at.path;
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
     [](const Place& at) {
         const QString p = at.path;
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
    {"MarkWhoseLastWriteStartsPastItsJournal",
     "a mark whose last write starts past its journal's end, the save heading past it",
     [](const Place& at) { return forgedMark(at.path, numberedLines(100, 300).size() + 5, 10); }},
    {"MarkWhoseJournalIsLongerThanItsSave", "a mark whose journal is longer than the save it tells of",
     [](const Place& at) { return forgedMark(at.path, numberedLines(100, 300).size() / 2, -10); }},
};

// How the calls of a trial go wrong.
enum class Fault {
    Fail,        // call N fails
    FailTwice,   // call N fails, then call N + 1 or a later one that changes the disk
    FailKill,    // call N fails, then the process is killed at each later call
    Full,        // the disk fills at write N
    Kill,        // the process is killed at call N
    PowerCut,    // the power goes at call N: no file keeps what no sync made the disk's
    PowerCutDataLanded,  // ... but the data file keeps it, no other file does
};

struct FaultMode {
    Fault fault;
    const char* id;
    const char* shown;
};

const FaultMode kModes[] = {
    {Fault::Fail, "Failed", "failed"},
    {Fault::FailTwice, "FailedTwice", "failed, then each later one failed"},
    {Fault::FailKill, "FailedThenKilled", "failed, then killed at each later call"},
    {Fault::Full, "DiskFull", "filling the disk"},
    {Fault::Kill, "Killed", "killed at"},
    {Fault::PowerCut, "PowerCut", "with the power cut at"},
    {Fault::PowerCutDataLanded, "PowerCutDataLanded", "with the power cut, the data file's bytes landed, at"},
};

class EveryCall : public DataFileTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    const Scenario& scenario() const { return kScenarios[std::get<0>(GetParam())]; }
    const FaultMode& mode() const { return kModes[std::get<1>(GetParam())]; }

    void SetUp() override {
        DataFileTest::SetUp();
        start_ = scenario().make(Place{path(), dir.path(), state.path()});
        if (::testing::Test::HasFatalFailure()) return;
        const QString mark = dir.filePath(kMarkName);
        if (QFile::exists(mark) && start_.mark.isEmpty()) start_.mark = readAll(mark);
        ASSERT_TRUE(stateMarks().isEmpty()) << "the starting state has a mark in the state folder";
        if (start_.fileThere && !QFile::exists(path())) writeRaw(path(), start_.file);
    }

    // The starting state again: the file's bytes written in place (its
    // device and inode, which its mark names, stay), the mark as it was,
    // nothing else in the folder or the state folder.
    void restore() {
        for (const QString& name : entries()) {
            if (name == "kitaiti001.csv") continue;
            const QString there = path(name);
            ASSERT_TRUE(QFileInfo(there).isDir() ? QDir(there).removeRecursively() : QFile::remove(there))
                << name.toStdString();
        }
        const QString stateFolder = state.filePath("velmora");
        if (QFileInfo(stateFolder).isDir()) QDir(stateFolder).removeRecursively();
        else QFile::remove(stateFolder);
        if (start_.fileThere) writeRaw(path(), start_.file);
        else QFile::remove(path());
        if (!start_.mark.isEmpty()) writeRaw(dir.filePath(kMarkName), start_.mark);
        if (start_.setting) start_.setting();
    }

    // A trial: the starting state again, then the save through a layer with
    // faults at the calls given, on the scenario's disk; what it reported.
    FileFailure tried(const std::shared_ptr<FaultyCalls>& calls) {
        restore();
        calls->setDataFile(local(path()));
        if (start_.disk) start_.disk(*calls);
        const auto previous = kit::file_calls::install(calls);
        const FileFailure saved = start_.save(path());
        kit::file_calls::install(previous);
        return saved;
    }
    static std::shared_ptr<FaultyCalls> faultsAt(std::vector<FaultyCalls::Fault> faults) {
        return std::make_shared<FaultyCalls>(std::move(faults));
    }

    // After the trial: the next save, then the file and the folder as they
    // must be. landed: the tried save's lines are there, else none of them.
    void check(std::string label, bool landed, bool emptyMarkAllowed) {
        label = std::string(scenario().name) + ", " + label;
        {
            const FileHooks noSyncs([](int) { return 0; });
            ASSERT_EQ(kit::appendLines(path(), kNext), FileFailure::None) << label << ": the next save failed";
        }
        const QByteArray got = readAll(path());
        EXPECT_FALSE(got.contains('\0')) << label << ": a zero byte was written";
        if (!landed && start_.pieceMayStay && got != start_.undone) {
            // The old bytes, a piece of the lines ended, then the next save's.
            const QByteArray body = start_.undone.chopped(kNext.size());
            const QByteArray piece = got.mid(body.size(), got.size() - body.size() - kNext.size());
            const QByteArray torn = piece.endsWith("\r\n") ? piece.chopped(2) : piece;
            // What a kill leaves of the one write: up to a page boundary.
            EXPECT_TRUE(got.startsWith(body) && got.endsWith(kNext) && start_.lines.startsWith(torn) &&
                        (body.size() + torn.size()) % kit::file_calls::kPageSize == 0)
                << label << ": " << got.size() << " bytes, not the old ones, a piece of the lines cut at a page "
                << "boundary, and the next";
        } else if (got != (landed ? start_.done : start_.undone)) {
            const QByteArray& like = landed ? start_.done : start_.undone;
            const qsizetype parted = std::mismatch(got.begin(), got.end(), like.begin(), like.end()).first - got.begin();
            ADD_FAILURE() << label << ": " << got.size() << " bytes, not " << like.size()
                          << (landed ? " (its lines landed)" : " (its lines undone)")
                          << "; they part at byte " << parted << ": \"" << got.mid(parted, 60).toStdString() << "\"";
        }
        QStringList left = entries();
        left.removeOne("kitaiti001.csv");
        if (!start_.standing.isEmpty() && left.removeOne(start_.standing)) {
            EXPECT_TRUE(QFileInfo(dir.filePath(start_.standing)).isDir()) << label << ": what stood there changed";
        }
        if (start_.markStays && left.removeOne(kMarkName)) {
            EXPECT_TRUE(readAll(dir.filePath(kMarkName)) == start_.mark) << label << ": a mark not ours was changed";
        } else if (start_.markStays) {
            ADD_FAILURE() << label << ": a mark not ours was removed";
        }
        // A mark that could not be removed is emptied, and counts for nothing.
        if (emptyMarkAllowed && left.contains(kMarkName) && readAll(dir.filePath(kMarkName)).isEmpty())
            left.removeOne(kMarkName);
        EXPECT_TRUE(left.isEmpty()) << label << ": left beside the file: " << left.join(' ').toStdString();
        EXPECT_TRUE(stateMarks().isEmpty()) << label << ": left in the state folder: "
                                            << stateMarks().join(' ').toStdString();
    }

    // The save with the calls given failed; its calls, or none once it ends
    // without reaching the last of them.
    std::shared_ptr<FaultyCalls> failAt(std::vector<long long> at) {
        std::vector<FaultyCalls::Fault> faults;
        for (const long long n : at) faults.push_back({n, FaultyCalls::Action::Fail});
        const std::shared_ptr<FaultyCalls> calls = faultsAt(faults);
        const FileFailure saved = tried(calls);
        if (!calls->reached()) return {};
        // An append that failed here, and one that went on, are both told
        // by the next save's outcome.
        check("failed at " + calls->what(), saved == FileFailure::None, true);
        return calls;
    }

    // The disk filled up at the save's nth write: that write cut short off
    // a page boundary, every later one refused. False once the save ends
    // without reaching n.
    bool fillAt(long long n) {
        const std::shared_ptr<FaultyCalls> calls = faultsAt({{n, FaultyCalls::Action::Full}});
        const FileFailure saved = tried(calls);
        if (!calls->reached()) return false;
        check("the disk full at " + calls->what(), saved == FileFailure::None, true);
        return true;
    }

    // The save killed at call n (after the calls in `failed` failed), cut as
    // `cut` when it is a write crossing a page boundary, leaving of the bytes
    // no sync made the disk's what `loss` says; how many boundaries that call
    // crossed, or -1 once the save ends without reaching n.
    int killAt(long long n, FaultyCalls::Cut cut, Loss loss, const std::vector<long long>& failed = {}) {
        std::vector<FaultyCalls::Fault> faults;
        for (const long long f : failed) faults.push_back({f, FaultyCalls::Action::Fail});
        faults.push_back({n, FaultyCalls::Action::Kill, cut, loss});
        const std::shared_ptr<FaultyCalls> calls = faultsAt(faults);
        tried(calls);
        if (!calls->killed()) return -1;  // ended without reaching n
        const char* cutName = cut == FaultyCalls::Cut::Nothing     ? ""
                              : cut == FaultyCalls::Cut::FirstPage ? ", cut at its first page boundary"
                                                                   : ", cut at its last page boundary";
        const char* lossName = loss == Loss::None  ? ""
                               : loss == Loss::All ? ", the power cut"
                                                   : ", the power cut, the data file's bytes landed";
        // The killed save's lines count as landed only when all of them are
        // there, as it wrote them, at the file's end: a torn one made whole
        // again by chance (a line end cut after its CR, then ended by the
        // next save) is not.
        const bool landed = readAll(path()).endsWith(start_.lines);
        check(std::string(failed.empty() ? "killed at " : "") + calls->what() + cutName + lossName, landed, false);
        return calls->crossed();
    }

    Start start_;
};

TEST_P(EveryCall, TheNextSaveKeepsEveryByteAndWholeLines) {
    // With no fault: the save's lines land (but where a mark not ours stands
    // in the way, as it is).
    const std::shared_ptr<FaultyCalls> plain = faultsAt({});
    ASSERT_EQ(tried(plain), FileFailure::None);
    check("no fault", true, false);
    // A kill leaves the disk as a kill at the next call that changes it.
    const auto killEach = [this](const FaultyCalls& calls, long long from, Loss loss, long long failed) {
        long long trials = 0;
        for (long long k = from; k <= calls.counted() && !HasFatalFailure(); ++k) {
            if (!calls.changed(k)) continue;
            const std::vector<long long> before = failed > 0 ? std::vector<long long>{failed} : std::vector<long long>{};
            const int crossed = killAt(k, FaultyCalls::Cut::Nothing, loss, before);
            ++trials;
            if (loss != Loss::None || failed > 0) continue;
            if (crossed >= 1) ++trials, killAt(k, FaultyCalls::Cut::FirstPage, loss);
            if (crossed >= 2) ++trials, killAt(k, FaultyCalls::Cut::LastPage, loss);
        }
        return trials;
    };
    long long n = 1, trials = 0;
    switch (mode().fault) {
    case Fault::Fail:
        for (; failAt({n}) && !HasFatalFailure(); ++n) ++trials;
        break;
    case Fault::FailTwice:
        // A failing call that changes nothing leads the save another way
        // only at once; one that changes the disk, at any time.
        for (std::shared_ptr<FaultyCalls> calls; (calls = failAt({n})) && !HasFatalFailure(); ++n, ++trials)
            for (long long k = n + 1; k <= calls->counted() && !HasFatalFailure(); ++k)
                if (k == n + 1 || calls->changed(k)) failAt({n, k}), ++trials;
        break;
    case Fault::FailKill:
        for (std::shared_ptr<FaultyCalls> calls; (calls = failAt({n})) && !HasFatalFailure(); ++n)
            trials += 1 + killEach(*calls, n + 1, Loss::None, n);
        break;
    case Fault::Full:
        for (; fillAt(n) && !HasFatalFailure(); ++n) ++trials;
        break;
    case Fault::Kill:
    case Fault::PowerCut:
    case Fault::PowerCutDataLanded:
        const Loss loss = mode().fault == Fault::Kill       ? Loss::None
                          : mode().fault == Fault::PowerCut ? Loss::All
                                                            : Loss::AllButData;
        trials = killEach(*plain, 1, loss, 0);
        n = plain->counted() + 1;
        break;
    }
    std::cout << "[ note     ] " << scenario().name << ": " << n - 1 << " calls " << mode().shown << ", " << trials
              << " trials\n";
    if (mode().fault != Fault::Full) EXPECT_GT(n, 10) << "the save made fewer calls than a save makes";
    else EXPECT_GT(n, 1) << "the save wrote nothing";
}

std::string trialName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(kScenarios[std::get<0>(info.param)].id) + "_" + kModes[std::get<1>(info.param)].id;
}

INSTANTIATE_TEST_SUITE_P(FileFaults, EveryCall,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScenarios))),
                                            ::testing::Range(0, static_cast<int>(std::size(kModes)))),
                         trialName);

}  // namespace
