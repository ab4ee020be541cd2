#!/usr/bin/env bash
# What the CI run costs: the README's test command (scripts/test.sh) in a fresh
# clone of the committed tree with an empty compiler cache, in CPU-seconds
# (user + system, every child process included), split into configure,
# compile, link and test per configuration.
# Usage: scripts/ci-cost.sh [--cores N] [current|earlier-release]...   (both by default)
# --cores N runs it on N of this machine's cores (CI's machine may have two):
# with every core busy, a process's CPU time grows with the memory traffic of
# the others, so the figure depends on the core count as well as the tree.
set -euo pipefail
pin=()
if [ "${1:-}" = "--cores" ]; then
  [ "${2:-}" -ge 1 ] 2>/dev/null || { echo "--cores needs a number" >&2; exit 64; }
  pin=(taskset -c "0-$(($2 - 1))")
  shift 2
fi
tree="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/brevel-ci-cost.XXXXXX")"
# Kept when the run fails, to look at its build and test logs.
trap 'if [ $? -eq 0 ]; then rm -rf "$work"; else echo "kept $work" >&2; fi' EXIT
git clone -q --no-hardlinks "$tree" "$work/tree"
export CCACHE_DIR="$work/ccache" BREVEL_COST_LOG="$work/cost.log"
unset CCACHE_BASEDIR
start=$(date +%s)
(cd "$work/tree" && "${pin[@]}" scripts/test.sh "$@") | tail -n 3
end=$(date +%s)
echo "== CPU-seconds on $("${pin[@]}" nproc) cores, $(date +%F), commit $(git -C "$tree" rev-parse --short HEAD), cold cache"
awk -v wall=$((end - start)) '
  { cpu = $3 + $4; by[$1 " " $2] = cpu; configs[$1] = 1; phase[$2] += cpu; total += cpu }
  END {
    for (c in configs)
      printf "%-16s configure %6.0f  compile %6.0f  link %6.0f  test %6.0f\n", c,
        by[c " configure"], by[c " compile"], by[c " link"], by[c " test"]
    printf "%-16s configure %6.0f  compile %6.0f  link %6.0f  test %6.0f\n", "all",
      phase["configure"], phase["compile"], phase["link"], phase["test"]
    printf "total %.0f CPU-seconds (%.0f minutes on two cores); wall %d s here\n", total, total / 120, wall
  }' "$BREVEL_COST_LOG"
