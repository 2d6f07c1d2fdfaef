#!/usr/bin/env bash
# Soak: N mixed events of every kind through one App process. Checks that the run ends with no
# live objects and reports events per second and peak memory (max RSS).
#   scripts/soak.sh [N ...]      default: 100000 1000000
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
# Set-up and build progress on standard error: standard output carries the results.
scripts/setup.sh --soak >&2
scripts/build.sh plain >&2

# One cycle of 16 events, repeated with varying names, tokens and answers.
generate() {
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++) {
      k = i % 16; w = "w" (i % 7); a = (i % 3 == 0) ? "false" : "true";
      if (k == 0) print "{\"event\":\"launch\",\"options\":{\"k\":" i "}}";
      else if (k == 1) print "{\"event\":\"become-active\"}";
      else if (k == 2) print "{\"event\":\"set-window\",\"window\":\"" w "\"}";
      else if (k == 3) print "{\"event\":\"read-window\"}";
      else if (k == 4) print "{\"event\":\"open-url\",\"url\":\"demo://item/" i "\",\"options\":{\"UIApplicationOpenURLOptionsSourceApplicationKey\":\"com.example\",\"n\":" i "},\"proxy\":{\"answer\":" a "}}";
      else if (k == 5) print "{\"event\":\"continue-activity\",\"type\":\"NSUserActivityTypeBrowsingWeb\",\"webpage-url\":\"https://example.com/" i "\",\"proxy\":{\"restore\":[[\"a\",\"b\"],null],\"when\":\"during\"}}";
      else if (k == 6) print "{\"event\":\"continue-activity\",\"type\":\"com.example.view\",\"proxy\":{\"restore\":[[\"tab\"]],\"when\":\"after\",\"answer\":" a "}}";
      else if (k == 7) printf "{\"event\":\"register-success\",\"token\":\"%08x%08x\"}\n", i, n - i;
      else if (k == 8) print "{\"event\":\"register-failure\",\"domain\":\"NSCocoaErrorDomain\",\"code\":" i ",\"message\":\"no network\"}";
      else if (k == 9) print "{\"event\":\"resign-active\"}";
      else if (k == 10) print "{\"event\":\"enter-background\"}";
      else if (k == 11) print "{\"event\":\"enter-foreground\"}";
      else if (k == 12) print "{\"event\":\"set-window\",\"window\":null}";
      else if (k == 13) print "{\"event\":\"register-failure\",\"domain\":\"d\",\"code\":-1}";
      else if (k == 14) print "{\"event\":\"open-url\",\"url\":\"https://example.com/?q=" i "\"}";
      else print "{\"event\":\"terminate\"}";
    }
  }'
}

for n in "${@:-100000 1000000}"; do
  for count in $n; do
    stats=$(mktemp)
    status=0
    last=$(generate "$count" | /usr/bin/time -f '%e %M' -o "$stats" build/App 2>/dev/null | tail -n 1) ||
      status=$?
    read -r seconds peak_kb < <(tail -n 1 "$stats")
    rm -f "$stats"
    if [ "$status" -ne 0 ]; then
      echo "soak of $count events: App rejected lines or failed (status $status)" >&2
      exit 1
    fi
    case "$last" in
      *'"live-objects":0}') ;;
      *) echo "soak of $count events did not end with live-objects 0: $last" >&2; exit 1 ;;
    esac
    awk -v n="$count" -v s="$seconds" -v kb="$peak_kb" \
      'BEGIN { printf "%9d events: %.2f s, %.0f events/s, peak memory %.1f MiB\n", n, s, (s > 0 ? n / s : 0), kb / 1024 }'
  done
done
