#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test that runs code of ours (the label shipped_files marks
# those that check the shipped files with outside tools; test.sh runs them).
# Line tables are debug information enough for the reports' stack traces
# and build faster than full debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DQX_SANITIZE=ON -DQX_BUILD_BENCH=OFF
QX_DIFFERENTIAL_MAPS=300 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -LE shipped_files
