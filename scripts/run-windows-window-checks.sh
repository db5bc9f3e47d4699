#!/usr/bin/env bash
# The real window under wine, apart from CI: scripts/run-window-check.sh
# drives cubic.exe from the unpacked zip on a private X server (equations
# typed, all thirteen fields read back against cubic-batch's texts, the
# error box, start /max). The window's suites on wine's windows platform run
# in scripts/run-windows-tests.sh.
#
# Run scripts/run-windows-tests.sh first: it builds build/windows with Qt
# for Windows, the packages and the wine prefix.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
install_packages windows window-check
use_wine
# The zip's file name, as cpack noted it (cmake/package-files.cmake).
zip_name=$(cat build/windows/packages/ZIP 2>/dev/null || true)
if [[ -z "$zip_name" || ! -f build/windows/$zip_name || ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "Run scripts/run-windows-tests.sh first (with Qt for Windows)." >&2
  exit 2
fi
archive=build/windows/$zip_name
echo "package: $archive ($(du -h "$archive" | cut -f1))"

# The real window from the unpacked zip, in a folder of its own; the zip
# holds one folder named as the zip.
unzip -q "$archive" -d "$work"
scripts/run-window-check.sh --windows "$work/${zip_name%.zip}/bin" \
  --shots "${CUBIC_SHOTS_DIR:-build/shots}"
