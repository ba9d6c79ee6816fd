#include "sim/worker_threads.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <vector>

namespace vp::sim {

unsigned threadsOrAll(unsigned threads) { return threads ? threads : std::max(1u, std::thread::hardware_concurrency()); }

unsigned runOnThreads(unsigned threads, const std::function<void()>& work, const ThreadStarter& start) {
    std::vector<std::thread> started;
    struct JoinAll {
        std::vector<std::thread>& threads;
        ~JoinAll() {
            for (std::thread& t : threads)
                if (t.joinable()) t.join();
        }
    } joinAll{started};
    try {
        // Room for all first, so that no started thread is ever dropped unjoined.
        started.reserve(threads > 1 ? threads - 1 : 0);
        for (unsigned t = 1; t < threads; ++t) started.push_back(start ? start(work) : std::thread(work));
    } catch (const std::system_error&) {
        // No more threads: those started and this one share the work.
    } catch (const std::bad_alloc&) {
        // The same, when a thread's own memory could not be had.
    }
    work();
    return static_cast<unsigned>(started.size()) + 1;
}

}  // namespace vp::sim
