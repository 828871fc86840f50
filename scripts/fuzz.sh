#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build folder, replays every stored seed
# (fuzz/corpus/<target>/) and every input that once failed (fuzz/crashes/<target>/), then fuzzes
# each target for a few seconds, several at a time. Exits non-zero when an input crashes, leaks,
# runs out of time or memory, or trips a sanitizer; the failing inputs are kept in the build folder.
#   FUZZ_BUILD_DIR (default build-fuzz)  FUZZ_SECONDS per target (default 20)  FUZZ_JOBS (default 8)
#   FUZZ_TARGETS: a space-separated subset of the targets
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
mkdir -p "$build_dir" && build_dir=$(cd "$build_dir" && pwd)
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-8}

missing=()
command -v clang++ >/dev/null 2>&1 || missing+=(clang)
dpkg-query -W -f='${Status}' libclang-rt-dev 2>/dev/null | grep -q "install ok installed" || missing+=(libclang-rt-dev)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages; run as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target fuzz_targets

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  mapfile -t targets < <(sed -n 's/^velmora_fuzz(\([a-z_0-9]*\) .*/\1/p' "$root/fuzz/CMakeLists.txt")
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
logs="$build_dir/fuzz-logs"
rm -rf "$logs"
mkdir -p "$logs"
# No reader allocates more than a few hundred megabytes for the small inputs fuzzed here.
common=(-rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10)

# One target: the stored inputs once each, then fuzzing from a copy of the seeds. Prints the
# target's name when it failed.
run_target() {
  local t=$1 bin="$build_dir/fuzz/$1" work="$logs/$1.corpus"
  local stored=()
  # Each target runs in a scratch folder of its own: parsers that write beside what they read
  # (placeholders, sidecars) must never write into the source tree.
  mkdir -p "$logs/$t.cwd"
  cd "$logs/$t.cwd" || return 0
  for d in "$root/fuzz/corpus/$t" "$root/fuzz/crashes/$t"; do
    [ -d "$d" ] && while IFS= read -r -d '' f; do stored+=("$f"); done < <(find "$d" -type f -print0 | sort -z)
  done
  if [ ${#stored[@]} -gt 0 ] &&
     ! "$bin" "${common[@]}" -artifact_prefix="$logs/$t-replay-" "${stored[@]}" >"$logs/$t.replay.log" 2>&1; then
    echo "$t (stored inputs, see $logs/$t.replay.log)"
    return 0
  fi
  mkdir -p "$work"
  [ -d "$root/fuzz/corpus/$t" ] && cp "$root/fuzz/corpus/$t"/* "$work"/ 2>/dev/null || true
  if ! "$bin" "${common[@]}" -seed=1 -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$logs/$t-" "$work" >"$logs/$t.log" 2>&1; then
    echo "$t (fuzzing, see $logs/$t.log)"
  fi
}
export -f run_target
export root build_dir seconds logs
export common_flags="${common[*]}"

failed=$(printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'common=($common_flags); run_target "$1"' _ {})
if [ -n "$failed" ]; then
  echo "fuzz targets that failed:" >&2
  echo "$failed" >&2
  for log in "$logs"/*.log; do
    grep -q -E "ERROR: |SUMMARY: |runtime error" "$log" && { echo "--- $log" >&2; grep -m 12 -E "ERROR: |SUMMARY: |runtime error|#[0-9] 0x" "$log" >&2; }
  done
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, stored inputs replayed, ${seconds} s each: no failure"
