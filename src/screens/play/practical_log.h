// The practical training's log "実戦明細.csv" in the data folder: one line
// per hand played, a header line only when the log is made anew.
//
// Every record is a whole line appended and synced on a background writer,
// so nothing written is lost when the program stops and the window never
// waits for the disk. The writer takes every record queued at that moment in
// one append (one lock, one write, one sync): a slow disk never builds a
// backlog longer than one sync. Closing writes every record still queued.
// Making the log anew writes the new file whole and only then replaces the
// old one. The header is UTF-8; the
// records hold ASCII only ("." decimals, fixed date and time forms).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "cards/card.h"
#include "cards/money.h"
#include "kit/files/data_file.h"
#include "sim/worker_threads.h"
#include "screens/common/detail_log_columns.h"
#include "screens/common/play_widgets.h"

namespace screens {

struct DetailRecord {
    QDateTime when;          // of the draw
    vp::Money stake;         // the hand's stake
    vp::TenCards cards{};        // dealt 1..5, replacements 6..10
    vp::Hand playerFinal{};  // the player's final hand
    vp::Hand bestFinal{};    // the best-expected-value player's final hand
    vp::HandCategory playerResult = vp::HandCategory::Nothing;
    vp::HandCategory bestResult = vp::HandCategory::Nothing;
    vp::Money playerPayout;
    vp::Money bestPayout;
    QString playerEv;  // expected value of the player's hold, as shown
    QString bestEv;    // expected value of the best hold
};

// A record line, without its line end:
// "yy/MM/dd HH:mm:ss",stake,"replacements","dealt","player","best","RC","RC",pay,pay,"ev","ev"
QByteArray detailLogRecord(const DetailRecord& record);

class DetailLog {
public:
    static QString fileName() { return detailLogFileName(); }
    static QString recreateQuestion() {
        return QStringLiteral("保存ファイルを新規に作り直しますか？過去のデータを消しますか?");
    }
    // How long a close waits, on the kit's clock, before it shows what it
    // waits for.
    static constexpr qint64 kCloseNoticeMs = 500;

    // owner: the window any message is shown over.
    explicit DetailLog(QWidget* owner);
    // Waits for every record still queued, however long the disk takes (a
    // close has normally written them already); tells nothing.
    ~DetailLog();
    DetailLog(const DetailLog&) = delete;
    DetailLog& operator=(const DetailLog&) = delete;

    // The saves run in their order on one background writer; the window
    // never waits for the disk. Their outcomes are told on the window's
    // thread once they are known (or by finish()).

    // At the screen's load: makes sure the log exists (empty when new; the
    // data folder is made when missing). A log that cannot be opened is
    // reported once; play goes on without logging.
    void open();
    // Appends one record, in one save with the records queued beside it;
    // when that save cannot be made, the log is left exactly as before it
    // (its records are lost) and logging is kept on for the next one. A run of failures
    // is reported once; a failure after a record written is reported again.
    // Memory lacking anywhere on the writer's thread (to join the records,
    // make the save, or tell its outcome) is such a failure, never the
    // program's end; the writer goes on with the next save.
    void append(const DetailRecord& record);
    // Asks whether to make the log anew; on Yes it is replaced by the header
    // line alone, and logging resumes if it had stopped. When the new log
    // cannot be made, the old one stays in use (records are still tried at
    // every hand, as before) or, when there was none, play goes on unlogged;
    // a message says which, each time.
    void recreate();
    // Waits for every save queued, then tells the outcomes not yet told.
    // Blocks the calling thread: the screen closes through close(). The
    // wait is made by `wait`: it blocks on `idle`, with `lock` (the
    // writer's) held, until `drained()` holds, as condition_variable::wait
    // does, and may give up first by returning false (a test's gives up at
    // its hang limit); finish then tells nothing and returns false.
    using DrainWait = std::function<bool(std::condition_variable& idle, std::unique_lock<std::mutex>& lock,
                                         const std::function<bool()>& drained)>;
    bool finish(const DrainWait& wait);
    // Closing: writes every record still queued, however long the disk
    // takes, while the program goes on answering (the wait passes events).
    // Past kCloseNoticeMs a small window says how many records are left,
    // with a button to stop waiting. A stop drops every record that can
    // still be dropped: those queued and those of a save still waiting for
    // the file's lock (another copy's save holds it), which is cancelled
    // cleanly. A save that has the lock is past that point: its lines go out
    // and its sync is waited for. The button names that number, brought up
    // to date as soon as a save asks for the file's lock, gets it or ends
    // (taking a save from the queue changes no number: its records can
    // still be dropped), and is off only while nothing can be dropped or
    // cancelled. A write that fails
    // meanwhile is not told as during play: at the end one message says how
    // many records were not saved, the stopped ones included.
    void close();

