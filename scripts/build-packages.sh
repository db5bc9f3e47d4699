#!/usr/bin/env bash
# Builds the Debian packages cubic and cubic-batch (the preset package:
# configure, build, cpack) and prints the path of each .deb, ready for
#   sudo apt-get install ./build/package/<file>.deb
# It checks nothing beyond the build; scripts/run-package-check.sh does.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
install_packages package-build
cmake --workflow --preset package >"$work/build.log" 2>&1 || {
  cat "$work/build.log" >&2
  fail "the packages could not be built (the build's output is above)"
}
sed 's|^|build/package/|' build/package/packages/DEB
