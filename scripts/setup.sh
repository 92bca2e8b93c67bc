#!/usr/bin/env bash
# Installs everything the project needs to build, run and test on Debian 12.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  ca-certificates cmake make g++ pkg-config \
  qt6-base-dev libgl1-mesa-dev libcli11-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang-14 libclang-rt-14-dev \
  xvfb xauth imagemagick fonts-dejavu-core fonts-dejavu-extra time
