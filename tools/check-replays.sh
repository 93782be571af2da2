#!/usr/bin/env bash
# Records 20 runs of every autopilot with the release build's headless game and replays each
# journal: with the release build (every run line the same, every digest met), and the shorter
# ones with the debug build too, whose unoptimised code must round exactly as the optimised does.
# The journals stay in build/replays/ (the browser tests replay one of them).
#
#   tools/check-replays.sh RELEASE_BUILD_DIR [DEBUG_BUILD_DIR]
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

release=${1:?usage: tools/check-replays.sh RELEASE_BUILD_DIR [DEBUG_BUILD_DIR]}
debug=${2:-}
out=build/replays
rm -rf "$out"
mkdir -p "$out"

# Plays one recording and its replays; prints one line, and fails on any difference.
check() {
  local pilot=$1 runs=$2 cross=$3 dir="$out/$1" rc=0
  mkdir -p "$dir/data"
  if ! "$release/app/prismhop-headless" --runs "$runs" --autopilot "$pilot" --seed 11 \
      --data-dir "$dir/data" --record "$out/$pilot.jsonl" >"$dir/recorded.txt" 2>"$dir/record.err"; then
    echo "$pilot: the recording failed: $(tail -n 3 "$dir/record.err")"
    return 1
  fi
  local builds=("$release")
  if [ "$cross" = yes ] && [ -n "$debug" ]; then builds+=("$debug"); fi
  for build in "${builds[@]}"; do
    local name=${build##*/}
    if ! "$build/app/prismhop-headless" --replay "$out/$pilot.jsonl" \
        >"$dir/replayed-$name.txt" 2>"$dir/replay-$name.err"; then
      echo "$pilot: the $name replay diverged: $(grep -m1 diverges "$dir/replay-$name.err")"
      rc=1
    elif ! cmp -s "$dir/recorded.txt" "$dir/replayed-$name.txt"; then
      echo "$pilot: the $name replay printed other run lines:"
      diff "$dir/recorded.txt" "$dir/replayed-$name.txt" | head -n 6
      rc=1
    fi
  done
  [ "$rc" -eq 0 ] && echo "$pilot: $runs runs, $(grep -c '"d"' "$out/$pilot.jsonl") digests," \
    "replayed by ${builds[*]##*/}"
  return "$rc"
}

pids=()
for pilot in safe perfect human random; do
  check "$pilot" 20 "$([ "$pilot" = random ] && echo yes || echo no)" &
  pids+=($!)
done
# The debug build is some thirty times slower: it replays a short human journal besides the
# random one.
check_short() {
  local saved=$out
  out="$out/short"
  mkdir -p "$out"
  check human 4 yes
  out=$saved
}
check_short &
pids+=($!)

failures=0
for pid in "${pids[@]}"; do wait "$pid" || failures=$((failures + 1)); done
[ "$failures" -eq 0 ] && echo "every replay matched its recording"
exit "$failures"
