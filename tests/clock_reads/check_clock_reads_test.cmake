# The clock-read check against small trees: each case writes one or two files
# into a fresh tree and expects the check to pass or to name the file.
#
#   cmake -DCHECKER=<check_clock_reads.cmake> -DWORK_DIR=<scratch folder> -P check_clock_reads_test.cmake

cmake_minimum_required(VERSION 3.22)

set(failures "")
set(case_number 0)

# expect_clock(<PASS|FAIL> <description> <file> <text> [<file> <text>]...)
# Paths are relative to the tree's root; the first file is the one a FAIL
# must name. A text holds no ";" (it would split the arguments).
function(expect_clock expected description)
  math(EXPR n "${case_number} + 1")
  set(case_number ${n} PARENT_SCOPE)
  set(root "${WORK_DIR}/case${n}")
  file(REMOVE_RECURSE "${root}")
  # Every case stands on a tree that passes by itself: the kit's clock, the
  # lock's retry and the hang guard doing what only they may do.
  file(WRITE "${root}/src/kit/clock.cpp"
    "#include <QElapsedTimer>\nQDateTime now() { return QDateTime::currentDateTime(); }\n")
  file(WRITE "${root}/src/kit/clock.h" "#include <QElapsedTimer>\nclass SystemClock { QElapsedTimer timer_; };\n")
  file(WRITE "${root}/src/kit/file_lock.cpp" "void retry() { std::this_thread::sleep_for(kLockRetry); }\n")
  file(WRITE "${root}/src/screens/play/practical.cpp"
    "qint64 ms = kit::clock().elapsedMs();\nconst QTime h = t.time();\nQDateTime w = kit::clock().now();\n")
  file(WRITE "${root}/tests/support/hang_guard.h"
    "bool w() { return QTest::qWaitFor(done, kHangLimitMs); }\nbool c() { return changed.wait_for(lock, limit, done); }\n")
  file(WRITE "${root}/tests/support/held_sync.h"
    "void waitForSync() { testing_support::waitUntil(changed_, lock, done); }\n")
  set(args ${ARGN})
  list(LENGTH args count)
  set(offending "")
  while(count GREATER 1)
    list(POP_FRONT args path text)
    file(WRITE "${root}/${path}" "${text}\n")
    if(NOT offending)
      set(offending "${path}")
    endif()
    list(LENGTH args count)
  endwhile()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${root} -P "${CHECKER}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(failed FALSE)
  if(expected STREQUAL "PASS" AND NOT rc EQUAL 0)
    set(failed TRUE)
  elseif(expected STREQUAL "FAIL")
    string(FIND "${err}" "${offending}:" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      set(failed TRUE)
    endif()
  endif()
  if(failed)
    set(failures "${failures}  case ${n} (${description}): expected ${expected}, exit ${rc}\n${err}\n" PARENT_SCOPE)
  endif()
endfunction()

expect_clock(PASS "the base tree alone")
expect_clock(PASS "comments may name what the code may not call"
  src/screens/play/practical_log.cpp
  "// Never QElapsedTimer or sleep_for here: the kit's clock.\n/* time(nullptr)\n * usleep(5) */\nint x = 1 // std::this_thread::sleep_for(1ms)")
expect_clock(PASS "names that only look alike"
  src/screens/sim/limit_simulation.cpp
  "QString runtime(int s)\nauto t = record.time()\nauto u = p->time()\nbool asleepFlag = false\nwaitForWork(screen, work, stop, pass)")
expect_clock(FAIL "a time limit on the close's wait read from QElapsedTimer"
  src/screens/play/practical_log.cpp "QElapsedTimer waited\nwaited.start()\nif (waited.elapsed() > 5000) stopWaiting()")
expect_clock(FAIL "a steady clock read in the kit"
  src/kit/registry.cpp "const auto t = std::chrono::steady_clock::now()")
expect_clock(FAIL "the clock seeding the random source"
  src/kit/random.cpp "const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count()")
expect_clock(FAIL "the lock's retry left in the writer"
  src/kit/data_file.cpp "        std::this_thread::sleep_for(kLockRetry)")
expect_clock(FAIL "a file named as the clock in another folder"
  src/screens/play/clock.cpp "QDateTime d = QDateTime::currentDateTime()")
expect_clock(FAIL "today's date in a screen"
  src/screens/print/print_screen.cpp "const QDate today = QDate::currentDate()")
expect_clock(FAIL "the time of day in the core"
  src/sim/machine.cpp "auto t = QTime::currentTime()")
expect_clock(FAIL "C's time() in the core"
  src/sim/ev_sim.cpp "std::srand(static_cast<unsigned>(std::time(nullptr)))")
expect_clock(FAIL "clock_gettime"
  src/kit/sound.cpp "timespec ts clock_gettime(CLOCK_MONOTONIC, &ts)")
expect_clock(FAIL "QThread's sleep"
  src/screens/match/speed_training.cpp "QThread::msleep(50)")
expect_clock(FAIL "a plain sleep"
  src/kit/report_control.cpp "::usleep(1000)\n::sleep(1)")
expect_clock(FAIL "a deadline timer"
  src/screens/sim/ev_simulation.cpp "QDeadlineTimer deadline(2000)")
expect_clock(FAIL "a timed wait in a screen"
  src/screens/play/practical_log.cpp "QTest::qWait(500)")
expect_clock(FAIL "a wait until a moment"
  src/screens/play/practical_log.cpp "writer_->idle.wait_until(lock, limit, done)")
expect_clock(FAIL "a support wait with Qt's default limit"
  tests/support/drawn_cells.h "    ASSERT_TRUE(QTest::qWaitForWindowActive(window))")
expect_clock(FAIL "a support process wait with a limit of its own"
  tests/support/pdf_text.h "    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {}")
expect_clock(FAIL "a support condition wait with no limit"
  tests/support/held_sync.h "        changed_.wait(lock, [this] { return released_ })")
expect_clock(FAIL "a support condition wait with a limit of its own"
  tests/support/disk_full.h "        gate->wait_for(lock, std::chrono::seconds(5), done)")
expect_clock(FAIL "a support sleep"
  tests/support/event_pass.h "std::this_thread::sleep_for(std::chrono::milliseconds(10))")
expect_clock(FAIL "a support thread joined through a pointer with a limit"
  tests/support/worker.h "worker->wait(5000)")

if(failures)
  message(FATAL_ERROR "Clock-read check cases that went wrong:\n${failures}")
endif()
message(STATUS "Clock-read check: ${case_number} cases as expected")
