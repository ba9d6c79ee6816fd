// Clock: monotonic elapsed time for seconds and per-minute figures (never
// goes backwards, not even at midnight) and wall-clock time for file stamps.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <memory>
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
// program works.
class FakeClock : public Clock {
public:
    qint64 elapsedMs() const override {
        if (stepMs) advanceMs(stepMs);
        return ms;
    }
    QDateTime now() const override { return wall; }
    void advanceMs(qint64 d) const { ms += d; wall = wall.addMSecs(d); }
    mutable qint64 ms = 0;
    qint64 stepMs = 0;
    mutable QDateTime wall{QDate(2026, 1, 2), QTime(3, 4, 5)};
};

using ScopedFakeClock = ScopedStandIn<Clock, FakeClock, setClock>;

}  // namespace kit
