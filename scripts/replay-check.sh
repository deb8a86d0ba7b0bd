#!/usr/bin/env bash
# Recorded solutions replayed through the game program's single-stage run against the real start-up, with
# the content server holding the version file back, on a quiet machine and beside busy processes; each
# clear frame is compared with the verifier's (`linefuse --headless --verify-content`).
#
#   scripts/replay-check.sh [BUILD_DIR]      (default build/release)
#
# Environment: REPLAY_STAGES (default 19,42,48,53,55,60; ranges as 1-60), REPLAY_RUNS (runs per stage and
# mode, default 3), REPLAY_DELAY_MS (the version file's delay, default 1500; 0: none), REPLAY_BUSY (busy processes of the loaded mode,
# default 8; 0 runs the quiet mode only), REPLAY_OUT (a file for the JSON lines, default none).
# Prints one line per replay and a summary per mode; exits 0 when every replay cleared on the verifier's
# frame, 1 otherwise. All traffic stays on 127.0.0.1; the busy processes are ended on exit.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/release}" && pwd)"
stages="${REPLAY_STAGES:-19,42,48,53,55,60}"
runs="${REPLAY_RUNS:-3}"
delay="${REPLAY_DELAY_MS:-1500}"
busy="${REPLAY_BUSY:-8}"
out="${REPLAY_OUT:-/dev/null}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

work="$(mktemp -d)"
server_pid=""
busy_pids=()
stop_busy() {
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${busy_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  busy_pids=()
}
cleanup() {
  stop_busy
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The verifier's clear frame of each stage (the table's fifth column).
declare -A verifier
while read -r stage _ _ _ frames _; do
  [[ "$stage" =~ ^[0-9]+$ && "$frames" =~ ^[0-9]+$ ]] && verifier[$stage]=$frames
done < <("$build/linefuse" --headless --verify-content "$root/content" --verify-stages "$stages" --jobs 3 2>/dev/null)

# Published as the build publishes (signed when the build's key store asks for signed files).
signing_key="$(sed -n 's/^LINEFUSE_SIGNING_KEY:FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
"$build/linefuse-publish" "$root/content" --out "$work/prd" --keystore "$build/resources/Data.bytes" \
  ${signing_key:+--signing-key "$signing_key"} >/dev/null
fault=()
[[ "$delay" -gt 0 ]] && fault=(--fault "/prd/version.json.encrypted.zip=delay:$delay")
coproc SERVER { exec "$build/linefuse-content" --root "$work/prd" --keystore "$build/resources/Data.bytes" \
  --port 0 "${fault[@]}" 2>/dev/null; }
server_pid=$SERVER_PID
read -r -t 10 line <&"${SERVER[0]}" || { echo "replay-check: the content server did not start" >&2; exit 1; }
port="${line##*:}"

# 3,5,10-14 -> 3 5 10 11 12 13 14
stage_list=()
for part in ${stages//,/ }; do
  if [[ "$part" == *-* ]]; then
    for ((n = ${part%-*}; n <= ${part#*-}; n++)); do stage_list+=("$n"); done
  else
    stage_list+=("$part")
  fi
done

failed=0
modes=(0)
[[ "$busy" -gt 0 ]] && modes+=("$busy")
for mode in "${modes[@]}"; do
  for ((i = 0; i < mode; i++)); do (while :; do :; done) & busy_pids+=($!); done
  same=0 total=0
  for stage in "${stage_list[@]}"; do
    name="$(printf '%04d' "$stage")"
    for ((r = 1; r <= runs; r++)); do
      data="$work/data-$mode-$stage-$r"
      result="$("$build/linefuse" --headless --data-dir "$data" --content-url "http://127.0.0.1:$port" \
        --stage-file "$root/content/stages/$name.json" --input "$root/content/solutions/$name.json" \
        --frames 100000 2>/dev/null || true)"
      clear="$(sed -n 's/^cleared after \([0-9]*\) frames$/\1/p' <<<"$result")"
      all="$(head -n 1 <<<"$result" | sed -n 's/.*"frames":\([0-9]*\).*/\1/p')"
      played="$(head -n 1 <<<"$result" | sed -n 's/.*"stageFrames":\([0-9]*\).*/\1/p')"
      want="${verifier[$stage]:-}"
      ok=false
      [[ -n "$clear" && "$clear" == "$want" ]] && ok=true && same=$((same + 1))
      total=$((total + 1))
      outcome="not cleared"
      [[ -n "$clear" ]] && outcome="cleared after $clear frames"
      echo "busy $mode stage $stage run $r: $outcome (verifier ${want:-?}; ${all:-?} frames in all, start-up $(( ${all:-0} - ${played:-0} )))"
      printf '{"busy":%d,"stage":%d,"run":%d,"clear":%s,"verifier":%s,"frames":%s,"stageFrames":%s,"same":%s}\n' \
        "$mode" "$stage" "$r" "${clear:-null}" "${want:-null}" "${all:-null}" "${played:-null}" "$ok" >>"$work/replays.jsonl"
      rm -rf "$data"
    done
  done
  stop_busy
  echo "busy $mode: $same of $total replays cleared on the verifier's frame (version file delayed ${delay} ms)"
  # Stages with a replay off the verifier's frame.
  [[ "$same" -eq "$total" ]] || echo "busy $mode: stages off: $(grep "\"busy\":$mode," "$work/replays.jsonl" | grep '"same":false' | sed 's/.*"stage":\([0-9]*\).*/\1/' | sort -un | tr '\n' ' ')"
  [[ "$same" -eq "$total" ]] || failed=1
done
cat "$work/replays.jsonl" >>"$out"
exit "$failed"
