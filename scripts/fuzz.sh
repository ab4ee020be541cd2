#!/usr/bin/env bash
# The long fuzz run: builds the fuzz targets of fuzz/ with clang and the
# coverage-guided fuzzer (build/fuzz, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while from its seeds. New
# inputs gather in build/fuzz/corpus/TARGET; a crashing input is written to
# build/fuzz/TARGET-crash-* and the run stops with status 1.
#
#   scripts/fuzz.sh                        # every target, 10 minutes each
#   scripts/fuzz.sh --time 3600 om_loader  # one target for an hour
#   scripts/fuzz.sh --runs 10000000 om_loader   # one target for 10^7 inputs
#
# The test suite runs a bounded sample of the same targets (ctest -R fuzz:).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=600
runs=-1
targets=()
dir=build/fuzz
usage() { echo "usage: scripts/fuzz.sh [--time SECONDS | --runs N] [TARGET...]" >&2; exit 64; }
while [ $# -gt 0 ]; do
  case "$1" in
    --time) [ $# -ge 2 ] || usage; seconds="$2"; shift 2 ;;
    --runs) [ $# -ge 2 ] || usage; runs="$2"; seconds=0; shift 2 ;;
    -*) usage ;;
    *) targets+=("$1"); shift ;;
  esac
done
# Every target fuzz/CMakeLists.txt builds, read from its list so none is left out.
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets <<<"$(sed -n 's/^set(FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)"
fi
command -v clang++ >/dev/null || { echo "scripts/fuzz.sh needs clang++" >&2; exit 69; }
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.ccache}"
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBREVEL_SANITIZE=ON -DBREVEL_FUZZ=ON \
  -DBREVEL_UNITY=ON -DBREVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" $(printf -- '--target fuzz_%s ' "${targets[@]}")
export ASAN_OPTIONS=detect_leaks=1:handle_sigill=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  case "$target" in
    session_reader) seeds=(tests/sessions examples) ;;
    om_loader|points_file|thread_table) seeds=("fuzz/seeds/$target") ;;
    *) echo "unknown fuzz target: $target" >&2; exit 64 ;;
  esac
  mkdir -p "$dir/corpus/$target"
  echo "== $target: $([ "$runs" -ge 0 ] && echo "$runs inputs" || echo "$seconds s")"
  "$dir/bin/fuzz_$target" -max_total_time="$seconds" -runs="$runs" -artifact_prefix="$dir/$target-crash-" \
    "$dir/corpus/$target" "${seeds[@]}"
done
