#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test; then builds the tests that run several threads with
# ThreadSanitizer, in a tree of their own, and runs those. Each test program
# is one test of CTest. The sanitizer trees keep line tables only (-g1): stack
# traces name file and line, and the trees build in less time. The layers'
# archives are thin (they name the object files instead of holding copies),
# which saves the disk a copy of every object. BUILD_JOBS, when set, bounds
# both the compile jobs and the test programs run at once: a sanitized test
# program takes memory as a compile job does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/windows-compile-check.sh
thin=(-DCMAKE_CXX_ARCHIVE_CREATE="<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
build=${BUILD_DIR:-build/test}
# Test programs run at once: BUILD_JOBS when set, else one per core.
jobs=${BUILD_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEF_SANITIZE=ON -DEF_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${thin[@]}"
cmake --build "$build" ${BUILD_JOBS:+-j "$BUILD_JOBS"}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs"

tsan=${TSAN_BUILD_DIR:-build/tsan}
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEF_SANITIZE_THREAD=ON -DEF_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${thin[@]}"
cmake --build "$tsan" --target threaded_tests ${BUILD_JOBS:+-j "$BUILD_JOBS"}
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir "$tsan" -L threaded --output-on-failure -j "$jobs"
