#!/usr/bin/env bash
# Installs what is needed, builds the program and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
exec build/QX2QX1_map_converter "$@"