    // Told on the window's thread at every pass of a close's wait, with the
    // window it shows (null until shown), so that a test knows the close is
    // waiting. Returns the previous watch.
    using CloseWatch = std::function<void(QWidget* notice)>;
    static CloseWatch setCloseWatch(CloseWatch watch);
    // The close window's parts, by objectName.
    static QString noticeTextName() { return QStringLiteral("SavingRecordsText"); }
    static QString stopButtonName() { return QStringLiteral("StopWaitingButton"); }

    // How the writer's thread is started (tests give one that refuses).
    // When the system will not start it, the saves queued are written on
    // the calling thread, and the next save tries again.
    void setThreadStarter(vp::sim::ThreadStarter start) { start_ = std::move(start); }

    // For tests: the writer's steps, each told on the writer's thread as it
    // comes to it. A watch may throw (std::bad_alloc) to stand for what is
    // done at that step failing for want of memory, and may wait there, as a
    // gate, at the steps told without the writer's lock: Taken,
    // WaitingForLock, Locked and Ended.
    enum class WriterStep {
        Joining,         // the appends queued behind a save are joined to it (memory; lock held)
        Taken,           // a save taken and counted, before it asks for the file's lock
        WaitingForLock,  // a save asks for the lock (again), the close's window told
        Locked,          // a save got the lock, the close's window told; its bytes go next
        Telling,         // an outcome is sent to the window's thread (memory; lock held)
        Refreshing,      // a change is sent to the close's window (memory; lock held)
        Ended,           // a save ended and told, before the next is taken
    };
    using StepWatch = std::function<void(WriterStep)>;
    void setStepWatch(StepWatch watch);

    // Whether records are being kept, as of the last outcome told.
    bool isLogging() const { return logging_; }
    QString path() const;

private:
    struct Writer;
    enum class Job { Open, Append, Recreate };
    struct Outcome {
        Job job = Job::Open;
        kit::FileFailure failure = kit::FileFailure::None;
        bool logging = false;  // whether records are kept after it
        int records = 0;       // an append's
    };
    class CloseNotice;

    void enqueue(Job job, QByteArray bytes, int records = 0);
    void tell();
    void tellOne(const Outcome& outcome);
    QString reason(kit::FileFailure failure) const;
    void reportOnce(const QString& message);
    QString shownPath() const;
    bool closeDone() const;
    void showCloseNotice();
    void writerChanged();
    void stopWaiting();

    QPointer<QWidget> owner_;
    std::unique_ptr<QObject> receiver_;  // outcomes are told through it, on its thread
    std::shared_ptr<Writer> writer_;
    vp::sim::ThreadStarter start_;
    bool logging_ = false;
    bool reported_ = false;
    bool telling_ = false;
    bool closing_ = false;  // a close is waiting
    bool stopped_ = false;  // and the user stopped waiting
    int lost_ = 0;          // records not written since the close began
    kit::FileFailure closeFailure_ = kit::FileFailure::None;  // the first write failure since
    qint64 closeStart_ = 0;
    std::unique_ptr<CloseNotice> notice_;
};

}  // namespace screens
