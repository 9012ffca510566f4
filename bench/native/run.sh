#!/usr/bin/env bash
# Native benchmarks: builds a Release tree without sanitizers and runs them.
# Usage: bench/native/run.sh [BUILD_DIR]   (default build/bench-native)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$root/build/bench-native}
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRAKO_SANITIZE=OFF -DMIRAKO_TEST_ADDRESSES=ON >/dev/null &&
  cmake --build "$dir" -j4 --target bench_fill_playlist bench_password_check >/dev/null || exit 1
rc=0
"$(find "$dir" -name bench_fill_playlist -type f -print -quit)" || rc=1
"$(find "$dir" -name bench_password_check -type f -print -quit)" || rc=1
exit $rc
