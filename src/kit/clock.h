// Clock: monotonic elapsed time for seconds and per-minute figures (never
// goes backwards, not even at midnight) and wall-clock time for file stamps.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "kit/replaceable.h"

namespace kit {

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 elapsedMs() const = 0;  // monotonic, from an arbitrary origin
    virtual QDateTime now() const = 0;     // local date and time
};

Clock& clock();
std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> c);

// A moment on the kit's clock, for work done in steps that must each end
// in time: a step goes on while the deadline has not expired.
class Deadline {
public:
    explicit Deadline(qint64 inMs) : atMs_(clock().elapsedMs() + inMs) {}
    // A deadline that never expires.
    static Deadline never() { return Deadline(); }
    bool hasExpired() const { return atMs_ && clock().elapsedMs() >= *atMs_; }

private:
    Deadline() = default;
    std::optional<qint64> atMs_;
};

// The clock stands until advanced; with stepMs set, every reading of the
// elapsed time first moves it on by that much, as time passes while the
// program works. Read from any thread (the sound player's reads it too).
class FakeClock : public Clock {
public:
    qint64 elapsedMs() const override {
        if (const qint64 step = stepMs) advanceMs(step);
        return ms;
    }
    QDateTime now() const override {
        std::lock_guard lock(wallMutex_);
        return wall_;
    }
    void advanceMs(qint64 d) const {
        std::lock_guard lock(wallMutex_);
        ms += d;
        wall_ = wall_.addMSecs(d);
    }
    mutable std::atomic<qint64> ms{0};
    std::atomic<qint64> stepMs{0};

private:
    mutable std::mutex wallMutex_;
    mutable QDateTime wall_{QDate(2026, 1, 2), QTime(3, 4, 5)};
};

using ScopedFakeClock = ScopedStandIn<Clock, FakeClock, setClock>;

}  // namespace kit
