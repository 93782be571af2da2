#!/usr/bin/env bash
# Times the whole default difficulty report: levels 1-30, 200 runs per level and skill, the five
# skills, one worker process per core, with the optimised build. The goal is two minutes on the
# 15-core build machine.
#
#   bench/report_bench.sh [BUILD_DIR]     (default build/native-release; configured and built here)
#
# Extra report options can follow in REPORT_ARGS (e.g. REPORT_ARGS="--jobs 8"). The report goes
# to build/report-bench, so that it never replaces the one ./play --report writes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/native-release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset native-release -B "$build" >/dev/null
fi
cmake --build "$build" --target prismhop-report -j "$(nproc)" >/dev/null

out=build/report-bench
# The wall time is the figure; the CPU time beside it tells a busy machine from a slow report
# (on an idle machine the wall time is about the CPU time over the cores).
TIMEFORMAT='%R %U %S'
# shellcheck disable=SC2086  # REPORT_ARGS is a list of words on purpose
times=$( { time "$build/app/report/prismhop-report" --levels 1-30 --runs 200 --out "$out" \
  ${REPORT_ARGS:-} 2>/dev/null; } 2>&1 )
read -r wall user sys <<<"$times"
awk -v w="$wall" -v u="$user" -v s="$sys" -v cores="$(nproc)" -v out="$out/report.md" 'BEGIN {
  printf "report_bench: 30000 runs on %d cores in %.1f s wall (goal: 120 s), %.0f s of CPU" \
    " (%.1f s a core); report in %s\n", cores, w, u + s, (u + s) / cores, out }'
