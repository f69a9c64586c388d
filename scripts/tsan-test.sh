#!/usr/bin/env bash
# `scripts/dev.sh test --tsan`: builds the tests with ThreadSanitizer in their own folder (build-tsan/) and
# runs each test executable as one process, twice, in two shuffled orders, so that tests also meet the
# threads and the state earlier tests left behind. Fails on a failed test or on any sanitizer report.
#   QUORLEN_TSAN_SEEDS  the shuffle seeds (default "1 2")
#   CTEST_PARALLEL_LEVEL  executables run side by side (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${QUORLEN_BUILD_DIR:-build-tsan}"
seeds="${QUORLEN_TSAN_SEEDS:-1 2}"
jobs="${CTEST_PARALLEL_LEVEL:-4}"
# Warnings stay warnings here: GCC warns that the sanitizer cannot follow Boost.Asio's fences (-Wtsan);
# the other builds hold the warnings to account.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORLEN_WERROR=OFF -DQUORLEN_SANITIZE=OFF \
  -DQUORLEN_TSAN=ON -DQUORLEN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir"

# The crash handler's tests fork; the children run on after the fork. The system's Qt is built without
# the sanitizer: its own threads (the raster painter's pool, the message box's) hand memory over through
# locks the sanitizer cannot see, so what Qt's code does through malloc, free and memcpy is not checked
# (ignore_noninstrumented_modules); every access our code makes still is. The suppressions cover only
# what lies wholly inside Qt.
export TSAN_OPTIONS="die_after_fork=0 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$PWD/tests/sanitizer/tsan-qt.supp ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
logs="$build_dir/tsan-logs"
rm -rf "$logs"
mkdir -p "$logs"

run_one() { # executable seed
  local name
  name="$(basename "$1")"
  if timeout 3600 "$1" --gtest_shuffle --gtest_random_seed="$2" >"$logs/$name.$2.log" 2>&1; then
    echo "pass $name (seed $2)"
  else
    echo "FAIL $name (seed $2): $logs/$name.$2.log"
  fi
}
export -f run_one
export logs

status=0
for seed in $seeds; do
  find "$build_dir/bin" -maxdepth 1 -name 'test_*' -type f -perm -u+x -print0 |
    xargs -0 -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seed" | sort | tee -a "$logs/summary" || status=1
done
# The parsers' seed corpora replay as in the other test builds.
(cd "$build_dir" && ctest -R '^fuzz_corpus\.' -j"$jobs" --timeout 600 --output-on-failure) >"$logs/fuzz.log" 2>&1 ||
  { echo "FAIL corpus replay: $logs/fuzz.log"; status=1; }

reports=$(cat "$logs"/*.log | grep -c '^WARNING: ThreadSanitizer' || true)
failed=$(grep -c '^FAIL' "$logs/summary" || true)
echo "ThreadSanitizer: $reports report(s), $failed failed run(s); logs in $logs"
if [ "$reports" != 0 ] || [ "$failed" != 0 ]; then
  status=1
fi
exit $status
