#!/usr/bin/env bash
# The fault sweep: each host call of a session failed in return and throw
# form and each allocation failed, one at a time, each in a replay of its
# own, under AddressSanitizer and UndefinedBehaviorSanitizer. The earlier
# release's own sessions (tests/sessions/earlier_release/) are swept in the
# earlier-release build, every other one in the current build. Prints the
# defects (one line each: session, form, point, class, what) and a closing
# count; exits 1 when there is one.
#
#   scripts/sweep.sh                      # the full sweep (long: every point of every session)
#   scripts/sweep.sh --sample 50 [SESSION...]   # 50 evenly spaced points of each kind per session
#   scripts/sweep.sh --attribute ...      # name the innermost library or stand-in frame of a crash
#   scripts/sweep.sh --time-limit S ...   # a replay longer than S seconds is a hang (default 60)
#   scripts/sweep.sh --no-model-check ... # no "model changed" verdicts
#   scripts/sweep.sh --build DIR ...      # use an already configured sanitized current build
#   scripts/sweep.sh --jobs N ...         # N sessions at once (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."
current=build/test-current
earlier=build/test-earlier-release
options=()
jobs=$(nproc)
sessions=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) current="$2"; shift 2 ;;
    --sample|--time-limit) options+=("$1" "$2"); shift 2 ;;
    --attribute|--no-model-check) options+=("$1"); shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    -*) echo "usage: scripts/sweep.sh [--build DIR] [--sample N] [--time-limit S] [--attribute] [--no-model-check] [--jobs N] [SESSION...]" >&2; exit 64 ;;
    *) sessions+=("$1"); shift ;;
  esac
done
if [ ${#sessions[@]} -eq 0 ]; then
  mapfile -t sessions < <(find tests/sessions examples -name '*.session' | sort)
fi
for session in "${sessions[@]}"; do
  [ -f "$session" ] || { echo "sweep: $session is no session file" >&2; exit 64; }
done
export ASAN_OPTIONS=detect_leaks=1:handle_sigill=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Builds brevel-host and the library in DIR (configured like scripts/test.sh's
# build of that configuration) unless they are there.
ensure_build() {
  local dir=$1 earlier_release=$2
  [ -x "$dir/bin/brevel-host" ] && return
  scripts/setup.sh
  export CCACHE_DIR="${CCACHE_DIR:-$PWD/.ccache}"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DBREVEL_SANITIZE=ON \
    -DBREVEL_UNITY=ON -DBREVEL_EARLIER_RELEASE="$earlier_release" >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target brevel-host
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# One sweep per session file, several at once, each in the build of its release.
sweep_in() {
  local dir=$1
  shift
  [ $# -gt 0 ] || return 0
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} "$dir/bin/brevel-host" --sweep "${options[@]}" {} >>"$out" || true
}
own=() others=()
for session in "${sessions[@]}"; do
  case "$session" in
    */sessions/earlier_release/*) own+=("$session") ;;
    *) others+=("$session") ;;
  esac
done
if [ ${#others[@]} -gt 0 ]; then ensure_build "$current" OFF; sweep_in "$current" "${others[@]}"; fi
if [ ${#own[@]} -gt 0 ]; then ensure_build "$earlier" ON; sweep_in "$earlier" "${own[@]}"; fi

grep '^DEFECT' "$out" || true
if grep -qv -e '^DEFECT' -e ' defect(s)$' "$out"; then
  echo "sweep: unexpected output:" >&2
  grep -v -e '^DEFECT' -e ' defect(s)$' "$out" >&2
  exit 2
fi
runs=$(awk '/ defect\(s\)$/ { n += $3 } END { print n + 0 }' "$out")
defects=$(grep -c '^DEFECT' "$out" || true)
swept=$(grep -c ' defect(s)$' "$out" || true)
echo "$swept session(s), $runs run(s), $defects defect(s)"
[ "$defects" -eq 0 ]
