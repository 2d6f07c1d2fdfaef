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
# Whole seconds, at least 1: libFuzzer takes 0, or what it can't read, as no time limit.
[[ "$seconds" =~ ^[0-9]*[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh [seconds]" >&2; exit 2; }
scripts/setup.sh --test
# A run that was asked for never passes with nothing fuzzed.
if ! command -v clang++ >/dev/null; then
  echo "scripts/fuzz.sh: clang++ is not on PATH, and the fuzzer needs it (Debian's package clang)" >&2
  exit 1
fi
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DAPP_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz
fuzzer=build-fuzz/fuzz/script_fuzzer
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
regressions=(fuzz/regressions/*)
if [ -e "${regressions[0]}" ]; then
  echo "replaying the ${#regressions[@]} input(s) in fuzz/regressions/"
  replayLog=build-fuzz/regressions.log
  "$fuzzer" -runs=1 "${regressions[@]}" >"$replayLog" 2>&1 || {
    tail -n 80 "$replayLog"
    echo "a regression input fails again: see $replayLog" >&2
    exit 1
  }
fi
corpus=build-fuzz/corpus
mkdir -p "$corpus"
cp examples/*.jsonl tests/e2e/*.jsonl "$corpus"/
# The fuzzer's progress goes to build-fuzz/fuzz.log; the summary, or the failure, is shown here.
log=build-fuzz/fuzz.log
echo "fuzzing for $seconds s (progress in $log)"
if "$fuzzer" -max_total_time="$seconds" -max_len=8192 -dict=fuzz/script.dict -print_final_stats=1 \
  -artifact_prefix=build-fuzz/ "$corpus" >"$log" 2>&1; then
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)' "$log"
else
  tail -n 80 "$log"
  echo "the fuzzer found a failure: see $log and build-fuzz/crash-*" >&2
  exit 1
fi
