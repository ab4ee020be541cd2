#!/usr/bin/env bash
# Builds the library and brevel-host, then plays the sample sessions (or the
# session files given), each in a brevel-host of its own, and prints their
# journals. Usage: scripts/run.sh [SESSION...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$PWD/.ccache}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target brevel-host brevel
if [ $# -eq 0 ]; then set -- examples/reverse_normal.session examples/object_undo.session examples/undo_marks.session; fi
# One brevel-host per file: sessions given to one brevel-host continue one
# another's host state, and each sample starts from a fresh one.
status=0
for session in "$@"; do
  echo "== $session"
  build/release/bin/brevel-host "$session" || { rc=$?; [ "$rc" -gt "$status" ] && status=$rc; }
done
exit "$status"
