#!/usr/bin/env bash
# The calculator's window under each Linux desktop's window manager or
# compositor that Debian ships:
#
#   scripts/run-desktops-check.sh [NAME...]
#
# X11 (each on its own private Xvfb): openbox, xfwm4 (Xfce), kwin_x11 (KDE
# Plasma), mutter (GNOME), metacity, fluxbox, icewm; each runs the real-window
# check (scripts/run-window-check.sh --frame-only) with the window manager's
# own resize binding. Wayland: weston (scripts/run-wayland-window-check.sh)
# and kwin_wayland (scripts/run-kwin-wayland-window-check.sh).
# NAMEs pick some of them (default: all). Ends with a table of the results;
# fails when any failed. Screenshots go to build/shots/desktops.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scripts/install-deps.sh scripts/packages-window-check.txt scripts/packages-desktops.txt || exit 1
# Name, command, resize binding (a key and a mouse button). Each runs with
# the private display's own session bus (scripts/private-display.sh).
x11=(
  "openbox|openbox --sm-disable|alt 3"
  "xfwm4|xfwm4 --compositor=off --sm-client-disable|alt 3"
  "kwin_x11|kwin_x11 --replace|super 3"
  "mutter|mutter --x11 --replace --sm-disable|super 2"
  "metacity|metacity --replace|super 2"
  "fluxbox|fluxbox|alt 3"
  "icewm|icewm|alt 3"
)
wanted=("$@")
chosen() { ((${#wanted[@]} == 0)) || [[ " ${wanted[*]} " == *" $1 "* ]]; }

cmake --preset default >/dev/null
cmake --build --preset default --target cubic cubic-batch resizable_window >/dev/null || exit 1
results=()
failed=0
record() {  # NAME STATUS SECONDS
  local result=passed
  (($2 == 0)) || { result="failed (exit status $2)"; failed=1; }
  results+=("$(printf '| %-12s | %-24s | %3d s |' "$1" "$result" "$3")")
}
for desktop in "${x11[@]}"; do
  IFS='|' read -r name command binding <<<"$desktop"
  chosen "$name" || continue
  echo "==== $name"
  start=$SECONDS
  CUBIC_DESKTOP=$name CUBIC_WINDOW_MANAGER=$command CUBIC_RESIZE_BINDING=$binding \
    scripts/run-window-check.sh --frame-only --shots build/shots/desktops
  record "$name" $? $((SECONDS - start))
done
if chosen weston; then
  echo "==== weston"
  start=$SECONDS
  scripts/run-wayland-window-check.sh --shots build/shots/desktops
  record weston $? $((SECONDS - start))
fi
if chosen kwin_wayland; then
  echo "==== kwin_wayland"
  start=$SECONDS
  scripts/run-kwin-wayland-window-check.sh
  record kwin_wayland $? $((SECONDS - start))
fi

echo
printf '| %-12s | %-24s | %5s |\n' Desktop Result Time
printf '%s\n' "${results[@]}"
exit "$failed"
