#!/usr/bin/env bash
# Configures and builds one flavour into build/ (plain), build-asan/ or build-tsan/: every
# target, or only the one named.
#   scripts/build.sh [plain|asan|tsan] [target]
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
flavour="${1:-plain}"
case "$flavour" in
  plain) dir=build; flags=() ;;
  asan) dir=build-asan; flags=("-DAPP_SANITIZE=address,undefined" -DCMAKE_BUILD_TYPE=Debug) ;;
  tsan) dir=build-tsan; flags=(-DAPP_SANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  *) echo "usage: scripts/build.sh [plain|asan|tsan] [target]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" ${2:+--target "$2"}
