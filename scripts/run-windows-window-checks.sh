#!/usr/bin/env bash
# The window's checks under wine on wine's own windows platform, apart from
# CI: the window's QtTest suites against a private X server (real native
# windows, drawn by wine), and the real window driven by
# scripts/run-window-check.sh from the unpacked zip.
#
# Run scripts/run-windows-tests.sh first: it builds build/windows with Qt
# for Windows, the packages and the wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-windows.txt scripts/packages-window-check.txt
export WINEDEBUG=-all
export WINEPREFIX=$PWD/build/windows-wine
if [[ ! -f build/windows/cubic-1.0.0-win64.zip || ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "Run scripts/run-windows-tests.sh first (with Qt for Windows)." >&2
  exit 2
fi

# shellcheck source=scripts/private-display.sh
source scripts/private-display.sh
status=0

# The window's suites on the windows platform: real native windows on the
# private X server, wine drawing them.
for locale in C.UTF-8 ru_RU.UTF-8; do
  if (cd build/windows &&
    LC_ALL=$locale wine ./window_tests.exe -platform windows >"$work/suites.log" 2>&1); then
    echo "window_tests.exe on the windows platform under $locale: passed"
  else
    grep -E '^(FAIL|Totals)' "$work/suites.log" >&2 || tail -n 30 "$work/suites.log" >&2
    echo "window_tests.exe on the windows platform under $locale: failed" >&2
    status=1
  fi
done

archive=build/windows/cubic-1.0.0-win64.zip
echo "package: $archive ($(du -h "$archive" | cut -f1))"

# The real window from the unpacked zip, in a folder of its own.
unzip -q "$archive" -d "$work/portable"
scripts/run-window-check.sh --windows "$work/portable/cubic-1.0.0-win64/bin" \
  --shots "${CUBIC_SHOTS_DIR:-build/shots}" || status=1

exit "$status"
