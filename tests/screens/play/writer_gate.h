// Holds the practical log's writer at chosen steps of its saves: the writer
// waits at each such step until the test lets it pass, and the test can wait
// until the writer is held. Every other step goes by. Waits end at the hang
// limit, failing the test; once the gate is opened (or gone) nothing is held
// any more, so that the log can end.
#pragma once

#include <condition_variable>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "screens/play/practical_log.h"
#include "support/hang_guard.h"

class WriterGate {
public:
    using Step = screens::DetailLog::WriterStep;

    explicit WriterGate(std::initializer_list<Step> held) : state_(std::make_shared<State>()) {
        state_->held = held;
    }
    ~WriterGate() { open(); }
    WriterGate(const WriterGate&) = delete;
    WriterGate& operator=(const WriterGate&) = delete;

    // To install on the log.
    screens::DetailLog::StepWatch watch() const {
        return [state = state_](Step step) {
            std::unique_lock lock(state->mutex);
            if (state->opened || !state->held.count(step)) return;
            state->at = step;
            state->changed.notify_all();
            if (!testing_support::waitUntil(state->changed, lock, [&state] { return !state->at || state->opened; }))
                state->heldTooLong = true;
        };
    }

    // Until the writer is held; the step it is held at (none past the hang
    // limit, which fails the test).
    std::optional<Step> waitForWriter() {
        std::unique_lock lock(state_->mutex);
        if (!testing_support::waitUntil(state_->changed, lock, [this] { return state_->at.has_value(); }))
            ADD_FAILURE() << "the writer did not come to a held step";
        return state_->at;
    }
    // Lets the writer go on from the step it is held at.
    void pass() {
        std::lock_guard lock(state_->mutex);
        state_->at.reset();
        state_->changed.notify_all();
    }
    // Nothing is held from now on.
    void open() {
        std::lock_guard lock(state_->mutex);
        state_->opened = true;
        state_->changed.notify_all();
        if (state_->heldTooLong) ADD_FAILURE() << "the writer stayed held for the whole hang limit";
        state_->heldTooLong = false;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<Step> held;
        std::optional<Step> at;  // where the writer is held
        bool opened = false;
        bool heldTooLong = false;
    };
    std::shared_ptr<State> state_;
};

// The steps' names, for messages.
inline const char* stepName(screens::DetailLog::WriterStep step) {
    using Step = screens::DetailLog::WriterStep;
    switch (step) {
        case Step::Joining: return "joining";
        case Step::Taken: return "taken";
        case Step::WaitingForLock: return "waiting for the lock";
        case Step::Locked: return "locked";
        case Step::Telling: return "telling";
        case Step::Refreshing: return "refreshing";
        case Step::Ended: return "ended";
    }
    return "?";
}
