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

# What an exit code of the host says after a query or after a flash.
code_meaning() {
  local kind=$1 code=$2
  case $code in
  0) if [[ $kind == query ]]; then echo "update needed: a SEP carries a lower version than the image"
     else echo "every SEP flashed"; fi ;;
  2) echo "same version: nothing to flash" ;;
  3) echo "the host's own failure (bad usage, a library that does not load)" ;;
  4) echo "higher version: flashing would be a downgrade" ;;
  5) echo "nothing applicable" ;;
  6) echo "a flash run with no outcome" ;;
  8) if [[ $kind == query ]]; then echo "discovery error"
     else echo "discovery error, or every flash failed"; fi ;;
  14) echo "some flashes failed, others succeeded" ;;
  17) echo "command-line error" ;;
  99) echo "no closing line in the component log" ;;
  *) echo "a flash run that left no outcome" ;;
  esac
}

# The "seps" object of a state file as lines "SEP-ID REVISION".
sep_revisions() {
  [[ -f $1 ]] || return 0
  tr -d '\r' <"$1" | awk '
    /"seps": *\{/ { inside = 1; next }
    inside && /^ *\}/ { inside = 0 }
    inside { gsub(/[",]/, ""); sub(/:/, ""); print $1, $2 }'
}

# demo_runs STATE-FILE HOST-COMMAND...: the three runs, each with its exit
# code, then a summary: each run's exit code and what it means, and each
# SEP's revision before and after the flash as the machine's state file shows
# them.
demo_runs() {
  local state=$1
  shift
  local host=("$@")
  local titles=() kinds=() codes=() before=""
  step() {
    local kind=$1 title=$2
    shift 2
    echo
    echo "######## $title"
    local code=0
    "${host[@]}" "$@" || code=$?
    echo "######## exit code $code"
    titles+=("$title")
    kinds+=("$kind")
    codes+=("$code")
  }
  step query "query: what would be flashed" -q -t DE-12 -v 1.50 -i de12sep-1.50.srec
  before=$(sep_revisions "$state")
  step flash "flash" -s -t DE-12 -v 1.50 -i de12sep-1.50.srec
  step query "query: the new revisions" -q -t DE-12 -v 1.50
  local after
  after=$(sep_revisions "$state")

  echo
  echo "======================================== Summary"
  local i
  for i in "${!titles[@]}"; do
    printf '%d. %-30s exit %-3s %s\n' $((i + 1)) "${titles[$i]}" "${codes[$i]}" \
      "$(code_meaning "${kinds[$i]}" "${codes[$i]}")"
  done
  echo
  if [[ -z $after ]]; then
    echo "SEP revisions: the machine wrote no state file ($state)"
    return
  fi
  echo "SEP revisions before and after the flash ($state):"
  printf '  %-20s %-8s %s\n' SEP before after
  local id revision
  while read -r id revision; do
    local old
    old=$(awk -v id="$id" '$1 == id { print $2 }' <<<"$before")
    printf '  %-20s %-8s %s%s\n' "$id" "${old:-?}" "$revision" "$([[ ${old:-} != "$revision" ]] && echo "  (changed)")"
  done <<<"$after"
}
