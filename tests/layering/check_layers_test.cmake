# The layering check against small trees: each case writes one or two files
# under a fresh src/ and expects the check to pass or to name the include.
#
#   cmake -DCHECKER=<check_layers.cmake> -DWORK_DIR=<scratch folder> -P check_layers_test.cmake

cmake_minimum_required(VERSION 3.22)

# Case paths are under src/, as the check names them.
set(CASE_FOLDER "src/")
# Every case stands on a tree that passes by itself.
function(write_base_tree root)
  file(WRITE "${root}/src/cards/card.h" "#pragma once\n#include <array>\n")
  file(WRITE "${root}/src/kit/screen.h" "#pragma once\n#include <QWidget>\n#include \"cards/card.h\"\n")
  file(WRITE "${root}/src/screens/common/play_widgets.h" "#include \"kit/screen.h\"\n")
  file(WRITE "${root}/src/screens/families.h" "#pragma once\n")
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/../support/check_cases.cmake")

expect_check(PASS "a family uses itself, common, the list, the kit and the core"
  screens/play/total_training.cpp
  "#include \"screens/play/total_training.h\"\n#include \"screens/common/play_widgets.h\"\n#include \"screens/families.h\"\n#include \"kit/registry.h\"\n#include \"cards/card.h\"\n#include <QLabel>\n#include \"local.h\"")
expect_check(PASS "the shell uses the families; the app the shell"
  shell/catalog.cpp "#include \"screens/families.h\"\n#include \"screens/ev/ev_peek.h\""
  app/main.cpp "#include \"shell/start_menu.h\"\n#include \"kit/startup.h\"")
expect_check(PASS "a new kit file uses the core"
  kit/data_file.cpp "#include \"kit/files/data_file.h\"\n#include \"cards/money.h\"")
expect_check(PASS "the file module's public header from outside it, its inner ones from inside"
  screens/play/practical_log.cpp "#include \"kit/files/data_file.h\""
  kit/files/data_file.cpp "#include \"kit/files/file_calls.h\"\n#include \"kit/files/undo_mark.h\"")
expect_check(FAIL "a screen includes an inner header of the file module"
  screens/play/practical_log.cpp "#include \"kit/files/file_calls.h\"")
expect_check(FAIL "a kit file includes an inner header of the file module"
  kit/print_sinks.cpp "#include \"kit/files/undo_mark.h\"")
expect_check(FAIL "an inner header of the file module reached by steps"
  kit/print_sinks.cpp "#include \"files/../files/file_lock.h\"")
expect_check(FAIL "a screen includes the shell"
  screens/ev/ev_peek.cpp "#include \"shell/start_menu.h\"")
expect_check(FAIL "a family includes another family"
  screens/print/report_templates.cpp "#include \"screens/play/practical_log.h\"")
expect_check(FAIL "a family includes another family, spaced and in angle brackets"
  screens/sim/ev_simulation.cpp "  #  include <screens/ev/hand_over.h>")
expect_check(FAIL "common includes a family"
  screens/common/pay_box.cpp "#include \"screens/match/match_base.h\"")
expect_check(FAIL "the families' list includes a family"
  screens/families.h "#include \"screens/ev/ev_peek.h\"")
expect_check(FAIL "a new kit file includes a screen"
  kit/data_file.cpp "#include \"screens/common/play_widgets.h\"")
expect_check(FAIL "the core includes the kit"
  sim/machine.cpp "#include \"kit/clock.h\"")
expect_check(FAIL "the core includes a screen"
  ev/engine.h "#include \"screens/common/play_widgets.h\"")
expect_check(FAIL "the app reaches past the shell"
  app/main.cpp "#include \"screens/play/practical.h\"")
expect_check(FAIL "the kit includes the shell"
  kit/registry.cpp "#include \"shell/start_menu.h\"")
expect_check(PASS "a neighbour and a file of its own layer reached by steps"
  screens/ev/ev_peek.cpp "#include \"./ev_peek.h\"\n#include \"../common/play_widgets.h\"\n#include <screens/../kit/screen.h>")
expect_check(FAIL "a screen reaches the shell by steps up"
  screens/ev/ev_peek.cpp "#include \"../../shell/start_menu.h\"")
expect_check(FAIL "a family reaches another family by a step up"
  screens/print/report_templates.cpp "#include \"../play/practical_log.h\"")
expect_check(FAIL "the core reaches the kit by a step up"
  sim/machine.cpp "#include \"../kit/clock.h\"")
expect_check(FAIL "a family reaches another family through its own folder"
  screens/print/print_screen.cpp "#include \"screens/print/../play/practical_log.h\"")
expect_check(FAIL "a step up out of src/"
  kit/registry.cpp "#include \"../../outside.h\"")
expect_check(FAIL "a folder of src/ in no layer"
  misc/helper.cpp "#include <vector>")

report_cases("Layering check")
