// Work handed to a thread of its own, with a future for its result.
#pragma once

#include <exception>
#include <future>
#include <new>
#include <system_error>
#include <type_traits>

namespace kit {

// Starts `work` on a new thread. When the system will not start one (out of
// threads, or no memory for the thread's shared state), the work is done here
// and now instead, so the caller always gets a future to wait on and never
// the refusal: a slower step, never an abort.
template <class F>
std::future<std::invoke_result_t<F&>> startWork(F work) {
    using T = std::invoke_result_t<F&>;
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    std::promise<T> done;
    try {
        if constexpr (std::is_void_v<T>) {
            work();
            done.set_value();
        } else {
            done.set_value(work());
        }
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    return done.get_future();
}

}  // namespace kit
