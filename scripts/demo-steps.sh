# The demo of the main job, sourced by scripts/run.sh and scripts/windows.sh:
# the package description file, and the query, flash and second query run
# through a host command. Both work in the current folder (the package).

# Writes the package description file of the DE-12 SEP firmware 1.50.
demo_package() {
  cat >zrsepflash.xml <<'XML'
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
}

# demo_runs STATE-FILE HOST-COMMAND...: the three runs, each with its exit
# code, then the SEP revisions the machine kept.
demo_runs() {
  local state=$1
  shift
  local host=("$@")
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
  echo "SEP revisions kept by the simulated machine ($state):"
  cat "$state"
  echo
}
