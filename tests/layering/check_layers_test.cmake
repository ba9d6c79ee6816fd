# The layering check against small trees: each case writes one or two files
# under a fresh src/ and expects the check to pass or to name the include.
#
#   cmake -DCHECKER=<check_layers.cmake> -DWORK_DIR=<scratch folder> -P check_layers_test.cmake

cmake_minimum_required(VERSION 3.22)

set(failures "")
set(case_number 0)

# expect_layers(<PASS|FAIL> <description> <file> <text> [<file> <text>]...)
function(expect_layers expected description)
  math(EXPR n "${case_number} + 1")
  set(case_number ${n} PARENT_SCOPE)
  set(root "${WORK_DIR}/case${n}")
  file(REMOVE_RECURSE "${root}")
  # Every case stands on a tree that passes by itself.
  file(WRITE "${root}/src/cards/card.h" "#pragma once\n#include <array>\n")
  file(WRITE "${root}/src/kit/screen.h" "#pragma once\n#include <QWidget>\n#include \"cards/card.h\"\n")
  file(WRITE "${root}/src/screens/common/play_widgets.h" "#include \"kit/screen.h\"\n")
  file(WRITE "${root}/src/screens/families.h" "#pragma once\n")
  set(args ${ARGN})
  list(LENGTH args count)
  set(offending "")
  while(count GREATER 1)
    list(POP_FRONT args path text)
    file(WRITE "${root}/src/${path}" "${text}\n")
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

expect_layers(PASS "a family uses itself, common, the list, the kit and the core"
  screens/play/total_training.cpp
  "#include \"screens/play/total_training.h\"\n#include \"screens/common/play_widgets.h\"\n#include \"screens/families.h\"\n#include \"kit/registry.h\"\n#include \"cards/card.h\"\n#include <QLabel>\n#include \"local.h\"")
expect_layers(PASS "the shell uses the families; the app the shell"
  shell/catalog.cpp "#include \"screens/families.h\"\n#include \"screens/ev/ev_peek.h\""
  app/main.cpp "#include \"shell/start_menu.h\"\n#include \"kit/startup.h\"")
expect_layers(PASS "a new kit file uses the core"
  kit/data_file.cpp "#include \"kit/data_file.h\"\n#include \"cards/money.h\"")
expect_layers(FAIL "a screen includes the shell"
  screens/ev/ev_peek.cpp "#include \"shell/start_menu.h\"")
expect_layers(FAIL "a family includes another family"
  screens/print/report_templates.cpp "#include \"screens/play/practical_log.h\"")
expect_layers(FAIL "a family includes another family, spaced and in angle brackets"
  screens/sim/ev_simulation.cpp "  #  include <screens/ev/hand_over.h>")
expect_layers(FAIL "common includes a family"
  screens/common/pay_box.cpp "#include \"screens/match/match_base.h\"")
expect_layers(FAIL "the families' list includes a family"
  screens/families.h "#include \"screens/ev/ev_peek.h\"")
expect_layers(FAIL "a new kit file includes a screen"
  kit/data_file.cpp "#include \"screens/common/play_widgets.h\"")
expect_layers(FAIL "the core includes the kit"
  sim/machine.cpp "#include \"kit/clock.h\"")
expect_layers(FAIL "the core includes a screen"
  ev/engine.h "#include \"screens/common/play_widgets.h\"")
expect_layers(FAIL "the app reaches past the shell"
  app/main.cpp "#include \"screens/play/practical.h\"")
expect_layers(FAIL "the kit includes the shell"
  kit/registry.cpp "#include \"shell/start_menu.h\"")
expect_layers(PASS "a neighbour and a file of its own layer reached by steps"
  screens/ev/ev_peek.cpp "#include \"./ev_peek.h\"\n#include \"../common/play_widgets.h\"\n#include <screens/../kit/screen.h>")
expect_layers(FAIL "a screen reaches the shell by steps up"
  screens/ev/ev_peek.cpp "#include \"../../shell/start_menu.h\"")
expect_layers(FAIL "a family reaches another family by a step up"
  screens/print/report_templates.cpp "#include \"../play/practical_log.h\"")
expect_layers(FAIL "the core reaches the kit by a step up"
  sim/machine.cpp "#include \"../kit/clock.h\"")
expect_layers(FAIL "a family reaches another family through its own folder"
  screens/print/print_screen.cpp "#include \"screens/print/../play/practical_log.h\"")
expect_layers(FAIL "a step up out of src/"
  kit/registry.cpp "#include \"../../outside.h\"")
expect_layers(FAIL "a folder of src/ in no layer"
  misc/helper.cpp "#include <vector>")

if(failures)
  message(FATAL_ERROR "Layering check cases that went wrong:\n${failures}")
endif()
message(STATUS "Layering check: ${case_number} cases as expected")
