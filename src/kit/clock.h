// Clock: monotonic elapsed time for seconds and per-minute figures (never
// goes backwards, not even at midnight) and wall-clock time for file stamps.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <memory>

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

class FakeClock : public Clock {
public:
    qint64 elapsedMs() const override { return ms; }
    QDateTime now() const override { return wall; }
    void advanceMs(qint64 d) { ms += d; wall = wall.addMSecs(d); }
    qint64 ms = 0;
    QDateTime wall{QDate(2026, 1, 2), QTime(3, 4, 5)};
};

using ScopedFakeClock = ScopedStandIn<Clock, FakeClock, setClock>;

}  // namespace kit
