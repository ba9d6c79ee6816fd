// The one limit on how long a test waits for what should come (an event, a
// window, another thread, a process of its own): past it the wait counts as a hang
// and the test fails there. Everything else a test waits for comes from
// events, gates or the kit's fake clock; ctest's per-test timeout guards the
// rest.
#pragma once

#include <QTest>
#include <QWidget>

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

}  // namespace testing_support
