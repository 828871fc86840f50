#!/usr/bin/env bash
# Runs COPIES copies of one benchmark program at once, briefly (`--benchmark_min_time=0.01`), each
# in a working folder and a home of its own but all with one temporary folder (TMPDIR), as copies
# started by hand share /tmp. Fails when a copy ends with an error or a signal, when one of its
# benchmarks stops with an error, or when the copies leave anything in the temporary folder: a
# fixed name there is shared by the copies, each removing or overwriting what another still uses.
#   scripts/run_benchmark_copies.sh COPIES PROGRAM [BENCHMARK ARGUMENTS]
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 COPIES PROGRAM [benchmark arguments]" >&2
  exit 2
fi
copies=$1
program=$2
[[ $program = /* ]] || program=$PWD/$program
shift 2
name=$(basename "$program")
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-copies-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"

pids=()
for i in $(seq "$copies"); do
  mkdir -p "$work/$i/run" "$work/$i/home"
  (cd "$work/$i/run" &&
    HOME="$work/$i/home" XDG_DATA_HOME="$work/$i/home/data" XDG_CONFIG_HOME="$work/$i/home/config" \
    XDG_CACHE_HOME="$work/$i/home/cache" XDG_STATE_HOME="$work/$i/home/state" TMPDIR="$work/tmp" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$program" --benchmark_min_time=0.01 "$@") >"$work/$i/log" 2>&1 &
  pids+=($!)
done
failed=0
for i in $(seq "$copies"); do
  wait "${pids[$((i - 1))]}"
  status=$?
  if [ $status -ne 0 ] || grep -q "ERROR OCCURRED" "$work/$i/log"; then
    echo "copy $i of $name failed (status $status):" >&2
    tail -20 "$work/$i/log" >&2
    failed=1
  fi
done
left=$(cd "$work/tmp" && find . -mindepth 1 | LC_ALL=C sort)
if [ -n "$left" ]; then
  echo "the copies of $name left files in their temporary folder:" >&2
  echo "$left" | head -20 >&2
  failed=1
fi
[ $failed = 0 ] && echo "$copies copies of $name at once: passed"
exit $failed
