#!/usr/bin/env bash
# The calculator's window under each Linux desktop's window manager or
# compositor that Debian ships, each checked by the script of its kind:
#
#   scripts/run-desktops-check.sh [NAME...]
#
# NAMEs pick some of them (default: all). Ends with a table of the results;
# fails when any failed. Screenshots go to build/shots/desktops. What each
# desktop shows and how it is checked: docs/desktops.md.
set -uo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Name, kind, then for X11 the window manager's command and its resize
# binding (a key and a mouse button), for Wayland the compositor. X11: the
# real-window check (scripts/run-window-check.sh --frame-only) on a private
# Xvfb. wayland: scripts/run-wayland-window-check.sh, the compositor in a
# window of a private Xvfb. kwin: scripts/run-kwin-wayland-window-check.sh.
desktops=(
  "openbox|x11|openbox --sm-disable|alt 3"
  "xfwm4|x11|xfwm4 --compositor=off --sm-client-disable|alt 3"
  "kwin_x11|x11|kwin_x11 --replace|super 3"
  "mutter|x11|mutter --x11 --replace --sm-disable|super 2"
  "metacity|x11|metacity --replace|super 2"
  "fluxbox|x11|fluxbox|alt 3"
  "icewm|x11|icewm|alt 3"
  "weston|wayland|weston"
  "mutter_wayland|wayland|mutter"
  "kwin_wayland|kwin"
)
names=()
for desktop in "${desktops[@]}"; do names+=("${desktop%%|*}"); done
for wanted in "$@"; do
  [[ " ${names[*]} " == *" $wanted "* ]] || { echo "$0: no desktop '$wanted' (one of: ${names[*]})" >&2; exit 2; }
done
chosen() { (($# == 1)) || [[ " ${*:2} " == *" $1 "* ]]; }  # NAME WANTED...

install_packages window-check desktops || exit 1
build default cubic cubic-batch resizable_window window_tests >/dev/null || exit 1
for desktop in "${desktops[@]}"; do
  IFS='|' read -r name kind command binding <<<"$desktop"
  chosen "$name" "$@" || continue
  echo "==== $name"
  start=$SECONDS
  case $kind in
    x11)
      CUBIC_DESKTOP=$name CUBIC_WINDOW_MANAGER=$command CUBIC_RESIZE_BINDING=$binding \
        scripts/run-window-check.sh --frame-only --shots build/shots/desktops ;;
    wayland) scripts/run-wayland-window-check.sh --compositor "$command" --shots build/shots/desktops ;;
    kwin) scripts/run-kwin-wayland-window-check.sh ;;
  esac
  record_result "$name" $? $((SECONDS - start))
done

echo
print_results Desktop
exit "$any_failed"
