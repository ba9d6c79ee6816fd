#include "screens/play/practical_log.h"

#include "cards/score.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/files/data_file.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace screens {

namespace {

// How often a close's wait looks at the clock when nothing else happens.
constexpr int kClosePassMs = 50;

DetailLog::CloseWatch& closeWatch() {
    static DetailLog::CloseWatch watch;
    return watch;
}

QByteArray quoted(const QByteArray& text) { return '"' + text + '"'; }

QByteArray number(vp::Money m) { return QByteArray::fromStdString(m.text()); }

QByteArray code(vp::HandCategory c) {
    const std::string_view s = vp::resultCode(c);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray labels(const vp::Hand& hand) { return handLabels(hand).toLatin1(); }

// "yy/MM/dd HH:mm:ss" whatever the locale.
QByteArray stamp(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::asprintf("%02d/%02d/%02d %02d:%02d:%02d", d.year() % 100, d.month(), d.day(), h.hour(),
                             h.minute(), h.second())
        .toLatin1();
}

}  // namespace

QByteArray detailLogRecord(const DetailRecord& r) {
    vp::Hand dealt{}, replacements{};
    for (std::size_t i = 0; i < 5; ++i) {
        dealt[i] = r.cards[i];
        replacements[i] = r.cards[i + 5];
    }
    const QList<QByteArray> fields = {
        quoted(stamp(r.when)),       number(r.stake),           quoted(labels(replacements)),
        quoted(labels(dealt)),       quoted(labels(r.playerFinal)), quoted(labels(r.bestFinal)),
        quoted(code(r.playerResult)), quoted(code(r.bestResult)),   number(r.playerPayout),
        number(r.bestPayout),        quoted(r.playerEv.toLatin1()), quoted(r.bestEv.toLatin1())};
    return fields.join(',');
}

// The background writer: jobs in their order, outcomes back to the window's
// thread; the appends queued one after the other go to the disk as one.
struct DetailLog::Writer {
    struct Item {
        Job job;
        QString path;
        QByteArray bytes;
        int records = 0;
        // One node, made with the job, that its outcome takes: recording
        // an outcome never asks for memory on the writer's thread.
        std::list<Outcome> told;
    };

    std::mutex mutex;
    std::condition_variable wake;  // a job queued, or the end
    std::condition_variable idle;  // a job done
    std::deque<Item> jobs;
    std::list<Outcome> outcomes;
    bool busy = false, quitting = false;
    Job running = Job::Open;      // the job under way, while busy
    int writing = 0;              // the records of the save under way
    // That save has not got the file's lock yet (another save of the file,
    // maybe another copy's, holds it): a stop cancels it with nothing
    // written. Once it has the lock its lines go out and it is never
    // stopped, so that what a stop drops is known when it is asked.
    bool waitingForLock = false;
    QObject* receiver = nullptr;  // null once the log is gone
    DetailLog* log = nullptr;
    std::atomic<bool> stop{false};  // cancels the save waiting for the lock
    std::thread thread;
    bool logging = false;  // the writer's own: whether records are written
    bool checksWait = true;  // whether the opening check waits for the lock
    std::mutex watchMutex;   // guards the test's watch, apart from the rest
    std::shared_ptr<const StepWatch> stepWatch;

    void step(WriterStep s) {
        std::shared_ptr<const StepWatch> watch;
        {
            std::lock_guard lock(watchMutex);
            watch = stepWatch;
        }
        if (watch) (*watch)(s);
    }

    bool drained() const { return jobs.empty() && !busy; }
    int queuedRecords() const {
        int n = 0;
        for (const Item& item : jobs) n += item.records;
        return n;
    }
    // What a stop drops now: the records queued and those of a save still
    // waiting for the lock. The rest are being written.
    int droppable() const { return queuedRecords() + (waitingForLock ? writing : 0); }
    int beingWritten() const { return waitingForLock ? 0 : writing; }
    // Whether a stop ends anything: a save queued or one waiting for the lock.
    bool stoppable() const { return !jobs.empty() || waitingForLock; }
    // Drops every save queued and cancels the one waiting for the lock;
    // how many records they held.
    int dropAll() {
        const int n = droppable();
        jobs.clear();
        if (waitingForLock) stop = true;
        return n;
    }

