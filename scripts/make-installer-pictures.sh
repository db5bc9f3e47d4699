#!/usr/bin/env bash
# Makes the pictures of the Windows installer's pages in docs/ from the real
# installer under wine: each page of the installer, then each page of the
# uninstaller, captured with its frame and left with Enter (the page's
# default button), in a wine prefix of its own on a private X server with
# openbox (start_private_display of scripts/lib.sh).
#
#   scripts/make-installer-pictures.sh [INSTALLER]
#
# INSTALLER defaults to the one cpack made last in build/windows
# (build/windows/packages/NSIS), after scripts/run-windows-tests.sh or
# `cmake --build --preset windows && (cd build/windows && cpack)`. The
# pictures are docs/installer-<n>-<page>.png and
# docs/uninstaller-<n>-<page>.png.
set -euo pipefail
installer=${1:+$(realpath "$1")}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
[[ -n "$installer" ]] || installer=$PWD/build/windows/$(cat build/windows/packages/NSIS)
[[ -f "$installer" ]] || fail "no installer $installer"
pictures=$PWD/docs

install_packages windows window-check
start_private_display
# A wine prefix of its own, so that the pictures show a first installation.
export WINEDEBUG=-all
export WINEPREFIX=$work/wine
wineboot -i >/dev/null 2>&1
wineserver -w

# The installer's or uninstaller's dialog: the visible window of that name
# wider than a few pixels (wine keeps small helper windows of the same
# name). Prints its id, or nothing once the program has gone.
dialog() {
  local id
  for id in $(xdotool search --onlyvisible --name "$(program_title)" 2>/dev/null || true); do
    if (($(xwininfo -id "$id" | awk '/Width:/ {print $2}') > 100)); then
      echo "$id"
      return
    fi
  done
}

# The dialog with its frame, as the screen shows it.
capture() {  # WINDOW FILE
  local frame
  frame=$(xwininfo -id "$1" -tree | awk '/Parent window id:/ {print $4}')
  import -window "$frame" png:- | convert - -strip "$2"
}

# Waits until the dialog's picture differs from $1 and then holds still for
# a second (a progress bar runs to its end), or the dialog has gone; the
# picture is left in $2.
settle() {  # BEFORE AFTER
  local window previous='' current
  for _ in $(seq 600); do
    window=$(dialog)
    [[ -n "$window" ]] || return 1
    capture "$window" "$2" 2>/dev/null || true
    current=$(md5sum <"$2")
    if [[ "$current" != "$(md5sum <"$1" 2>/dev/null)" && "$current" == "$previous" ]]; then
      return 0
    fi
    previous=$current
    sleep 1
  done
  fail "the dialog did not settle"
}

# Captures every page the running program shows as $1-<n>-<name>.png, in
# the order of the names given, pressing Enter on each.
capture_pages() {  # PREFIX NAME...
  local prefix=$1 window page=0 shot=$work/shot.png before=$work/before.png
  shift
  : >"$before"
  for _ in $(seq 300); do [[ -n "$(dialog)" ]] && break; sleep 0.1; done
  [[ -n "$(dialog)" ]] || fail "no $prefix dialog"
  while settle "$before" "$shot"; do
    (($# > page)) || fail "$prefix shows more pages than the names given"
    page=$((page + 1))
    cp "$shot" "$pictures/$prefix-$page-${!page}.png"
    say "$prefix page $page, ${!page}"
    mv "$shot" "$before"
    window=$(dialog)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" Return
  done
  ((page == $#)) || fail "$prefix showed $page pages, not $#"
}

# The installer's page of the files being copied passes by itself once they
# are, so it is not among the pictures; the uninstaller's stays, with its
# details, until it is closed.
wine "$installer" &
installer_pid=$!
capture_pages installer welcome licence folder start-menu finish
wait "$installer_pid"
wineserver -w

wine "$(winepath -u 'C:\Program Files')/cubic/Uninstall.exe" &
capture_pages uninstaller confirm removed
wineserver -w
