#!/usr/bin/env bash
# Runs clang-tidy 14 (Debian 12) with the checks of the top .clang-tidy over the sources of
# engine/, game/, app/ (but not app/web, which only emscripten compiles), tools/ and bench/, and
# over our headers they include. Every finding fails the run, except those named in
# tools/lint-baseline.txt. Changes nothing.
#   tools/lint.sh [BUILD_DIR]     (default: build/native-debug)
# BUILD_DIR must hold a compile_commands.json (the top CMakeLists.txt always writes one), from a
# native build that has been built, so that generated sources exist. Exit status: 0 clean, 1
# findings, 2 when it could not run at all.
# tests/ is left out: the checks are about the code that ships, and the test programs would nearly
# double the time of the run.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 2
given=${1:-build/native-debug}
build=$(cd "$given" 2>/dev/null && pwd) || {
  echo "lint: no build folder $given" >&2
  exit 2
}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing: configure that build first" >&2
  exit 2
fi

# Another clang-tidy would report other findings (checks come and go between versions).
# shellcheck source=tools/llvm14.sh
source tools/llvm14.sh
if ! tidy=$(llvm14 clang-tidy); then
  echo "lint: clang-tidy 14 not found (Debian 12: apt-get install clang-tidy)" >&2
  exit 2
fi

jobs=$(nproc 2>/dev/null || echo 2)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The translation units: what the build compiles under the linted folders. The database, not git,
# decides, so a source the build does not compile is not linted against flags it never gets.
python3 - "$build/compile_commands.json" "$root" >"$out/files" <<'EOF' || exit 2
import json, os, sys
db, root = sys.argv[1], sys.argv[2]
seen = set()
for entry in json.load(open(db)):
    path = entry["file"]
    rel = path[len(root) + 1:] if path.startswith(root + "/") else None
    if rel is None or rel.split("/")[0] not in ("engine", "game", "app", "tools", "bench"):
        continue
    # A file the database still names but that has since moved away is not ours to report.
    if rel.startswith("app/web/") or rel in seen or not os.path.isfile(path):
        continue
    seen.add(rel)
    print(rel)
EOF
if [ ! -s "$out/files" ]; then
  echo "lint: no sources of ours in $build/compile_commands.json" >&2
  exit 2
fi

# g++'s flags are in the database; clang does not know some of them (-Wno-restrict), and with the
# build's -Werror that would be an error in every file.
header_filter="^$root/(engine|game|app|tools|bench)/"
common=(--quiet --use-color=false "--header-filter=$header_filter"
  --extra-arg=-Wno-unknown-warning-option)
export tidy build out
lint_one() {
  local log
  log="$out/$(printf '%s' "$1" | tr '/' '_').log"
  "$tidy" "${@:2}" -p "$build" "$1" >"$log" 2>&1
  echo "$? $1" >"$log.main"
}
export -f lint_one
xargs -a "$out/files" -P "$jobs" -I{} bash -c 'lint_one "$@"' _ {} "${common[@]}"

# tools/fontbake is built at configure time by hand with the host compiler (engine/gfx), so it has
# no database entry; these are the flags it is built with.
if [ -f tools/fontbake/fontbake.cpp ]; then
  "$tidy" "${common[@]}" tools/fontbake/fontbake.cpp -- -std=c++20 -I"$root" \
    >"$out/tools_fontbake_fontbake.cpp.log" 2>&1
  echo "$? tools/fontbake/fontbake.cpp" >"$out/tools_fontbake_fontbake.cpp.log.main"
  echo tools/fontbake/fontbake.cpp >>"$out/files"
fi

# Findings from all the logs, each once (a header's findings come with every file that includes
# it), checked against the baseline.
python3 - "$out" "$root" tools/lint-baseline.txt <<'EOF'
import os, re, sys
out, root, baseline_file = sys.argv[1], sys.argv[2], sys.argv[3]
loc = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): (.*) \[([^\]]+)\]$")
bare = re.compile(r"^(warning|error): (.*) \[([^\]]+)\]$")
size_note = re.compile(r"^(/[^:]+):(\d+):(\d+): note: (\d+ lines including .*)$")

def rel(path):
    return path[len(root) + 1:] if path.startswith(root + "/") else path

findings = {}  # (file, line, col, check) -> message
sizes = {}     # (file, line, col) -> "N lines including ..."
for name in sorted(os.listdir(out)):
    if not name.endswith(".log"):
        continue
    status, main = open(os.path.join(out, name + ".main")).read().strip().split(" ", 1)
    # 1 is clang-tidy's "found errors"; anything else (a crash) means the file went unchecked.
    if status not in ("0", "1"):
        findings[(main, 0, 0, "clang-tidy-crash")] = f"clang-tidy exited with {status}"
    for raw in open(os.path.join(out, name), errors="replace"):
        line = raw.rstrip("\n")
        m = loc.match(line)
        if m:
            # WarningsAsErrors adds "-warnings-as-errors" to the list of check names.
            for check in m.group(6).split(","):
                if check == "-warnings-as-errors":
                    continue
                key = (rel(m.group(1)), int(m.group(2)), int(m.group(3)), check)
                findings.setdefault(key, m.group(5))
            continue
        m = size_note.match(line)
        if m:
            sizes.setdefault((rel(m.group(1)), int(m.group(2)), int(m.group(3))), m.group(4))
            continue
        m = bare.match(line)  # no place given: it is about the file itself (one that is missing)
        if m:
            for check in m.group(3).split(","):
                if check != "-warnings-as-errors":
                    findings.setdefault((main, 0, 0, check), m.group(2))

baseline = set()
if os.path.exists(baseline_file):
    for line in open(baseline_file):
        line = line.split("#", 1)[0].strip()
        if line:
            baseline.add(line)

used, new = set(), []
for key in sorted(findings):
    f, ln, col, check = key
    text = f"{f}:{ln}:{col}: {check}: {findings[key]}"
    if check == "readability-function-size" and (f, ln, col) in sizes:
        text += f" ({sizes[(f, ln, col)]})"
    if f"{f}:{check}" in baseline:
        used.add(f"{f}:{check}")
    else:
        new.append(text)

files = sum(1 for n in os.listdir(out) if n.endswith(".log"))
accepted = sum(1 for k in findings if f"{k[0]}:{k[3]}" in used)
for entry in sorted(baseline - used):
    print(f"lint: baseline entry no longer found, delete it from {baseline_file}: {entry}")
if new:
    print(f"lint: {len(new)} findings in {files} files ({accepted} more accepted by {baseline_file}):")
    for text in new:
        print("  " + text)
    sys.exit(1)
print(f"lint: {files} files clean" + (f" apart from {accepted} findings in {baseline_file}" if accepted else ""))
EOF
