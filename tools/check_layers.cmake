# Checks the direction of use between the program's layers over the
# #include lines of every file under src/.
#
#   cmake -DSOURCE_DIR=<folder holding src/> [-DSTAMP=<file>] -P check_layers.cmake
#
# The layers, from the bottom:
#   core            src/cards, src/ev, src/strategy, src/sim (plain C++, no Qt)
#   kit             src/kit (every file in it, whatever its name)
#   screens         src/screens/*.h|*.cpp (the families' registration list)
#   common          src/screens/common
#   <family>        src/screens/<family> for every other folder there
#   shell           src/shell
#   app             src/app
#
# A module may stand closed inside its layer: its folder's files are its own,
# and from outside the folder only its public headers are included (the
# table `closed_modules` below: the file module, src/kit/files, shows
# data_file.h alone; its calls, lock and marks are its inner parts).
#
# Each file may include its own layer and the layers its row of the table
# below names; a family may include itself, common, the screens list, the kit
# and the core, never another family (a screen of another family is opened
# through the kit's registry with the values handed over). Includes that do
# not name a folder of src/ (the standard library, Qt, a neighbour file by
# its bare name) are not looked at. A path with "." or ".." steps counts as
# every file of src/ it may name: a quoted one resolved against the including
# file's folder and against src/, one in angle brackets against src/; one
# that leads only out of src/, or into a folder in no layer, fails. Any violation fails with one line per
# include; a file in a folder of src/ that the table does not know fails too,
# so that a new folder gets its place in the order before it is used.
#
# With STAMP the file is touched when the check passes (for the build).

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()
set(src_root "${SOURCE_DIR}/src")
if(NOT IS_DIRECTORY "${src_root}")
  message(FATAL_ERROR "check_layers: no folder ${src_root}")
endif()

set(core_folders cards ev strategy sim)

# Closed modules: "<folder under src/>=<public header>[,<public header>...]".
set(closed_modules "kit/files=data_file.h")

