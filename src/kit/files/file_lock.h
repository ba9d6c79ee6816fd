// The lock protocol: how the file module keeps to one save of a file at a
// time (the promise, and what a save that finds the file taken does, are in
// data_file.h).
//
// A save holds, from open to commit or undo, an exclusive flock on the hidden
// file ".<name>.lock" beside the file (beside the file a link names, so that
// every path to it takes the same lock), made for the save and removed while
// still held as the save ends; a lock taken on a lock file already removed is
// let go and taken again on the new one.
// A replace and an append also hold the file itself, so that saves still
// take turns where the lock file cannot be made or opened (a folder that
// takes no new file, the name taken by another user's file, a link or a
// folder). A save that waited on a file since replaced or removed tries
// again on the file there now; a replace holds its new file until it has
// ended. With no lock file and no file yet, the folder is held while the
// file is made.
// A lock another save holds is tried again every few milliseconds, looking at
// the stop flag between; a file system that keeps no locks lets every lock
// through. This is the one place of the program that sleeps outside the
// kit's clock.
//
// Internal to the file module: code outside it uses data_file.h.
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
// or when this goes away. A save takes the lock file first (lockName), then,
// replacing or appending, the file.
class FileLock {
public:
    // Held: the save's turn. Refused: the file cannot be opened (no right,
    // no write right for anyone, a link to nothing made into a new file).
    enum class Result { Held, Stopped, Taken, NotRegular, Refused };

    explicit FileLock(const std::atomic<bool>* stop = nullptr) : stop_(stop) {}
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file of the file at target (Held too when none can be used).
    // newFile: a name another save is making is Taken at once.
    Result lockName(const std::string& target, bool newFile);
    // Replace: the file at target.
    Result holdFile(const std::string& target);
    // Append: the file at target, opened for reading and appending (made,
    // 0666, when missing) and held. fd is the caller's to close, -1 unless
    // Held, and its lock goes with it; made: this save made the file.
    Result holdForAppend(const std::string& target, int& fd, bool& made);
    // Replace: its new file.
    void holdNewFile(int fd);

    bool hasLockFile() const { return !lockPath_.empty(); }
    void release();

private:
    Result hold(const std::string& target, int& fd, bool* made);
    Result holdFolder(const std::string& target);

    const std::atomic<bool>* stop_ = nullptr;
    int lockFd_ = -1;        // the lock file, open
    std::string lockPath_;   // the lock file, once its lock is held
    int guardFd_ = -1;       // Replace: the file itself; with no file and no lock file, the folder
    int newGuardFd_ = -1;    // Replace: the new file
};

}  // namespace kit