    // At a close with no record left to write, the log's opening check no
    // longer waits for another copy's lock, since it saves nothing and the
    // screen is going: queued or under way, it takes the lock only if it is
    // free at its first try (a stop set beforehand ends the lock's wait
    // there). So the log is made as the screen opened it whenever nobody
    // else holds it, however far the writer had got. With records behind
    // it, it waits as before: they are written only once the log is known
    // to open.
    void checkWithoutWaitAtClose() {
        if (queuedRecords() > 0 || writing > 0) return;
        checksWait = false;
        if (busy && running == Job::Open && waitingForLock) stop = true;
    }
    bool checkingWithoutWait() const { return running == Job::Open && !checksWait; }

    // After the writer's open has the lock: false when a stop came first
    // (the save is cancelled, nothing written), unless the stop only kept
    // an opening check from waiting; else the save can no longer be stopped.
    bool startWritingUnlessStopped() {
        std::lock_guard lock(mutex);
        if (stop && !checkingWithoutWait()) return false;
        stop = false;
        waitingForLock = false;
        changed();
        return true;
    }

    // What a close waits for has changed (a save asks for the lock, gets
    // it, or is done): the close's window is brought up to date on the
    // window's thread at once, not at its next pass. Taking a save changes
    // nothing there: its records count as droppable queued or taken. With
    // the mutex held; nothing is told once the log is gone.
    void changed() { post(WriterStep::Refreshing, [log = log] { log->writerChanged(); }); }

    // Sends work to the window's thread. Without memory for it, it is left
    // out: every outcome is told at the window's next news from the writer
    // (any of them tells what is waiting) or at the close's next pass, and
    // the close's window is brought up to date at its next pass.
    template <class Work>
    void post(WriterStep what, Work work) {
        if (!receiver) return;
        try {
            step(what);
            QMetaObject::invokeMethod(receiver, std::move(work), Qt::QueuedConnection);
        } catch (...) {
        }
    }

    // With the mutex held: the outcome goes in the node its job brought, and
    // the window is told.
    void record(Item& item, const Outcome& outcome) {
        if (item.told.empty()) return;  // never: every job brings one
        item.told.front() = outcome;
        outcomes.splice(outcomes.end(), item.told);
        post(WriterStep::Telling, [log = log] { log->tell(); });
    }

    kit::FileFailure save(const QString& path, kit::DataFileWriter::Mode mode, const QByteArray& bytes) {
        if (path.isEmpty()) return kit::FileFailure::Open;
        {
            std::lock_guard lock(mutex);
            waitingForLock = true;
            changed();
        }
        step(WriterStep::WaitingForLock);
        kit::DataFileWriter file(&stop);
        const auto failed = [&file] {
            return file.failure() == kit::FileFailure::None ? kit::FileFailure::Open : file.failure();
        };
        if (!file.open(path, mode)) return failed();
        if (!startWritingUnlessStopped()) return kit::FileFailure::Cancelled;
        step(WriterStep::Locked);
        if (file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) && file.commit())
            return kit::FileFailure::None;
        return failed();
    }

    // Nothing appended: the log is made when missing, and only a regular
    // file will do.
    kit::FileFailure check(const QString& path) { return save(path, kit::DataFileWriter::Mode::Append, {}); }

    std::optional<Outcome> run(const Item& item) try {
        step(WriterStep::Taken);
        Outcome o{item.job, kit::FileFailure::None, false, item.records};
        switch (item.job) {
            case Job::Open:
                o.failure = check(item.path);
                logging = o.failure == kit::FileFailure::None;
                break;
            case Job::Append:
                if (!logging) return std::nullopt;
                o.failure = save(item.path, kit::DataFileWriter::Mode::Append, item.bytes);
                break;
            case Job::Recreate:
                o.failure = save(item.path, kit::DataFileWriter::Mode::Replace, item.bytes);
                // A log in use stays in use when it cannot be made anew: its
                // records are tried at every hand, as before.
                logging = o.failure == kit::FileFailure::None || logging || check(item.path) == kit::FileFailure::None;
                break;
        }
        o.logging = logging;
        return o;
    } catch (...) {
        // No memory for a save (a std::bad_alloc): a failed save, undone by
        // the writer, never the program's end.
        return failedForWantOfMemory(item);
    }
    // What a save that found no memory tells: a failed write of its records;
    // nothing for an append while not logging, as without a fault.
    std::optional<Outcome> failedForWantOfMemory(const Item& item) const {
        if (item.job == Job::Append && !logging) return std::nullopt;
        return Outcome{item.job, kit::FileFailure::Write, logging, item.records};
    }

