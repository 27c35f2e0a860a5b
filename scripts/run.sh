#!/usr/bin/env bash
# Builds the optimised system and runs the main job on the simulated machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEF_BUILD_TESTS=OFF
cmake --build "$build"
# Until the plug-in and its stand-in host exist, run the benchmarks that are
# there as the demonstration of the built layers.
shopt -s nullglob
for b in "$build"/benchmarks/*; do
  [[ -x $b && -f $b ]] && "$b"
done
echo "build complete: $build"
