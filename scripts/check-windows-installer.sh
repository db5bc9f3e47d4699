#!/usr/bin/env bash
# The installer under wine: installed silently (/S), with the licence and
# the third-party notices beside the programs; the installed program started
# from where it was installed until its window is up, closed, and uninstalled
# silently.
#
#   scripts/check-windows-installer.sh INSTALLER
#
# Expects a DISPLAY with a window manager (start_private_display of
# scripts/lib.sh); xdotool and wmctrl find and close the window.
set -euo pipefail
installer=$(realpath "$1")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
use_wine
status=0

wine "$installer" /S
wineserver -w
installed="$(winepath -u 'C:\Program Files')/cubic"
for file in bin/cubic.exe bin/cubic-batch.exe bin/Qt6Widgets.dll bin/platforms/qwindows.dll \
  bin/styles/qwindowsvistastyle.dll Uninstall.exe; do
  [[ -f "$installed/$file" ]] || {
    echo "installer: $file is missing under $installed" >&2
    status=1
  }
done
scripts/check-licence-files.sh "$installed/bin" installer || status=1
title=$(program_title)
shortcut=$(find "$WINEPREFIX/drive_c" -name "$title.lnk" | head -n 1)
if [[ -n "$shortcut" ]]; then
  echo "installer: Start-menu entry '$(basename "$shortcut" .lnk)'"
else
  echo "installer: no Start-menu entry named by the title" >&2
  status=1
fi
# The file properties (the version information's product name) show the
# title, which the program file holds in UTF-16.
for program in cubic cubic-batch; do
  if python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
    "$installed/bin/$program.exe" "$title"; then
    echo "installer: $program.exe names the title in its file properties"
  else
    echo "installer: $program.exe does not name the title '$title' in its file properties" >&2
    status=1
  fi
done

wine "$installed/bin/cubic.exe" &
started=$!
if window=$(wait_for_window "$(window_caption)"); then
  echo "installed cubic.exe: window '$(xdotool getwindowname "$window")' is up"
  wmctrl -i -c "$window"
else
  echo "installed cubic.exe: no window" >&2
  kill "$started" 2>/dev/null || true
  status=1
fi
if wait "$started"; then
  echo "installed cubic.exe: closed with exit status 0"
else
  echo "installed cubic.exe: exit status $?" >&2
  status=1
fi

wine "$installed/Uninstall.exe" /S
wineserver -w
if [[ -e "$installed/bin/cubic.exe" || -n "$(find "$WINEPREFIX/drive_c" -name "$title.lnk")" ]]; then
  echo "uninstaller: the program or its Start-menu entry is still there" >&2
  status=1
else
  echo "uninstaller: the program and its Start-menu entry are gone"
fi
exit "$status"
