#include "kit/start_work.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

TEST(StartWork, RunsOnAThreadOfItsOwn) {
    const std::thread::id here = std::this_thread::get_id();
    auto work = kit::startWork([] { return std::this_thread::get_id(); });
    ASSERT_TRUE(testing_support::waitForResult(work)) << "the work had not ended at the hang limit";
    EXPECT_NE(work.get(), here);
}

// No memory to hand the work to a thread (its copy into the thread's shared
// state fails as an allocation does): the work is still done, here.
TEST(StartWork, WhenNoMemoryIsLeftToStartAThreadTheWorkIsDoneHere) {
    struct Work {
        std::shared_ptr<int> copies = std::make_shared<int>(0);
        Work() = default;
        Work(const Work& other) : copies(other.copies) {
            if ((*copies)++ == 1) throw std::bad_alloc();  // the first copy is startWork's own
        }
        std::thread::id operator()() const { return std::this_thread::get_id(); }
    };
    const Work work;
    std::future<std::thread::id> done;
    ASSERT_NO_THROW(done = kit::startWork(work));
    ASSERT_TRUE(testing_support::waitForResult(done)) << "the work had not ended at the hang limit";
    EXPECT_EQ(done.get(), std::this_thread::get_id());
    EXPECT_GE(*work.copies, 2) << "the copy that fails was never made";
}

// A system out of threads, made real in a child process: no new thread may be
// started there (as root, only once the rights are dropped). The work must
// still be done, on the calling thread, with its result or its exception.
TEST(StartWork, WhenNoThreadCanBeStartedTheWorkIsDoneHere) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        const rlimit none{0, 0};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0) ::_exit(100);
        try {
            std::async(std::launch::async, [] {}).get();
            ::_exit(100);  // threads still start: the limit does not hold here
        } catch (const std::system_error&) {
        }
        int faults = 0;
        const std::thread::id here = std::this_thread::get_id();
        try {
            auto value = kit::startWork([] { return std::this_thread::get_id(); });
            if (value.get() != here) faults |= 1;
            bool ran = false;
            auto done = kit::startWork([&ran] { ran = true; });
            done.get();
            if (!ran) faults |= 2;
            auto failing = kit::startWork([]() -> int { throw std::runtime_error("out of cards"); });
            try {
                failing.get();
                faults |= 4;
            } catch (const std::runtime_error&) {
            }
        } catch (...) {
            faults |= 8;  // the refusal reached the caller
        }
        ::_exit(faults);
    }
    int status = 0;
    ASSERT_TRUE(testing_support::waitForChild(child, &status)) << "the child had not ended at the hang limit";
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended abnormally";
    if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "threads cannot be refused here";
    const int faults = WEXITSTATUS(status);
    EXPECT_EQ(faults & 1, 0) << "the work did not run on the calling thread";
    EXPECT_EQ(faults & 2, 0) << "work without a result did not run";
    EXPECT_EQ(faults & 4, 0) << "the work's own exception was lost";
    EXPECT_EQ(faults & 8, 0) << "the refusal reached the caller";
}

}  // namespace
