#!/usr/bin/env bash
# The build refuses what the dependency table forbids: a DEPS entry at
# configure time, an #include of a folder through tools/check-includes.
# usage: check-build-rules.sh SOURCE_DIR WORK_DIR
set -uo pipefail
src=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
fail=0

# A tiny project on the real helpers: each case is one qvx_library call.
configure() {  # name, cmake lines; prints the configure output
  local dir=$work/$1
  mkdir -p "$dir/src/drawing" "$dir/src/platform"
  echo 'int drawing() { return 0; }' >"$dir/src/drawing/a.cpp"
  echo 'int platform() { return 0; }' >"$dir/src/platform/b.cpp"
  cat >"$dir/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(rules LANGUAGES CXX)
include($src/cmake/QvxTargets.cmake)
$2
CMAKE
  cmake -S "$dir" -B "$dir/build" 2>&1
}
expect() {  # name, wanted exit (0/1), pattern, output
  if { [ "$2" = 0 ] && [ "$5" -ne 0 ]; } || { [ "$2" = 1 ] && [ "$5" -eq 0 ]; } ||
     ! grep -q -- "$3" <<<"$4"; then
    echo "FAIL $1: exit $5"; echo "$4" | tail -5; fail=1
  else
    echo "ok   $1"
  fi
}

out=$(configure allowed '
qvx_library(qvx_platform SOURCES src/platform/b.cpp)
qvx_library(qvx_drawing SOURCES src/drawing/a.cpp DEPS qvx_platform)
qvx_finish_targets()')
expect "an allowed dependency configures" 0 "Generating done" "$out" $?

out=$(configure forbidden '
qvx_library(qvx_drawing SOURCES src/drawing/a.cpp)
qvx_library(qvx_platform SOURCES src/platform/b.cpp DEPS qvx_drawing)')
expect "a model target using a later one is refused" 1 "qvx_platform may not use qvx_drawing" "$out" $?

out=$(configure widgets '
qvx_library(qvx_drawing SOURCES src/drawing/a.cpp QT Widgets)')
expect "a model target using QtWidgets is refused" 1 "qvx_drawing may not use Qt Widgets" "$out" $?

out=$(configure unknown '
qvx_library(qvx_gadgets SOURCES src/drawing/a.cpp)')
expect "a target outside the table is refused" 1 "qvx_gadgets: not in the dependency table" "$out" $?

out=$(configure bypass '
qvx_library(qvx_platform SOURCES src/platform/b.cpp)
qvx_library(qvx_drawing SOURCES src/drawing/a.cpp)
target_link_libraries(qvx_platform PUBLIC qvx_drawing)
qvx_finish_targets()')
expect "a link added past qvx_library is refused" 1 "qvx_platform may not use qvx_drawing" "$out" $?

out=$(configure ui '
qvx_library(qvx_platform SOURCES src/platform/b.cpp)
qvx_library(qvx_platform_ui SOURCES src/platform/b.cpp DEPS qvx_platform)
qvx_library(qvx_catalogue_ui SOURCES src/drawing/a.cpp DEPS qvx_platform_ui qvx_platform)
qvx_library(qvx_analysis_ui SOURCES src/drawing/a.cpp DEPS qvx_catalogue_ui)
qvx_library(qvx_report_ui SOURCES src/drawing/a.cpp DEPS qvx_analysis_ui)
qvx_finish_targets()')
expect "window libraries use the ones listed before them" 0 "Generating done" "$out" $?

out=$(configure ui-backwards '
qvx_library(qvx_logical_ui SOURCES src/drawing/a.cpp)
qvx_library(qvx_analysis_ui SOURCES src/drawing/a.cpp DEPS qvx_logical_ui)')
expect "a window library using a later one is refused" 1 "qvx_analysis_ui may not use qvx_logical_ui" "$out" $?

out=$(configure icons '
qvx_library(qvx_platform SOURCES src/platform/b.cpp)
qvx_library(qvx_icons SOURCES src/drawing/a.cpp DEPS qvx_platform)
add_executable(quorvex-cli src/drawing/a.cpp)
target_link_libraries(quorvex-cli PRIVATE qvx_icons)
qvx_finish_targets()')
expect "the pictures use the platform, and the CLI the pictures" 0 "Generating done" "$out" $?
out=$(grep "^allow qvx_icons " "$work/icons/build/include-rules.txt")
expect "the pictures may include the platform" 0 "^allow qvx_icons qvx_platform$" "$out" $?

# Includes: drawing may see platform, platform may not see drawing.
dir=$work/allowed
echo '#include "platform/b.h"' >"$dir/src/drawing/a.cpp"
touch "$dir/src/platform/b.h"
QVX_SOURCE_ROOT=$dir "$src/tools/check-includes" "$dir/build" 2>&1
expect "an allowed include passes" 0 "" "" $?
echo '#include "drawing/a.h"' >"$dir/src/platform/b.cpp"
touch "$dir/src/drawing/a.h"
out=$(QVX_SOURCE_ROOT=$dir "$src/tools/check-includes" "$dir/build" 2>&1)
expect "a forbidden include is refused" 1 'b.cpp:1: includes "drawing/a.h" of qvx_drawing' "$out" $?

# A widget include compiles in a model target and fails only at the CLI's link:
# the check refuses it there and lets a window target have it.
echo '#include <QtWidgets/QWidget>' >"$dir/src/platform/b.cpp"
out=$(QVX_SOURCE_ROOT=$dir "$src/tools/check-includes" "$dir/build" 2>&1)
expect "a widget include in a model target is refused" 1 \
  "b.cpp:1: includes <QtWidgets/QWidget> of Qt's window modules" "$out" $?
dir=$work/ui-widgets
mkdir -p "$dir/src/platform/ui"
echo '#include <QtWidgets/QWidget>' >"$dir/src/platform/ui/c.cpp"
out=$(configure ui-widgets '
qvx_library(qvx_platform SOURCES src/platform/b.cpp)
qvx_library(qvx_platform_ui SOURCES src/platform/ui/c.cpp DEPS qvx_platform)
qvx_finish_targets()')
QVX_SOURCE_ROOT=$dir "$src/tools/check-includes" "$dir/build" 2>&1
expect "a window target may include widgets" 0 "" "" $?

exit $fail
