#!/usr/bin/env bash
# clang-format check over every C++ file, then clang-tidy (.clang-tidy) over the product code.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
scripts/setup.sh --test
echo "== clang-format"
find app bridge platform sim tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) \
  -exec clang-format --dry-run --Werror {} +
if [ ! -f build/compile_commands.json ]; then
  echo "== plain build, for clang-tidy's compile commands"
  scripts/build.sh plain
fi
# Quiet until it ends: only the findings are shown.
echo "== clang-tidy over app bridge platform sim (about 3 CPU-minutes: half a minute on 8 free cores)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p build -quiet "^$PWD/(app|bridge|platform|sim)/" >"$log" 2>&1 || {
  grep -E "(warning|error): " "$log" | sort -u
  exit 1
}
echo "== lint clean"
