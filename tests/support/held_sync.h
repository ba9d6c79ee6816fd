// A disk that takes its time over each sync of the data-file writers: every
// sync made on a worker thread waits until the test lets the disk go, and is
// counted. A sync asked on the window's thread is noted and let through at
// once, so that a save on the window's thread shows rather than hangs.
// Both waits end at the hang limit, failing the test: a sync held that long
// goes through (a close that went on without waiting for it would otherwise
// hang the test where the log goes), and a sync that never comes is told.
//
// A save keeps the layer installed when it opened to its end, so a save
// opened while the disk stood may sync after it has gone: the hook owns the
// disk's state, which outlives it let go (such a sync goes straight through).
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
    HeldSync() : state_(std::make_shared<State>()) {
        previous_ = kit::file_calls::install(std::make_shared<HookedCalls>([state = state_](int fd) {
            std::unique_lock lock(state->mutex);
            if (QThread::currentThread() == qApp->thread()) {
                state->onWindowThread = true;
                state->changed.notify_all();
                return state->sync(fd);
            }
            ++state->entered;
            ++state->inside;
            state->changed.notify_all();
            if (!testing_support::waitUntil(state->changed, lock, [&state] { return state->released; }))
                state->heldTooLong = true;
            const int done = state->sync(fd);
            --state->inside;
            state->changed.notify_all();
            return done;
        }));
    }
    // Lets the disk go, and waits until no sync is inside it any more.
    ~HeldSync() {
        release();
        kit::file_calls::install(previous_);
        std::unique_lock lock(state_->mutex);
        if (!testing_support::waitUntil(state_->changed, lock, [this] { return state_->inside == 0; }))
            ADD_FAILURE() << "a sync let go was still inside the held disk at the hang limit";
        if (state_->heldTooLong) ADD_FAILURE() << "a sync stayed held for the whole hang limit";
    }
    HeldSync(const HeldSync&) = delete;
    HeldSync& operator=(const HeldSync&) = delete;

    // Until a sync is held, or one was made on the window's thread.
    void waitForSync() {
        std::unique_lock lock(state_->mutex);
        if (!testing_support::waitUntil(state_->changed, lock,
                                        [this] { return state_->entered > 0 || state_->onWindowThread; }))
            ADD_FAILURE() << "no sync came within the hang limit";
    }
    // Lets the disk go. With an errno (EIO, ENOSPC) the disk has gone bad:
    // every sync from then on, the held ones included, fails with it.
    void release(int failWith = 0) {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        if (failWith != 0) state_->failWith = failWith;
        state_->changed.notify_all();
    }
    bool released() {
        std::lock_guard lock(state_->mutex);
        return state_->released;
    }
    bool syncedOnWindowThread() {
        std::lock_guard lock(state_->mutex);
        return state_->onWindowThread;
    }
    // The syncs made on worker threads so far, held or let through.
    int syncs() {
        std::lock_guard lock(state_->mutex);
        return state_->entered;
    }
    // Whether a sync made on a worker thread is held or under way now.
    bool syncing() {
        std::lock_guard lock(state_->mutex);
        return state_->inside > 0;
    }

private:
    struct State {
        int sync(int fd) const {
            if (failWith == 0) return ::fsync(fd);
            errno = failWith;
            return -1;
        }

        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        int inside = 0;  // syncs under way on worker threads
        bool released = false;
        bool onWindowThread = false;
        bool heldTooLong = false;
        int failWith = 0;
    };

    std::shared_ptr<State> state_;
    std::shared_ptr<kit::file_calls::Layer> previous_;
};