    void loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quitting || !jobs.empty(); });
            if (jobs.empty()) return;
            runFirst(lock);
        }
    }

    // Joins to an append the appends of its file queued right behind it, all
    // taken from the queue. False when there is no memory to join their
    // lines: their records are counted in it all the same, and it fails.
    bool joinQueuedAppends(Item& item) {
        if (item.job != Job::Append) return true;
        std::size_t count = 0;
        qsizetype size = item.bytes.size();
        int records = item.records;
        for (const Item& next : jobs) {
            if (next.job != Job::Append || next.path != item.path) break;
            ++count;
            size += next.bytes.size();
            records += next.records;
        }
        if (count == 0) return true;
        bool joined = true;
        try {
            step(WriterStep::Joining);
            item.bytes.reserve(size);  // the one allocation
        } catch (...) {
            joined = false;
        }
        for (; count > 0; --count) {
            if (joined) item.bytes += jobs.front().bytes;  // inside the room reserved: no allocation
            jobs.pop_front();
        }
        item.records = records;
        return joined;
    }

    // Runs the first job queued, with the appends right behind it when it is
    // one; the lock is let go while it runs. Nothing in it ends the program
    // for want of memory: a save that cannot be made for it fails as a
    // write, with all its records, and its outcome is recorded without
    // asking for memory.
    void runFirst(std::unique_lock<std::mutex>& lock) {
        Item item = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        running = item.job;
        std::optional<Outcome> outcome;
        if (joinQueuedAppends(item)) {
            writing = item.records;
            waitingForLock = true;
            stop = checkingWithoutWait();
            lock.unlock();
            outcome = run(item);
            lock.lock();
            writing = 0;
            waitingForLock = false;
        } else {
            outcome = failedForWantOfMemory(item);  // the records could not be joined
        }
        if (outcome && receiver) record(item, *outcome);
        changed();
        lock.unlock();
        try {
            step(WriterStep::Ended);
        } catch (...) {
        }
        lock.lock();
        busy = false;  // only now: a wait for the writer ends after the step
        idle.notify_all();
    }

    // Without a thread: every job queued, on the calling thread.
    void runAllHere() {
        std::unique_lock lock(mutex);
        while (!jobs.empty()) runFirst(lock);
    }
};

// The small window a long close shows: how many records are left, and a
// button to stop waiting for those not yet given to the disk.
class DetailLog::CloseNotice : public QWidget {
public:
    explicit CloseNotice(std::function<void()> stop)
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setWindowTitle(QStringLiteral("記録の保存"));
        auto* layout = new QVBoxLayout(this);
        text_ = new QLabel(this);
        text_->setObjectName(noticeTextName());
        button_ = new QPushButton(this);
        button_->setObjectName(stopButtonName());
        layout->addWidget(text_);
        layout->addWidget(button_);
        connect(button_, &QPushButton::clicked, this, std::move(stop));
    }
    // left: records not yet written; droppable: of them, those a stop
    // drops; writing: the others, being written; stoppable: whether a stop
    // ends anything (a save without records may wait for the lock).
    void showLeft(int left, int droppable, int writing, bool stoppable, bool stopped) {
        if (!stopped) {
            text_->setText(QStringLiteral("%1 に手の記録を保存しています。残り %2 件です。").arg(fileName()).arg(left));
        } else if (writing > 0) {
            text_->setText(QStringLiteral("保存を待たずに閉じます。書き込み中の記録 %1 件を書き終えるまでお待ちください。")
                               .arg(writing));
        } else {
            text_->setText(QStringLiteral("保存を待たずに閉じます。"));  // ends at once
        }
        button_->setText(QStringLiteral("待たずに閉じる（%1 件の記録は保存されません）").arg(droppable));
        // Off only when a stop would end nothing: every record left is being
        // written and no save waits for the lock.
        button_->setEnabled(!stopped && (droppable > 0 || stoppable));
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }  // it goes when the wait ends

