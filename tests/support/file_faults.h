// Layers of the file module's calls (kit/files/file_calls.h) that go wrong
// at chosen calls, and a disk that loses what was not synced.
//
// FaultyCalls counts every call the module makes (or those of one kind) and,
// at each call counted `at` (from 1) of its faults, fails it with EIO or
// kills the save there. A kill leaves the disk as the process's end would:
// from the call on, nothing the save does reaches the disk. Every later call
// fails (EIO) and changes nothing, but a close, which lets go of the
// descriptor and its locks as the kernel does at a process's end; the save
// then ends as it ends on a failing disk, in the test's own process. A write
// or pwrite that crosses a page boundary of its file may first be cut there
// (the system stops a cut write only at a page boundary).
//
// The disk keeps apart what each file was given since its last good sync,
// as a crash-test file system does: the file's bytes as they were then are
// noted before its first write, cut or truncating open after it. A sync that
// succeeds makes them the file's for good (no real sync is made: the disk's
// speed is not tested). A sync that fails loses them: the file is put back as
// it was at its last good sync, as a disk that failed to write them would
// leave it once the system drops its pages; so every sync failure taken for
// success shows. A kill leaves them (a process killed: the system keeps
// them), or, as a power cut, loses them in every file, or in every file but
// the data file (what reached the disk first).
//
// Full fills the disk at the one counted write or pwrite that lengthens its
// file (only those are counted): it writes the part that fits, ending off
// any page boundary (as on a file system of small blocks), and from then on
// every write past a file's end fails with ENOSPC; bytes written over
// bytes a file holds still go through.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// What a kill leaves of the bytes each file was given since its last good sync.
enum class Loss {
    None,        // a process killed: the system keeps them
    All,         // a power cut: no file's reached the disk
    AllButData,  // a power cut: the data file's reached it, no other file's (its marks, temporary files)
};

class FaultyCalls : public kit::file_calls::Layer {
public:
    enum class Action { Fail, Kill, Full };
    // Where a killed write that crosses page boundaries stops: before its
    // first byte, or at its first or its last page boundary.
    enum class Cut { Nothing, FirstPage, LastPage };
    struct Fault {
        long long at = 0;  // the call, counted from 1
        Action action = Action::Fail;
        Cut cut = Cut::Nothing;
        Loss loss = Loss::None;
    };

    // No faults: the calls are only counted (and the disk keeps its syncs
    // apart all the same). Full stands alone.
    explicit FaultyCalls(std::vector<Fault> faults = {}, FileCall kind = FileCall::Any)
        : faults_(std::move(faults)), kind_(kind) {
        std::sort(faults_.begin(), faults_.end(), [](const Fault& a, const Fault& b) { return a.at < b.at; });
        filling_ = !faults_.empty() && faults_.front().action == Action::Full;
    }
    FaultyCalls(long long at, Action action, FileCall kind = FileCall::Any, Cut cut = Cut::Nothing)
        : FaultyCalls(at > 0 ? std::vector<Fault>{{at, action, cut}} : std::vector<Fault>{}, kind) {}
    ~FaultyCalls() override {
        for (auto& [file, kept] : unsynced_) ::close(kept.fd);
    }
    FaultyCalls(const FaultyCalls&) = delete;
    FaultyCalls& operator=(const FaultyCalls&) = delete;

    // The data file, whose bytes a power cut of Loss::AllButData keeps.
    void setDataFile(const std::string& path) { dataFile_ = path; }
    // A file system without a rename that never replaces: renameat2 fails
    // with EINVAL (counted all the same).
    void refuseRenameNoReplace() { noRenameNoReplace_ = true; }

    long long counted() const { return counted_; }
    // Whether call n (from 1) changed what the disk holds or keeps (a write,
    // a cut, a sync, a name made, changed or removed, a file emptied): a
    // kill at a call that changes nothing leaves the disk as a kill at the
    // next one that does.
    bool changed(long long n) const { return n >= 1 && n <= counted_ && changing_[static_cast<size_t>(n - 1)]; }
    // Whether the last fault's call was reached.
    bool reached() const { return !faults_.empty() && counted_ >= faults_.back().at; }
    // Whether the save was killed; how many page boundaries the write it was
    // killed in crossed (0 when not a write).
    bool killed() const { return dead_; }
    int crossed() const { return crossed_; }
    // The calls that went wrong, as "fsync (call 12), then pwrite (call 15)".
    const std::string& what() const { return what_; }

