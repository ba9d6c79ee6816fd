// Work shared out over a few threads, the calling thread among them.
#pragma once

#include <functional>
#include <thread>

namespace vp::sim {

// Starts a thread that runs the function; throws (std::system_error) when the
// system will not start one. Left empty, std::thread itself starts it; tests
// give one that refuses.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// A thread count as the settings give it: 0 means one per hardware thread.
unsigned threadsOrAll(unsigned threads);

// Runs `work` on up to `threads` threads (at least one), the calling thread
// among them, and returns once every one has returned; the number of threads
// that ran it. A thread the system will not start is no error: the threads
// already started and the calling one do the work, so `work` takes its pieces
// from a shared counter until none is left, never a share of its own. An
// exception from the calling thread's `work` leaves after the others are
// joined.
unsigned runOnThreads(unsigned threads, const std::function<void()>& work, const ThreadStarter& start = {});

}  // namespace vp::sim
