#!/usr/bin/env bash
# qx2qx1 --trash converting a map in place, killed on entering each system
# call of its placing and trashing in turn (strace -e inject=CALL:signal=
# SIGKILL:when=N, for every N the call has in a whole run), then run once
# more: the folder holds the map alone (old or converted, no second name, no
# hidden leftover), the original is in the Trash or still the map, and
# every Trash entry has both its file and its info file. The Trash is this
# test's own (HOME and XDG_DATA_HOME in its scratch folder).
#
# Usage: killed_trashing_test.sh QX2QX1
set -u
program=$1
command -v strace >/dev/null || { echo "strace is missing"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"
trash="$XDG_DATA_HOME/Trash"
calls=(linkat rename renameat renameat2 openat write close fsync mkdir unlinkat fchmod fchown)

fresh() {
    rm -rf "$work/maps" "$HOME"
    mkdir -p "$work/maps"
    # A QX2 map (map bit 20 at offset 3) with no ladders.
    printf '\0\0\0\024%060d' 0 > "$work/maps/x.map"
    cp "$work/maps/x.map" "$work/original"
}

if ! strace -f -qq -o /dev/null true 2>/dev/null; then
    echo "SKIP: this system lets no process trace another"
    exit 77
fi

fresh
counts=$(strace -f -qq -c -U calls,name -o /dev/stdout "$program" -q --trash -o "$work/maps" "$work/maps/x.map")
failures=0
tried=0
for call in "${calls[@]}"; do
    n=$(awk -v c="$call" '$2 == c {print $1}' <<<"$counts")
    for ((when = 1; when <= ${n:-0}; when++)); do
        fresh
        strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:signal=SIGKILL:when=$when" \
            "$program" -q --trash -o "$work/maps" "$work/maps/x.map" >/dev/null 2>&1 &
        wait $! 2>/dev/null
        "$program" -q --trash -o "$work/maps" "$work/maps/x.map" >/dev/null 2>&1
        tried=$((tried + 1))
        problem=
        # A private temporary killed at its own move is its sweep's to clear,
        # not this sequence's.
        left=$(ls -A "$work/maps" | grep -v '^\.tymcz-.*\.tmp$')
        [ "$left" = x.map ] || problem="the folder holds: $(printf '%q ' $left)"
        if [ -z "$problem" ] && ! cmp -s "$work/maps/x.map" "$work/original"; then
            # Converted: the original must be in the Trash, whole, with its entry.
            found=
            for file in "$trash"/files/*; do
                cmp -s "$file" "$work/original" && found=$file
            done
            [ -n "$found" ] || problem="the original is nowhere"
        fi
        for info in "$trash"/info/*.trashinfo; do
            [ -e "$info" ] || continue
            name=$(basename "$info" .trashinfo)
            [ -e "$trash/files/$name" ] || problem="$problem; $name.trashinfo has no file"
        done
        for file in "$trash"/files/*; do
            [ -e "$file" ] || continue
            [ -e "$trash/info/$(basename "$file").trashinfo" ] || problem="$problem; $(basename "$file") has no info file"
        done
        if [ -n "$problem" ]; then
            echo "FAIL killed at $call #$when: $problem"
            failures=$((failures + 1))
        fi
    done
done
echo "$tried kills, $failures failed"
[ "$tried" -gt 0 ] || { echo "FAIL no call of the list was made"; exit 1; }
[ "$failures" -eq 0 ]
