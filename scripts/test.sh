#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, then the
# Windows build of the core and qx2qx1.exe with their tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DQX_WARNINGS_AS_ERRORS=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/test_windows.sh build-windows
