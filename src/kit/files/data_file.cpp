// The writer of the file module: replace, append and new file (the promises
// are in data_file.h). It takes its turn through the lock protocol
// (file_lock.h) and, appending, leaves and honours undo marks (undo_mark.h).
#include "kit/files/data_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/files/file_calls.h"
#include "kit/files/file_steps.h"
#include "kit/files/file_lock.h"
#include "kit/files/undo_mark.h"

namespace kit {
namespace {

// Bytes gathered before they go to the disk.
constexpr std::size_t kBufferSize = 64 * 1024;
// A marked append's writes grow up to this, each moving the mark's end once.
constexpr std::size_t kLargestMarkedWrite = 4 * 1024 * 1024;

using file_calls::syncFolder;
using file_calls::os;
using file_calls::writeAllTo;

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What a save fails as when the lock protocol does not give it its turn;
// None when it does.
FileFailure lockFailure(FileLock::Result r) {
    switch (r) {
    case FileLock::Result::Held: return FileFailure::None;
    case FileLock::Result::Stopped: return FileFailure::Cancelled;
    case FileLock::Result::Taken: return FileFailure::Exists;
    case FileLock::Result::NotRegular: return FileFailure::NotRegular;
    case FileLock::Result::Refused: break;
    }
    return FileFailure::Open;
}

// Removes a temporary file left by a crash; false when something other than
// a file stands at its name.
bool removeStale(const std::string& path) {
    struct stat st {};
    if (os().lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
    return os().unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

DataFileWriter::DataFileWriter(const std::atomic<bool>* stop)
    : stop_(stop), calls_(file_calls::installed()), lock_(std::make_unique<FileLock>(stop)),
      mark_(std::make_unique<UndoMark>()) {}

DataFileWriter::~DataFileWriter() {
    const file_calls::Using use(*calls_);
    try {
        undo();
    } catch (...) {
        // No memory left to finish the undo (naming the mark's folder takes
        // some): what it did not reach stays as a kill would leave it, for
        // the next save's recovery, and the descriptors go all the same.
        if (fd_ >= 0) os().close(fd_);
        fd_ = -1;
    }
}

bool DataFileWriter::fail(FileFailure f) {
    if (failure_ == FileFailure::None) failure_ = f;
    undo();
    return false;
}

bool DataFileWriter::cancelled() const { return stop_ && stop_->load(std::memory_order_relaxed); }

bool DataFileWriter::open(const QString& path, Mode mode) {
    {
        const file_calls::Using use(*calls_);
        undo();
    }
    calls_ = file_calls::installed();
    const file_calls::Using use(*calls_);
    mode_ = mode;
    failure_ = FileFailure::None;
    target_ = localPath(path);
    temporary_.clear();
    buffer_.clear();
    oldSize_ = -1;  // nothing to cut back yet
    lineEnd_ = {};
    flushAt_ = kBufferSize;
    existed_ = created_ = temporaryDone_ = noMark_ = false;
    if (target_.empty()) return fail(FileFailure::Open);
    // No lock file is ever made beside a folder, pipe or device.
    if (struct stat st {}; os().stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(FileFailure::NotRegular);
    active_ = true;
    if (const FileFailure f = lockFailure(lock_->lockName(target_, mode == Mode::CreateNew)); f != FileFailure::None)
        return fail(f);
    return mode == Mode::Append ? openAppend() : openReplace();
}

bool DataFileWriter::openReplace() {
    if (mode_ == Mode::Replace) {
        if (const FileFailure f = lockFailure(lock_->holdFile(target_)); f != FileFailure::None) return fail(f);
    }
    struct stat st {};
    if (os().stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
        // A file the user may not write stays as it is, as for an append; so
        // does one with no write right for anyone, whoever runs the program.
        if (mode_ == Mode::Replace && (os().faccessat(AT_FDCWD, target_.c_str(), W_OK, 0) != 0 || (st.st_mode & 0222) == 0))
            return fail(FileFailure::Open);
        existed_ = true;
        old_ = st;
        // A link is followed: the file it names gets the new content.
        struct stat link {};
        if (os().lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (char* real = os().realpath(target_.c_str())) {
                target_ = real;
                std::free(real);
            }
        }
    } else if (errno != ENOENT) {
        return fail(FileFailure::Open);
    } else if (struct stat link {}; mode_ == Mode::Replace && os().lstat(target_.c_str(), &link) == 0) {
        return fail(FileFailure::Open);  // a link to nothing is never replaced by a file
    }
    if (mode_ == Mode::CreateNew && existed_) return fail(FileFailure::Exists);
    const std::string temporary = target_ + ".tmp";
    // Without a lock file a new file's temporary is its only guard: one there
    // may be another save's, so the name counts as taken.
    const bool unguardedNew = mode_ == Mode::CreateNew && !lock_->hasLockFile();
    if (struct stat there {}; unguardedNew && os().lstat(temporary.c_str(), &there) == 0) return fail(FileFailure::Exists);
    if (!removeStale(temporary)) return fail(FileFailure::Open);
    fd_ = os().open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) return fail(unguardedNew && errno == EEXIST ? FileFailure::Exists : FileFailure::Open);
    temporary_ = temporary;  // ours from here on: removed when the save is undone
    lock_->holdNewFile(fd_);
    if (existed_) {
        // The old file's owner and group where the system lets this user give
        // them (root, or a group of the user's own), then its rights.
        [[maybe_unused]] const int owned = os().fchown(fd_, old_.st_uid, old_.st_gid);
        os().fchmod(fd_, old_.st_mode & 07777);
    }
    return true;
}

bool DataFileWriter::openAppend() {
    bool made = false;
    if (const FileFailure f = lockFailure(lock_->holdForAppend(target_, fd_, made)); f != FileFailure::None)
        return fail(f);
    struct stat st {};
    // Another save may have added to a file this one made before it got the
    // file: then a failed save cuts back rather than removes it.
    if (os().fstat(fd_, &st) != 0) return fail(FileFailure::Open);
    created_ = made && st.st_size == 0;
    switch (undoKilledSave(target_, fd_)) {
    case MarkUndo::Done: break;
    case MarkUndo::CutFailed: return fail(FileFailure::Write);
    case MarkUndo::SyncFailed: return fail(FileFailure::Sync);
    case MarkUndo::MarkStayed:
    case MarkUndo::MarkUnread: return fail(FileFailure::Open);
    }
    // The true end, now that no other save can add to it; O_APPEND writes
    // there whatever another program does meanwhile.
    if (os().fstat(fd_, &st) != 0) return fail(FileFailure::Open);
    oldSize_ = st.st_size;
    removeStale(target_ + ".tmp");
    if (oldSize_ > 0) {
        // A last line without its line end (an editor's save) is kept and
        // ended before the first new line.
        char last = 0;
        if (os().pread(fd_, &last, 1, static_cast<off_t>(oldSize_ - 1)) != 1) return fail(FileFailure::Open);
        lineEnd_ = file_calls::lineEndAfter(last);
    }
    return true;
}

bool DataFileWriter::write(std::string_view bytes) {
    if (!active_ || fd_ < 0) return false;
    const file_calls::Using use(*calls_);
    if (cancelled()) return fail(FileFailure::Cancelled);
    if (!bytes.empty()) endLastLine();
    buffer_.append(bytes);
    return buffer_.size() < flushAt_ || flushBuffer(false);
}

bool DataFileWriter::writeLine(std::string_view line) {
    if (!active_ || fd_ < 0) return false;
    const file_calls::Using use(*calls_);
    if (cancelled()) return fail(FileFailure::Cancelled);
    endLastLine();
    buffer_.append(line);
    buffer_.append("\r\n");
    return buffer_.size() < flushAt_ || flushBuffer(false);
}

void DataFileWriter::endLastLine() {
    buffer_.append(lineEnd_);
    lineEnd_ = {};
}

bool DataFileWriter::flushBuffer(bool last) {
    // An append keeps its last byte back until commit, so that its last write
    // goes out there, noted as the last (undo_mark.h, M3).
    const std::size_t out = mode_ == Mode::Append && !last && !buffer_.empty() ? buffer_.size() - 1 : buffer_.size();
    if (mode_ == Mode::Append && !noMark_ && out > 0) {
        // Every write a kill could cut is marked first (M1, M2). Each write
        // of a marked append is larger than the one before, so that a long
        // save moves the mark only a few times.
        struct stat st {};
        if (os().fstat(fd_, &st) != 0) return fail(FileFailure::Write);
        if (!mark_->needed(st.st_size, out, last)) return writeBuffer(out);
        switch (mark_->beforeWrite(target_, fd_, oldSize_, st.st_size, std::string_view(buffer_.data(), out), last)) {
        case UndoMark::Noted::Failed: return fail(FileFailure::Sync);
        case UndoMark::Noted::Nowhere: noMark_ = true; break;
        case UndoMark::Noted::Yes: flushAt_ = std::min(flushAt_ * 2, kLargestMarkedWrite); break;
        }
    }
    // With no mark the append goes out in one write at the end (M5).
    if (mode_ == Mode::Append && noMark_ && !last) return true;
    return writeBuffer(out);
}

bool DataFileWriter::writeBuffer(std::size_t size) {
    const bool ok = writeAllTo(fd_, buffer_.data(), size);
    buffer_.erase(0, size);
    return ok || fail(FileFailure::Write);
}

bool DataFileWriter::finishTemporary() {
    if (temporaryDone_) return true;
    if (!flushBuffer(true)) return false;
    if (os().fsync(fd_) != 0) return fail(FileFailure::Sync);
    const int fd = fd_;
    fd_ = -1;
    if (os().close(fd) != 0) return fail(FileFailure::Sync);
    temporaryDone_ = true;
    return true;
}

bool DataFileWriter::commit() {
    if (!active_) return false;
    const file_calls::Using use(*calls_);
    if (cancelled()) return fail(FileFailure::Cancelled);
    if (mode_ == Mode::CreateNew) return publish(target_);
    if (mode_ == Mode::Append) {
        if (!flushBuffer(true)) return false;
        if (os().fsync(fd_) != 0) return fail(FileFailure::Sync);
        // A mark that stayed would cut these lines at the next save: they are
        // undone instead, as it says.
        if (!mark_->remove()) return fail(FileFailure::Write);
        os().close(fd_);  // synced: what close reports changes nothing
        fd_ = -1;
        active_ = false;
        if (created_) syncFolder(target_);
        lock_->release();
        return true;
    }
    if (!finishTemporary()) return false;
    if (os().rename(temporary_.c_str(), target_.c_str()) != 0) return fail(FileFailure::Rename);
    active_ = false;
    syncFolder(target_);
    // A cut append's marks went with the file they were made for.
    if (existed_) dropMarksOf(target_, old_);
    lock_->release();
    return true;
}

bool DataFileWriter::commitAs(const QString& path) {
    if (!active_ || mode_ != Mode::CreateNew) return false;
    const file_calls::Using use(*calls_);
    if (cancelled()) return fail(FileFailure::Cancelled);
    return publish(localPath(path));
}

bool DataFileWriter::publish(const std::string& name) {
    if (!finishTemporary()) return false;
    failure_ = FileFailure::None;
    // Never replaces a file of that name, one that appeared meanwhile included.
    if (file_calls::renameNoReplace(temporary_.c_str(), name.c_str()) != 0) {
        if (errno == EEXIST) {
            failure_ = FileFailure::Exists;  // the content is kept for another name
            return false;
        }
        return fail(FileFailure::Rename);
    }
    active_ = false;
    syncFolder(name);
    lock_->release();
    return true;
}

void DataFileWriter::undo() {
    buffer_.clear();
    lineEnd_ = {};
    if (active_) {
        active_ = false;
        if (mode_ == Mode::Append) {
            bool back = true;  // the file is as it was before the save
            if (fd_ >= 0) {
                if (created_) back = os().unlink(target_.c_str()) == 0 || errno == ENOENT;
                else if (oldSize_ >= 0) back = file_calls::cutBackTo(fd_, oldSize_) && os().fsync(fd_) == 0;
            }
            // Where it is not, the mark stays: the next save undoes what this
            // one left.
            if (back) mark_->remove();
            else mark_->leave();
        } else if (!temporary_.empty()) {
            os().unlink(temporary_.c_str());
        }
        if (fd_ >= 0) os().close(fd_);
        fd_ = -1;
    }
    lock_->release();  // only once the file is back as it was
}

DataFileDevice::DataFileDevice(DataFileWriter& writer) : writer_(writer) { QIODevice::open(QIODevice::WriteOnly); }

qint64 DataFileDevice::writeData(const char* data, qint64 size) {
    return writer_.write(std::string_view(data, static_cast<std::size_t>(size))) ? size : -1;
}

// ---------------------------------------------------------------- one-call forms

namespace {

FileFailure writeWhole(const QString& path, QByteArrayView content, DataFileWriter::Mode mode) {
    DataFileWriter w;
    if (w.open(path, mode) && w.write(std::string_view(content.data(), static_cast<std::size_t>(content.size()))) &&
        w.commit())
        return FileFailure::None;
    return w.failure() == FileFailure::None ? FileFailure::Open : w.failure();
}

}  // namespace

FileFailure replaceFile(const QString& path, QByteArrayView content) {
    return writeWhole(path, content, DataFileWriter::Mode::Replace);
}

FileFailure appendLines(const QString& path, QByteArrayView lines) {
    return writeWhole(path, lines, DataFileWriter::Mode::Append);
}

FileFailure createNewFile(const QString& path, QByteArrayView content) {
    return writeWhole(path, content, DataFileWriter::Mode::CreateNew);
}

FileFailure openForReading(QFile& file, const QString& path) {
    const std::shared_ptr<file_calls::Layer> calls = file_calls::installed();
    const file_calls::Using use(*calls);
    const std::string p = localPath(path);
    if (p.empty()) return FileFailure::Missing;
    const int fd = os().open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return FileFailure::Missing;
        return errno == ENXIO ? FileFailure::NotRegular : FileFailure::Open;
    }
    struct stat st {};
    if (os().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        os().close(fd);
        return FileFailure::NotRegular;
    }
    // Blocking again (O_NONBLOCK was for the open only); flags that cannot be
    // read are not set from a failed call's -1, which would turn on every flag.
    if (const int flags = os().fcntl(fd, F_GETFL); flags >= 0) os().fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        os().close(fd);
        return FileFailure::Open;
    }
    return FileFailure::None;
}

QString notRegularFileText(const QString& fileName) {
    return QStringLiteral("「%1」はふつうのファイルではありません（フォルダ、名前付きパイプ、装置など）。").arg(fileName);
}

}  // namespace kit
