#!/usr/bin/env bash
# The fault sweep over every session: each host call failed in return and
# throw form and each allocation failed, one at a time, each in a replay of
# its own, under AddressSanitizer and UndefinedBehaviorSanitizer. Prints the
# defects and a closing count; exits 1 when there is one.
#
#   scripts/sweep.sh                      # the full sweep (long: every point of every session)
#   scripts/sweep.sh --sample 4           # 4 evenly spaced points of each kind per session
#   scripts/sweep.sh --build DIR ...      # use an already configured sanitized build
#   scripts/sweep.sh --jobs N ...         # N sessions at once (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/test-current
sample=()
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --build) dir="$2"; shift 2 ;;
    --sample) sample=(--sample "$2"); shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "usage: scripts/sweep.sh [--build DIR] [--sample N] [--jobs N]" >&2; exit 64 ;;
  esac
done
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ ! -x "$dir/bin/brevel-host" ]; then
  scripts/setup.sh
  export CCACHE_DIR="${CCACHE_DIR:-$PWD/.ccache}"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DBREVEL_SANITIZE=ON -DBREVEL_UNITY=ON >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target brevel-host
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# One sweep per session file, several at once.
find tests/sessions examples -name '*.session' | sort |
  xargs -P "$jobs" -I{} "$dir/bin/brevel-host" --sweep "${sample[@]}" {} >"$out" || true
grep '^DEFECT' "$out" || true
if grep -qv -e '^DEFECT' -e ' defect(s)$' "$out"; then
  echo "sweep: unexpected output:" >&2
  grep -v -e '^DEFECT' -e ' defect(s)$' "$out" >&2
  exit 2
fi
runs=$(awk '/ defect\(s\)$/ { n += $3 } END { print n + 0 }' "$out")
defects=$(grep -c '^DEFECT' "$out" || true)
sessions=$(grep -c ' defect(s)$' "$out" || true)
echo "$sessions session(s), $runs run(s), $defects defect(s)"
[ "$defects" -eq 0 ]
