#!/usr/bin/env bash
# The installer as a user runs it, under Wine: its tables read, installed,
# its window started from its Start-menu shortcut (which opens in the user's
# Documents), its qx2qx1.exe on the ladder example; then a table of upgrades,
# each installed over an earlier or a later package and removed without a
# trace. Run by test_windows.sh on a display, after it has built the
# installer, with its Wine ($wine, $wineserver, $WINEPREFIX), build
# directory ($dir) and version ($declared). Wine's menu builder is off
# there: a shortcut makes no desktop entry on the host.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ladder_example.sh
# Wine ends before its display goes.
trap '"$wineserver" -k 2>/dev/null || true' EXIT
msi="$dir/QX2QX1_map_converter-$declared-windows-x64.msi"
work=$(mktemp -d "$dir/installer.XXXXXX")
installed="$WINEPREFIX/drive_c/Program Files/QX2QX1 map converter"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
product="QX2 to QX1 map converter"
fail() { echo "installer: $*" >&2; exit 1; }
# A table of a package, without its three header lines.
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
property() { table "$1" Property | sed -n "s/^$2\t//p"; }
package_code() { msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'; }

# Other builds, made as cheaply as a build makes its own: the staged files,
# each with a line that names the build at its end (Windows reads nothing
# past an executable's last section, so the version record stays), packaged
# as another version or the same one.
package() {
  local name=$1 version=$2 file
  cp -r "$dir/msi-staging" "$work/$name"
  for file in "$work/$name"/*; do printf '%s\r\n' "Build $name of $version." >> "$file"; done
  cmake -DVERSION="$version" -DSTAGING="$work/$name" -DOUTPUT="$work/$name.msi" -P "$dir/make_msi.cmake"
}
fourth=$(echo "$declared" | awk -F. '{ printf "%d.%d.%d.%d", $1, $2, $3, $4 + 1 }')
next=$(echo "$declared" | awk -F. '{ printf "%d.%d.%d.0", $1, $2, $3 + 1 }')
package rebuilt "$declared"
package fourth "$fourth"
package next "$next"
# The package of each name and what it installs.
package_of() { if [ "$1" = first ]; then echo "$msi"; else echo "$work/$1.msi"; fi; }
staged_of() { if [ "$1" = first ]; then echo "$dir/msi-staging"; else echo "$work/$1"; fi; }

# What the packages hold, read from their tables.
files=$(table "$msi" File | cut -f3 | LC_ALL=C sort | tr '\n' ' ')
[ "$files" = "QX2QX1_map_converter.exe README.txt qx2qx1.exe " ] || fail "unexpected files: $files"
shortcut=$(table "$msi" Shortcut | cut -f2,3,5,9,12)
[ "$shortcut" = "$(printf 'ProgramMenuFolder\tQX2 to QX1 map converter\t[#WindowProgram]\tprogram_icon.ico\tPersonalFolder')" ] ||
  fail "unexpected shortcut: $shortcut"
[ -z "$(table "$msi" Registry)" ] || fail "the package writes registry values of its own"
# Each executable carries the version of its own version record, in the
# package of another version too; the Polish block of the record is 1045.
for name in first fourth; do
  versions=$(table "$(package_of $name)" File | cut -f3,5,6 | LC_ALL=C sort)
  [ "$versions" = "$(printf 'QX2QX1_map_converter.exe\t%s\t1045\nREADME.txt\t\t\nqx2qx1.exe\t%s\t1045' "$declared" "$declared")" ] ||
    fail "unexpected file versions in the $name package: $versions"
done
# The upgrade finds every build up to and including its own version, and a
# newer version refuses it.
upgrade_code=$(property "$msi" UpgradeCode)
upgrade=$(table "$msi" Upgrade | LC_ALL=C sort)
[ "$upgrade" = "$(printf '%s\t\t%s\t\t513\t\tWIX_UPGRADE_DETECTED\n%s\t%s\t\t\t2\t\tWIX_DOWNGRADE_DETECTED' \
                  "$upgrade_code" "$declared" "$upgrade_code" "$declared")" ] || fail "unexpected upgrade table: $upgrade"
table "$msi" LaunchCondition | grep -qx $'NOT WIX_DOWNGRADE_DETECTED\tA newer version of QX2 to QX1 map converter is already installed.' ||
  fail "no launch condition against a newer version"
# Every build is a product and a package of its own, of one upgrade code;
# the same files make the same package again.
codes=
for name in first rebuilt fourth next; do
  [ "$(property "$(package_of $name)" UpgradeCode)" = "$upgrade_code" ] || fail "the upgrade code of the $name package changed"
  codes+="$(property "$(package_of $name)" ProductCode) $(package_code "$(package_of $name)") "
done
[ "$(echo $codes | tr ' ' '\n' | sort -u | wc -l)" = 8 ] || fail "product or package codes shared between builds: $codes"
cmake -DOUTPUT="$work/again.msi" -P "$dir/make_msi.cmake"
[ "$(property "$work/again.msi" ProductCode) $(package_code "$work/again.msi")" = \
  "$(property "$msi" ProductCode) $(package_code "$msi")" ] || fail "the same files made another product"

# The products in "Apps & features", one a line: product code and version.
entries() {
  "$wine" reg query "$uninstall" /s 2>/dev/null | tr -d '\r' | awk -v name="$product" '
    /^HKEY/ { if (ours) print key, version; key = $0; sub(/.*\\/, "", key); ours = 0; version = "" }
    $1 == "DisplayName" && substr($0, index($0, "REG_SZ") + 10) == name { ours = 1 }
    $1 == "DisplayVersion" { version = $3 }
    END { if (ours) print key, version }'
}
entry() { "$wine" reg query "$uninstall\\$1" 2>/dev/null | tr -d '\r'; }
# What an earlier check that failed halfway left installed goes first.
entries | while read -r code _; do timeout 120 "$wine" msiexec /x "$code" /qn || true; done

# The registry's keys and the prefix's files, to compare after each removal.
snapshot() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  { sed -n 's/^\(\[[^]]*\]\).*/\1/p' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg"
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path ./users/\*/Temp -prune -o -print)
  } | LC_ALL=C sort > "$1"
}
snapshot "$work/before.txt"
# The Windows Installer's own empty folders of keys, made by the first
# package it installs, stay as on any Windows.
left_behind() {
  snapshot "$work/after.txt"
  LC_ALL=C comm -13 "$work/before.txt" "$work/after.txt" |
    grep -Ev '^\[Software\\\\(Classes\\\\Installer|Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer(\\\\UserData\\\\S-1-5-18)?)\\\\[A-Za-z]+\]$' || true
}

