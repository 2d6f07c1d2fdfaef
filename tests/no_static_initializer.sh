#!/usr/bin/env bash
# Fails if any object in the given static library registers code to run before main.
set -euo pipefail
lib="$1"
found=0
if nm -A "$lib" 2>/dev/null | grep -E '_GLOBAL__sub_I|_GLOBAL__I_'; then found=1; fi
if readelf -S -W "$lib" | grep -E '\.init_array|\.ctors|\.preinit_array'; then found=1; fi
if [ "$found" -ne 0 ]; then
  echo "static initializers found in $lib" >&2
  exit 1
fi
echo "no static initializer in $lib"
