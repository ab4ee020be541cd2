#!/usr/bin/env bash
# Builds the library and brevel-host, then plays the sample session (or the
# session files given) and prints the journal. Usage: scripts/run.sh [SESSION...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.ccache}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target brevel-host brevel
if [ $# -eq 0 ]; then set -- examples/reverse_normal.session; fi
exec build/release/bin/brevel-host "$@"
