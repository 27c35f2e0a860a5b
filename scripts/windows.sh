#!/usr/bin/env bash
# The Windows build: cross-builds the plug-in DLL, the stand-in host, the
# simulated machine's tools and the Windows tests with Debian's mingw-w64 tool
# chain, runs the tests under Wine, then the main job's query, flash and
# second query on the default simulated machine under Wine (as scripts/run.sh
# does on Linux). Expat (its UTF-16 build) and GoogleTest are cross-built from
# Debian's own sources, once, below build/windows/deps.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/${WINDOWS_BUILD_DIR:-build/windows}
deps=$out/deps
prefix=$deps/prefix
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

# --- The packages: those of every build (scripts/deps.sh: the tool chain,
# zlib for Windows, GoogleTest's source, the JSON library), then Wine and what
# fetches and unpacks Debian's sources.
scripts/deps.sh
source scripts/package-steps.sh
mapfile -t missing < <(missing_packages wine wine64 dpkg-dev)
# Debian's source packages come from the archive the machine already uses: a
# source entry beside each of its package entries, added once.
if ! grep -rqs "^[^#]*deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e $f ]] || continue
    # Each stanza of Debian's archive whose type is "deb", once more as
    # "deb-src".
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[ \t]*deb[ \t]*(\n|$)/ && /(^|\n)URIs:[^\n]*debian/ { sub(/Types:[ \t]*deb/, "Types: deb-src"); print }' "$f"
  done | $SUDO tee /etc/apt/sources.list.d/ef-debian-sources.sources >/dev/null
  [[ -s /etc/apt/sources.list.d/ef-debian-sources.sources ]] || $SUDO rm -f /etc/apt/sources.list.d/ef-debian-sources.sources
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^[ \t]*deb\([ \t][^#]*debian\)/deb-src\1/p' /etc/apt/sources.list |
      $SUDO tee /etc/apt/sources.list.d/ef-debian-sources.list >/dev/null
    [[ -s /etc/apt/sources.list.d/ef-debian-sources.list ]] || $SUDO rm -f /etc/apt/sources.list.d/ef-debian-sources.list
  fi
  missing+=(update-only)
fi
if ((${#missing[@]})); then
  apt_get update
  real=()
  for p in "${missing[@]}"; do [[ $p == update-only ]] || real+=("$p"); done
  if ((${#real[@]})); then
    echo "installing: ${real[*]}"
    apt_get install -y --no-install-recommends "${real[@]}"
  fi
fi

export WINEDEBUG=-all WINEPREFIX=$deps/wine
# Wine makes its prefix when it first starts; programs started together (the
# configure checks, a parallel ctest) would race to make it. It is made here,
# once, and Wine's server is waited for until the prefix is settled.
mkdir -p "$deps"
wineboot -i
wineserver -w
toolchain=$root/cmake/MinGW64Toolchain.cmake
jobs=${BUILD_JOBS:-$(nproc)}

# --- Expat, its UTF-16 build (XML_Char a 2-byte wchar_t), as a static
# library, from Debian's source package of the version the archive offers
# for the machine's own Expat (its candidate: the security update when there
# is one). Built again when that version changes; never from an older
# source, unless EF_EXPAT_TEST_BUILD=1 asks for a test build: then, when the
# archive does not serve the candidate's source, from the newest source it
# does serve, with a warning that names both versions and the fixes the
# older one lacks (from the changelog the candidate's binary package
# carries), shown before the build and again when the command ends.
expat_candidate=$(apt-cache policy libexpat1-dev | awk '/^[ \t]*Candidate:/ { print $2 }')
if [[ -z $expat_candidate || $expat_candidate == "(none)" ]]; then
  echo "windows.sh: the archive offers no version of libexpat1-dev; cannot choose Expat's source" >&2
  exit 1
fi
# The source package and its version: the binary's own, unless the package
# names another ("Source: expat (VERSION)", as a rebuilt binary does).
read -r expat_source expat_version < <(apt-cache show "libexpat1-dev=$expat_candidate" |
  awk -v v="$expat_candidate" '/^$/ { done = 1 }
    !done && /^Source:/ { s = $2; if (match($0, /\(.*\)/)) v = substr($0, RSTART + 1, RLENGTH - 2) }
    END { print (s == "" ? "expat" : s), v }')
expat_record=$prefix/lib/expat-source-version
expat_warning_file=$prefix/lib/expat-test-build
expat_warning=""
show_expat_warning() { [[ -z $expat_warning ]] || printf '%s\n' "$expat_warning" >&2; }
trap show_expat_warning EXIT

# Fetches and unpacks the source of Expat's version $1 into a fresh folder.
fetch_expat() {
  rm -rf "$deps/expat-source" && mkdir -p "$deps/expat-source"
  (cd "$deps/expat-source" && apt-get source "$expat_source=$1")
}

# The warning of a test build from the source of version $1. The fixes are
# the entries above $1 in the changelog of the candidate's binary package.
expat_test_warning() {
  local scratch changes
  scratch=$(mktemp -d)
  changes=$(cd "$scratch" && apt-get download "libexpat1-dev=$expat_candidate" >/dev/null 2>&1 &&
    dpkg-deb --fsys-tarfile libexpat1-dev_*.deb |
    tar -xO --wildcards './usr/share/doc/*/changelog.Debian.gz' | gzip -dc >changelog &&
    dpkg-parsechangelog -l changelog --since "$1" -S Changes | sed -e '/^ *\.$/d' -e '/^ *$/d' -e 's/^/    /') || changes=""
  rm -rf "$scratch"
  [[ -n $changes ]] || changes="    (the candidate's changelog cannot be read: which fixes are missing is not known)"
  cat <<EOF
windows.sh: WARNING: TEST BUILD. Expat is built from the source of $expat_source $1, not of $expat_version (the
  candidate of libexpat1-dev), whose source the archive does not serve. The DLL lacks these fixes of
  $expat_version, some of them in the UTF-16 code it uses; do not ship it:
$changes
EOF
}

# Versions of Expat's source the archive knows that are older than the
# candidate, newest first (in Debian's order).
older_expat_versions() {
  local versions=() v i
  for v in $(apt-cache showsrc "$expat_source" | awk '/^Version:/ { print $2 }' | sort -u); do
    dpkg --compare-versions "$v" lt "$expat_version" || continue
    i=${#versions[@]}
    while ((i > 0)) && dpkg --compare-versions "$v" gt "${versions[i - 1]}"; do
      versions[i]=${versions[i - 1]}
      i=$((i - 1))
    done
    versions[i]=$v
  done
  printf '%s\n' "${versions[@]}"
}

expat_built=$(cat "$expat_record" 2>/dev/null || true)
build_expat=""
if [[ -f $prefix/lib/libexpatw.a && $expat_built == "$expat_version" && ! -e $expat_warning_file ]]; then
  : # built from the candidate's source already
elif fetch_expat "$expat_version"; then
  expat_built=$expat_version
  build_expat=1
elif [[ ${EF_EXPAT_TEST_BUILD:-} != 1 ]]; then
  echo "windows.sh: the source of $expat_source $expat_version (the candidate of libexpat1-dev) cannot be fetched;" \
    "not building Expat from another version (EF_EXPAT_TEST_BUILD=1 makes a test build from the newest source" \
    "the archive serves)" >&2
  exit 1
elif [[ -f $prefix/lib/libexpatw.a && -e $expat_warning_file &&
  $(sed -n 1p "$expat_warning_file") == "candidate $expat_version" ]]; then
  # The test build for this candidate is there already.
  expat_warning=$(sed 1d "$expat_warning_file")
  show_expat_warning
else
  expat_built=""
  for v in $(older_expat_versions); do
    if fetch_expat "$v"; then
      expat_built=$v
      break
    fi
  done
  if [[ -z $expat_built ]]; then
    echo "windows.sh: the archive serves no source of $expat_source older than $expat_version either" >&2
    exit 1
  fi
  expat_warning=$(expat_test_warning "$expat_built")
  build_expat=1
fi
if [[ -n $build_expat ]]; then
  show_expat_warning
  rm -rf "$deps/expat-build" "$expat_warning_file"
  expat=$(find "$deps/expat-source" -mindepth 2 -maxdepth 2 -name expat -type d | head -1)
  # Debian's patches test "XML_DTD == 1", as its own build (autotools)
  # defines it; Expat's CMake build defines it empty unless told its value.
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat/expat_config.h.cmake"
  cmake -S "$expat" -B "$deps/expat-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DEXPAT_CHAR_TYPE=wchar_t \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
    -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
  cmake --build "$deps/expat-build" -j "$jobs" --target install
  # The version built, beside the library; a test build's warning too.
  echo "$expat_built" >"$expat_record"
  if [[ -n $expat_warning ]]; then
    printf 'candidate %s\n%s\n' "$expat_version" "$expat_warning" >"$expat_warning_file"
  fi
fi

# --- GoogleTest, from the source the googletest package ships.
if [[ ! -f $prefix/lib/libgtest.a ]]; then
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF
  cmake --build "$deps/googletest-build" -j "$jobs" --target install
fi

# --- The JSON library is headers only: the same headers, found below the
# prefix.
if [[ ! -d $prefix/share/cmake/nlohmann_json ]]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
fi

# --- The system, for Windows, on the simulated machine.
build=$out/build
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DEF_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DEF_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs"

# --- The DLLs export the four functions, nothing else (the loader reaches
# their entry point, DllMain, without an export), and need no DLL but the
# system's.
for dll in "$build/bin/ostrel-sep-flash.dll" "$build/bin/ostrel-sep-flash-windows.dll"; do
  table=$(x86_64-w64-mingw32-objdump -p "$dll")
  exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /^\t\[/ { print $NF; next } { on = 0 }' \
    <<<"$table" | sort | tr '\n' ' ')
  expected="GetInterfaceVersion GetProperty Install WrapUp "
  if [[ $exports != "$expected" ]]; then
    echo "$(basename "$dll") exports: $exports (expected: $expected)" >&2
    exit 1
  fi
  imports=$(awk '/DLL Name:/ { print $3 }' <<<"$table" | sort -u | tr '\n' ' ')
  echo "$(basename "$dll"): exports $exports; imports $imports"
done

# --- The tests under Wine.
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$jobs"

# --- The main job under Wine: query, flash, query.
bin=$build/bin
demo=$out/demo
rm -rf "$demo"
mkdir -p "$demo/package"
cd "$demo/package"
# The Windows programs see this machine's folders through Wine's drive Z:.
export EF_DRIVE_ROOT=$(winepath -w "$demo/drives" 2>/dev/null)
export EF_SIM_STATE=$(winepath -w "$demo/machine-state.json" 2>/dev/null)
unset EF_SIM_TOPOLOGY SYSTEMDRIVE
# The machine's clock runs 1000 times faster than wall time, as in the Linux
# demo: the three-minute wait after the SEPs restart lasts 0.18 s, and the
# host's one-hour wait for the flash run 3.6 s, several times what the whole
# demo takes under Wine.
export EF_SIM_TIME_SCALE=${EF_SIM_TIME_SCALE:-1000}
wine "$bin/ef-sim-image.exe" "DE-12 SEP" 1.50 de12sep-1.50.srec --srecords
source "$root/scripts/demo-steps.sh"
demo_package
demo_runs "$demo/machine-state.json" wine "$bin/ostrel-host.exe" "$(winepath -w "$bin/ostrel-sep-flash.dll" 2>/dev/null)"
