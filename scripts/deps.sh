#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# What scripts/windows-compile-check.sh compiles for Windows needs the
# mingw-w64 tool chain and zlib's mingw-w64 headers.
set -euo pipefail
source "$(dirname "$0")/package-steps.sh"
packages=(g++ cmake ninja-build googletest libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev zlib1g-dev
  nlohmann-json3-dev clang-format g++-mingw-w64-x86-64-posix libz-mingw-w64-dev)
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi
