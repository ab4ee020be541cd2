#!/usr/bin/env bash
# Clang's warnings over the long fuzz run's build: every file scripts/fuzz.sh
# compiles (the stand-in, the fuzz targets and the library files they build
# in), put through clang's front end with the fuzz build's own flags,
# -Werror included. Clang warns where the usual compiler does not (a value
# computed and dropped, a constant nothing reads), and the fuzz build is the
# only one made with clang; this keeps it building without paying for its
# code generation. Exits 1 when a file does not pass.
#
#   scripts/fuzz_warnings.sh [BUILD_DIR]     # default build/fuzz-warnings
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/fuzz-warnings}"
command -v clang++ >/dev/null || { echo "scripts/fuzz_warnings.sh needs clang++ (scripts/setup.sh installs it)" >&2; exit 69; }
targets=$(sed -n 's/^set(FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)
scripts/fuzz.sh --configure-only "$dir"
# The compile commands of the fuzz targets and what they link, as ninja would
# run them, with the object output and dependency file left out.
mapfile -t commands < <(ninja -C "$dir" -t commands $(printf 'fuzz_%s ' $targets) |
  grep -E '(^| )-c ' | sed -E 's#^[^ ]*ccache ##; s# -o [^ ]+##; s# -c # #; s# -MD##; s# -MT [^ ]+##; s# -MF [^ ]+##')
[ ${#commands[@]} -gt 0 ] || { echo "no compile commands for the fuzz targets in $dir" >&2; exit 70; }
printf '%s -fsyntax-only\n' "${commands[@]}" |
  (cd "$dir" && xargs -d '\n' -P "${BREVEL_JOBS:-$(nproc)}" -I{} sh -c '{}') || {
  echo "clang refuses the fuzz build: see the messages above" >&2
  exit 1
}
echo "fuzz build: ${#commands[@]} files pass clang's warnings"
