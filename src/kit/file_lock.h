// The lock protocol: one save of a file at a time, across threads, running
// copies of the program and users.
//
// A save holds, from open to commit or undo, an exclusive flock on the hidden
// file ".<name>.lock" beside the file (beside the file a link names, so that
// every path to it takes the same lock), made for the save and removed while
// still held as the save ends; a lock taken on a lock file already removed is
// let go and taken again on the new one.
// Where the lock file cannot be made or opened (a folder that takes no new
// file, the name taken by another user's file, a link or a folder), saves
// still take turns: a replace and an append also hold the file itself, and a
// save that waited on a file since replaced or removed tries again on the
// file there now; a replace holds its new file until it has ended. With no
// lock file and no file yet, the folder is held while the file is made.
// A lock taken by another save is waited for, looking again every few
// milliseconds; the wait ends as Stopped as soon as the save's stop flag is
// set, and a new file's name being taken fails at once. On a file system
// without locks the save goes on unguarded. This is the one place of the
// program that sleeps outside the kit's clock.
#pragma once

#include <atomic>
#include <string>

namespace kit {

enum class LockWait {
    Held,     // the descriptor's file is locked by this save
    NoLocks,  // the file system keeps no locks: unguarded
    Stopped,  // the stop flag was set while waiting
    Taken,    // asked not to wait, and another save holds it
};

// An exclusive flock on fd, waited for while another save holds it.
LockWait waitForLock(int fd, const std::atomic<bool>* stop, bool failAtOnce = false);

// What one save holds of the lock protocol; all of it is let go by release()
// or when this goes away.
class FileLock {
public:
    enum class Result { Held, Stopped, Taken, NotRegular, Refused };

    explicit FileLock(const std::atomic<bool>* stop = nullptr) : stop_(stop) {}
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file of the file at target; Held too when none can be used
    // (the file itself is then held by holdFile or by the append). newFile: a
    // name another save is making fails at once as Taken.
    Result lockName(const std::string& target, bool newFile);
    // Replace: the file at target itself, the one there once the wait ends;
    // with no file there and no lock file, its folder.
    Result holdFile(const std::string& target);
    // The folder of target, while a file is made there with no lock file.
    Result holdFolder(const std::string& target);
    // Replace: its new file, held until the save ends.
    void holdNewFile(int fd);

    bool hasLockFile() const { return !lockPath_.empty(); }
    bool holdsFileOrFolder() const { return guardFd_ >= 0; }
    void release();

private:
    const std::atomic<bool>* stop_ = nullptr;
    int lockFd_ = -1;        // the lock file, open
    std::string lockPath_;   // the lock file, once its lock is held
    int guardFd_ = -1;       // the file itself (or, missing, its folder) held locked
    int newGuardFd_ = -1;    // Replace: the new file
};

}  // namespace kit
