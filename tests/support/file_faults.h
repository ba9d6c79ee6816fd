// Layers of the file module's calls (kit/files/file_calls.h) that go wrong at one
// call: FaultyCalls counts every call the module makes (or those of one
// kind) and, at the one counted `at` (from 1), fails it with EIO or stops
// the process there as a kill would. A kill ends the process with _exit
// before the call, except a write or pwrite that crosses a page boundary of
// its file, which may first be cut there (the system stops a cut write only
// at a page boundary): nothing after it runs, the kernel lets go of the
// locks and closes the descriptors. So a kill is run in a child process
// (the module makes plain POSIX calls: the child touches no Qt of its own).
// Full fills the disk at the one counted write or pwrite that lengthens its
// file (only those are counted): it writes the part that fits, ending off
// any page boundary (as on a file system of small blocks), and from then on
// every write past a file's end fails with ENOSPC; bytes written over
// bytes a file holds still go through.
// Syncs are counted but not made: the disk's speed is not tested.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/files/file_calls.h"
#include "kit/files/file_steps.h"

enum class FileCall {
    Any, Open, Close, Write, Pread, Pwrite, Fsync, Ftruncate, Fstat, Stat, Lstat, Faccessat, Realpath, Flock,
    Fcntl, Dup, Fchown, Fchmod, Mkdir, Rename, Renameat2, Link, Unlink,
};

inline const char* fileCallName(FileCall c) {
    static const char* const names[] = {"any",   "open",  "close", "write",     "pread",    "pwrite",
                                        "fsync", "ftruncate", "fstat", "stat", "lstat", "faccessat",
                                        "realpath", "flock", "fcntl", "dup", "fchown", "fchmod",
                                        "mkdir", "rename", "renameat2", "link", "unlink"};
    return names[static_cast<int>(c)];
}

class FaultyCalls : public kit::file_calls::Layer {
public:
    enum class Action { Fail, Kill, Full };
    // Where a killed write that crosses page boundaries stops: before its
    // first byte, or at its first or its last page boundary.
    enum class Cut { Nothing, FirstPage, LastPage };
    // The exit code of a process killed at a call; +1 when that call was a
    // write crossing one page boundary, +2 when it crossed more.
    static constexpr int kKilled = 70;

    // at 0: nothing goes wrong, the calls are only counted.
    FaultyCalls(long long at, Action action, FileCall kind = FileCall::Any, Cut cut = Cut::Nothing)
        : at_(at), action_(action), kind_(kind), cut_(cut) {}

    // A kill first writes what() and a line end to fd (a pipe to the test).
    void tellKillsTo(int fd) { tell_ = fd; }

    long long counted() const { return counted_; }
    bool reached() const { return at_ > 0 && counted_ >= at_; }
    // The call that went wrong, as "pwrite (call 12)".
    const std::string& what() const { return what_; }

