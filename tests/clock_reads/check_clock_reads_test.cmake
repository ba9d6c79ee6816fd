# The clock-read check against small trees: each case writes one or two files
# into a fresh tree and expects the check to pass or to name the file.
#
#   cmake -DCHECKER=<check_clock_reads.cmake> -DWORK_DIR=<scratch folder> -P check_clock_reads_test.cmake

cmake_minimum_required(VERSION 3.22)

# Case paths are from the tree's root, as the check names them.
set(CASE_FOLDER "")
# Every case stands on a tree that passes by itself: the kit's clock, the
# lock's retry and the hang guard doing what only they may do.
function(write_base_tree root)
  file(WRITE "${root}/src/kit/clock.cpp"
    "#include <QElapsedTimer>\nQDateTime now() { return QDateTime::currentDateTime(); }\n")
  file(WRITE "${root}/src/kit/clock.h" "#include <QElapsedTimer>\nclass SystemClock { QElapsedTimer timer_; };\n")
  file(WRITE "${root}/src/kit/files/file_lock.cpp" "void retry() { std::this_thread::sleep_for(kLockRetry); }\n")
  file(WRITE "${root}/src/screens/play/practical.cpp"
    "qint64 ms = kit::clock().elapsedMs();\nconst QTime h = t.time();\nQDateTime w = kit::clock().now();\n")
  file(WRITE "${root}/tests/support/hang_guard.h"
    "bool w() { return QTest::qWaitFor(done, kHangLimitMs); }\nbool c() { return changed.wait_for(lock, limit, done); }\n")
  file(WRITE "${root}/tests/support/held_sync.h"
    "void waitForSync() { testing_support::waitUntil(changed_, lock, done); }\n")
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/../support/check_cases.cmake")

expect_check(PASS "the base tree alone")
expect_check(PASS "comments may name what the code may not call"
  src/screens/play/practical_log.cpp
  "// Never QElapsedTimer or sleep_for here: the kit's clock.\n/* time(nullptr)\n * usleep(5) */\nint x = 1 // std::this_thread::sleep_for(1ms)")
expect_check(PASS "names that only look alike"
  src/screens/sim/limit_simulation.cpp
  "QString runtime(int s)\nauto t = record.time()\nauto u = p->time()\nbool asleepFlag = false\nwaitForWork(screen, work, stop, pass)")
expect_check(FAIL "a time limit on the close's wait read from QElapsedTimer"
  src/screens/play/practical_log.cpp "QElapsedTimer waited\nwaited.start()\nif (waited.elapsed() > 5000) stopWaiting()")
expect_check(FAIL "a steady clock read in the kit"
  src/kit/registry.cpp "const auto t = std::chrono::steady_clock::now()")
expect_check(FAIL "the clock seeding the random source"
  src/kit/random.cpp "const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count()")
expect_check(FAIL "the lock's retry left in the writer"
  src/kit/files/data_file.cpp "        std::this_thread::sleep_for(kLockRetry)")
expect_check(FAIL "a file named as the clock in another folder"
  src/screens/play/clock.cpp "QDateTime d = QDateTime::currentDateTime()")
expect_check(FAIL "today's date in a screen"
  src/screens/print/print_screen.cpp "const QDate today = QDate::currentDate()")
expect_check(FAIL "the time of day in the core"
  src/sim/machine.cpp "auto t = QTime::currentTime()")
expect_check(FAIL "C's time() in the core"
  src/sim/ev_sim.cpp "std::srand(static_cast<unsigned>(std::time(nullptr)))")
expect_check(FAIL "clock_gettime"
  src/kit/sound.cpp "timespec ts clock_gettime(CLOCK_MONOTONIC, &ts)")
expect_check(FAIL "QThread's sleep"
  src/screens/match/speed_training.cpp "QThread::msleep(50)")
expect_check(FAIL "a plain sleep"
  src/kit/report_control.cpp "::usleep(1000)\n::sleep(1)")
expect_check(FAIL "a deadline timer"
  src/screens/sim/ev_simulation.cpp "QDeadlineTimer deadline(2000)")
expect_check(FAIL "a timed wait in a screen"
  src/screens/play/practical_log.cpp "QTest::qWait(500)")
expect_check(FAIL "a wait until a moment"
  src/screens/play/practical_log.cpp "writer_->idle.wait_until(lock, limit, done)")
expect_check(FAIL "a support wait with Qt's default limit"
  tests/support/drawn_cells.h "    ASSERT_TRUE(QTest::qWaitForWindowActive(window))")
expect_check(FAIL "a support process wait with Qt's default limit"
  tests/support/pdf_text.h "    if (!p.waitForFinished() || p.exitCode() != 0) return {}")
expect_check(FAIL "a support condition wait with no limit"
  tests/support/held_sync.h "        changed_.wait(lock, [this] { return released_ })")
expect_check(FAIL "a support condition wait with a limit of its own"
  tests/support/disk_full.h "        gate->wait_for(lock, limit, done)")
expect_check(FAIL "a support sleep"
  tests/support/event_pass.h "std::this_thread::sleep_for(std::chrono::milliseconds(10))")
expect_check(FAIL "a support thread joined through a pointer with a limit"
  tests/support/worker.h "worker->wait(5000)")

report_cases("Clock-read check")
