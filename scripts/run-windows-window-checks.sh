#!/usr/bin/env bash
# The window's checks under wine that do not pass yet, apart from CI:
# the window's QtTest suites on wine's windows platform against a private X
# server, the real window driven by scripts/run-window-check.sh from the
# unpacked zip, and the installer installed silently, started and
# uninstalled. Known failures: four labels measure wider than the form
# allows (wine's text metrics), an owned window stays shown when its owner
# is minimised, the fields cannot be read back through wine's clipboard, and
# the silent install stops at "ShellExecuteEx failed".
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
  if (cd build/windows/tests/window &&
    LC_ALL=$locale QT_QPA_PLATFORM=windows wine ./window_tests.exe >"$work/suites.log" 2>&1); then
    echo "window_tests.exe on the windows platform under $locale: passed"
  else
    grep -E '^(FAIL|Totals)' "$work/suites.log" >&2 || tail -n 30 "$work/suites.log" >&2
    echo "window_tests.exe on the windows platform under $locale: failed" >&2
    status=1
  fi
done

installer=build/windows/cubic-1.0.0-win64.exe
archive=build/windows/cubic-1.0.0-win64.zip
echo "packages: $installer ($(du -h "$installer" | cut -f1)), $archive ($(du -h "$archive" | cut -f1))"

# The real window from the unpacked zip, in a folder of its own.
unzip -q "$archive" -d "$work/portable"
scripts/run-window-check.sh --windows "$work/portable/cubic-1.0.0-win64/bin" \
  --shots "${CUBIC_SHOTS_DIR:-build/shots}" || status=1

# Installed silently, started from where it was installed, uninstalled.
program_files=$(winepath -u 'C:\Program Files')
wine "$installer" /S
wineserver -w
installed="$program_files/cubic"
for file in bin/cubic.exe bin/cubic-batch.exe bin/Qt6Widgets.dll bin/platforms/qwindows.dll \
  Uninstall.exe; do
  [[ -f "$installed/$file" ]] || {
    echo "installer: $file is missing under $installed" >&2
    status=1
  }
done
shortcut=$(find "$WINEPREFIX/drive_c" -name 'Эльтирон. Решение кубического уравнения.lnk' | head -n 1)
if [[ -n "$shortcut" ]]; then
  echo "installer: Start-menu entry '$(basename "$shortcut" .lnk)'"
else
  echo "installer: no Start-menu entry named by the title" >&2
  status=1
fi
wine "$installed/bin/cubic.exe" &
started=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name 'Кардано' 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
if [[ -n "$window" ]]; then
  echo "installed cubic.exe: window '$(xdotool getwindowname "$window")' is up"
  wmctrl -i -c "$window"
else
  echo "installed cubic.exe: no window" >&2
  status=1
fi
wait "$started" || status=1
wine "$installed/Uninstall.exe" /S
wineserver -w
if [[ -e "$installed/bin/cubic.exe" ]]; then
  echo "uninstaller: $installed still holds the program" >&2
  status=1
else
  echo "uninstaller: the program is gone"
fi
exit "$status"
