#!/usr/bin/env bash
# Runs the game from a build tree against the bundled content:
#   1. publishes content/ into BUILD/resources/prd (the build already did; this keeps it current),
#   2. starts the content server on a free loopback port,
#   3. opens the game pointed at it, and stops the server when the game ends.
# Usage: scripts/play.sh BUILD_DIR [game options...]
set -euo pipefail
build="$1"; shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
res="$build/resources"
# Signed with the build's signing key when the key store asks for signed files (see README).
signing_key="$(sed -n 's/^LINEFUSE_SIGNING_KEY:FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
"$build/linefuse-publish" "$here/content" --out "$res/prd" --keystore "$res/Data.bytes" ${signing_key:+--signing-key "$signing_key"}
coproc SERVER { exec "$build/linefuse-content" --root "$res/prd" --keystore "$res/Data.bytes" --port 0 2>"$build/content-server.log"; }
server_pid=$SERVER_PID
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
if ! read -r -t 10 line <&"${SERVER[0]}"; then
  echo "play: the content server did not start; see $build/content-server.log" >&2
  exit 1
fi
port="${line##*:}"
echo "play: content server on 127.0.0.1:$port (log: $build/content-server.log)" >&2
"$build/linefuse" --content-url "http://127.0.0.1:$port" "$@"
