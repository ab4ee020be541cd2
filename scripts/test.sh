#!/usr/bin/env bash
# Builds both configurations under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the whole test suite of each. Usage: scripts/test.sh [current|earlier-release]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
if [ $# -eq 0 ]; then set -- current earlier-release; fi
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.ccache}"
# Paths relative to the tree and no build folder in the hash: the files both
# configurations compile alike are compiled once.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
for config in "$@"; do
  case "$config" in
    current) earlier=OFF; bench=ON ;;
    earlier-release) earlier=ON; bench=OFF ;;
    *) echo "unknown configuration: $config" >&2; exit 64 ;;
  esac
  dir="build/test-$config"
  echo "== $config: configure and build"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DBREVEL_SANITIZE=ON \
    -DBREVEL_EARLIER_RELEASE=$earlier -DBREVEL_BUILD_BENCH=$bench >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $config: test"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
done
