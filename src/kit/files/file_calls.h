// The file module's one way to the system: every call it makes on a data
// file, its lock and its marks (open, pread, write, pwrite, fsync, ftruncate,
// rename, unlink, fstat, …) goes through a Layer, as a database's pager goes
// through its operating-system layer. The plain layer makes the POSIX calls
// as they are; tests install one that fails a chosen call or stops the
// process there (file_calls_testing.h). The plain steps the module's parts
// build on these calls are in file_steps.h. Internal to the file module:
// code outside it uses data_file.h. No Qt here.
#pragma once

#include <cstdio>  // renameat2
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::file_calls {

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

}  // namespace kit::file_calls
