#!/usr/bin/env bash
# Builds both configurations with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the test suite of each. clang compiles
# this tree in about two thirds of the other compiler's time, and its
# sanitizers check a little more (a function called through a pointer of
# another type, a variable used after its scope in more places).
# Usage: scripts/test.sh [current|earlier-release]
# With BREVEL_COST_LOG set, appends the CPU-seconds of every phase (configure,
# compile, link, test) to that file; scripts/ci-cost.sh reads it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
if [ $# -eq 0 ]; then set -- current earlier-release; fi
export ASAN_OPTIONS=detect_leaks=1:handle_sigill=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The compiler cache lives outside the build folders: under the user's cache
# folder when there is one, in the tree otherwise.
if [ -z "${CCACHE_DIR:-}" ]; then
  if [ -n "${XDG_CACHE_HOME:-}" ]; then CCACHE_DIR="$XDG_CACHE_HOME/libbrevel-ccache"; else CCACHE_DIR="$PWD/.ccache"; fi
fi
export CCACHE_DIR
# Paths relative to the tree and no build folder in the hash: the files both
# configurations compile alike are compiled once.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

# Runs one phase; with BREVEL_COST_LOG set, appends "config phase user system
# wall" (seconds, every child process included) to it.
phase() {
  local config=$1 name=$2
  shift 2
  if [ -z "${BREVEL_COST_LOG:-}" ]; then
    "$@"
    return
  fi
  local TIMEFORMAT="$config $name %U %S %R"
  { time "$@" 2>&3; } 3>&2 2>>"$BREVEL_COST_LOG"
}

# Every object file of a build, so that compiling and linking are timed apart.
object_targets() {
  ninja -C "$1" -t targets all | sed -n 's/^\(.*\.o\): .*/\1/p'
}

summary=()
for config in "$@"; do
  case "$config" in
    # The benchmarks are compiled, not run, and only in the current
    # configuration: the earlier release's own (bench/earlier_release) are
    # built by hand (README, "Measuring speed").
    current) earlier=OFF; bench=ON ;;
    earlier-release) earlier=ON; bench=OFF ;;
    *) echo "unknown configuration: $config" >&2; exit 64 ;;
  esac
  dir="build/test-$config"
  echo "== $config: configure and build"
  phase "$config" configure cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DBREVEL_SANITIZE=ON -DBREVEL_UNITY=ON -DBREVEL_EARLIER_RELEASE=$earlier -DBREVEL_BUILD_BENCH=$bench >/dev/null
  mapfile -t objects < <(object_targets "$dir")
  phase "$config" compile ninja -C "$dir" -j "$jobs" "${objects[@]}"
  phase "$config" link ninja -C "$dir" -j "$jobs"
  echo "== $config: test"
  phase "$config" test ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
  # What ran: the test cases of every test program (each ran in a process of
  # its own), the session files, and the CTest entries by kind.
  cases=0
  for program in "$dir"/bin/test_*; do
    n=$("$program" --gtest_list_tests | grep -c '^  ' || true)
    cases=$((cases + n))
  done
  kinds=$(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: \([a-z_]*\)[:].*/\1/p; s/^ *Test *#[0-9]*: \([a-z_]*\)$/\1/p' |
    sort | uniq -c | awk '{printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2}')
  summary+=("$config: $cases test cases, $(cat "$dir/session_counts.txt"); CTest entries: $kinds")
done
echo "== passed"
printf '%s\n' "${summary[@]}"
