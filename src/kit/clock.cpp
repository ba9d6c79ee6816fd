/*
 * Holds the program's one clock in a function-local static, which clock() reads and setClock()
 * replaces.
 */
#include "kit/clock.h"

namespace kit {
namespace {
class SystemClock : public Clock {
public:
    // elapsed() is undefined on an unstarted timer; readings count from this object's
    // construction.
    SystemClock() { timer_.start(); }
    qint64 elapsedMs() const override { return timer_.elapsed(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer timer_;
};

Replaceable<Clock>& slot() {
    static Replaceable<Clock> s([] { return std::make_unique<SystemClock>(); });
    return s;
}
}  // namespace

Clock& clock() { return slot().get(); }
std::unique_ptr<Clock> setClock(std::unique_ptr<Clock> c) { return slot().replace(std::move(c)); }

}  // namespace kit
