// Test code that runs while a screen's own loop has the event loop: a long
// run loops inside a click handler and lets events through between its
// hands, so whatever the test does meanwhile is a queued call that one of
// those passes delivers. No timer: a call queued by a queued call waits for
// the next pass, and a call still queued when its owner goes is dropped.
#pragma once

#include <QObject>
#include <functional>
#include <utility>

namespace testing_support {

// Calls fn once, on the next pass of the event loop, unless context is gone
// by then.
inline void onNextPass(QObject* context, std::function<void()> fn) {
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

// Calls fn on every pass of the event loop while it exists, the first on
// the next pass. A pass that starts while fn runs (fn lets events through
// itself) does not call it again.
class EveryPass {
public:
    explicit EveryPass(std::function<void()> fn) : fn_(std::move(fn)) { queue(); }
    EveryPass(const EveryPass&) = delete;
    EveryPass& operator=(const EveryPass&) = delete;

private:
    void queue() {
        onNextPass(&context_, [this] {
            fn_();
            queue();
        });
    }

    std::function<void()> fn_;
    QObject context_;  // its pending call goes with it
};

}  // namespace testing_support
