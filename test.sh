#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts_common.sh
velmora_install $VELMORA_TEST_PACKAGES
velmora_test_locale
velmora_build build -DBUILD_TESTING=ON -DVELMORA_BENCH=ON
export QT_QPA_PLATFORM=offscreen
# Teardown and mid-run closes under AddressSanitizer (tests/asan.list).
asan_targets=$(grep -v '^#' tests/asan.list | awk 'NF {print $1}' | sort -u | paste -sd' ')
velmora_build build-asan -DBUILD_TESTING=ON -DVELMORA_ASAN=ON -DVELMORA_BENCH=OFF -- $asan_targets
grep -v '^#' tests/asan.list | while read -r target filter; do
    [ -n "$target" ] || continue
    ASAN_OPTIONS=detect_leaks=0 "./build-asan/tests/$target" --gtest_filter="$filter" --gtest_brief=1
done
# The core is plain C++20: it and its tests also build warning-free with Clang.
velmora_build build-clang -DVELMORA_GUI=OFF -DVELMORA_BENCH=OFF -DBUILD_TESTING=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-Werror
(cd build-clang && ctest --output-on-failure -j"$(nproc)")
# Every test of the program last, so its summary closes the run.
(cd build && ctest --output-on-failure -j"$(nproc)")