# The layer of a path relative to src/ ("screens/ev/ev_peek.h" -> "ev").
# Sets out_var to the layer, or to "" for a path outside every layer.
function(layer_of rel out_var)
  set(layer "")
  string(REGEX MATCH "^([^/]+)/(.*)$" m "${rel}")
  if(m)
    set(top "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
    if(top IN_LIST core_folders)
      set(layer core)
    elseif(top STREQUAL "kit" OR top STREQUAL "shell" OR top STREQUAL "app")
      set(layer "${top}")
    elseif(top STREQUAL "screens")
      if(rest MATCHES "^([^/]+)/")
        set(layer "${CMAKE_MATCH_1}")
      else()
        set(layer screens)
      endif()
    endif()
  endif()
  set(${out_var} "${layer}" PARENT_SCOPE)
endfunction()

# May a file of layer `from` include a file of layer `to`?
function(allowed from to out_var)
  set(ok FALSE)
  if(from STREQUAL to)
    set(ok TRUE)
  elseif(to STREQUAL "core")
    set(ok TRUE)                                  # everyone uses the core
  elseif(from STREQUAL "core")
    set(ok FALSE)                                 # the core uses nothing above it
  elseif(to STREQUAL "kit")
    set(ok TRUE)                                  # every layer above the core uses the kit
  elseif(from STREQUAL "kit")
    set(ok FALSE)
  elseif(from STREQUAL "app")
    if(to STREQUAL "shell")
      set(ok TRUE)                                # the app uses the shell, not the screens
    endif()
  elseif(from STREQUAL "shell")
    if(NOT to STREQUAL "app")
      set(ok TRUE)                                # the shell uses every family
    endif()
  elseif(from STREQUAL "screens")
    set(ok FALSE)                                 # the list names no family's headers
  elseif(from STREQUAL "common")
    set(ok FALSE)                                 # common uses no family
  else()                                          # a family
    if(to STREQUAL "common" OR to STREQUAL "screens")
      set(ok TRUE)
    endif()
  endif()
  set(${out_var} ${ok} PARENT_SCOPE)
endfunction()

set(known_tops ${core_folders} kit screens shell app)

# Checks one include of file rel (layer from) naming path (relative to src/;
# shown as given in the messages). in_src: the path is known to be a file of
# src/, so a first folder outside the layers is a fault rather than a library.
# Appends what is wrong to violations.
function(check_include rel from path shown in_src)
  if(NOT path MATCHES "^([^/]+)/")
    if(in_src)
      set(violations "${violations}  ${rel} (${from}) includes ${shown}: a path in no layer\n" PARENT_SCOPE)
    endif()
    return()                                      # a bare name: the file's own folder or a library
  endif()
  if(NOT CMAKE_MATCH_1 IN_LIST known_tops AND NOT in_src)
    return()                                      # Qt, the standard library, test support
  endif()
  layer_of("${path}" to)
  if(to STREQUAL "")
    set(violations "${violations}  ${rel} (${from}) includes ${shown}: a path in no layer\n" PARENT_SCOPE)
    return()
  endif()
  allowed("${from}" "${to}" ok)
  if(NOT ok)
    set(violations "${violations}  ${rel} (${from}) includes ${shown} (${to})\n" PARENT_SCOPE)
    return()
  endif()
  foreach(module IN LISTS closed_modules)
    string(REGEX MATCH "^([^=]+)=(.*)$" m "${module}")
    set(folder "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" public "${CMAKE_MATCH_2}")
    string(FIND "${path}" "${folder}/" in_module)
    string(FIND "${rel}" "${folder}/" from_module)
    if(in_module EQUAL 0 AND NOT from_module EQUAL 0)
      string(LENGTH "${folder}/" skip)
      string(SUBSTRING "${path}" ${skip} -1 inner)
      if(NOT inner IN_LIST public)
        set(violations "${violations}  ${rel} (${from}) includes ${shown}: an inner file of ${folder}\n" PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE files RELATIVE "${src_root}" "${src_root}/*.h" "${src_root}/*.hpp" "${src_root}/*.cpp" "${src_root}/*.cc")
list(SORT files)
set(violations "")
set(checked 0)
foreach(rel IN LISTS files)
  layer_of("${rel}" from)
  if(from STREQUAL "")
    string(APPEND violations "  ${rel}: lies in no layer (src/ holds ${known_tops})\n")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${src_root}/${rel}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    if(NOT target MATCHES "(^|/)\\.\\.?(/|$)")
      check_include("${rel}" "${from}" "${target}" "${target}" FALSE)
      continue()
    endif()
    # A path with "." or ".." steps: the compiler looks for a quoted one from
    # the including file's folder first, then from src/ (as it looks for one
    # in angle brackets). Every place it may so name inside src/ is checked.
    set(places "")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"")
      get_filename_component(base "${rel}" DIRECTORY)
      cmake_path(SET place NORMALIZE "${base}/${target}")
      list(APPEND places "${place}")
    endif()
    cmake_path(SET place NORMALIZE "${target}")
    list(APPEND places "${place}")
    set(inside FALSE)
    foreach(place IN LISTS places)
      if(place MATCHES "^\\.\\.(/|$)" OR place STREQUAL "" OR place STREQUAL ".")
        continue()                                # outside src/
      endif()
      set(inside TRUE)
      # The place found from the file's own folder is a file of src/ for sure.
      list(FIND places "${place}" first)
      set(in_src FALSE)
      if(first EQUAL 0 AND line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"")
        set(in_src TRUE)
      endif()
      check_include("${rel}" "${from}" "${place}" "${target} (that is ${place})" ${in_src})
    endforeach()
    if(NOT inside)
      string(APPEND violations "  ${rel} (${from}) includes ${target}: a path outside src/\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the order of the layers "
    "(app > shell > screens families > common > kit > core; families do not include each other):\n${violations}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "check_layers: no source files under ${src_root}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
message(STATUS "Layers: ${checked} files, every include in order")
