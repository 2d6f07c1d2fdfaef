#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/), runs every benchmark program there, then
# bench/process.sh, and ends with a summary of every figure and ratio. Exits 1 if a ratio
# misses its target. Extra arguments go to each benchmark program.
#   bench/run.sh [--benchmark_filter=...]
# A benchmark program is any bench_* executable that bench/CMakeLists.txt builds, so a new one
# needs nothing here.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
build="build-bench"
# --bench here too, not only in process.sh: a package that can't be had stops the run before
# minutes of benchmarks. Set-up and build progress go to standard error, the figures to standard
# output.
scripts/setup.sh --bench >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAPP_SANITIZE= -DAPP_BUILD_BENCH=ON >&2
cmake --build "$build" >&2

summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
# Repetitions in random order, so that a change in machine load reaches every benchmark alike.
for exe in "$build"/bench/bench_*; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_display_aggregates_only=true "$@" | tee -a "$summary"
done
echo "== process.sh"
bench/process.sh "$build" | tee -a "$summary"

echo "== summary"
grep -E '^(figure|ratio|process) ' "$summary"
if grep -q 'MISSED' "$summary"; then exit 1; fi
