#!/usr/bin/env bash
# Sets up, builds and runs App on an event script (examples/session.jsonl by default).
#   scripts/run.sh [script.jsonl]     a relative path is taken from the caller's folder
# Standard output carries the trace alone: set-up and build progress go to standard error.
set -euo pipefail
usage() { echo "usage: scripts/run.sh [script.jsonl]" >&2; exit 2; }
[ $# -le 1 ] || usage
# An option is a usage error, not a script name: a script named -x is run as ./-x.
case "${1:-}" in -*) usage ;; esac
script=examples/session.jsonl
if [ $# -eq 1 ]; then
  case "$1" in /*) script=$1 ;; *) script="$PWD/$1" ;; esac
  # Checked before the set-up and the build, which take minutes on a fresh machine.
  if [ ! -r "$script" ] || [ -d "$script" ]; then
    echo "scripts/run.sh: no such script: $1" >&2
    exit 66
  fi
fi
cd "$(dirname "$(readlink -f "$0")")/.."
scripts/setup.sh >&2
scripts/build.sh plain App >&2
exec build/App <"$script"
