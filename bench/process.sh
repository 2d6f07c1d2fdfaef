#!/usr/bin/env bash
# App as a whole process on a one-event script, against the least a C++ program in its place
# does (bench/minimal_reader: read standard input, write one line). Prints wall time (median,
# hyperfine) and peak memory (median of max RSS, /usr/bin/time -v) of both and their ratios.
#   bench/process.sh [build-dir]      (default: build; both programs must be built there)
#   PROCESS_ROUNDS, PROCESS_RUNS   how many rounds of how many timed runs each (15, 40)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
build="${1:-build}"
app="$build/App"
reader="$build/bench/minimal_reader"
rounds="${PROCESS_ROUNDS:-15}"
runs="${PROCESS_RUNS:-40}"
target=1.5

# hyperfine and /usr/bin/time; apt's output stays off the figures on standard output.
scripts/setup.sh --bench >&2
for exe in "$app" "$reader" "$build/bench/stdin_shell"; do
  [ -x "$exe" ] || { echo "process.sh: $exe is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script="$work/one.jsonl"
echo '{"event":"launch"}' >"$script"
# The run has to be a real one: a trace that ends with nothing left alive.
"$app" <"$script" | grep -q '"trace":"end","live-objects":0' ||
  { echo "process.sh: App did not complete the one-event script" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Standard input needs a redirection, hence a shell: a minimal one of our own, whose own start
# hyperfine measures and subtracts. Each round times both programs back to back and gives one
# ratio; the median over rounds holds up when the machine's load changes during the run.
shell="$build/bench/stdin_shell"
for ((r = 1; r <= rounds; r++)); do
  hyperfine --shell="$shell" --style=none --warmup 10 --runs "$runs" \
    --export-csv "$work/round$r.csv" "$app < $script" "$reader < $script" >/dev/null 2>&1
done
# CSV columns: command,mean,stddev,median,user,system,min,max (seconds).
column() { for f in "$work"/round*.csv; do awk -F, -v row="$1" 'NR == row { print $4 }' "$f"; done; }
appTime=$(column 2 | median)
readerTime=$(column 3 | median)
timeRatio=$(for f in "$work"/round*.csv; do
  awk -F, 'NR == 2 { a = $4 } NR == 3 { b = $4 } END { print a / b }' "$f"
done | median)

rss() {
  for ((i = 0; i < 21; i++)); do
    /usr/bin/time -v "$1" <"$script" 2>&1 >/dev/null | awk '/Maximum resident set size/ { print $NF }'
  done | median
}
appRss=$(rss "$app")
readerRss=$(rss "$reader")

awk -v a="$appTime" -v b="$readerTime" -v r="$timeRatio" -v t="$target" 'BEGIN {
  printf "process time: App %.3f ms, minimal_reader %.3f ms, ratio %.2f (target <= %.2f) %s\n",
         a * 1000, b * 1000, r, t, r <= t ? "ok" : "MISSED" }'
awk -v a="$appRss" -v b="$readerRss" -v t="$target" 'BEGIN {
  r = a / b
  printf "process peak memory: App %d KB, minimal_reader %d KB, ratio %.2f (target <= %.2f) %s\n",
         a, b, r, t, r <= t ? "ok" : "MISSED" }'
