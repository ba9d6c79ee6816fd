// The practical training's log when the disk fills up or a new log cannot be
// made: the file is never left with part of a record, and the old log stays
// in use.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "kit/paths.h"
#include "kit/prompt.h"
#include "screens/play/practical_log.h"
#include "screens/play/writer_gate.h"
#include "support/disk_full.h"
#include "support/finish_log.h"
#include "support/hang_guard.h"
#include "support/held_sync.h"
#include "support/refusing_threads.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>

namespace {

using screens::DetailLog;
using screens::DetailRecord;

class DetailLogFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        kit::paths::setProgramDir(dir.path());
    }
    void TearDown() override { kit::paths::setProgramDir(QString()); }

    QString logPath() const { return QDir(dir.path()).filePath("FData/実戦明細.csv"); }
    QByteArray logBytes() const {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void writeLog(const QByteArray& content) {
        ASSERT_TRUE(QDir(dir.path()).mkpath("FData"));
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A new log with one record saved, and no message yet.
    void startWithOneRecordSaved(DetailLog& log) {
        prompts->messages.clear();
        QFile::remove(logPath());
        log.open();
        log.append(record(1));
        testing_support::finishLog(log);
    }
    // A record told apart from the others by its stake.
    static DetailRecord record(int stake) {
        DetailRecord r;
        r.when = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        r.stake = vp::Money::units(stake);
        for (int i = 0; i < 10; ++i) r.cards[static_cast<std::size_t>(i)] = i + 1;
        r.playerFinal = r.bestFinal = {1, 2, 3, 4, 5};
        return r;
    }
    static QByteArray line(int stake) { return screens::detailLogRecord(record(stake)) + "\r\n"; }

    QTemporaryDir dir;
    kit::ScopedScriptedPrompter prompts;
};

TEST_F(DetailLogFaults, ARecordThatDoesNotFitLeavesTheLogAsItWas) {
    DetailLog log(nullptr);
    log.open();
    log.append(record(1));
    testing_support::finishLog(log);
    ASSERT_TRUE(log.isLogging());
    {
        DiskFullAfter full(20);
        log.append(record(2));
        testing_support::finishLog(log);
        EXPECT_EQ(logBytes(), line(1));
        log.append(record(3));
        testing_support::finishLog(log);
        EXPECT_EQ(logBytes(), line(1));
    }
    // One message for the run of failures, naming the file and what is lost.
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].contains(logPath()));
    EXPECT_TRUE(prompts->messages[0].contains("書き込めません"));

    // Space again: the next record is a line of its own.
    EXPECT_TRUE(log.isLogging());
    log.append(record(4));
    testing_support::finishLog(log);
    EXPECT_EQ(logBytes(), line(1) + line(4));

    // A later failure is a new one, and told again.
    {
        DiskFullAfter full(0);
        log.append(record(5));
        testing_support::finishLog(log);
    }
    EXPECT_EQ(prompts->messages.size(), 2);
    EXPECT_EQ(logBytes(), line(1) + line(4));
}

// No memory for a save on the writer's thread (std::bad_alloc out of a
// write): a failed save, told once, the log as it was, and play goes on; the
// next record is saved once memory is there again.
TEST_F(DetailLogFaults, NoMemoryForASaveIsAFailedSaveNotTheProgramsEnd) {
    DetailLog log(nullptr);
    startWithOneRecordSaved(log);
    ASSERT_TRUE(log.isLogging());
    {
        const FileHooks noMemory(HookedCalls::Sync(), [](int, const char*, size_t) -> ssize_t { throw std::bad_alloc(); });
        log.append(record(2));
        testing_support::finishLog(log);
    }
    EXPECT_EQ(logBytes(), line(1));
    EXPECT_EQ(prompts->messages.size(), 1u);
    EXPECT_TRUE(log.isLogging());
    log.append(record(3));
    testing_support::finishLog(log);
    EXPECT_EQ(logBytes(), line(1) + line(3));
}

