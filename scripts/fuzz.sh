#!/usr/bin/env bash
# Builds every fuzz target under fuzz/ with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given minutes (default 10), QUORLEN_FUZZ_JOBS at a
# time (default 1). New corpus entries are kept in build-fuzz/corpus/NAME; a crash leaves its input
# and its log with the stack in build-fuzz/crashes/. Called by scripts/dev.sh fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-10}"
jobs="${QUORLEN_FUZZ_JOBS:-1}"
build_dir="${QUORLEN_FUZZ_BUILD_DIR:-build-fuzz}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
if ! command -v clang++ >/dev/null; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends clang
fi
# libFuzzer ships in the compiler-runtime package of clang's own version.
fuzzer_lib="$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)"
if [ ! -f "$fuzzer_lib" ]; then
  clang_major="$(clang++ -dumpversion | cut -d. -f1)"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "libclang-rt-${clang_major}-dev"
fi

# -O1 with assertions on: fast enough to fuzz, and an assertion that fails is a finding.
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQUORLEN_FUZZ=ON -DQUORLEN_BUILD_TESTS=OFF \
  -DQUORLEN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target quorlen_fuzz_targets

mkdir -p "$build_dir/corpus" "$build_dir/crashes" "$build_dir/logs"
run_one() {
  local name="$1"
  local work="$build_dir/corpus/$name"
  local log="$build_dir/logs/$name.log"
  mkdir -p "$work"
  # New entries go to the first folder; the seeds in the tree are only read.
  if "$build_dir/bin/fuzz_$name" -max_total_time=$((minutes * 60)) -timeout=25 -print_final_stats=1 \
      -artifact_prefix="$build_dir/crashes/$name-" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    echo "ok     $name"
  else
    cp "$log" "$build_dir/crashes/$name.log"
    echo "FAILED $name (input and stack in $build_dir/crashes/)"
    return 1
  fi
}

names=()
for src in fuzz/*.cpp; do
  names+=("$(basename "$src" .cpp)")
done
status=0
running=0
for name in "${names[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

printf '\n%-16s %14s %8s %8s %9s\n' target executions cov ft corpus
for name in "${names[@]}"; do
  log="$build_dir/logs/$name.log"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  last="$(grep -E '^#[0-9]+' "$log" | tail -1)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corpus="$(sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p' <<<"$last")"
  printf '%-16s %14s %8s %8s %9s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}"
done
exit $status
