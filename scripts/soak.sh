#!/usr/bin/env bash
# The long soak: a bot plays every stage with a recorded solution (content/solutions/), each twice in a
# row, and tours the other screens and popups (retry, a hint bought with gems, share, result, level and
# stage select, settings, language, ad gift, the debug menu), through the real start-up against a local
# content server, for SECONDS of game time (default 1800, 30 minutes; the game runs accelerated, so it
# takes less wall time), and fails when a stage's outcome changes between plays, a part of the tour is
# not reached, or the resident memory of the last tenth of the run is more than 5 % above the tenth after
# the warm-up (the first and last ten minutes of game time are printed as well). Run it on a sanitizer
# build to also catch memory errors and leaks:
#   cmake --preset asan && cmake --build --preset asan -j4 && scripts/soak.sh build/asan 1800
# The figures are printed ("soak: ...") and kept in BUILD_DIR/soak.json, the log in BUILD_DIR/soak.log.
set -euo pipefail
if [[ $# -lt 1 || "$1" == "-h" || "$1" == "--help" ]]; then
  echo "usage: scripts/soak.sh BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build="$1"
seconds="${2:-1800}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -lt 1 ]]; then
  echo "soak: SECONDS must be a positive whole number, got '$seconds'" >&2
  exit 2
fi
if [[ ! -x "$build/linefuse_tests" || ! -x "$build/linefuse-content" ]]; then
  echo "soak: $build has no linefuse_tests / linefuse-content (build the tree first)" >&2
  exit 1
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LINEFUSE_SOAK_GAME_SECONDS="$seconds"
export LINEFUSE_SOAK_REPORT="$build/soak.json"
# Without the quarantine, freed memory is given back and the resident size can be compared.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
log="$build/soak.log"
set +e
"$build/linefuse_tests" --gtest_filter='SoakTest.*' >"$log" 2>&1
rc=$?
set -e
grep -E '^soak:|^\[ *(OK|FAILED|PASSED) *\]|Failure|ERROR: AddressSanitizer|runtime error' "$log" || true
if [[ $rc -ne 0 ]]; then
  echo "soak: FAILED (exit $rc); the whole log is $log" >&2
  exit "$rc"
fi
echo "soak: passed; figures in $LINEFUSE_SOAK_REPORT, log in $log"
