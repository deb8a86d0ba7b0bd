#!/bin/bash
# A dot in every empty place of a grid other than the verifier's own must not clear any stage either.
# The verifier draws its dots at 12 places of a 0.4-unit grid; this sweep draws one at every empty place
# of a 0.5-unit grid (the two share only the points at multiples of 2 units), and of a 0.3-unit grid
# with DOT_SPACING=0.3. It prints the verifier's table; the dots column counts the places held.
#
#   scripts/dot-sweep.sh [BUILD] [--verify-stages LIST] [--seed N]     (BUILD: default build/debug)
#   DOT_SPACING=0.3 JOBS=4 scripts/dot-sweep.sh
#
# Exit code: the verifier's (0 when every stage passes).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/debug"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build="$1"; shift; fi
exec "$build/linefuse" --headless --verify-content "$root/content" --verify-dots 0 \
    --verify-dot-spacing "${DOT_SPACING:-0.5}" --jobs "${JOBS:-4}" --verify-time-limit 300 "$@"
