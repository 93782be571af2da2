#!/usr/bin/env bash
# Installs whichever of the project's Debian packages (tools/packages.txt) are missing.
#   tools/install-deps.sh [--dry-run] [PACKAGE_FILE]
# --dry-run prints what is missing and the commands it would run, and changes nothing (exit 0).
# Presence is checked with dpkg-query alone, so a machine that has everything never touches apt.
# Usable on its own or sourced (./test and ./play call prismhop_install_deps); sourcing leaves the
# caller's shell options alone, so the functions do their own error checks.

prismhop_list_packages() {
  # Package names from the file: comments and blank lines dropped.
  sed -e 's/#.*//' -e 's/[[:space:]]\+/\n/g' "$1" | sed '/^$/d'
}

prismhop_missing_packages() {
  local pkg status
  for pkg in $(prismhop_list_packages "$1"); do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || echo "$pkg"
  done
}

prismhop_install_deps() {
  local dry=0 here file
  if [ "${1:-}" = "--dry-run" ]; then dry=1; shift; fi
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  file=${1:-$here/packages.txt}
  [ -r "$file" ] || { echo "install-deps: cannot read $file" >&2; return 1; }

  local missing
  missing=$(prismhop_missing_packages "$file" | tr '\n' ' ')
  missing=${missing% }
  if [ -z "$missing" ]; then
    echo "==> Debian packages: all present"
    return 0
  fi
  echo "==> Debian packages missing: $missing"

  # root runs apt directly; anyone else goes through sudo (which may ask for a password).
  local -a asroot=()
  if [ "$(id -u)" -ne 0 ]; then
    asroot=(sudo)
    if [ "$dry" -eq 0 ] && ! command -v sudo >/dev/null 2>&1; then
      echo "install-deps: not root and no sudo: install these as root: $missing" >&2
      return 1
    fi
  fi
  # The lock timeout waits out a boot-time apt run instead of failing on the lock.
  local -a apt=("${asroot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  if [ "$dry" -eq 1 ]; then
    echo "would run: ${apt[*]} update"
    echo "would run: ${apt[*]} install -y --no-install-recommends $missing"
    return 0
  fi
  # A failed update may still leave usable lists, so the install gets its chance and decides.
  "${apt[@]}" update || echo "install-deps: apt-get update failed; trying the install anyway" >&2
  # shellcheck disable=SC2086  # one word per package
  "${apt[@]}" install -y --no-install-recommends $missing || return 1

  local still
  still=$(prismhop_missing_packages "$file" | tr '\n' ' ')
  if [ -n "${still% }" ]; then
    echo "install-deps: still missing after apt-get install: $still" >&2
    return 1
  fi
  echo "==> Debian packages: installed $missing"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  prismhop_install_deps "$@"
fi
