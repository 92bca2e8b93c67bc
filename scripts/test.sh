#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, then the
# Windows build of the core and qx2qx1.exe with their tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DQX_WARNINGS_AS_ERRORS=ON
# The scripts choose tests by label: a test without one would run in none
# of them but this.
unlabelled=$(ctest --test-dir build -N -LE . | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -n "$unlabelled" ]; then
  printf 'tests without a label (see tests/CMakeLists.txt):\n%s\n' "$unlabelled" >&2
  exit 1
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/test_windows.sh build-windows
