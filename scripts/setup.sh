#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, only what is missing.
#   scripts/setup.sh          what building and running App needs
#   scripts/setup.sh --test   also what the tests, sanitizers, fuzzer and lint need
#   scripts/setup.sh --bench  also what the benchmarks and the soak need
# Not root: installs with sudo, or, without sudo, names the missing packages and exits 1.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev)
case "${1:-}" in
  '') ;;
  --test) packages+=(binutils clang libclang-rt-14-dev clang-format clang-tidy) ;;
  --bench) packages+=(time hyperfine) ;;
  *) echo "usage: scripts/setup.sh [--test|--bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "scripts/setup.sh: missing packages: ${missing[*]}; install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
# Through env, since sudo does not pass the caller's environment on.
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
