# Sourced by tools/check-format.sh and tools/lint.sh. Only version 14 (Debian 12's) of the clang
# tools is accepted: other versions format and lint differently, so a tree clean under one is not
# clean under another, and the checks would go red on a machine with a different one.
#   tool=$(llvm14 clang-format) || exit 2
llvm14() {
  local candidate
  for candidate in "$1-14" "$1"; do
    if command -v "$candidate" >/dev/null 2>&1 &&
      "$candidate" --version | grep -q -E 'version 14\.'; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}
