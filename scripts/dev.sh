#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   scripts/dev.sh run    install what is missing, build, start the program against the virtual device
#                         (QUORLEN_CHASSIS=matrix-demo picks the other chassis)
#   scripts/dev.sh test   install what is missing, build, run every test
#   scripts/dev.sh test --release  the same tests in an optimised build without sanitizers (build-release/)
#   scripts/dev.sh bench  build and run the benchmarks
#   scripts/dev.sh fuzz [minutes]  build the fuzz targets with libFuzzer (clang) and run each that long
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-run}"
# Paths below the checkout hash alike in every clone, so one compiler cache serves them all.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
scripts/install-deps.sh

if [ "$mode" = "fuzz" ]; then
  exec scripts/fuzz.sh "${2:-10}"
fi
# `scripts/dev.sh test --tsan`: the tests under ThreadSanitizer in build-tsan/ (see scripts/tsan-test.sh).
if [ "$mode" = "test" ] && [ "${2:-}" = "--tsan" ]; then
  exec scripts/tsan-test.sh
fi

# The tests build unoptimised: it compiles about twice as fast and keeps assertions on. They run under
# AddressSanitizer and UndefinedBehaviorSanitizer; the program and the benchmarks build without them.
if [ "$mode" = "test" ]; then
  build_dir="${QUORLEN_BUILD_DIR:-build-test}"
  build_type=Debug
  sanitize=-DQUORLEN_SANITIZE=ON
else
  build_dir="${QUORLEN_BUILD_DIR:-build}"
  build_type=RelWithDebInfo
  sanitize=-DQUORLEN_SANITIZE=OFF
fi
# Faults that only show when the code runs fast (a race the slow sanitized build always wins) need the
# tests in the optimised build too; it keeps a folder of its own.
if [ "$mode" = "test" ] && [ "${2:-}" = "--release" ]; then
  build_dir="${QUORLEN_BUILD_DIR:-build-release}"
  build_type=RelWithDebInfo
  sanitize=-DQUORLEN_SANITIZE=OFF
fi
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=$build_type -DQUORLEN_WERROR=$werror $sanitize >/dev/null
if [ "$mode" = "run" ]; then
  cmake --build "$build_dir" --target quorlen-controller quorlen-devsim quorlen-rtsp-fixture
else
  cmake --build "$build_dir"
fi

case "$mode" in
  run)
    # The demo keeps its own profile, so the operator's settings and devices stay untouched. Its sys.ini
    # starts as the program writes one: UTF-16LE behind the FF FE mark.
    profile="$(cd "$build_dir" && pwd)/demo-profile"
    config="$profile/data/Quorlen Controller/Config"
    if [ ! -f "$config/sys.ini" ]; then
      mkdir -p "$config"
      { printf '\xff\xfe'; sed 's/$/\r/' "$build_dir/bin/demo-profile/sys.ini" | iconv -f UTF-8 -t UTF-16LE; } \
        >"$config/sys.ini"
    fi
    plans="$profile/data/Quorlen Controller/Program/plans"
    if [ ! -d "$plans" ]; then
      mkdir -p "$plans"
      cp "$build_dir/bin/demo-profile/plans/"*.xml "$plans/"
    fi
    "$build_dir/bin/quorlen-devsim" --chassis "${QUORLEN_CHASSIS:-wall-demo}" --address 127.0.0.1 --port 62452 &
    devsim=$!
    # The demo's preview card streams from 127.0.0.11; the demo profile names the port.
    "$build_dir/bin/quorlen-rtsp-fixture" --address 127.0.0.11 --port 8554 --size 1920x1080 --rate 25 >/dev/null &
    fixture=$!
    trap 'kill "$devsim" "$fixture" 2>/dev/null; wait "$devsim" "$fixture" 2>/dev/null || true' EXIT
    sleep 0.3
    if ! kill -0 "$devsim" 2>/dev/null; then
      echo "the virtual device did not start (see above)" >&2
      exit 1
    fi
    QUORLEN_DATA_HOME="$profile" "$build_dir/bin/quorlen-controller"
    ;;
  test)
    cd "$build_dir"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 300
    ;;
  bench)
    for b in "$build_dir"/bin/bench_*; do
      [ -x "$b" ] && "$b"
    done
    ;;
  *)
    echo "usage: scripts/dev.sh run|test [--release]|bench|fuzz [minutes]" >&2
    exit 2
    ;;
esac