// No memory on the writer's thread at one of its steps or more, for the save
// of three records joined (queued while the disk synced the one before):
// the program goes on. Where the save cannot be made, it fails as a save
// does: its records are not in the log, one message says so (at once, or
// with the window's next news from the writer when no note could be sent at
// all), and the writer goes on with the next record. Where only a note to
// the window could not be sent, the records are saved and nothing is said.
TEST_F(DetailLogFaults, NoMemoryAnywhereOnTheWritersThreadIsAFailedSaveAtWorst) {
    using Step = DetailLog::WriterStep;
    const struct {
        const char* where;
        std::set<Step> failing;
        bool saved;
        bool toldWithNextSave;
    } cases[] = {
        {"joining the records", {Step::Joining}, false, false},
        {"as the save is taken", {Step::Taken}, false, false},
        {"asking for the lock", {Step::WaitingForLock}, false, false},
        {"with the lock held", {Step::Locked}, false, false},
        {"telling a failed save", {Step::Taken, Step::Telling}, false, false},
        {"every note of a failed save", {Step::Taken, Step::Telling, Step::Refreshing}, false, true},
        {"telling a save made", {Step::Telling}, true, false},
        {"every note of a save made", {Step::Telling, Step::Refreshing}, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        DetailLog log(nullptr);
        startWithOneRecordSaved(log);
        ASSERT_TRUE(log.isLogging());
        // Faults only in the save after the one the disk holds, which waits
        // at its end until the window has had its notes: the failed save's
        // outcome is told by its own notes, or by later news.
        struct Faults {
            std::mutex mutex;
            std::condition_variable changed;
            int ends = 0;
            bool atFirstEnd = false, goOn = false;
            std::set<Step> hit;
        };
        auto faults = std::make_shared<Faults>();
        log.setStepWatch([faults, failing = k.failing](Step step) {
            std::unique_lock lock(faults->mutex);
            if (step == Step::Ended) {
                if (faults->ends == 0) {
                    faults->atFirstEnd = true;
                    faults->changed.notify_all();
                    if (!testing_support::waitUntil(faults->changed, lock, [&faults] { return faults->goOn; }))
                        ADD_FAILURE() << "the first save's end stayed held for the whole hang limit";
                }
                ++faults->ends;
                faults->changed.notify_all();
            }
            if (faults->ends != 1 || !failing.count(step)) return;
            faults->hit.insert(step);
            throw std::bad_alloc();
        });
        {
            HeldSync disk;
            log.append(record(2));
            disk.waitForSync();
            for (int stake = 3; stake <= 5; ++stake) log.append(record(stake));
            disk.release();
        }
        {
            std::unique_lock lock(faults->mutex);
            ASSERT_TRUE(testing_support::waitUntil(faults->changed, lock, [&faults] { return faults->atFirstEnd; }));
        }
        QCoreApplication::processEvents();  // the notes of the save made, before the faults
        {
            std::lock_guard lock(faults->mutex);
            faults->goOn = true;
            faults->changed.notify_all();
        }
        QByteArray kept = line(1) + line(2);
        if (k.saved) {
            testing_support::finishLog(log);
            kept += line(3) + line(4) + line(5);
            EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join('|').toStdString();
        } else {
            if (k.toldWithNextSave) {
                // No note of it was sent: a note sent before it, or the
                // writer's next news, tells it.
                {
                    std::unique_lock lock(faults->mutex);
                    ASSERT_TRUE(testing_support::waitUntil(faults->changed, lock, [&faults] { return faults->ends == 2; }));
                }
                log.append(record(6));  // a save of its own
                kept += line(6);
            }
            // Told on the window's thread without a finish().
            EXPECT_TRUE(testing_support::waitUntil([this] { return !prompts->messages.isEmpty(); }))
                << "the failed save was never told";
            testing_support::finishLog(log);
            ASSERT_EQ(prompts->messages.size(), 1);
            EXPECT_EQ(prompts->messages[0], QStringLiteral("記録ファイル %1 に書き込めません。"
                                                           "書き込めるようになるまで、手の記録は残りません。")
                                                .arg(logPath()));
        }
        {
            std::lock_guard lock(faults->mutex);
            EXPECT_EQ(faults->hit, k.failing) << "a fault was never reached";
        }
        EXPECT_EQ(logBytes(), kept);
        EXPECT_TRUE(log.isLogging());
        log.append(record(7));
        testing_support::finishLog(log);
        EXPECT_EQ(logBytes(), kept + line(7));
        EXPECT_EQ(prompts->messages.size(), k.saved ? 0 : 1);
    }
}

// No memory for the save of the records queued at the close: the close's
// message counts them with the others not saved, exactly.
TEST_F(DetailLogFaults, NoMemoryDuringTheCloseIsCountedInTheRecordsNotSaved) {
    using Step = DetailLog::WriterStep;
    for (const Step failing : {Step::Joining, Step::Taken, Step::Locked}) {
        SCOPED_TRACE(testing::Message() << "no memory " << static_cast<int>(failing));
        DetailLog log(nullptr);
        startWithOneRecordSaved(log);
        auto ends = std::make_shared<std::atomic<int>>(0);
        log.setStepWatch([ends, failing](Step step) {
            if (step == Step::Ended) ++*ends;
            if (*ends == 1 && step == failing) throw std::bad_alloc();
        });
        {
            HeldSync disk;
            log.append(record(2));
            disk.waitForSync();
            for (int stake = 3; stake <= 5; ++stake) log.append(record(stake));
            const auto previous = DetailLog::setCloseWatch([&disk](QWidget*) { disk.release(); });
            log.close();
            DetailLog::setCloseWatch(previous);
        }
        EXPECT_EQ(logBytes(), line(1) + line(2));
        EXPECT_EQ(prompts->messages.join('|').toStdString(),
                  QStringLiteral("記録ファイル %1 に書き込めませんでした。3 件の記録は保存されませんでした。")
                      .arg(logPath())
                      .toStdString());
    }
}

// A full disk: a record fails, then making the log anew; the message says the
// old log stays in use but keeps no record while it cannot be written, and the
// next record that fails is told again.
TEST_F(DetailLogFaults, AfterAFailedRecreateTheNextFailedRecordIsToldAgain) {
    writeLog("old line\r\n");
    DetailLog log(nullptr);
    log.open();
    testing_support::finishLog(log);
    {
        DiskFullAfter full(0);
        log.append(record(1));
        testing_support::finishLog(log);
        ASSERT_EQ(prompts->messages.size(), 1);
        prompts->answers = {true};
        log.recreate();
        testing_support::finishLog(log);
        ASSERT_EQ(prompts->messages.size(), 2);
        EXPECT_TRUE(prompts->messages[1].contains("手の記録は残りません")) << prompts->messages[1].toStdString();
        log.append(record(2));
        testing_support::finishLog(log);
    }
    ASSERT_EQ(prompts->messages.size(), 3);
    EXPECT_TRUE(prompts->messages[2].contains("書き込めません")) << prompts->messages[2].toStdString();
    EXPECT_EQ(logBytes(), "old line\r\n");
}

TEST_F(DetailLogFaults, ANewLogThatCannotBeMadeKeepsTheOldOneInUseEveryTime) {
    writeLog("old line\r\n");
    DetailLog log(nullptr);
    log.open();
    testing_support::finishLog(log);
    ASSERT_TRUE(log.isLogging());
    {
        DiskFullAfter full(0);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            prompts->answers = {true};
            log.recreate();
            testing_support::finishLog(log);
            EXPECT_EQ(logBytes(), "old line\r\n") << attempt;
            EXPECT_TRUE(log.isLogging()) << attempt;
            ASSERT_EQ(prompts->messages.size(), attempt);
            EXPECT_EQ(prompts->messages.back(), QStringLiteral("記録ファイル %1 を作り直せません。"
                                                               "今までの記録ファイルに続けて記録します。"
                                                               "書き込めない間は、手の記録は残りません。")
                                                    .arg(logPath()));
        }
    }
    log.append(record(1));
    testing_support::finishLog(log);
    EXPECT_EQ(logBytes(), "old line\r\n" + line(1));
}

