#!/usr/bin/env bash
# Tries the run command and the test command as a new user would on a fresh
# Debian 12 machine, for maintainers who change a package list: a minimal
# system made with debootstrap (installed when missing) from the archive this
# machine's package sources name, with git added and the Debian entries of
# those sources (release, updates and security suites, as a Debian 12 machine
# has them) as its package sources; in a copy of it, a clean clone of the
# project's committed main runs scripts/run.sh, and in another copy, another
# clone runs scripts/test.sh. Each command starts from nothing:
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

# mounts_below FOLDER: sets the array mounts to the mount points of the
# folder and below it, deepest first. The kernel shows mount points as
# resolved paths, with a space, tab, newline or backslash as an octal escape
# (\040): the folder is compared by its resolved path (symbolic links
# followed) and the mount table's points are decoded, so a folder reached
# through a symbolic link, or whose path has a space, finds its mounts. Fails
# when the mount table cannot be read.
mounts_below() {
  local top line point
  local -a fields found=()
  mounts=()
  top=$(realpath -m -- "$1") || return 1
  top=${top%/}
  if [[ ! -r /proc/self/mountinfo ]]; then
    echo "fresh-machine-check: cannot read /proc/self/mountinfo" >&2
    return 1
  fi
  while IFS= read -r line; do
    read -r -a fields <<<"$line"
    printf -v point '%b' "${fields[4]}"
    if [[ $point == "$top" || $point == "$top"/* ]]; then
      found+=("$point")
    fi
  done </proc/self/mountinfo
  ((${#found[@]})) || return 0
  # Deepest first: a mount below another has the longer path.
  mapfile -d '' -t mounts < <(for point in "${found[@]}"; do printf '%d %s\0' "${#point}" "$point"; done |
    sort -z -rn)
  mounts=("${mounts[@]#* }")
}

# Unmounts what is mounted below a folder; a mount still busy is detached.
unmount_below() {
  local m
  local -a mounts
  mounts_below "$1" || return 1
  for m in "${mounts[@]}"; do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
}

# Removes a folder once nothing is mounted below it (nor when the mount table
# cannot be read), never crossing into another file system.
remove_tree() {
  local -a mounts
  [[ -e $1 ]] || return 0
  unmount_below "$1" || true
  if ! mounts_below "$1" || ((${#mounts[@]})); then
    echo "fresh-machine-check: still mounted below $1, or the mounts cannot be read; not removing it:" \
      "${mounts[@]}" >&2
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

# tree_sources TREE: gives the tree the package sources of a Debian 12
# machine with this machine's suites, in place of debootstrap's "bookworm
# main": every "deb" entry of this machine's sources whose archive is
# Debian's (a URI path ending in /debian or /debian-security), its release,
# updates and security suites among them, with its components and options,
# each suite's release name made bookworm (bookworm-updates stays
# bookworm-updates; a newer machine's trixie-security would become
# bookworm-security). deb822 entries go to
# etc/apt/sources.list.d/debian.sources, one-line entries to
# etc/apt/sources.list; a keyring file an entry names that the tree lacks is
# copied in. Fails when the machine has no such entry.
tree_sources() {
  local tree=$1 list=$1/etc/apt/sources.list deb822=$1/etc/apt/sources.list.d/debian.sources key
  local -a files=()
  local bookworm='function bookworm(s) { if (s !~ /\//) sub(/^[^-]*/, "bookworm", s); return s }'
  rm -f "$list" "$deb822"
  for key in /etc/apt/sources.list.d/*.sources; do
    [[ ! -e $key ]] || files+=("$key")
  done
  if ((${#files[@]})); then
    awk "$bookworm"'
      BEGIN { RS = "" }
      {
        deb = 0; debian = 0; enabled = 1; out = ""
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          line = lines[i]; key = tolower(line)
          if (line ~ /^#/) continue
          if (key ~ /^enabled:[ \t]*no/) enabled = 0
          if (key ~ /^types:/) {
            deb = (line " ") ~ /[ \t]deb[ \t]/
            line = "Types: deb"
          } else if (key ~ /^uris:/) {
            m = split(substr(line, 6), u, /[ \t]+/); line = "URIs:"
            for (j = 1; j <= m; j++) if (u[j] ~ /\/debian(-security)?\/?$/) { line = line " " u[j]; debian = 1 }
          } else if (key ~ /^suites:/) {
            m = split(substr(line, 8), u, /[ \t]+/); line = "Suites:"
            for (j = 1; j <= m; j++) if (u[j] != "" && index(line " ", " " bookworm(u[j]) " ") == 0)
              line = line " " bookworm(u[j])
          }
          out = out line "\n"
        }
        if (deb && debian && enabled) printf "%s%s", (found++ ? "\n" : ""), out
      }' "${files[@]}" >"$deb822"
  fi
  if [[ -f /etc/apt/sources.list ]]; then
    # deb [ OPTION=VALUE ... ] URI SUITE COMPONENT...
    awk "$bookworm"'
      $1 == "deb" {
        i = 2
        if ($2 ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
        if (i + 1 > NF || $i !~ /\/debian(-security)?\/?$/) next
        $(i + 1) = bookworm($(i + 1))
        print
      }' /etc/apt/sources.list >"$list"
  fi
  [[ -s $deb822 ]] || rm -f "$deb822"
  [[ -s $list ]] || rm -f "$list"
  if [[ ! -e $deb822 && ! -e $list ]]; then
    echo "fresh-machine-check: no Debian archive entry in this machine's package sources" >&2
    return 1
  fi
  # Keyrings named by path: "Signed-By: /PATH" and "[signed-by=/PATH]".
  files=()
  for key in "$deb822" "$list"; do
    [[ ! -e $key ]] || files+=("$key")
  done
  while IFS= read -r key; do
    [[ -e $tree$key || ! -f $key ]] || install -D -m 644 "$key" "$tree$key"
  done < <(sed -n -e 's/^Signed-By:[ \t]*\(\/[^ \t]*\)[ \t]*$/\1/Ip' -e 's/.*signed-by=\(\/[^] \t]*\).*/\1/Ip' \
    "${files[@]}")
}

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
tree_sources "$base"
for f in "$base"/etc/apt/sources.list.d/debian.sources "$base"/etc/apt/sources.list; do
  [[ ! -e $f ]] || { echo "its ${f#"$base"/}:" && sed 's/^/  /' "$f"; }
done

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