private:
    QLabel* text_ = nullptr;
    QPushButton* button_ = nullptr;
};

DetailLog::DetailLog(QWidget* owner)
    : owner_(owner), receiver_(std::make_unique<QObject>()), writer_(std::make_shared<Writer>()) {
    writer_->receiver = receiver_.get();
    writer_->log = this;
}

DetailLog::~DetailLog() {
    {
        std::unique_lock lock(writer_->mutex);
        writer_->idle.wait(lock, [this] { return writer_->drained(); });
        writer_->receiver = nullptr;  // nothing more is told
        writer_->quitting = true;
    }
    writer_->wake.notify_all();
    if (writer_->thread.joinable()) writer_->thread.join();
}

QString DetailLog::path() const { return kit::paths::dataFile(fileName()); }

QString DetailLog::shownPath() const {
    const QString p = path();
    return p.isEmpty() ? fileName() : p;
}

void DetailLog::reportOnce(const QString& message) {
    if (reported_) return;
    reported_ = true;
    kit::prompter().message(owner_, message);
}

QString DetailLog::reason(kit::FileFailure failure) const {
    return failure == kit::FileFailure::NotRegular ? kit::notRegularFileText(fileName()) : QString();
}

void DetailLog::enqueue(Job job, QByteArray bytes, int records) {
    Writer::Item item{job, path(), std::move(bytes), records, std::list<Outcome>(1)};
    {
        std::lock_guard lock(writer_->mutex);
        writer_->jobs.push_back(std::move(item));
    }
    writer_->wake.notify_one();
    if (writer_->thread.joinable()) return;
    try {
        auto work = [w = writer_] { w->loop(); };
        writer_->thread = start_ ? start_(work) : std::thread(work);
    } catch (const std::exception&) {  // std::system_error, or no memory for the thread
        writer_->runAllHere();  // no thread to be had: written now, here
        tell();
    }
}

void DetailLog::open() { enqueue(Job::Open, {}); }

void DetailLog::append(const DetailRecord& record) { enqueue(Job::Append, detailLogRecord(record) + "\r\n", 1); }

void DetailLog::recreate() {
    if (!kit::prompter().askYesNo(owner_, recreateQuestion(), QStringLiteral("ファイル作り直し"))) return;
    enqueue(Job::Recreate, detailLogHeader() + "\r\n");
}

bool DetailLog::finish(const DrainWait& wait) {
    {
        std::unique_lock lock(writer_->mutex);
        if (!wait(writer_->idle, lock, [this] { return writer_->drained(); })) return false;
    }
    tell();
    return true;
}

DetailLog::CloseWatch DetailLog::setCloseWatch(CloseWatch watch) {
    std::swap(closeWatch(), watch);
    return watch;
}

bool DetailLog::closeDone() const {
    std::lock_guard lock(writer_->mutex);
    // Outcomes are told by then, unless a message of them is up (it tells
    // the rest once answered).
    return writer_->drained() && (writer_->outcomes.empty() || telling_);
}

