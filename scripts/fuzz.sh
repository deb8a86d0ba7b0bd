#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (cmake --preset fuzz && cmake --build --preset fuzz) for SECONDS
# each (default 30) on a copy of its seed corpus fuzz/corpus/<name>/, so the checked-in seeds stay as
# they are. Fails when any target reports a finding (crash, sanitizer report, leak, time-out, memory
# limit); the inputs that triggered it are kept in BUILD_DIR/fuzz-findings/<name>/ for reproducing:
#   BUILD_DIR/fuzz_<name> BUILD_DIR/fuzz-findings/<name>/crash-...
# A longer run: scripts/fuzz.sh build/fuzz 3600
set -uo pipefail

if [[ $# -lt 1 || "$1" == "-h" || "$1" == "--help" ]]; then
  echo "usage: scripts/fuzz.sh BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build="$1"
seconds="${2:-30}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -lt 1 ]]; then
  echo "fuzz: SECONDS must be a positive whole number, got '$seconds'" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"

targets=()
for t in "$build"/fuzz_*; do
  [[ -f "$t" && -x "$t" ]] && targets+=("$t")
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz: no fuzz targets in $build (configure with cmake --preset fuzz and build it first)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for t in "${targets[@]}"; do
  name="$(basename "$t")"
  name="${name#fuzz_}"
  corpus="$work/corpus/$name"
  artifacts="$work/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  if [[ -d "$root/fuzz/corpus/$name" ]]; then
    cp -R "$root/fuzz/corpus/$name/." "$corpus/"
  fi
  seeds=$(find "$corpus" -type f | wc -l)
  echo "fuzz: $name for ${seconds} s ($seeds seeds)"
  log="$work/$name.log"
  "$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  rc=$?
  if [[ $rc -ne 0 ]]; then
    echo "fuzz: $name FOUND A PROBLEM (exit $rc):" >&2
    tail -n 60 "$log" >&2
    mkdir -p "$build/fuzz-findings/$name"
    cp -R "$artifacts/." "$build/fuzz-findings/$name/" 2>/dev/null || true
    echo "fuzz: inputs kept in $build/fuzz-findings/$name/" >&2
    failed+=("$name")
  else
    grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$log" | tail -n 1 | sed "s/^/fuzz: $name: /"
  fi
done

passed=$(( ${#targets[@]} - ${#failed[@]} ))
echo "fuzz: $passed of ${#targets[@]} targets ran clean; findings in ${#failed[@]}"
[[ ${#failed[@]} -eq 0 ]]
