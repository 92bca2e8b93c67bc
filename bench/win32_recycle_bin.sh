#!/usr/bin/env bash
# The Windows window under Wine converting MAPS small maps in place, every
# original kept in a Recycle Bin that already holds BIN_ITEMS items, against
# the same window run replacing older conversions of the same maps (each
# map replaces a file, so the same flushes; nothing is kept), alternated,
# ROUNDS times, on one display; prints each round, the medians and their
# ratio (target: at most 1.25). Under Wine the Recycle Bin is the
# freedesktop.org Trash of XDG_DATA_HOME: a folder of the benchmark's own,
# filled before each round. BENCH_BEFORE=/path/to/an/older/win32_window_bench.exe
# times that build's run in place too (BEFORE_MAPS maps, 100 by default:
# an older build may take seconds a map).
#   bash bench/win32_recycle_bin.sh [build-windows]   (ROUNDS=3 MAPS=2000 BIN_ITEMS=5000)
# The build directory is one that scripts/test_windows.sh made (its Wine
# prefix has the windows' fonts); the benchmark is built there if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(cd "${1:-build-windows}" && pwd)
rounds=${ROUNDS:-3}
maps=${MAPS:-2000}
bin_items=${BIN_ITEMS:-5000}
before=${BENCH_BEFORE:-}
before_maps=${BEFORE_MAPS:-100}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$dir/bin/win32_window_bench.exe" ] || cmake --build "$dir" -j3 --target win32_window_bench >/dev/null
[ -x build/bench/make_bench_map ] && [ -x build/cli/qx2qx1 ] ||
  cmake --build build -j3 --target make_bench_map qx2qx1 >/dev/null
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d "${BENCH_DIR:-/tmp}/qxwinbin.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/maps" "$work/converted"
build/bench/make_bench_map --batch ladders 1024 "$maps" "$work/maps"
build/cli/qx2qx1 -q -o "$work/converted" "$work"/maps/*.map
# The bin's earlier items, as Wine leaves them: a file and its .trashinfo.
mkdir -p "$work/full-bin/files" "$work/full-bin/info"
for i in $(seq "$bin_items"); do
  : > "$work/full-bin/files/old$i.txt"
  printf '[Trash Info]\nPath=/home/user/old%d.txt\nDeletionDate=2026-01-01T00:00:00\n' "$i" \
    > "$work/full-bin/info/old$i.txt.trashinfo"
done
export XDG_DATA_HOME="$work/data"
export work wine wineserver dir rounds maps bin_items before before_maps
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -e
  fresh_bin() { rm -rf "$XDG_DATA_HOME" && mkdir -p "$XDG_DATA_HOME" && cp -al "$work/full-bin" "$XDG_DATA_HOME/Trash"; }
  in_place() {  # window-bench maps: the run in place of the first maps, its originals binned
    rm -rf "$work/here" && mkdir "$work/here"
    ls "$work/maps" | head -n "$2" | sed "s|^|$work/maps/|" | xargs cp -t "$work/here"
    fresh_bin
    line=$(timeout 1800 "$wine" "$1" "$work/here" "$work/here" | tr -d "\r")
    kept=$(ls "$work/here" | grep -vc "\.map$" || true)
    binned=$(( $(ls "$XDG_DATA_HOME/Trash/files" | wc -l) - bin_items ))
    [ "$kept" = 0 ] && [ "$binned" = "$2" ] || { echo "in place: $kept files kept beside, $binned binned of $2" >&2; exit 1; }
    echo "$line"
  }
  cd "$work"
  "$wineserver" -p 60
  for round in $(seq "$rounds"); do
    rm -rf src out && cp -r maps src && cp -r converted out
    echo "round $round: replacing $("$wine" "$dir/bin/win32_window_bench.exe" src out | tr -d "\r")"
    diff -rq out converted >/dev/null || { echo "replacing: the outputs are not the conversions" >&2; exit 1; }
    echo "round $round: kept $(in_place "$dir/bin/win32_window_bench.exe" "$maps")"
    [ -z "$before" ] || echo "round $round: before $(in_place "$before" "$before_maps")"
  done
  "$wineserver" -k' 2>/dev/null | tee "$work/rounds.txt"
awk -v maps="$maps" -v items="$bin_items" -v before_maps="$before_maps" '
  function median(list, n,   sorted, i, j, t) {
    for (i = 1; i <= n; ++i) sorted[i] = list[i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  $3 == "replacing" { replacing[++r] = $11 }
  $3 == "kept" { kept[++k] = $11 }
  $3 == "before" { old[++b] = $11 }
  END {
    printf "%d maps, medians over %d rounds: replacing older conversions %d ms; in place, originals to a Recycle Bin of %d items, %d ms; ratio %.2f\n",
      maps, r, median(replacing, r), items, median(kept, k), median(kept, k) / median(replacing, r)
    if (b) printf "the older build in place, %d maps: %d ms (%.1f maps/s, against %.1f maps/s now)\n",
      before_maps, median(old, b), before_maps * 1000 / median(old, b), maps * 1000 / median(kept, k)
  }' "$work/rounds.txt"
