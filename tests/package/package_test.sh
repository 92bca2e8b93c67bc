#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a
# temporary root and runs the programs from there: what a user installs
# must hold everything and run on its declared dependencies.
# Usage: package_test.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 app_id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! (cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(echo "$work"/out/*.deb)
echo "package: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -q "\b$library\b" <<<"$depends" || { echo "FAIL: no dependency on $library"; exit 1; }
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in \
    usr/bin/qx2qx1 \
    usr/bin/QX2QX1_map_converter \
    "usr/share/applications/$app_id.desktop" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "usr/share/icons/hicolor/32x32/apps/$app_id.png" \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    usr/share/man/man1/qx2qx1.1 \
    usr/share/bash-completion/completions/qx2qx1; do
  [ -s "$root/$file" ] || { echo "FAIL: the package has no $file"; exit 1; }
done
file_type=$(file -b "$root/usr/share/icons/hicolor/32x32/apps/$app_id.png")
grep -q "PNG image data, 32 x 32" <<<"$file_type" || { echo "FAIL: the icon is $file_type"; exit 1; }

bash -c "source '$root/usr/share/bash-completion/completions/qx2qx1' && complete -p qx2qx1" >/dev/null ||
  { echo "FAIL: the packaged completion does not register for qx2qx1"; exit 1; }

shown=$("$root/usr/bin/qx2qx1" --version)
grep -qF "$version" <<<"$shown" || { echo "FAIL: --version shows '$shown'"; exit 1; }

# A map with no ladder in it: only the map bit changes, from 20 to 19.
maps=$work/maps
mkdir -p "$maps"
{ printf '\x00\x00\x00\x14'; head -c 60 /dev/zero; } >"$maps/plain.map"
{ printf '\x00\x00\x00\x13'; head -c 60 /dev/zero; } >"$work/expected.map"
"$root/usr/bin/qx2qx1" -q -o "$work/converted" "$maps/plain.map"
cmp "$work/expected.map" "$work/converted/plain.map"

# The window starts on the packaged libraries and ends as a SIGTERM asks.
bash "$(dirname "$0")/../ui/qt/window_program_ends_on_term.sh" "$root/usr/bin/QX2QX1_map_converter"
echo "the packaged qx2qx1 and window run"
