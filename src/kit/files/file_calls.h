// The file module's one way to the system: every call it makes on a data
// file, its lock and its marks (open, pread, write, pwrite, fsync, ftruncate,
// rename, unlink, fstat, …) goes through a Layer, as a database's pager goes
// through its operating-system layer. The plain layer makes the POSIX calls
// as they are; tests install one that fails a chosen call or stops the
// process there (file_calls_testing.h). Also the few plain steps the
// module's three parts share: syncing a folder after a name in it changed,
// and the names the module keeps beside a data file. Internal to the file
// module: code outside it uses data_file.h. No Qt here.
#pragma once

#include <cerrno>
#include <cstdio>  // RENAME_NOREPLACE
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::file_calls {

// Where a write cut short by a kill may end, besides its start: the system
// stops a cut write only at a page boundary of the file, and every page size
// it uses is a multiple of this one, so its boundaries include theirs.
inline constexpr long long kPageSize = 4096;

// Each call as POSIX has it: its result, and errno set on a failure. The
// plain layer is this class itself.
class Layer {
public:
    virtual ~Layer() = default;

    virtual int open(const char* path, int flags, mode_t mode = 0) { return ::open(path, flags, mode); }
    virtual int close(int fd) { return ::close(fd); }
    virtual ssize_t write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
    virtual ssize_t pread(int fd, void* data, size_t size, off_t offset) { return ::pread(fd, data, size, offset); }
    virtual ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
        return ::pwrite(fd, data, size, offset);
    }
    virtual int fsync(int fd) { return ::fsync(fd); }
    virtual int ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
    virtual int fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
    virtual int stat(const char* path, struct stat* st) { return ::stat(path, st); }
    virtual int lstat(const char* path, struct stat* st) { return ::lstat(path, st); }
    virtual int faccessat(int dir, const char* path, int mode, int flags) { return ::faccessat(dir, path, mode, flags); }
    // As ::realpath with no buffer: the caller frees the result.
    virtual char* realpath(const char* path) { return ::realpath(path, nullptr); }
    virtual int flock(int fd, int operation) { return ::flock(fd, operation); }
    // F_GETFL, F_SETFL and F_DUPFD_CLOEXEC: an int argument or none.
    virtual int fcntl(int fd, int command, int argument = 0) { return ::fcntl(fd, command, argument); }
    virtual int dup(int fd) { return ::dup(fd); }
    virtual int fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
    virtual int fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
    virtual int mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
    virtual int rename(const char* from, const char* to) { return ::rename(from, to); }
    virtual int renameat2(const char* from, const char* to, unsigned flags) {
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
    }
    virtual int link(const char* from, const char* to) { return ::link(from, to); }
    virtual int unlink(const char* path) { return ::unlink(path); }
};

// The layer new saves take: the plain one unless a test installed another.
std::shared_ptr<Layer> installed();

namespace detail {
inline thread_local Layer* inUse = nullptr;
}

// The layer of the save under way on this thread (a writer takes the layer
// installed when it opens, and uses it to its end); the installed one
// outside a save.
Layer& os();

// For the scope of one step of a save on this thread: its layer.
class Using {
public:
    explicit Using(Layer& layer) : previous_(detail::inUse) { detail::inUse = &layer; }
    ~Using() { detail::inUse = previous_; }
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;

private:
    Layer* previous_;
};

inline std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// "<folder>/.<name>" of the file the path names once links are followed, so
// that every path to one file names the same hidden files beside it; the
// path as it is when it names nothing yet.
inline std::string hiddenBeside(const std::string& path) {
    std::string real = path;
    if (char* resolved = os().realpath(path.c_str())) {
        real = resolved;
        std::free(resolved);
    }
    const std::size_t slash = real.rfind('/');
    if (slash == std::string::npos) return "." + real;
    return real.substr(0, slash + 1) + "." + real.substr(slash + 1);
}

// Makes a rename or a new name in the folder last across a power cut.
inline void syncFolder(const std::string& path) {
    const int dir = os().open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    os().fsync(dir);  // some file systems cannot sync a folder; the file itself is synced
    os().close(dir);
}

// Whether the descriptor's file is the one at the path now (not replaced or
// removed since it was opened).
inline bool sameFile(int fd, const std::string& path) {
    struct stat held {}, now {};
    return os().fstat(fd, &held) == 0 && os().stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

inline void closeHeld(int& fd) {
    if (fd >= 0) os().close(fd);  // a lock goes with its descriptor
    fd = -1;
}

// Gives the file at `from` the name `to` unless a file stands there already
// (failing as EEXIST), where the file system has no such rename by a link
// and the old name's removal. 0 when done, else -1 with errno set.
inline int renameNoReplace(const char* from, const char* to) {
    int done = os().renameat2(from, to, RENAME_NOREPLACE);
    if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
        done = os().link(from, to);
        if (done == 0) os().unlink(from);
    }
    return done;
}

// The file open on fd cut back to `size`; never lengthened (no save writes
// a zero byte that was not there), so a file another program cut shorter
// meanwhile stays as it is.
inline bool cutBackTo(int fd, long long size) {
    struct stat st {};
    return os().fstat(fd, &st) == 0 && (st.st_size <= size || os().ftruncate(fd, static_cast<off_t>(size)) == 0);
}

inline bool writeAllTo(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        errno = 0;
        const ssize_t n = os().write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // no progress is a failure too
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kit::file_calls
