#include "screens/play/practical_log.h"

#include "cards/score.h"
#include "kit/paths.h"
#include "kit/prompt.h"
#include "kit/data_file.h"

#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace screens {

namespace {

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
// thread. Shared with its thread, so that a writer still held by the disk
// when the log goes can finish on its own.
struct DetailLog::Writer {
    struct Item {
        Job job;
        QString path;
        QByteArray bytes;
    };

    std::mutex mutex;
    std::condition_variable wake;  // a job queued, or the end
    std::condition_variable idle;  // a job done
    std::deque<Item> jobs;
    std::deque<Outcome> outcomes;
    bool busy = false, quitting = false;
    QObject* receiver = nullptr;  // null once the log is gone
    DetailLog* log = nullptr;
    std::atomic<bool> stop{false};
    std::thread thread;
    bool logging = false;  // the writer's own: whether records are written

    bool drained() const { return jobs.empty() && !busy; }

    kit::FileFailure save(const QString& path, kit::DataFileWriter::Mode mode, const QByteArray& bytes) {
        if (path.isEmpty()) return kit::FileFailure::Open;
        kit::DataFileWriter file(&stop);
        if (file.open(path, mode) &&
            file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) && file.commit())
            return kit::FileFailure::None;
        return file.failure() == kit::FileFailure::None ? kit::FileFailure::Open : file.failure();
    }

    // Nothing appended: the log is made when missing, and only a regular
    // file will do.
    kit::FileFailure check(const QString& path) { return save(path, kit::DataFileWriter::Mode::Append, {}); }

    std::optional<Outcome> run(const Item& item) {
        Outcome o{item.job, kit::FileFailure::None, false};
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
                logging = o.failure == kit::FileFailure::None || check(item.path) == kit::FileFailure::None;
                break;
        }
        o.logging = logging;
        return o;
    }

    void loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quitting || !jobs.empty(); });
            if (jobs.empty()) return;
            runFirst(lock);
        }
    }

    // Runs the first job queued; the lock is let go while it runs.
    void runFirst(std::unique_lock<std::mutex>& lock) {
        const Item item = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        lock.unlock();
        const std::optional<Outcome> outcome = run(item);
        lock.lock();
        busy = false;
        if (outcome && receiver) {
            outcomes.push_back(*outcome);
            QMetaObject::invokeMethod(receiver, [log = log] { log->tell(); }, Qt::QueuedConnection);
        }
        idle.notify_all();
    }

    // Without a thread: every job queued, on the calling thread.
    void runAllHere() {
        std::unique_lock lock(mutex);
        while (!jobs.empty()) runFirst(lock);
    }
};

DetailLog::DetailLog(QWidget* owner)
    : owner_(owner), receiver_(std::make_unique<QObject>()), writer_(std::make_shared<Writer>()) {
    writer_->receiver = receiver_.get();
    writer_->log = this;
}

DetailLog::~DetailLog() {
    bool drained = false;
    {
        std::unique_lock lock(writer_->mutex);
        drained = writer_->idle.wait_for(lock, kCloseWait, [this] { return writer_->drained(); });
        writer_->receiver = nullptr;  // nothing more is told
        writer_->quitting = true;
        if (!drained) {
            writer_->stop = true;  // the save under way is undone at its next step
            writer_->jobs.clear();
        }
    }
    writer_->wake.notify_all();
    if (!writer_->thread.joinable()) return;
    if (drained) writer_->thread.join();
    else writer_->thread.detach();  // held by the disk: it ends on its own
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

void DetailLog::enqueue(Job job, QByteArray bytes) {
    {
        std::lock_guard lock(writer_->mutex);
        writer_->jobs.push_back({job, path(), std::move(bytes)});
    }
    writer_->wake.notify_one();
    if (writer_->thread.joinable()) return;
    try {
        auto work = [w = writer_] { w->loop(); };
        writer_->thread = start_ ? start_(work) : std::thread(work);
    } catch (const std::system_error&) {
        writer_->runAllHere();  // no thread to be had: written now, here
        tell();
    }
}

void DetailLog::open() { enqueue(Job::Open, {}); }

void DetailLog::append(const DetailRecord& record) { enqueue(Job::Append, detailLogRecord(record) + "\r\n"); }

void DetailLog::recreate() {
    if (!kit::prompter().askYesNo(owner_, recreateQuestion(), QStringLiteral("ファイル作り直し"))) return;
    enqueue(Job::Recreate, detailLogHeader() + "\r\n");
}

bool DetailLog::finish(std::chrono::milliseconds timeout) {
    bool drained = false;
    {
        std::unique_lock lock(writer_->mutex);
        drained = writer_->idle.wait_for(lock, timeout, [this] { return writer_->drained(); });
    }
    tell();
    return drained;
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
