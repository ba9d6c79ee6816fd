// The lock protocol of the file module (see file_lock.h).
#include "kit/files/file_lock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "kit/files/file_calls.h"
#include "kit/files/file_steps.h"

namespace kit {
namespace {

// How often a save waiting for another save of its file looks again.
constexpr std::chrono::milliseconds kLockRetry{2};

using file_calls::closeHeld;
using file_calls::os;
using file_calls::sameFile;

}  // namespace

LockWait waitForLock(int fd, const std::atomic<bool>* stop, bool failAtOnce) {
    // Another save of the file holds it (this program's or another copy's):
    // wait in short steps, still stoppable.
    while (os().flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return LockWait::NoLocks;  // no locks on this file system
        if (failAtOnce) return LockWait::Taken;
        if (stop && stop->load(std::memory_order_relaxed)) return LockWait::Stopped;
        std::this_thread::sleep_for(kLockRetry);
    }
    return LockWait::Held;
}

namespace {

FileLock::Result failedWait(LockWait w) { return w == LockWait::Taken ? FileLock::Result::Taken : FileLock::Result::Stopped; }

}  // namespace

FileLock::Result FileLock::lockName(const std::string& target, bool newFile) {
    const std::string lockPath = file_calls::hiddenBeside(target) + ".lock";
    for (;;) {
        // A folder that takes no new name, or the name taken by something that
        // is not this user's file: the file itself is locked instead.
        lockFd_ = os().open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
        if (lockFd_ < 0) return Result::Held;
        struct stat held {};
        if (os().fstat(lockFd_, &held) != 0 || !S_ISREG(held.st_mode)) {
            release();
            return Result::Held;
        }
        // A name another save is making is taken: never waited for.
        const LockWait got = waitForLock(lockFd_, stop_, newFile);
        if (got == LockWait::NoLocks) {
            release();
            return Result::Held;
        }
        if (got != LockWait::Held) {
            release();
            return failedWait(got);
        }
        // The save before removes the lock file as it ends: a lock on a file
        // no longer at its name guards nothing, so the name is tried again.
        if (sameFile(lockFd_, lockPath)) {
            lockPath_ = lockPath;
            return Result::Held;
        }
        release();
    }
}

FileLock::Result FileLock::holdFile(const std::string& target) { return hold(target, guardFd_, nullptr); }

FileLock::Result FileLock::holdForAppend(const std::string& target, int& fd, bool& made) {
    const Result r = hold(target, fd, &made);
    if (r != Result::Held) closeHeld(fd);
    return r;
}

// The file at target opened into fd and locked: for an append (made given)
// to read and append, made when missing; for a replace only to hold it (with
// no file there, Held under the lock file or the folder).
FileLock::Result FileLock::hold(const std::string& target, int& fd, bool* made) {
    for (;;) {
        // Checked before opening, so that no device is ever opened.
        if (struct stat st {}; os().stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Result::NotRegular;
        if (made) {
            *made = false;
            fd = os().open(target.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        } else {
            fd = os().open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (fd < 0 && errno == EACCES) fd = os().open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        }
        if (fd < 0 && errno == ENOENT) {
            // No file yet: its name is guarded by the lock file, or else by
            // its folder, held while the file is made.
            if (!hasLockFile() && guardFd_ < 0) {
                if (const Result r = holdFolder(target); r != Result::Held) return r;
            }
            // A replace puts its new file at the name under that guard.
            if (struct stat st {}; !made && (hasLockFile() || (os().stat(target.c_str(), &st) != 0 && errno == ENOENT)))
                return Result::Held;
            if (made) {
                fd = os().open(target.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
                *made = fd >= 0;
            }
            if (!made || (fd < 0 && errno == EEXIST)) {
                // A link to nothing is never followed into a new file.
                if (struct stat link {}; made && os().lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
                    return Result::Refused;
                closeHeld(guardFd_);  // made meanwhile by another save: the file's own lock guards it
                continue;
            }
        }
        if (fd < 0) return errno == EISDIR || errno == ENXIO ? Result::NotRegular : Result::Refused;
        struct stat st {};
        if (os().fstat(fd, &st) != 0) return Result::Refused;
        if (!S_ISREG(st.st_mode)) return Result::NotRegular;
        // A file with no write right for anyone stays as it is, whoever runs
        // the program.
        if (made && !*made && (st.st_mode & 0222) == 0) return Result::Refused;
        // Blocking again (O_NONBLOCK was for the open only); flags that cannot be
        // read are not set from a failed call's -1, which would turn on every flag.
        if (const int flags = os().fcntl(fd, F_GETFL); flags >= 0) os().fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        const LockWait got = waitForLock(fd, stop_);
        if (got == LockWait::NoLocks) return Result::Held;
        if (got != LockWait::Held) return failedWait(got);
        if (sameFile(fd, target)) return Result::Held;
        closeHeld(fd);  // replaced or removed while this save waited: the file there now
    }
}

FileLock::Result FileLock::holdFolder(const std::string& target) {
    guardFd_ = os().open(file_calls::folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (guardFd_ < 0) return Result::Refused;
    const LockWait got = waitForLock(guardFd_, stop_);
    return got == LockWait::Held || got == LockWait::NoLocks ? Result::Held : failedWait(got);
}

void FileLock::holdNewFile(int fd) {
    // A save that opens the new file once it is in place waits until this
    // one has ended.
    if (os().flock(fd, LOCK_EX | LOCK_NB) == 0) newGuardFd_ = os().fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void FileLock::release() {
    closeHeld(newGuardFd_);
    closeHeld(guardFd_);
    if (lockFd_ < 0) return;
    // Removed while still held, so that no lock file stays behind: a save
    // waiting on it finds it gone and takes a new one.
    if (!lockPath_.empty()) os().unlink(lockPath_.c_str());
    lockPath_.clear();
    closeHeld(lockFd_);
}

}  // namespace kit
