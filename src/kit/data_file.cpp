#include "kit/data_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {
namespace {

// Bytes gathered before they go to the disk.
constexpr std::size_t kBufferSize = 64 * 1024;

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

// Makes a rename or a new name in the folder last across a power cut.
void syncFolder(const std::string& path) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);  // some file systems cannot sync a folder; the file itself is synced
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
    tornCut_ = 0;
    existed_ = created_ = temporaryDone_ = false;
    {
        std::lock_guard lock(callsMutex());
        writeCall_ = installedCalls().write;
        syncCall_ = installedCalls().sync;
    }
    if (target_.empty()) return fail(FileFailure::Open);
    active_ = true;
    return mode == Mode::Append ? openAppend() : openReplace();
}

bool DataFileWriter::openReplace() {
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail(FileFailure::NotRegular);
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
    std::int64_t size = st.st_size;
    if (!cutTornTail(size)) return false;
    oldSize_ = size;
    if (::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) return fail(FileFailure::Open);
    return true;
}

bool DataFileWriter::cutTornTail(std::int64_t& size) {
    if (size == 0) return true;
    char last = 0;
    if (::pread(fd_, &last, 1, static_cast<off_t>(size - 1)) != 1) return fail(FileFailure::Open);
    if (last == '\n') return true;
    // The last line was never saved whole: back to the line end before it.
    std::int64_t keep = 0;
    std::string block(kBufferSize, '\0');
    for (std::int64_t end = size; end > 0 && keep == 0;) {
        const std::int64_t start = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(block.size()));
        const auto want = static_cast<std::size_t>(end - start);
        if (::pread(fd_, block.data(), want, static_cast<off_t>(start)) != static_cast<ssize_t>(want))
            return fail(FileFailure::Open);
        for (std::size_t i = want; i-- > 0;) {
            if (block[i] == '\n') {
                keep = start + static_cast<std::int64_t>(i) + 1;
                break;
            }
        }
        end = start;
    }
    if (::ftruncate(fd_, static_cast<off_t>(keep)) != 0) return fail(FileFailure::Write);
    tornCut_ = size - keep;
    size = keep;
    return true;
}

bool DataFileWriter::write(std::string_view bytes) {
    if (!active_ || fd_ < 0) return false;
    if (cancelled()) return fail(FileFailure::Cancelled);
    buffer_.append(bytes);
    return buffer_.size() < kBufferSize || flushBuffer();
}

bool DataFileWriter::writeLine(std::string_view line) {
    if (!active_ || fd_ < 0) return false;
    if (cancelled()) return fail(FileFailure::Cancelled);
    buffer_.append(line);
    buffer_.append("\r\n");
    return buffer_.size() < kBufferSize || flushBuffer();
}

bool DataFileWriter::flushBuffer() {
    const bool ok = writeAllTo(writeCall_, fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok || fail(FileFailure::Write);
}

bool DataFileWriter::finishTemporary() {
    if (temporaryDone_) return true;
    if (!flushBuffer()) return false;
    if ((syncCall_ ? syncCall_(fd_) : ::fsync(fd_)) != 0) return fail(FileFailure::Sync);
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
        if ((syncCall_ ? syncCall_(fd_) : ::fsync(fd_)) != 0) return fail(FileFailure::Sync);
        ::close(fd_);  // synced: what close reports changes nothing
        fd_ = -1;
        active_ = false;
        if (created_) syncFolder(target_);
        return true;
    }
    if (!finishTemporary()) return false;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(FileFailure::Rename);
    active_ = false;
    syncFolder(target_);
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
    syncFolder(name);
    return true;
}

void DataFileWriter::abandon() { undo(); }

void DataFileWriter::undo() {
    buffer_.clear();
    if (!active_) return;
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
