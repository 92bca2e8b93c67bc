#!/usr/bin/env bash
# Builds the core, qx2qx1.exe, the window and their tests for 64-bit Windows
# and runs them under Wine: the test suites without a display, the window's
# suites on a display of their own (Xvfb) at 96 and at 144 DPI and their
# scales suites at 96 to 192 DPI on screens of every size, then the
# download (.zip) unpacked and its qx2qx1.exe on the 56-byte ladder example,
# then the installer (.msi) installed, its window started from its shortcut,
# upgraded by other builds, refused over a newer one and removed. The build goes
# to build-windows/ (or the directory given), Wine's prefix inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
# Everything, every test program among it, and the installer.
cmake --build "$dir" -j"$(nproc)"
cmake --build "$dir" -j"$(nproc)" --target msi
dir=$(cd "$dir" && pwd)

export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
other=
not_text=
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [ -z "$other" ] || rm -rf "$other"
  [ -z "$not_text" ] || rm -rf "$not_text"
}
trap cleanup EXIT
# Made once, before the tests start Wine side by side.
timeout 300 "$wine" wineboot --init

# A second drive letter on another file system, for the move across volumes.
if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "$dir")" ]; then
  other=$(mktemp -d /dev/shm/qx-wine-volume.XXXXXX)
  ln -sfn "$other" "$WINEPREFIX/dosdevices/q:"
  export QX_TEST_OTHER_VOLUME='Q:\'
fi

# A folder whose name is not valid text. A Windows program cannot make one
# under Wine (Wine has no unpaired surrogates in names); a Unix name that is
# not UTF-8 is what Wine shows in their stead, with U+FFFD for each odd byte.
not_text=$(mktemp -d "$dir/not-text.XXXXXX")
mkdir "$not_text/bad$(printf '\xff\xfe') name"
export QX_TEST_FOLDER_NOT_TEXT="Z:$(printf '%s' "$not_text" | tr / '\\')"

# Every suite but the windows', which need a display.
timeout 900 ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --timeout 300 -LE win32

# The windows, driven with window messages on a display. Debian's Wine does
# not find the Tahoma and MS Sans Serif faces of fonts-wine by itself: the
# prefix's Fonts folder gets them, where a Windows system keeps its own.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# Xvfb has no window manager: Wine draws the windows' frames itself, and a
# closing window does not wait for a manager that never answers.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# A Wine started without a display cannot make windows: start afresh.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
export wine wineserver
# The screen's DPI, which Wine takes from the prefix's LogPixels when it starts.
set_dpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}
# The window suites (label win32), one after the other on one display of
# their own, large enough for the window at twice the design's DPI. Takes a
# GoogleTest filter ("" for every test).
run_window_suites() {
  # Wine is ended before its display goes. Its note on the drive Z: volume,
  # which has no label to read, is noise here.
  timeout 600 xvfb-run -a -s "-screen 0 2560x1600x24" sh -c '
    status=0
    [ -z "$2" ] || export GTEST_FILTER="$2"
    GTEST_BRIEF=1 ctest --test-dir "$1" --output-on-failure -L win32 || status=1
    "$wineserver" -k
    exit $status' sh "$dir" "$1" 2>&1 |
    tr -d '\r' | grep -v 'FS volume label and serial are not available'
}
set_dpi 96
run_window_suites "-*Scales*"
# On a screen of 144 DPI (150 %) the windows start laid out, drawn and
# lettered at that DPI, nothing clipped.
set_dpi 144
run_window_suites '*LaidOut*:*Dpi*:*Font*:*Draws*:*Frame*:*Fixed*:*Paints*:*Themed*'
# Both windows at 100 to 200 % on the work areas of the screens people have,
# from 1366 x 768 to 3840 x 2160, which the suites set in turn: one screen
# that holds the largest, and one start of Wine for each DPI.
for dpi in 96 120 144 168 192; do
  set_dpi "$dpi"
  echo "The windows' scales suites at $dpi DPI"
  timeout 300 xvfb-run -a -s "-screen 0 3840x2160x24" sh -c '
    cd "$1/bin" && export GTEST_FILTER="*Scales*" GTEST_BRIEF=1 || exit 1
    status=0
    "$wine" ./win32_window_tests.exe || status=1
    "$wine" ./win32_about_tests.exe || status=1
    "$wineserver" -k
    exit $status' sh "$dir" 2>&1 | tr -d '\r' | grep -v 'FS volume label and serial are not available'
done
# The installed window below starts at 150 %, as before.
set_dpi 144

# The download as a user gets it: the .zip, unpacked, runs on its own.
work=$(mktemp -d "$dir/ladder.XXXXXX")
(cd "$dir" && cpack -G ZIP -B "$work/download" >/dev/null)
zip=$(echo "$work"/download/*.zip)
listed=$(cmake -E tar tf "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "QX2QX1_map_converter.exe README.txt qx2qx1.exe " ] || { echo "unexpected download contents: $listed" >&2; exit 1; }
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
exe=$work/unpacked/qx2qx1.exe
# Its read-me in Windows' line endings: every line ends in CR LF.
if grep -qv $'\r$' "$work/unpacked/README.txt"; then
  echo "README.txt in the download has lines without CR LF" >&2
  exit 1
fi

source scripts/ladder_example.sh
convert_ladder_example "$exe" "$work"
# The version comes from the executable's version record.
declared=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
version=$(timeout 60 "$wine" "$exe" --version | tr -d '\r')
[ "$version" = "qx2qx1 $declared" ] || { echo "unexpected version: $version" >&2; exit 1; }
rm -rf "$work"
echo "$(basename "$zip") unpacked; its qx2qx1.exe under Wine: ladder example converted (52 bytes); $version"

# The installer, under the same Wine, on a display for the installed window.
export dir declared
timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/test_windows_installer.sh 2>&1 |
  tr -d '\r' | grep -v 'FS volume label and serial are not available'