void DetailLog::close() {
    // A close that starts while another waits (the program ends while the
    // screen closes) waits with it.
    if (!closing_) {
        closing_ = true;
        stopped_ = false;
        lost_ = 0;
        closeFailure_ = kit::FileFailure::None;
        closeStart_ = kit::clock().elapsedMs();
        std::lock_guard lock(writer_->mutex);
        writer_->checkWithoutWaitAtClose();
    }
    QTimer pass;  // wakes the wait, to look at the clock
    pass.start(kClosePassMs);
    for (tell(); !closeDone(); tell()) {
        if (const CloseWatch& watch = closeWatch()) watch(notice_.get());
        showCloseNotice();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Told by the first close to see the wait end: the innermost, when one
    // runs inside another. The program's end, which runs inside the
    // screen's close, ends the program as soon as it returns; a message left
    // to the outer close would come too late to be shown.
    if (!closing_) return;
    notice_.reset();
    closing_ = false;
    const QString notSaved = QStringLiteral("%1 件の記録は保存されませんでした。").arg(lost_);
    if (closeFailure_ != kit::FileFailure::None)
        kit::prompter().message(owner_, reason(closeFailure_) +
                                            QStringLiteral("記録ファイル %1 に書き込めませんでした。").arg(shownPath()) +
                                            notSaved);
    else if (lost_ > 0)
        kit::prompter().message(owner_, notSaved);
}

void DetailLog::showCloseNotice() {
    if (!notice_ && kit::clock().elapsedMs() - closeStart_ >= kCloseNoticeMs)
        notice_ = std::make_unique<CloseNotice>([this] { stopWaiting(); });
    if (!notice_) return;
    int droppable = 0, writing = 0;
    bool stoppable = false;
    {
        std::lock_guard lock(writer_->mutex);
        droppable = writer_->droppable();
        writing = writer_->beingWritten();
        stoppable = writer_->stoppable();
    }
    notice_->showLeft(droppable + writing, droppable, writing, stoppable, stopped_);
    if (notice_->isVisible()) return;
    notice_->adjustSize();
    centreOnScreen(notice_.get());
    notice_->show();
}

void DetailLog::setStepWatch(StepWatch watch) {
    auto shared = watch ? std::make_shared<const StepWatch>(std::move(watch)) : nullptr;
    std::lock_guard lock(writer_->watchMutex);
    writer_->stepWatch = std::move(shared);
}

void DetailLog::writerChanged() {
    tell();  // an outcome whose own note could not be sent
    if (closing_) showCloseNotice();
}

void DetailLog::stopWaiting() {
    {
        std::lock_guard lock(writer_->mutex);
        lost_ += writer_->dropAll();
    }
    stopped_ = true;
}

void DetailLog::tell() {
    if (telling_) return;  // a message is up: the outer call goes on with the rest
    telling_ = true;
    for (;;) {
        Outcome outcome;
        {
            std::lock_guard lock(writer_->mutex);
            if (writer_->outcomes.empty()) break;
            outcome = writer_->outcomes.front();
            writer_->outcomes.pop_front();
        }
        tellOne(outcome);
    }
    telling_ = false;
}

void DetailLog::tellOne(const Outcome& o) {
    logging_ = o.logging;
    // The user stopped waiting for it: counted then.
    if (o.failure == kit::FileFailure::Cancelled) return;
    switch (o.job) {
        case Job::Open:
            if (o.failure != kit::FileFailure::None)
                reportOnce(reason(o.failure) +
                           QStringLiteral("記録ファイル %1 を開けません。記録せずに続けます。").arg(shownPath()));
            break;
        case Job::Append:
            if (o.failure == kit::FileFailure::None) {
                reported_ = false;  // a later failure is a new one
                break;
            }
            if (closing_) {  // told once the close ends, with the count
                lost_ += o.records;
                if (closeFailure_ == kit::FileFailure::None) closeFailure_ = o.failure;
                break;
            }
            reportOnce(reason(o.failure) +
                       QStringLiteral("記録ファイル %1 に書き込めません。書き込めるようになるまで、手の記録は残りません。")
                           .arg(shownPath()));
            break;
        case Job::Recreate: {
            reported_ = false;  // whatever happens next is told
            if (o.failure == kit::FileFailure::None) break;
            const QString outcome =
                o.logging ? QStringLiteral("今までの記録ファイルに続けて記録します。書き込めない間は、手の記録は残りません。")
                          : QStringLiteral("記録せずに続けます。");
            kit::prompter().message(owner_, reason(o.failure) +
                                                QStringLiteral("記録ファイル %1 を作り直せません。").arg(shownPath()) +
                                                outcome);
            break;
        }
    }
}

}  // namespace screens
