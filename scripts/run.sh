#!/usr/bin/env bash
# Builds the optimised system and runs the main job on the default simulated
# machine: a demo package (package description file and a firmware image for
# the SEP of the DE-12 enclosure behind the host bus adapter) is made, a query shows what would be flashed,
# the flash runs, and a second query shows the new revisions. The machine
# keeps its SEP revisions in a state file between the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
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

# The DE-12 SEP takes its image as S-record text.
"$bin/ef-sim-image" "DE-12 SEP" 1.50 "$demo/package/de12sep-1.50.srec" --srecords
cat >"$demo/package/zrsepflash.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<zyr_package>
  <name><name_xlate lang="en">DE-12 enclosure SEP firmware 1.50</name_xlate></name>
  <description>
    <description_xlate lang="en"><![CDATA[Updates the storage enclosure processors of DE-12 enclosures.]]></description_xlate>
  </description>
  <version value="1.50"/>
  <alt_name><alt_name_xlate lang="en">DE-12 SEP firmware</alt_name_xlate></alt_name>
  <installation><install><install_caps silent="yes"/><reboot_required value="no"/></install></installation>
</zyr_package>
XML

cd "$demo/package"
host=("$bin/ostrel-host" "$bin/ostrel-sep-flash.so")
step() {
  echo
  echo "######## $1"
  shift
  local code=0
  "${host[@]}" "$@" || code=$?
  echo "######## exit code $code"
}
step "query: what would be flashed" -q -t DE-12 -v 1.50 -i de12sep-1.50.srec
step "flash" -s -t DE-12 -v 1.50 -i de12sep-1.50.srec
step "query: the new revisions" -q -t DE-12 -v 1.50
echo
echo "SEP revisions kept by the simulated machine ($EF_SIM_STATE):"
cat "$EF_SIM_STATE"
echo
