#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   scripts/dev.sh run    install what is missing, build, start the program
#   scripts/dev.sh test   install what is missing, build, run every test
#   scripts/dev.sh bench  build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-run}"
# Paths below the checkout hash alike in every clone, so one compiler cache serves them all.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
scripts/install-deps.sh

# The tests build unoptimised: it compiles about twice as fast and keeps assertions on.
if [ "$mode" = "test" ]; then
  build_dir="${QUORLEN_BUILD_DIR:-build-test}"
  build_type=Debug
else
  build_dir="${QUORLEN_BUILD_DIR:-build}"
  build_type=RelWithDebInfo
fi
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=$build_type -DQUORLEN_WERROR=$werror >/dev/null
cmake --build "$build_dir"

case "$mode" in
  run)
    exec "$build_dir/bin/quorlen-controller"
    ;;
  test)
    cd "$build_dir"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300
    ;;
  bench)
    for b in "$build_dir"/bin/bench_*; do
      [ -x "$b" ] && "$b"
    done
    ;;
  *)
    echo "usage: scripts/dev.sh run|test|bench" >&2
    exit 2
    ;;
esac
