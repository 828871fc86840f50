#!/usr/bin/env bash
# Runs one benchmark program briefly, far enough that every benchmark reaches its second iteration
# (a fault of the state a benchmark keeps between iterations shows only there), in a scratch folder
# that is its working folder, its home and its temporary folder (TMPDIR), removed afterwards. Fails
# when the program ends with an error or a signal, when one of its benchmarks stops with an error
# ("ERROR OCCURRED") or measured a single iteration, when the program leaves anything in its
# temporary folder, or when the listing of the program's build folder differs after the run from
# the one before it, so that no benchmark rots unseen. The test command runs every benchmark program
# this way (the `bench.<name>` CTest tests).
#   scripts/run_benchmark.sh PROGRAM [BENCHMARK ARGUMENTS]
#
# The installed library (1.7) knows no fixed iteration count on its command line: each benchmark
# runs once for 10 ms of processor time, which gives a benchmark faster than that a second run of
# two iterations or more; one slower than that runs again alone with a minimum time just above its
# one iteration.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM [benchmark arguments]" >&2
  exit 2
fi
program=$1
[[ $program = /* ]] || program=$PWD/$program
shift
name=$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/home/data" "$work/home/config" "$work/home/cache" "$work/home/state" "$work/tmp"

build_folder=$(dirname "$program")
listing() { (cd "$build_folder" && find . | LC_ALL=C sort); }
listing >"$work/listing.before"

# run LOG RESULT [ARGUMENTS]: the program once, its output in LOG, its measurements in RESULT.
run() {
  local log=$1 result=$2
  shift 2
  (cd "$work/run" &&
    HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    XDG_CACHE_HOME="$work/home/cache" XDG_STATE_HOME="$work/home/state" TMPDIR="$work/tmp" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$program" --benchmark_out="$result" --benchmark_out_format=json "$@") >"$log" 2>&1
}

# check_log LOG STATUS: the log shown; fails, naming why, when the run went wrong.
check_log() {
  local log=$1 status=$2
  cat "$log"
  if [ "$status" -ne 0 ]; then
    echo "$name ended with status $status" >&2
    return 1
  fi
  if grep -q "ERROR OCCURRED" "$log"; then
    echo "$name: a benchmark stopped with an error:" >&2
    grep "ERROR OCCURRED" "$log" >&2
    return 1
  fi
}

# single RESULT: "name<TAB>seconds of its one iteration" for each benchmark that ran one only.
single() {
  python3 - "$1" <<'EOF'
import json, sys
for b in json.load(open(sys.argv[1])).get("benchmarks", []):
    if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
        continue
    if b["iterations"] < 2:
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        print("%s\t%.9f" % (b["run_name"], max(b["real_time"], b["cpu_time"]) * scale))
EOF
}

run "$work/log" "$work/result.json" --benchmark_min_time=0.01 "$@"
check_log "$work/log" $? || exit 1
failed=0
# Each slow one runs again alone, with a minimum time above its first measurement, so that the
# library goes on to a run of two iterations or more. A busy machine may stretch that first
# iteration past the minimum, so the minimum grows on each try.
single "$work/result.json" >"$work/single"
while IFS=$'\t' read -r -u 3 bench seconds; do
  filter="^$(python3 -c 'import re, sys; print(re.escape(sys.argv[1]))' "$bench")\$"
  reached=0
  for factor in 1.5 3 6; do
    min=$(python3 -c 'import sys; print("%.6f" % (float(sys.argv[1]) * float(sys.argv[2])))' "$seconds" "$factor")
    run "$work/again.log" "$work/again.json" --benchmark_min_time="$min" --benchmark_filter="$filter" "$@"
    check_log "$work/again.log" $? || exit 1
    if [ -z "$(single "$work/again.json")" ]; then
      reached=1
      break
    fi
  done
  if [ $reached = 0 ]; then
    echo "$name: $bench never reached its second iteration" >&2
    failed=1
  fi
done 3<"$work/single"

left=$(cd "$work/tmp" && find . -mindepth 1 | LC_ALL=C sort)
if [ -n "$left" ]; then
  echo "$name left files in its temporary folder:" >&2
  echo "$left" | head -20 >&2
  failed=1
fi
listing >"$work/listing.after"
if ! diff "$work/listing.before" "$work/listing.after" >"$work/listing.diff"; then
  echo "$name changed its build folder $build_folder ('>' made, '<' removed):" >&2
  head -40 "$work/listing.diff" >&2
  failed=1
fi
exit $failed