TEST_F(DetailLogFaults, WithNoLogToFallBackOnAFailedRecreateSaysPlayGoesOnUnlogged) {
    // The log's name is taken by a folder: neither a new log nor the old.
    ASSERT_TRUE(QDir(dir.path()).mkpath("FData/実戦明細.csv"));
    DetailLog log(nullptr);
    log.open();
    testing_support::finishLog(log);
    EXPECT_FALSE(log.isLogging());
    ASSERT_EQ(prompts->messages.size(), 1);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        prompts->answers = {true};
        log.recreate();
        testing_support::finishLog(log);
        EXPECT_FALSE(log.isLogging());
        ASSERT_EQ(prompts->messages.size(), 1 + attempt);
        EXPECT_TRUE(prompts->messages.back().endsWith("を作り直せません。記録せずに続けます。"))
            << prompts->messages.back().toStdString();
    }
    log.append(record(1));
    testing_support::finishLog(log);
    EXPECT_EQ(prompts->messages.size(), 3);
}

// The log in use stops taking writes and 初期化 fails on it: records are
// still tried at every hand, the message says so, and once the log can be
// written again the next hand's record is there, with no further 初期化.
TEST_F(DetailLogFaults, AfterAFailedRecreateRecordsResumeOnceTheLogCanBeWritten) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder at the log's name" : "every sync fails");
        prompts->messages.clear();
        writeLog("old line\r\n");
        DetailLog log(nullptr);
        log.open();
        testing_support::finishLog(log);
        ASSERT_TRUE(log.isLogging());
        {
            std::optional<SyncFails> failing;
            if (folder) {
                ASSERT_TRUE(QFile::remove(logPath()));
                ASSERT_TRUE(QDir().mkdir(logPath()));
            } else {
                failing.emplace();
            }
            prompts->answers = {true};
            log.recreate();
            testing_support::finishLog(log);
            EXPECT_TRUE(log.isLogging());
            ASSERT_EQ(prompts->messages.size(), 1);
            EXPECT_TRUE(prompts->messages[0].endsWith(
                "を作り直せません。今までの記録ファイルに続けて記録します。書き込めない間は、手の記録は残りません。"))
                << prompts->messages[0].toStdString();
            log.append(record(1));
            testing_support::finishLog(log);
            EXPECT_EQ(prompts->messages.size(), 2);  // tried, failed and told
            if (folder) {
                ASSERT_TRUE(QDir().rmdir(logPath()));
            }
        }
        log.append(record(2));
        testing_support::finishLog(log);
        EXPECT_EQ(logBytes(), folder ? line(2) : "old line\r\n" + line(2));
        EXPECT_EQ(prompts->messages.size(), 2);
    }
}

