#!/usr/bin/env bash
# The installer as a user runs it, under Wine: installed, its window started
# from its Start-menu shortcut, its qx2qx1.exe on the ladder example, upgraded
# in place by a later version, and removed without a trace. Run by
# test_windows.sh on a display, after it has built the installer, with its
# Wine ($wine, $wineserver, $WINEPREFIX), build directory ($dir) and
# version ($declared). Wine's menu builder is off there: a shortcut makes no
# desktop entry on the host.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ladder_example.sh
# Wine ends before its display goes.
trap '"$wineserver" -k 2>/dev/null || true' EXIT
msi="$dir/QX2QX1_map_converter-$declared-windows-x64.msi"
work=$(mktemp -d "$dir/installer.XXXXXX")
installed="$WINEPREFIX/drive_c/Program Files/QX2QX1 map converter"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
upgrade_code=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^UpgradeCode\t//p')
product_code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }
fail() { echo "installer: $*" >&2; exit 1; }

# What the package holds, read from its tables.
files=$(msiinfo export "$msi" File | tr -d '\r' | tail -n +4 | cut -f3 | LC_ALL=C sort | tr '\n' ' ')
[ "$files" = "QX2QX1_map_converter.exe README.txt qx2qx1.exe " ] || fail "unexpected files: $files"
shortcut=$(msiinfo export "$msi" Shortcut | tr -d '\r' | tail -n +4 | cut -f2,3,5,9,12)
[ "$shortcut" = "$(printf 'ProgramMenuFolder\tQX2 to QX1 map converter\t[#WindowProgram]\tprogram_icon.ico\tINSTALLDIR')" ] ||
  fail "unexpected shortcut: $shortcut"
[ -z "$(msiinfo export "$msi" Registry | tail -n +4)" ] || fail "the package writes registry values of its own"

first=$(product_code "$msi")
later=$(echo "$declared" | awk -F. '{ printf "%d.%d.%d.0", $1, $2, $3 + 1 }')
second={$(cmake -DVERSION="$later" -P cmake/msi_product_code.cmake)}
# A product's uninstall entry, or nothing.
entry() {
  local values
  values=$("$wine" reg query "$uninstall\\$1" 2>/dev/null) && printf '%s\n' "$values" | tr -d '\r'
}
# What an earlier check that failed halfway left installed goes first.
if [ -e "$installed" ]; then
  for code in "$first" "$second"; do
    [ -z "$(entry "$code")" ] || timeout 120 "$wine" msiexec /x "$code" /qn
  done
fi

# The registry's keys and the prefix's files, to compare after the removal.
snapshot() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  { sed -n 's/^\(\[[^]]*\]\).*/\1/p' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path ./users/\*/Temp -prune -o -print)
  } | LC_ALL=C sort > "$1"
}
snapshot "$work/before.txt"

# Installed quietly, as a software centre or winget installs it.
timeout 120 "$wine" msiexec /i "$msi" /qn || fail "msiexec /i failed"
listed=$(cd "$installed" && ls | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "QX2QX1_map_converter.exe README.txt qx2qx1.exe " ] || fail "unexpected installed files: $listed"
cmp "$dir/msi-staging/README.txt" "$installed/README.txt"
lnk=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/QX2 to QX1 map converter.lnk')
[ -n "$lnk" ] || fail "no Start-menu shortcut"
entry "$first" | grep -q "DisplayVersion    REG_SZ    $declared\$" || fail "no uninstall entry of $declared"
entry "$first" | grep -q 'Publisher    REG_SZ    Vorlin$' || fail "the uninstall entry names no publisher"
# "Apps & features" shows the icon the installer keeps in the product's key.
icon=$("$wine" reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
       sed -n 's/^ *ProductIcon    REG_SZ    //p')
[ -n "$icon" ] && [ -f "$("$wine" winepath -u "$icon" 2>/dev/null | tr -d '\r')" ] || fail "no icon for the entry: $icon"

# The window, started from its shortcut (in the program's folder), shows
# its caption with the version; the installed qx2qx1.exe converts.
caption="QX2 to QX1 map converter by vorlin  ver.$declared"
"$wine" start /unix "$lnk"
[ "$(timeout 120 "$wine" "$dir/bin/window_probe.exe" "$caption" 60 | tr -d '\r')" = "$caption" ] ||
  fail "the installed window did not show \"$caption\""
mkdir "$work/ladder"
convert_ladder_example "$installed/qx2qx1.exe" "$work/ladder"

# A later version, from the same programs and a changed read-me, replaces
# this one in place: one entry, the new files.
cp -r "$dir/msi-staging" "$work/later"
echo "A later version." >> "$work/later/README.txt"
cmake -DVERSION="$later" -DSTAGING="$work/later" -DOUTPUT="$work/later.msi" -P "$dir/make_msi.cmake"
[ "$(product_code "$work/later.msi")" = "$second" ] && [ "$second" != "$first" ] ||
  fail "the product codes of $declared and $later: $first, $second"
[ "$(msiinfo export "$work/later.msi" Property | tr -d '\r' | sed -n 's/^UpgradeCode\t//p')" = "$upgrade_code" ] ||
  fail "the upgrade code changed with the version"
timeout 120 "$wine" msiexec /i "$work/later.msi" /qn || fail "msiexec /i of $later failed"
entries=$("$wine" reg query "$uninstall" /s 2>/dev/null | tr -d '\r' | grep -c 'DisplayName    REG_SZ    QX2 to QX1 map converter$' || true)
[ "$entries" = 1 ] || fail "$entries uninstall entries after the upgrade"
entry "$second" | grep -q "DisplayVersion    REG_SZ    $later\$" || fail "no uninstall entry of $later"
[ -z "$(entry "$first")" ] || fail "the entry of $declared is still there"
cmp "$work/later/README.txt" "$installed/README.txt" || fail "the upgrade kept the old read-me"

# Removed quietly: every file, folder, shortcut and registry key it made goes.
timeout 120 "$wine" msiexec /x "$work/later.msi" /qn || fail "msiexec /x failed"
snapshot "$work/after.txt"
# The Windows Installer's own empty folders of keys, made by the first
# package it installs, stay as on any Windows.
left=$(LC_ALL=C comm -13 "$work/before.txt" "$work/after.txt" |
       grep -Ev '^\[Software\\\\(Classes\\\\Installer|Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer(\\\\UserData\\\\S-1-5-18)?)\\\\[A-Za-z]+\]$' || true)
[ -z "$left" ] || fail "left behind after the removal: $left"
rm -rf "$work"
echo "$(basename "$msi"): installed, its window and qx2qx1.exe ran, $later upgraded it in place, removed cleanly"
