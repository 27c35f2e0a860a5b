#!/usr/bin/env bash
# A quick check that what a Windows build compiles compiles with the mingw-w64
# tool chain: the seam's Windows side and the code above it that builds on it,
# and the sources of every Windows test program (each test folder but its
# posix/ folders, the tests' support for Windows). Syntax only, no link, no
# Wine (the full cross build is scripts/windows.sh). The headers the tests
# take from the build machine (GoogleTest, the JSON library, Expat's) are
# portable: the check sees them alone, not the machine's other headers.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=x86_64-w64-mingw32-g++-posix
include=$(mktemp -d)
trap 'rm -rf "$include"' EXIT
ln -s /usr/include/gtest /usr/include/gmock /usr/include/nlohmann /usr/include/expat.h \
  /usr/include/expat_external.h "$include/"

sources=(src/platform/*.cpp src/platform/windows/*.cpp src/platform/windows/backend/*.cpp
  src/plugin/ZyrExports.cpp src/plugin/windows/*.cpp src/plugin/WindowsBackend.cpp src/host/OstrelHost.cpp)
mapfile -t tests < <(find tests -name '*.cpp' -not -path '*/posix/*' | sort)

# As the Windows build defines them: Expat's UTF-16 static build with wchar_t
# characters, and the paths some test programs are given (never opened here).
flags=(-std=c++20 -Wall -Wextra -Werror -fsyntax-only -Isrc -Itests -isystem "$include"
  -DXML_UNICODE -DXML_UNICODE_WCHAR_T -DXML_STATIC)
for name in EF_ENGINE_GOLDEN_DIR EF_EXIT_CODE_PROGRAM EF_HOST_BINARY EF_PLUGIN_LIBRARY EF_EXAMPLE_MACHINE \
  EF_BASE_COMPONENT_LIBRARY EF_UNLOADING_HOST EF_HOLDING_PLUGIN_LIBRARY; do
  flags+=("-D$name=\"\"")
done
printf '%s\n' "${sources[@]}" "${tests[@]}" |
  xargs -P "${BUILD_JOBS:-$(nproc)}" -I{} "$compiler" "${flags[@]}" {}
echo "windows compile check: ${#sources[@]} sources of the seam, the plug-in and the host and" \
  "${#tests[@]} sources of the Windows test programs compile"