// While the disk is busy with one record's sync, the records that come in
// meanwhile wait, and then go to the disk together: one lock, one write, one
// sync, in their order.
TEST_F(DetailLogFaults, RecordsQueuedMeanwhileGoToTheDiskInOneSync) {
    DetailLog log(nullptr);
    log.open();
    testing_support::finishLog(log);
    QByteArray expected;
    {
        HeldSync disk;
        log.append(record(1));
        disk.waitForSync();
        for (int stake = 2; stake <= 30; ++stake) log.append(record(stake));
        disk.release();
        testing_support::finishLog(log);
        EXPECT_EQ(disk.syncs(), 2);
    }
    for (int stake = 1; stake <= 30; ++stake) expected += line(stake);
    EXPECT_EQ(logBytes(), expected);
    EXPECT_TRUE(prompts->messages.isEmpty());
}

// A save keeps the disk it opened on to its end: one that opened while the
// disk was held and syncs only once that disk's scope has ended finds it let
// go, and its record is written.
TEST_F(DetailLogFaults, ASaveOpenedOnAHeldDiskSyncsFreelyOnceTheDiskIsGone) {
    DetailLog log(nullptr);
    startWithOneRecordSaved(log);
    WriterGate gate{WriterGate::Step::Locked};
    log.setStepWatch(gate.watch());
    {
        HeldSync disk;
        log.append(record(2));
        ASSERT_EQ(gate.waitForWriter(), WriterGate::Step::Locked);  // the file open, on the held disk
    }
    gate.pass();
    EXPECT_TRUE(testing_support::finishLog(log));
    EXPECT_EQ(logBytes(), line(1) + line(2));
    EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join('|').toStdString();
}

