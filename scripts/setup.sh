#!/usr/bin/env bash
# Installs what the build needs, configures and builds, then runs the game or the tests.
#   scripts/setup.sh build        install, configure, build
#   scripts/setup.sh run [ARGS]   ... then start the game (headless when there is no display)
#   scripts/setup.sh test         ... then run the whole test suite (one test a process, then each
#                                 test program whole, in its own order and shuffled)
# BUILD_DIR (default build) and BUILD_TYPE (default Release) choose the build; `test` also builds
# and runs the suite under the sanitizers in BUILD_DIR-asan (SANITIZE=0 skips that).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:-build}
[ $# -gt 0 ] && shift
build_dir=${BUILD_DIR:-$root/build}
build_type=${BUILD_TYPE:-Release}

packages=(
  cmake ninja-build g++ pkg-config ccache
  libsdl2-dev liblua5.2-dev libluabind-dev libpugixml-dev
  libboost-dev libboost-thread-dev libboost-date-time-dev libboost-system-dev
  zlib1g-dev libpng-dev libjpeg-dev libwebp-dev libvpx-dev libyuv-dev
  libogg-dev libvorbis-dev libcurl4-openssl-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev googletest libbenchmark-dev libpixman-1-dev xvfb xfonts-base x11-utils libx11-dev clang-format python3
  imagemagick librsvg2-bin
)

case "$cmd" in
  build|run|test) ;;
  *) echo "usage: $0 build|run|test [game arguments]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "missing packages; run as root:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=$(nproc)
# The compiler cache keys on paths below the checkout, so a clone in another folder reuses what an
# earlier build compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
cmake --build "$build_dir" -j "$jobs"

case "$cmd" in
  build) ;;
  run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
      if [ $# -eq 0 ]; then
        echo "no display: running headless for 600 frames"
        set -- --window headless --frames 600
      fi
    fi
    exec "$build_dir/app/velmora" "$@"
    ;;
  test)
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    # A virtual X server for the tests that open a real window. It is never reset: by default an X
    # server starts over when its last client leaves, and a window test connecting in that moment
    # finds its connection reset (the window driver then cannot start and the program runs headless).
    if command -v Xvfb >/dev/null 2>&1; then
      display=":$(( 90 + RANDOM % 400 ))"
      Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      xvfb_pid=$!
      trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
      for _ in $(seq 50); do
        xdpyinfo -display "$display" >/dev/null 2>&1 && break
        sleep 0.1
      done
      export VELMORA_XVFB_DISPLAY="$display"
    fi
    # The suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, in a second build
    # folder without benchmarks (SANITIZE=0 skips it).
    if [ "${SANITIZE:-1}" != 0 ]; then
      cmake -S "$root" -B "$build_dir-asan" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
        -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF >/dev/null
      cmake --build "$build_dir-asan" -j "$jobs"
      ctest --test-dir "$build_dir-asan" -j "$jobs" --output-on-failure --no-tests=error
    fi
    # Fuzz targets (clang with sanitizers, own build folder): stored inputs, then a few seconds each
    # (FUZZ=0 skips them).
    if [ "${FUZZ:-1}" != 0 ]; then
      bash "$root/scripts/fuzz.sh"
    fi
    ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --no-tests=error
    # Each test program once more whole, in one process: in its own order and shuffled.
    bash "$root/scripts/whole_tests.sh" "$build_dir"
    ;;
esac
