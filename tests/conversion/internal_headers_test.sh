#!/usr/bin/env bash
# The core's internal headers (conversion/internal/) are included by the core,
# its tests and the benchmarks only: a front end or the form that reaches for
# one depends on how the core works rather than on what it offers.
set -euo pipefail
cd "$1"
found=$(grep -rnE '#\s*include\s*"conversion/internal/' --include='*.cpp' --include='*.h' --include='*.in' . |
        grep -vE '^\./(conversion|tests|bench)/' || true)
if [ -n "$found" ]; then
  echo "outside the core and its tests, these include its internal headers:" >&2
  echo "$found" >&2
  exit 1
fi
