#!/usr/bin/env bash
# clang-format check over every C++ file, then clang-tidy (.clang-tidy) over the product code.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
scripts/setup.sh --test
echo "== clang-format"
find app bridge platform sim tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror
echo "== clang-tidy"
[ -f build/compile_commands.json ] || scripts/build.sh plain >/dev/null
run-clang-tidy -p build -quiet "^$PWD/(app|bridge|platform|sim)/" >/tmp/clang-tidy.$$ 2>&1 || {
  grep -E "(warning|error): " /tmp/clang-tidy.$$ | sort -u
  rm -f /tmp/clang-tidy.$$
  exit 1
}
rm -f /tmp/clang-tidy.$$
echo "== lint clean"
