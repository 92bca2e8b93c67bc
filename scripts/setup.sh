#!/usr/bin/env bash
# Installs everything the project needs to build, run and test on Debian 12,
# the Windows cross build and Wine included. Does nothing, and needs neither
# root nor the network, when all of it is there already; it installs only
# what is missing and upgrades nothing else.
set -euo pipefail
packages=(
  ca-certificates cmake make g++ pkg-config
  qt6-base-dev libgl1-mesa-dev libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format-14
  xvfb xauth x11-utils imagemagick fonts-dejavu-core fonts-dejavu-extra time groff-base
  g++-mingw-w64-x86-64-posix wine64 fonts-wine wixl msitools
  desktop-file-utils appstream dpkg-dev file
  fuse3 exfatprogs exfat-fuse dosfstools fusefat
  trash-cli python3 strace
  dbus-daemon at-spi2-core python3-pyatspi
)
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ { print $1 }' || true)
missing=()
for package in "${packages[@]}"; do
  grep -qx "$package" <<<"$installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
