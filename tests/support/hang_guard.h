// The one limit on how long a test waits for what should come (an event, a
// window, another thread, a process of its own): past it the wait counts as a hang
// and the test fails there. Everything else a test waits for comes from
// events, gates or the kit's fake clock; ctest's per-test timeout guards the
// rest. Every wait of tests/support goes through here (the suite's check
// "clock_reads" holds it to that).
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testing_support {

inline constexpr int kHangLimitMs = 60000;

// Lets events run until done() holds; false when the hang limit came first.
template <class Done>
bool waitUntil(Done done) {
    return QTest::qWaitFor(done, kHangLimitMs);
}

// Lets events run until the window is exposed, or active; false when the
// hang limit came first.
inline bool waitForWindowExposed(QWidget* window) { return QTest::qWaitForWindowExposed(window, kHangLimitMs); }
inline bool waitForWindowActive(QWidget* window) { return QTest::qWaitForWindowActive(window, kHangLimitMs); }

// Blocks on changed, with lock held, until done() holds; false when the hang
// limit came first.
template <class Done>
bool waitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Done done) {
    return changed.wait_for(lock, std::chrono::milliseconds(kHangLimitMs), done);
}

// Until a process of the test's own has ended, or has started; false when
// the hang limit came first.
inline bool waitForFinished(QProcess& process) { return process.waitForFinished(kHangLimitMs); }
inline bool waitForStarted(QProcess& process) { return process.waitForStarted(kHangLimitMs); }

// Runs the application's own event loop, as the program's main does, until
// the code under test ends it; false when the hang limit came first (the
// loop is then ended).
inline bool runApplication() {
    bool hung = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&hung] {
        hung = true;
        QCoreApplication::exit(1);
    });
    limit.start(kHangLimitMs);
    QCoreApplication::exec();
    return !hung;
}

// For a test that acts on each pass of a loop it does not own (a close's
// wait) and must give up once the hang limit has passed.
class HangDeadline {
public:
    bool passed() const { return deadline_.hasExpired(); }

private:
    QDeadlineTimer deadline_{kHangLimitMs};
};

}  // namespace testing_support