// The system will not start the writer's thread (out of threads, or no
// memory for one): the log is opened and the record written on the calling
// thread all the same, and a later save starts the thread.
TEST_F(DetailLogFaults, ARefusedWriterThreadStillWritesEveryRecord) {
    for (const bool noMemory : {false, true}) {
        SCOPED_TRACE(noMemory ? "no memory for the thread" : "out of threads");
        QFile::remove(logPath());
        auto starts = std::make_shared<std::atomic<int>>(0);
        DetailLog log(nullptr);
        if (noMemory) {
            log.setThreadStarter([starts](std::function<void()> work) {
                if (++*starts <= 2) throw std::bad_alloc();
                return std::thread(std::move(work));
            });
        } else {
            log.setThreadStarter(vp::test::refusingStarts(1, 2, starts));
        }
        EXPECT_NO_THROW(log.open());
        EXPECT_NO_THROW(log.append(record(1)));
        testing_support::finishLog(log);
        EXPECT_EQ(logBytes(), line(1));
        log.append(record(2));
        testing_support::finishLog(log);
        EXPECT_EQ(logBytes(), line(1) + line(2));
        EXPECT_EQ(starts->load(), 3);  // refused twice, then started
        EXPECT_TRUE(prompts->messages.isEmpty());
    }
}

// A starter whose threads wait at a gate before they run: the writer's
// thread exists, but has taken nothing from its queue, until the test opens
// the gate (or the hang limit passes, failing the test).
struct ThreadGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool heldTooLong = false;

    void letGo() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    static vp::sim::ThreadStarter starter(std::shared_ptr<ThreadGate> gate) {
        return [gate](std::function<void()> work) {
            return std::thread([gate, work = std::move(work)] {
                {
                    std::unique_lock lock(gate->mutex);
                    if (!testing_support::waitUntil(gate->opened, lock, [&gate] { return gate->open; }))
                        gate->heldTooLong = true;
                }
                work();
            });
        };
    }
};

// The screen closes before the writer's thread has taken the log's opening
// check from its queue, so the check starts after the close began. With
// nothing to save and nobody holding the log, the close lets the check run
// and the log is made, as at every opening, however late the writer's
// thread comes to run. When another copy holds the log, the check tries its
// lock once and the close ends while the other copy still holds it, with no
// message and the log as it was.
TEST_F(DetailLogFaults, AnOpeningCheckStartedAfterTheCloseBeganNeverWaits) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "another copy holds the log" : "nobody holds the log");
        prompts->messages.clear();
        QFile::remove(logPath());
        int other = -1;
        if (held) {
            writeLog("old line\r\n");
            other = ::open(QFile::encodeName(logPath()).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            ASSERT_EQ(::flock(other, LOCK_EX), 0);
        }
        auto gate = std::make_shared<ThreadGate>();
        int passes = 0;
        const testing_support::HangDeadline deadline;
        {
            DetailLog log(nullptr);
            log.setThreadStarter(ThreadGate::starter(gate));
            log.open();
            const auto previous = DetailLog::setCloseWatch([&](QWidget*) {
                ++passes;
                gate->letGo();
                if (other >= 0 && deadline.passed()) {
                    ADD_FAILURE() << "the close waits for the check started after it";
                    ::close(other);
                    other = -1;
                }
            });
            log.close();
            DetailLog::setCloseWatch(previous);
            gate->letGo();  // a close that did not wait: the thread may end
            if (held) {
                EXPECT_GE(other, 0) << "the close ended only once the other copy let go";
            }
            if (other >= 0) ::close(other);
            other = -1;
        }
        EXPECT_FALSE(gate->heldTooLong);
        EXPECT_GE(passes, 1) << "the close did not wait for the check";
        EXPECT_EQ(logBytes(), held ? QByteArray("old line\r\n") : QByteArray());
        EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join('|').toStdString();
    }
}

}  // namespace
