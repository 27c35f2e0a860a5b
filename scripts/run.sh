#!/usr/bin/env bash
# Builds the optimised system and runs the main job on the default simulated
# machine: a demo package (package description file and a firmware image for
# the SEP of the DE-12 enclosure behind the host bus adapter) is made, a query shows what would be flashed,
# the flash runs, and a second query shows the new revisions. The machine
# keeps its SEP revisions in a state file between the runs. A summary ends
# it: each run's exit code and meaning, each SEP's revision before and after.
# BUILD_JOBS sets the number of parallel build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DEF_BUILD_TESTS=OFF
cmake --build "$build" ${BUILD_JOBS:+-j "$BUILD_JOBS"}

bin=$(cd "$build/bin" && pwd)
demo=$(pwd)/${DEMO_DIR:-build/demo}
rm -rf "$demo"
mkdir -p "$demo/package"
# The simulated machine's drives (the component log lands on drive C) and its
# state file, both fresh for every run of this script.
export EF_DRIVE_ROOT="$demo/drives"
export EF_SIM_STATE="$demo/machine-state.json"
unset EF_SIM_TOPOLOGY SYSTEMDRIVE
# The simulated machine's clock runs 1000 times faster than wall time unless
# EF_SIM_TIME_SCALE says otherwise: the three-minute wait after the SEPs
# restart lasts 0.18 s.

cd "$demo/package"
# The DE-12 SEP takes its image as S-record text.
"$bin/ef-sim-image" "DE-12 SEP" 1.50 de12sep-1.50.srec --srecords
source "$root/scripts/demo-steps.sh"
demo_package
demo_runs "$EF_SIM_STATE" "$bin/ostrel-host" "$bin/ostrel-sep-flash.so"
