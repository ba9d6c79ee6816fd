#include "kit/clock.h"

namespace kit {
namespace {
class SystemClock : public Clock {
public:
    SystemClock() { timer_.start(); }
    qint64 elapsedMs() const override { return timer_.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer timer_;
};

std::unique_ptr<Clock>& current() {
    static std::unique_ptr<Clock> c = std::make_unique<SystemClock>();
    return c;
}
}  // namespace

Clock& clock() { return *current(); }

std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> c) {
    std::swap(current(), c);
    return c;
}

ScopedFakeClock::ScopedFakeClock() {
    auto c = std::make_unique<FakeClock>();
    current_ = c.get();
    previous_ = setClock(std::move(c));
}

ScopedFakeClock::~ScopedFakeClock() { setClock(std::move(previous_)); }

}  // namespace kit
