#!/usr/bin/env bash
# Runs one benchmark program once at its shortest setting (each benchmark's first measurement,
# `--benchmark_min_time=0`), in a scratch folder that is its working folder and its home, removed
# afterwards. Fails when the program ends with an error or a signal, or when one of its benchmarks
# stops with an error ("ERROR OCCURRED"), so that no benchmark rots unseen. The test command runs
# every benchmark program this way (the `bench.<name>` CTest tests).
#   scripts/run_benchmark.sh PROGRAM [BENCHMARK ARGUMENTS]
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM [benchmark arguments]" >&2
  exit 2
fi
program=$1
[[ $program = /* ]] || program=$PWD/$program
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/home/data" "$work/home/config"

(cd "$work/run" &&
  HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$program" --benchmark_min_time=0 "$@") >"$work/log" 2>&1
status=$?
cat "$work/log"
if [ $status -ne 0 ]; then
  echo "$(basename "$program") ended with status $status" >&2
  exit 1
fi
if grep -q "ERROR OCCURRED" "$work/log"; then
  echo "$(basename "$program"): a benchmark stopped with an error:" >&2
  grep "ERROR OCCURRED" "$work/log" >&2
  exit 1
fi
exit 0
