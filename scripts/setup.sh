#!/usr/bin/env bash
# Installs everything the project needs to build, run and test on Debian 12,
# the Windows cross build and Wine included. Does nothing when all is there.
set -euo pipefail
packages=(
  ca-certificates cmake make g++ pkg-config
  qt6-base-dev libgl1-mesa-dev libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth imagemagick fonts-dejavu-core fonts-dejavu-extra time
  g++-mingw-w64-x86-64-posix wine64
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