# Installed quietly, as a software centre or winget installs it.
timeout 120 "$wine" msiexec /i "$msi" /qn || fail "msiexec /i failed"
listed=$(cd "$installed" && ls | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "QX2QX1_map_converter.exe README.txt qx2qx1.exe " ] || fail "unexpected installed files: $listed"
cmp "$dir/msi-staging/README.txt" "$installed/README.txt"
lnk=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/QX2 to QX1 map converter.lnk')
[ -n "$lnk" ] || fail "no Start-menu shortcut"
# The uninstall entry in full; Wine leaves EstimatedSize at 0 and shows
# ARPSIZE as Size.
first=$(property "$msi" ProductCode)
author_url=$(property "$msi" ARPURLINFOABOUT)
size_kib=$(( ($(cat "$dir"/msi-staging/* | wc -c) + 1023) / 1024 ))
windows_folder=$("$wine" winepath -w "$installed" | tr -d '\r')
values=$(entry "$first")
for value in "DisplayVersion    REG_SZ    $declared" 'Publisher    REG_SZ    Vorlin' \
             "InstallLocation    REG_SZ    $windows_folder\\" "HelpLink    REG_SZ    $author_url" \
             "URLInfoAbout    REG_SZ    $author_url" "Size    REG_SZ    $size_kib" \
             'Comments    REG_SZ    Converts map files edited with the QX2 map editor into the map format of QX1.'; do
  grep -qxF "    $value" <<<"$values" || fail "the uninstall entry lacks $value: $values"
done
# "Apps & features" shows the icon the installer keeps in the product's key.
icon=$("$wine" reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
       sed -n 's/^ *ProductIcon    REG_SZ    //p')
[ -n "$icon" ] && [ -f "$("$wine" winepath -u "$icon" 2>/dev/null | tr -d '\r')" ] || fail "no icon for the entry: $icon"

# The shortcut, read back through the shell: the installed window, started
# in the user's Documents.
documents=$("$wine" winepath -w "$WINEPREFIX/drive_c/users/$(id -un)/Documents" | tr -d '\r')
read_back=$(timeout 60 "$wine" "$dir/bin/shortcut_probe.exe" "$("$wine" winepath -w "$lnk" | tr -d '\r')" | tr -d '\r')
[ "$read_back" = "$(printf '%s\\QX2QX1_map_converter.exe\n%s\\' "$windows_folder" "$documents")" ] ||
  fail "unexpected shortcut target and working folder: $read_back"
# The window, started from its shortcut, shows its caption with the version
# (read from its own executable, not from the working folder); the
# installed qx2qx1.exe converts.
caption="QX2 to QX1 map converter by vorlin  ver.$declared"
"$wine" start /unix "$lnk"
[ "$(timeout 120 "$wine" "$dir/bin/window_probe.exe" "$caption" 60 | tr -d '\r')" = "$caption" ] ||
  fail "the installed window did not show \"$caption\""
mkdir "$work/ladder"
convert_ladder_example "$installed/qx2qx1.exe" "$work/ladder"

# What is installed: the entries and every installed file's bytes.
state() { entries; (cd "$installed" 2>/dev/null && sha256sum -- *) || true; }
# Each case: one package installed (the first case finds it so), another
# opened over it, then what is installed removed.
on=first
while read -r old new outcome <&3; do
  [ "$on" = "$old" ] || timeout 120 "$wine" msiexec /i "$(package_of "$old")" /qn || fail "msiexec /i of $old failed"
  on=$old
  case $outcome in
  upgraded)
    # One entry, the new one's; its files in place.
    timeout 120 "$wine" msiexec /i "$(package_of "$new")" /qn || fail "msiexec /i of $new over $old failed"
    [ "$(entries)" = "$(property "$(package_of "$new")" ProductCode) $(property "$(package_of "$new")" ProductVersion)" ] ||
      fail "$new over $old left these entries: $(entries)"
    for file in QX2QX1_map_converter.exe qx2qx1.exe README.txt; do
      cmp "$(staged_of "$new")/$file" "$installed/$file" || fail "$new over $old kept the old $file"
    done
    on=$new ;;
  refused)
    # With its message, as the user who opens the package sees it; nothing
    # changes.
    before=$(state)
    "$wine" msiexec /i "$(package_of "$new")" & installer=$!
    message=$(timeout 120 "$wine" "$dir/bin/window_probe.exe" "Install Failed" 60 --text | tr -d '\r' | tail -n +2)
    status=0
    wait "$installer" || status=$?
    [ "$message" = "A newer version of QX2 to QX1 map converter is already installed." ] ||
      fail "$new over $old showed: $message"
    [ "$status" != 0 ] || fail "$new over $old was refused with exit status 0"
    [ "$(state)" = "$before" ] || fail "the refused $new changed what was installed: $(state)"
    ;;
  esac
  # Removed quietly: every file, folder, shortcut and registry key it made goes.
  timeout 120 "$wine" msiexec /x "$(package_of "$on")" /qn || fail "msiexec /x of $on failed"
  on=
  left=$(left_behind)
  [ -z "$left" ] || fail "left behind after removing $old and $new: $left"
  echo "installer: $new ($(property "$(package_of "$new")" ProductVersion)) over $old ($(property "$(package_of "$old")" ProductVersion)): $outcome, removed cleanly"
done 3<<CASES
first    rebuilt  upgraded
first    fourth   upgraded
fourth   next     upgraded
next     first    refused
CASES
rm -rf "$work"
echo "$(basename "$msi"): installed, its window (in Documents) and qx2qx1.exe ran, upgraded by every later build, refused over a newer one, removed cleanly"
