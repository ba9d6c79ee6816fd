// A thread starter for tests that refuses some starts as a system out of
// threads would (std::system_error), and starts the others as usual.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>

#include "sim/worker_threads.h"

namespace vp::test {

// Refuses starts number `first` to `last` (counted from 1 over the starter's
// life); `starts` counts every start asked for.
inline sim::ThreadStarter refusingStarts(int first, int last, std::shared_ptr<std::atomic<int>> starts) {
    return [=](std::function<void()> work) {
        const int n = ++*starts;
        if (n >= first && n <= last)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "no thread");
        return std::thread(std::move(work));
    };
}

}  // namespace vp::test
