#!/usr/bin/env bash
# Runs the game from a build tree: build/release/linefuse with the rest of the arguments.
set -euo pipefail
build="$1"; shift
exec "$build/linefuse" "$@"
