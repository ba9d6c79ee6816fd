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
    existed_ = created_ = temporaryDone_ = false;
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
    std::string lockPath = slash == std::string::npos ? std::string() : real.substr(0, slash + 1);
    lockPath.append(".").append(real, slash == std::string::npos ? 0 : slash + 1).append(".lock");
    for (;;) {
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        if (lockFd_ < 0) return true;  // a folder that takes no new name: the save goes on unguarded
        struct stat held {};
        if (::fstat(lockFd_, &held) != 0 || !S_ISREG(held.st_mode)) {
            unlock();
            return true;
        }
        // Another save of the file holds it (this program's or another
        // copy's): wait in short steps, still stoppable.
        while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                unlock();  // no locks on this file system
                return true;
            }
            // A name another save is making is taken: never waited for.
            if (mode_ == Mode::CreateNew) return fail(FileFailure::Exists);
            if (cancelled()) return fail(FileFailure::Cancelled);
            std::this_thread::sleep_for(kLockRetry);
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

void DataFileWriter::unlock() {
    if (lockFd_ < 0) return;
    // Removed while still held, so that no lock file stays behind: a save
    // waiting on it finds it gone and takes a new one.
    if (!lockPath_.empty()) ::unlink(lockPath_.c_str());
    lockPath_.clear();
    ::close(lockFd_);  // the lock goes with the descriptor
    lockFd_ = -1;
}

bool DataFileWriter::openReplace() {
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
        // A file the user may not write stays as it is, as for an append.
        if (mode_ == Mode::Replace && ::access(target_.c_str(), W_OK) != 0) return fail(FileFailure::Open);
        existed_ = true;
        oldPermissions_ = st.st_mode & 07777;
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
    if (!removeStale(target_ + ".tmp")) return fail(FileFailure::Open);
    temporary_ = target_ + ".tmp";
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) {
        temporary_.clear();  // not ours: never removed
        return fail(FileFailure::Open);
    }
    if (existed_) ::fchmod(fd_, oldPermissions_);
    return true;
}

bool DataFileWriter::openAppend() {
    removeStale(target_ + ".tmp");
    struct stat st {};
    // Checked before opening, so that no device is ever opened for writing.
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
    fd_ = ::open(target_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        created_ = true;
    } else if (errno == EEXIST) {
        fd_ = ::open(target_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
    if (fd_ < 0) return fail(errno == EISDIR || errno == ENXIO ? FileFailure::NotRegular : FileFailure::Open);
    if (::fstat(fd_, &st) != 0) return fail(FileFailure::Open);
    if (!S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    oldSize_ = st.st_size;
    if (oldSize_ > 0) {
        // A last line without its line end (an editor's save, a save cut short
        // by a crash) is kept and ended before the first new line.
        char last = 0;
        if (::pread(fd_, &last, 1, static_cast<off_t>(oldSize_ - 1)) != 1) return fail(FileFailure::Open);
        if (last == '\r') lineEnd_ = "\n";
        else if (last != '\n') lineEnd_ = "\r\n";
    }
    if (::lseek(fd_, static_cast<off_t>(oldSize_), SEEK_SET) < 0) return fail(FileFailure::Open);
    return true;
}

bool DataFileWriter::write(std::string_view bytes) {
    if (!active_ || fd_ < 0) return false;
    if (cancelled()) return fail(FileFailure::Cancelled);
    if (!bytes.empty()) endLastLine();
    buffer_.append(bytes);
    return buffer_.size() < kBufferSize || flushBuffer();
}

bool DataFileWriter::writeLine(std::string_view line) {
    if (!active_ || fd_ < 0) return false;
    if (cancelled()) return fail(FileFailure::Cancelled);
    endLastLine();
    buffer_.append(line);
    buffer_.append("\r\n");
    return buffer_.size() < kBufferSize || flushBuffer();
}

void DataFileWriter::endLastLine() {
    buffer_.append(lineEnd_);
    lineEnd_ = {};
}

bool DataFileWriter::flushBuffer() {
    const bool ok = writeAllTo(writeCall_, fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok || fail(FileFailure::Write);
}

bool DataFileWriter::finishTemporary() {
    if (temporaryDone_) return true;
    if (!flushBuffer()) return false;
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
        if (!flushBuffer()) return false;
        if (syncWith(syncCall_, fd_) != 0) return fail(FileFailure::Sync);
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
