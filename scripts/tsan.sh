#!/usr/bin/env bash
# Builds the core's and the window's suites with ThreadSanitizer and runs
# them: the run's worker, the hand-over to the window and the output file's
# copier thread are the program's concurrency.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-tsan
# Line tables are debug information enough for the reports' stack traces.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DQX_SANITIZE_THREAD=ON -DQX_BUILD_BENCH=OFF >/dev/null
suites=(hand_over_test dense_map_window_test window_keys_test queue_buttons_test queue_drop_test
        conversion_run_window_test window_faults_test about_window_test termination_signal_test)
cmake --build "$dir" -j"$(nproc)" --target core_tests ui_form_tests "${suites[@]}"
# Qt is not built with the sanitizer: what its own locks order stays unseen.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
# The core's threads are the output file's copier: the suites on real files.
# The in-memory scan tests have none and run under the other sanitizers.
"$dir"/tests/core/core_tests --gtest_brief=1 \
  --gtest_filter='-*StreamPassDifferential*:*StreamPassTable*:*ReferenceScanTable*:*StreamPassLargeOffsets*'

# The window's form logic runs its worker and hand-over without any window.
"$dir"/tests/ui_form/ui_form_tests --gtest_brief=1

for suite in "${suites[@]}"; do
  QT_QPA_PLATFORM=offscreen "$dir"/tests/ui/"$suite" -silent
done
