// A disk that takes its time over each sync of the data-file writers: every
// sync made on a worker thread waits until the test lets the disk go, and is
// counted. A sync asked on the window's thread is noted and let through at
// once, so that a save on the window's thread shows rather than hangs.
// Both waits end at the hang limit, failing the test: a sync held that long
// goes through (a close that went on without waiting for it would otherwise
// hang the test where the log goes), and a sync that never comes is told.
#pragma once

#include <QCoreApplication>
#include <QThread>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

#include "support/file_hooks.h"
#include "support/hang_guard.h"

class HeldSync {
public:
    HeldSync() {
        previous_ = kit::file_calls::install(std::make_shared<HookedCalls>([this](int fd) {
            std::unique_lock lock(mutex_);
            if (QThread::currentThread() == qApp->thread()) {
                onWindowThread_ = true;
                changed_.notify_all();
                return sync(fd);
            }
            ++entered_;
            ++inside_;
            changed_.notify_all();
            if (!testing_support::waitUntil(changed_, lock, [this] { return released_; })) heldTooLong_ = true;
            const int done = sync(fd);
            --inside_;
            changed_.notify_all();
            return done;
        }));
    }
    // Lets the disk go, and waits until no sync is inside it any more.
    ~HeldSync() {
        release();
        kit::file_calls::install(previous_);
        std::unique_lock lock(mutex_);
        testing_support::waitUntil(changed_, lock, [this] { return inside_ == 0; });
        if (heldTooLong_) ADD_FAILURE() << "a sync stayed held for the whole hang limit";
    }
    HeldSync(const HeldSync&) = delete;
    HeldSync& operator=(const HeldSync&) = delete;

    // Until a sync is held, or one was made on the window's thread.
    void waitForSync() {
        std::unique_lock lock(mutex_);
        if (!testing_support::waitUntil(changed_, lock, [this] { return entered_ > 0 || onWindowThread_; }))
            ADD_FAILURE() << "no sync came within the hang limit";
    }
    // Lets the disk go. With an errno (EIO, ENOSPC) the disk has gone bad:
    // every sync from then on, the held ones included, fails with it.
    void release(int failWith = 0) {
        std::lock_guard lock(mutex_);
        released_ = true;
        if (failWith != 0) failWith_ = failWith;
        changed_.notify_all();
    }
    bool released() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    bool syncedOnWindowThread() {
        std::lock_guard lock(mutex_);
        return onWindowThread_;
    }
    // The syncs made on worker threads so far, held or let through.
    int syncs() {
        std::lock_guard lock(mutex_);
        return entered_;
    }

private:
    int sync(int fd) const {
        if (failWith_ == 0) return ::fsync(fd);
        errno = failWith_;
        return -1;
    }

    std::shared_ptr<kit::file_calls::Layer> previous_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    int inside_ = 0;  // syncs under way on worker threads
    bool released_ = false;
    bool onWindowThread_ = false;
    bool heldTooLong_ = false;
    int failWith_ = 0;
};
