# The package steps of scripts/deps.sh, scripts/windows.sh and
# scripts/fresh-machine-check.sh, sourced by them: which packages of a list
# are missing, and apt-get run as root (through sudo otherwise) that waits for
# the package manager instead of failing when another program holds its lock.

# missing_packages NAME...: the packages of the list that are not installed,
# one a line.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || echo "$p"
  done
}

# How long apt_get waits for the package manager's lock, in seconds.
package_lock_wait=1800

# apt_get ARGUMENT...: apt-get as root, without questions. While another
# program holds one of the package manager's locks (the other command
# installing its packages, the system's own updates), it says so once and
# tries again every 5 seconds, or as soon as the process apt-get names as the
# lock's holder has ended, for up to package_lock_wait seconds: apt-get stops
# at a lock it cannot get before it changes anything. apt-get's own
# DPkg::Lock::Timeout covers the installing lock only, not the package lists'
# lock of "apt-get update". apt-get's messages are read in English to find
# the lock's; they follow its other output. The wait it reports runs from the
# start of the first try that found the lock held to the start of the try
# that got it: apt-get's own run is not counted.
apt_get() {
  local sudo=() errors code waiting_since="" held try_start holder i
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  errors=$(mktemp)
  while true; do
    code=0
    try_start=$SECONDS
    "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || code=$?
    held=$( ((code == 0)) || grep -m1 'Could not get lock' "$errors" | sed 's/^E: //') || true
    if [[ -z $held ]]; then
      [[ -z $waiting_since ]] || echo "the package manager is free (after $((try_start - waiting_since)) s)"
      break
    fi
    if [[ -z $waiting_since ]]; then
      waiting_since=$try_start
      echo "waiting for the package manager, up to $((package_lock_wait / 60)) minutes: $held"
    elif ((SECONDS - waiting_since >= package_lock_wait)); then
      echo "the package manager is still busy after $((package_lock_wait / 60)) minutes; giving up" >&2
      break
    fi
    # "It is held by process PID (NAME)", where apt-get can tell and /proc
    # shows processes.
    holder=$(sed -n 's/.* held by process \([0-9][0-9]*\).*/\1/p' <<<"$held")
    [[ $holder =~ ^[1-9][0-9]*$ && -d /proc/self ]] || holder=""
    for ((i = 0; i < 10; i++)); do
      sleep 0.5
      [[ -z $holder || -d /proc/$holder ]] || break
    done
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$code"
}
