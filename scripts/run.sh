#!/usr/bin/env bash
# Sets up, builds and runs App on an event script (examples/session.jsonl by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh plain >/dev/null
exec build/App < "${1:-examples/session.jsonl}"
