#include "kit/data_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <chrono>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kit {
namespace {

// Bytes gathered before they go to the disk.
constexpr std::size_t kBufferSize = 64 * 1024;
// How often a save waiting for another save of its file looks again.
constexpr std::chrono::milliseconds kLockRetry{2};
// An append of more bytes than this leaves a mark first: a kill can cut a
// larger write between pages.
constexpr std::size_t kSmallWrite = 4096;

struct Calls {
    FileWriteCall write;
    FileSyncCall sync;
};

std::mutex& callsMutex() {
    static std::mutex m;
    return m;
}

Calls& installedCalls() {
    static Calls calls;
    return calls;
}

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int syncWith(const FileSyncCall& call, int fd) { return call ? call(fd) : ::fsync(fd); }

// Makes a rename or a new name in the folder last across a power cut.
void syncFolder(const FileSyncCall& call, const std::string& path) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    syncWith(call, dir);  // some file systems cannot sync a folder; the file itself is synced
    ::close(dir);
}

// Removes a temporary file left by a crash; false when something other than
// a file stands at its name.
bool removeStale(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Whether the descriptor's file is the one at the path now (not replaced or
// removed since it was opened).
bool sameFile(int fd, const std::string& path) {
    struct stat held {}, now {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

void closeHeld(int& fd) {
    if (fd >= 0) ::close(fd);  // the lock goes with the descriptor
    fd = -1;
}

bool writeAllTo(const FileWriteCall& call, int fd, const char* data, std::size_t size) {
    while (size > 0) {
        errno = 0;
        const long long n = call ? call(fd, data, static_cast<long long>(size))
                                 : static_cast<long long>(::write(fd, data, size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // no progress is a failure too
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileWriteCall setFileWriteCall(FileWriteCall call) {
    std::lock_guard lock(callsMutex());
    std::swap(installedCalls().write, call);
    return call;
}

FileSyncCall setFileSyncCall(FileSyncCall call) {
    std::lock_guard lock(callsMutex());
    std::swap(installedCalls().sync, call);
    return call;
}

DataFileWriter::DataFileWriter(const std::atomic<bool>* stop) : stop_(stop) {}

DataFileWriter::~DataFileWriter() { undo(); }

bool DataFileWriter::fail(FileFailure f) {
    if (failure_ == FileFailure::None) failure_ = f;
    undo();
    return false;
}

bool DataFileWriter::cancelled() const { return stop_ && stop_->load(std::memory_order_relaxed); }

bool DataFileWriter::open(const QString& path, Mode mode) {
    undo();
    mode_ = mode;
    failure_ = FileFailure::None;
    target_ = localPath(path);
    temporary_.clear();
    buffer_.clear();
    oldSize_ = -1;  // nothing to cut back yet
    lineEnd_ = {};
    existed_ = created_ = temporaryDone_ = marked_ = noMark_ = false;
    {
        std::lock_guard lock(callsMutex());
        writeCall_ = installedCalls().write;
        syncCall_ = installedCalls().sync;
    }
    if (target_.empty()) return fail(FileFailure::Open);
    // No lock file is ever made beside a folder, pipe or device.
    if (struct stat st {}; ::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(FileFailure::NotRegular);
    active_ = true;
    if (!lock()) return false;
    return mode == Mode::Append ? openAppend() : openReplace();
}

bool DataFileWriter::lock() {
    // Beside the file itself, so that every path to it takes the same lock.
    std::string real = target_;
    if (char* resolved = ::realpath(target_.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    const std::size_t slash = real.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : real.substr(0, slash + 1);
    std::string hidden = folder;
    hidden.append(".").append(real, slash == std::string::npos ? 0 : slash + 1);
    const std::string lockPath = hidden + ".lock";
    markPath_ = hidden + ".undo";
    for (;;) {
        // A folder that takes no new name, or the name taken by something that
        // is not this user's file: the file itself is locked instead.
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        if (lockFd_ < 0) return true;
        struct stat held {};
        if (::fstat(lockFd_, &held) != 0 || !S_ISREG(held.st_mode)) {
            unlock();
            return true;
        }
        // A name another save is making is taken: never waited for.
        const Held got = waitForLock(lockFd_, mode_ == Mode::CreateNew);
        if (got == Held::Failed) return false;
        if (got == Held::NoLocks) {
            unlock();
            return true;
        }
        // The save before removes the lock file as it ends: a lock on a file
        // no longer at its name guards nothing, so the name is tried again.
        struct stat now {};
        if (::stat(lockPath.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
            lockPath_ = lockPath;
            return true;
        }
        unlock();
    }
}

DataFileWriter::Held DataFileWriter::waitForLock(int fd, bool failAtOnce) {
    // Another save of the file holds it (this program's or another copy's):
    // wait in short steps, still stoppable.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return Held::NoLocks;  // no locks on this file system
        if (failAtOnce || cancelled()) {
            fail(failAtOnce ? FileFailure::Exists : FileFailure::Cancelled);
            return Held::Failed;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
    return Held::Yes;
}

// Replace: the file itself is held locked as well as its lock file, so that
// saves that cannot open the lock file (another user's, or none can be made)
// still take turns with this one. A save that waited on a file replaced or
// removed meanwhile tries again on the one there now.
bool DataFileWriter::guardFile() {
    for (;;) {
        guardFd_ = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (guardFd_ < 0 && errno == EACCES) guardFd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (guardFd_ < 0) {
            if (errno != ENOENT) return fail(errno == ENXIO ? FileFailure::NotRegular : FileFailure::Open);
            if (!lockPath_.empty()) return true;  // no file yet: the lock file guards its name
            if (!guardFolder()) return false;
            if (struct stat st {}; ::stat(target_.c_str(), &st) != 0 && errno == ENOENT) return true;
            closeHeld(guardFd_);  // made meanwhile: its own lock guards it
            continue;
        }
        struct stat st {};
        if (::fstat(guardFd_, &st) != 0 || !S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
        const Held got = waitForLock(guardFd_);
        if (got == Held::Failed) return false;
        if (got == Held::NoLocks || sameFile(guardFd_, target_)) return true;
        closeHeld(guardFd_);
    }
}

// No lock file and no file yet: the folder is held while the file is made,
// so that two saves never make it, or its temporary, at once.
bool DataFileWriter::guardFolder() {
    guardFd_ = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (guardFd_ < 0) return fail(FileFailure::Open);
    return waitForLock(guardFd_) != Held::Failed;
}

void DataFileWriter::unlock() {
    closeHeld(newGuardFd_);
    closeHeld(guardFd_);
    if (lockFd_ < 0) return;
    // Removed while still held, so that no lock file stays behind: a save
    // waiting on it finds it gone and takes a new one.
    if (!lockPath_.empty()) ::unlink(lockPath_.c_str());
    lockPath_.clear();
    closeHeld(lockFd_);
}

bool DataFileWriter::openReplace() {
    if (mode_ == Mode::Replace && !guardFile()) return false;
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
        // A file the user may not write stays as it is, as for an append; so
        // does one with no write right for anyone, whoever runs the program.
        if (mode_ == Mode::Replace && (::access(target_.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0))
            return fail(FileFailure::Open);
        existed_ = true;
        oldPermissions_ = st.st_mode & 07777;
        oldOwner_ = st.st_uid;
        oldGroup_ = st.st_gid;
        // A link is followed: the file it names gets the new content.
        struct stat link {};
        if (::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (char* real = ::realpath(target_.c_str(), nullptr)) {
                target_ = real;
                std::free(real);
            }
        }
    } else if (errno != ENOENT) {
        return fail(FileFailure::Open);
    } else if (struct stat link {}; mode_ == Mode::Replace && ::lstat(target_.c_str(), &link) == 0) {
        return fail(FileFailure::Open);  // a link to nothing is never replaced by a file
    }
    if (mode_ == Mode::CreateNew && existed_) return fail(FileFailure::Exists);
    const std::string temporary = target_ + ".tmp";
    // Without a lock file a new file's temporary is its only guard: one there
    // may be another save's, so the name counts as taken.
    const bool unguardedNew = mode_ == Mode::CreateNew && lockPath_.empty();
    if (struct stat there {}; unguardedNew && ::lstat(temporary.c_str(), &there) == 0) return fail(FileFailure::Exists);
    if (!removeStale(temporary)) return fail(FileFailure::Open);
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) return fail(unguardedNew && errno == EEXIST ? FileFailure::Exists : FileFailure::Open);
    temporary_ = temporary;  // ours from here on: removed when the save is undone
    // The new file is held too: a save that opens it once it is in place
    // waits until this one has ended.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) newGuardFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (existed_) {
        // The old file's owner and group where the system lets this user give
        // them (root, or a group of the user's own), then its rights.
        [[maybe_unused]] const int owned = ::fchown(fd_, oldOwner_, oldGroup_);
        ::fchmod(fd_, oldPermissions_);
    }
    return true;
}

bool DataFileWriter::openAppend() {
    struct stat st {};
    bool made = false;
    for (;;) {
        // Checked before opening, so that no device is ever opened for writing.
        if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
        made = false;
        fd_ = ::open(target_.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0 && errno == ENOENT) {
            if (lockPath_.empty() && guardFd_ < 0 && !guardFolder()) return false;
            fd_ = ::open(target_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
            made = fd_ >= 0;
            if (fd_ < 0 && errno == EEXIST) {
                // A link to nothing is never followed into a new file.
                if (struct stat link {}; ::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                    return fail(FileFailure::Open);
                continue;  // made meanwhile by another save
            }
        }
        if (fd_ < 0) return fail(errno == EISDIR || errno == ENXIO ? FileFailure::NotRegular : FileFailure::Open);
        if (::fstat(fd_, &st) != 0) return fail(FileFailure::Open);
        if (!S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
        // A file with no write right for anyone stays as it is, whoever runs
        // the program.
        if (!made && (st.st_mode & 0222) == 0) return fail(FileFailure::Open);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        // The file itself is held as well as its lock file (see guardFile).
        const Held got = waitForLock(fd_);
        if (got == Held::Failed) return false;
        if (got == Held::NoLocks || sameFile(fd_, target_)) break;
        closeHeld(fd_);  // replaced or removed meanwhile: the file there now
    }
    // Another save may have added to a file this one made before it got the
    // file: then a failed save cuts back rather than removes it.
    if (::fstat(fd_, &st) != 0) return fail(FileFailure::Open);
    created_ = made && st.st_size == 0;
    if (!undoCutSave()) return false;
    // The true end, now that no other save can add to it; O_APPEND writes
    // there whatever another program does meanwhile.
    if (::fstat(fd_, &st) != 0) return fail(FileFailure::Open);
    oldSize_ = st.st_size;
    removeStale(target_ + ".tmp");
    if (oldSize_ > 0) {
        // A last line without its line end (an editor's save) is kept and
        // ended before the first new line.
        char last = 0;
        if (::pread(fd_, &last, 1, static_cast<off_t>(oldSize_ - 1)) != 1) return fail(FileFailure::Open);
        if (last == '\r') lineEnd_ = "\n";
        else if (last != '\n') lineEnd_ = "\r\n";
    }
    return true;
}

// The mark of an append whose process died before the save ended (a live
// save would still hold the file): the file is cut back to its size before
// that save, so that no part of a record stays. A mark of another file (one
// replaced since) is only removed.
bool DataFileWriter::undoCutSave() {
    struct stat mark {};
    if (::lstat(markPath_.c_str(), &mark) != 0 || !S_ISREG(mark.st_mode)) return true;
    char text[96] = {};
    if (const int in = ::open(markPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); in >= 0) {
        [[maybe_unused]] const ssize_t n = ::read(in, text, sizeof text - 1);
        ::close(in);
    }
    long long size = -1;
    unsigned long long device = 0, inode = 0;
    struct stat st {};
    if (std::sscanf(text, "%lld %llu %llu", &size, &device, &inode) == 3 && size >= 0 && ::fstat(fd_, &st) == 0 &&
        st.st_dev == device && st.st_ino == inode && st.st_size > size) {
        // The mark stays until the file is cut, for a later save to try again.
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return fail(FileFailure::Write);
        if (syncWith(syncCall_, fd_) != 0) return fail(FileFailure::Sync);
    }
    // A mark that stayed would cut this save's lines at the next save.
    return removeMark() || fail(FileFailure::Open);
}

// Before an append's first write when it is more than one small write: the
// size to cut back to, synced. False when it cannot be made (a folder that
// takes no new file, a full disk).
bool DataFileWriter::makeMark() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    const int out = ::open(markPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) return false;
    const std::string text = std::to_string(oldSize_) + ' ' + std::to_string(st.st_dev) + ' ' +
                             std::to_string(st.st_ino) + '\n';
    bool made = writeAllTo({}, out, text.data(), text.size()) && syncWith(syncCall_, out) == 0;
    made = ::close(out) == 0 && made;
    if (!made) {
        ::unlink(markPath_.c_str());
        return false;
    }
    syncFolder(syncCall_, markPath_);
    marked_ = true;
    return true;
}

// Gone for good before the save's end is reported, so that no later save
// takes it for a cut one. In a folder that no longer lets it go, it is
// emptied instead (an empty mark cuts nothing); false when neither can be done.
bool DataFileWriter::removeMark() {
    marked_ = false;
    if (::unlink(markPath_.c_str()) == 0) {
        syncFolder(syncCall_, markPath_);
        return true;
    }
    if (errno == ENOENT) return true;
    const int out = ::open(markPath_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out < 0) return false;
    const bool emptied = syncWith(syncCall_, out) == 0;
    return ::close(out) == 0 && emptied;
}

bool DataFileWriter::write(std::string_view bytes) {
    if (!active_ || fd_ < 0) return false;
    if (cancelled()) return fail(FileFailure::Cancelled);
    if (!bytes.empty()) endLastLine();
    buffer_.append(bytes);
    return buffer_.size() < kBufferSize || flushBuffer(false);
}

bool DataFileWriter::writeLine(std::string_view line) {
    if (!active_ || fd_ < 0) return false;
    if (cancelled()) return fail(FileFailure::Cancelled);
    endLastLine();
    buffer_.append(line);
    buffer_.append("\r\n");
    return buffer_.size() < kBufferSize || flushBuffer(false);
}

void DataFileWriter::endLastLine() {
    buffer_.append(lineEnd_);
    lineEnd_ = {};
}

bool DataFileWriter::flushBuffer(bool last) {
    if (mode_ == Mode::Append && !marked_ && !noMark_ && (!last || buffer_.size() > kSmallWrite)) noMark_ = !makeMark();
    // With no mark the append goes out in one write at the end: a kill can
    // then only cut that one write.
    if (mode_ == Mode::Append && noMark_ && !last) return true;
    const bool ok = writeAllTo(writeCall_, fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok || fail(FileFailure::Write);
}

bool DataFileWriter::finishTemporary() {
    if (temporaryDone_) return true;
    if (!flushBuffer(true)) return false;
    if (syncWith(syncCall_, fd_) != 0) return fail(FileFailure::Sync);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(FileFailure::Sync);
    temporaryDone_ = true;
    return true;
}

bool DataFileWriter::commit() {
    if (!active_) return false;
    if (cancelled()) return fail(FileFailure::Cancelled);
    if (mode_ == Mode::CreateNew) return publish(target_);
    if (mode_ == Mode::Append) {
        if (!flushBuffer(true)) return false;
        if (syncWith(syncCall_, fd_) != 0) return fail(FileFailure::Sync);
        // A mark that stayed would cut these lines at the next save: they are
        // undone instead, as it says.
        if (marked_ && !removeMark()) return fail(FileFailure::Write);
        ::close(fd_);  // synced: what close reports changes nothing
        fd_ = -1;
        active_ = false;
        if (created_) syncFolder(syncCall_, target_);
        unlock();
        return true;
    }
    if (!finishTemporary()) return false;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(FileFailure::Rename);
    active_ = false;
    // A cut append's mark went with the file it was made for.
    ::unlink(markPath_.c_str());
    syncFolder(syncCall_, target_);
    unlock();
    return true;
}

bool DataFileWriter::commitAs(const QString& path) {
    if (!active_ || mode_ != Mode::CreateNew) return false;
    if (cancelled()) return fail(FileFailure::Cancelled);
    return publish(localPath(path));
}

bool DataFileWriter::publish(const std::string& name) {
    if (!finishTemporary()) return false;
    failure_ = FileFailure::None;
    // Never replaces a file of that name, one that appeared meanwhile included.
    int done = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
        done = ::link(temporary_.c_str(), name.c_str());
        if (done == 0) ::unlink(temporary_.c_str());
    }
    if (done != 0) {
        if (errno == EEXIST) {
            failure_ = FileFailure::Exists;  // the content is kept for another name
            return false;
        }
        return fail(FileFailure::Rename);
    }
    active_ = false;
    syncFolder(syncCall_, name);
    unlock();
    return true;
}

void DataFileWriter::undo() {
    buffer_.clear();
    lineEnd_ = {};
    if (active_) {
        active_ = false;
        if (mode_ == Mode::Append) {
            if (fd_ >= 0) {
                if (created_) {
                    ::unlink(target_.c_str());
                } else if (oldSize_ >= 0) {
                    ::ftruncate(fd_, static_cast<off_t>(oldSize_));
                    ::fsync(fd_);
                }
            }
            if (marked_) removeMark();
        } else if (!temporary_.empty()) {
            ::unlink(temporary_.c_str());
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    unlock();  // only once the file is back as it was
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
    const std::string p = localPath(path);
    if (p.empty()) return FileFailure::Missing;
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return FileFailure::Missing;
        return errno == ENXIO ? FileFailure::NotRegular : FileFailure::Open;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileFailure::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileFailure::Open;
    }
    return FileFailure::None;
}

QString notRegularFileText(const QString& fileName) {
    return QStringLiteral("「%1」はふつうのファイルではありません（フォルダ、名前付きパイプ、装置など）。").arg(fileName);
}

}  // namespace kit
