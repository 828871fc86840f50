#!/usr/bin/env bash
# Runs every test program of a build whole, each in one process: once in its own order and once
# shuffled. CTest runs one test a process; these runs find the tests that pass only alone, because
# an earlier test left something behind (or a later one needs what an earlier one made). A shuffled
# run prints its seed: `<program> --gtest_shuffle --gtest_random_seed=<seed>` replays it.
#   scripts/whole_tests.sh [BUILD_DIR]   (default build)
#   WHOLE_JOBS programs at a time (default nproc), WHOLE_SEED the shuffle's seed (default 77, the
#   same every run so that a failure repeats; WHOLE_SEED=random picks one)
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
list="$build_dir/tests/test_programs.txt"
jobs=${WHOLE_JOBS:-$(nproc)}
seed=${WHOLE_SEED:-77}
[ "$seed" = random ] && seed=$(( 1 + RANDOM % 99999 ))

if [ ! -f "$list" ]; then
  echo "no list of test programs in $list (configure and build first)" >&2
  exit 1
fi
mapfile -t programs <"$list"
logs=$(mktemp -d "${TMPDIR:-/tmp}/velmora-whole-XXXXXX")
trap 'rm -rf "$logs"' EXIT

# One program in one mode; its output goes to a log of its own, shown when it fails. The programs
# run where CTest runs them.
run_one() {
  local program=$1 mode=$2 log
  log="$logs/$(basename "$program").$mode.log"
  local args=()
  [ "$mode" = shuffled ] && args=(--gtest_shuffle "--gtest_random_seed=$seed")
  if (cd "$build_dir/tests" && timeout 1800 "$program" "${args[@]}") >"$log" 2>&1; then
    echo "passed  $mode $(basename "$program")"
  else
    echo "FAILED  $mode $(basename "$program") ${args[*]}"
    grep -E '^\[  FAILED  \]' "$log" | sort -u | head -20
    tail -30 "$log"
    return 1
  fi
}
export -f run_one
export logs seed build_dir

echo "each test program run whole, in its own order and shuffled (seed $seed)"
failed=0
for program in "${programs[@]}"; do
  [ -x "$program" ] || continue
  printf '%s\t%s\n' "$program" ordered "$program" shuffled
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1"' || failed=1
exit $failed
