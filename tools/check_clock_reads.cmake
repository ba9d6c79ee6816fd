# Checks where the program reads the clock or sleeps, and where the tests'
# support code waits.
#
#   cmake -DSOURCE_DIR=<folder holding src/ and tests/> -P check_clock_reads.cmake
#
# src/: the wall clock and the monotonic clock are read, and a thread sleeps,
# only in the kit's clock (src/kit/clock.h, src/kit/clock.cpp) and in the
# lock's retry (src/kit/files/file_lock.cpp). Everything else asks the kit's clock,
# which tests replace by a fake one: a time limit read anywhere else would
# run on a clock no test moves. Looked for: std::chrono clocks' now() (any
# "::now("), QDateTime/QDate/QTime::current*, QElapsedTimer, QDeadlineTimer,
# time(), clock_gettime, gettimeofday, timespec_get, every sleep (sleep_for,
# sleep_until, sleep, usleep, nanosleep, QThread's sleeps, QTest::qSleep),
# QTest::qWait* and wait_until.
#
# tests/support: a test waits on events, gates or the fake clock, and a wait
# that guards a hang takes the one limit of tests/support/hang_guard.h. So
# outside that file the support code makes no blocking wait at all: besides
# the reads and sleeps above, no wait call on an object (".wait(",
# ".wait_for(", ".wait_until(", ".waitFor…(" as on a condition variable, a
# future, a thread, a process or a signal spy); it calls hang_guard.h's
# waits, which carry the limit.
#
# Text after "//" and lines of a block comment (starting "/*" or "*") are not
# looked at. Fails with one line per offending line.

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_clock_reads: SOURCE_DIR is not set")
endif()
if(NOT IS_DIRECTORY "${SOURCE_DIR}/src")
  message(FATAL_ERROR "check_clock_reads: no folder ${SOURCE_DIR}/src")
endif()

set(clock_allowed src/kit/clock.h src/kit/clock.cpp src/kit/files/file_lock.cpp)
set(wait_allowed tests/support/hang_guard.h)

# Reading a clock or sleeping.
set(clock_patterns
  "::now[ \t]*\\("
  "Q(Date|Time|DateTime)::current"
  "QElapsedTimer|QDeadlineTimer"
  "(^|[^A-Za-z0-9_.>])time[ \t]*\\("
  "clock_gettime|gettimeofday|timespec_get"
  "[Ss]leep(_for|_until)?[ \t]*\\("
  "qWait"
  "wait_until")
# A blocking wait on an object (the support code's rule).
set(wait_patterns
  "[.>]wait(_for|_until)?[ \t]*\\("
  "[.>]waitFor[A-Za-z]*[ \t]*\\(")

set(violations "")
set(checked 0)

# Appends to violations each line of file rel (relative to SOURCE_DIR) that
# matches one of the patterns, comments left out.
function(check_file rel patterns)
  string(JOIN "|" any ${patterns})
  file(STRINGS "${SOURCE_DIR}/${rel}" lines ENCODING UTF-8 REGEX "${any}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(/\\*|\\*)")
      continue()
    endif()
    string(REGEX REPLACE "//.*$" "" code "${line}")
    foreach(pattern IN LISTS patterns)
      if(code MATCHES "${pattern}")
        string(STRIP "${line}" shown)
        string(APPEND violations "  ${rel}: ${shown}\n")
        break()
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# Checks every source file under folder (relative to SOURCE_DIR) but the
# allowed ones against the patterns.
function(check_folder folder allowed patterns)
  set(globs "*.h" "*.hpp" "*.cpp" "*.cc")
  list(TRANSFORM globs PREPEND "${SOURCE_DIR}/${folder}/")
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${globs})
  list(SORT files)
  foreach(rel IN LISTS files)
    math(EXPR checked "${checked} + 1")
    if(NOT rel IN_LIST allowed)
      check_file("${rel}" "${patterns}")
    endif()
  endforeach()
  set(checked ${checked} PARENT_SCOPE)
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_folder(src "${clock_allowed}" "${clock_patterns}")
check_folder(tests/support "${wait_allowed}" "${clock_patterns};${wait_patterns}")

if(violations)
  message(FATAL_ERROR "The clock read or a sleep outside src/kit/clock.h, src/kit/clock.cpp and "
    "src/kit/files/file_lock.cpp, or a wait in tests/support outside hang_guard.h:\n${violations}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "check_clock_reads: no source files under ${SOURCE_DIR}/src")
endif()
message(STATUS "Clock reads: ${checked} files, the clock read and waits only where allowed")
