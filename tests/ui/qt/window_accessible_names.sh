#!/usr/bin/env bash
# What a screen reader hears of the window, read back over AT-SPI: the window
# program on an Xvfb display of its own, with a session bus and the
# accessibility bus of its own; every control that the form names has that
# name and its tooltip as its description, and every tooltip is some
# control's description.
# Usage: window_accessible_names.sh QX2QX1_MAP_CONVERTER ACCESSIBLE_TEXTS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
  exec xvfb-run -a dbus-run-session -- bash "$0" --inside "$@"
fi
program=$2
expected=$3
scratch=$(mktemp -d)
launcher=
app=
cleanup() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$launcher" ] || kill "$launcher" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
"$expected" >"$scratch/expected"
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
launcher=$!
mkdir -p "$scratch/home" "$scratch/start"
(cd "$scratch/start" && HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
  XDG_CONFIG_HOME="$scratch/home/config" XDG_RUNTIME_DIR="$scratch/home" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$program") >/dev/null 2>&1 &
app=$!
/usr/bin/python3 "$here/accessible_tree.py" 30 >"$scratch/tree"
/usr/bin/python3 - "$scratch/expected" "$scratch/tree" <<'PY'
import sys
expected = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8")]
tree = [line.rstrip("\n").split("\t") for line in open(sys.argv[2], encoding="utf-8")]
heard = {(row[1], row[2]) for row in tree if len(row) >= 3}
descriptions = {row[2] for row in tree if len(row) >= 3}
faults = []
for name, description in expected:
    if name and (name, description) not in heard:
        faults.append(f"no control named {name!r} with the description {description!r}")
    if not name and description not in descriptions:
        faults.append(f"no control with the description {description!r}")
for fault in faults:
    print("FAIL:", fault)
if faults:
    print("The window as a screen reader hears it:")
    print("".join("  " + "\t".join(row) + "\n" for row in tree))
    sys.exit(1)
print(f"{len(expected)} controls heard by their names and descriptions")
PY
