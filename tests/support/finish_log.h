// The practical log's finish() as the tests make it: the wait for the
// log's writer ends at the hang limit, failing the test at the line that
// asked for it.
#pragma once

#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <source_location>

#include "screens/play/practical_log.h"
#include "support/hang_guard.h"

namespace testing_support {

// Until every save of the log queued so far has ended, then the log tells
// their outcomes; false, with nothing told, when the hang limit came first.
inline bool finishLog(screens::DetailLog& log, std::source_location where = std::source_location::current()) {
    const bool drained = log.finish([](std::condition_variable& idle, std::unique_lock<std::mutex>& lock,
                                       const std::function<bool()>& done) { return waitUntil(idle, lock, done); });
    if (!drained)
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "the practical log's saves had not all ended at the hang limit (finish)";
    return drained;
}

}  // namespace testing_support
