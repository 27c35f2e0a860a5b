#!/usr/bin/env bash
# A quick check that the seam's Windows side and the code above it that
# builds on it compile with the mingw-w64 tool chain: syntax only, no link,
# no Wine (the full cross build is scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
files=(src/platform/*.cpp src/platform/windows/*.cpp src/platform/windows/backend/*.cpp
  src/plugin/ZyrExports.cpp src/plugin/windows/*.cpp src/plugin/WindowsBackend.cpp src/host/OstrelHost.cpp)
printf '%s\n' "${files[@]}" |
  xargs -P 2 -I{} "$compiler" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -Isrc {}
echo "windows compile check: ${#files[@]} files compile"