    int open(const char* path, int flags, mode_t mode) override {
        if (dead_) return failed();
        if (hit(FileCall::Open, (flags & (O_CREAT | O_TRUNC)) != 0)) return failed();
        if ((flags & O_TRUNC) != 0) keepApartPath(path);
        return Layer::open(path, flags, mode);
    }
    int close(int fd) override {
        if (dead_ || !hit(FileCall::Close)) return Layer::close(fd);
        Layer::close(fd);  // a close that reports a failure has closed the descriptor all the same
        return failed();
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (dead_) return failed();
        if (!filling_ && !counts(FileCall::Write)) return written(fd, data, size, -1);
        const int flags = ::fcntl(fd, F_GETFL);
        struct stat st {};
        const off_t at = (flags & O_APPEND) != 0 && ::fstat(fd, &st) == 0 ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
        if (filling_) return filling(fd, data, size, at, false);
        return writeHit(fd, data, size, at, false) ? failed() : written(fd, data, size, -1);
    }
    ssize_t pread(int fd, void* data, size_t size, off_t offset) override {
        return hit(FileCall::Pread) ? failed() : Layer::pread(fd, data, size, offset);
    }
    ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) override {
        if (dead_) return failed();
        if (filling_) return filling(fd, data, size, offset, true);
        if (!counts(FileCall::Pwrite)) return written(fd, data, size, offset);
        return writeHit(fd, data, size, offset, true) ? failed() : written(fd, data, size, offset);
    }
    int fsync(int fd) override {
        if (dead_) return failed();
        if (hit(FileCall::Fsync, true)) {
            lose(keyOf(fd));
            return failed();
        }
        forget(keyOf(fd));  // a good sync
        return 0;
    }
    int ftruncate(int fd, off_t size) override {
        if (hit(FileCall::Ftruncate, true)) return failed();
        keepApart(fd);
        return Layer::ftruncate(fd, size);
    }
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
        return hit(FileCall::Fchown, true) ? failed() : Layer::fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override { return hit(FileCall::Fchmod, true) ? failed() : Layer::fchmod(fd, mode); }
    int mkdir(const char* path, mode_t mode) override { return hit(FileCall::Mkdir, true) ? failed() : Layer::mkdir(path, mode); }
    int rename(const char* from, const char* to) override {
        return hit(FileCall::Rename, true) ? failed() : Layer::rename(from, to);
    }
    int renameat2(const char* from, const char* to, unsigned flags) override {
        if (hit(FileCall::Renameat2, true)) return failed();
        if (noRenameNoReplace_) {
            errno = EINVAL;
            return -1;
        }
        return Layer::renameat2(from, to, flags);
    }
    int link(const char* from, const char* to) override { return hit(FileCall::Link, true) ? failed() : Layer::link(from, to); }
    int unlink(const char* path) override { return hit(FileCall::Unlink, true) ? failed() : Layer::unlink(path); }

private:
    using Key = std::pair<dev_t, ino_t>;
    // A file's bytes as they were at its last good sync, and a descriptor of
    // the layer's own to put them back through.
    struct Kept {
        std::string bytes;
        int fd = -1;
        bool data = false;
    };
    // The file's bytes are the disk's for good: nothing is kept of them.
    void forget(const Key& key) {
        const auto it = unsynced_.find(key);
        if (it == unsynced_.end()) return;
        ::close(it->second.fd);
        unsynced_.erase(it);
    }

    static Key keyOf(int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? Key{st.st_dev, st.st_ino} : Key{};
    }

    // Notes the file's bytes, before its first change since its last good
    // sync, through a descriptor of its own that reads and writes it.
    void keepApart(int fd) {
        const Key key = keyOf(fd);
        if (key == Key{} || unsynced_.count(key) != 0) return;
        const int own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDWR | O_CLOEXEC);
        if (own < 0) fault("a file given bytes cannot be read back");
        Kept kept;
        kept.fd = own;
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(own, buffer, sizeof buffer, at);
            if (n < 0) fault("a file given bytes cannot be read back");
            if (n == 0) break;
            kept.bytes.append(buffer, static_cast<size_t>(n));
            at += n;
        }
        struct stat data {};
        kept.data = !dataFile_.empty() && ::stat(dataFile_.c_str(), &data) == 0 && Key{data.st_dev, data.st_ino} == key;
        unsynced_.emplace(key, std::move(kept));
    }
    void keepApartPath(const char* path) {
        const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        keepApart(fd);
        ::close(fd);
    }
    ssize_t written(int fd, const void* data, size_t size, off_t offset) {
        keepApart(fd);
        return offset < 0 ? Layer::write(fd, data, size) : Layer::pwrite(fd, data, size, offset);
    }

    // The file put back as it was at its last good sync.
    void lose(const Key& key) {
        const auto it = unsynced_.find(key);
        if (it == unsynced_.end()) return;
        const Kept& kept = it->second;
        if (::ftruncate(kept.fd, 0) != 0 ||
            (!kept.bytes.empty() && ::pwrite(kept.fd, kept.bytes.data(), kept.bytes.size(), 0) !=
                                        static_cast<ssize_t>(kept.bytes.size())))
            fault("a file cannot be put back as it was at its last sync");
        forget(key);
    }

    // Counts the call; the fault at it, if any.
    const Fault* counts(FileCall c, bool changes = true) {
        if (kind_ != FileCall::Any && kind_ != c) return nullptr;
        ++counted_;
        changing_.push_back(changes);
        for (const Fault& f : faults_) {
            if (f.at != counted_) continue;
            what_ += (what_.empty() ? "" : ", then ") + std::string(fileCallName(c)) + " (call " +
                     std::to_string(counted_) + ")";
            current_ = &f;
            return &f;
        }
        return nullptr;
    }
    bool hit(FileCall c, bool changes = false) {
        if (dead_) return true;      // killed: every call fails, and changes nothing
        if (filling_) return false;  // only the writes that lengthen a file are counted
        const Fault* f = counts(c, changes);
        if (!f) return false;
        if (f->action == Action::Kill) kill(0);
        return true;
    }
    // A write of `size` bytes at `offset` in fd on a disk that fills up.
    ssize_t filling(int fd, const void* data, size_t size, off_t offset, bool positioned) {
        const auto put = [&](size_t n) { return written(fd, data, n, positioned ? offset : -1); };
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
        if (current_->action == Action::Fail) return true;
        const long long page = kit::file_calls::kPageSize;
        const long long first = (offset / page + 1) * page, end = offset + static_cast<long long>(size);
        const long long last = (end - 1) / page * page;
        const int crossed = first < end ? (last > first ? 2 : 1) : 0;
        const Cut cut = current_->cut;
        const long long stop = crossed == 0 || cut == Cut::Nothing ? offset : cut == Cut::FirstPage ? first : last;
        const size_t part = static_cast<size_t>(stop - offset);
        if (part > 0) {
            keepApart(fd);
            const ssize_t n = positioned ? ::pwrite(fd, data, part, offset) : ::write(fd, data, part);
            if (n != static_cast<ssize_t>(part)) fault("a write cut at a page boundary did not go through");
        }
        kill(crossed);
        return true;
    }
    // From here on nothing reaches the disk; a power cut first loses what
    // no sync made the disk's.
    void kill(int crossed) {
        if (current_->loss != Loss::None) {
            std::vector<Key> lost;
            for (const auto& [key, kept] : unsynced_)
                if (current_->loss == Loss::All || !kept.data) lost.push_back(key);
            for (const Key& key : lost) lose(key);
        }
        dead_ = true;
        crossed_ = crossed;
    }
    // The disk cannot be modelled here: the test fails.
    [[noreturn]] static void fault(const char* what) {
        std::fprintf(stderr, "file_faults.h: %s\n", what);
        std::abort();
    }
    int failed() {
        errno = EIO;
        return -1;
    }

    std::vector<Fault> faults_;
    std::vector<bool> changing_;
    const FileCall kind_;
    bool filling_ = false;
    const Fault* current_ = nullptr;
    long long counted_ = 0;
    bool full_ = false;
    bool noRenameNoReplace_ = false;
    bool dead_ = false;
    int crossed_ = 0;
    std::string what_, dataFile_;
    std::map<Key, Kept> unsynced_;  // the files given bytes since their last good sync
};
