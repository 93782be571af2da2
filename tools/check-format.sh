#!/usr/bin/env bash
# Checks that every tracked .cpp/.h file is as clang-format 14 (Debian 12) would write it, with the
# .clang-format at the top of the tree. Prints the files it rejects and exits non-zero if there are
# any; changes nothing. `clang-format -i FILE` fixes a file.
#   tools/check-format.sh
# Only version 14 is accepted (see tools/llvm14.sh).
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 2

# shellcheck source=tools/llvm14.sh
source tools/llvm14.sh
if ! format=$(llvm14 clang-format); then
  echo "check-format: clang-format 14 not found (Debian 12: apt-get install clang-format)" >&2
  exit 2
fi

# Tracked files only, so a scratch file or a build folder never counts; a tracked file deleted in
# the working tree is skipped rather than reported. Outside a git checkout (an unpacked archive),
# every source outside build/ stands in for the tracked ones.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
  mapfile -d '' files < <(find . -path ./build -prune -o -path ./node_modules -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0' | sort -z)
fi
present=()
for f in "${files[@]}"; do
  [ -f "$f" ] && present+=("$f")
done
if [ "${#present[@]}" -eq 0 ]; then
  echo "check-format: no tracked .cpp/.h files found" >&2
  exit 2
fi

# A broken .clang-format would make every file look unformatted: say so once instead.
if ! err=$("$format" --style=file --dump-config 2>&1 >/dev/null) || [ -n "$err" ]; then
  echo "check-format: $format cannot use .clang-format:"
  printf '%s\n' "$err"
  exit 2
fi

# One clang-format per core, 16 files each. --dry-run -Werror exits non-zero for a file it would
# change; each rejected file is printed as one short line, so parallel writers cannot mix them.
jobs=$(nproc 2>/dev/null || echo 2)
export format
# shellcheck disable=SC2016  # the inner bash expands them
rejected=$(printf '%s\0' "${present[@]}" |
  xargs -0 -n 16 -P "$jobs" bash -c \
    'for f; do "$format" --dry-run -Werror --style=file "$f" >/dev/null 2>&1 || echo "$f"; done' _ |
  sort)

if [ -n "$rejected" ]; then
  count=$(printf '%s\n' "$rejected" | wc -l)
  echo "check-format: $count of ${#present[@]} files are not clang-formatted ($format):"
  printf '%s\n' "$rejected" | sed 's/^/  /'
  echo "fix with: $format -i FILE..."
  exit 1
fi
echo "check-format: all ${#present[@]} files clang-formatted ($format)"
