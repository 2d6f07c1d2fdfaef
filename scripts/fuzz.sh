#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it on the event reader and the whole device.
#   scripts/fuzz.sh [seconds]     default 60; e.g. scripts/fuzz.sh 3600 for a long run
# Starting corpus: the example scripts and the end-to-end scripts. Inputs that once found a fault
# live in fuzz/regressions/ and are replayed first. New corpus entries go to build-fuzz/corpus/,
# and an input that fails is written to build-fuzz/crash-* (keep it in fuzz/regressions/ once
# fixed).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
seconds="${1:-60}"
if ! command -v clang++ >/dev/null; then
  echo "clang++ is not installed: skipping the fuzzer (scripts/setup.sh --test installs it)"
  exit 0
fi
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DAPP_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz
fuzzer=build-fuzz/fuzz/script_fuzzer
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if compgen -G "fuzz/regressions/*" >/dev/null; then
  "$fuzzer" -runs=1 fuzz/regressions/*
fi
corpus=build-fuzz/corpus
mkdir -p "$corpus"
cp examples/*.jsonl tests/e2e/*.jsonl "$corpus"/
# The fuzzer's progress goes to build-fuzz/fuzz.log; the summary, or the failure, is shown here.
log=build-fuzz/fuzz.log
if "$fuzzer" -max_total_time="$seconds" -max_len=8192 -dict=fuzz/script.dict -print_final_stats=1 \
  -artifact_prefix=build-fuzz/ "$corpus" >"$log" 2>&1; then
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)' "$log"
else
  tail -n 80 "$log"
  echo "the fuzzer found a failure: see $log and build-fuzz/crash-*" >&2
  exit 1
fi