    int open(const char* path, int flags, mode_t mode) override {
        return hit(FileCall::Open) ? failed() : Layer::open(path, flags, mode);
    }
    int close(int fd) override {
        if (!hit(FileCall::Close)) return Layer::close(fd);
        Layer::close(fd);  // a close that reports a failure has closed the descriptor all the same
        return failed();
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (action_ != Action::Full && !counts(FileCall::Write)) return Layer::write(fd, data, size);
        const int flags = ::fcntl(fd, F_GETFL);
        struct stat st {};
        const off_t at = (flags & O_APPEND) != 0 && ::fstat(fd, &st) == 0 ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
        if (action_ == Action::Full) return filling(fd, data, size, at, false);
        return writeHit(fd, data, size, at, false) ? failed() : Layer::write(fd, data, size);
    }
    ssize_t pread(int fd, void* data, size_t size, off_t offset) override {
        return hit(FileCall::Pread) ? failed() : Layer::pread(fd, data, size, offset);
    }
    ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) override {
        if (action_ == Action::Full) return filling(fd, data, size, offset, true);
        if (!counts(FileCall::Pwrite)) return Layer::pwrite(fd, data, size, offset);
        return writeHit(fd, data, size, offset, true) ? failed() : Layer::pwrite(fd, data, size, offset);
    }
    int fsync(int) override { return hit(FileCall::Fsync) ? failed() : 0; }
    int ftruncate(int fd, off_t size) override { return hit(FileCall::Ftruncate) ? failed() : Layer::ftruncate(fd, size); }
    int fstat(int fd, struct stat* st) override { return hit(FileCall::Fstat) ? failed() : Layer::fstat(fd, st); }
    int stat(const char* path, struct stat* st) override { return hit(FileCall::Stat) ? failed() : Layer::stat(path, st); }
    int lstat(const char* path, struct stat* st) override {
        return hit(FileCall::Lstat) ? failed() : Layer::lstat(path, st);
    }
    int faccessat(int dir, const char* path, int mode, int flags) override {
        return hit(FileCall::Faccessat) ? failed() : Layer::faccessat(dir, path, mode, flags);
    }
    char* realpath(const char* path) override {
        if (!hit(FileCall::Realpath)) return Layer::realpath(path);
        failed();
        return nullptr;
    }
    int flock(int fd, int operation) override { return hit(FileCall::Flock) ? failed() : Layer::flock(fd, operation); }
    int fcntl(int fd, int command, int argument) override {
        return hit(FileCall::Fcntl) ? failed() : Layer::fcntl(fd, command, argument);
    }
    int dup(int fd) override { return hit(FileCall::Dup) ? failed() : Layer::dup(fd); }
    int fchown(int fd, uid_t owner, gid_t group) override {
        return hit(FileCall::Fchown) ? failed() : Layer::fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override { return hit(FileCall::Fchmod) ? failed() : Layer::fchmod(fd, mode); }
    int mkdir(const char* path, mode_t mode) override { return hit(FileCall::Mkdir) ? failed() : Layer::mkdir(path, mode); }
    int rename(const char* from, const char* to) override {
        return hit(FileCall::Rename) ? failed() : Layer::rename(from, to);
    }
    int renameat2(const char* from, const char* to, unsigned flags) override {
        return hit(FileCall::Renameat2) ? failed() : Layer::renameat2(from, to, flags);
    }
    int link(const char* from, const char* to) override { return hit(FileCall::Link) ? failed() : Layer::link(from, to); }
    int unlink(const char* path) override { return hit(FileCall::Unlink) ? failed() : Layer::unlink(path); }

private:
    // Counts the call; whether it is the one that goes wrong.
    bool counts(FileCall c) {
        if (kind_ != FileCall::Any && kind_ != c) return false;
        ++counted_;
        if (at_ == 0 || counted_ != at_) return false;
        what_ = std::string(fileCallName(c)) + " (call " + std::to_string(counted_) + ")";
        return true;
    }
    bool hit(FileCall c) {
        if (!counts(c)) return false;
        if (action_ == Action::Kill) killed(0);
        return true;
    }
    // A write of `size` bytes at `offset` in fd on a disk that fills up.
    ssize_t filling(int fd, const void* data, size_t size, off_t offset, bool positioned) {
        const auto put = [&](size_t n) {
            return positioned ? Layer::pwrite(fd, data, n, offset) : Layer::write(fd, data, n);
        };
        struct stat st {};
        const bool lengthens = ::fstat(fd, &st) != 0 || offset + static_cast<off_t>(size) > st.st_size;
        if (!lengthens) return put(size);
        if (full_) return noRoom();
        if (!counts(positioned ? FileCall::Pwrite : FileCall::Write)) return put(size);
        full_ = true;
        // What fits: past the file's end, half the rest, off a page boundary.
        const long long from = std::max<long long>(offset, st.st_size);
        long long fits = from - offset + (offset + static_cast<long long>(size) - from) / 2;
        if (fits > 0 && (offset + fits) % kit::file_calls::kPageSize == 0) --fits;
        return fits > 0 ? put(static_cast<size_t>(fits)) : noRoom();
    }
    int noRoom() {
        errno = ENOSPC;
        return -1;
    }

    // A write of `size` bytes at `offset` in fd, the one that goes wrong: a
    // kill writes the part up to the page boundary it is cut at, if any.
    bool writeHit(int fd, const void* data, size_t size, off_t offset, bool positioned) {
        if (action_ == Action::Fail) return true;
        const long long page = kit::file_calls::kPageSize;
        const long long first = (offset / page + 1) * page, end = offset + static_cast<long long>(size);
        const long long last = (end - 1) / page * page;
        const int crossed = first < end ? (last > first ? 2 : 1) : 0;
        const long long stop = crossed == 0 || cut_ == Cut::Nothing ? offset : cut_ == Cut::FirstPage ? first : last;
        const size_t part = static_cast<size_t>(stop - offset);
        if (part > 0) {
            const ssize_t n = positioned ? ::pwrite(fd, data, part, offset) : ::write(fd, data, part);
            if (n != static_cast<ssize_t>(part)) ::_exit(3);
        }
        killed(crossed);
    }
    [[noreturn]] void killed(int crossed) {
        if (tell_ >= 0) {
            const std::string told = what_ + "\n";
            [[maybe_unused]] const ssize_t n = ::write(tell_, told.data(), told.size());
        }
        ::_exit(kKilled + crossed);
    }
    int failed() {
        errno = EIO;
        return -1;
    }

    const long long at_;
    const Action action_;
    const FileCall kind_;
    const Cut cut_;
    long long counted_ = 0;
    bool full_ = false;
    std::string what_;
    int tell_ = -1;
};
