#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain build, then AddressSanitizer +
# UndefinedBehaviorSanitizer (leaks included), then ThreadSanitizer for the cross-thread tests,
# then a bounded run of the fuzzer.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
scripts/setup.sh --test
jobs=$(nproc)

echo "== plain build"
scripts/build.sh plain
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== ThreadSanitizer (cross-thread tests)"
scripts/build.sh tsan
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R 'Thread'

echo "== fuzzer (bounded run)"
scripts/fuzz.sh 60

echo "== all tests passed"
