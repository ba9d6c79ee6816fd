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
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Until the future holds its result; false when the hang limit came first.
template <class T>
bool waitForResult(std::future<T>& result) {
    return result.wait_for(std::chrono::milliseconds(kHangLimitMs)) == std::future_status::ready;
}

// Until fd has bytes to read or its other end is closed (a pipe from a
// process of the test's own); false when the hang limit came first.
inline bool waitForReadable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&watched, 1, kHangLimitMs);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

// Until a child process of the test's own has ended, its status in
// *status; false when the hang limit came first: the child is then killed
// and reaped.
inline bool waitForChild(pid_t child, int* status) {
    const int watched = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    bool ended = true;
    if (watched >= 0) {
        ended = waitForReadable(watched);
        ::close(watched);
    }
    if (!ended) ::kill(child, SIGKILL);
    int got = 0;
    while (::waitpid(child, &got, 0) < 0 && errno == EINTR) {
    }
    if (status) *status = got;
    return ended;
}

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
