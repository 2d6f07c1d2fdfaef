#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, only what is missing.
#   scripts/setup.sh          what building and running App needs
#   scripts/setup.sh --test   also what the tests, sanitizers, fuzzer and lint need
#   scripts/setup.sh --bench  also what the benchmarks need
#   scripts/setup.sh --soak   also what the soak needs
# The flags combine. Not root: installs with sudo. Without sudo, or when sudo refuses (not
# allowed, or a password is needed and there is no terminal to type it on), names the missing
# packages and the command to run as root, and exits 1.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev)
test=0 bench=0 soak=0
for flag in "$@"; do
  case "$flag" in
    --test) test=1 ;;
    --bench) bench=1 ;;
    --soak) soak=1 ;;
    *) echo "usage: scripts/setup.sh [--test] [--bench] [--soak]" >&2; exit 2 ;;
  esac
done
[ $test -eq 0 ] || packages+=(binutils clang libclang-rt-14-dev clang-format clang-tidy)
[ $bench -eq 0 ] || packages+=(hyperfine)
# /usr/bin/time, for peak memory.
if [ $bench -eq 1 ] || [ $soak -eq 1 ]; then packages+=(time); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The update first: a fresh container's package lists are empty.
cannot_install() {
  echo "scripts/setup.sh: missing packages: ${missing[*]}" >&2
  echo "scripts/setup.sh: install them as root: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || cannot_install
  # sudo may prompt for a password only where there is a terminal to type it on.
  sudo -n true 2>/dev/null || { true </dev/tty; } 2>/dev/null || cannot_install
  sudo=(sudo)
fi
# Through env, since sudo does not pass the caller's environment on.
if ! "${sudo[@]}" apt-get update -q ||
  ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  [ ${#sudo[@]} -eq 0 ] || cannot_install
  exit 1
fi
