#!/usr/bin/env bash
# The Windows window at scale under Wine on a virtual display: "Add All" of
# 2,000 small maps and their run, next to qx2qx1.exe -q on the same maps,
# alternated, ROUNDS times (5 by default); prints each round and the
# medians, the ratio both of the medians and of each round's pair (the
# steadier one on a machine whose load changes between rounds). Targets:
# "Add All" under 1 s, the run within 2 x qx2qx1.exe.
#   bash bench/win32_window_run.sh [build-windows]   (ROUNDS=5 MAPS=2000)
# The build directory is one that scripts/test_windows.sh made (its Wine
# prefix has the windows' fonts); the benchmark is built there if missing.
# The window is measured at 96 DPI, whatever DPI the tests left the prefix at.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(cd "${1:-build-windows}" && pwd)
rounds=${ROUNDS:-5}
maps=${MAPS:-2000}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$dir/bin/win32_window_bench.exe" ] && [ -x "$dir/bin/qx2qx1.exe" ] ||
  cmake --build "$dir" -j4 --target win32_window_bench qx2qx1 >/dev/null
[ -x build/bench/make_bench_map ] || cmake --build build -j4 --target make_bench_map >/dev/null
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxwinwindow.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
build/bench/make_bench_map --batch ladders 1024 "$maps" "$work/src"
export work wine wineserver dir rounds
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true

# One display and one Wine server for every round.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
  cd "$work"
  "$wineserver" -p 60
  for round in $(seq "$rounds"); do
    rm -rf out cli && mkdir out cli
    start=$(now_ms)
    "$wine" "$dir/bin/qx2qx1.exe" -q -o cli src/*.map
    echo "round $round: qx2qx1.exe -q $(( $(now_ms) - start )) ms"
    echo "round $round: window $("$wine" "$dir/bin/win32_window_bench.exe" src out | tr -d "\r")"
  done
  "$wineserver" -k' 2>/dev/null | tee "$work/rounds.txt"
awk '
  function median(list, n,   sorted, i, j, t) {
    for (i = 1; i <= n; ++i) sorted[i] = list[i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  /qx2qx1.exe/ { cli[++c] = $5 }
  /window/ { add[++w] = $6; run[w] = $11; gap[w] = $15; ratio[w] = run[w] / cli[w]; cpu[w] = $22 }
  END {
    printf "medians over %d rounds: Add All %d ms; run %d ms; qx2qx1.exe -q %d ms; run / qx2qx1.exe %.2f (of the medians), %.2f (of each round'"'"'s pair); longest message %d ms; window thread %d ms of CPU\n",
      w, median(add, w), median(run, w), median(cli, c), median(run, w) / median(cli, c), median(ratio, w), median(gap, w), median(cpu, w)
  }' "$work/rounds.txt"
