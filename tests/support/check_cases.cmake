# Runs a source check (a cmake -P script taking SOURCE_DIR) against small
# trees, one a case, for the checks' own tests. The including script sets
# CHECKER and WORK_DIR, CASE_FOLDER (the folder of the tree the case paths
# are under, as the check names them: "src/" or ""), and defines
# write_base_tree(<root>), which writes a tree that passes by itself; each
# case adds its files to it. It ends with report_cases().

set(failures "")
set(case_number 0)

# expect_check(<PASS|FAIL> <description> <file> <text> [<file> <text>]...)
# A FAIL must name the first file. A text holds no ";" (it would split the
# arguments).
function(expect_check expected description)
  math(EXPR n "${case_number} + 1")
  set(case_number ${n} PARENT_SCOPE)
  set(root "${WORK_DIR}/case${n}")
  file(REMOVE_RECURSE "${root}")
  cmake_language(CALL write_base_tree "${root}")
  set(args ${ARGN})
  list(LENGTH args count)
  set(offending "")
  while(count GREATER 1)
    list(POP_FRONT args path text)
    file(WRITE "${root}/${CASE_FOLDER}${path}" "${text}\n")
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
    string(FIND "${err}" "${offending}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      set(failed TRUE)
    endif()
  endif()
  if(failed)
    set(failures "${failures}  case ${n} (${description}): expected ${expected}, exit ${rc}\n${err}\n" PARENT_SCOPE)
  endif()
endfunction()

# Fails naming every case that went wrong; else says how many held.
# title: the check's name in the messages.
function(report_cases title)
  if(failures)
    message(FATAL_ERROR "${title} cases that went wrong:\n${failures}")
  endif()
  message(STATUS "${title}: ${case_number} cases as expected")
endfunction()
