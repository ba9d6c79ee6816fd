#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts_common.sh
velmora_install
velmora_test_locale
velmora_build build -DBUILD_TESTING=ON -DVELMORA_BENCH=ON
export QT_QPA_PLATFORM=offscreen
# The screen registry's teardown under AddressSanitizer.
VELMORA_TARGET=test_kit velmora_build build-asan -DVELMORA_ASAN=ON -DVELMORA_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 ./build-asan/tests/test_kit --gtest_filter='RegistryTest.*' --gtest_brief=1
(cd build && ctest --output-on-failure -j"$(nproc)")
