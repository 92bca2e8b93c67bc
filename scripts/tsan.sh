#!/usr/bin/env bash
# Builds the core's, the form logic's and the Qt window's suites (labels
# core, form and qt) with ThreadSanitizer and runs them: the run's worker,
# the hand-over to the window and the output file's copier thread are the
# program's concurrency.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-tsan
labels=(core form qt)
# Line tables are debug information enough for the reports' stack traces.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DQX_SANITIZE_THREAD=ON -DQX_BUILD_BENCH=OFF >/dev/null
# tests_<label> builds the programs that a label's tests run.
cmake --build "$dir" -j"$(nproc)" --target "${labels[@]/#/tests_}"
# Qt is not built with the sanitizer: what its own locks order stays unseen.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
# The core's threads are the output file's copier: its suites on real files.
# The in-memory scan tests have none and run under the other sanitizers.
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" -L "^($(IFS='|'; echo "${labels[*]}"))\$" \
  -E 'StreamPassDifferential|StreamPassTable|ReferenceScanTable|StreamPassLargeOffsets'
