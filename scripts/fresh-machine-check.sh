#!/usr/bin/env bash
# Tries the run command and the test command as a new user would on a fresh
# Debian 12 machine, for maintainers who change a package list: a minimal
# system made with debootstrap (installed when missing) from the archive this
# machine's package sources name, with git added; in a copy of it, a clean
# clone of the project's committed main runs scripts/run.sh, and in another
# copy, another clone runs scripts/test.sh. Each command starts from nothing:
# no package but the minimal system's and git, no build. Prints each
# command's exit code and wall time (the run command also fails when its
# summary is not query 0, flash 0, query 2) and ends non-zero when one fails.
#
#   scripts/fresh-machine-check.sh [REF]
#
# REF is the branch or commit to clone (default main). BUILD_JOBS is passed to
# the commands. It runs as root (debootstrap, chroot, mounts). Everything is
# in build/fresh-machine: each command's output in run.log and test.log, the
# system of a command that failed until the next run (that of one that passed
# is removed).
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
  exec sudo ${BUILD_JOBS:+BUILD_JOBS="$BUILD_JOBS"} "$0" "$@"
fi
cd "$(dirname "$0")/.."
root=$(pwd)
ref=${1:-main}
out=$root/build/fresh-machine
source scripts/package-steps.sh

# Root reads the repository, whoever owns it.
git() { command git -c safe.directory='*' "$@"; }
commit=$(git rev-parse --verify --quiet "$ref^{commit}") || {
  echo "fresh-machine-check: $ref names no commit of this repository" >&2
  exit 2
}

# The file systems mounted below a folder, deepest first.
mounts_below() {
  awk -v top="$1/" 'index($2 "/", top) == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Unmounts what is mounted below a folder; a mount still busy is detached.
unmount_below() {
  local m
  for m in $(mounts_below "$1"); do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
}

# Removes a folder once nothing is mounted below it, never crossing into
# another file system.
remove_tree() {
  [[ -e $1 ]] || return 0
  unmount_below "$1"
  if [[ -n $(mounts_below "$1") ]]; then
    echo "fresh-machine-check: still mounted below $1, not removing it:" $(mounts_below "$1") >&2
    return 1
  fi
  rm -rf --one-file-system "$1"
}

trap 'unmount_below "$out"' EXIT
remove_tree "$out"
mkdir -p "$out"

# The Debian archive of this machine's package sources: the first URI of a
# "deb" entry whose path ends in /debian (the security archive's does not).
archive=$(
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e $f ]] || continue
    awk 'BEGIN { RS = "" }
      {
        deb = 0; uri = ""
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^Types:/ && (lines[i] " ") ~ /[ \t]deb[ \t]/) deb = 1
          if (lines[i] ~ /^URIs:/) {
            m = split(substr(lines[i], 6), u, /[ \t]+/)
            for (j = 1; j <= m; j++) if (uri == "" && u[j] ~ /\/debian\/?$/) uri = u[j]
          }
        }
        if (deb && uri != "") print uri
      }' "$f"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z+]+:\/\/.*\/debian\/?$/) print $i }' \
      /etc/apt/sources.list
  fi
)
archive=$(head -1 <<<"$archive")
if [[ -z $archive ]]; then
  echo "fresh-machine-check: no Debian archive in this machine's package sources" >&2
  exit 2
fi

mapfile -t missing < <(missing_packages debootstrap)
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

echo "==== a minimal Debian 12 system from $archive, with git"
base=$out/base
debootstrap --variant=minbase --include=git bookworm "$base" "$archive" >"$out/debootstrap.log" 2>&1 || {
  tail -20 "$out/debootstrap.log" >&2
  echo "fresh-machine-check: debootstrap failed (build/fresh-machine/debootstrap.log)" >&2
  exit 1
}

# check NAME SCRIPT: runs the script in a clean clone in a copy of the
# minimal system, with /proc and /dev mounted, its output also in NAME.log;
# sets code and seconds.
check() {
  local name=$1 script=$2 tree=$out/$1 start
  echo "==== $script on a fresh system ($tree)"
  cp -a "$base" "$tree"
  git clone -q --no-checkout --no-hardlinks "$root" "$tree/root/project"
  git -C "$tree/root/project" checkout -q --detach "$commit"
  mount -t proc proc "$tree/proc"
  mount --rbind /dev "$tree/dev"
  mount --make-rslave "$tree/dev"
  start=$SECONDS
  code=0
  chroot "$tree" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${BUILD_JOBS:+BUILD_JOBS="$BUILD_JOBS"} /bin/bash -c "cd /root/project && $script" 2>&1 |
    tee "$out/$name.log" || code=${PIPESTATUS[0]}
  seconds=$((SECONDS - start))
  unmount_below "$tree"
}

failed=0
check run scripts/run.sh
run_code=$code run_seconds=$seconds
# The summary's three runs: query 0, flash 0, query 2.
summary=$(sed -n 's/^[123]\. .* exit \([0-9]*\) .*/\1/p' "$out/run.log" | tail -3 | tr '\n' ' ')
if ((run_code == 0)) && [[ $summary != "0 0 2 " ]]; then
  echo "fresh-machine-check: the run command's summary shows exit codes ${summary:-none}(expected 0 0 2)" >&2
  run_code=1
fi
check test scripts/test.sh
test_code=$code test_seconds=$seconds

echo
echo "==== fresh-machine check of $ref ($commit), $(nproc) cores, BUILD_JOBS=${BUILD_JOBS:-unset}"
for name in run test; do
  code_var=${name}_code seconds_var=${name}_seconds
  printf '%-13s exit %-3s wall time %dm %02ds\n' "scripts/$name.sh" "${!code_var}" \
    $((${!seconds_var} / 60)) $((${!seconds_var} % 60))
  if ((${!code_var} == 0)); then
    remove_tree "$out/$name"
  else
    failed=1
    echo "  kept for a look: build/fresh-machine/$name (output in build/fresh-machine/$name.log)"
  fi
done
remove_tree "$base"
exit "$failed"
