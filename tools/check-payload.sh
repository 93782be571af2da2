#!/usr/bin/env bash
# Checks the browser build's payload against tools/payload-budget.txt: the files a first visit
# needs before the first frame (the page, its script, the engine's script and the wasm), each
# compressed with gzip -9 as a server would send them. Prints each file's size (brotli too, when
# the brotli tool is there) and fails when the total is over the budget. The files carry content
# hashes in their names; the site's build.json (written by tools/web_site.py) names them.
#
#   tools/check-payload.sh [SITE_FOLDER]     (default build/web/site)
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
site=${1:-build/web/site}
budget=$(grep -v '^#' tools/payload-budget.txt | grep -m1 -E '^[0-9]+$')
if [ -z "$budget" ]; then
  echo "check-payload: tools/payload-budget.txt holds no budget" >&2
  exit 2
fi
if [ ! -f "$site/build.json" ]; then
  echo "check-payload: $site/build.json is missing (build the web preset first)" >&2
  exit 2
fi
if ! names=$(python3 -c 'import json, sys; print("\n".join(json.load(open(sys.argv[1]))["start"]))' "$site/build.json"); then
  echo "check-payload: $site/build.json does not list the start files" >&2
  exit 2
fi
total=0
total_br=0
for name in $names; do
  file=$site/$name
  if [ ! -f "$file" ]; then
    echo "check-payload: $file is missing (build the web preset first)" >&2
    exit 2
  fi
  raw=$(stat -c %s "$file")
  gz=$(gzip -9 -c "$file" | wc -c)
  total=$((total + gz))
  if command -v brotli >/dev/null 2>&1; then
    br=$(brotli -q 11 -c "$file" | wc -c)
    total_br=$((total_br + br))
    printf '%-24s %8d bytes, gzip %7d, brotli %7d\n' "$name" "$raw" "$gz" "$br"
  else
    printf '%-24s %8d bytes, gzip %7d\n' "$name" "$raw" "$gz"
  fi
done
printf 'payload: gzip %d bytes (%s KB)%s; budget %d\n' "$total" "$(awk "BEGIN { printf \"%.1f\", $total / 1024 }")" \
  "$([ "$total_br" -gt 0 ] && echo ", brotli $total_br")" "$budget"
if [ "$total" -gt "$budget" ]; then
  echo "check-payload: the payload is $((total - budget)) bytes over the budget in tools/payload-budget.txt"
  exit 1
fi
